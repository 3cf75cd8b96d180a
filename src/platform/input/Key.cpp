/*
 * Translates between keys and their script names through one table indexed by a key's enumeration
 * value, so the table and the enumeration must change together. Names can differ from the
 * enumerators: Key::Up is "UpArrow".
 */
#include "platform/input/Key.h"

#include <array>

namespace skid {

namespace {
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote", "LeftBracket", "RightBracket",
    "BackQuote",
};
// clang-format on
static_assert(kNames.back() == "BackQuote", "a name for every key, in enumeration order");
}  // namespace

std::string_view KeyName(Key key) {
    // A negative value becomes a huge index here, so the one bound check covers both ends.
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    // The index of the match is the key's value: "C" is found at 2, which is Key::C. Unknown,
    // empty or differently cased text ends as nullopt.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace skid
