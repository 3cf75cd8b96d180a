// Any text as the advertising build settings (assets/config/ads.json): read or refused with one message.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/AdsConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skid::AdsConfig config;
    std::string error;
    if (!skid::AdsConfig::Parse("fuzz.json", std::string(reinterpret_cast<const char*>(data), size), config, error) &&
        error.empty())
        __builtin_trap();
    return 0;
}
