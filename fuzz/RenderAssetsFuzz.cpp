// Any text as the render assets file (materials, render textures, compound meshes): read or refused.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderAssets.h"

namespace {
const std::filesystem::path& File() {
    // The process id keeps fuzzers running side by side from overwriting each other's input.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("skidline-fuzz-render-" + std::to_string(::getpid()) + ".json");
    // Registered after the path is built, so at exit the handler runs before the path is
    // destroyed.
    static const bool removed = [] { return std::atexit([] { std::filesystem::remove(File()); }) == 0; }();
    (void)removed;
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before Load opens it.
    std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    skid::AssetCatalog catalog;
    skid::RenderAssets::AddBuiltIns(catalog);
    std::string error;
    if (!skid::RenderAssets::Load(File(), catalog, error) && error.empty()) __builtin_trap();
    return 0;
}
