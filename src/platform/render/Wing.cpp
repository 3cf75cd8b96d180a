/*
 * Builds one wing mesh from a WingShape by lofting, extruding and sweeping simple outlines. Each
 * element's section is made in chord units by Aerofoil, then pitched and moved into the car's (z,
 * y) plane by Place. The end plates and stands take their positions through Place too, so they
 * follow an element when its pose changes. Build checks nothing itself: it relies on a shape that
 * Fault accepts.
 */
#include "platform/render/Wing.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Loft.h"
#include "platform/render/MeshBuilder.h"

namespace skid {

namespace {

using Element = WingShape::Element;

// The section in chord units: x from the leading edge (0) to the trailing edge (1), y up.
// The camber bows the section downward, as a wing that presses the car down does.
std::vector<Vector2> Aerofoil(float thickness, float camber) {
    constexpr int kPoints = 12;
    // Half the thickness at x, by the NACA four-digit formula. It doesn't quite reach zero at the
    // trailing edge: thickness 0.12 leaves about 0.0013 of the chord on each side.
    auto half = [&](float x) {
        return 5 * thickness * (0.2969f * std::sqrt(x) - 0.126f * x - 0.3516f * x * x + 0.2843f * x * x * x - 0.1015f * x * x * x * x);
    };
    auto mean = [&](float x) {
        constexpr float p = 0.4f;
        const float y = x < p ? camber / (p * p) * (2 * p * x - x * x) : camber / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        return -y;
    };
    std::vector<Vector2> upper, lower;
    for (int i = 1; i <= kPoints; ++i) {
        const float x = 0.5f * (1 - std::cos(kPi * float(i) / kPoints));  // close together at both edges
        upper.push_back({x, mean(x) + half(x)});
        lower.push_back({x, mean(x) - half(x)});
    }
    // One closed loop of 25 points: the leading edge once, back along the top, then forward along
    // the underside. The loop above starts at 1 so that the leading edge isn't doubled.
    std::vector<Vector2> out{{0, 0}};
    out.insert(out.end(), upper.begin(), upper.end());
    out.insert(out.end(), lower.rbegin(), lower.rend());
    return out;
}

// From chord units to the car's (z, y), leading edge at the element's height and place.
Vector2 Place(const Element& e, Vector2 p, float rise) {
    // Pitch turns the section about its leading edge, which stays put. With chord 0.3, height 0.4
    // and pitch 6, the trailing edge ends up about 0.031 higher, at 0.431.
    const float a = e.pitch * kPi / 180, z = -p.x * e.chord, y = p.y * e.chord;
    return {-e.back + z * std::cos(a) + y * std::sin(a), e.height + rise + y * std::cos(a) - z * std::sin(a)};
}

void AddElement(MeshBuilder& b, const Element& e) {
    const auto section = Aerofoil(e.thickness, e.camber);
    Loft::Rings rings;
    constexpr int kStations = 9;
    for (int i = 0; i < kStations; ++i) {
        // u runs from -1 at one tip to 1 at the other. The rise grows with its square, so halfway
        // out a tipRise of 0.08 lifts the section by just 0.02.
        const float u = float(i) / (kStations - 1) * 2 - 1, rise = e.tipRise * u * u;
        std::vector<Vector3> ring;
        for (Vector2 p : section) {
            const Vector2 zy = Place(e, p, rise);
            ring.push_back({e.offset + u * e.span / 2, zy.y, zy.x});
        }
        rings.push_back(std::move(ring));
    }
    Loft::Add(b, rings, {.capStart = true, .capEnd = true});
    if (e.gurney <= 0) return;
    const Vector2 te = Place(e, {1, 0}, 0);
    // The lip is 8 mm thick, centred on the trailing edge, and starts 4 mm below it so that the
    // two overlap without a gap.
    Loft::AddPrism(b, {{te.x + 0.004f, te.y - 0.004f}, {te.x + 0.004f, te.y + e.gurney}, {te.x - 0.004f, te.y + e.gurney}, {te.x - 0.004f, te.y - 0.004f}},
                   {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, e.offset - e.span / 2, e.offset + e.span / 2);
}

struct Extent {
    // Starts inside out, so the first point measured replaces all four. Forward is +z, hence front
    // is the largest z and rear the smallest.
    float front = -1e9f, rear = 1e9f, low = 1e9f, high = -1e9f;
};

// Bounds of all the sections together in (z, y), taken at the tips or at mid-span. The gurney is
// added to every point's height, which leaves room for the lip above the highest one.
Extent Round(const std::vector<Element>& elements, bool tipsOnly) {
    Extent x;
    for (const Element& e : elements)
        for (Vector2 p : Aerofoil(e.thickness, e.camber)) {
            const Vector2 zy = Place(e, p, tipsOnly ? e.tipRise : 0);
            x.front = std::max(x.front, zy.x), x.rear = std::min(x.rear, zy.x);
            x.low = std::min(x.low, zy.y), x.high = std::max(x.high, zy.y + e.gurney);
        }
    return x;
}

void AddPlates(MeshBuilder& b, const WingShape& s) {
    const Extent x = Round(s.elements, true);
    const float front = x.front + 0.03f, rear = x.rear - 0.03f - s.plateLength;
    const float top = x.high + s.plateAbove, bottom = x.low - s.plateBelow;
    // Raked at the front, squared at the back.
    const std::vector<Vector2> outline{{front, bottom + 0.3f * (top - bottom)}, {front - 0.05f, top}, {rear, top}, {rear, bottom}, {front - 0.06f, bottom}};
    // Both plates stand at the distance of the farthest tip, even when an element is off centre:
    // span 1.5 with offset 0.1 puts them at 0.85 on either side.
    float reach = 0;
    for (const Element& e : s.elements) reach = std::max(reach, std::fabs(e.offset) + e.span / 2);
    for (float side : {-1.f, 1.f})
        Loft::AddPrism(b, outline, {0, 0, 1}, {0, 1, 0}, {side, 0, 0}, reach, reach + 0.012f);
}

void AddStands(MeshBuilder& b, const WingShape& s) {
    // Needs at least one element, as the iterators are dereferenced unchecked. Heights are
    // compared at the leading edge, before pitch.
    const Element& low = *std::min_element(s.elements.begin(), s.elements.end(), [](const Element& a, const Element& c) { return a.height < c.height; });
    const Element& high = *std::max_element(s.elements.begin(), s.elements.end(), [](const Element& a, const Element& c) { return a.height < c.height; });
    const std::vector<float> apart = s.stands == WingShape::Stands::Pedestal ? std::vector<float>{0} : std::vector<float>{-s.standApart, s.standApart};
    for (float x : apart) {
        std::vector<Vector3> path;
        std::vector<float> width, depth;
        if (s.stands == WingShape::Stands::SwanNecks) {
            // Up behind the boot lid's edge, over the top and down onto the wing's upper face.
            const Vector2 grip = Place(high, {0.45f, 0.0f}, 0);
            // The neck passes 12 cm above its grip before coming down. The points below are (z,
            // y), from the foot at mount height to the grip.
            const float crest = grip.y + 0.12f;
            const Vector2 points[] = {{0.02f, 0}, {0.0f, crest * 0.45f}, {-0.02f, crest * 0.8f}, {grip.x + 0.1f, crest}, {grip.x + 0.02f, crest - 0.02f},
                                      {grip.x, grip.y}};
            for (Vector2 p : points) {
                path.push_back({x, p.y, p.x});
                width.push_back(s.standWidth);
                depth.push_back(0.05f);
            }
        } else {
            const Vector2 grip = Place(low, {0.4f, 0.0f}, 0);
            const float foot = s.stands == WingShape::Stands::Pedestal ? 0.2f : 0.12f;
            // The foot stands 3 cm ahead of the grip, so the stand leans back, and it tapers
            // upward: an upright's depth goes 0.12, 0.10, 0.08.
            path = {{x, 0, grip.x + 0.03f}, {x, grip.y * 0.5f, grip.x + 0.015f}, {x, grip.y, grip.x}};
            width = std::vector<float>(3, s.stands == WingShape::Stands::Pedestal ? s.standWidth * 3 : s.standWidth);
            depth = {foot, 0.5f * (foot + 0.08f), 0.08f};
        }
        Loft::AddBar(b, path, {1, 0, 0}, width, depth);
    }
}

}  // namespace

namespace Wing {

// Returns the first rule broken, or nothing for a good shape. Ranges are written as a negated
// "inside" test so that NaN, which fails every comparison, is refused too.
std::optional<std::string> Fault(const WingShape& s) {
    if (s.elements.empty() || s.elements.size() > 4) return std::string("a wing has 1 to 4 elements");
    for (const Element& e : s.elements) {
        if (!(e.span > 0.1f && e.span < 4 && e.chord > 0.02f && e.chord < 2)) return std::string("span must be from 0.1 to 4 m, chord from 0.02 to 2 m");
        if (!(e.thickness >= 0.03f && e.thickness <= 0.3f)) return std::string("thickness must be from 0.03 to 0.3 of the chord");
        if (!(e.camber >= 0 && e.camber <= 0.1f)) return std::string("camber must be from 0 to 0.1 of the chord");
        if (!(std::fabs(e.pitch) <= 45 && e.height >= 0 && e.height < 3 && std::fabs(e.back) < 3 && std::fabs(e.offset) < 3 &&
              std::fabs(e.tipRise) < 1 && e.gurney >= 0 && e.gurney < 0.2f))
            return std::string("pitch within 45 degrees; height, back, offset within 3 m; tipRise within 1 m; gurney from 0 to 0.2 m");
    }
    if (s.stands != WingShape::Stands::None && !(s.standWidth > 0 && s.standWidth < 0.5f && s.standApart >= 0 && s.standApart < 2))
        return std::string("standWidth must be above 0 and below 0.5 m, standApart from 0 to 2 m");
    // A negative plateAbove means no plates, so the other plate values go unchecked then, just as
    // Build ignores them.
    if (s.plateAbove >= 0 && !(s.plateAbove < 1 && s.plateBelow >= 0 && s.plateBelow < 1 && s.plateLength >= 0 && s.plateLength < 1))
        return std::string("the end plates reach at most 1 m above, below and behind");
    return std::nullopt;
}

std::shared_ptr<Mesh> Build(const WingShape& s, std::string name) {
    MeshBuilder b;
    for (const Element& e : s.elements) AddElement(b, e);
    if (s.plateAbove >= 0) AddPlates(b, s);
    if (s.stands != WingShape::Stands::None) AddStands(b, s);
    return b.Build(std::move(name));
}

}  // namespace Wing

}  // namespace skid
