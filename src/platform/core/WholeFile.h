#pragma once
// Reading and writing a file in one piece, failing with the path and the system's reason.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace skid {

// The game's own data files are far smaller; the bound stops a device or a runaway file
// (/dev/zero named in a list) from being read until memory runs out.
inline constexpr std::size_t kMaxDataFileBytes = 64u << 20;

// The whole of `file`, or false with the reason in `error` when it cannot be read or is longer
// than `maxBytes`.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kMaxDataFileBytes);
// Writes `bytes` as the whole of `file`, or false with the reason; every write and the close are
// checked, so a full disk fails here.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// Whether `file` can be written now, before a run spends its time on what it would hold: a new
// file is made, written and removed again; an existing one is opened for writing (a character
// device is also written to, which finds /dev/full), and left as it is.
bool ProbeWritable(const std::filesystem::path& file, std::string& error);

}  // namespace skid
