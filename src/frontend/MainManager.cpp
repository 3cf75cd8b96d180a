#include "frontend/MainManager.h"

#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace skid {

void MainManager::Start() {
    if (SceneObject* player = world().FindWithTag("Player")) world().Destroy(*player);
}

void MainManager::StartGame() { loadingBar->SetActive(true); }

void MainManager::QuitGame() { world().Service<Application>().Quit(); }

}  // namespace skid
