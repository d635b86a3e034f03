#pragma once
// `haul reset-progress`: the saved progress (DATA/prefs.db and its SQLite companions) moves
// aside as prefs.db.reset-YYYYMMDD-HHMMSS, so that the next game starts afresh and the old
// progress can still be put back by renaming it. Nothing is deleted.
#include <filesystem>
#include <iosfwd>

namespace haul::app {

/// Asks on `out` and reads the answer from `in` unless `confirmed`. 0 when the progress moved
/// or there was none, 1 when the player said no, a game has the store open or moving failed.
int resetProgress(const std::filesystem::path& dataDir, bool confirmed, std::istream& in, std::ostream& out);

}  // namespace haul::app
