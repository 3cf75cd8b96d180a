/*
 * Turns engine callbacks into text such as "a.Awake", so a test can compare a whole call sequence
 * with one equality check. Each override passes its word to Note, which adds the label and appends
 * to the journal.
 */
#pragma once
// A component that writes every engine call it hears into a shared journal.

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace skid::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder() = default;
    Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnRemove() override { Note("OnRemove"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnContactBegin(const Contact&) override { Note("Contact"); }

    // Public, so subclasses and their routines can add entries of their own between the engine's.
    // Without a journal it does nothing.
    void Note(const std::string& what) {
        if (journal_) journal_->push_back(label_ + "." + what);
    }

private:
    // Not owned: the journal must outlive the component, whose removal calls still write to it.
    Journal* journal_ = nullptr;
    std::string label_;
};

}  // namespace skid::test
