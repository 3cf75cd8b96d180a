#pragma once
// Finds the UI element a player could use at an object path ("Canvas/Garage/NextCar"), so that
// scripts and replays reach a button, drop-down or slider by name rather than by screen position.

#include <string>
#include <string_view>

#include "platform/core/SceneObject.h"

namespace skid {

class World;

class UiLookup {
public:
    // The first element of type T on the object at `path`, when it is shown; otherwise null,
    // with the reason in `why` (no such object, no such element on it, or hidden).
    template <class T>
    static T* FindShown(const World& world, std::string_view path, std::string_view kind, std::string& why) {
        SceneObject* object = FindObject(world, path, why);
        if (!object) return nullptr;
        T* element = object->GetComponent<T>();
        if (!element) {
            why = "'" + std::string(path) + "' has no " + std::string(kind);
            return nullptr;
        }
        if (!element->isActiveAndEnabled()) {
            why = "'" + std::string(path) + "' is hidden";
            return nullptr;
        }
        return element;
    }

private:
    static SceneObject* FindObject(const World& world, std::string_view path, std::string& why);
};

}  // namespace skid
