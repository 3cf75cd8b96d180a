/*
 * Keeps a tree of objects, which own their children and components, in step with the world it may
 * belong to. While world_ is null, changes touch only the tree; once it is set, the world is also
 * told of new tags, activity, components and children. activeInHierarchy_ is stored, so whatever
 * changes a parent or an active flag must update it.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace skid {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), node_(*this) {}

SceneObject::~SceneObject() {
    // Ended before any member is destroyed, so a Ref to this object or its components already
    // reads empty while their destructors run.
    life_.End();
    for (auto& c : components_) c->life_.End();
}

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    if (world_) world_->TagChanged(*this, old);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend on this flag and their own, so an unchanged result ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (world_) world_->ObjectActivityChanged(*this, now);
    // An index stays usable if a call made on the way down adds children; an iterator might not.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void SceneObject::Attach(std::unique_ptr<Component> component, ComponentCalls calls) {
    component->object_ = this;
    component->calls_ = calls;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (world_) world_->RegisterComponent(ref);
}

void SceneObject::PreloadTree() {
    assert(!world_ && "a tree in the world has had its Preload calls");
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->PreloadOnce();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->PreloadTree();
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    child->parent_ = this;
    // The child may have kept a world pose worked out while it had no parent.
    child->node_.MarkStale();
    children_.push_back(std::move(child));
    ref.activeInHierarchy_ = activeInHierarchy_ && ref.activeSelf_;
    if (world_) world_->JoinTree(ref);
    return ref;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose) {
    assert(world_ && "SetParent moves objects of the world; build detached trees with AddChild");
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        assert(p != this && "an object cannot become its own descendant");
    // Read before parent_ changes, as the world pose afterwards comes from the new parent.
    Vector3 pos = node_.position();
    Quaternion rot = node_.rotation();

    auto& from = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& c) { return c.get() == this; });
    // Ownership is taken out first; erasing the slot while it still held the pointer would destroy
    // this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    node_.MarkStale();
    (newParent ? newParent->children_ : world_->roots_).push_back(std::move(self));
    // Only a top-level object can keep this flag.
    if (newParent) survivesLoads_ = false;

    // Position and rotation are restored, but local scale stays, so the size in the world may
    // change under a scaled parent.
    if (keepWorldPose) node_.SetPositionAndRotation(pos, rot);
    RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

// Takes one name per round: "Hud/DriftScore" looks for "Hud", then for "DriftScore" below it. The
// first child with the name wins, with no return to a later namesake. An empty path gives this
// object, a missing name null.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == name) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

}  // namespace skid

