#pragma once
// Retires a traffic car 50 seconds of game time after it is made. The car's place in the
// count is freed once, by the retirement or by whatever else removes the car first.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class AIContoller;

class DestroyObject : public Component {
public:
    static constexpr double kLifeSeconds = 50;

    void Start() override;
    void OnRemove() override;

private:
    Routine ClearObject();
    void FreePlace();

    Ref<AIContoller> manager_;
    bool placeFreed_ = false;
};

}  // namespace skid
