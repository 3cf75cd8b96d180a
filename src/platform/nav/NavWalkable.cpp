/*
 * Marks the geometry changed as a surface joins or leaves; many doing so before the next gathering
 * cost only one.
 */
#include "platform/nav/NavWalkable.h"

#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace skid {

void NavWalkable::OnEnable() {
    navigation_ = world().TryService<Navigation>();
    if (navigation_) navigation_->MarkGeometryChanged();
}

void NavWalkable::OnDisable() {
    if (navigation_) navigation_->MarkGeometryChanged();
    navigation_ = nullptr;
}

}  // namespace skid
