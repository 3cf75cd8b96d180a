// Any bytes as the preferences file: opened, read, written and opened again. A file the store
// takes keeps what it saves; one it refuses is moved aside whole or left in place, never lost.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/StoredPreferences.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("skidline-fuzz-prefs-" + std::to_string(::getpid()));
        skid::Log::SetEcho(false);
        std::atexit([] { fs::remove_all(Folder()); });
        return f;
    }();
    return folder;
}

std::size_t FilesIn(const fs::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "preferences.sqlite3";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool saved = false;
    {
        skid::StoredPreferences prefs(file);
        (void)prefs.Entries();
        prefs.WriteInt("TotalScores", prefs.ReadInt("TotalScores") + 370);
        const std::int32_t total = prefs.ReadInt("TotalScores");
        saved = prefs.storage() == skid::StoredPreferences::Storage::File && prefs.Flush();
        if (saved) {
            prefs.RemoveKey("car");
            if (!prefs.Flush()) __builtin_trap();
            // A second store on the file while this one holds it reads it but must not save.
            skid::StoredPreferences second(file);
            if (second.ReadInt("TotalScores") != total) __builtin_trap();
            second.WriteInt("TotalScores", 0);
            if (second.Flush()) __builtin_trap();
        }
    }
    if (saved && skid::StoredPreferences(file).HasKey("car")) __builtin_trap();
    // The input, damaged or not, is still in the folder: as the file, or moved aside beside it.
    if (!fs::exists(file) || FilesIn(folder) < 1) __builtin_trap();
    return 0;
}
