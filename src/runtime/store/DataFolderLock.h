#pragma once
// One running game per data folder: an advisory lock (flock) on the file "haul.lock" in the
// folder, held for as long as the lock object lives, which is the life of the process that
// plays or runs on the folder. A second process on the same folder does not get it and must
// not open the store there: two writers of one store each overwrite the other's progress.
//
// The lock goes with the process: a killed game holds nothing, and the next one takes the
// lock at once. A folder where no lock file can be made (read-only) is used unlocked; nobody
// can write the store there either.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace haul {

class DataFolderLock {
public:
    /// Takes the lock of `folder`, creating the folder. Null when another process holds it, or
    /// when its lock file is not a regular file (a symbolic link, a FIFO...), with `why` naming
    /// the folder or the file; `busy`, when given, tells the first case from the second.
    static std::unique_ptr<DataFolderLock> acquire(const std::filesystem::path& folder, std::string& why,
                                                   bool* busy = nullptr);

    /// Removes every folder directly in `parent` whose name starts with `prefix` and that no
    /// running process holds: the temporary data folders of runs that were killed. A folder
    /// without a lock file counts as held until it is an hour old (its run may be starting).
    static void removeAbandoned(const std::filesystem::path& parent, std::string_view prefix);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Whether the lock is held (false for a folder where no lock file can be made).
    bool held() const { return fd_ >= 0; }
    /// Removes the lock file when this lock made it, still holding it (whoever opened it
    /// meanwhile finds it gone once they have the lock, and makes another): for a command that
    /// leaves the folder as it found it.
    void removeIfMade();

    static constexpr const char* kFileName = "haul.lock";

private:
    DataFolderLock(int fd, std::filesystem::path made) : fd_(fd), made_(std::move(made)) {}
    int fd_;
    std::filesystem::path made_;  // the lock file, when this lock made it
};

}  // namespace haul
