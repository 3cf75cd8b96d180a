#pragma once
// The game's name for a key of the keyboard. By scancode, so that WASD stays where it is on
// any keyboard layout.

#include <SDL2/SDL_scancode.h>

#include <optional>

#include "platform/input/Key.h"

namespace skid {

// Empty for keys the game has no name for.
std::optional<Key> KeyFromScancode(SDL_Scancode scancode);

}  // namespace skid
