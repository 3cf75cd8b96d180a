/*
 * Turns the wheels about their own x axis by multiplying one shared step onto each local rotation.
 */
#include "vehicle/WheelRotate.h"

#include "platform/core/SceneObject.h"

namespace skid {

void WheelRotate::Start() {
    // The child order is fixed: reordering the car's children would spin other objects.
    wheelFR = object().Child(2);
    wheelFL = object().Child(3);
    wheelRL = object().Child(4);
    wheelRR = object().Child(5);
}

void WheelRotate::Update() {
    static const Quaternion step = Quaternion::Euler({kDegreesPerFrame, 0, 0});  // a city's worth of wheels, every frame
    for (const Ref<SceneObject>* wheel : {&wheelFR, &wheelFL, &wheelRL, &wheelRR})
        if (*wheel) (*wheel)->node().SetLocalRotation((*wheel)->node().localRotation() * step);
}

}  // namespace skid
