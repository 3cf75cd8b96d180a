/*
 * Turns SDL scancodes into the game's keys. KeyFromScancode first asks RangeKey, which maps the
 * unbroken runs by arithmetic, then looks the rest up in a switch. A key that neither knows gives
 * an empty result.
 */
#include "platform/app/SdlKeys.h"

namespace skid {

namespace {
// Correct only while Key numbers A to Z, Alpha1 to Alpha9 and F1 to F12 in unbroken runs, in SDL's
// order. SDL_SCANCODE_C lies 2 past A, so it becomes Key::A plus 2.
Key Offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

std::optional<Key> RangeKey(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Offset(Key::A, s - SDL_SCANCODE_A);
    // SDL places 0 after 9, not before 1, so this run starts at 1 and the switch takes 0.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Offset(Key::Alpha1, s - SDL_SCANCODE_1);
    // F13 and up are not next to F12 in SDL's numbering, so the run must end here.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return Offset(Key::F1, s - SDL_SCANCODE_F1);
    return std::nullopt;
}
}  // namespace

std::optional<Key> KeyFromScancode(SDL_Scancode s) {
    if (auto k = RangeKey(s)) return k;
    switch (s) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_GRAVE: return Key::BackQuote;
        // Keypad and media keys end here, among others; callers must test the result before using
        // it.
        default: return std::nullopt;
    }
}

}  // namespace skid
