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

namespace haul {

namespace {

namespace fs = std::filesystem;

enum class Take { Held, Busy, NoFile };

// Opens the lock file of `folder` and takes its lock without waiting. A missing file is made
// under a temporary name, locked, and only then linked into place, so that whoever finds the
// file under its name finds it locked by its maker. The lock is only kept when the file still
// has its name afterwards (removeAbandoned() may have just removed the folder's files).
Take take(const fs::path& folder, int& fdOut) {
    const fs::path file = folder / DataFolderLock::kFileName;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            std::string temp = (folder / (std::string(DataFolderLock::kFileName) + ".XXXXXX")).string();
            fd = mkostemp(temp.data(), O_CLOEXEC);
            if (fd < 0)
                return Take::NoFile;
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
                return Take::Held;
            }
            ::close(fd);
            if (errno == EEXIST)
                continue;  // another process made it first
            return Take::NoFile;
        }
        if (fd < 0)
            return Take::NoFile;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Take::Busy;
            return Take::NoFile;
        }
        struct stat opened {}, named {};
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

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const fs::path& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    int fd = -1;
    switch (take(folder, fd)) {
    case Take::Held:
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    case Take::Busy:
        why = "the data folder " + folder.string() + " is in use by another running game";
        return nullptr;
    case Take::NoFile:
        break;
    }
    Debug::Log("Prefs: cannot lock the data folder " + folder.string() + " (" + std::strerror(errno) +
               "); running without the lock");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
}

void DataFolderLock::removeAbandoned(const fs::path& parent, std::string_view prefix) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path folder = it->path();
        std::error_code own;
        if (!folder.filename().string().starts_with(prefix) || !it->is_directory(own) || it->is_symlink(own))
            continue;
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0 || info.st_uid != geteuid())
            continue;  // another user's
        const int fd = ::open((folder / kFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            const auto modified = fs::last_write_time(folder, own);
            if (errno != ENOENT || own || now - modified < std::chrono::hours(1))
                continue;
        } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;  // its run goes on
        }
        // Held while the folder goes, so that no run can take it meanwhile.
        fs::remove_all(folder, own);
        if (fd >= 0)
            ::close(fd);
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace haul
