/*
 * Resolves an object path for FindShown; `why` is written only on a miss and keeps its old content
 * otherwise.
 */
#include "platform/ui/UiLookup.h"

#include "platform/core/World.h"

namespace skid {

SceneObject* UiLookup::FindObject(const World& world, std::string_view path, std::string& why) {
    SceneObject* object = world.Find(path);
    if (!object) why = "no object at '" + std::string(path) + "'";
    return object;
}

}  // namespace skid
