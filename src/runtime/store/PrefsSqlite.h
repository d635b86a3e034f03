#pragma once
// What the parts of the store (the cache and commits, the open, the salvage, the checkpoint
// thread) share about SQLite and the files: error texts, the names of the companion files, a
// connection to the file alone, the full integrity check.
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace haul::prefs_sqlite {

// The value column has no declared type, so SQLite keeps each value exactly as bound.
inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
inline constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
inline constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

inline constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// A WAL this long is checkpointed by the checkpoint thread; one that still grows to the second
// length (the thread cannot open the file) is checkpointed by the committing thread, after
// its commit.
inline constexpr int kCheckpointPages = 1000;
inline constexpr int kCheckpointPagesInPlace = 20000;

// At open another process may hold the file for a moment; wait up to 1 s for it, and as long at
// saveNow() and at close. During frames a locked file fails the commit within a moment (see
// waitAMoment) and the next frame retries, so a frame never stalls on the lock.
inline constexpr int kOpenBusyTimeoutMs = 1000;

// A file that cannot be opened for writing is tried again at most this often by
// commitFrame(), so that a read-only directory costs nothing per frame.
inline constexpr auto kReopenInterval = std::chrono::seconds(1);

// The busy handler of frame commits: up to 5 ms, for the locks that the checkpoint thread's
// connection takes for microseconds (reading the WAL index while a commit writes it).
int waitAMoment(void*, int tries);

// Why this process cannot write `file`, its -wal and -shm files or create files next to it;
// empty when it can.
std::string writeAccessProblem(const std::filesystem::path& file);

inline bool isCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// SQLITE_ERROR from a statement on our own table means the file holds a table (or index or
// view) of that name laid out differently: the table cannot be read.
inline bool isUnreadableTable(int rc) { return isCorruption(rc) || (rc & 0xff) == SQLITE_ERROR; }

// SQLite's message for the last failure on `db`, with the system's when it has one.
std::string errorText(sqlite3* db);

// `file` as the path of an SQLite URI: every byte but unreserved ones and '/' percent-encoded.
std::string uriPath(const std::filesystem::path& file);

// Whether anything (a file, a link, a FIFO...) has this name. A lookup that fails for another
// reason than a missing file counts as taken, rather than risk replacing a file.
bool pathTaken(const std::string& path);

// The size of `path`, 0 when it is missing or cannot be looked at.
std::uintmax_t sizeOf(const std::string& path);

// The integer a statement's first row holds in its first column; `fallback` when it gives none.
std::int64_t firstInteger(sqlite3* db, const char* sql, std::int64_t fallback);

// A read-only connection to `file` alone, without its -wal file (which it neither reads nor
// changes); null when the file cannot be opened so.
sqlite3* openFileAlone(const std::filesystem::path& file);

// The first line SQLite's full integrity check gives ("ok" for an intact file).
std::string integrityCheck(sqlite3* db);

std::string localTimeStamp();

inline std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// Floats compare by bit pattern: -0.0 differs from 0.0, and a NaN equals itself.
template <class Value>
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace haul::prefs_sqlite
