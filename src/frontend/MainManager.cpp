/*
 * Each button operation is a single call to a panel or a world service.
 */
#include "frontend/MainManager.h"

#include "frontend/StoreAppLink.h"
#include "platform/core/Application.h"
#include "platform/core/LinkOpener.h"
#include "platform/core/World.h"

namespace skid {

void MainManager::Start() {
    // Removes one object at most; with none tagged, nothing happens.
    if (SceneObject* player = world().FindWithTag("Player")) world().Destroy(*player);
}

void MainManager::StartGame() { loadingBar->SetActive(true); }

void MainManager::QuitGame() { world().Service<Application>().Quit(); }

void MainManager::RateGame() { world().Service<LinkOpener>().Open(StoreAppLink::Address()); }

}  // namespace skid
