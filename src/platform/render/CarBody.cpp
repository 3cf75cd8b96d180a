#include "platform/render/CarBody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Loft.h"
#include "platform/render/MeshBuilder.h"

namespace skid {

namespace {

enum Part { kPaint = 0, kGlass = 1, kHeadLight = 2, kTailLight = 3, kTrim = 4 };
// What a face of the cross-section is, from the underside round to the roof's centre.
enum Zone { kUnderside, kSide, kShoulder, kSideWindow, kRoofEdge, kTop };

// Smooth through every point and never past the values of its neighbours (monotone cubic), so
// a bonnet meeting the windscreen bends without a bump.
float Curve(const std::vector<Vector2>& points, float z) {
    const std::size_t n = points.size();
    if (z <= points.front().x) return points.front().y;
    if (z >= points.back().x) return points.back().y;
    std::size_t i = 0;
    while (points[i + 1].x < z) ++i;
    auto slope = [&](std::size_t k) { return (points[k + 1].y - points[k].y) / (points[k + 1].x - points[k].x); };
    auto tangent = [&](std::size_t k) {
        if (k == 0) return slope(0);
        if (k == n - 1) return slope(n - 2);
        const float a = slope(k - 1), b = slope(k);
        return a * b <= 0 ? 0.f : 2 * a * b / (a + b);
    };
    const float h = points[i + 1].x - points[i].x, t = (z - points[i].x) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * points[i].y + (t3 - 2 * t2 + t) * h * tangent(i) + (-2 * t3 + 3 * t2) * points[i + 1].y +
           (t3 - t2) * h * tangent(i + 1);
}

float SmoothStep(float a, float b, float v) {
    const float t = Clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

struct Section {
    std::vector<Vector2> points;  // (x, y) from the underside's centre round the right side to the roof's centre
    std::vector<Zone> zones;      // of the face ending at each point
    float upper = 0;              // height of the part above the shoulder
    bool endFace = false;         // a ring of the flat nose or tail
    float shoulderX = 0;
};

class SectionMaker {
public:
    explicit SectionMaker(const CarBodyShape& s) : s_(s) {}

    float Top(float z) const { return Curve(s_.profile, z); }
    float HalfWidth(float z) const { return s_.halfWidth * Curve(s_.plan, z); }

    // The underside, raised toward the ends and over the wheels.
    float Bottom(float z) const {
        const float ends = std::max(SmoothStep(s_.RearZ() + 0.4f, s_.RearZ(), z), SmoothStep(s_.FrontZ() - 0.4f, s_.FrontZ(), z));
        float y = s_.rideHeight + 0.1f * ends;
        const float arch = s_.wheelRadius + s_.archGap;
        for (float axle : {s_.axleCentre - s_.wheelbase / 2, s_.axleCentre + s_.wheelbase / 2}) {
            const float dz = z - axle;
            if (std::fabs(dz) < arch) y = std::max(y, s_.wheelRadius + std::sqrt(arch * arch - dz * dz));
        }
        return y;
    }

    // The largest inset that still leaves a section at `z`.
    float DeepestInset(float z) const {
        return std::max(0.f, std::min(HalfWidth(z) - 0.05f, (Top(z) - Bottom(z)) * 0.5f - 0.02f));
    }

    // The cross-section at `z`, shrunk by `inset` all round (for the rounded nose and tail).
    Section At(float z, float inset) const {
        const float yb = Bottom(z) + inset, top = Top(z) - inset, w = HalfWidth(z) - inset;
        const float ys = std::clamp(std::min(s_.beltLine, top - std::max(s_.bevel, 0.05f)), yb + 0.03f, top - 0.015f);
        const float camber = std::min(s_.camber, 0.3f * w), upper = top - ys;
        const float shoulder = w - camber, roofEdge = std::max(shoulder - s_.tumblehome * upper, 0.25f * w);
        const Vector2 corners[] = {{0, yb}, {w - camber, yb}, {w, yb + 0.4f * (ys - yb)}, {shoulder, ys}, {roofEdge, top}};
        const float radii[] = {0, s_.bevel * 1.3f, 0.45f * (ys - yb), s_.bevel, s_.bevel * 1.2f};
        const Zone zones[] = {kUnderside, kUnderside, kSide, kShoulder, kRoofEdge};
        const int arcPoints[] = {0, 3, 4, 4, 4};
        Section out;
        out.upper = upper;
        out.shoulderX = shoulder;
        auto push = [&](Vector2 p, Zone zone) {
            out.points.push_back(p);
            out.zones.push_back(zone);
        };
        push(corners[0], kUnderside);
        Vector2 last = corners[0];
        for (int k = 1; k < 5; ++k) {
            const Vector2 here = corners[k], next = k < 4 ? corners[k + 1] : Vector2{0, top};
            const float r = std::min(radii[k], 0.45f * std::min(Length(here - last), Length(next - here)));
            const Vector2 in = here + Unit(last - here) * r, out2 = here + Unit(next - here) * r;
            // The straight run before the corner: the side window is one, so it gets a few points.
            const Vector2 from = out.points.back();
            const int run = k == 4 ? 3 : 1;
            for (int i = 1; i <= run; ++i) push(from + (in - from) * (float(i) / float(run + 1)), k == 4 ? kSideWindow : zones[k]);
            for (int i = 0; i < arcPoints[k]; ++i) {
                const float t = float(i) / float(arcPoints[k] - 1), u = 1 - t;
                push(in * (u * u) + here * (2 * u * t) + out2 * (t * t), i == 0 && k == 4 ? kSideWindow : zones[k]);
            }
            last = here;
        }
        // The roof (or bonnet) arches gently to the centre line.
        const Vector2 edge = out.points.back();
        const float crown = std::min(s_.crown, 0.3f * upper);
        for (int i = 1; i <= 5; ++i) {
            const float k = float(i) / 5;
            push({edge.x * (1 - k), edge.y + crown * (1 - (1 - k) * (1 - k))}, kTop);
        }
        return out;
    }

private:
    static float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
    static Vector2 Unit(Vector2 v) { return v * (1 / std::max(Length(v), 1e-6f)); }
    const CarBodyShape& s_;
};

// z of every cross-section, rear to front, how far each is inset, and how far it is shrunk
// toward its middle (the flat of the nose and tail, so that no ring there crosses another).
struct Station {
    float z, inset, scale = 1;
};

std::vector<Station> Stations(const CarBodyShape& s, const SectionMaker& sections) {
    const float rear = s.RearZ(), front = s.FrontZ();
    const float nose = std::min(0.09f, (front - rear) * 0.05f);
    std::vector<float> zs;
    for (float z = rear + nose; z < front - nose; z += 0.12f) zs.push_back(z);
    // Cross-sections where the surface changes: the arches' edges, the glass, the pillars, the lamps.
    const float arch = s.wheelRadius + s.archGap;
    for (float axle : {s.axleCentre - s.wheelbase / 2, s.axleCentre + s.wheelbase / 2})
        for (float d : {-1.01f, -0.995f, 0.995f, 1.01f}) zs.push_back(axle + d * arch);
    for (const auto& r : {s.windscreen, s.rearWindow, s.sideGlass, s.bed}) zs.insert(zs.end(), {r.from, r.to});
    for (float p : s.pillars) zs.insert(zs.end(), {p - s.pillar / 2, p + s.pillar / 2});
    zs.push_back(front - nose);
    std::sort(zs.begin(), zs.end());
    std::vector<Station> out;
    auto end = [&](float z, bool atFront) {
        const float sign = atFront ? 1.f : -1.f;
        std::vector<Station> cap;
        for (int k = 0; k <= 4; ++k) {
            const float angle = 0.5f * kPi * float(k) / 4;
            cap.push_back({z - sign * nose * (1 - std::sin(angle)), nose * (1 - std::cos(angle))});
        }
        for (float scale : {0.8f, 0.6f, 0.4f, 0.2f}) cap.push_back({z, nose, scale});
        if (!atFront) std::reverse(cap.begin(), cap.end());
        return cap;
    };
    out = end(rear, false);
    for (float z : zs)
        if (z > out.back().z + 0.012f && z < front - nose - 0.012f) out.push_back({z, 0});
    for (const Station& st : end(front, true)) out.push_back(st);
    return out;
}

class Classifier {
public:
    Classifier(const CarBodyShape& s, const Loft::Rings& rings, const std::vector<Section>& sections)
        : s_(s), rings_(rings), sections_(sections), half_(int(sections.front().points.size())) {}

    int operator()(int ring, int point) const {
        const auto& a = rings_[std::size_t(ring)];
        const auto& b = rings_[std::size_t(ring + 1)];
        const std::size_t p = std::size_t(point), q = (p + 1) % a.size();
        const Vector3 c = (a[p] + a[q] + b[p] + b[q]) * 0.25f;
        const Zone zone = ZoneOf(point);
        // The sills and the underside are black; on the flat of the nose and tail that band
        // would close toward the middle in a wedge.
        const bool endFace = sections_[std::size_t(ring)].endFace || sections_[std::size_t(ring + 1)].endFace;
        if (zone == kUnderside && !endFace) return kTrim;
        const float upper = std::min(sections_[std::size_t(ring)].upper, sections_[std::size_t(ring + 1)].upper);
        if (zone == kSideWindow && upper > 0.14f && s_.sideGlass.Holds(c.z) && !NearPillar(c.z)) return kGlass;
        if (zone == kTop && (s_.windscreen.Holds(c.z) || s_.rearWindow.Holds(c.z))) return kGlass;
        if (zone == kTop && s_.bed.Holds(c.z)) return kTrim;
        return kPaint;
    }

private:
    // Faces on the left mirror those on the right.
    Zone ZoneOf(int point) const {
        const int right = point < half_ - 1 ? point + 1 : 2 * half_ - 2 - point;
        return sections_.front().zones[std::size_t(right)];
    }
    bool NearPillar(float z) const {
        return std::any_of(s_.pillars.begin(), s_.pillars.end(), [&](float p) { return std::fabs(z - p) < s_.pillar / 2; });
    }

    const CarBodyShape& s_;
    const Loft::Rings& rings_;
    const std::vector<Section>& sections_;
    int half_;
};

// Where the body's skin lies along z at (x, y), seen from ahead or from behind: the
// triangles of the end, looked through along z.
class Skin {
public:
    Skin(const Mesh& mesh, bool front, float reach) : front_(front) {
        const auto& v = mesh.vertices();
        const auto& idx = mesh.indices();
        const float end = front ? mesh.bounds().max.z : mesh.bounds().min.z;
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            const Triangle t{v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]};
            const float near = front ? std::max({t.a.position.z, t.b.position.z, t.c.position.z})
                                     : std::min({t.a.position.z, t.b.position.z, t.c.position.z});
            if (std::fabs(near - end) < reach)
                triangles_.push_back(t);
        }
    }
    struct Hit {
        Vector3 point, normal;
    };
    std::optional<Hit> At(float x, float y) const {
        std::optional<Hit> best;
        for (const Triangle& t : triangles_) {
            const Vector3 a = t.a.position, b = t.b.position, c = t.c.position;
            if (x < std::min({a.x, b.x, c.x}) || x > std::max({a.x, b.x, c.x}) || y < std::min({a.y, b.y, c.y}) || y > std::max({a.y, b.y, c.y}))
                continue;
            const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
            if (std::fabs(d) < 1e-12f) continue;
            const float u = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
            const float w = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
            if (u < 0 || w < 0 || u + w > 1) continue;
            const float z = u * a.z + w * b.z + (1 - u - w) * c.z;
            if (best && (front_ ? z <= best->point.z : z >= best->point.z)) continue;
            best = Hit{{x, y, z}, (t.a.normal * u + t.b.normal * w + t.c.normal * (1 - u - w)).Normalized()};
        }
        return best;
    }

private:
    struct Triangle {
        Vertex a, b, c;
    };
    std::vector<Triangle> triangles_;
    bool front_;
};

// A rounded rectangle, corners in turn.
std::vector<Vector2> RoundedRect(Vector2 centre, Vector2 half, float radius) {
    const Vector2 corners[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    std::vector<Vector2> out;
    for (int k = 0; k < 4; ++k) {
        const Vector2 c = corners[k];
        const Vector2 middle{centre.x + c.x * (half.x - radius), centre.y + c.y * (half.y - radius)};
        for (int i = 0; i <= 5; ++i) {
            const float a = 0.5f * kPi * (float(k) + float(i) / 5);
            out.push_back({middle.x + radius * std::cos(a), middle.y + radius * std::sin(a)});
        }
    }
    return out;
}

// A lens (or a grille) laid on the nose or the tail: it follows the skin a few millimetres
// proud of it and reaches back into the body, so that it reads as set in. False where the
// outline runs off the body.
void AddInset(MeshBuilder& b, const Skin& skin, Vector2 centre, Vector2 half, bool front, int part) {
    if (half.x <= 0 || half.y <= 0) return;
    const float out = front ? 1.f : -1.f;
    // An outline running off the body's end is drawn in until it lies wholly on it.
    for (float fit = 1; fit > 0.2f; fit -= 0.05f) {
        const auto outline = RoundedRect(centre, half * fit, 0.4f * fit * std::min(half.x, half.y));
        Loft::Rings rings(4);
        bool onSkin = true;
        for (std::size_t k = 0; k < 4 && onSkin; ++k)
            for (Vector2 p : outline) {
                const float scale = k == 0 ? 1 : 1 - 0.3f * float(k - 1);
                const Vector2 q{centre.x + (p.x - centre.x) * scale, centre.y + (p.y - centre.y) * scale};
                const auto hit = skin.At(q.x, q.y);
                // Only the flat of the nose or tail: on the rounded edges the skin turns away.
                if (!hit || std::fabs(hit->normal.z) < 0.9f) {
                    onSkin = false;
                    break;
                }
                // Proud of the skin along its normal, so the lens follows the rounded corners too.
                rings[k].push_back(hit->point + (k == 0 ? Vector3{0, 0, -out * 0.02f} : hit->normal * 0.006f));
            }
        if (!onSkin) continue;
        Loft::Add(b, rings, {.capStart = true, .capEnd = true, .smooth = false, .subMesh = part});
        return;
    }
}

void AddLamps(MeshBuilder& b, const CarBodyShape& s) {
    const auto skinMesh = b.Build("skin");
    const Skin nose(*skinMesh, true, 0.5f), tail(*skinMesh, false, 0.5f);
    auto pair = [&](const CarBodyShape::Lamp& lamp, const Skin& skin, bool front, int part) {
        const Vector2 half{(lamp.x.to - lamp.x.from) / 2, (lamp.y.to - lamp.y.from) / 2};
        const float x = (lamp.x.from + lamp.x.to) / 2, y = (lamp.y.from + lamp.y.to) / 2;
        for (float side : {-1.f, 1.f}) AddInset(b, skin, {side * x, y}, half, front, part);
    };
    pair(s.headLights, nose, true, kHeadLight);
    pair(s.tailLights, tail, false, kTailLight);
    AddInset(b, nose, {0, (s.grilleY.from + s.grilleY.to) / 2}, {s.grilleHalfWidth, (s.grilleY.to - s.grilleY.from) / 2}, true, kTrim);
}

void AddArchLiners(MeshBuilder& b, const CarBodyShape& s) {
    const float arch = s.wheelRadius + s.archGap, inner = s.track / 2 - s.tyreWidth / 2 - 0.03f;
    for (float axle : {s.axleCentre - s.wheelbase / 2, s.axleCentre + s.wheelbase / 2}) {
        std::vector<Vector2> outline;
        for (int i = 0; i <= 12; ++i) {
            const float a = kPi * float(i) / 12;
            outline.push_back({axle + arch * std::cos(a), s.wheelRadius + arch * std::sin(a)});
        }
        for (float side : {-1.f, 1.f})
            Loft::AddPrism(b, outline, {0, 0, 1}, {0, 1, 0}, {side, 0, 0}, inner - 0.012f, inner, kTrim);
    }
}

void AddMirrors(MeshBuilder& b, const CarBodyShape& s, const SectionMaker& sections) {
    const float z = s.windscreen.to - 0.06f;
    const float x = sections.At(z, 0).shoulderX + 0.05f;
    const auto housing = MeshBuilder::Sphere(0.5f, 14, 8);
    for (float side : {-1.f, 1.f})
        b.Append(*housing, Matrix4x4::TRS({side * x, s.beltLine + 0.07f, z}, Quaternion::Euler({0, side * 8, 0}), {0.15f, 0.09f, 0.12f}),
                 kPaint);
}

}  // namespace

namespace CarBody {

std::optional<std::string> Fault(const CarBodyShape& s) {
    for (const auto* curve : {&s.profile, &s.plan}) {
        const char* name = curve == &s.profile ? "profile" : "plan";
        if (curve->size() < 2) return std::string(name) + " needs at least two points";
        for (std::size_t i = 1; i < curve->size(); ++i)
            if (!((*curve)[i].x > (*curve)[i - 1].x)) return std::string(name) + ": z must rise from point to point";
        for (Vector2 p : *curve)
            if (!(p.y > 0)) return std::string(name) + ": every value must be above 0";
    }
    if (s.profile.back().x - s.profile.front().x < 1) return std::string("the profile must be at least 1 m long");
    const std::pair<const char*, float> positive[] = {{"wheelbase", s.wheelbase}, {"track", s.track}, {"wheelRadius", s.wheelRadius},
                                                      {"tyreWidth", s.tyreWidth}, {"halfWidth", s.halfWidth}, {"bevel", s.bevel},
                                                      {"beltLine", s.beltLine}, {"rideHeight", s.rideHeight}};
    for (auto [name, v] : positive)
        if (!(v > 0) || v > 100) return std::string(name) + " must be above 0 and at most 100";
    if (!(s.tumblehome >= 0 && s.tumblehome <= 1)) return std::string("tumblehome must be from 0 to 1");
    if (!(s.camber >= 0 && s.crown >= 0 && s.archGap >= 0 && s.pillar >= 0)) return std::string("camber, crown, archGap and pillar must not be negative");
    return std::nullopt;
}

std::shared_ptr<Mesh> Build(const CarBodyShape& s, std::string name) {
    const SectionMaker maker(s);
    std::vector<Section> sections;
    Loft::Rings rings;
    for (const Station& st : Stations(s, maker)) {
        sections.push_back(maker.At(st.z, std::min(st.inset, maker.DeepestInset(st.z))));
        sections.back().endFace = st.scale < 1;
        auto& half = sections.back().points;
        float middle = 0;
        for (Vector2 p : half) middle += p.y / float(half.size());
        for (Vector2& p : half) p = {p.x * st.scale, middle + (p.y - middle) * st.scale};
        std::vector<Vector3> ring;
        for (Vector2 p : half) ring.push_back({p.x, p.y, st.z});
        for (std::size_t i = half.size() - 2; i >= 1; --i) ring.push_back({-half[i].x, half[i].y, st.z});
        rings.push_back(std::move(ring));
    }
    MeshBuilder b;
    const Classifier classify(s, rings, sections);
    Loft::Add(b, rings, {.capStart = true, .capEnd = true, .subMesh = kPaint,
                         .faceSubMesh = [&](int ring, int point) { return classify(ring, point); }});
    AddLamps(b, s);
    AddArchLiners(b, s);
    if (s.mirrors) AddMirrors(b, s, maker);
    if (s.roofSign.x > 0 && s.roofSign.y > 0 && s.roofSign.z > 0) {
        const float z = (s.windscreen.from + s.rearWindow.to) / 2;
        b.Append(*MeshBuilder::Box(s.roofSign), Matrix4x4::TRS({0, maker.Top(z) + s.crown + s.roofSign.y / 2 - 0.01f, z}, {}, {1, 1, 1}),
                 kHeadLight);
    }
    return b.Build(std::move(name));
}

}  // namespace CarBody

}  // namespace skid
