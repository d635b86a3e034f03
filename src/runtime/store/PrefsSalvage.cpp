// The damaged store's salvage: every row that can still be read from it, and moving its files
// aside.
#include <sqlite3.h>

#include <map>
#include <system_error>

#include "runtime/store/PageScan.h"
#include "runtime/store/PrefsSqlite.h"
#include "runtime/store/PrefsStore.h"

namespace haul {

using namespace prefs_sqlite;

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

}  // namespace haul
