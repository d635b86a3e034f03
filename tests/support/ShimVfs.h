/*
 * Stands between SQLite and the real default VFS. SQLite allocates one buffer per open file; the
 * shim keeps a small header at its front and lets the real VFS open its own file object right
 * behind it. Calls on the file then arrive through kMethods, are counted or refused where a test
 * cares, and go on to the real file's methods. Open files point back at the shim, so connections
 * must be opened after it is made and closed before it goes.
 */
#pragma once
// An SQLite VFS over the default one, made the default while it lives: it counts which
// threads sync files and how many writes are tried, and can fail writes as a full disk does.
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace haul {

class ShimVfs {
public:
    // Copying the whole base struct keeps the default's functions for deleting, access checks,
    // time and the rest; only opening is replaced.
    ShimVfs() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        vfs_.zName = "haul-test-shim";
        // SQLite allocates this many bytes per file, so both parts must fit: a 24-byte header over
        // a base that asks for 120 makes 144.
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &openFile;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Registering the base again with the default flag puts it back in front, even if another VFS
    // was registered in the meantime.
    ~ShimVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    ShimVfs(const ShimVfs&) = delete;
    ShimVfs& operator=(const ShimVfs&) = delete;

    std::atomic<int> syncsOnCreatingThread{0};  // the thread that made the shim
    std::atomic<int> syncsElsewhere{0};
    std::atomic<int> mainFileSyncsOnCreatingThread{0};  // of main database files (not -wal)
    std::atomic<long> writes{0};                        // every write tried, failed ones too
    std::atomic<bool> full{false};                      // writes fail with SQLITE_FULL

private:
    // The base must stay the first member, because SQLite hands back a sqlite3_file* that self()
    // casts to File. The alignment rounds the header's size up to a multiple of 8, so the real
    // file behind it is aligned too.
    struct alignas(8) File {
        sqlite3_file base;
        ShimVfs* shim;
        bool mainFile;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File& self(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return self(f).real(); }
    static const sqlite3_io_methods& io(sqlite3_file* f) { return *real(f)->pMethods; }

    static int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* shim = static_cast<ShimVfs*>(vfs->pAppData);
        File& f = self(file);
        f.shim = shim;
        f.mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // SQLite calls xClose only on files whose pMethods is set, so this stays null until the
        // real open has succeeded.
        f.base.pMethods = nullptr;
        // The real VFS gets base_, not the copy, whose pAppData now points at the shim.
        const int rc = shim->base_->xOpen(shim->base_, name, f.real(), flags, outFlags);
        if (rc == SQLITE_OK && f.real()->pMethods) f.base.pMethods = &kMethods;
        return rc;
    }

    static int close(sqlite3_file* f) { return io(f).xClose(real(f)); }
    static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return io(f).xRead(real(f), b, n, at); }
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        ++self(f).shim->writes;
        // Checked after counting and before forwarding, so a refused write leaves the file
        // untouched.
        if (self(f).shim->full) return SQLITE_FULL;
        return io(f).xWrite(real(f), b, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return io(f).xTruncate(real(f), size); }
    static int sync(sqlite3_file* f, int flags) {
        ShimVfs& shim = *self(f).shim;
        const bool creator = std::this_thread::get_id() == shim.creator_;
        // Counted before the real sync, so a failing one counts too. A main file synced by the
        // creating thread raises two counters, here and on the next line.
        ++(creator ? shim.syncsOnCreatingThread : shim.syncsElsewhere);
        if (creator && self(f).mainFile) ++shim.mainFileSyncsOnCreatingThread;
        return io(f).xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return io(f).xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return io(f).xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return io(f).xUnlock(real(f), level); }
    static int reserved(sqlite3_file* f, int* out) { return io(f).xCheckReservedLock(real(f), out); }
    static int control(sqlite3_file* f, int op, void* arg) { return io(f).xFileControl(real(f), op, arg); }
    static int sectorSize(sqlite3_file* f) { return io(f).xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return io(f).xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return io(f).xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return io(f).xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { io(f).xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return io(f).xShmUnmap(real(f), remove); }

    // Version 2: no memory-mapped reads, which would bypass the counts.
    static constexpr sqlite3_io_methods kMethods = {
        2,         &close,    &read,    &write,      &truncate,        &sync,   &fileSize, &lock,
        &unlock,   &reserved, &control, &sectorSize, &characteristics, &shmMap, &shmLock,  &shmBarrier,
        &shmUnmap, nullptr,   nullptr};

    // Must be declared before vfs_, whose initialiser copies from it.
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    std::thread::id creator_ = std::this_thread::get_id();
};

}  // namespace haul
