/*
 * Works out a node's world pose from its local pose and the chain of parents, and converts points
 * and matrices between the two spaces. The local pose is the only one set directly: world setters
 * turn their value into a local one, and every local change marks the kept world pose stale.
 * Readers refresh it on demand.
 */
#include "platform/core/Node.h"

#include "platform/core/SceneObject.h"

namespace skid {

const Node* Node::ParentNode() const {
    SceneObject* parent = owner_.parent();
    return parent ? &parent->node() : nullptr;
}

void Node::MarkStale() {
    if (stale_) return;
    stale_ = true;
    for (const auto& child : owner_.children()) child->node().MarkStale();
}

// The same sums as walking the chain on every call, so a kept pose is the very same number.
void Node::Refresh() const {
    if (const Node* p = ParentNode()) {
        worldPosition_ = p->TransformPoint(localPosition_);
        // The call to rotation() also freshens the parent, and through it all ancestors, before
        // this node's flag clears; TransformPoint reads only local values and would not.
        // MarkStale's early return depends on this.
        worldRotation_ = (p->rotation() * localRotation_).Normalized();
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    stale_ = false;
}

Vector3 Node::position() const {
    if (stale_) Refresh();
    return worldPosition_;
}

Quaternion Node::rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
}

void Node::SetPosition(Vector3 world) {
    const Node* p = ParentNode();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Node::SetRotation(Quaternion world) {
    const Node* p = ParentNode();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

void Node::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Node::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then offset: with scale 2, no rotation and local position (5,0,0), the
    // point (1,0,0) becomes (7,0,0).
    Vector3 inParent = localRotation_ * Scale(local, localScale_) + localPosition_;
    const Node* p = ParentNode();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    const Node* p = ParentNode();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 v = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to 0 is divided by 1 instead, which keeps the result finite.
    auto safe = [](float s) { return s != 0 ? s : 1.0f; };
    return {v.x / safe(localScale_.x), v.y / safe(localScale_.y), v.z / safe(localScale_.z)};
}

Matrix4x4 Node::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Node* p = ParentNode();
    return p ? p->localToWorldMatrix() * local : local;
}

void Node::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    if (dir.SqrLength() > 0) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace skid
