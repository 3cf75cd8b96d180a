/*
 * Checks a store of named 32-bit integers that works in memory and saves to an SQLite file. Most
 * tests write through one StoredPreferences, flush or destroy it, and open a second one on the
 * same path to see what reached the disk. Others damage, lock or forbid the file first, then check
 * three things together: what the store reports, what it logs, and that the user's bytes survive.
 * Conditions that bind a whole process, such as a kill, a file size limit or another user id, are
 * set up in a forked child. Each test works in its own temporary folder.
 */
#include "platform/prefs/StoredPreferences.h"

#include "platform/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <cctype>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "AllocationCounter.h"

namespace skid {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Both ends of the range are stored and read back, and they mark where a row in the file stops
// being usable.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// need the file to exist have to check that themselves.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes 8192 bytes that are no SQLite database. The same seed gives the same bytes, so a test can
// make them again to compare, and another seed gives other bytes. The first is the seed itself and
// each next one is 31 higher, wrapping at 256: from 'g', 103, then 134, 165 and so on.
std::string Garbage(char seed) {
    std::string bytes(8192, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(seed + i * 31);
    return bytes;
}

// Runs statements on a connection of its own and closes it, so that no lock is left when a store
// opens the file next. A failed open ends this helper, not the test that called it.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Counts the rows in the file itself, including those a store skips on loading. The result stays
// -1 if the query fails, so a missing table is not taken for an empty one.
int CountRows(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM preferences",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // Zero lets sqlite3_exec go on; another value would abort the query.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

// Saves a store big enough to span many pages, then overwrites the root page of one b-tree.
void DamagePage(const fs::path& file, const char* tree) {
    {
        // The inner scope matters: destroying the store saves the 300 rows and closes the file,
        // before its pages are looked up and its bytes rewritten.
        StoredPreferences prefs(file);
        for (int i = 0; i < 300; ++i) prefs.WriteInt("a rather long key name " + std::to_string(i), i);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // The tree is found by its name in the schema, so the same helper can damage the table or the
    // index SQLite made for its key.
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?1",
                       -1, &query, nullptr);
    sqlite3_bind_text(query, 1, tree, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const std::size_t page = sqlite3_column_int(query, 0);
    const std::size_t pageSize = sqlite3_column_int(query, 1);
    sqlite3_finalize(query);
    sqlite3_close(db);

    std::string bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), page * pageSize);
    // SQLite numbers pages from 1, so page p starts at (p - 1) * pageSize: page 3 of 4096 bytes
    // covers bytes 8192 to 12287. The garbage is cut to one page, which keeps the file's length
    // and every other page as they were.
    bytes.replace((page - 1) * pageSize, pageSize, Garbage('d').substr(0, pageSize));
    WriteBytes(file, bytes);
}

// The errors keep the order they were logged in, which lets tests tell the first line, for the
// refusal, from the second, for the first failed save.
std::vector<LogLine> Errors(const LogCapture& capture) {
    std::vector<LogLine> errors;
    for (const LogLine& line : capture.Lines())
        if (line.level == LogLevel::Error) errors.push_back(line);
    return errors;
}

// The moved-aside databases in a folder, without their -wal/-shm companions.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    // Eight digits, six digits, then an optional number that lets several files with the same
    // digits stand side by side.
    static const std::regex name(R"(preferences\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string file = entry.path().filename().string();
        if (file.find(".corrupt-") == std::string::npos || file.ends_with("-wal") || file.ends_with("-shm")) continue;
        // A name with the marker but the wrong form fails the test here, yet is still returned, so
        // the callers' counts include it.
        EXPECT_TRUE(std::regex_match(file, name)) << file;
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test an empty folder and the path of a database that does not exist yet. The folder's
// name holds the process id and the test's name, so test programs running at the same time do not
// share files. Log echo is one setting for the whole process, so it is turned off for the errors
// these tests provoke and turned on again afterwards.
class StoredPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("skid-prefs-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        // Clears what an earlier run that was cut short may have left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "preferences.sqlite3";
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        fs::remove_all(dir_);
    }

    // A fresh folder per case of a table, with the database file name the game uses.
    fs::path CaseFile(const std::string& name) {
        fs::path folder = dir_ / name;
        fs::create_directories(folder);
        return folder / "preferences.sqlite3";
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(StoredPreferencesTest, ReadsWritesAndRemovesWithFallbacks) {
    // A store made without a path has no file by design, so the flush at the end succeeds with
    // nothing to write. A store that was given a path it cannot use reports failure instead.
    StoredPreferences prefs;
    EXPECT_TRUE(prefs.File().empty());
    EXPECT_EQ(prefs.ReadInt("speed"), 0);
    EXPECT_EQ(prefs.ReadInt("speed", -7), -7);
    EXPECT_FALSE(prefs.HasKey("speed"));

    prefs.WriteInt("zeta", kMax);
    prefs.WriteInt("alpha", kMin);
    prefs.WriteInt("mid", 0);
    // The key is the view itself, not the buffer up to a terminator.
    const std::string buffer = "gearbox";
    prefs.WriteInt(std::string_view(buffer).substr(0, 4), 3);

    // A stored 0 is a value like any other: the fallback is for absent keys, so this gives 0 and
    // not 5.
    EXPECT_EQ(prefs.ReadInt("mid", 5), 0);
    EXPECT_EQ(prefs.ReadInt("gear"), 3);
    EXPECT_FALSE(prefs.HasKey("gearbox"));
    EXPECT_TRUE(prefs.HasKey("alpha"));
    // Entries come sorted by key, not in the order written: zeta went in first and comes out last.
    EXPECT_THAT(prefs.Entries(), ElementsAre(Pair("alpha", kMin), Pair("gear", 3), Pair("mid", 0), Pair("zeta", kMax)));

    prefs.WriteInt("mid", 9);
    EXPECT_EQ(prefs.ReadInt("mid"), 9);
    prefs.RemoveKey("mid");
    EXPECT_FALSE(prefs.HasKey("mid"));
    EXPECT_EQ(prefs.ReadInt("mid", 4), 4);
    EXPECT_THAT(prefs.Entries(), ElementsAre(Pair("alpha", kMin), Pair("gear", 3), Pair("zeta", kMax)));
    // A removed key must be free to come back as if it were new.
    prefs.WriteInt("mid", 1);
    EXPECT_EQ(prefs.ReadInt("mid", 4), 1);

    prefs.RemoveAll();
    EXPECT_THAT(prefs.Entries(), IsEmpty());
    EXPECT_EQ(prefs.ReadInt("alpha", 2), 2);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasPendingChanges());
}

TEST_F(StoredPreferencesTest, ExistingKeysAreReadAndWrittenWithoutAllocating) {
    StoredPreferences prefs;
    // The key is put in before counting starts, since adding a new one may allocate.
    prefs.WriteInt("garage.car3.paint.primary", 1);
    // Longer than the small-string buffer, so a temporary std::string key would allocate.
    const std::string_view key = "garage.car3.paint.primary";
    const std::size_t before = gAllocations;
    std::int32_t sum = 0;
    // The values cover a change, the same value again and two more changes; what is read back adds
    // up to 2 + 2 + 3 + 1 = 8.
    for (std::int32_t value : {2, 2, 3, 1}) {
        prefs.WriteInt(key, value);
        sum += prefs.ReadInt(key);
    }
    const bool has = prefs.HasKey(key);
    // The count is taken before the first expectation, so whatever the test macros allocate is not
    // charged to the store.
    const std::size_t allocations = gAllocations - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(sum, 8);
    EXPECT_TRUE(has);
}

// Each case goes through three sessions: one saves the starting rows, one changes them, one reads
// the result. The cases that mix operations check their order: after "remove all then write" the
// clearing must not take the new key with it, and in "written then removed" the key goes again
// before it ever reached the file.
TEST_F(StoredPreferencesTest, ChangesSurviveReopen) {
    struct Case {
        std::string name;
        Entries before;  // saved by an earlier session
        std::function<void(StoredPreferences&)> change;
        Entries after;
    };
    const std::vector<Case> cases = {
        {"new keys", {}, [](auto& p) { p.WriteInt("a", kMin), p.WriteInt("b", kMax); }, {{"a", kMin}, {"b", kMax}}},
        {"overwrite", {{"a", 1}, {"b", 2}}, [](auto& p) { p.WriteInt("a", 5); }, {{"a", 5}, {"b", 2}}},
        {"removal", {{"a", 1}, {"b", 2}}, [](auto& p) { p.RemoveKey("a"); }, {{"b", 2}}},
        {"removed then written", {{"a", 1}}, [](auto& p) { p.RemoveKey("a"), p.WriteInt("a", 3); }, {{"a", 3}}},
        {"written then removed", {{"b", 2}}, [](auto& p) { p.WriteInt("a", 1), p.RemoveKey("a"); }, {{"b", 2}}},
        {"remove all", {{"a", 1}, {"b", 2}}, [](auto& p) { p.RemoveAll(); }, {}},
        {"remove all then write", {{"a", 1}, {"b", 2}}, [](auto& p) { p.RemoveAll(), p.WriteInt("c", 3); }, {{"c", 3}}},
        {"remove all after a removal", {{"a", 1}, {"b", 2}}, [](auto& p) { p.RemoveKey("a"), p.RemoveAll(); }, {}},
    };
    for (const Case& c : cases) {
        // Each change is saved once by Flush and once by the destructor alone, in folders of their
        // own so that neither run sees the other's file.
        for (bool explicitFlush : {true, false}) {
            SCOPED_TRACE(c.name + (explicitFlush ? ", flushed" : ", destroyed"));
            const fs::path file = CaseFile(c.name + (explicitFlush ? "-flushed" : "-destroyed"));
            {
                StoredPreferences earlier(file);
                for (const auto& [key, value] : c.before) earlier.WriteInt(key, value);
            }
            {
                StoredPreferences prefs(file);
                // Confirms that the earlier session was saved, since otherwise a failed change
                // could pass for a right one.
                ASSERT_EQ(prefs.Entries(), c.before);
                c.change(prefs);
                EXPECT_EQ(prefs.Entries(), c.after);
                if (explicitFlush) {
                    EXPECT_TRUE(prefs.Flush());
                    EXPECT_FALSE(prefs.HasPendingChanges());
                }
            }
            // Capturing starts here, so an ordinary reopen has to be silent.
            LogCapture capture;
            StoredPreferences reopened(file);
            EXPECT_EQ(reopened.Entries(), c.after);
            EXPECT_FALSE(reopened.HasPendingChanges());
            EXPECT_THAT(capture.Lines(), IsEmpty());
        }
    }
}

// A change counts as pending only if it makes the store differ. Rewriting the value already there,
// removing an absent key or clearing an empty store leaves nothing to save, whether that state
// came from the file or from a flush just before.
TEST_F(StoredPreferencesTest, SameValueAndAbsentKeysAreNoChange) {
    {
        StoredPreferences earlier(file_);
        earlier.WriteInt("speed", 4);
        earlier.WriteInt("gear", 2);
    }
    StoredPreferences prefs(file_);
    EXPECT_FALSE(prefs.HasPendingChanges());
    prefs.WriteInt("speed", 4);
    prefs.RemoveKey("absent");
    EXPECT_FALSE(prefs.HasPendingChanges());

    prefs.WriteInt("speed", 5);
    EXPECT_TRUE(prefs.HasPendingChanges());
    ASSERT_TRUE(prefs.Flush());
    prefs.WriteInt("speed", 5);
    EXPECT_FALSE(prefs.HasPendingChanges());

    prefs.RemoveKey("gear");
    ASSERT_TRUE(prefs.Flush());
    prefs.RemoveKey("gear");
    EXPECT_FALSE(prefs.HasPendingChanges());

    // The key "speed" is still there, so this clears something; the second call below finds
    // nothing left to clear.
    prefs.RemoveAll();
    EXPECT_TRUE(prefs.HasPendingChanges());
    ASSERT_TRUE(prefs.Flush());
    prefs.RemoveAll();
    EXPECT_FALSE(prefs.HasPendingChanges());
}

// Each row moves the clock, may write, then compares the pending flag with what is on disk. The
// flush at 11.0 is the last before 12.5, where nothing has changed and none happens. So the write
// at 12.6 goes out at once; had 12.5 counted as a flush, it would have waited until 13.5. A clock
// that jumps back to 5.0 flushes too, instead of waiting for 13.6 to come round.
TEST_F(StoredPreferencesTest, FlushIfDueFlushesChangesAtMostOncePerSecond) {
    struct Step {
        double clock;
        // Empty when only the clock moves.
        std::optional<std::int32_t> write;
        bool pendingAfter;
        std::int32_t onDisk;
    };
    const Step steps[] = {
        {10.0, 1, false, 1},             // the first change goes out at once
        {10.2, 2, true, 1},              // within the second it waits
        {10.99, std::nullopt, true, 1},
        {11.0, std::nullopt, false, 2},  // a second after the last flush
        {12.5, 2, false, 2},             // the same value: nothing to flush, and the slot is not used up
        {12.6, 3, false, 3},
        {13.0, 4, true, 3},
        {5.0, std::nullopt, false, 4},   // the clock restarted
    };
    StoredPreferences prefs(file_);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clock);
        if (step.write) prefs.WriteInt("k", *step.write);
        prefs.FlushIfDue(step.clock);
        EXPECT_EQ(prefs.HasPendingChanges(), step.pendingAfter);
        // A fresh store reads the file while the first is still open, so this sees what was
        // committed and not what the first holds in memory.
        EXPECT_EQ(StoredPreferences(file_).ReadInt("k"), step.onDisk);
    }
}

TEST_F(StoredPreferencesTest, FailedFlushKeepsChangesPending) {
    StoredPreferences prefs(file_);
    prefs.WriteInt("k", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once, so the other connection stands in for a program
    // that is busy writing when the store wants to save.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture capture;
    EXPECT_FALSE(prefs.Flush());
    EXPECT_TRUE(prefs.HasPendingChanges());
    ASSERT_EQ(Errors(capture).size(), 1u);
    EXPECT_THAT(Errors(capture)[0].text, HasSubstr("'" + file_.string() + "'"));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The change written before the failure goes out now without being written again.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasPendingChanges());
    EXPECT_EQ(StoredPreferences(file_).ReadInt("k"), 1);
}

// In each case the file can be opened but not used as a preferences database. The store must move
// it aside byte for byte, say so in one line, start empty at the old path and save there. The
// reopen at the end shows that the new file is sound and that the next start has nothing to
// report.
TEST_F(StoredPreferencesTest, UnreadableDatabaseIsMovedAsideIntact) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        bool withCompanions;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { WriteBytes(f, Garbage('g')); }, false},
        {"garbage with companions",
         [](const fs::path& f) {
             // The three files get different seeds, so a mix-up among them would show in the
             // comparison.
             WriteBytes(f, Garbage('g'));
             WriteBytes(f.string() + "-wal", Garbage('w'));
             WriteBytes(f.string() + "-shm", Garbage('s'));
         },
         true},
        {"wrong table",
         [](const fs::path& f) {
             // This is a sound SQLite file, but its value column is TEXT, not the table the store
             // makes.
             RunSql(f, "CREATE TABLE preferences(key TEXT, value TEXT); INSERT INTO preferences VALUES('speed', 'fast')");
         },
         false},
        {"damaged table pages", [](const fs::path& f) { DamagePage(f, "preferences"); }, false},
        // Only an integrity check reads the index, so this one passes every plain query.
        {"damaged index", [](const fs::path& f) { DamagePage(f, "sqlite_autoindex_preferences_1"); }, false},
        // Found by fuzzing: sound pages, but the key index lacks the rows, so removing a key left
        // its row and saving a key wrote it twice. Only the full integrity check reads the index's entries.
        {"key index that misses its rows",
         [](const fs::path& f) {
             // The second table is there for its empty index. Subtracting each root page from the
             // sum of both swaps them: with pages 3 and 5 the sum is 8, so 3 becomes 5 and 5
             // becomes 3. The sum is put in a temporary table first, so that it does not shift
             // while the rows are being updated. The rows themselves stay whole, and a plain scan
             // of the table still finds both.
             RunSql(f, "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                       "INSERT INTO preferences VALUES('car', 2), ('TotalScores', 1000);"
                       "CREATE TABLE other(key TEXT PRIMARY KEY NOT NULL)");
             // The two indexes' root pages swapped: preferences' index is now the empty one.
             RunSql(f, "CREATE TEMP TABLE roots AS SELECT sum(rootpage) AS total FROM sqlite_master "
                       "WHERE name LIKE 'sqlite_autoindex_%'; PRAGMA writable_schema=ON; UPDATE sqlite_master "
                       "SET rootpage = (SELECT total FROM roots) - rootpage WHERE name LIKE 'sqlite_autoindex_%'");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = CaseFile(c.name);
        c.make(file);
        // Read before a store touches the file. Without companions the -wal read below is empty
        // and is not compared.
        const std::string original = ReadBytes(file);
        const std::string originalWal = ReadBytes(file.string() + "-wal");

        LogCapture capture;
        {
            StoredPreferences prefs(file);
            EXPECT_THAT(prefs.Entries(), IsEmpty());
            prefs.WriteInt("speed", 7);
        }
        const std::vector<fs::path> moved = MovedAside(file.parent_path());
        ASSERT_EQ(moved.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of
        // raw bytes.
        EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file's bytes differ";
        if (c.withCompanions) {
            EXPECT_TRUE(ReadBytes(moved[0].string() + "-wal") == originalWal) << "the moved -wal's bytes differ";
            // SQLite rebuilds the -shm index whenever it reads a -wal, so only its move is checked.
            EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
        }

        const std::vector<LogLine> errors = Errors(capture);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0].text, HasSubstr("'" + file.string() + "'"));
        // The line has to name both paths, so the player can find the old file.
        EXPECT_THAT(errors[0].text, HasSubstr("'" + moved[0].string() + "'"));
        EXPECT_THAT(errors[0].text, HasSubstr("empty preferences"));
        EXPECT_THAT(errors[0].text, Not(HasSubstr("\n")));

        capture.Clear();
        StoredPreferences reopened(file);
        EXPECT_THAT(reopened.Entries(), ElementsAre(Pair("speed", 7)));
        EXPECT_THAT(capture.Lines(), IsEmpty());
    }
}

// The three rounds can fall within one second and so want the same time in the file name; each
// moved file must still get a name of its own. Each round also overwrites the healthy database
// that the round before left behind.
TEST_F(StoredPreferencesTest, RepeatedCorruptionNeverOverwritesAnEarlierMovedFile) {
    std::set<std::string> written;
    for (char seed : {'x', 'y', 'z'}) {
        WriteBytes(file_, Garbage(seed));
        written.insert(Garbage(seed));
        StoredPreferences prefs(file_);
        prefs.WriteInt("round", seed);
    }
    std::set<std::string> kept;
    for (const fs::path& moved : MovedAside(dir_)) kept.insert(ReadBytes(moved));
    // The three contents differ, so a file overwritten by a later one would leave the kept set one
    // short.
    EXPECT_EQ(kept, written);
    EXPECT_EQ(StoredPreferences(file_).ReadInt("round"), 'z');
}

// 'edge' is the largest value that fits, 'huge' is one above it and 'tiny' one below the smallest;
// 'abc' stays text, as SQLite cannot turn it into a number. Three bad rows cost three log lines,
// but the file stays in place and the good rows load.
TEST_F(StoredPreferencesTest, RowsOutsideTheIntRangeAreSkippedAndNamed) {
    RunSql(file_,
           "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO preferences VALUES('ok', 5), ('edge', 2147483647), ('huge', 2147483648),"
           "('tiny', -2147483649), ('word', 'abc')");
    LogCapture capture;
    {
        StoredPreferences prefs(file_);
        EXPECT_THAT(prefs.Entries(), ElementsAre(Pair("edge", kMax), Pair("ok", 5)));
        const std::vector<LogLine> errors = Errors(capture);
        ASSERT_EQ(errors.size(), 3u);
        for (const char* key : {"'huge'", "'tiny'", "'word'"})
            EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                    [&](const LogLine& l) { return l.text.find(key) != std::string::npos; }),
                      1)
                << key;
        EXPECT_THAT(MovedAside(dir_), IsEmpty());

        // Skipped rows live only in the file, yet RemoveAll must still clear them.
        prefs.RemoveKey("ok");
        prefs.RemoveKey("edge");
        ASSERT_TRUE(prefs.Flush());
        // Saving the two removals must not touch the skipped rows, so 5 - 2 = 3 are left.
        EXPECT_EQ(CountRows(file_), 3);
        prefs.RemoveAll();
        // The store shows no entries by now, but the file still has rows, so clearing it is a real
        // change. Once those are gone, clearing again is none.
        EXPECT_TRUE(prefs.HasPendingChanges());
        ASSERT_TRUE(prefs.Flush());
        EXPECT_EQ(CountRows(file_), 0);
        prefs.RemoveAll();
        EXPECT_FALSE(prefs.HasPendingChanges());
    }
}

TEST_F(StoredPreferencesTest, LockedFileIsLeftInPlaceAndTheStoreRunsInMemory) {
    RunSql(file_,
           "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO preferences VALUES('speed', 5)");
    const std::string original = ReadBytes(file_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // The database made above is in SQLite's default rollback journal mode, where an exclusive
    // lock keeps readers out as well, so the store cannot even load.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture capture;
        StoredPreferences prefs(file_);
        // A lock says nothing about the file's health, so it must not be treated like damage and
        // moved aside.
        ASSERT_EQ(Errors(capture).size(), 1u);
        EXPECT_THAT(Errors(capture)[0].text, HasSubstr("left it in place"));
        EXPECT_THAT(prefs.Entries(), IsEmpty());
        prefs.WriteInt("speed", 9);
        EXPECT_FALSE(prefs.Flush());
        EXPECT_TRUE(prefs.HasPendingChanges());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_THAT(MovedAside(dir_), IsEmpty());
    // Compared before the next line opens the file through a store, which may itself write to it.
    EXPECT_TRUE(ReadBytes(file_) == original);
    EXPECT_EQ(StoredPreferences(file_).ReadInt("speed"), 5);
}

TEST_F(StoredPreferencesTest, UncreatableFileRunsInMemory) {
    // The folder "missing" is not made here, and the store must not make it either; the last
    // expectation checks that.
    const fs::path file = dir_ / "missing" / "preferences.sqlite3";
    LogCapture capture;
    StoredPreferences prefs(file);
    ASSERT_EQ(Errors(capture).size(), 1u);
    EXPECT_THAT(Errors(capture)[0].text, HasSubstr("nothing this run stores is saved"));
    prefs.WriteInt("k", 3);
    EXPECT_EQ(prefs.ReadInt("k"), 3);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// The child writes the same number under both keys in one flush, over and over, until it is killed
// at a moment nobody chose. If a flush could land by halves, the keys could differ afterwards;
// equal values show that each save is taken whole or not at all.
TEST_F(StoredPreferencesTest, KilledWriterLeavesTheLastCommitReadable) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child needs just the writing end.
        close(ready[0]);
        StoredPreferences prefs(file_);
        for (std::int32_t n = 1; n < kMax; ++n) {
            prefs.WriteInt("a", n);
            prefs.WriteInt("b", n);
            // _exit leaves at once, without running the test program's own shutdown a second time
            // in the child.
            if (!prefs.Flush()) _exit(2);
            if (n == 1 && write(ready[1], "r", 1) != 1) _exit(3);
        }
        _exit(0);
    }
    // With the parent's writing end closed, the read below returns 0 if the child dies early,
    // instead of waiting for ever.
    close(ready[1]);
    char signal = 0;
    EXPECT_EQ(read(ready[0], &signal, 1), 1);  // the first commit is in
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other ending means the child gave up on its own, for example status 2 after a failed
    // flush, and then the test has shown nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

    LogCapture capture;
    StoredPreferences prefs(file_);
    EXPECT_THAT(capture.Lines(), IsEmpty());
    EXPECT_GT(prefs.ReadInt("a"), 0);
    // The two fallbacks differ, 0 for "a" and -1 for "b", so two missing keys would not pass as
    // equal.
    EXPECT_EQ(prefs.ReadInt("a"), prefs.ReadInt("b", -1));
}

TEST_F(StoredPreferencesTest, APathThatIsNotARegularFileIsRefusedAndNeverMoved) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder / "inside");
    WriteBytes(folder / "inside" / "keep", "mine");
    // Opening a pipe like this for reading waits for a writer, so a store that tried it before
    // checking the kind of file could hang.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path regular = dir_ / "regular.sqlite3";
    StoredPreferences(regular).WriteInt("k", 1);
    const fs::path link = dir_ / "link.sqlite3";
    fs::create_symlink(regular, link);
    struct Case {
        fs::path path;
        bool refused;
        const char* says;
    };
    // A missing file is accepted, since a first run has none, and so is a link that leads to a
    // regular file. The refused paths must stay as they are: in memory the store still works, but
    // its flush fails.
    const Case cases[] = {
        {folder, true, "is a folder"},
        {fifo, true, "is not a regular file"},
        {"/dev/null", true, "is not a regular file"},
        {dir_ / "missing.sqlite3", false, ""},
        {regular, false, ""},
        {link, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::optional<std::string> refusal = StoredPreferences::RefusePath(c.path);
        ASSERT_EQ(refusal.has_value(), c.refused);
        if (!c.refused) continue;
        // The refusal names the path in quotes and then the reason, and the store logs that same
        // text when it is opened on the path anyway.
        EXPECT_THAT(*refusal, HasSubstr("'" + c.path.string() + "' " + c.says));
        LogCapture capture;
        {
            StoredPreferences prefs(c.path);
            EXPECT_EQ(prefs.storage(), StoredPreferences::Storage::Memory);
            prefs.WriteInt("k", 2);
            EXPECT_FALSE(prefs.Flush());
        }
        ASSERT_EQ(Errors(capture).size(), 1u);
        EXPECT_THAT(Errors(capture)[0].text, HasSubstr(*refusal));
    }
    EXPECT_EQ(ReadBytes(folder / "inside" / "keep"), "mine");
    EXPECT_TRUE(fs::is_fifo(fifo));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// Counts the failed checks of the running test so far. A forked child inherits the parent's
// results, so it compares this count before and after its part to find its own failures.
int FailedParts() {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result.total_part_count(); ++i) failed += result.GetTestPartResult(i).failed();
    return failed;
}

// Runs `body` in a child process after `setUp`, which returns false when it could not make the
// conditions; the child's failed expectations fail the test.
void InChild(const std::function<bool()>& setUp, const std::function<void()>& body) {
    // Output still in the buffer would be copied by the fork and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The body works on the child's copy of memory: what it changes in captured variables is
        // lost to the parent, which sees just the files and the exit status, 0 for a pass, 1 for
        // failed checks and 3 for conditions that could not be made.
        const int failuresBefore = FailedParts();
        if (!setUp()) _exit(3);
        body();
        // _exit does not flush stdio, so without this the child's failure messages could be lost.
        std::fflush(nullptr);
        _exit(FailedParts() == failuresBefore ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's part failed: " << status;
}

// Runs `body` as a user who owns `dir` but nothing else, so that its permission bits bind
// even when the tests run as root.
void AsOwnerOf(const fs::path& dir, const std::function<void()>& body) {
    // An ordinary user is already bound by permission bits, so the body can run right here without
    // a child.
    if (geteuid() != 0) return body();
    constexpr uid_t kNobody = 65534;
    // lchown changes a link itself and not what it points to, so nothing outside the folder
    // changes hands.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. This cannot be undone, hence the child.
    InChild([] { return setgid(kNobody) == 0 && setuid(kNobody) == 0; }, body);
}

// Runs `body` where no file may grow past `bytes`, as on a disk with that much room left; a
// write past it fails with EFBIG instead of ending the process.
void OnAFullDisk(rlim_t bytes, const std::function<void()>& body) {
    InChild(
        [bytes] {
            // Both the soft and the hard limit are set, and an ordinary process cannot raise the
            // hard one again, so the limit is kept to a child and ends with it.
            const rlimit limit{bytes, bytes};
            return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

// A healthy database in the journal mode the game gives it, closed cleanly (no -wal, no -shm left).
void SaveHealthy(const fs::path& file, std::int32_t total) {
    StoredPreferences prefs(file);
    prefs.WriteInt("TotalScores", total);
    prefs.WriteInt("car", 2);
}

// The database is healthy here and only the surroundings fail, so it must not be moved aside as
// damaged. Each case wraps the same body in its own condition; afterwards, with the condition
// gone, the file must hold its old bytes and 1000, not the 1370 written while it was out of reach.
TEST_F(StoredPreferencesTest, AFileThatCannotBeUsedNowIsKeptAndNothingIsSaved) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&, const std::function<void()>&)> around;
        const char* says;
    };
    const Case cases[] = {
        {"no room for the -shm",
         [](const fs::path&, const std::function<void()>& body) { OnAFullDisk(0, body); }, "disk I/O error"},
        {"mode 000",
         [](const fs::path& file, const std::function<void()>& body) {
             ASSERT_EQ(chmod(file.c_str(), 0), 0);
             AsOwnerOf(file.parent_path(), body);
             // The mode is put back so that the checks after the body can read the file and open
             // it again.
             ASSERT_EQ(chmod(file.c_str(), 0644), 0);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = CaseFile(c.name);
        SaveHealthy(file, 1000);
        const std::string original = ReadBytes(file);
        c.around(file, [&] {
            LogCapture capture;
            StoredPreferences prefs(file);
            ASSERT_EQ(Errors(capture).size(), 1u);
            EXPECT_THAT(Errors(capture)[0].text, HasSubstr("left it in place"));
            EXPECT_THAT(Errors(capture)[0].text, HasSubstr(c.says));
            prefs.WriteInt("TotalScores", 1370);
            EXPECT_FALSE(prefs.Flush());
            EXPECT_TRUE(prefs.HasPendingChanges());
            // The one line at opening already said that nothing is saved, so each failed flush
            // after it stays quiet.
            EXPECT_EQ(Errors(capture).size(), 1u) << "the failed saves say nothing new";
        });
        EXPECT_THAT(MovedAside(file.parent_path()), IsEmpty());
        EXPECT_TRUE(ReadBytes(file) == original);
        EXPECT_EQ(StoredPreferences(file).ReadInt("TotalScores"), 1000);
    }
}

TEST_F(StoredPreferencesTest, ADiskThatFillsDuringTheRunKeepsTheChangesPending) {
    SaveHealthy(file_, 1000);
    {
        StoredPreferences prefs(file_);  // its -shm made while there was room
        prefs.WriteInt("car", 3);
        ASSERT_TRUE(prefs.Flush());
        // The limit is the size the -wal has now, so it may be rewritten up to there but not grow.
        // Five keys of over 3000 characters need more than 15000 bytes, which makes the save fail
        // partway.
        const rlim_t room = fs::file_size(file_.string() + "-wal");
        OnAFullDisk(room, [&] {
            LogCapture capture;
            for (int i = 0; i < 5; ++i) prefs.WriteInt("key " + std::to_string(i) + std::string(3000, 'k'), i);
            EXPECT_FALSE(prefs.Flush());
            EXPECT_TRUE(prefs.HasPendingChanges());
            ASSERT_EQ(Errors(capture).size(), 1u);
            EXPECT_THAT(Errors(capture)[0].text, HasSubstr("could not save"));
        });
    }
    EXPECT_THAT(MovedAside(dir_), IsEmpty());
    // The change saved before the disk filled is still there, although the later save failed.
    EXPECT_EQ(StoredPreferences(file_).ReadInt("car"), 3);
}

// The child opens the file first and holds it while the parent opens it as the second. Two pipes
// set the order: "ready" tells the parent that the child has the file, "done" tells the child to
// save and leave. The child's 1000 + 370 = 1370 must be what stays, whatever the second store
// tried.
TEST_F(StoredPreferencesTest, ASecondProcessOnTheFileReadsItButSavesNothing) {
    SaveHealthy(file_, 1000);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        StoredPreferences prefs(file_);
        char go = 0;
        // The child waits here with its store open, so the parent meets a file that is in use.
        if (write(ready[1], "r", 1) != 1 || read(done[0], &go, 1) != 1) _exit(2);
        prefs.WriteInt("TotalScores", prefs.ReadInt("TotalScores") + 370);
        _exit(prefs.Flush() ? 0 : 1);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    {
        LogCapture capture;
        StoredPreferences second(file_);
        ASSERT_EQ(Errors(capture).size(), 1u);
        EXPECT_THAT(Errors(capture)[0].text, HasSubstr("'" + file_.string() + "' is in use by another running game"));
        EXPECT_THAT(Errors(capture)[0].text, HasSubstr("nothing this run stores is saved"));
        EXPECT_EQ(second.ReadInt("TotalScores"), 1000);
        second.WriteInt("TotalScores", second.ReadInt("TotalScores") + 370);
        EXPECT_FALSE(second.Flush());
        EXPECT_TRUE(second.HasPendingChanges());
        ASSERT_EQ(write(done[1], "d", 1), 1);
        int status = 0;
        // Once the child is gone nothing holds the file, so the flush below fails because the
        // store gave the file up, not because of a lock. Saving then would put back a total worked
        // out from old values.
        ASSERT_EQ(waitpid(first, &status, 0), first);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(second.Flush()) << "a store that gave the file up never saves over it";
    }
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    LogCapture capture;
    StoredPreferences after(file_);
    EXPECT_THAT(Errors(capture), IsEmpty()) << "the lock goes with the process";
    EXPECT_EQ(after.ReadInt("TotalScores"), 1370);
}

// The rows load in all three cases, and a refused save is not final: each flush tries again, so
// the same store recovers once the permissions do. In a read-only folder the database file may be
// writable, but SQLite cannot make the files it needs beside it.
TEST_F(StoredPreferencesTest, AReadOnlyDatabaseIsReadAndEverySaveTriesAgain) {
    struct Case {
        std::string name;
        mode_t fileMode;
        mode_t folderMode;
    };
    const Case cases[] = {
        {"read-only file", 0444, 0755},
        {"read-only folder", 0644, 0555},
        {"both", 0444, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = CaseFile(c.name);
        {
            StoredPreferences earlier(file);
            earlier.WriteInt("TotalScores", 34652);
            earlier.WriteInt("car", 2);
        }
        AsOwnerOf(file.parent_path(), [&] {
            // The modes change inside the body, after the healthy file was saved, and by the user
            // who then opens it.
            ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
            ASSERT_EQ(chmod(file.parent_path().c_str(), c.folderMode), 0);
            LogCapture capture;
            StoredPreferences prefs(file);
            EXPECT_THAT(prefs.Entries(), ElementsAre(Pair("TotalScores", 34652), Pair("car", 2)));
            EXPECT_EQ(prefs.storage(), StoredPreferences::Storage::FileRefusingWrites);
            ASSERT_EQ(Errors(capture).size(), 1u);
            EXPECT_THAT(Errors(capture)[0].text, HasSubstr("refuses writes"));

            prefs.WriteInt("TotalScores", 40000);
            EXPECT_FALSE(prefs.Flush());
            // The second failure in a row adds no log line, which the count of two below depends
            // on.
            EXPECT_FALSE(prefs.Flush());
            EXPECT_TRUE(prefs.HasPendingChanges());
            ASSERT_EQ(Errors(capture).size(), 2u) << "one line for the refusal, one for the first failed save";
            EXPECT_THAT(Errors(capture)[1].text, HasSubstr("could not save"));

            // The player makes the file writable again; SQLite gave its -shm the file's mode.
            ASSERT_EQ(chmod(file.parent_path().c_str(), 0755), 0);
            // The companions exist in some of the cases only, so each is looked for before its
            // mode is changed.
            for (const std::string suffix : {"", "-shm", "-wal"})
                if (fs::exists(file.string() + suffix)) {
                    ASSERT_EQ(chmod((file.string() + suffix).c_str(), 0644), 0);
                }
            EXPECT_TRUE(prefs.Flush());
            // The successful save also moves the store from the refusing state back to the
            // ordinary one.
            EXPECT_EQ(prefs.storage(), StoredPreferences::Storage::File);
            EXPECT_EQ(StoredPreferences(file).ReadInt("TotalScores"), 40000);
        });
        EXPECT_THAT(MovedAside(file.parent_path()), IsEmpty());
    }
}

// Saving over a skipped key would destroy the value the player had, so the store first sets a copy
// of the database aside. The logged value is written so that it shows in a terminal: text in
// quotes, blobs in hex and cut short with their size, control characters as \x0a.
TEST_F(StoredPreferencesTest, RowsThatAreNotIntegersAreLoggedPrintablyAndKeptInACopyBeforeTheFirstSave) {
    struct Case {
        std::string name;
        const char* value;  // SQL
        // For the random blob this is just the end of the text, as its bytes differ on every run.
        const char* logged;
    };
    const Case cases[] = {
        {"word", "'lots'", "its value 'lots' is not an integer"},
        {"fraction", "1.5", "its value 1.5 is not an integer"},
        {"blob", "x'00ff1b5b324a'", "its value x'00ff1b5b324a' is not an integer"},
        {"text with controls", "'a' || char(10) || char(27) || 'b'", "its value 'a\\x0a\\x1bb' is not an integer"},
        {"long blob", "randomblob(40)", "... (40 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = CaseFile(c.name);
        RunSql(file, ("CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                      "INSERT INTO preferences VALUES('car', 2), ('TotalScores', " + std::string(c.value) + ")").c_str());
        LogCapture capture;
        StoredPreferences prefs(file);
        EXPECT_THAT(prefs.Entries(), ElementsAre(Pair("car", 2)));
        ASSERT_EQ(Errors(capture).size(), 1u);
        const std::string line = Errors(capture)[0].text;
        EXPECT_THAT(line, HasSubstr("skipped key 'TotalScores'"));
        EXPECT_THAT(line, HasSubstr(c.logged));
        // The parameter is unsigned because isprint does not accept the negative values a plain
        // char can have.
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](unsigned char ch) { return std::isprint(ch); })) << line;

        prefs.WriteInt("TotalScores", 5);
        ASSERT_TRUE(prefs.Flush());
        // Two saves follow the load, but the value to protect was lost with the first, so a second
        // copy would be one too many.
        prefs.WriteInt("TotalScores", 6);
        ASSERT_TRUE(prefs.Flush());
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().find(".skipped-") != std::string::npos) copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u) << "one copy, made before the first save";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(copies[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        // IS compares the stored value with the same SQL expression. randomblob would give new
        // bytes here, so for blobs the type alone is checked.
        sqlite3_prepare_v2(db, ("SELECT value IS " + std::string(c.value) + " OR typeof(value) = 'blob' FROM preferences WHERE key = 'TotalScores'").c_str(), -1, &query, nullptr);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(query, 0), 1) << "the copy holds the skipped value";
        sqlite3_finalize(query);
        sqlite3_close(db);
        // The live file has the last value saved, while the copy still holds the skipped one.
        EXPECT_EQ(StoredPreferences(file).ReadInt("TotalScores"), 6);
    }
}

TEST_F(StoredPreferencesTest, DefaultFileFollowsXdgDataHomeThenAnExistingHome) {
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
        // Puts the variable back, or unsets it if it was not set, also when a failed ASSERT leaves
        // the test early.
        ~SavedVariable() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    };
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        // The value is copied because the pointer from getenv may no longer hold once setenv
        // changes the variable.
        return SavedVariable{name, value ? std::optional<std::string>(value) : std::nullopt};
    };
    const SavedVariable home = saved("HOME"), xdg = saved("XDG_DATA_HOME");

    const fs::path homeDir = dir_ / "home";
    fs::create_directories(homeDir);
    const fs::path aFile = dir_ / "a file";
    // A regular file where a folder is needed makes creating the folder fail, even for root.
    WriteBytes(aFile, "not a folder");
    const fs::path fromHome = homeDir / ".local" / "share" / "skidline" / "preferences.sqlite3";
    struct Case {
        std::optional<std::string> xdg;
        fs::path home;
        std::optional<fs::path> expected;
        const char* says;  // the error line when there is no file
    };
    const Case cases[] = {
        {(dir_ / "data").string(), homeDir, dir_ / "data" / "skidline" / "preferences.sqlite3", ""},
        {std::nullopt, homeDir, fromHome, ""},
        {"", homeDir, fromHome, ""},
        {"relative/data", homeDir, fromHome, ""},
        {std::nullopt, dir_ / "gone", std::nullopt, "(HOME) does not exist"},
        {aFile.string(), homeDir, std::nullopt, "cannot make the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.string());
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home.c_str(), 1);
        LogCapture capture;
        EXPECT_EQ(StoredPreferences::DefaultFile(), c.expected);
        if (c.expected) {
            EXPECT_THAT(Errors(capture), IsEmpty());
            EXPECT_TRUE(fs::is_directory(c.expected->parent_path()));
            // The folder is removed so that the next case has to make it again and cannot pass on
            // what this one left.
            fs::remove_all(c.expected->parent_path());
            continue;
        }
        ASSERT_EQ(Errors(capture).size(), 1u);
        EXPECT_THAT(Errors(capture)[0].text, HasSubstr(c.says));
        // A home that does not exist must be reported, not created.
        EXPECT_FALSE(fs::exists(dir_ / "gone"));
    }

    LogCapture capture;
    // Passing an empty path differs from passing none: this store was meant to have a file and has
    // nowhere to put it, so it logs the loss and its flush fails, while a store made without
    // arguments flushes successfully.
    StoredPreferences nowhere{fs::path()};
    ASSERT_EQ(Errors(capture).size(), 1u);
    EXPECT_THAT(Errors(capture)[0].text, HasSubstr("no folder to keep them in"));
    nowhere.WriteInt("TotalScores", 370);
    EXPECT_FALSE(nowhere.Flush());
    EXPECT_TRUE(nowhere.HasPendingChanges());
}

}  // namespace
}  // namespace skid
