// The store's cache of values and its commits; opening the file is PrefsOpen.cpp, the damaged
// file's salvage PrefsSalvage.cpp, the checkpoint thread PrefsCheckpointer.cpp.
#include "runtime/store/PrefsStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "runtime/store/PrefsCheckpointer.h"
#include "runtime/store/PrefsSqlite.h"

namespace haul {

using namespace prefs_sqlite;

namespace {

static_assert(sizeof(int) == 4, "ints are stored as 32-bit values");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "floats are stored as their 32-bit IEEE-754 pattern");

// A commit that failed for room waits this long before its retry, doubling up to the maximum.
constexpr auto kFirstRetryDelay = std::chrono::seconds(1);
constexpr auto kMaxRetryDelay = std::chrono::seconds(8);

// A commit failing with one of these will not succeed on the same connection: it is closed and
// the file opened again.
bool connectionLost(int rc) {
    // The low byte is the primary result code; extended codes carry their detail in the bits above
    // it.
    rc &= 0xff;
    return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || isCorruption(rc);
}

// Why writes to `file` may run out of room (a full disk, a file size limit); empty when no
// reason shows.
std::string roomProblem(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    struct statvfs disk {};
    // Less than 64 KiB available to ordinary users counts as full. The product is taken in 64 bits
    // so that large disks do not overflow it.
    if (statvfs(dir.c_str(), &disk) == 0 && std::uint64_t(disk.f_bavail) * disk.f_frsize < 64 * 1024)
        return "the disk of " + dir.string() + " is full";
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return "files are limited to " + std::to_string(limit.rlim_cur) + " bytes";
    return {};
}

// One hook shared by all stores, built on first use, so it can be set before any store exists.
std::function<void()>& writtenHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& file) {
    // A write past the file size limit then fails (EFBIG), as on a full disk, instead of
    // ending the process.
    static std::once_flag ignoreFileSizeSignal;
    std::call_once(ignoreFileSizeSignal, [] { signal(SIGXFSZ, SIG_IGN); });
    // The constructor is private, so std::make_unique cannot reach it. The store is returned
    // whatever openFile() meets.
    std::unique_ptr<PrefsStore> store(new PrefsStore(file));
    store->openFile();
    return store;
}

void PrefsStore::setWrittenHook(std::function<void()> hook) { writtenHook() = std::move(hook); }

// The empty path is what marks a store without a file: db_ stays null, and commit() goes straight
// to committed().
std::unique_ptr<PrefsStore> PrefsStore::inMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore({})); }

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
    commit(true);
    // A successful commit empties dirty_, so whatever is left here failed to be written. At most
    // ten keys are named, to keep the line short.
    if (!dirty_.empty() && !file_.empty()) {
        std::string names;
        for (std::size_t i = 0; i < dirty_.size() && i < 10; ++i) names += (i ? ", " : "") + inQuotes(dirty_[i]->first);
        if (dirty_.size() > 10) names += ", ...";
        Debug::LogError("Prefs: " + std::to_string(dirty_.size()) + (dirty_.size() == 1 ? " value" : " values") +
                        " could not be saved to " + file_.string() + " before the store closed and are lost: " + names);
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

// index_ holds a view of the key and a pointer to the slot, both inside the map's node. Map nodes
// do not move when others are added, so these stay valid until the entry itself is erased; code
// that erases one must remove it from index_ first.
PrefsStore::Cache::iterator PrefsStore::addSlot(std::string key, Value value) {
    const auto it = cache_.emplace(std::move(key), Slot{std::move(value)}).first;
    index_.emplace(std::string_view(it->first), &it->second);
    ++detail::prefsVersionCount;
    return it;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    const Value* value = find(key);
    // get_if gives null for another kind, so a float stored under the key yields `def` here and is
    // not converted.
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

// Changes the cache only; the file follows at the next commit. If the file holds 5, setting 7
// makes the slot dirty with saved = 5. Setting 5 again before the commit leaves it dirty, because
// only a clean slot is compared, and the row is written once with 5.
void PrefsStore::set(std::string_view key, Value value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = addSlot(std::string(key), std::move(value));
    } else {
        Slot& slot = it->second;
        // A clean slot mirrors the file, so writing its own value again changes nothing there.
        if (!slot.dirty && sameValue(slot.value, value)) return;
        // Only the first write after a commit may fill `saved`; a second would replace the file's
        // value with one that was never written. A new key gets none.
        if (!slot.dirty) slot.saved = std::move(slot.value);
        slot.value = std::move(value);
        ++detail::prefsVersionCount;
    }
    // The flag keeps a key from entering dirty_ twice, however often it is set before the commit.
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
            // to_chars without a precision gives the shortest text that reads back to the same
            // float. It writes no terminating null, so the end pointer marks the length.
            const auto end = std::to_chars(text, text + sizeof text, *f).ptr;
            entry.value.assign(text, end);
        } else {
            entry.value = std::get<std::string>(slot.value);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// --- Commit ------------------------------------------------------------------------------

void PrefsStore::commitFrame() { commit(false); }

void PrefsStore::saveNow() { commit(true); }

// The one path for frame commits, saveNow() and the destructor: open the file again if needed,
// write the dirty keys, then settle in committed() or commitFailed(). The dirty marks are cleared
// only in committed(), so an early return or a failure leaves each pending value for a later
// commit.
void PrefsStore::commit(bool now) {
    if (dirty_.empty()) return;
    // This delay holds only while a connection is open; without one, reconnect() has its own limit
    // in nextOpen_.
    if (!now && db_ && Clock::now() < nextRetry_) return;  // the last commit failed for room a moment ago
    if (!file_.empty() && !db_ && !reconnect(now)) return;
    if (db_) {
        // Setting a timeout replaces the connection's busy handler, so the short one for frames
        // has to be put back after the write.
        if (now) sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
        Failure failure;
        const bool written = writeDirty(failure);
        if (now && db_) sqlite3_busy_handler(db_, &waitAMoment, nullptr);
        if (!written) {
            commitFailed(failure);
            return;
        }
    }
    committed();
}

bool PrefsStore::reconnect(bool now) {
    const Clock::time_point time = Clock::now();
    if (!now && time < nextOpen_) return false;
    // Set before the attempt, so that a failed one also holds back the following frames.
    nextOpen_ = time + kReopenInterval;
    std::string why;
    bool unreadable = false;
    if (!connect(0, why, unreadable)) {
        failed(why);
        return false;
    }
    return true;
}

// Runs begin_, the generation stamp, one upsert for each dirty key and commit_, stopping at the
// first failure. The cache and the dirty marks are not touched here.
bool PrefsStore::writeDirty(Failure& failure) {
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        // Only the first error is kept, so a rollback that fails afterwards cannot hide the cause.
        // The reset below makes the statement ready for its next row or commit.
        if (rc != SQLITE_DONE && failure.code == SQLITE_OK) failure = {rc, errorText(db_)};
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    bool ok = step(begin_) && stampGeneration(failure);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        bindRow((*it)->first, (*it)->second.value);
        ok = step(upsert_);
    }
    // The bindings point into the cache's strings without copying them, so they are dropped before
    // those strings can change.
    sqlite3_clear_bindings(upsert_);
    if (ok) ok = step(commit_);
    // SQLite ends the transaction by itself on some errors, such as a full disk, and there is none
    // if BEGIN failed. Autocommit being off shows that one is still open and needs the rollback.
    if (!ok && !sqlite3_get_autocommit(db_)) step(rollback_);
    return ok;
}

bool PrefsStore::stampGeneration(Failure& failure) {
    // The generation and the store's own id, read in the transaction, so that another
    // writer's commits count too.
    const std::int64_t generation = firstInteger(db_, "PRAGMA user_version", 0);
    // A generation of 41 becomes 42. user_version is a signed 32-bit field, so at 2147483647 the
    // count stays where it is instead of wrapping to a negative number, which would look older.
    std::string stamp =
        "PRAGMA user_version=" +
        std::to_string(generation < std::numeric_limits<std::int32_t>::max() ? generation + 1 : generation);
    // 0 means that the file has no id yet, so the random range starts at 1. An id once set is
    // kept.
    if (firstInteger(db_, "PRAGMA application_id", 0) == 0) {
        std::random_device random;
        stamp += "; PRAGMA application_id=" + std::to_string(std::uniform_int_distribution<std::int32_t>(
                                                  1, std::numeric_limits<std::int32_t>::max())(random));
    }
    if (const int rc = sqlite3_exec(db_, stamp.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        failure = {rc, errorText(db_)};
        return false;
    }
    return true;
}

// Fills the three parameters of kUpsert. The text is bound as SQLITE_STATIC, so `key` and `value`
// must stay unchanged until the statement has been stepped.
void PrefsStore::bindRow(const std::string& key, const Value& value) {
    const std::string_view kind = kindName(Kind(value.index()));
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, kind.data(), int(kind.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        // Going through an unsigned 32-bit integer keeps the stored number from being negative:
        // 1.0f is stored as 1065353216 and -0.0f as 2147483648.
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

void PrefsStore::commitFailed(Failure failure) {
    if (const int code = failure.code & 0xff; code == SQLITE_IOERR || code == SQLITE_FULL) {
        if (std::string problem = roomProblem(file_); !problem.empty()) failure.error = problem + "; " + failure.error;
        // A zero delay means that no failure for room has come since the last success. Repeated
        // failures give 1, 2, 4, 8 and then 8 s again.
        retryDelay_ = retryDelay_ == Clock::duration{} ? Clock::duration(kFirstRetryDelay)
                                                       : std::min<Clock::duration>(2 * retryDelay_, kMaxRetryDelay);
        nextRetry_ = Clock::now() + retryDelay_;
    }
    if (connectionLost(failure.code)) {
        if (std::string problem = writeAccessProblem(file_); !problem.empty())
            failure.error = problem + "; " + failure.error;
        // Closed without the clean flag, so no checkpoint is forced on a file that may be damaged
        // or read-only. The next attempt, through reconnect(), is held back for frames by
        // nextOpen_.
        close();
        nextOpen_ = Clock::now() + kReopenInterval;
    }
    failed(failure.error);
}

void PrefsStore::committed() {
    // Also reached by a store without a file, hence the db_ tests below. Dropping `saved` makes
    // the cached value the new picture of the file, against which set() compares.
    for (const auto it : dirty_) {
        it->second.dirty = false;
        it->second.saved.reset();
    }
    dirty_.clear();
    retryDelay_ = {};
    nextRetry_ = {};
    if (db_ && writtenHook()) writtenHook()();
    // A passive checkpoint copies what it can without waiting for other readers or writers. Its
    // result is not needed: the commit is already in the WAL, and a later checkpoint can copy the
    // rest.
    if (db_ && checkpointer_ && checkpointer_->overdue())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    recovered();
}

void PrefsStore::failed(const std::string& why) {
    // failing_ stays set until recovered(), so a failure repeated at each retry is logged once.
    if (failing_) return;
    failing_ = true;
    Debug::LogError("Prefs: progress cannot be saved to " + file_.string() + " (" + why +
                    "); it is kept in memory and saved again once writing works");
}

void PrefsStore::recovered() {
    // Runs after each successful commit, but logs only when failed() has logged before.
    if (!failing_) return;
    failing_ = false;
    // Where the line that saving failed went (the error log, which the player sees on the
    // terminal and in the window's panel), so goes the line that ends it.
    Debug::LogError("Prefs: saving progress to " + file_.string() + " works again");
}

}  // namespace haul
