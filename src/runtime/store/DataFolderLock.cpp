#include "runtime/store/DataFolderLock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/Log.h"
#include "runtime/store/RegularFile.h"

namespace haul {

namespace {

namespace fs = std::filesystem;

enum class Take { Held, Busy, NoFile, Refused };

// Opens the lock file of `folder` and takes its lock without waiting. A missing file is made
// under a temporary name, locked, and only then linked into place, so that whoever finds the
// file under its name finds it locked by its maker. The lock is only kept when the file still
// has its name afterwards (removeAbandoned() may have just removed the folder's files). A lock
// file that is not a regular file (a symbolic link, a FIFO, a folder) is refused, with `why`
// saying what it is: a FIFO would block the open, and a link would lock some other file.
Take take(const fs::path& folder, int& fdOut, bool& made, std::string& why) {
    const fs::path file = folder / DataFolderLock::kFileName;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = openRegularFile(file, O_RDONLY, Links::Refuse, why);
        if (fd < 0 && (errno == ELOOP || errno == EINVAL || errno == EISDIR)) return Take::Refused;
        if (fd < 0 && errno == ENOENT) {
            std::string temp = (folder / (std::string(DataFolderLock::kFileName) + ".XXXXXX")).string();
            fd = mkostemp(temp.data(), O_CLOEXEC);
            if (fd < 0) return Take::NoFile;
            flock(fd, LOCK_EX | LOCK_NB);  // a fresh file nobody else knows of
#ifdef __EMSCRIPTEN__
            // The browser's file system has no hard links; a page runs alone in its thread, so
            // nobody can make the file between the look above and this rename.
            const bool linked = ::rename(temp.c_str(), file.c_str()) == 0;
#else
            const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
#endif
            ::unlink(temp.c_str());
            if (linked) {
                fdOut = fd;
                made = true;
                return Take::Held;
            }
            ::close(fd);
            if (errno == EEXIST) continue;  // another process made it first
            return Take::NoFile;
        }
        if (fd < 0) return Take::NoFile;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return Take::Busy;
            return Take::NoFile;
        }
        struct stat opened {
        }, named{};
        if (fstat(fd, &opened) == 0 && stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fdOut = fd;
            return Take::Held;
        }
        ::close(fd);
    }
    return Take::NoFile;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const fs::path& folder, std::string& why, bool* busy) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    int fd = -1;
    std::string refused;
    bool made = false;
    switch (take(folder, fd, made, refused)) {
        case Take::Held:
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd, made ? folder / kFileName : fs::path()));
        case Take::Busy:
            why = "the data folder " + folder.string() + " is in use by another running game";
            if (busy) *busy = true;
            return nullptr;
        case Take::Refused:
            why = "the lock file " + (folder / kFileName).string() + " " + refused +
                  "; remove it to play on this data folder";
            return nullptr;
        case Take::NoFile: break;
    }
    Debug::Log("Prefs: cannot lock the data folder " + folder.string() + " (" + std::strerror(errno) +
               "); running without the lock");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1, {}));
}

void DataFolderLock::removeAbandoned(const fs::path& parent, std::string_view prefix) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path folder = it->path();
        std::error_code own;
        if (!folder.filename().string().starts_with(prefix) || !it->is_directory(own) || it->is_symlink(own)) continue;
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0 || info.st_uid != geteuid()) continue;  // another user's
        std::string why;
        const int fd = openRegularFile(folder / kFileName, O_RDONLY, Links::Refuse, why);
        if (fd < 0) {
            const int error = errno;
            const auto modified = fs::last_write_time(folder, own);
            if (error != ENOENT || own || now - modified < std::chrono::hours(1)) continue;
        } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;  // its run goes on
        }
        // Held while the folder goes, so that no run can take it meanwhile.
        fs::remove_all(folder, own);
        if (fd >= 0) ::close(fd);
    }
}

void DataFolderLock::removeIfMade() {
    if (fd_ < 0 || made_.empty()) return;
    struct stat opened {
    }, named{};
    if (fstat(fd_, &opened) == 0 && lstat(made_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
        ::unlink(made_.c_str());
    made_.clear();
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace haul
