/*
 * Opens a path without waiting on it and turns away whatever is not a regular file. The check is
 * made on the opened descriptor rather than on the path, so it holds for the very file the caller
 * gets. readRegularFile goes through openRegularFile and closes the descriptor itself on every way
 * out; a direct caller of openRegularFile has to close what it receives.
 */
#include "runtime/store/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace haul {

namespace {

std::string typeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "of an unknown type";
}

}  // namespace

int openRegularFile(const std::filesystem::path& file, int flags, Links links, std::string& why) {
    int extra = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::Refuse) extra |= O_NOFOLLOW;
    const int fd = ::open(file.c_str(), flags | extra);
    if (fd < 0) {
        // Saved at once because lstat may change errno, and put back before returning.
        const int error = errno;
        struct stat info {};
        // ELOOP also comes from too many links along the path, so lstat confirms that the last
        // name itself is a link.
        if (error == ELOOP && links == Links::Refuse && lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            why = "is a symbolic link, not a regular file";
        else if (error == EISDIR) why = "is a folder, not a regular file";
        else why = std::string("cannot be opened: ") + std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        why = std::string("cannot be looked at: ") + std::strerror(error);
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "is " + typeName(info.st_mode) + ", not a regular file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Regular files do not block; the flag is cleared so that nothing depends on it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& why, std::uintmax_t limit) {
    const int fd = openRegularFile(file, O_RDONLY, Links::Follow, why);
    if (fd < 0) return false;
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal arrived before any data did; this is no failure, so read again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        // Checked before appending, so `bytes` never grows past `limit`. With a limit of 10, 8
        // bytes held and 3 more read, it fails and leaves the 8 in `bytes`.
        if (bytes.size() + std::size_t(got) > limit) {
            why = "is larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return false;
        }
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return true;
}

}  // namespace haul
