// The damaged store's salvage: every row that can still be read from it, and moving its files
// aside.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <system_error>

#include "runtime/store/PageScan.h"
#include "runtime/store/PrefsSqlite.h"
#include "runtime/store/PrefsStore.h"
#include "runtime/store/WalFrames.h"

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
    auto scanned = [this](const std::filesystem::path& file) {
        Rows rows;
        for (ScannedRow& row : scanPages(file)) {
            Value value;
            if (decode(row.kind, row.isText ? SQLITE_TEXT : SQLITE_INTEGER, row.integer, row.text, value).empty())
                rows.emplace_back(std::move(row.key), std::move(value));
        }
        return rows;
    };
    Rows withWal = throughTable(db_);
    sqlite3* alone = openFileAlone(file_);
    // An empty file passes the check too; it is no reading of the store.
    const bool aloneIntact = alone && sizeOf(file_.string()) > 0 && integrityCheck(alone) == "ok";
    Rows fileAlone = throughTable(alone);
    sqlite3_close(alone);
    Rows pages = scanned(file_);

    // The -wal file's committed frames laid over the file by hand, as SQLite does not read a
    // -wal file beside an empty or damaged file: read through the table and page by page.
    Rows imageRows, imagePages;
    if (!walSuspect && !aloneIntact) {
        if (const WalImage image = applyWal(file_, file_.string() + "-wal"); image.commits > 0) {
            std::string temp = (std::filesystem::temp_directory_path() / "haul-prefs-wal-XXXXXX").string();
            if (const int fd = mkstemp(temp.data()); fd >= 0) {
                const bool written = ::write(fd, image.bytes.data(), image.bytes.size()) == ssize_t(image.bytes.size());
                ::close(fd);
                if (written) {
                    sqlite3* db = openFileAlone(temp);
                    imageRows = throughTable(db);
                    sqlite3_close(db);
                    imagePages = scanned(temp);
                }
                ::unlink(temp.c_str());
            }
        }
    }

    // The most trusted reading of a key wins: the file with its -wal file, unless the -wal file
    // is what is wrong (the file alone is intact, or the WAL is from another time or store),
    // when nothing of it is taken; the pages last, since a page no longer in use may hold an
    // earlier value.
    if (walSuspect || aloneIntact) withWal.clear();
    std::map<std::string, Value, std::less<>> merged;
    for (Rows* source : {&withWal, &imageRows, &fileAlone, &imagePages, &pages})
        for (auto& [key, value] : *source) merged.try_emplace(std::move(key), std::move(value));
    Rows out;
    out.reserve(merged.size());
    for (auto& [key, value] : merged) out.emplace_back(key, std::move(value));
    return out;
}

PrefsStore::Moved PrefsStore::moveFilesAside(const std::filesystem::path& file, std::string_view tag) {
    const std::string from = file.string();
    const std::string base = from + "." + std::string(tag) + "-" + localTimeStamp();
    auto taken = [](const std::string& name) {
        if (pathTaken(name)) return true;
        for (const char* suffix : kCompanionSuffixes)
            if (pathTaken(name + suffix)) return true;
        return false;
    };
    std::string to = base;
    for (int n = 2; taken(to); ++n) to = base + "-" + std::to_string(n);

    // The main file goes first: a companion left behind would be applied to a fresh file of
    // the old name, so the store only starts fresh once every companion has moved too.
    // A journal without its file (progress that only the -wal file holds) moves all the same.
    std::error_code ec;
    if (pathTaken(from)) std::filesystem::rename(from, to, ec);
    for (const char* suffix : kCompanionSuffixes) {
        if (ec) break;
        if (pathTaken(from + suffix)) std::filesystem::rename(from + suffix, to + suffix, ec);
    }
    if (ec) return {to, "moving it to " + to + " failed: " + ec.message()};
    return {to, {}};
}

namespace {

// Whether another process holds an fcntl lock on `bytes` bytes of `file` from `start` (a read
// lock, as an open SQLite connection holds one, or a write lock). The file is opened to ask and
// nothing else: no byte of it changes.
bool lockedByOthers(const std::string& file, off_t start, off_t bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = bytes;
    const bool locked = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace

bool PrefsStore::inUse(const std::filesystem::path& file) {
    // In WAL mode every open connection holds a read lock on the file's shared-lock bytes (from
    // 2^30 + 2, 510 of them) and on the -shm file's byte 128 for as long as it is open. Asking
    // for the locks opens no connection: one could apply and remove a -wal file.
    constexpr off_t kSharedFirst = 0x40000000 + 2, kSharedSize = 510, kShmAlive = 128;
    return lockedByOthers(file.string(), kSharedFirst, kSharedSize) ||
           lockedByOthers(file.string() + "-shm", kShmAlive, 1);
}

std::string PrefsStore::moveAside(const std::string& why, std::string& to) {
    Moved moved = moveFilesAside(file_, "corrupt");
    to = moved.to.string();
    if (!moved.error.empty()) return "the file cannot be read (" + why + ") and " + moved.error;
    return {};
}

}  // namespace haul
