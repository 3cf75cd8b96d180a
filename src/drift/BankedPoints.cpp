#include "drift/BankedPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "drift/DriftManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace skid {

void BankedPoints::Start() {
    manager_ = world().FindObjectOfType<DriftManager>();
    text_ = object().GetComponent<Text>();
    // Points already in the total at this moment are not announced as a gain.
    if (manager_) lastTotal_ = static_cast<double>(manager_->totalDriftScore);
    if (!text_) return;
    home_ = text_->position;
    colour_ = text_->color;
    text_->SetEnabled(false);
}

void BankedPoints::Update() {
    if (!manager_ || !text_) return;
    const double total = static_cast<double>(manager_->totalDriftScore);
    // As the totals are stored: floors held within 32 bits, so no total can overflow the difference.
    const long long gained = static_cast<long long>(FloorToInt32(total)) - FloorToInt32(lastTotal_);
    lastTotal_ = total;
    if (gained > 0) Show(gained);
    if (!text_->enabled()) return;
    age_ += static_cast<float>(world().time().deltaTime);
    const float k = Clamp01(age_ / showSeconds);
    text_->position = {home_.x, home_.y - rise * k};  // y runs down the screen
    text_->color = {colour_.r, colour_.g, colour_.b, colour_.a * (1 - k * k)};
    if (k >= 1) text_->SetEnabled(false);
}

void BankedPoints::Show(long long points) {
    shown_ = points;
    age_ = 0;
    std::string shown = FormatGrouped(static_cast<std::int32_t>(std::min<long long>(points, INT32_MAX)));
    shown.insert(shown.begin(), '+');  // not "+" + text: GCC 12 warns falsely of an overlapping copy there
    text_->SetText(shown);
    text_->SetEnabled(true);
}

}  // namespace skid
