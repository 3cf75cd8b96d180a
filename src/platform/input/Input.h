#pragma once
// The state of the player's input in this frame: named axes, keys and mouse buttons held
// or gone down / up this frame, the mouse position. A world service, main thread only.
//
// Fed once per frame by one device layer or an input script: BeginFrame() first, then the
// Set calls. Readers see the same state for the whole frame.

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace skid {

class Input {
public:
    static constexpr int kMouseButtonCount = 5;  // 0 left, 1 right, 2 middle, 3 and 4 side buttons
    // Every axis the game reads.
    static constexpr std::array<std::string_view, 4> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

    // --- reading
    // 0 for an axis nobody has set; looking up never allocates.
    float GetAxis(std::string_view name) const;
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;    // went up this frame
    // Buttons outside 0..kMouseButtonCount-1 read as never held.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return mousePosition_; }  // window pixels, y down

    // While blocked, axes read 0 and keys read as neither held nor pressed; the mouse still
    // serves what covers the game. Feeding goes on, so a key let go meanwhile is not held after.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    // --- feeding
    // Forgets this frame's down and up edges; held keys, axes and the mouse stay.
    void BeginFrame();
    void SetAxis(std::string_view name, float value);
    // A change of the held state marks the down or up edge; a key that goes down and up
    // within one frame reports both edges.
    void SetKey(Key key, bool held);
    void SetMouseButton(int button, bool held);  // outside the range: ignored
    void SetMousePosition(Vector2 pixels) { mousePosition_ = pixels; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static bool InRange(int button) { return button >= 0 && button < kMouseButtonCount; }

    std::unordered_map<std::string, float, NameHash, std::equal_to<>> axes_;
    std::bitset<kKeyCount> keysHeld_, keysDown_, keysUp_;
    std::bitset<kMouseButtonCount> buttonsHeld_, buttonsDown_, buttonsUp_;
    Vector2 mousePosition_;
    bool blocked_ = false;
};

}  // namespace skid
