#include "runtime/store/PrefsCheckpointer.h"

namespace haul {

using namespace prefs_sqlite;

PrefsStore::Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

int PrefsStore::Checkpointer::onCommit(void* self, sqlite3* db, const char*, int pages) {
    auto& checkpointer = *static_cast<Checkpointer*>(self);
    if (pages < checkpointer.pages_) checkpointer.nextRequest_ = kCheckpointPages;  // the WAL started anew
    checkpointer.pages_ = pages;
    // Once per thousand pages: the commits while a checkpoint runs do not ask again.
    if (pages >= checkpointer.nextRequest_) {
        checkpointer.nextRequest_ = pages + kCheckpointPages;
#ifdef HAUL_STORE_NO_THREADS
        // No thread to hand it to: the committing connection checkpoints, as it may here.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
#else
        (void)db;
        checkpointer.request();
#endif
    }
    return SQLITE_OK;
}

void PrefsStore::Checkpointer::request() {
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void PrefsStore::Checkpointer::run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || wanted_; });
        if (stop_) break;
        wanted_ = false;
        lock.unlock();
        if (!db) {
            // A statement that reads the file first: until then the connection does not
            // know that the file has a WAL, and a checkpoint does nothing.
            if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK) {
                // Closing is left to the store's own connection, which checkpoints fully.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
            } else {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        if (db) { sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace haul
