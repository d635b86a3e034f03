#include "runtime/store/PrefsStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "runtime/store/PageScan.h"

namespace haul {

namespace {

static_assert(sizeof(int) == 4, "ints are stored as 32-bit values");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "floats are stored as their 32-bit IEEE-754 pattern");

// The value column has no declared type, so SQLite keeps each value exactly as bound.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// At open another process may hold the file for a moment; wait up to 1 s for it, and as long at
// saveNow() and at close. During frames a locked file fails the commit within a moment (see
// waitAMoment) and the next frame retries, so a frame never stalls on the lock.
constexpr int kOpenBusyTimeoutMs = 1000;

// The busy handler of frame commits: up to 5 ms, for the locks that the checkpoint thread's
// connection takes for microseconds (reading the WAL index while a commit writes it).
int waitAMoment(void*, int tries) {
    if (tries >= 20)
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
    return 1;
}

// A file that cannot be opened for writing is tried again at most this often by
// commitFrame(), so that a read-only directory costs nothing per frame.
constexpr auto kReopenInterval = std::chrono::seconds(1);

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// A WAL this long is checkpointed by the checkpoint thread; one that still grows to the second
// length (the thread cannot open the file) is checkpointed by the committing thread, after
// its commit.
constexpr int kCheckpointPages = 1000;
constexpr int kCheckpointPagesInPlace = 20000;

// A commit that failed for room waits this long before its retry, doubling up to the maximum.
constexpr auto kFirstRetryDelay = std::chrono::seconds(1);
constexpr auto kMaxRetryDelay = std::chrono::seconds(8);

bool isCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// SQLITE_ERROR from a statement on our own table means the file holds a table (or index or
// view) of that name laid out differently: the table cannot be read.
bool isUnreadableTable(int rc) { return isCorruption(rc) || (rc & 0xff) == SQLITE_ERROR; }

// A commit failing with one of these will not succeed on the same connection: it is closed and
// the file opened again.
bool connectionLost(int rc) {
    rc &= 0xff;
    return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || isCorruption(rc);
}

// SQLite's message for the last failure on `db`, with the system's when it has one.
std::string errorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int code = sqlite3_system_errno(db))
        text += std::string(": ") + std::strerror(code);
    return text;
}

// Why this process cannot write `file` or create files next to it; empty when it can.
std::string writeAccessProblem(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot create files in " + dir.string() + ": " + std::strerror(errno);
    if (access(file.c_str(), W_OK) != 0 && errno != ENOENT)
        return "cannot write " + file.string() + ": " + std::strerror(errno);
    return {};
}

// Why writes to `file` may run out of room (a full disk, a file size limit); empty when no
// reason shows.
std::string roomProblem(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    struct statvfs disk {};
    if (statvfs(dir.c_str(), &disk) == 0 && std::uint64_t(disk.f_bavail) * disk.f_frsize < 64 * 1024)
        return "the disk of " + dir.string() + " is full";
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return "files are limited to " + std::to_string(limit.rlim_cur) + " bytes";
    return {};
}

// `file` as the path of an SQLite URI: every byte but unreserved ones and '/' percent-encoded.
std::string uriPath(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // A lookup that fails for another reason than a missing file counts as taken, rather
    // than risk replacing a file.
    return status.type() != std::filesystem::file_type::not_found;
}

// Why `file` is not an SQLite database, judged from its first 16 bytes; empty when it is
// one, is empty (a new store) or cannot be read here (SQLite then reports why).
std::string headerProblem(const std::filesystem::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0 || std::equal(header, header + sizeof header, kMagic))
        return {};
    return got < std::streamsize(sizeof header) ? "file is too short to be a database" : "file is not a database";
}

// A -wal file beside `file` that holds frames.
bool hasWal(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.string() + "-wal", ec);
    return !ec && size > 0;
}

// The integer a statement's first row holds in its first column; `fallback` when it gives none.
std::int64_t firstInteger(sqlite3* db, const char* sql, std::int64_t fallback) {
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// A read-only connection to `file` alone, without its -wal file (which it neither reads nor
// changes); null when the file cannot be opened so.
sqlite3* openFileAlone(const std::filesystem::path& file);

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Floats compare by bit pattern: -0.0 differs from 0.0, and a NaN equals itself.
template <class Value>
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

sqlite3* openFileAlone(const std::filesystem::path& file) {
    const std::string uri = "file:" + uriPath(file) + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The first line SQLite's full integrity check gives ("ok" for an intact file).
std::string integrityCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        result = errorText(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

}  // namespace

// Copies the WAL into the file when asked, on a thread of its own with a connection of its
// own, so that the thread that commits never waits for the disk. PASSIVE checkpoints do not
// take a lock a committer waits for.
class PrefsStore::Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path file) : file_(std::move(file)) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    /// The WAL hook of the committing connection, after each commit.
    static int onCommit(void* self, sqlite3* db, const char*, int pages) {
        auto& checkpointer = *static_cast<Checkpointer*>(self);
        if (pages < checkpointer.pages_)
            checkpointer.nextRequest_ = kCheckpointPages;  // the WAL started anew
        checkpointer.pages_ = pages;
        // Once per thousand pages: the commits while a checkpoint runs do not ask again.
        if (pages >= checkpointer.nextRequest_) {
            checkpointer.nextRequest_ = pages + kCheckpointPages;
#ifdef HAUL_STORE_NO_THREADS
            // No thread to hand it to: the committing connection checkpoints, as it may here.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
#else
            (void)db;
            checkpointer.request();
#endif
        }
        return SQLITE_OK;
    }
    /// Whether the WAL has grown so long that the thread cannot be keeping up.
    bool overdue() const { return pages_ >= kCheckpointPagesInPlace; }

private:
    void request() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

    void run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || wanted_; });
            if (stop_)
                break;
            wanted_ = false;
            lock.unlock();
            if (!db) {
                // A statement that reads the file first: until then the connection does not
                // know that the file has a WAL, and a checkpoint does nothing.
                if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                    SQLITE_OK) {
                    // Closing is left to the store's own connection, which checkpoints fully.
                    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                    sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
                } else {
                    sqlite3_close(db);
                    db = nullptr;
                }
            }
            if (db) {
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool wanted_ = false;
    int pages_ = 0;  // the WAL's length after the last commit (these two: the committing thread's)
    int nextRequest_ = kCheckpointPages;
    std::thread thread_;
};

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& file) {
    // A write past the file size limit then fails (EFBIG), as on a full disk, instead of
    // ending the process.
    static std::once_flag ignoreFileSizeSignal;
    std::call_once(ignoreFileSizeSignal, [] { signal(SIGXFSZ, SIG_IGN); });
    std::unique_ptr<PrefsStore> store(new PrefsStore(file));
    store->openFile();
    return store;
}

namespace {
std::function<void()>& writtenHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PrefsStore::setWrittenHook(std::function<void()> hook) { writtenHook() = std::move(hook); }

std::unique_ptr<PrefsStore> PrefsStore::inMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore({}));
}

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
    commit(true);
    if (!dirty_.empty() && !file_.empty()) {
        std::string names;
        for (std::size_t i = 0; i < dirty_.size() && i < 10; ++i)
            names += (i ? ", " : "") + inQuotes(dirty_[i]->first);
        if (dirty_.size() > 10)
            names += ", ...";
        Debug::LogError("Prefs: " + std::to_string(dirty_.size()) + (dirty_.size() == 1 ? " value" : " values") +
                        " could not be saved to " + file_.string() +
                        " before the store closed and are lost: " + names);
    }
    close(true);
}

std::string_view PrefsStore::kindName(Kind kind) {
    switch (kind) {
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    }
    return "?";
}

// --- Cache -------------------------------------------------------------------------------

const PrefsStore::Value* PrefsStore::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->value;
}

PrefsStore::Cache::iterator PrefsStore::addSlot(std::string key, Value value) {
    const auto it = cache_.emplace(std::move(key), Slot{std::move(value)}).first;
    index_.emplace(std::string_view(it->first), &it->second);
    return it;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    const Value* value = find(key);
    const int* stored = value ? std::get_if<int>(value) : nullptr;
    return stored ? *stored : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    const Value* value = find(key);
    const float* stored = value ? std::get_if<float>(value) : nullptr;
    return stored ? *stored : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    const Value* value = find(key);
    const std::string* stored = value ? std::get_if<std::string>(value) : nullptr;
    return stored ? *stored : std::string(def);
}

bool PrefsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void PrefsStore::setInt(std::string_view key, int value) { set(key, value); }
void PrefsStore::setFloat(std::string_view key, float value) { set(key, value); }
void PrefsStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void PrefsStore::set(std::string_view key, Value value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = addSlot(std::string(key), std::move(value));
    } else {
        Slot& slot = it->second;
        // A clean slot mirrors the file, so writing its own value again changes nothing there.
        if (!slot.dirty && sameValue(slot.value, value))
            return;
        if (!slot.dirty)
            slot.saved = std::move(slot.value);
        slot.value = std::move(value);
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(it);
    }
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [key, slot] : cache_) {
        Entry entry{key, Kind(slot.value.index()), {}};
        if (const int* i = std::get_if<int>(&slot.value)) {
            entry.value = std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&slot.value)) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, *f).ptr;
            entry.value.assign(text, end);
        } else {
            entry.value = std::get<std::string>(slot.value);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// --- File --------------------------------------------------------------------------------

void PrefsStore::openFile() {
    std::string why;
    bool unreadable = false;
    if (connect(kOpenBusyTimeoutMs, why, unreadable))
        return;
    nextOpen_ = Clock::now() + kReopenInterval;
    if (!unreadable && readSaved()) {
        failed(why);
        return;
    }
    failing_ = true;
    Debug::LogError("Prefs: progress cannot be read from or saved to " + file_.string() + " (" + why +
                    "); the game starts without it, and what it saves once writing works never replaces a value "
                    "saved there");
}

bool PrefsStore::connect(int busyTimeoutMs, std::string& why, bool& unreadable) {
    unreadable = false;
    const std::filesystem::path parent = file_.parent_path();
    std::error_code ec;
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec) {
        why = "cannot create the directory " + parent.string() + ": " + ec.message();
        return false;
    }

    // A file without the database header is moved aside before SQLite opens it: SQLite would
    // reset a -wal file it cannot apply, and the moved-aside files should be as they were.
    Rows rows;
    walSuspect_ = false;
    why = headerProblem(file_);
    OpenResult result = why.empty() ? tryOpen(busyTimeoutMs, rows, why) : OpenResult::Corrupt;
    if (result == OpenResult::Corrupt) {
        Rows salvaged = salvage(walSuspect_);
        close();
        rows.clear();
        std::string to;
        if (std::string error = moveAside(why, to); !error.empty()) {
            why = std::move(error);
            unreadable = true;
            return false;
        }
        const std::size_t carried = salvaged.size();
        // Taken as the file's rows, so that a fresh file gets every one of them written.
        adopt(std::move(salvaged));
        Debug::LogError("Prefs: " + file_.string() + " was damaged (" + why + "); it is kept as " + to +
                        " with its -wal and -shm files, and " +
                        (carried == 0 ? std::string("nothing in it could be read: the progress starts afresh")
                                      : std::to_string(carried) + " saved values read from it go on in a new store"));
        result = tryOpen(busyTimeoutMs, rows, why);
    }
    if (result != OpenResult::Ok) {
        close();
        if (std::string problem = writeAccessProblem(file_); !problem.empty())
            why = problem + "; " + why;
        return false;
    }
    adopt(std::move(rows));
    return true;
}

PrefsStore::OpenResult PrefsStore::tryOpen(int busyTimeoutMs, Rows& rows, std::string& why) {
    // Whether the -wal file holds frames this connection did not write, from before it opened.
    const bool walFound = hasWal(file_);
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? errorText(db_) : sqlite3_errstr(rc);
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    // Closing must not copy a -wal file found damaged into the file: only close(true) lets it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite opens a file it may not write read-only.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    // Runs one statement to its end and returns its code; `firstText` gets the first column
    // of the first row, if any.
    auto run = [&](const char* sql, std::string* firstText = nullptr) {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW && firstText && firstText->empty()) {
                const auto* text = sqlite3_column_text(stmt, 0);
                *firstText = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
        else
            why = errorText(db_);
        sqlite3_finalize(stmt);
        return code;
    };

    std::string mode;
    if ((rc = run("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    if (mode != "wal")
        Debug::Log("Prefs: " + file_.string() + " cannot use WAL journaling; using " + inQuotes(mode));
    // Commits are not synced. What is synced is the file and the WAL as a checkpoint copies
    // (the checkpoint thread's work), and the header of the WAL when a commit starts it anew
    // after a checkpoint, which keeps frames already copied from being applied again after a
    // power cut: one small fdatasync of the WAL, once per thousand pages.
    if ((rc = run("PRAGMA synchronous=NORMAL")) != SQLITE_OK || (rc = run("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK)
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;

    // The full check: the quick one misses rows out of order, as a foreign -wal file leaves them.
    std::string check;
    if ((rc = run("PRAGMA integrity_check", &check)) != SQLITE_OK)
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    if (check != "ok") {
        why = "integrity check: " + check;
        return OpenResult::Corrupt;
    }
    if (walFound && walIsForeign(why)) {
        walSuspect_ = true;
        return OpenResult::Corrupt;
    }

    if ((rc = run(kCreateTable)) != SQLITE_OK)
        return isUnreadableTable(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    // A connection may read and still not write (SQLite falls back to reading when it cannot
    // write the -shm file): taking the write lock once tells.
    if ((rc = run("BEGIN IMMEDIATE")) != SQLITE_OK || (rc = run("COMMIT")) != SQLITE_OK)
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;

    // Prepared before the rows load, so that a table laid out differently is found before any
    // row of it is reported.
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &upsert_}, {"BEGIN IMMEDIATE", &begin_}, {"COMMIT", &commit_}, {"ROLLBACK", &rollback_}};
    for (const auto& [sql, stmt] : statements) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            why = errorText(db_);
            return isUnreadableTable(rc) ? OpenResult::Corrupt : OpenResult::Failed;
        }
    }

    const OpenResult loaded = loadRows(db_, rows, why);
    if (loaded == OpenResult::Ok) {
        sqlite3_busy_handler(db_, &waitAMoment, nullptr);
        checkpointer_ = std::make_unique<Checkpointer>(file_);
        sqlite3_wal_hook(db_, &Checkpointer::onCommit, checkpointer_.get());
    }
    return loaded;
}

bool PrefsStore::walIsForeign(std::string& why) {
    sqlite3* alone = openFileAlone(file_);
    if (!alone)
        return false;
    const std::int64_t fileGeneration = firstInteger(alone, "PRAGMA user_version", -1);
    const std::int64_t fileId = firstInteger(alone, "PRAGMA application_id", 0);
    sqlite3_close(alone);
    const std::int64_t walGeneration = firstInteger(db_, "PRAGMA user_version", 0);
    const std::int64_t walId = firstInteger(db_, "PRAGMA application_id", 0);
    if (fileId != 0 && walId != 0 && fileId != walId) {
        why = "its -wal file belongs to another store";
        return true;
    }
    if (walGeneration < fileGeneration) {
        why = "its -wal file holds an earlier state than the file (generation " + std::to_string(walGeneration) +
              ", the file's " + std::to_string(fileGeneration) + ")";
        return true;
    }
    return false;
}

std::string PrefsStore::decode(std::string_view kind, int type, std::int64_t integer, std::string_view text,
                               Value& value) {
    if (kind == kindName(Kind::Int)) {
        if (type == SQLITE_INTEGER && integer >= std::numeric_limits<int>::min() &&
            integer <= std::numeric_limits<int>::max()) {
            value = int(integer);
            return {};
        }
        return "the value does not fit kind int";
    }
    if (kind == kindName(Kind::Float)) {
        if (type == SQLITE_INTEGER && integer >= 0 && integer <= std::int64_t(std::numeric_limits<std::uint32_t>::max())) {
            value = std::bit_cast<float>(std::uint32_t(integer));
            return {};
        }
        return "the value does not fit kind float";
    }
    if (kind == kindName(Kind::String)) {
        if (type == SQLITE_TEXT) {
            value = std::string(text);
            return {};
        }
        return "the value does not fit kind string";
    }
    return "unknown kind " + inQuotes(kind);
}

int PrefsStore::readRows(sqlite3* db, const char* sql, Rows& rows, std::string& why, bool report) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        why = errorText(db);
        return rc;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", std::size_t(sqlite3_column_bytes(select, 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string_view kind(kindText ? kindText : "", std::size_t(sqlite3_column_bytes(select, 1)));
        const int type = sqlite3_column_type(select, 2);
        std::string_view text;
        if (type == SQLITE_TEXT) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            text = std::string_view(chars ? chars : "", std::size_t(sqlite3_column_bytes(select, 2)));
        }

        Value value;
        const std::string problem = sqlite3_column_type(select, 0) != SQLITE_TEXT
                                        ? "its key is not text"
                                        : decode(kind, type, sqlite3_column_int64(select, 2), text, value);
        if (problem.empty())
            rows.emplace_back(std::move(key), std::move(value));
        else if (report)
            Debug::Log("Prefs: skipped the stored value of " + inQuotes(key) + " in " + file_.string() + ": " +
                       problem);
    }
    if (rc != SQLITE_DONE)
        why = errorText(db);
    sqlite3_finalize(select);
    return rc;
}

PrefsStore::OpenResult PrefsStore::loadRows(sqlite3* db, Rows& rows, std::string& why) {
    // Skipped rows are reported at the first read only; a later read finds them again.
    const int rc = readRows(db, kSelectAll, rows, why, !rowsRead_);
    if (rc == SQLITE_DONE) {
        rowsRead_ = true;
        return OpenResult::Ok;
    }
    return isUnreadableTable(rc) ? OpenResult::Corrupt : OpenResult::Failed;
}

PrefsStore::Rows PrefsStore::salvage(bool walSuspect) {
    // Through the table: in key order up to the first damaged page, then from the other end
    // back to it.
    auto throughTable = [this](sqlite3* db) {
        Rows rows;
        std::string ignored;
        if (db && readRows(db, "SELECT key, kind, value FROM prefs ORDER BY key", rows, ignored, false) != SQLITE_DONE)
            readRows(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC", rows, ignored, false);
        return rows;
    };
    Rows withWal = throughTable(db_);
    sqlite3* alone = openFileAlone(file_);
    const bool aloneIntact = alone && integrityCheck(alone) == "ok";
    Rows fileAlone = throughTable(alone);
    sqlite3_close(alone);
    Rows pages;
    for (ScannedRow& row : scanPages(file_)) {
        Value value;
        if (decode(row.kind, row.isText ? SQLITE_TEXT : SQLITE_INTEGER, row.integer, row.text, value).empty())
            pages.emplace_back(std::move(row.key), std::move(value));
    }

    // The most trusted reading of a key wins: the file with its -wal file, unless the -wal file
    // is what is wrong (the file alone is intact, or the WAL is from another time or store),
    // when nothing of it is taken; the pages last, since a page no longer in use may hold an
    // earlier value.
    if (walSuspect || aloneIntact)
        withWal.clear();
    std::map<std::string, Value, std::less<>> merged;
    for (Rows* source : {&withWal, &fileAlone, &pages})
        for (auto& [key, value] : *source)
            merged.try_emplace(std::move(key), std::move(value));
    Rows out;
    out.reserve(merged.size());
    for (auto& [key, value] : merged)
        out.emplace_back(key, std::move(value));
    return out;
}

bool PrefsStore::readSaved() {
    if (!pathTaken(file_.string()))
        return true;  // nothing saved yet
    // Read-only, the file is read with its -wal file when SQLite can use that; else as the
    // main file holds it ("immutable": no -shm file is needed, the -wal file is not read).
    for (const char* how : {"mode=ro", "immutable=1"}) {
        const std::string uri = "file:" + uriPath(file_) + "?" + how;
        sqlite3* db = nullptr;
        Rows rows;
        std::string why;
        const bool read =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK &&
            loadRows(db, rows, why) == OpenResult::Ok;
        sqlite3_close(db);
        if (read) {
            adopt(std::move(rows));
            return true;
        }
    }
    return false;
}

void PrefsStore::adopt(Rows rows) {
    std::set<const Slot*> inFile;
    std::vector<std::string> kept;
    for (auto& [key, value] : rows) {
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            it = addSlot(std::move(key), std::move(value));
            inFile.insert(&it->second);
            continue;
        }
        Slot& slot = it->second;
        inFile.insert(&slot);
        if (slot.dirty && slot.saved && sameValue(*slot.saved, value))
            continue;  // the file holds what this run read: the write goes on top
        if (slot.dirty)
            kept.push_back(it->first);
        slot.value = std::move(value);
        slot.dirty = false;
        slot.saved.reset();
    }
    std::erase_if(dirty_, [](Cache::iterator it) { return !it->second.dirty; });

    // What this run holds and the file lacks is written to it: a file started afresh gets it all.
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (!it->second.dirty && !inFile.contains(&it->second)) {
            it->second.dirty = true;
            dirty_.push_back(it);
        }
    }

    if (!kept.empty()) {
        std::string names;
        for (const std::string& key : kept)
            names += (names.empty() ? "" : ", ") + inQuotes(key);
        Debug::Log("Prefs: kept the values saved in " + file_.string() + " for " + names +
                   ": they changed there while this run could not save");
    }
}

PrefsStore::Moved PrefsStore::moveFilesAside(const std::filesystem::path& file, std::string_view tag) {
    const std::string from = file.string();
    const std::string base = from + "." + std::string(tag) + "-" + localTimeStamp();
    auto taken = [](const std::string& name) {
        if (pathTaken(name))
            return true;
        for (const char* suffix : kCompanionSuffixes)
            if (pathTaken(name + suffix))
                return true;
        return false;
    };
    std::string to = base;
    for (int n = 2; taken(to); ++n)
        to = base + "-" + std::to_string(n);

    // The main file goes first: a companion left behind would be applied to a fresh file of
    // the old name, so the store only starts fresh once every companion has moved too.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    for (const char* suffix : kCompanionSuffixes) {
        if (ec)
            break;
        if (pathTaken(from + suffix))
            std::filesystem::rename(from + suffix, to + suffix, ec);
    }
    if (ec)
        return {to, "moving it to " + to + " failed: " + ec.message()};
    return {to, {}};
}

bool PrefsStore::inUse(const std::filesystem::path& file) {
    if (!pathTaken(file.string()))
        return false;
    // In WAL mode every open connection holds a shared lock for as long as it is open; the
    // exclusive locking mode cannot be taken while one does.
    sqlite3* db = nullptr;
    bool busy = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    }
    sqlite3_close(db);
    return busy;
}

std::string PrefsStore::moveAside(const std::string& why, std::string& to) {
    Moved moved = moveFilesAside(file_, "corrupt");
    to = moved.to.string();
    if (!moved.error.empty())
        return "the file cannot be read (" + why + ") and " + moved.error;
    return {};
}

void PrefsStore::close(bool clean) {
    checkpointer_.reset();
    for (sqlite3_stmt** stmt : {&upsert_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        if (clean) {
            // The WAL goes into the file, synced; closing then removes the -wal and -shm
            // files, unless another connection still has the file open.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        }
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// --- Commit ------------------------------------------------------------------------------

void PrefsStore::commitFrame() { commit(false); }

void PrefsStore::saveNow() { commit(true); }

void PrefsStore::commit(bool now) {
    if (dirty_.empty())
        return;
    if (!now && db_ && Clock::now() < nextRetry_)
        return;  // the last commit failed for room a moment ago
    if (!file_.empty() && !db_) {
        const Clock::time_point time = Clock::now();
        if (!now && time < nextOpen_)
            return;
        nextOpen_ = time + kReopenInterval;
        std::string why;
        bool unreadable = false;
        if (!connect(0, why, unreadable)) {
            failed(why);
            return;
        }
    }
    if (db_ && !dirty_.empty()) {
        if (now)
            sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
        struct FrameWait {
            sqlite3*& db;  // null once a failure closed the connection
            bool restore;
            ~FrameWait() {
                if (restore && db)
                    sqlite3_busy_handler(db, &waitAMoment, nullptr);
            }
        } frameWait{db_, now};
        std::string error;
        int failure = SQLITE_OK;
        auto step = [&](sqlite3_stmt* stmt) {
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE && failure == SQLITE_OK) {
                failure = rc;
                error = errorText(db_);
            }
            sqlite3_reset(stmt);
            return rc == SQLITE_DONE;
        };

        bool ok = step(begin_);
        // The generation and the store's own id, read in the transaction, so that another
        // writer's commits count too.
        if (ok) {
            const std::int64_t generation = firstInteger(db_, "PRAGMA user_version", 0);
            std::string stamp =
                "PRAGMA user_version=" +
                std::to_string(generation < std::numeric_limits<std::int32_t>::max() ? generation + 1 : generation);
            if (firstInteger(db_, "PRAGMA application_id", 0) == 0) {
                std::random_device random;
                stamp += "; PRAGMA application_id=" +
                         std::to_string(std::uniform_int_distribution<std::int32_t>(
                             1, std::numeric_limits<std::int32_t>::max())(random));
            }
            if (const int rc = sqlite3_exec(db_, stamp.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
                failure = rc;
                error = errorText(db_);
                ok = false;
            }
        }
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            const std::string& key = (*it)->first;
            const Value& value = (*it)->second.value;
            const std::string_view kind = kindName(Kind(value.index()));
            sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, kind.data(), int(kind.size()), SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&value))
                sqlite3_bind_int64(upsert_, 3, *i);
            else if (const float* f = std::get_if<float>(&value))
                sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(*f));
            else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            ok = step(upsert_);
        }
        sqlite3_clear_bindings(upsert_);
        if (ok)
            ok = step(commit_);

        if (!ok) {
            if (!sqlite3_get_autocommit(db_))
                step(rollback_);
            if (const int code = failure & 0xff; code == SQLITE_IOERR || code == SQLITE_FULL) {
                if (std::string problem = roomProblem(file_); !problem.empty())
                    error = problem + "; " + error;
                retryDelay_ = retryDelay_ == Clock::duration{} ? Clock::duration(kFirstRetryDelay)
                                                               : std::min<Clock::duration>(2 * retryDelay_, kMaxRetryDelay);
                nextRetry_ = Clock::now() + retryDelay_;
            }
            if (connectionLost(failure)) {
                close();
                nextOpen_ = Clock::now() + kReopenInterval;
            }
            failed(error);
            return;
        }
    }
    for (const auto it : dirty_) {
        it->second.dirty = false;
        it->second.saved.reset();
    }
    dirty_.clear();
    retryDelay_ = {};
    nextRetry_ = {};
    if (db_ && writtenHook())
        writtenHook()();
    if (db_ && checkpointer_ && checkpointer_->overdue())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    recovered();
}

void PrefsStore::failed(const std::string& why) {
    if (failing_)
        return;
    failing_ = true;
    Debug::LogError("Prefs: progress cannot be saved to " + file_.string() + " (" + why +
                    "); it is kept in memory and saved again once writing works");
}

void PrefsStore::recovered() {
    if (!failing_)
        return;
    failing_ = false;
    Debug::Log("Prefs: saving progress to " + file_.string() + " works again");
}

}  // namespace haul
