#include "platform/render/DrawableSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/core/World.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatch.h"

namespace skid {

namespace {
constexpr int kStillFrames = 3;     // unchanged this long before joining a batch
constexpr float kBatchSize = 256;   // units a side of the ground square a batch's members stand in

bool Drawn(const MeshRenderer& r) { return r.enabled() && r.mesh && !r.materials.empty(); }

bool Batchable(const Material* m) {
    return m && !Blended(*m) && (m->shader() == ShaderKind::Lit || m->shader() == ShaderKind::Unlit);
}
}  // namespace

bool LayerShown(int mask, int layer) { return layer >= 0 && layer < 32 && (unsigned(mask) >> unsigned(layer)) & 1u; }

bool Blended(const Material& m) {
    return m.color.a < 1 || m.shader() == ShaderKind::Particle || m.shader() == ShaderKind::Trail;
}

DrawableSet::DrawableSet() = default;
DrawableSet::~DrawableSet() = default;

void DrawableSet::Refresh(World& world) {
    shown_.clear();
    bool newlyStill = false;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!Drawn(*r)) continue;
        Drawable& d = Know(*r);
        if (Update(d, *r)) {
            d.stillFrames = 0;
            Release(d);
        } else if (++d.stillFrames == kStillFrames && !d.movable) {
            newlyStill = true;
        }
        d.expected = false;
        shown_.push_back(&d);
    }
    for (auto it = known_.begin(); it != known_.end();) {
        if (it->second.renderer) {
            ++it;
            continue;
        }
        Release(it->second);
        it = known_.erase(it);
    }
    std::erase_if(batches_, [](const std::unique_ptr<StaticBatch>& b) { return b->empty(); });
    if (newlyStill) FormBatches(shown_);
    FindReachingLights(world);
}

Drawable& DrawableSet::Know(MeshRenderer& r) {
    Drawable& d = known_[&r];
    // A new renderer may live where a removed one did.
    if (d.renderer.get() != &r) {
        Release(d);
        d = Drawable{Ref<MeshRenderer>(&r)};
    }
    return d;
}

std::vector<const Mesh*> DrawableSet::Expect(const std::vector<SceneObject*>& roots) {
    std::vector<Drawable*> coming;
    std::vector<const Mesh*> meshes;
    std::vector<const SceneObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
        const SceneObject& o = *open.back();
        open.pop_back();
        if (!o.activeSelf()) continue;
        for (const auto& child : o.children()) open.push_back(child.get());
        for (const auto& c : o.components()) {
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (!r || !Drawn(*r)) continue;
            Drawable& d = Know(*r);
            Update(d, *r);
            d.expected = true;
            d.stillFrames = kStillFrames;
            coming.push_back(&d);
            meshes.push_back(d.mesh);
        }
    }
    const std::size_t before = batches_.size();
    FormBatches(coming);
    for (std::size_t i = before; i < batches_.size(); ++i) meshes.push_back(&batches_[i]->mesh());
    return meshes;
}

// A light reaches a renderer when the sphere round its box comes within the light's range, as
// the scene pass picks lights for a renderer drawn alone.
void DrawableSet::FindReachingLights(World& world) {
    std::vector<Light*> points;
    for (Light* l : world.FindObjectsOfType<Light>())
        if (l->enabled() && l->intensity > 0 && l->type == LightType::Point) points.push_back(l);
    lightSets_.resize(1);
    std::map<std::vector<Light*>, std::uint32_t> numbers;
    std::vector<Light*> reaching;
    for (Drawable* d : shown_) {
        d->lights = 0;
        if (d->slots.empty() || points.empty()) continue;
        const Vector3 center = d->bounds.center();
        const float radius = d->bounds.extents().Length();
        reaching.clear();
        for (Light* l : points)
            if (Distance(l->node().position(), center) - radius < l->range) reaching.push_back(l);
        if (reaching.empty()) continue;
        auto [it, added] = numbers.try_emplace(reaching, std::uint32_t(lightSets_.size()));
        if (added) lightSets_.push_back(reaching);
        d->lights = it->second;
    }
}

bool DrawableSet::Forgotten() const {
    return std::none_of(known_.begin(), known_.end(), [](const auto& entry) { return bool(entry.second.renderer); });
}

bool DrawableSet::Update(Drawable& d, MeshRenderer& r) {
    const Matrix4x4 model = r.node().localToWorldMatrix();
    const Mesh* mesh = r.mesh.get();
    const bool first = d.mesh == nullptr;
    bool same = !first && mesh == d.mesh && mesh->version() == d.meshVersion &&
                std::memcmp(&model, &d.model, sizeof model) == 0 && r.object().layer() == d.layer &&
                r.castShadows == d.castShadows && r.materials.size() == d.materials.size();
    for (std::size_t i = 0; same && i < r.materials.size(); ++i) same = r.materials[i].get() == d.materials[i];
    if (same) return false;
    if (!first && !d.expected) d.movable = true;
    d.model = model;
    d.mesh = mesh;
    d.meshVersion = mesh->version();
    d.bounds = WorldBounds(mesh->bounds(), model);
    d.layer = r.object().layer();
    d.castShadows = r.castShadows;
    d.materials.clear();
    for (const auto& m : r.materials) d.materials.push_back(m.get());
    return !first;
}

void DrawableSet::Release(Drawable& d) {
    for (const Drawable::Slot& s : d.slots)
        if (s.batch) s.batch->Release(s.member);
    d.slots.clear();
}

// Groups the still renderers given that are not yet batched by material, layer and shadow; each
// group of two or more becomes batches of neighbours, and so does a large renderer alone (the
// city's road markings), so that views draw only the pieces of it they see.
void DrawableSet::FormBatches(const std::vector<Drawable*>& candidates) {
    using Key = std::tuple<const Material*, int, bool>;
    std::map<Key, std::vector<StaticBatch::Part>> groups;
    for (Drawable* d : candidates) {
        if (d->movable || !d->slots.empty() || d->stillFrames < kStillFrames) continue;
        const MeshRenderer& r = *d->renderer;
        for (std::size_t i = 0; i < d->mesh->subMeshes().size(); ++i) {
            const Material* m = r.materials[std::min(i, r.materials.size() - 1)].get();
            if (Batchable(m)) groups[{m, d->layer, d->castShadows}].push_back({d, i});
        }
    }
    for (auto& [key, parts] : groups)
        if (parts.size() >= 2 || StaticBatch::InPieces(parts.front().owner->bounds))
            Split(parts.begin(), parts.end(), std::get<1>(key), std::get<2>(key));
}

// Halves a group across its longer side until each part fits a ground square of the batch
// size, so that views that see little of the world (the minimap, the sun's picture) pass over
// most batches at one box test.
void DrawableSet::Split(PartIt begin, PartIt end, int layer, bool castShadows) {
    Vector3 low = begin->owner->bounds.center(), high = low;
    for (PartIt p = begin; p != end; ++p) {
        const Vector3 c = p->owner->bounds.center();
        low = {std::min(low.x, c.x), 0, std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), 0, std::max(high.z, c.z)};
    }
    const bool alongX = high.x - low.x >= high.z - low.z;
    auto along = [alongX](const StaticBatch::Part& p) {
        const Vector3 c = p.owner->bounds.center();
        return alongX ? std::pair{c.x, c.z} : std::pair{c.z, c.x};
    };
    if (std::max(high.x - low.x, high.z - low.z) > kBatchSize && end - begin >= 2) {
        const PartIt middle = begin + (end - begin) / 2;
        std::nth_element(begin, middle, end, [&](const auto& a, const auto& b) { return along(a) < along(b); });
        Split(begin, middle, layer, castShadows);
        Split(middle, end, layer, castShadows);
        return;
    }
    if (end - begin < 2 && !StaticBatch::InPieces(begin->owner->bounds)) return;
    // Neighbours next to each other, so that members in view together draw as one range.
    std::sort(begin, end, [&](const auto& a, const auto& b) {
        return std::pair{along(a), a.subMesh} < std::pair{along(b), b.subMesh};
    });
    const Drawable& first = *begin->owner;
    const auto& material = first.renderer->materials[std::min(begin->subMesh, first.renderer->materials.size() - 1)];
    const std::vector<StaticBatch::Part> parts(begin, end);
    batches_.push_back(Batch(material, layer, castShadows, parts));
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Drawable& d = *parts[k].owner;
        d.slots.resize(d.mesh->subMeshes().size());
        d.slots[parts[k].subMesh] = {batches_.back().get(), std::uint32_t(k)};
    }
}

// A standing batch of the same recipe lends its merged mesh, uploaded already: a scene started
// again on the same shared meshes forms no batch anew.
std::unique_ptr<StaticBatch> DrawableSet::Batch(const std::shared_ptr<Material>& material, int layer, bool castShadows,
                                                const std::vector<StaticBatch::Part>& parts) const {
    const StaticBatch::Recipe recipe = StaticBatch::RecipeOf(parts);
    for (const auto& b : batches_)
        if (b->recipe() == recipe) return std::make_unique<StaticBatch>(*b, material, layer, castShadows, parts);
    return std::make_unique<StaticBatch>(material, layer, castShadows, parts);
}

std::uint64_t DrawableSet::Cull(const Frustum& frustum, int cullingMask, std::vector<Drawable*>& out) {
    out.clear();
    const std::uint64_t pass = ++pass_;
    for (Drawable* d : shown_) {
        if (!d->renderer || !LayerShown(cullingMask, d->layer) || !frustum.Contains(d->bounds)) continue;
        d->visiblePass = pass;
        out.push_back(d);
    }
    return pass;
}

}  // namespace skid
