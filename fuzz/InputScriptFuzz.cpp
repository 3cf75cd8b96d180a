// Any text as an input script: read or refused with one message, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skid::InputScriptResult r =
        skid::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!r.ok() && r.error().empty()) __builtin_trap();
    return 0;
}
