#include "platform/prefs/StoredPreferences.h"

#include "platform/log/Log.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

namespace skid {
namespace fs = std::filesystem;

namespace {

// In the browser the file lives in memory over a folder kept in IndexedDB (web/storage.js), which
// each save writes through to.
void WriteThrough() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.skidlineWriteThrough) Module.skidlineWriteThrough(); });
#endif
}

// Another process holding the file must not stall the frame for long; the flush is retried.
constexpr int kBusyTimeoutMs = 100;

// Must agree with HasExpectedShape: a table created here is checked against that shape at the next
// start, and a mismatch gets the file moved aside. IF NOT EXISTS lets the statement run at every
// open.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
struct CloseConnection {
    // sqlite3_close refuses to close while a statement is still unfinalized, so every Statement on
    // the connection has to be gone before this runs.
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Goes by the byte count, not a terminator, so a key with an embedded zero byte survives whole.
// The text is fetched first because that call may convert the value, and the count must describe
// the converted form. NULL gives an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// Runs one statement to completion, handing each row to onRow; SQLITE_OK when it finished.
template <class OnRow>
int ForEachRow(sqlite3* connection, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    // Takes ownership before the result is checked, so the statement is finalized on each way out,
    // including an exception from onRow.
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Compiles a statement that lives as long as the connection; the persistent flag tells SQLite to
// expect long reuse. On failure `out` ends up empty.
int Prepare(sqlite3* connection, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Only these say the file itself is damaged; every other failure (a full disk, an I/O error, a
// file that may not be opened) says nothing against it, so it must never be moved aside for them.
bool IsDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

// Executes a prepared statement that yields no rows and leaves it ready for the next use. A row
// would count as failure, since success here means SQLITE_DONE.
bool Run(sqlite3_stmt* statement, std::string& reason) {
    int rc = sqlite3_step(statement);
    // Read before the reset and the other calls below, which could replace the connection's
    // message.
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(sqlite3_db_handle(statement));
    sqlite3_reset(statement);
    // Drops the pointers that WriteSlots bound without copying, so a statement kept between saves
    // never refers to a key that has since been erased.
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

struct Column {
    std::string name;
    std::string type;
    bool notNull;
    bool primaryKey;
};

// The four-iterator std::equal also compares lengths, so "key" does not match "keys". The casts
// matter because std::tolower is undefined for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                  std::tolower(static_cast<unsigned char>(y)); });
}

// Column order counts as well as names, types and constraints: (key, value) passes, while (value,
// key) or a third column does not. Letter case is ignored, as SQL does for names.
bool HasExpectedShape(const std::vector<Column>& columns) {
    auto matches = [](const Column& c, std::string_view name, std::string_view type, bool primaryKey) {
        return EqualsNoCase(c.name, name) && EqualsNoCase(c.type, type) && c.notNull && c.primaryKey == primaryKey;
    };
    return columns.size() == 2 && matches(columns[0], "key", "TEXT", true) &&
           matches(columns[1], "value", "INTEGER", false);
}

// Text a log line can carry: printable ASCII as it is, every other byte as \xNN.
std::string Printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // The backslash is escaped too, as \x5c, so a literal "\x0a" in a key cannot be confused
        // with an escaped newline.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
    }
    return out;
}

// A stored value as SQL writes it: 5, 1.5, 'lots', x'00ff'; long blobs are cut short.
std::string Describe(sqlite3_stmt* row, int column) {
    constexpr int kBlobBytesShown = 16;
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(row, column));
        case SQLITE_FLOAT: {
            char text[32];
            // Seventeen significant digits identify a double exactly, so 1.5 prints as 1.5 and 0.1
            // as 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(row, column));
            return text;
        }
        case SQLITE_TEXT: return "'" + Printable(Text(row, column)) + "'";
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
            const int size = sqlite3_column_bytes(row, column);
            std::string out = "x'";
            // A 20-byte blob shows its first 16 bytes followed by "... (20 bytes)". For an empty
            // blob the pointer may be null, but the loop then never reads it.
            for (int i = 0; i < std::min(size, kBlobBytesShown); ++i) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
                out += hex;
            }
            out += "'";
            if (size > kBlobBytesShown) out += "... (" + std::to_string(size) + " bytes)";
            return out;
        }
        default: return "NULL";
    }
}

// A path as the query-free part of an SQLite file URI.
std::string UriPath(const fs::path& file) {
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
        // Other bytes, including '?', '#' and '%', would change how the URI is parsed, so they
        // become percent escapes: "a b?" turns into "a%20b%3F". The path is made absolute first.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        out += escaped;
    }
    return out;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as existing. A lookup that fails for
    // another reason also counts, which keeps callers from treating an unknown name as free.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Never replaces an existing file, even one that appears between the check and the rename.
// Returns 0 or the errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2; only this page uses it
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot refuse to replace, so check first.
    if (Exists(to)) return EEXIST;
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec.value();
}

// Local time to the second, so two calls within one second give the same text. Callers therefore
// add a counter when the name is taken.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its WAL companions to the first free <file>.corrupt-<time>[-n].
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    for (int attempt = 0;; ++attempt) {
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // SQLite finds a WAL by the database's name plus a suffix, so a stray companion already at
        // the target would be paired with the moved file. A name is used when all three are free.
        if (Exists(target) || Exists(target + "-wal") || Exists(target + "-shm")) continue;
        int code = RenameNoReplace(file, target);
        if (code == EEXIST) continue;
        if (code != 0) {
            error = std::strerror(code);
            return std::nullopt;
        }
        // The -wal can hold committed rows that are not yet in the main file, so it has to follow
        // under the matching name for the moved database to stay complete.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path companion = file.string() + suffix;
            if (!Exists(companion)) continue;
            if (int companionCode = RenameNoReplace(companion, target + suffix); companionCode != 0) {
                error = "moved the file to '" + target + "' but not its " + suffix + " file: " +
                        std::strerror(companionCode);
                return std::nullopt;
            }
        }
        return target;
    }
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// $HOME, else the account's home; a home that does not exist is not made up.
std::optional<fs::path> HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        if (IsFolder(home)) return fs::path(home);
        Log::Error(std::string("preferences: the home folder '") + home + "' (HOME) does not exist");
        return std::nullopt;
    }
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_dir != nullptr && IsFolder(user->pw_dir)) {
        Log::Info(std::string("preferences: HOME is not set; using the account's home folder '") + user->pw_dir + "'");
        return fs::path(user->pw_dir);
    }
    Log::Error("preferences: HOME is not set and the account has no home folder");
    return std::nullopt;
}

}  // namespace

namespace {
// The value of one row, or nothing (with the reason logged) when it is not a 32-bit integer.
std::optional<std::int32_t> ReadValue(sqlite3_stmt* row, const fs::path& file) {
    std::string problem;
    // The column's INTEGER type is an affinity in SQLite, not a guarantee: a row can still hold
    // 'lots' or 1.5, so each value's own type is checked.
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        problem = "its value " + Describe(row, 1) + " is not an integer";
    } else if (sqlite3_int64 value = sqlite3_column_int64(row, 1);
               value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        // SQLite integers are 64 bits wide. For example, 2147483648 is one past the maximum and
        // gets the row skipped instead of wrapping to a negative number.
        problem = "its value " + std::to_string(value) + " is outside the 32-bit range";
    } else {
        return static_cast<std::int32_t>(value);
    }
    Log::Error("preferences: skipped key '" + Printable(Text(row, 0)) + "' in '" + file.string() + "': " + problem);
    return std::nullopt;
}
}  // namespace

struct StoredPreferences::Database {
    // Declared first so it closes after the statements are finalized.
    std::unique_ptr<sqlite3, CloseConnection> connection;
    Statement begin;
    Statement commit;
    Statement rollback;
    Statement upsert;
    Statement erase;
    Statement eraseAll;

    // Writes all pending changes as one transaction, so a failure part way leaves the file as it
    // was. The wipe precedes the slots: after RemoveAll and WriteInt("lives", 5), the reverse
    // order would delete the new row as well.
    bool Commit(bool removedAll, const SlotMap& slots, std::string& reason) {
        if (Run(begin.get(), reason) && (!removedAll || Run(eraseAll.get(), reason)) && WriteSlots(slots, reason) &&
            Run(commit.get(), reason))
            return true;
        // Autocommit is off while a transaction is open. If BEGIN itself failed there is nothing
        // to roll back, but a COMMIT refused as busy leaves the transaction open, and the next
        // BEGIN would fail. The rollback's own message is dropped so `reason` keeps the first
        // cause.
        if (sqlite3_get_autocommit(connection.get()) == 0) {
            std::string ignored;
            Run(rollback.get(), ignored);
        }
        return false;
    }

    bool WriteSlots(const SlotMap& slots, std::string& reason) {
        for (const auto& [key, slot] : slots) {
            if (!slot.dirty) continue;
            // A dirty slot that is no longer present stands for a removed key. Deleting a key that
            // never reached the file matches no row and still succeeds.
            sqlite3_stmt* statement = slot.present ? upsert.get() : erase.get();
            // SQLITE_STATIC makes SQLite use the key's bytes in place; they stay valid because the
            // map is not changed during the loop and Run clears the binding.
            sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (slot.present) sqlite3_bind_int(statement, 2, slot.value);
            if (!Run(statement, reason)) return false;
        }
        return true;
    }

    // What saving needs: the journal, the table and the statements. SQLITE_OK when all are there.
    int PrepareWriting(std::string& reason) {
        sqlite3* raw = connection.get();
        auto failed = [&](int code) {
            reason = sqlite3_errmsg(raw);
            return code;
        };
        // Opening for read and write quietly falls back to read-only when the file is
        // write-protected, so a successful open alone does not prove that saving can work.
        if (sqlite3_db_readonly(raw, "main") == 1) {
            reason = "the file or its folder is read-only";
            return SQLITE_READONLY;
        }
        std::string mode;
        int rc = ForEachRow(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { mode = Text(row, 0); });
        if (rc != SQLITE_OK) return failed(rc);
        if (mode != "wal") Log::Info("preferences: '" + std::string(sqlite3_db_filename(raw, "main")) +
                                     "' stays in journal mode " + mode);
        auto ignoreRows = [](sqlite3_stmt*) {};
        // In WAL mode this skips a disk sync at each commit: a power cut may lose the latest saves
        // but does not corrupt the database.
        if (rc = ForEachRow(raw, "PRAGMA synchronous=NORMAL", ignoreRows); rc != SQLITE_OK) return failed(rc);
        if (rc = ForEachRow(raw, kCreateTable, ignoreRows); rc != SQLITE_OK) return failed(rc);
        // Prepared after the table is created, since SQLite resolves table names when it compiles
        // a statement. BEGIN IMMEDIATE takes the write lock up front, so a competing writer shows
        // up before any change is made.
        const std::pair<Statement*, const char*> statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&upsert,
             "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
            {&erase, "DELETE FROM preferences WHERE key = ?1"},
            {&eraseAll, "DELETE FROM preferences"},
        };
        for (const auto& [statement, sql] : statements)
            if (rc = Prepare(raw, sql, *statement); rc != SQLITE_OK) return failed(rc);
        return SQLITE_OK;
    }

    // The result comes back even when `rc` reports an error, because SQLite usually still hands
    // out a connection that carries the message and has to be closed. NOMUTEX leaves out SQLite's
    // locking, so one thread at a time may use the connection.
    static std::unique_ptr<Database> Connect(const fs::path& file, int& rc) {
        auto db = std::make_unique<Database>();
        sqlite3* raw = nullptr;
        rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        db->connection.reset(raw);
        if (raw != nullptr) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        return db;
    }

    // Reads the database as it stands on disk, with no -shm or -wal, and never writes.
    static std::unique_ptr<Database> ConnectFrozen(const fs::path& file, int& rc) {
        auto db = std::make_unique<Database>();
        sqlite3* raw = nullptr;
        // With immutable=1 SQLite takes no locks and ignores any -wal, so the caller must first
        // make sure that none exists.
        const std::string uri = "file:" + UriPath(file) + "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        db->connection.reset(raw);
        return db;
    }

    OpenOutcome Failure(int code, std::string& reason) const {
        sqlite3* raw = connection.get();
        reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        // SQLite's "unable to open database file" does not say why; the system's error does.
        if (const int system = raw != nullptr ? sqlite3_system_errno(raw) : 0; system != 0)
            reason += std::string(": ") + std::strerror(system);
        return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }

    // Checks the file and reads every row into `slots`; the code of a failing step in `rc`.
    OpenOutcome Load(const fs::path& file, SlotMap& slots, bool& skipped, std::string& reason, int& rc) {
        sqlite3* raw = connection.get();
        // Until the file is known to be good, closing must neither checkpoint into it nor delete its -wal.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::string check;
        // Not quick_check: an index that misses rows passes it, and then a key's row is written twice.
        rc = ForEachRow(raw, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* row) { check = Text(row, 0); });
        if (rc != SQLITE_OK) return Failure(rc, reason);
        if (check != "ok") {
            // Its report spans lines; the log wants one.
            std::replace(check.begin(), check.end(), '\n', ' ');
            reason = "integrity_check: " + check;
            return OpenOutcome::Damaged;
        }
        std::vector<Column> columns;
        rc = ForEachRow(raw, "PRAGMA table_info(preferences)", [&](sqlite3_stmt* row) {
            columns.push_back(
                {Text(row, 1), Text(row, 2), sqlite3_column_int(row, 3) != 0, sqlite3_column_int(row, 5) != 0});
        });
        if (rc != SQLITE_OK) return Failure(rc, reason);
        if (!columns.empty() && !HasExpectedShape(columns)) {
            reason = "its preferences table has the wrong columns";
            return OpenOutcome::Damaged;
        }
        SlotMap loaded;
        bool anySkipped = false;
        if (!columns.empty()) {
            rc = ForEachRow(raw, "SELECT key, value FROM preferences", [&](sqlite3_stmt* row) {
                if (std::optional<std::int32_t> value = ReadValue(row, file))
                    loaded.emplace(Text(row, 0), Slot{*value, true, false});
                else
                    anySkipped = true;
            });
            if (rc != SQLITE_OK) return Failure(rc, reason);
        }
        slots = std::move(loaded);
        skipped = anySkipped;
        return OpenOutcome::Opened;
    }

    // A copy of the whole database, written to `target`, which must not exist yet.
    bool CopyTo(const fs::path& target, std::string& reason) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(connection.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
        Statement statement(raw);
        if (rc == SQLITE_OK) {
            const std::string path = target.string();
            sqlite3_bind_text64(raw, 1, path.data(), path.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            rc = sqlite3_step(raw);
        }
        if (rc == SQLITE_DONE) return true;
        reason = sqlite3_errmsg(connection.get());
        return false;
    }
};


StoredPreferences::StoredPreferences() = default;

StoredPreferences::StoredPreferences(fs::path file) : file_(std::move(file)) {
    const std::string name = file_.string();
    unsaved_ = true;  // until the file is known to take the changes
    if (file_.empty()) {
        Log::Error("preferences: no folder to keep them in; nothing this run stores is saved");
        return;
    }
    if (std::optional<std::string> refusal = RefusePath(file_)) {
        Log::Error(*refusal + "; running with memory-only preferences");
        return;
    }
    const bool held = HoldFile();
    std::string reason;
    OpenOutcome outcome = TryOpen(reason);
    if (!held) {
        // Two writers of one total would each save over the other's points.
        db_.reset();
        writesRefused_ = false;
        const bool read = outcome == OpenOutcome::Opened || outcome == OpenOutcome::WritesRefused;
        Log::Error("preferences: '" + name + "' is in use by another running game; " +
                   (read ? "its values are read, but " : "") + "nothing this run stores is saved");
        return;
    }
    unsaved_ = false;
    if (outcome == OpenOutcome::Opened) return;
    if (outcome == OpenOutcome::WritesRefused) {
        Log::Error("preferences: '" + name + "' refuses writes (" + reason +
                   "); its values are read, and every save tries again");
        return;
    }
    unsaved_ = true;
    if (!Exists(file_)) {
        Log::Error("preferences: cannot create '" + name + "' (" + reason + "); nothing this run stores is saved");
        return;
    }
    if (outcome == OpenOutcome::Unavailable) {
        Log::Error("preferences: cannot use '" + name + "' now (" + reason +
                   "); left it in place, and nothing this run stores is saved");
        return;
    }
    std::string moveError;
    std::optional<fs::path> moved = MoveAside(file_, moveError);
    if (!moved) {
        Log::Error("preferences: '" + name + "' is damaged (" + reason + ") and could not be moved aside (" +
                   moveError + "); nothing this run stores is saved");
        return;
    }
    Log::Error("preferences: '" + name + "' is damaged (" + reason + "); moved it to '" + moved->string() +
               "' and started with empty preferences");
    if (TryOpen(reason) != OpenOutcome::Opened) {
        Log::Error("preferences: cannot create '" + name + "' (" + reason + "); nothing this run stores is saved");
        return;
    }
    unsaved_ = false;
}

StoredPreferences::~StoredPreferences() {
    if (db_ || writesRefused_) Flush();
    db_.reset();  // the lock goes last
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool StoredPreferences::HoldFile() {
    const std::string lock = file_.string() + ".lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    // No lock file can be made in a folder that takes no files, and then no saves either.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return true;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
}

// Follows symlinks, so a link to a regular file is accepted. A missing path passes because opening
// creates the file.
std::optional<std::string> StoredPreferences::RefusePath(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return std::nullopt;
    const char* what = status.type() == fs::file_type::directory ? "a folder" : "not a regular file";
    return "preferences: '" + file.string() + "' is " + what +
           ", not a preferences database; give the path of a file (it is created if missing)";
}

// Connects, loads the rows, then prepares for writing, and keeps the connection in db_ when all
// three succeed. WritesRefused means that slots_ holds the file's values but db_ is still null.
StoredPreferences::OpenOutcome StoredPreferences::TryOpen(std::string& reason) {
    int rc = SQLITE_OK;
    std::unique_ptr<Database> db = Database::Connect(file_, rc);
    OpenOutcome outcome = rc == SQLITE_OK ? db->Load(file_, slots_, hasSkippedRows_, reason, rc)
                                          : db->Failure(rc, reason);
    // A WAL file in a folder it cannot write can only be read as it stands, when it has no
    // -wal that such a reading would miss.
    if (outcome != OpenOutcome::Opened && (rc & 0xff) == SQLITE_READONLY && !Exists(file_.string() + "-wal")) {
        std::unique_ptr<Database> frozen = Database::ConnectFrozen(file_, rc);
        if (rc == SQLITE_OK && frozen->Load(file_, slots_, hasSkippedRows_, reason, rc) == OpenOutcome::Opened) {
            reason = "the file or its folder is read-only";
            writesRefused_ = true;
            return OpenOutcome::WritesRefused;
        }
    }
    if (outcome != OpenOutcome::Opened) return outcome;
    dirtyCount_ = 0;
    removedAll_ = false;
    // The values are already loaded at this point, so a failure here costs saving and not reading.
    // Later saves go through ReopenForWriting.
    if (db->PrepareWriting(reason) != SQLITE_OK) {
        writesRefused_ = true;
        return OpenOutcome::WritesRefused;
    }
    // The file has passed its checks, so the normal checkpoint on close, which Load switched off,
    // is allowed again.
    sqlite3_db_config(db->connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db_ = std::move(db);
    return OpenOutcome::Opened;
}

// A file that refused writes when it was opened is opened again for each save until it takes one.
bool StoredPreferences::ReopenForWriting(std::string& reason) {
    // Does not load again: the values in memory stand, and the save that follows writes the dirty
    // slots over whatever the file holds.
    int rc = SQLITE_OK;
    std::unique_ptr<Database> db = Database::Connect(file_, rc);
    if (rc != SQLITE_OK) {
        reason = db->connection ? sqlite3_errmsg(db->connection.get()) : sqlite3_errstr(rc);
        return false;
    }
    if (db->PrepareWriting(reason) != SQLITE_OK) return false;
    db_ = std::move(db);
    writesRefused_ = false;
    return true;
}

// Rows the load skipped would be lost to the first save over them, so the file is copied first.
bool StoredPreferences::KeepSkippedRows(std::string& reason) {
    // Needs an open db_ when there are skipped rows. One copy per object is enough, so later saves
    // return here at once.
    if (!hasSkippedRows_ || skippedRowsKept_) return true;
    const std::string base = file_.string() + ".skipped-" + Timestamp();
    for (int attempt = 0;; ++attempt) {
        const fs::path target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (Exists(target)) continue;
        if (!db_->CopyTo(target, reason)) return false;
        Log::Info("preferences: kept a copy of '" + file_.string() + "' as '" + target.string() +
                  "' before saving over the rows it skipped");
        skippedRowsKept_ = true;
        return true;
    }
}

std::int32_t StoredPreferences::ReadInt(std::string_view key, std::int32_t fallback) const {
    // A removed key keeps its slot until the next save, so finding the slot is not enough;
    // `present` decides between value and fallback.
    auto it = slots_.find(key);
    return it != slots_.end() && it->second.present ? it->second.value : fallback;
}

void StoredPreferences::WriteInt(std::string_view key, std::int32_t value) {
    auto it = slots_.find(key);
    if (it == slots_.end()) {
        slots_.emplace(std::string(key), Slot{value, true, true});
        ++dirtyCount_;
        return;
    }
    Slot& slot = it->second;
    // Writing the value already held changes nothing and causes no save. A removed key passes this
    // test even with an equal value, because it has to become present again.
    if (slot.present && slot.value == value) return;
    slot.value = value;
    slot.present = true;
    MarkDirty(slot);
}

void StoredPreferences::RemoveKey(std::string_view key) {
    auto it = slots_.find(key);
    if (it == slots_.end() || !it->second.present) return;
    // The slot stays behind as a marker so that Commit issues a DELETE. Erasing it here would
    // leave the row in the file, and the key would return at the next start.
    it->second.present = false;
    MarkDirty(it->second);
}

void StoredPreferences::RemoveAll() {
    bool anyPresent = std::any_of(slots_.begin(), slots_.end(), [](const auto& entry) { return entry.second.present; });
    // Skipped rows have no slots, so a file holding nothing but those still needs the wipe.
    if (!anyPresent && !hasSkippedRows_) return;
    slots_.clear();
    // The cleared slots need no deletes of their own, since removedAll_ empties the whole table.
    // Keys written afterwards count from zero again.
    dirtyCount_ = 0;
    removedAll_ = true;
}

bool StoredPreferences::HasKey(std::string_view key) const {
    auto it = slots_.find(key);
    return it != slots_.end() && it->second.present;
}

std::vector<std::pair<std::string, std::int32_t>> StoredPreferences::Entries() const {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    entries.reserve(slots_.size());
    for (const auto& [key, slot] : slots_)
        if (slot.present) entries.emplace_back(key, slot.value);
    // Keys are unique, so this orders by key and the result does not depend on the map's own
    // order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool StoredPreferences::Flush() {
    if (!HasPendingChanges()) return true;
    if (unsaved_) return false;  // the reason was logged when the file was given up
    std::string reason;
    if ((writesRefused_ && !ReopenForWriting(reason)) || (db_ && !KeepSkippedRows(reason)) ||
        (db_ && !db_->Commit(removedAll_, slots_, reason))) {
        // A failure that repeats the last one says nothing new.
        if (reason != lastSaveError_)
            Log::Error("preferences: could not save '" + file_.string() + "' (" + reason +
                       "); the changes stay pending and the next save tries again");
        lastSaveError_ = reason;
        return false;
    }
    lastSaveError_.clear();
    ForgetPending();
    if (db_) WriteThrough();
    return true;
}

void StoredPreferences::FlushIfDue(double realSeconds) {
    if (!HasPendingChanges()) return;
    // A clock that went back was restarted, so its earlier reading no longer holds the flush off.
    bool recent = flushedByClock_ && realSeconds >= lastClockFlush_ && realSeconds - lastClockFlush_ < 1.0;
    if (recent) return;
    // A failed flush also takes the slot, so a broken disk is retried once a second, not every frame.
    flushedByClock_ = true;
    // After a flush at 10.0 seconds, a change at 10.4 waits, and the first call at 11.0 or later
    // saves it. Direct calls to Flush do not move this mark.
    lastClockFlush_ = realSeconds;
    Flush();
}

StoredPreferences::Storage StoredPreferences::storage() const {
    if (db_) return Storage::File;
    return writesRefused_ ? Storage::FileRefusingWrites : Storage::Memory;
}

// removedAll_ is tested separately because RemoveAll resets the count to zero while the file still
// has rows to delete.
bool StoredPreferences::HasPendingChanges() const { return removedAll_ || dirtyCount_ > 0; }

const fs::path& StoredPreferences::File() const { return file_; }

std::optional<std::vector<std::pair<std::string, std::int32_t>>> StoredPreferences::SavedEntries() const {
    if (file_.empty() || !Exists(file_)) return std::nullopt;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, CloseConnection> connection(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    std::vector<std::pair<std::string, std::int32_t>> entries;
    rc = ForEachRow(raw, "SELECT key, value FROM preferences ORDER BY key", [&](sqlite3_stmt* row) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (sqlite3_column_type(row, 1) == SQLITE_INTEGER && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            entries.emplace_back(Text(row, 0), static_cast<std::int32_t>(value));
    });
    if (rc != SQLITE_OK) return std::nullopt;
    return entries;
}

std::optional<fs::path> StoredPreferences::DataFolder() {
    fs::path dataHome;
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        dataHome = xdg;
    } else if (std::optional<fs::path> home = HomeFolder()) {
        dataHome = *home / ".local" / "share";
    } else {
        return std::nullopt;
    }
    fs::path folder = dataHome / "skidline";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("preferences: cannot make the folder '" + folder.string() + "' (" + ec.message() + ")");
        return std::nullopt;
    }
    return folder;
}

std::optional<fs::path> StoredPreferences::DefaultFile() {
    std::optional<fs::path> folder = DataFolder();
    if (!folder) return std::nullopt;
    return *folder / "preferences.sqlite3";
}

// Keeps dirtyCount_ equal to the number of dirty slots: three changes to one key before a save
// count once.
void StoredPreferences::MarkDirty(Slot& slot) {
    if (slot.dirty) return;
    slot.dirty = true;
    ++dirtyCount_;
}

// Called once the changes are settled. Slots of removed keys can go now, and after a wipe the file
// has no skipped rows left to protect.
void StoredPreferences::ForgetPending() {
    if (removedAll_) hasSkippedRows_ = false;
    std::erase_if(slots_, [](const auto& entry) { return !entry.second.present; });
    for (auto& [key, slot] : slots_) slot.dirty = false;
    dirtyCount_ = 0;
    removedAll_ = false;
}

}  // namespace skid
