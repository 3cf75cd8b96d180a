#pragma once

#include "platform/core/Math.h"

namespace skid {

class Component;
class SceneObject;

// What a component hears when its body begins touching another.
struct Contact {
    Component* otherCollider = nullptr;  // the collider component of the other body
    SceneObject* otherObject = nullptr;  // the object that carries it
    Vector3 relativeVelocity;            // world units per second
    Vector3 point;
    Vector3 normal;
};

}  // namespace skid
