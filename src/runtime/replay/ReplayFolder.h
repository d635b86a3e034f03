#pragma once
// Where recordings are kept: the data folder's replays/ folder. Each attempt is one file,
// "NNNNNN-LABEL.haulreplay" with a running number, written atomically; beyond the cap the
// oldest (lowest numbers) are removed.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/replay/Recording.h"

namespace haul::replay {

/// Writes the bytes to a temporary file beside `file`, flushes it to the disk and renames it
/// over `file`, so that a reader sees the old file or the whole new one. Throws on failure,
/// leaving `file` as it was.
void writeAtomically(const std::filesystem::path& file, std::string_view bytes);

/// Records every level attempt of the engine into the folder, as `host` ("play"): the
/// window's way. A recording that cannot be written, or replayed, is said on standard error.
/// Ghosts live in the folder's ghosts/ (SLOT.haulreplay, with the run's path), shown unless
/// the setting says no (setGhostsShown).
void recordInto(Engine& engine, const std::filesystem::path& folder, const std::string& host);
/// The ghost setting of a replay folder: shown unless the file "ghosts.off" is there.
bool ghostsShown(const std::filesystem::path& folder);
/// Changes the setting (and the engine's, for the next attempt); false when it cannot be saved.
bool setGhostsShown(Engine& engine, const std::filesystem::path& folder, bool shown);

class ReplayFolder {
public:
    static constexpr std::size_t kDefaultCap = 50;
    explicit ReplayFolder(std::filesystem::path dir, std::size_t cap = kDefaultCap) : dir_(std::move(dir)), cap_(cap) {}

    /// The folder of a data directory.
    static std::filesystem::path of(const std::filesystem::path& dataDir) { return dataDir / "replays"; }

    /// Saves a recording as the newest file and prunes; returns its path. Throws on failure.
    std::filesystem::path save(const Recording& recording);
    /// The recordings, oldest first.
    std::vector<std::filesystem::path> files() const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    void prune();
    std::filesystem::path dir_;
    std::size_t cap_;
};

}  // namespace haul::replay
