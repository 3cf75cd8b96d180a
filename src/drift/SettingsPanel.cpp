/*
 * Keeps the drop-down list, the hint under it and the stored assist level in step. Start fills the
 * list from the preferences, or with Standard when there are none; ChangeAssistLevel carries a
 * pick the other way.
 */
#include "drift/SettingsPanel.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "vehicle/DriftAssist.h"

namespace skid {

void SettingsPanel::Start() {
    const StoredPreferences* prefs = world().TryService<StoredPreferences>();
    const int level = static_cast<int>(prefs ? DriftAssist::StoredLevel(*prefs) : AssistLevel::Standard);
    if (assistLevel) assistLevel->SetValue(level);
    ShowHint(level);
}

void SettingsPanel::Show() {
    if (panel) panel->SetActive(true);
}

void SettingsPanel::Hide() {
    if (panel) panel->SetActive(false);
}

bool SettingsPanel::shown() const { return panel && panel->activeSelf(); }

void SettingsPanel::ChangeAssistLevel() {
    StoredPreferences* prefs = world().TryService<StoredPreferences>();
    if (!assistLevel || !prefs) return;
    // The cast needs the list entries to be in the order of the AssistLevel values.
    const AssistLevel picked = static_cast<AssistLevel>(assistLevel->value());
    if (picked != DriftAssist::StoredLevel(*prefs)) DriftAssist::StoreLevel(*prefs, picked);
    ShowHint(assistLevel->value());
}

void SettingsPanel::ShowHint(int level) {
    // A level without a hint leaves the previous line standing.
    if (assistHint && level >= 0 && level < static_cast<int>(hints.size())) assistHint->text = hints[level];
}

}  // namespace skid
