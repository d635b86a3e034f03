#include "ResetProgress.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "runtime/store/DataFolderLock.h"
#include "runtime/store/PrefsStore.h"

namespace haul::app {

namespace {

// Whether anything of the store is in the folder: its file, or a journal that holds progress
// without it.
bool anyStoreFile(const std::filesystem::path& store) {
    for (const char* suffix : {"", "-wal", "-journal"}) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(store.string() + suffix, ec))) return true;
    }
    return false;
}

}  // namespace

int resetProgress(const std::filesystem::path& dataDir, bool confirmed, std::istream& in, std::ostream& out) {
    const std::filesystem::path store = dataDir / "prefs.db";
    if (!anyStoreFile(store)) {
        out << "haul: no saved progress in " << dataDir.string() << "; nothing to reset\n";
        return 0;
    }
    // The folder's lock, as a game takes it, held until the files have moved: no game can
    // start on them meanwhile, and none runs on them now (not even one that could only read
    // them). Nothing opens the store: a connection could apply its -wal file.
    std::string why;
    bool busy = false;
    const auto lock = DataFolderLock::acquire(dataDir, why, &busy);
    if (!lock && !busy) {
        std::fprintf(stderr, "haul reset-progress: %s\n", why.c_str());
        return 1;
    }
    if (!lock || PrefsStore::inUse(store)) {
        if (lock) lock->removeIfMade();
        std::fprintf(stderr, "haul reset-progress: %s is in use by a running game; quit the game first\n",
                     store.c_str());
        return 1;
    }
    if (!confirmed) {
        // The question goes to standard error, as GNU tools ask theirs: standard output keeps
        // only the outcome.
        std::cerr << "Move the saved progress in " << store.string()
                  << " aside and start the next game afresh (levels, coins, vehicles, best times)? [y/N] "
                  << std::flush;
        std::string answer;
        if (!std::getline(in, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
            lock->removeIfMade();  // the folder as it was
            std::fprintf(stderr, "haul reset-progress: nothing changed\n");
            return 1;
        }
    }
    PrefsStore::Moved moved = PrefsStore::moveFilesAside(store, "reset");
    if (!moved.error.empty()) {
        std::fprintf(stderr, "haul reset-progress: %s: %s\n", store.c_str(), moved.error.c_str());
        return 1;
    }
    out << "haul: moved the saved progress to " << moved.to.string() << "; rename it back to "
        << store.filename().string() << " to restore it\n";
    return 0;
}

}  // namespace haul::app
