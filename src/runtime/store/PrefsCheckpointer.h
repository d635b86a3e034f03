#pragma once
// Copies the WAL into the file when asked, on a thread of its own with a connection of its
// own, so that the thread that commits never waits for the disk. PASSIVE checkpoints do not
// take a lock a committer waits for.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "runtime/store/PrefsSqlite.h"
#include "runtime/store/PrefsStore.h"

namespace haul {

class PrefsStore::Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path file) : file_(std::move(file)) {}
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    /// The WAL hook of the committing connection, after each commit.
    static int onCommit(void* self, sqlite3* db, const char*, int pages);
    /// Whether the WAL has grown so long that the thread cannot be keeping up.
    bool overdue() const { return pages_ >= prefs_sqlite::kCheckpointPagesInPlace; }

private:
    void request();
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool wanted_ = false;
    int pages_ = 0;  // the WAL's length after the last commit (these two: the committing thread's)
    int nextRequest_ = prefs_sqlite::kCheckpointPages;
    std::thread thread_;
};

}  // namespace haul
