// Opening the store's file: the checks before SQLite sees it, the open for writing and the
// reading of its rows, the read-only fallback, and the merge of the rows read into the cache.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "runtime/store/PrefsCheckpointer.h"
#include "runtime/store/PrefsSqlite.h"
#include "runtime/store/PrefsStore.h"
#include "runtime/store/WalFrames.h"

namespace haul {

using namespace prefs_sqlite;

namespace {

// Why `file` is not an SQLite database, judged from its first 16 bytes; empty when it is
// one, is empty (a new store) or cannot be read here (SQLite then reports why).
std::string headerProblem(const std::filesystem::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0 || std::equal(header, header + sizeof header, kMagic)) return {};
    return got < std::streamsize(sizeof header) ? "file is too short to be a database" : "file is not a database";
}

// Why a -wal file beside `file` holds progress its file lacks: the file is empty or missing, and
// SQLite would start a new store and remove the -wal file. Empty when it is not so.
std::string journalProblem(const std::filesystem::path& file) {
    const std::string wal = file.string() + "-wal";
    if (sizeOf(file.string()) != 0 || sizeOf(wal) == 0) return {};
    const WalImage image = applyWal(file, wal);
    if (image.commits == 0) return {};
    return std::string(pathTaken(file.string()) ? "the file is empty" : "the file is missing") +
           ", and its -wal file holds " + std::to_string(image.commits) +
           (image.commits == 1 ? " commit" : " commits") + " of progress";
}

// A -wal or -shm file SQLite made beside `file` while the file was read-only has the file's mode
// of then: once the player makes the file writable again, a read-only -shm file would keep
// every session from writing. Each is given the file's own mode again.
void repairCompanionModes(const std::filesystem::path& file) {
    struct stat own {};
    if (stat(file.c_str(), &own) != 0 || access(file.c_str(), W_OK) != 0)
        return;  // still read-only (or missing): nothing to repair
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = file.string() + suffix;
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(name.c_str(), W_OK) == 0) continue;
        if (chmod(name.c_str(), own.st_mode & 07777) == 0)
            Debug::Log("Prefs: " + name + " was read-only, left so while " + file.string() +
                       " was; it has the file's mode again");
    }
}

// A -wal file beside `file` that holds frames.
bool hasWal(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.string() + "-wal", ec);
    return !ec && size > 0;
}

}  // namespace

void PrefsStore::openFile() {
    std::string why;
    bool unreadable = false;
    if (connect(kOpenBusyTimeoutMs, why, unreadable)) return;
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
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        why = "cannot create the directory " + parent.string() + ": " + ec.message();
        return false;
    }

    // A file without the database header is moved aside before SQLite opens it: SQLite would
    // reset a -wal file it cannot apply, and the moved-aside files should be as they were.
    Rows rows;
    walSuspect_ = false;
    repairCompanionModes(file_);
    why = journalProblem(file_);
    if (why.empty()) why = headerProblem(file_);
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
        if (std::string problem = writeAccessProblem(file_); !problem.empty()) why = problem + "; " + why;
        return false;
    }
    adopt(std::move(rows));
    return true;
}

PrefsStore::OpenResult PrefsStore::tryOpen(int busyTimeoutMs, Rows& rows, std::string& why) {
    // Whether the -wal file holds frames this connection did not write, from before it opened.
    const bool walFound = hasWal(file_);
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
        if (code == SQLITE_DONE) code = SQLITE_OK;
        else why = errorText(db_);
        sqlite3_finalize(stmt);
        return code;
    };

    std::string mode;
    if ((rc = run("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    if (mode != "wal") Debug::Log("Prefs: " + file_.string() + " cannot use WAL journaling; using " + inQuotes(mode));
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

    if ((rc = run(kCreateTable)) != SQLITE_OK) return isUnreadableTable(rc) ? OpenResult::Corrupt : OpenResult::Failed;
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
    if (!alone) return false;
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
        if (type == SQLITE_INTEGER && integer >= 0 &&
            integer <= std::int64_t(std::numeric_limits<std::uint32_t>::max())) {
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
        if (problem.empty()) rows.emplace_back(std::move(key), std::move(value));
        else if (report)
            Debug::Log("Prefs: skipped the stored value of " + inQuotes(key) + " in " + file_.string() + ": " +
                       problem);
    }
    if (rc != SQLITE_DONE) why = errorText(db);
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

bool PrefsStore::readSaved() {
    if (!pathTaken(file_.string())) return true;  // nothing saved yet
    // Read-only, the file is read with its -wal file when SQLite can use that; else as the
    // main file holds it ("immutable": no -shm file is needed, the -wal file is not read).
    for (const char* how : {"mode=ro", "immutable=1"}) {
        const std::string uri = "file:" + uriPath(file_) + "?" + how;
        sqlite3* db = nullptr;
        Rows rows;
        std::string why;
        const bool read =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK &&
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
        if (slot.dirty) kept.push_back(it->first);
        slot.value = std::move(value);
        slot.dirty = false;
        slot.saved.reset();
        ++detail::prefsVersionCount;  // the file's value is read from now on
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
        for (const std::string& key : kept) names += (names.empty() ? "" : ", ") + inQuotes(key);
        Debug::Log("Prefs: kept the values saved in " + file_.string() + " for " + names +
                   ": they changed there while this run could not save");
    }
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

}  // namespace haul
