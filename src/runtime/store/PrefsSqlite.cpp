#include "runtime/store/PrefsSqlite.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <ctime>
#include <system_error>

namespace haul::prefs_sqlite {

int waitAMoment(void*, int tries) {
    // 20 sleeps of 250 µs make up the 5 ms; returning 0 then ends the wait, and the blocked call
    // fails with SQLITE_BUSY.
    if (tries >= 20) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
    return 1;
}

std::string writeAccessProblem(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot create files in " + dir.string() + ": " + std::strerror(errno);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string name = file.string() + suffix;
        // A missing file is no obstacle, since the directory check above has shown that it can be
        // created.
        if (access(name.c_str(), W_OK) != 0 && errno != ENOENT)
            return "cannot write " + name + ": " + std::strerror(errno);
    }
    return {};
}

std::string errorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int code = sqlite3_system_errno(db)) text += std::string(": ") + std::strerror(code);
    return text;
}

std::string uriPath(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : file.string()) {
        // A '?' or '#' left as it is would end the path inside the URI; a space becomes %20. The
        // unsigned byte keeps isalnum() defined and c >> 4 within 0 to 15.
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
    // The link itself is looked at, not its target, so a dangling link still counts as taken.
    const auto status = std::filesystem::symlink_status(path, ec);
    return status.type() != std::filesystem::file_type::not_found;
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

std::int64_t firstInteger(sqlite3* db, const char* sql, std::int64_t fallback) {
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

sqlite3* openFileAlone(const std::filesystem::path& file) {
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must not
    // be written while this connection reads it.
    const std::string uri = "file:" + uriPath(file) + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still allocates a handle, which has to be closed; closing null
        // does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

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

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace haul::prefs_sqlite
