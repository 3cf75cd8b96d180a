/*
 * Tells the navigation service, where the world has one, that its geometry changed when a box
 * comes or goes.
 */
#include "platform/nav/NavAreaBox.h"

#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace skid {

void NavAreaBox::OnEnable() {
    navigation_ = world().TryService<Navigation>();
    if (navigation_) navigation_->MarkGeometryChanged();
}

void NavAreaBox::OnDisable() {
    if (navigation_) navigation_->MarkGeometryChanged();
    navigation_ = nullptr;
}

}  // namespace skid
