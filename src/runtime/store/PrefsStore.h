#pragma once
// The saved-progress store behind haul::Prefs: 32-bit ints, 32-bit floats and strings under
// case-sensitive keys, kept in one SQLite table (key, kind, value) in a file of the caller's
// choosing.
//
// Every value is loaded into memory at open and all reads come from there. Writes change the
// cached value at once and mark the key dirty; commitFrame(), called at the end of each frame,
// writes every dirty key in one transaction, so a frame's writes reach the file together or
// not at all. The file runs in WAL mode with synchronous=NORMAL: a process killed at any
// moment loses at most the frame it was in (a power cut may lose the last few commits) and
// leaves a file that opens.
//
// A float is stored as its IEEE-754 bit pattern (an integer 0 to 2^32-1), so every float,
// -0.0 and NaN payloads included, reads back bit for bit.
//
// Commits do not wait for checkpoints: the WAL is copied into the file (a checkpoint, with its
// fdatasync calls on the file and the WAL) by a thread of the store's own, on a connection of
// its own, once it has grown past a thousand pages. The one sync a commit makes is that of the
// WAL's header when it starts the WAL anew after a checkpoint (a few bytes of a file already
// synced), without which a power cut could apply copied frames again. Closing the store checkpoints the WAL fully and
// removes it and the -shm file, so that a store closed cleanly is its file alone.
//
// Every commit also counts up the file's user_version (its generation) and gives the file an
// application_id of its own: a -wal file found at open whose generation is below the file's
// (a backup restored without its WAL, a copy from another time) or that comes from another
// store would roll progress back or damage the file, and is treated as damage.
//
// Failures never reach the caller:
// - a file that is not a database, that fails SQLite's full integrity check at open, whose
//   table cannot be read, or that has a -wal file of another generation or store, is renamed
//   aside as "<file>.corrupt-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... added when that name
//   is taken) together with its -wal, -shm and -journal files. Every row that can still be
//   read from it (through the table from both ends, then page by page; the file alone first
//   when its -wal file is the damage) is carried into a fresh store in its place, and one
//   error-log line, which the player sees, names both files and tells how many values came
//   over;
// - a row with an unknown kind, or a value that does not fit its kind, is skipped with a log
//   line naming its key; it stays in the file until the key is written again;
// - when progress cannot be written (a full disk, a read-only directory, a file locked by
//   another process...) one line says so for each run of failures; the written values stay
//   in memory and dirty, and an error-log line (where the player saw the failure) says when
//   saving works again;
// - a commit that fails for room (a full disk, or a file size limit: SIGXFSZ is ignored once
//   a store opens a file, so such a write fails instead of ending the process) is retried
//   after 1 s, then 2, 4 and at most 8 s, so that the frames in between cost nothing however
//   many writes are pending; saveNow() tries at once;
// - a commit that fails on an open file is retried at the next commit;
// - a file that cannot be opened for writing at open (a read-only directory, where WAL cannot
//   create its -wal and -shm files; no permission; a lock held too long) is read read-only,
//   so the saved values show, and is not touched; opening it for writing is retried at
//   commits with pending writes, at most once a second (saveNow() and the destructor try at
//   once). The same holds when a commit finds the connection unusable (read-only, the file
//   gone or damaged);
// - once such a file opens, its rows are read again: a key this run has not written takes the
//   file's value; a written key whose value in the file is no longer the one this run read
//   (another writer, or a file that could not be read at all) keeps the file's value, so a
//   retry never replaces saved progress with values derived from older or default ones; the
//   rest of the writes go in, and values the file lacks are written to it.
//
// Main thread only (the checkpoint thread is the store's own). A store must not be carried
// across fork(): open one in each process.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace haul {

class PrefsStore {
public:
    enum class Kind : std::uint8_t { Int, Float, String };

    /// One stored value for dumps: the value as text (ints in decimal, floats in the shortest
    /// decimal form that reads back to the same float, strings as they are).
    struct Entry {
        std::string key;
        Kind kind;
        std::string value;
        bool operator==(const Entry&) const = default;
    };

    /// Opens or creates the store in `file`, creating its parent directories. Never fails:
    /// see the failure rules above.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file);
    /// A store without a file: commits only clear the dirty marks.
    static std::unique_ptr<PrefsStore> inMemory();

    /// Commits the pending writes, then closes the file; values that cannot be saved then are
    /// named in an error-log line.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key stored with another kind than the one asked for reads as missing. Setting a key
    // with another kind replaces its value and kind.
    int getInt(std::string_view key, int def = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float def = 0.0f) const;
    void setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string_view def = "") const;
    void setString(std::string_view key, std::string_view value);
    /// Whether a value of any kind is stored under the key.
    bool hasKey(std::string_view key) const;

    /// Writes every dirty key in one transaction; does nothing when no key is dirty. Setting
    /// a key to the value and kind it already holds does not make it dirty.
    void commitFrame();
    /// Commits the pending writes now (the same transaction commitFrame() would write); when
    /// the file is not open for writing, tries to open it at once.
    void saveNow();
    /// Number of keys written since the last successful commit.
    std::size_t dirtyCount() const { return dirty_.size(); }

    /// Every value, sorted by key (byte order).
    std::vector<Entry> entries() const;
    /// The file named at open; empty for inMemory().
    const std::filesystem::path& file() const { return file_; }

    /// Called after each commit that wrote to a file, in every store (one hook in all; the
    /// browser's build syncs its file system to lasting storage there). Empty for none.
    static void setWrittenHook(std::function<void()> hook);

    static std::string_view kindName(Kind kind);

    /// Renames `file` and its -wal, -shm and -journal files to "<file>.<tag>-YYYYMMDD-HHMMSS"
    /// (local time; "-2", "-3"... added when that name is taken), the main file first. The new
    /// name of the main file, or an error naming what failed.
    struct Moved {
        std::filesystem::path to;
        std::string error;
    };
    static Moved moveFilesAside(const std::filesystem::path& file, std::string_view tag);
    /// Whether another process (a running game) has the store at `file` open: a store in use
    /// must not be moved, its writer would go on writing to the moved file. Asks the file's
    /// locks and changes nothing; for a process that has no store open on `file` (closing
    /// the descriptor it asks with would let go of that store's locks).
    static bool inUse(const std::filesystem::path& file);

private:
    // Alternative index = Kind.
    using Value = std::variant<int, float, std::string>;
    struct Slot {
        Value value;
        bool dirty = false;
        // While dirty: the value the file held when the key was last clean; none when the
        // file did not hold the key, or its value was never read.
        std::optional<Value> saved;
    };
    using Cache = std::map<std::string, Slot, std::less<>>;
    using Rows = std::vector<std::pair<std::string, Value>>;
    using Clock = std::chrono::steady_clock;
    enum class OpenResult { Ok, Corrupt, Failed };
    class Checkpointer;

    explicit PrefsStore(std::filesystem::path file);
    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;

    void openFile();
    // Opens the file for writing and adopts its rows. On failure `why` tells why, and
    // `unreadable` whether the file could not be read either (damaged, and not moved aside).
    bool connect(int busyTimeoutMs, std::string& why, bool& unreadable);
    OpenResult tryOpen(int busyTimeoutMs, Rows& rows, std::string& why);
    OpenResult loadRows(sqlite3* db, Rows& rows, std::string& why);
    // The value of a stored row of `kind` (`type` an SQLite column type); why it does not fit,
    // empty when it does.
    static std::string decode(std::string_view kind, int type, std::int64_t integer, std::string_view text,
                              Value& value);
    // Reads one query's rows (decoded as loadRows() does) until its end or its first error.
    int readRows(sqlite3* db, const char* sql, Rows& rows, std::string& why, bool report);
    // Whether the open connection's view of the file (with its -wal file) is older than, or
    // of another store than, the file alone; `why` says which.
    bool walIsForeign(std::string& why);
    // Every row that can still be read from the damaged file and its -wal file, on the open
    // connection (if any) and from the file itself.
    Rows salvage(bool walSuspect);
    // Adopts the saved rows through a read-only connection; false when they cannot be read.
    bool readSaved();
    // Merges rows just read from the file into the cache, by the rules above.
    void adopt(Rows rows);
    // Why moving the file aside failed; empty once it has moved, `to` its new name.
    std::string moveAside(const std::string& why, std::string& to);
    // `clean`: checkpoint the WAL fully and let SQLite remove it and the -shm file; else the
    // files are left as they are (a damaged WAL must not be copied into the file).
    void close(bool clean = false);
    // `now`: try to open the file even if the last try was less than a second ago.
    void commit(bool now);
    // The parts of a commit: opening the file again (false while it cannot be), writing the
    // dirty keys in one transaction with the file's generation, and what follows either end.
    struct Failure {
        int code = 0;  // SQLITE_OK until a step fails
        std::string error;
    };
    bool reconnect(bool now);
    bool writeDirty(Failure& failure);
    bool stampGeneration(Failure& failure);
    void bindRow(const std::string& key, const Value& value);
    void commitFailed(Failure failure);
    void committed();
    void failed(const std::string& why);
    void recovered();

    std::filesystem::path file_;
    Cache cache_;
    // The same slots by key, for reads: the map keeps the keys in order for the listings and
    // its entries in place for dirty_; this finds one without a walk down the map.
    struct KeyHash {
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string_view, Slot*, KeyHash> index_;
    /// Adds a key the cache does not hold yet.
    Cache::iterator addSlot(std::string key, Value value);
    std::vector<Cache::iterator> dirty_;  // each dirty key once, in order of first write
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool failing_ = false;         // progress could not be written; logged once until it can
    bool rowsRead_ = false;        // the rows have been read once (skipped rows are logged then)
    bool walSuspect_ = false;      // the last open failed on a -wal file of another generation or store
    Clock::time_point nextOpen_;   // the earliest commitFrame() that tries to open the file again
    Clock::time_point nextRetry_;  // the earliest commitFrame() that retries after a failure for room
    Clock::duration retryDelay_{};
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace haul
