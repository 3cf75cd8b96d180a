/*
 * Works out world poses on demand by walking up the parents, with nothing cached, so a change to
 * an ancestor shows in the next read. Setters of world values convert them into the parent's space
 * and store only the local result. An object without a parent has local and world values that
 * coincide.
 */
#include "platform/core/Node.h"

#include "platform/core/SceneObject.h"

namespace skid {

const Node* Node::ParentNode() const {
    SceneObject* parent = owner_.parent();
    return parent ? &parent->node() : nullptr;
}

Vector3 Node::position() const {
    const Node* p = ParentNode();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Node::rotation() const {
    const Node* p = ParentNode();
    // Normalizing at each level keeps rounding errors from building up along a deep chain, and
    // Inverse relies on unit length.
    return p ? (p->rotation() * localRotation_).Normalized() : localRotation_;
}

void Node::SetPosition(Vector3 world) {
    const Node* p = ParentNode();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

void Node::SetRotation(Quaternion world) {
    const Node* p = ParentNode();
    // Undoes the parent's rotation from the left, so that parent times local gives back the
    // requested world rotation.
    localRotation_ = (p ? p->rotation().Inverse() * world : world).Normalized();
}

void Node::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Node::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then translate: with scale 2, no rotation and position (5, 0, 0), the
    // local point (1, 0, 0) becomes (7, 0, 0).
    Vector3 inParent = localRotation_ * Scale(local, localScale_) + localPosition_;
    const Node* p = ParentNode();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    const Node* p = ParentNode();
    // The outermost ancestor is undone first, then each level in turn down to this one, the
    // reverse of TransformPoint.
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 v = localRotation_.Inverse() * (inParent - localPosition_);
    // A zero scale on an axis cannot be undone; dividing by 1 there keeps the result finite.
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
    // A target at the node's own position gives no direction, so the rotation is left as it is.
    if (dir.SqrLength() > 0) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace skid
