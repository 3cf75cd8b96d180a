/*
 * Keeps no pause flag of its own: whether the panel is active decides what Esc does next.
 */
#include "drift/PausePanel.h"

#include "drift/GameManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace skid {

void PausePanel::Update() {
    const Input* input = world().TryService<Input>();
    if (!input || !input->GetKeyDown(Key::Escape)) return;
    // Read before Show or Hide changes the panel, so time scale and panel follow the same
    // decision.
    const bool pause = !shown();
    if (gameManager) gameManager->SetTimeScale(pause ? 0 : 1);
    pause ? Show() : Hide();
}

void PausePanel::Show() {
    if (panel) panel->SetActive(true);
}

void PausePanel::Hide() {
    if (panel) panel->SetActive(false);
}

bool PausePanel::shown() const { return panel && panel->activeSelf(); }

}  // namespace skid
