#include "ResetProgress.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "runtime/store/PrefsStore.h"

namespace haul::app {

int resetProgress(const std::filesystem::path& dataDir, bool confirmed, std::istream& in, std::ostream& out) {
    const std::filesystem::path store = dataDir / "prefs.db";
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(store, ec))) {
        out << "haul: no saved progress in " << dataDir.string() << "; nothing to reset\n";
        return 0;
    }
    if (PrefsStore::inUse(store)) {
        std::fprintf(stderr, "haul reset-progress: %s is in use by a running game; quit the game first\n", store.c_str());
        return 1;
    }
    if (!confirmed) {
        // The question goes to standard error, as GNU tools ask theirs: standard output keeps
        // only the outcome.
        std::cerr << "Move the saved progress in " << store.string()
                  << " aside and start the next game afresh (levels, coins, vehicles, best times)? [y/N] " << std::flush;
        std::string answer;
        if (!std::getline(in, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
            std::fprintf(stderr, "haul reset-progress: nothing changed\n");
            return 1;
        }
    }
    PrefsStore::Moved moved = PrefsStore::moveFilesAside(store, "reset");
    if (!moved.error.empty()) {
        std::fprintf(stderr, "haul reset-progress: %s: %s\n", store.c_str(), moved.error.c_str());
        return 1;
    }
    out << "haul: moved the saved progress to " << moved.to.string() << "; rename it back to " << store.filename().string()
        << " to restore it\n";
    return 0;
}

}  // namespace haul::app
