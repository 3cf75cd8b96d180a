#include "frontend/LoadingBar.h"

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {

void LoadingBar::Start() { Load(); }

// The panel opened again after a failed load: the bar starts over.
void LoadingBar::OnEnable() {
    if (!tried_) return;
    if (progressBar) progressBar->SetFillAmount(0);
    if (loadPercent) loadPercent->SetText(PercentText(0));
    Load();
}

void LoadingBar::Load() {
    tried_ = true;
    if (failureNotice) failureNotice->SetActive(false);
    StartRoutine("loadLevel", loadLevel());
}

std::string LoadingBar::PercentText(float fill) {
    return "%" + std::to_string(static_cast<int>(std::floor(fill * 100)));
}

// Ends as soon as the load reports done, so the label keeps the last percentage shown.
Routine LoadingBar::loadLevel() {
    const auto operation = world().LoadSceneAsync(level);
    if (!operation) co_return;
    while (!operation->isDone()) {
        progressBar->SetFillAmount(operation->progress());
        loadPercent->SetText(PercentText(progressBar->fillAmount()));
        co_await NextFrame();
    }
    if (!operation->failed()) co_return;
    if (failureNotice) failureNotice->SetActive(true);
    object().SetActive(false);
}

}  // namespace skid
