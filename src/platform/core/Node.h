#pragma once
// The pose of a scene object: local to its parent, and in the world through the parent chain.
// The world position and rotation are worked out when asked for and kept until this node's or
// an ancestor's local pose (or its parent) changes.

#include "platform/core/Math.h"

namespace skid {

class SceneObject;

class Node {
public:
    explicit Node(SceneObject& owner) : owner_(owner) {}

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkStale();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        MarkStale();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkStale();
    }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // The three axis getters turn a unit axis by the world rotation alone, so scale does not
    // change their length.
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }

    Vector3 TransformPoint(Vector3 local) const;
    // Applies rotation only, without position or scale, so a direction keeps its length; use
    // TransformPoint for places.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    Matrix4x4 localToWorldMatrix() const;
    // Rebuilds the whole chain and inverts it at each call.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }
    // Multiplying on the right turns about the node's own axes, not those of the parent.
    void Rotate(Vector3 localEulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(localEulerDegrees)); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

    SceneObject& object() const { return owner_; }
    // The kept world pose of this node and of every node under it is out of date (its parent changed).
    void MarkStale();

private:
    const Node* ParentNode() const;
    void Refresh() const;  // the kept world pose, from the parent's

    SceneObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    // Kept world pose. A stale node's descendants are all stale too: a node is made fresh only
    // with its ancestors, so marking can stop at a node already stale.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable bool stale_ = true;
};

}  // namespace skid
