#pragma once
// Takes the stored preferences to disk at the moments a crash would cost the most: when the
// application pauses, when a scene loads, and at most once a second while a value changed.

#include "platform/core/WorldSystem.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

class PreferenceFlusher : public WorldSystem {
public:
    explicit PreferenceFlusher(StoredPreferences& prefs) : prefs_(prefs) {}
    void EndFrame(World& world) override;
    void SceneLoading(World&) override { prefs_.Flush(); }
    void ApplicationPaused(World&, bool paused) override {
        if (paused) prefs_.Flush();
    }

private:
    StoredPreferences& prefs_;
};

}  // namespace skid
