#include "frontend/MainManager.h"

#include "platform/core/World.h"

namespace skid {

void MainManager::Start() {
    if (SceneObject* player = world().FindWithTag("Player")) world().Destroy(*player);
}

void MainManager::StartGame() { loadingBar->SetActive(true); }

}  // namespace skid
