/*
 * Fills the bar frame by frame in Update, then hands over to a coroutine that waits, loads the
 * scene and deals with failure.
 */
#include "frontend/LoadingScreen.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace skid {

void LoadingScreen::OnEnable() {
    loadingBar->SetFillAmount(0);
    isLoading = true;
    if (failureNotice) failureNotice->SetActive(false);
}

void LoadingScreen::Update() {
    if (!isLoading) return;
    // A frame of 0.02 s adds 0.008, so 125 such frames fill the bar.
    loadingBar->SetFillAmount(loadingBar->fillAmount() + static_cast<float>(world().time().deltaTime) * kFillRate);
    if (loadingBar->fillAmount() >= 1) {
        StartRoutine("loadGame", loadGame());
        // Without this, every later frame would start another load.
        isLoading = false;
    }
}

Routine LoadingScreen::loadGame() {
    co_await WaitSeconds(1);
    const auto operation = world().LoadSceneAsync(loadLevel);
    if (!operation) co_return;
    while (!operation->isDone()) co_await NextFrame();
    if (!operation->failed()) co_return;
    if (failureNotice) failureNotice->SetActive(true);
    object().SetActive(false);
}

}  // namespace skid
