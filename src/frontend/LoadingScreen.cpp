/*
 * OnEnable arms the fill, Update advances it, and the full bar hands over to the loadGame routine.
 */
#include "frontend/LoadingScreen.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace skid {

void LoadingScreen::OnEnable() {
    loadingBar->SetFillAmount(0);
    isLoading = true;
}

void LoadingScreen::Update() {
    if (!isLoading) return;
    loadingBar->SetFillAmount(loadingBar->fillAmount() + static_cast<float>(world().time().deltaTime) * kFillRate);
    if (loadingBar->fillAmount() >= 1) {
        StartRoutine("loadGame", loadGame());
        // Cleared so that later frames, with the bar still full, do not start the routine again.
        isLoading = false;
    }
}

Routine LoadingScreen::loadGame() {
    co_await WaitSeconds(1);
    world().LoadSceneAsync(loadLevel);
}

}  // namespace skid
