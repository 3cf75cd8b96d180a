/*
 * Marks the geometry changed on joining and leaving; the service rebuilds only if the hash of
 * geometry and settings differs.
 */
#include "platform/nav/NavMeshSettings.h"

#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace skid {

void NavMeshSettings::OnEnable() {
    navigation_ = world().TryService<Navigation>();
    if (navigation_) navigation_->MarkGeometryChanged();
}

void NavMeshSettings::OnDisable() {
    if (navigation_) navigation_->MarkGeometryChanged();
    navigation_ = nullptr;
}

}  // namespace skid
