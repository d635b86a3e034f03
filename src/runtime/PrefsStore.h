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
// Failures never reach the caller:
// - a file that is not a database, or whose table cannot be read, is renamed aside as
//   "<file>.corrupt-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... added when that name is
//   taken) together with its -wal, -shm and -journal files, one log line names both files,
//   and an empty store starts in its place;
// - a row with an unknown kind, or a value that does not fit its kind, is skipped with a log
//   line naming its key; it stays in the file until the key is written again;
// - a failed commit (disk full, file locked by another process...) is logged once per run of
//   failures; the values stay in memory and dirty and are retried at the next commit;
// - a file that cannot be opened at all (no permission, I/O error) is left untouched, and the
//   store keeps its values in memory for this run only.
//
// Main thread only. A store must not be carried across fork(): open one in each process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

    /// Commits the pending writes, then closes the file.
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
    /// Commits the pending writes now (the same transaction commitFrame() would write).
    void saveNow();
    /// Number of keys written since the last successful commit.
    std::size_t dirtyCount() const { return dirty_.size(); }

    /// Every value, sorted by key (byte order).
    std::vector<Entry> entries() const;
    /// The file named at open; empty for inMemory().
    const std::filesystem::path& file() const { return file_; }

    static std::string_view kindName(Kind kind);

private:
    // Alternative index = Kind.
    using Value = std::variant<int, float, std::string>;
    struct Slot {
        Value value;
        bool dirty = false;
    };
    using Cache = std::map<std::string, Slot, std::less<>>;
    enum class OpenResult { Ok, Corrupt, Failed };

    explicit PrefsStore(std::filesystem::path file);
    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;

    void openFile();
    OpenResult tryOpen(std::string& why);
    OpenResult loadRows(std::string& why);
    bool moveAside(const std::string& why);
    void close();
    void commit();

    std::filesystem::path file_;
    Cache cache_;
    std::vector<Cache::iterator> dirty_;  // each dirty key once, in order of first write
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool failing_ = false;  // the last commit failed; logged once until one succeeds
};

}  // namespace haul
