/*
 * Stores finished attempts as numbered files and connects the engine's replay module to that
 * storage. Bytes reach the disk through one writer, which fills a temporary file and renames it
 * into place; recordings, ghosts and the ghost setting all use it. Saving lists the folder, takes
 * the number after the highest one, writes, then prunes, so the numbers in the names are the only
 * record of age. Ghosts sit in a subfolder that the listing does not enter, so they neither use up
 * numbers nor get pruned.
 */
#include "runtime/replay/ReplayFolder.h"

#include "runtime/replay/ReplayModule.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <optional>
#include <system_error>

namespace haul::replay {

namespace {
[[noreturn]] void failed(const std::string& what, const std::filesystem::path& file) {
    throw std::runtime_error("cannot " + what + " " + file.string() + ": " + std::strerror(errno));
}

/// The running number of a recording's file name, or -1.
long numberOf(const std::filesystem::path& p) {
    // Reads the digits before the first dash: "000042-Hill.haulreplay" gives 42. At most 12 digits
    // are read, so a longer run finds a digit where the dash must be and gives -1.
    const std::string name = p.filename().string();
    if (p.extension() != kExtension) return -1;
    long n = 0;
    std::size_t i = 0;
    for (; i < name.size() && i < 12 && name[i] >= '0' && name[i] <= '9'; ++i) n = n * 10 + (name[i] - '0');
    return i > 0 && i < name.size() && name[i] == '-' ? n : -1;
}

// Keeps ASCII letters and digits and turns each run of other bytes into one dash, with none at
// either end: "Level 3: Hill!" becomes "Level-3-Hill". A label with nothing to keep becomes
// "attempt".
std::string fileLabel(std::string_view label) {
    std::string out;
    for (char c : label) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
        if (out.size() >= 40) break;
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "attempt" : out;
}
}  // namespace

namespace {
// A file for `file`'s bytes that has no name yet (O_TMPFILE in its folder): a process killed
// while it writes leaves nothing behind. -1 where the file system makes none.
int openUnnamed(const std::filesystem::path& file) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
#else
    (void)file;
    return -1;
#endif
}
}  // namespace

void writeAtomically(const std::filesystem::path& file, std::string_view bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = openUnnamed(file);
    const bool unnamed = fd >= 0;
    if (!unnamed) fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) failed("write", tmp);
    // Reads errno first, because close and unlink may overwrite it before failed() turns it into
    // the message. An unnamed file vanishes with its descriptor, so the temporary name is removed
    // only where it was opened by name or the final rename failed.
    auto fail = [&](const std::string& what, const std::filesystem::path& where) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        if (!unnamed || where == file) ::unlink(tmp.c_str());
        errno = err;
        failed(what, where);
    };
    std::size_t done = 0;
    // write() may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is retried; a return of 0 counts as a failure, or the loop might not end.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write", tmp);
        done += std::size_t(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0) fail("write", tmp);
    if (unnamed) {
        // Named once whole: under the temporary name (one a killed run of an older build left
        // goes), then in place of the file.
        ::unlink(tmp.c_str());
        // linkat() reaches the unnamed file through its /proc entry, a symbolic link, hence
        // AT_SYMLINK_FOLLOW. It does not replace an existing name, so the unlink has to come
        // first.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) fail("write", tmp);
    }
    // Clears fd before closing, so that fail() does not close the same descriptor a second time.
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) fail("write", tmp);
    if (::rename(tmp.c_str(), file.c_str()) != 0) fail("rename into", file);
}

std::vector<std::filesystem::path> ReplayFolder::files() const {
    std::vector<std::pair<long, std::filesystem::path>> found;
    std::error_code ec;
    // A folder that cannot be opened, such as one not created yet, sets ec and yields an empty
    // list.
    for (auto& entry : std::filesystem::directory_iterator(dir_, ec))
        if (long n = numberOf(entry.path()); n >= 0 && entry.is_regular_file(ec)) found.emplace_back(n, entry.path());
    // Sorts by number rather than by name, so 1000000 comes after 999999 although the padding is
    // six digits wide.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

std::filesystem::path ReplayFolder::save(const Recording& recording) {
    std::vector<std::filesystem::path> existing = files();
    long next = existing.empty() ? 1 : numberOf(existing.back()) + 1;
    char number[24];
    std::snprintf(number, sizeof number, "%06ld", next);
    std::filesystem::path file =
        dir_ / (std::string(number) + "-" + fileLabel(recording.label) + std::string(kExtension));
    writeAtomically(file, encode(recording));
    prune();
    return file;
}

void recordInto(Engine& engine, const std::filesystem::path& folder, const std::string& host) {
    // The callbacks hold their own copy of the folder path, since they run after this function has
    // returned.
    ReplayModule::of(engine).record(
        {host,
         [folder](Recording&& r) {
             try {
                 const auto file = ReplayFolder(folder).save(r);
                 std::fprintf(stderr, "haul: the attempt '%s' (%s) is recorded in %s\n", r.label.c_str(),
                              r.end.result.c_str(), file.c_str());
             } catch (const std::exception& e) {
                 std::fprintf(stderr, "haul: the attempt '%s' could not be recorded: %s\n", r.label.c_str(), e.what());
             }
         },
         [](const std::string& label, const std::string& why) {
             std::fprintf(stderr, "haul: the attempt '%s' is not recorded: %s\n", label.c_str(), why.c_str());
         },
         [folder](const std::string& slot) -> std::optional<Recording> {
             const auto file = folder / "ghosts" / (slot + std::string(kExtension));
             std::error_code ec;
             if (!std::filesystem::exists(file, ec)) return std::nullopt;
             try {
                 return readFile(file);
             } catch (const FormatError& e) {
                 std::fprintf(stderr, "haul: the ghost is not shown: %s\n", e.what());
                 return std::nullopt;
             }
         },
         [folder](const std::string& slot, Recording&& r) {
             const auto file = folder / "ghosts" / (slot + std::string(kExtension));
             try {
                 writeAtomically(file, encode(r));
                 std::fprintf(stderr, "haul: the attempt '%s' is the ghost of %s now\n", r.label.c_str(), slot.c_str());
             } catch (const std::exception& e) {
                 std::fprintf(stderr, "haul: the ghost of %s could not be kept: %s\n", slot.c_str(), e.what());
             }
         }});
    ReplayModule::of(engine).setGhosts(ghostsShown(folder));
}

bool ghostsShown(const std::filesystem::path& folder) {
    std::error_code ec;
    return !std::filesystem::exists(folder / "ghosts.off", ec);
}

bool setGhostsShown(Engine& engine, const std::filesystem::path& folder, bool shown) {
    ReplayModule::of(engine).setGhosts(shown);
    std::error_code ec;
    // remove() returns false without an error when the file was not there, which still counts as
    // saved.
    if (shown) return std::filesystem::remove(folder / "ghosts.off", ec) || !ec;
    try {
        writeAtomically(folder / "ghosts.off", "Ghosts are off while this file is here.\n");
        return true;
    } catch (const std::exception&) { return false; }
}

void ReplayFolder::prune() {
    std::vector<std::filesystem::path> all = files();
    std::error_code ec;
    // Adding to i avoids an unsigned underflow when there are fewer files than the cap. With 52
    // files and a cap of 50, indexes 0 and 1 go.
    for (std::size_t i = 0; i + cap_ < all.size(); ++i) std::filesystem::remove(all[i], ec);
}

}  // namespace haul::replay
