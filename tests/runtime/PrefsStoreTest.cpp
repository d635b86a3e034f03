/*
 * Checks a store of typed values kept in an SQLite file, and the process-wide Prefs front over it.
 * Writes go to a cache and mark keys dirty; commitFrame(), saveNow() or closing the store carries
 * them to the file, so many tests close a store and open the same path again. Other tests first
 * lock the file, block it, damage it, put a wrong -wal beside it or fill the disk, then check
 * which values survive, what is moved aside and how many lines are logged. Tests that install a
 * store in Prefs must take it out again, since later tests share it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "runtime/store/PrefsStore.h"
#include "support/CapturedLog.h"
#include "support/ShimVfs.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;
using Kind = PrefsStore::Kind;

// A fresh temporary directory and a capture of every log line, for one test.
struct Sandbox {
    fs::path file() const { return dir / "prefs.db"; }

    // Comes first because dir is initialised from it. Tests declare the box before their stores,
    // so that a store closing at the end of a test writes its last commit while the box still
    // stands.
    TempDir tmp{"haul-prefs"};
    const fs::path dir = tmp.path();
    CapturedLog log;
    // A reference into log, so log has to be declared before it.
    std::vector<std::string>& lines = log.lines;
};

// A file that cannot be opened reads as an empty string, which lets a test compare before and
// after even where no file can exist.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed before the
// function returns and a store opened next sees the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, raw connection to a store's file.
class Raw {
public:
    explicit Raw(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~Raw() { sqlite3_close(db_); }
    // A failed ASSERT leaves only this method; the calling test is marked as failed but runs on.
    void exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : sql);
    }
    // The rows of a query, each row's columns joined by '|'.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Columns are read as text whatever their type. An SQL NULL comes back as a null
                // pointer and is written as NULL, since a std::string cannot be made from one.
                const auto* text = sqlite3_column_text(stmt, c);
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(row);
        }
        // sqlite3_close() refuses to close a connection that still has open statements, so each
        // statement is finalized here.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The main files that were moved aside, without their -wal, -shm and -journal companions, so that
// one damaged store counts once. Sorted because a directory lists its entries in no fixed order.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("prefs.db.corrupt-") && !companion) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool mentions(const std::string& line, const fs::path& file) { return line.find(file.string()) != std::string::npos; }

// --- Values ------------------------------------------------------------------------------

TEST(PrefsStore, MissingKeysReadTheCallersDefault) {
    const auto store = PrefsStore::inMemory();
    EXPECT_EQ(store->getInt("k"), 0);
    EXPECT_EQ(store->getInt("k", 1), 1);
    EXPECT_EQ(store->getFloat("k"), 0.0f);
    EXPECT_EQ(store->getFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("k"), "");
    EXPECT_EQ(store->getString("k", "x"), "x");
    // Reading with a default does not store the default.
    EXPECT_FALSE(store->hasKey("k"));
}

TEST(PrefsStore, AKeyReadsOnlyAsTheKindItWasLastStoredWith) {
    Sandbox box;
    // write[i] stores a value of Kind(i), so the array has to keep the order of the enum: Int,
    // Float, String.
    const std::function<void(PrefsStore&)> write[] = {
        [](PrefsStore& s) { s.setInt("k", 42); },
        [](PrefsStore& s) { s.setFloat("k", 2.5f); },
        [](PrefsStore& s) { s.setString("k", "text"); },
    };
    // The defaults asked with (-7, -7.0f, "none") differ from the stored values, so a read that
    // misses cannot pass for one that hits. Exactly one of the three getters may hit.
    auto expectOnly = [](const PrefsStore& s, Kind kind) {
        EXPECT_TRUE(s.hasKey("k"));
        EXPECT_EQ(s.getInt("k", -7), kind == Kind::Int ? 42 : -7);
        EXPECT_EQ(s.getFloat("k", -7.0f), kind == Kind::Float ? 2.5f : -7.0f);
        EXPECT_EQ(s.getString("k", "none"), kind == Kind::String ? "text" : "none");
    };
    // Every kind replacing every kind, in the cache and after a reopen.
    for (int first = 0; first < 3; ++first) {
        for (int second = 0; second < 3; ++second) {
            SCOPED_TRACE(testing::Message() << "kind " << first << " then " << second);
            {
                auto store = PrefsStore::open(box.file());
                write[first](*store);
                // Puts the first kind into the file, so that the second replaces a stored row and
                // not just a cached value.
                store->commitFrame();
                write[second](*store);
                expectOnly(*store, Kind(second));
                store->commitFrame();
            }
            expectOnly(*PrefsStore::open(box.file()), Kind(second));
        }
    }
    EXPECT_TRUE(box.lines.empty());
}

TEST(PrefsStore, KeysAreCaseSensitive) {
    Sandbox box;
    // The last key differs from the first only by a trailing space, so keys must not be trimmed
    // either.
    const std::vector<std::string> keys = {"EasyMode", "easymode", "EASYMODE", "EasyMode "};
    {
        auto store = PrefsStore::open(box.file());
        for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], int(i) + 1);
    }
    const auto store = PrefsStore::open(box.file());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i]), int(i) + 1) << keys[i];
    EXPECT_FALSE(store->hasKey("easyMode"));
    EXPECT_EQ(store->entries().size(), keys.size());
}

TEST(PrefsStore, AKeyIsReadByItsTextWhereverTheTextLies) {
    // Reads remember where a key was found by the address of the text asked with: one buffer
    // that holds one key and then another must still read each one's own value.
    auto store = PrefsStore::inMemory();
    store->setInt("coins", 7);
    store->setInt("cones", 9);
    char key[] = "coins";
    EXPECT_EQ(store->getInt(key), 7);
    key[2] = 'n';
    key[3] = 'e';  // "cones", at the same address
    EXPECT_EQ(store->getInt(key), 9);
    key[0] = 'x';  // a key never stored
    EXPECT_EQ(store->getInt(key, -1), -1);
    EXPECT_FALSE(store->hasKey(key));
    // Storing through the same buffer must add a third key, "xones", and leave "cones" alone. The
    // last check asks for coins from yet another address and still finds 7.
    store->setInt(key, 3);
    EXPECT_EQ(store->getInt(key), 3);
    EXPECT_EQ(store->getInt(std::string("coins")), 7);
}

TEST(PrefsStore, ValuesRoundTripExactlyThroughTheFile) {
    Sandbox box;
    const std::uint32_t floatBits[] = {
        0x00000000, 0x80000000,  // +0.0, -0.0
        0x00000001, 0x807fffff,  // smallest subnormal, largest negative subnormal
        0x3dcccccd, 0x40490fdb,  // 0.1f, pi
        0x7f7fffff, 0xff7fffff,  // largest and lowest finite
        0x7f800000, 0xff800000,  // +inf, -inf
        0x7fc00001, 0xffc12345,  // quiet NaNs with payloads
    };
    const int ints[] = {INT_MIN, -1, 0, 1, INT_MAX};
    // An empty string, one with a zero byte inside (hence the explicit length 3), UTF-8 text, text
    // that would break an SQL statement built by pasting, and one far longer than a database page.
    const std::string strings[] = {"", std::string("a\0b", 3), "Z\xc3\xbcrich \xe2\x9c\x93", "'; DROP TABLE prefs; --",
                                   std::string(100000, 'x')};
    {
        auto store = PrefsStore::open(box.file());
        // The key is made from the bits, not the value: +0.0 becomes "f0" and -0.0 "f2147483648",
        // so the two stay apart.
        for (std::uint32_t bits : floatBits) store->setFloat("f" + std::to_string(bits), std::bit_cast<float>(bits));
        for (int i : ints) store->setInt("i" + std::to_string(i), i);
        for (std::size_t n = 0; n < std::size(strings); ++n) store->setString("s" + std::to_string(n), strings[n]);
        store->saveNow();
    }
    const auto store = PrefsStore::open(box.file());
    // Compared as bits, because as floats -0.0 equals 0.0 and a NaN does not equal itself. The
    // default 1.0f is not among the stored values, so a lost key shows as a mismatch.
    for (std::uint32_t bits : floatBits)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("f" + std::to_string(bits), 1.0f)), bits)
            << std::hex << bits;
    for (int i : ints) EXPECT_EQ(store->getInt("i" + std::to_string(i), 7), i);
    for (std::size_t n = 0; n < std::size(strings); ++n)
        EXPECT_EQ(store->getString("s" + std::to_string(n), "?"), strings[n]) << n;
    EXPECT_TRUE(box.lines.empty());
}

// The order is by character code, not by alphabet: "C" comes before "a". Floats are listed in
// short form, 0.1f as "0.1" and not with the digits of its exact value.
TEST(PrefsStore, EntriesListEveryValueSortedByKey) {
    auto store = PrefsStore::inMemory();
    store->setString("b", "two words");
    store->setFloat("a", 0.1f);
    store->setInt("C", -3);
    const std::vector<PrefsStore::Entry> expected = {
        {"C", Kind::Int, "-3"}, {"a", Kind::Float, "0.1"}, {"b", Kind::String, "two words"}};
    EXPECT_EQ(store->entries(), expected);
}

// --- Commits -----------------------------------------------------------------------------

TEST(PrefsStore, ReopenSeesOnlyCommittedWritesAndCreatesTheDirectory) {
    Sandbox box;
    // Neither saves nor player exists yet; open() has to make both.
    const fs::path file = box.dir / "saves" / "player" / "prefs.db";
    {
        auto store = PrefsStore::open(file);
        store->setInt("committed", 1);
        store->commitFrame();
        store->setInt("pending", 2);

        // A second store on the same file while the first is open. It sees what was committed;
        // "pending" is still only in the first store's cache.
        const auto other = PrefsStore::open(file);
        EXPECT_EQ(other->getInt("committed"), 1);
        EXPECT_FALSE(other->hasKey("pending"));
    }
    // Closing a store commits what is pending.
    EXPECT_EQ(PrefsStore::open(file)->getInt("pending"), 2);
    EXPECT_TRUE(box.lines.empty());
}

TEST(PrefsStore, ACommitWritesEachDirtyKeyOnceAndNothingWhenClean) {
    Sandbox box;
    auto store = PrefsStore::open(box.file());
    Raw raw(box.file());
    const std::string dump = "SELECT key, kind, value FROM prefs ORDER BY key";
    // On one connection SQLite's data_version changes when a different connection has modified the
    // database. raw must therefore stay open through the test; an equal value means that the store
    // wrote nothing.
    auto version = [&] { return raw.rows("PRAGMA data_version").at(0); };

    store->setInt("a", 1);
    store->setInt("a", 2);
    store->setInt("a", 3);
    store->setString("b", "x");
    // Three writes to a make one dirty key, and b makes the second. The commit then writes only
    // the last value, a|int|3.
    EXPECT_EQ(store->dirtyCount(), 2u);
    EXPECT_TRUE(raw.rows(dump).empty());
    const std::string before = version();

    store->commitFrame();
    EXPECT_EQ(store->dirtyCount(), 0u);
    EXPECT_EQ(raw.rows(dump), (std::vector<std::string>{"a|int|3", "b|string|x"}));
    const std::string after = version();
    EXPECT_NE(after, before);

    // Rewriting values that are already stored, or committing with nothing dirty, touches
    // nothing; a change of kind is a change.
    store->setInt("a", 3);
    store->setString("b", "x");
    EXPECT_EQ(store->dirtyCount(), 0u);
    store->commitFrame();
    EXPECT_EQ(version(), after);
    // The number is still 3, but the kind goes from int to float, so the key is dirty again.
    store->setFloat("a", 3.0f);
    EXPECT_EQ(store->dirtyCount(), 1u);
}

TEST(PrefsStore, AFailedCommitIsLoggedOnceAndRetriedUntilItSucceeds) {
    Sandbox box;
    auto store = PrefsStore::open(box.file());
    Raw locker(box.file());
    // Takes SQLite's write lock without changing anything. Others can still read the file, but the
    // store's commits fail until the COMMIT below.
    locker.exec("BEGIN IMMEDIATE");  // another writer holds the file

    store->setInt("a", 1);
    store->commitFrame();
    store->setInt("b", 2);
    store->commitFrame();
    // Two commits failed, yet only the first is logged; a line for each frame would flood the log
    // for as long as the lock is held.
    ASSERT_EQ(box.lines.size(), 1u);
    EXPECT_TRUE(mentions(box.lines[0], box.file())) << box.lines[0];
    // Failed writes stay dirty and can still be read from the cache. Both go to the file with the
    // first commit that succeeds.
    EXPECT_EQ(store->dirtyCount(), 2u);
    EXPECT_EQ(store->getInt("a"), 1);

    locker.exec("COMMIT");
    store->commitFrame();
    EXPECT_EQ(store->dirtyCount(), 0u);
    EXPECT_EQ(box.lines.size(), 2u);  // the recovery is logged too
    const auto reopened = PrefsStore::open(box.file());
    EXPECT_EQ(reopened->getInt("a"), 1);
    EXPECT_EQ(reopened->getInt("b"), 2);
}

// --- Files that cannot be written ----------------------------------------------------------

// Ways a file cannot be opened for writing for a while, that hold for root too.
struct Obstacle {
    // place() puts the obstacle in the way of the given file and remove() undoes exactly that, so
    // a store can be opened in between and left open while the file becomes writable again.
    const char* what;
    bool saved;  // the file holds earlier values, which stay readable
    std::function<void(const fs::path& file)> place;
    std::function<void(const fs::path& file)> remove;
};

// SQLite in WAL mode needs a -shm file beside the database; a directory of that name prevents it,
// while the main file stays as it was. No store may have the file open when this is placed, or the
// name could be in use.
const Obstacle kShmCannotBeMade{"its -shm file cannot be made", true,
                                [](const fs::path& f) { fs::create_directory(f.string() + "-shm"); },
                                [](const fs::path& f) { fs::remove(f.string() + "-shm"); }};
// A plain file takes the name of the parent directory. The path must have a parent that does not
// exist yet, as in saves/prefs.db; the box's own directory would not do.
const Obstacle kDirectoryCannotBeMade{"its directory cannot be made", false,
                                      [](const fs::path& f) { writeBytes(f.parent_path(), "a file"); },
                                      [](const fs::path& f) { fs::remove(f.parent_path()); }};
// A directory takes the file's own name. fs::remove() deletes only an empty directory, so nothing
// may be put inside it.
const Obstacle kFileCannotBeRead{"it cannot be read", false, [](const fs::path& f) { fs::create_directory(f); },
                                 [](const fs::path& f) { fs::remove(f); }};

TEST(PrefsStore, AFileThatCannotBeWrittenShowsItsValuesAndGetsThePendingWritesOnceItCan) {
    for (const Obstacle& obstacle : {kShmCannotBeMade, kDirectoryCannotBeMade}) {
        SCOPED_TRACE(obstacle.what);
        Sandbox box;
        const fs::path file = box.dir / "saves" / "prefs.db";
        if (obstacle.saved) {
            auto store = PrefsStore::open(file);
            store->setInt("money", 100);
            store->setString("name", "x");
        }
        // The store above has closed by now, so its values are in the main file and the -shm name
        // is free for the obstacle.
        obstacle.place(file);
        // With the directory blocked there is no file and this is empty; after the commits it must
        // still be.
        const std::string before = readBytes(file);

        auto store = PrefsStore::open(file);
        ASSERT_EQ(box.lines.size(), 1u);
        EXPECT_TRUE(mentions(box.lines[0], file)) << box.lines[0];
        EXPECT_EQ(store->getInt("money"), obstacle.saved ? 100 : 0);
        store->setInt("money", 150);
        store->setInt("fresh", 1);
        // Further failed commits neither log nor drop anything: the line from opening stays the
        // only one, and both keys stay dirty.
        for (int frame = 0; frame < 3; ++frame) store->commitFrame();
        EXPECT_EQ(store->dirtyCount(), 2u);
        EXPECT_EQ(box.lines.size(), 1u);
        EXPECT_EQ(readBytes(file), before);

        obstacle.remove(file);
        // The store was opened without being able to write. Saving has to try the file again, or
        // the two pending writes would wait for the next run.
        store->saveNow();
        EXPECT_EQ(store->dirtyCount(), 0u);
        ASSERT_EQ(box.lines.size(), 2u);  // writing works again
        EXPECT_TRUE(mentions(box.lines[1], file)) << box.lines[1];
        const auto reopened = PrefsStore::open(file);
        EXPECT_EQ(reopened->getInt("money"), 150);
        EXPECT_EQ(reopened->getInt("fresh"), 1);
        // This run never touched name, so its row must survive when the pending writes go in.
        EXPECT_EQ(reopened->getString("name"), obstacle.saved ? "x" : "");
        EXPECT_EQ(box.lines.size(), 2u);
    }
}

TEST(PrefsStore, ValuesSavedWhileTheFileCouldNotBeWrittenAreNotOverwritten) {
    // Once writable, the file gets a value from another store; this run's write of that key
    // was derived from what it read (the earlier value, or the default when nothing could be
    // read), so the file's value stays.
    for (const Obstacle& obstacle : {kShmCannotBeMade, kFileCannotBeRead}) {
        SCOPED_TRACE(obstacle.what);
        Sandbox box;
        // The store is a temporary and closes at the end of the statement, which saves the 100
        // before the obstacle is placed.
        if (obstacle.saved) PrefsStore::open(box.file())->setInt("money", 100);
        obstacle.place(box.file());

        auto store = PrefsStore::open(box.file());
        EXPECT_EQ(store->getInt("money"), obstacle.saved ? 100 : 0);
        // Makes 150 from the saved 100, or 50 from the default 0. Writing either over the 5000
        // below would lose the other store's progress.
        store->setInt("money", store->getInt("money") + 50);
        store->setInt("own", 1);
        obstacle.remove(box.file());
        {
            auto other = PrefsStore::open(box.file());
            other->setInt("money", 5000);
            other->setInt("other", 2);
        }
        // Only what saveNow() logs is counted below: exactly one line must name the dropped key.
        box.lines.clear();
        store->saveNow();
        EXPECT_EQ(store->getInt("money"), 5000);
        // The dropped write is no longer dirty either, so a later commit cannot bring it back.
        EXPECT_EQ(store->dirtyCount(), 0u);
        EXPECT_EQ(std::count_if(box.lines.begin(), box.lines.end(),
                                [](const std::string& line) { return line.find("\"money\"") != std::string::npos; }),
                  1);
        const auto reopened = PrefsStore::open(box.file());
        EXPECT_EQ(reopened->getInt("money"), 5000);
        // own was not in the file, so nothing stood against it and it was written; other came in
        // from the other store and stays.
        EXPECT_EQ(reopened->getInt("own"), 1);
        EXPECT_EQ(reopened->getInt("other"), 2);
    }
}

// --- Damaged files -----------------------------------------------------------------------

TEST(PrefsStore, AnUnreadableFileIsMovedAsideAndWhatCanBeReadGoesOnInAFreshStore) {
    const std::string garbage(8192, 'g');
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        bool bytesKept;           // opening leaves the damaged file byte for byte as it was
        std::size_t carried = 0;  // at least this many values are read from it and kept
    };
    // 300 keys over several pages; one page of them is overwritten.
    auto damagePage = [](int page) {
        return [page](const fs::path& file) {
            {
                // Closed before the bytes are read, so that the rows are in the main file and not
                // partly in the -wal.
                auto store = PrefsStore::open(file);
                for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
            }
            std::string bytes = readBytes(file);
            // Makes sure the damage lands inside the file, with something left after it.
            ASSERT_GT(bytes.size(), std::size_t(page + 1) * 4096u);
            std::fill(bytes.begin() + page * 4096, bytes.begin() + (page + 1) * 4096, '\xab');
            writeBytes(file, bytes);
        };
    };
    const Case cases[] = {
        {"not a database",
         [&](const fs::path& file) {
             writeBytes(file, garbage);
             writeBytes(file.string() + "-wal", "stale log");
         },
         true},
        // The table's root page: only reading page by page finds the rows.
        {"damaged table root", damagePage(1), false, 290},
        // A page of rows in the middle: the table is read from both ends up to it.
        {"damaged table leaf", damagePage(3), false, 230},
        // Two keys swapped in place: every page is sound, only the full check sees the order.
        {"rows out of key order",
         [](const fs::path& file) {
             {
                 auto store = PrefsStore::open(file);
                 store->setString("keyA", std::string(40, 'v'));
                 store->setString("keyZ", std::string(40, 'v'));
             }
             std::string bytes = readBytes(file);
             const auto a = bytes.find("keyA"), z = bytes.find("keyZ");
             ASSERT_NE(a, std::string::npos);
             ASSERT_NE(z, std::string::npos);
             // Swaps the fourth letters, so the row stored as keyA now reads keyZ and the other
             // way round. Both values are the same forty letters, so the check on carried values
             // holds for either key.
             std::swap(bytes[a + 3], bytes[z + 3]);
             writeBytes(file, bytes);
         },
         false, 2},
        {"foreign table layout",
         [](const fs::path& file) { Raw(file).exec("CREATE TABLE prefs (name TEXT, data BLOB)"); }, false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        c.damage(box.file());
        // Making the damaged file may have logged; from here on only the reopening counts.
        box.lines.clear();
        const std::string damaged = readBytes(box.file());

        {
            auto store = PrefsStore::open(box.file());
            const auto carried = store->entries();
            // A case without a number must carry over nothing at all. For the others the number is
            // a lower bound: of 300 keys at least 290 survive a damaged root and 230 a damaged
            // leaf.
            if (c.carried == 0) EXPECT_TRUE(carried.empty());
            EXPECT_GE(carried.size(), c.carried);
            // A value that was carried over has to be whole. Rows may be lost with a page, but
            // none may come back altered.
            for (const auto& entry : carried) EXPECT_EQ(entry.value, std::string(40, 'v')) << entry.key;
            store->setInt("fresh", 1);
        }
        const auto aside = asideFiles(box.dir);
        ASSERT_EQ(aside.size(), 1u);
        ASSERT_EQ(box.lines.size(), 1u);
        // One line names both the original file and the place it went to, so the player's data can
        // be found again.
        EXPECT_TRUE(mentions(box.lines[0], box.file()) && mentions(box.lines[0], aside[0])) << box.lines[0];
        if (c.bytesKept) {
            EXPECT_EQ(readBytes(aside[0]), damaged);
            // The -wal moves along under the aside name plus "-wal", so the two still belong
            // together and the stale log is not applied to the fresh store.
            EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "stale log");
        }
        // The fresh file opens without another line and without being moved aside again.
        EXPECT_EQ(PrefsStore::open(box.file())->getInt("fresh"), 1);
        EXPECT_EQ(box.lines.size(), 1u);

        // A second damage, most likely within the same second, gets a name of its own.
        const std::string firstAside = readBytes(aside[0]);
        writeBytes(box.file(), garbage);
        EXPECT_FALSE(PrefsStore::open(box.file())->hasKey("fresh"));
        const auto both = asideFiles(box.dir);
        ASSERT_EQ(both.size(), 2u);
        // The second file must not overwrite the first one set aside.
        EXPECT_EQ(readBytes(aside[0]), firstAside);
    }
}

TEST(PrefsStore, AWalOfAnotherTimeOrStoreIsMovedAsideAndTheFileAloneGoesOn) {
    struct Case {
        const char* what;
        bool otherStore;
    };
    for (const Case c : {Case{"an earlier -wal file of the store", false}, Case{"another store's -wal file", true}}) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        const fs::path wal = box.file().string() + "-wal";
        std::string staleWal;
        {
            // The -wal file as a backup or a sync tool copied it while a game ran.
            const fs::path source = c.otherStore ? box.dir / "other" / "prefs.db" : box.file();
            auto store = PrefsStore::open(source);
            store->setInt("coins", 2843);
            for (int i = 0; i < 50; ++i) store->setString("old" + std::to_string(i), std::string(40, 'o'));
            store->commitFrame();
            // Read while the store is still open, since a clean close removes the -wal.
            staleWal = readBytes(source.string() + "-wal");
        }
        {
            // In the first case this is the same store going on, so the saved copy holds an older
            // state, coins 2843 against 4000. In the second case the copy comes from a different
            // database.
            auto store = PrefsStore::open(box.file());
            store->setInt("coins", 4000);
            store->setString("name", "Ann");
            for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
        }
        // A store closed cleanly is its file alone.
        ASSERT_FALSE(fs::exists(wal));
        ASSERT_FALSE(fs::exists(box.file().string() + "-shm"));
        // A WAL begins with a header of 32 bytes; anything beyond it means that there are frames
        // which could be applied.
        ASSERT_GT(staleWal.size(), 32u);
        writeBytes(wal, staleWal);
        box.lines.clear();

        {
            const auto store = PrefsStore::open(box.file());
            // Applying the stale log would bring back 2843 or mix foreign pages into the file.
            EXPECT_EQ(store->getInt("coins"), 4000);
            EXPECT_EQ(store->getString("name"), "Ann");
            EXPECT_EQ(store->getString("key299"), std::string(40, 'v'));
            // The old keys belong here only if this store wrote them itself; then they were in the
            // main file before the copy was put back. From the other store none may come in.
            EXPECT_EQ(store->hasKey("old0"), !c.otherStore);
        }
        const auto aside = asideFiles(box.dir);
        ASSERT_EQ(aside.size(), 1u);
        // The copy is kept byte for byte beside the main file that was set aside with it.
        EXPECT_EQ(readBytes(aside[0].string() + "-wal"), staleWal);
        ASSERT_EQ(box.lines.size(), 1u);
        EXPECT_TRUE(mentions(box.lines[0], box.file()) && mentions(box.lines[0], aside[0])) << box.lines[0];
        // The new store holds it all and opens cleanly.
        EXPECT_EQ(PrefsStore::open(box.file())->getInt("coins"), 4000);
        EXPECT_EQ(box.lines.size(), 1u);
        EXPECT_EQ(asideFiles(box.dir).size(), 1u);
    }
}

TEST(PrefsStore, AnEmptyOrMissingFileBesideAWalThatHoldsTheProgressKeepsItsValues) {
    // SQLite takes such a file for a new store and removes the -wal file.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "the file missing" : "the file empty");
        Sandbox box;
        const fs::path wal = box.file().string() + "-wal";
        std::string savedWal;
        {
            auto store = PrefsStore::open(box.file());
            // Enough keys to spread over many pages, so that reading just the first part of the
            // log would not find them all.
            for (int i = 0; i < 2000; ++i) store->setInt("value" + std::to_string(i), i);
            store->commitFrame();
            store->setInt("value7", 77);  // a later commit over the first
            store->commitFrame();
            // Both commits are in this copy. It has to be taken before the store closes, which
            // would move the pages into the main file and remove the log.
            savedWal = readBytes(wal);
        }
        ASSERT_GT(savedWal.size(), 32u);
        // Closing had put everything into the main file. Dropping that content leaves savedWal as
        // the only copy of the values.
        if (missing) fs::remove(box.file());
        else writeBytes(box.file(), "");
        writeBytes(wal, savedWal);
        box.lines.clear();

        {
            const auto store = PrefsStore::open(box.file());
            int kept = 0;
            // Counts the matches so that a failure gives one number, not thousands of lines.
            // value7 must read 77, from the later commit, and the default -1 matches no expected
            // value.
            for (int i = 0; i < 2000; ++i) kept += store->getInt("value" + std::to_string(i), -1) == (i == 7 ? 77 : i);
            EXPECT_EQ(kept, 2000);
        }
        // The -wal file is kept aside as it was, and one line says so.
        std::vector<fs::path> asideWals;
        // Searched by hand because asideFiles() leaves out -wal files, and here the log itself is
        // what must have been kept.
        for (const auto& entry : fs::directory_iterator(box.dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.corrupt-") && name.ends_with("-wal")) asideWals.push_back(entry.path());
        }
        ASSERT_EQ(asideWals.size(), 1u);
        EXPECT_EQ(readBytes(asideWals[0]), savedWal);
        ASSERT_EQ(box.lines.size(), 1u);
        EXPECT_TRUE(mentions(box.lines[0], box.file())) << box.lines[0];
        EXPECT_NE(box.lines[0].find(missing ? "the file is missing" : "the file is empty"), std::string::npos)
            << box.lines[0];
        // 2000 and not 2001: the second write of value7 replaces the first.
        EXPECT_NE(box.lines[0].find("2000 saved values"), std::string::npos) << box.lines[0];
        // The new store holds them itself.
        EXPECT_EQ(PrefsStore::open(box.file())->getInt("value1999"), 1999);
        EXPECT_EQ(box.lines.size(), 1u);
    }
}

TEST(PrefsStore, CommitsNeverCheckpointTheCheckpointThreadDoes) {
    // Made before the store, so that it outlives it and its counters cover the opening too. This
    // thread creates the shim, opens the store and commits, which is why its syncs are counted
    // apart from the others.
    ShimVfs shim;
    Sandbox box;
    auto store = PrefsStore::open(box.file());  // making a fresh file syncs it, once
    const int syncsAtOpen = shim.syncsOnCreatingThread;
    const int fileSyncsAtOpen = shim.mainFileSyncsOnCreatingThread;
    for (int frame = 0; frame < 6000; ++frame) {
        store->setInt("frame", frame);
        // 700 keys are written in turn and each write is a real change: key0 gets sixty times 'a'
        // in frame 0 and 'y' in frame 700, because 700 % 26 is 24. Equal values would not be
        // written at all.
        store->setString("key" + std::to_string(frame % 700), std::string(60, char('a' + frame % 26)));
        store->commitFrame();
    }
    // The checkpoint runs on its own thread at its own pace, so the test gives it up to about
    // thirty seconds.
    for (int wait = 0; wait < 3000 && shim.syncsElsewhere == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A checkpoint syncs the database file: never on the committing thread. That thread only
    // syncs the header of a WAL it starts anew, once a WAL cycle of a thousand pages or more.
    EXPECT_EQ(shim.mainFileSyncsOnCreatingThread, fileSyncsAtOpen);
    // 12000 pages, two for each of the 6000 frames, in cycles of a thousand leave room for 12
    // syncs.
    EXPECT_LE(shim.syncsOnCreatingThread - syncsAtOpen, 12000 / 1000);
    EXPECT_GT(shim.syncsElsewhere, 0);
    store.reset();  // the last checkpoint, at close, is the closing thread's
    EXPECT_EQ(PrefsStore::open(box.file())->getInt("frame"), 5999);
    EXPECT_TRUE(box.lines.empty()) << box.lines.front();
}

TEST(PrefsStore, OnAFullDiskFramesDoNotRetryEveryPendingWrite) {
    ShimVfs shim;
    Sandbox box;
    auto store = PrefsStore::open(box.file());
    store->setInt("before", 1);
    store->commitFrame();
    shim.full = true;
    // Counted from here, so the writes for opening and the first commit do not enter the limit
    // below.
    const long writesBefore = shim.writes;
    for (int frame = 0; frame < 2000; ++frame) {
        // Each frame adds a new key and none can be saved, so the pending ones pile up to 2000.
        // Retrying them all in each frame would come to 1 + 2 + ... + 2000 = 2001000 writes.
        store->setInt("frame" + std::to_string(frame), frame);
        store->commitFrame();
    }
    EXPECT_EQ(store->dirtyCount(), 2000u);
    // A commit tries at most one write before it fails; the frames after it wait.
    EXPECT_LT(shim.writes - writesBefore, 40);
    ASSERT_EQ(box.lines.size(), 1u);
    shim.full = false;
    // saveNow() must try at once, even while the frames are still waiting before their next
    // attempt.
    store->saveNow();
    EXPECT_EQ(store->dirtyCount(), 0u);
    EXPECT_EQ(PrefsStore::open(box.file())->getInt("frame1999"), 1999);

    // Still full when the store closes: what is lost is said.
    store->setInt("last", 1);
    shim.full = true;
    box.lines.clear();
    store.reset();
    ASSERT_FALSE(box.lines.empty());
    // Closing is the last chance to write, so the final line gives the number of lost values, the
    // file and the keys.
    EXPECT_NE(box.lines.back().find("1 value could not be saved to " + box.file().string()), std::string::npos)
        << box.lines.back();
    EXPECT_NE(box.lines.back().find("\"last\""), std::string::npos) << box.lines.back();
}

TEST(PrefsStore, ARowThatDoesNotFitItsKindIsSkipped) {
    struct Row {
        const char* key;
        const char* kind;
        const char* value;  // SQL literal
    };
    // Each row breaks one rule of its kind: a wrong SQL type, a number out of range or a kind that
    // does not exist. 2147483648 is one more than INT_MAX, and 4294967296 is one more than 32 bits
    // can hold.
    const Row bad[] = {
        {"wordAsInt", "int", "'seven'"},   {"realAsInt", "int", "1.5"},        {"wideInt", "int", "2147483648"},
        {"nullInt", "int", "NULL"},        {"negativeBits", "float", "-1"},    {"wideBits", "float", "4294967296"},
        {"textAsFloat", "float", "'1.0'"}, {"numberAsString", "string", "12"}, {"blobAsString", "string", "x'00ff'"},
        {"unknownKind", "colour", "1"},
    };
    Sandbox box;
    {
        auto store = PrefsStore::open(box.file());
        store->setInt("good", 7);
    }
    {
        // Written through SQLite directly, since the store's own setters cannot produce such rows.
        // The store has closed before, and the next one reads them when it opens.
        Raw raw(box.file());
        for (const Row& row : bad)
            raw.exec(std::string("INSERT INTO prefs VALUES ('") + row.key + "', '" + row.kind + "', " + row.value +
                     ")");
    }

    const auto store = PrefsStore::open(box.file());
    EXPECT_EQ(store->getInt("good"), 7);
    EXPECT_EQ(store->entries().size(), 1u);
    // One line for each bad row, ten in all, and none for the good one.
    ASSERT_EQ(box.lines.size(), std::size(bad));
    for (const Row& row : bad) {
        EXPECT_FALSE(store->hasKey(row.key));
        // The quotes make the match exact, so a key cannot be found inside a longer one.
        const std::string quotedKey = std::string("\"") + row.key + "\"";
        EXPECT_EQ(std::count_if(box.lines.begin(), box.lines.end(),
                                [&](const std::string& line) { return line.find(quotedKey) != std::string::npos; }),
                  1)
            << row.key;
    }
    // Single bad rows do not make the file a damaged one: it stays in place and the good row is
    // read from it.
    EXPECT_TRUE(asideFiles(box.dir).empty());
}

// --- Prefs and keys ----------------------------------------------------------------------

TEST(Prefs, UsesTheInstalledStoreElseAProcessWideMemoryStore) {
    Sandbox box;
    // Takes the store out of Prefs however the test ends, also when an ASSERT returns early, so
    // that later tests do not meet it.
    struct Uninstall {
        ~Uninstall() { Prefs::setStore(nullptr); }
    } uninstall;

    Prefs::SetInt("fallback", 5);
    PrefsStore* fallback = Prefs::store();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(Prefs::GetInt("fallback"), 5);

    auto store = PrefsStore::open(box.file());
    Prefs::setStore(store.get());
    EXPECT_EQ(Prefs::store(), store.get());
    // Values in the process-wide store do not show through an installed one.
    EXPECT_FALSE(Prefs::HasKey("fallback"));
    Prefs::SetString("name", "x");
    Prefs::Save();
    EXPECT_EQ(store->dirtyCount(), 0u);
    EXPECT_EQ(PrefsStore::open(box.file())->getString("name"), "x");

    Prefs::setStore(nullptr);
    // The very same store comes back with its value: installing another had only set it aside.
    EXPECT_EQ(Prefs::store(), fallback);
    EXPECT_EQ(Prefs::GetInt("fallback"), 5);
}

TEST(Prefs, AKeptValueIsReadAgainAfterEveryChangeAReadCouldSee) {
    Sandbox box;
    struct Uninstall {
        ~Uninstall() { Prefs::setStore(nullptr); }
    } uninstall;
    const fs::path file = box.dir / "prefs.db";
    PrefsStore::open(file)->setInt("IsMusicOn", 1);
    kShmCannotBeMade.place(file);  // the next store can only read the file, for a while
    auto store = PrefsStore::open(file);
    Prefs::setStore(store.get());
    // Made once and asked after each change below. It may keep the value it read, but must notice
    // whatever would make a fresh read differ.
    keys::KeptInt music(keys::IsMusicOn);
    EXPECT_EQ(music.get(), 1);

    // Reads and writes of the value a key holds change nothing.
    const std::uint64_t version = Prefs::version();
    EXPECT_EQ(Prefs::GetInt("IsMusicOn"), 1);
    Prefs::SetInt("IsMusicOn", 1);
    // Storing the value a key already holds must not move the version, or kept values would be
    // read again for nothing.
    EXPECT_EQ(Prefs::version(), version);

    Prefs::SetInt("IsMusicOn", 0);
    EXPECT_EQ(music.get(), 0);
    Prefs::SetString("IsMusicOn", "0");  // another kind: reads as missing
    EXPECT_EQ(music.get(), 0);
    Prefs::SetInt("IsMusicOn", 1);
    EXPECT_EQ(music.get(), 1);

    // Another store installed, or none (the process-wide one).
    const auto other = PrefsStore::inMemory();
    Prefs::setStore(other.get());
    EXPECT_EQ(music.get(), 0);
    // Changed on the store itself and not through Prefs, and still to be noticed.
    other->setInt("IsMusicOn", 2);
    EXPECT_EQ(music.get(), 2);
    Prefs::setStore(nullptr);
    // Earlier tests may have left something in the process-wide store, so this compares with a
    // direct read and not with a fixed number.
    EXPECT_EQ(music.get(), Prefs::GetInt("IsMusicOn"));

    // The file opens for writing again, where another store had saved a value meanwhile: the
    // key this run has not written takes the file's value.
    Prefs::setStore(store.get());
    // Leaves a write pending for the saveNow() below.
    store->setInt("IsSoundOn", 1);
    kShmCannotBeMade.remove(file);
    {
        auto writer = PrefsStore::open(file);
        writer->setInt("ReducedMotion", 1);
    }
    keys::KeptInt motion(keys::ReducedMotion);
    // The store has not gone back to the file yet, so the 1 saved by the writer is not visible.
    EXPECT_EQ(motion.get(), 0);
    store->saveNow();
    // Here a read changes although nobody set the key through this store: saving took the value in
    // from the file, and the kept 0 has to give way.
    EXPECT_EQ(motion.get(), 1);
}

TEST(PrefsKeys, NumberedKeysAndOwnDefaults) {
    // Numbers start at 1 and the count is itself the last valid number: 16 for CompTime_Lev_ and 4
    // for CarPurchase.
    EXPECT_EQ(keys::CompTimeKey(1), "CompTime_Lev_1");
    EXPECT_EQ(keys::CompTimeKey(keys::CompTimeCount), "CompTime_Lev_16");
    EXPECT_EQ(keys::CarPurchaseKey(1), "CarPurchase1");
    EXPECT_EQ(keys::CarPurchaseKey(keys::CarPurchaseCount), "CarPurchase4");

    struct Uninstall {
        ~Uninstall() { Prefs::setStore(nullptr); }
    } uninstall;
    const auto store = PrefsStore::inMemory();
    Prefs::setStore(store.get());
    EXPECT_EQ(keys::get(keys::TotalLevelsUnlock), 1);
    // The 1 is the key's own default. Reading it does not store it, so has() still says no.
    EXPECT_FALSE(keys::has(keys::TotalLevelsUnlock));
    keys::set(keys::DailyTimer, "Standby");
    keys::setCompTime(3, 41.5f);
    // The stored name can differ from the constant's. Saved files hold values under these texts,
    // so changing one would make the old value read as missing.
    EXPECT_EQ(store->getString("_timer"), "Standby");
    EXPECT_EQ(store->getFloat("CompTime_Lev_3"), 41.5f);
}

}  // namespace
}  // namespace haul
