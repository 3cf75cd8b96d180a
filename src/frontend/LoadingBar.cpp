#include "frontend/LoadingBar.h"

#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {

void LoadingBar::Start() { StartRoutine("loadLevel", loadLevel()); }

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
}

}  // namespace skid
