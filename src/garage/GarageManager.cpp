/*
 * Keeps the car choice in activeCars: the buttons only change the number, and the next Update
 * turns it into the visible car and the stored value.
 */
#include "garage/GarageManager.h"

#include "ads/AdManager.h"
#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

void GarageManager::Start() {
    activeCars = 1;
    AdManager::InsterstitialGoster();
    AdManager::BannerGoster();
}

void GarageManager::Update() {
    if (activeCars < 1 || activeCars > 3) return;
    for (int i = 0; i < 3 && i < static_cast<int>(garageCars.size()); ++i)
        if (garageCars[i]) garageCars[i]->SetActive(i == activeCars - 1);
    world().Service<StoredPreferences>().WriteInt("car", activeCars);
}

// Wraps at both ends: next goes 1, 2, 3, 1 and previous 3, 2, 1, 3.
void GarageManager::NextCar() { activeCars = activeCars > 2 ? 1 : activeCars + 1; }

void GarageManager::PrevCar() { activeCars = activeCars > 1 ? activeCars - 1 : 3; }

}  // namespace skid
