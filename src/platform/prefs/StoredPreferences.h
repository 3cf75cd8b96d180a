#pragma once
// The game's key-value store of 32-bit integers: served from memory, saved to a
// SQLite file in batched transactions so per-frame writes cost nothing on disk.
// Not thread-safe: use each instance from the main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace skid {

class StoredPreferences {
public:
    // Memory only: changes are tracked as in a stored one, and Flush just forgets them.
    StoredPreferences();
    // Opens or creates the database; only a damaged one is moved aside, never lost. A file that
    // refuses writes is still read, and each save tries it again. A file another process holds,
    // or one that cannot be opened, is left alone: its values are read where they can be and
    // nothing is saved, so Flush fails and the changes stay pending. So does an empty path (no
    // folder for the file was found). A path that RefusePath turns down is never opened.
    explicit StoredPreferences(std::filesystem::path file);
    ~StoredPreferences();
    StoredPreferences(const StoredPreferences&) = delete;
    StoredPreferences& operator=(const StoredPreferences&) = delete;

    std::int32_t ReadInt(std::string_view key, std::int32_t fallback = 0) const;
    void WriteInt(std::string_view key, std::int32_t value);
    void RemoveKey(std::string_view key);
    void RemoveAll();
    bool HasKey(std::string_view key) const;
    std::vector<std::pair<std::string, std::int32_t>> Entries() const;

    // Commits every pending change in one transaction; on failure logs an error and keeps them pending.
    bool Flush();
    // Flushes at most once per second of the caller's clock, and only when something changed.
    void FlushIfDue(double realSeconds);
    bool HasPendingChanges() const;

    enum class Storage { File, FileRefusingWrites, Memory };
    Storage storage() const;

    const std::filesystem::path& File() const;
    // Why `file` cannot serve as the database (a folder, a device...), or nothing when it can:
    // such a path is never opened, written or moved aside.
    [[nodiscard]] static std::optional<std::string> RefusePath(const std::filesystem::path& file);
    // What the file holds now, read afresh; nothing when it cannot be read.
    std::optional<std::vector<std::pair<std::string, std::int32_t>>> SavedEntries() const;
    // The game's own data folder, $XDG_DATA_HOME/skidline, else $HOME/.local/share/skidline; made
    // when missing, but never a missing home. Nothing (with the reason logged) when there is none.
    static std::optional<std::filesystem::path> DataFolder();
    // preferences.sqlite3 in DataFolder.
    static std::optional<std::filesystem::path> DefaultFile();

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    // A removed key stays as an absent, dirty slot until the flush deletes its row.
    struct Slot {
        std::int32_t value;
        bool present;
        bool dirty;
    };
    using SlotMap = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
    struct Database;
    enum class OpenOutcome { Opened, WritesRefused, Unavailable, Damaged };

    OpenOutcome TryOpen(std::string& reason);
    bool HoldFile();  // false when another process holds the file
    bool ReopenForWriting(std::string& reason);
    bool KeepSkippedRows(std::string& reason);
    void MarkDirty(Slot& slot);
    void ForgetPending();

    std::filesystem::path file_;
    SlotMap slots_;
    std::size_t dirtyCount_ = 0;
    bool removedAll_ = false;
    // Rows the load skipped are only in the file, so RemoveAll must still reach them.
    bool hasSkippedRows_ = false;
    bool skippedRowsKept_ = false;  // a copy of the file as it was loaded exists
    bool writesRefused_ = false;    // the file was read but takes no writes yet
    bool unsaved_ = false;          // a file was asked for and given up: no change is saved
    std::string lastSaveError_;
    bool flushedByClock_ = false;
    double lastClockFlush_ = 0.0;
    int lockFd_ = -1;  // held for the life of the store, so that one process at a time writes the file
    std::unique_ptr<Database> db_;
};

}  // namespace skid
