#pragma once
// Reading a -wal file without SQLite, for a store whose own file cannot be trusted with it: SQLite
// removes a -wal file found beside an empty or missing file, and does not read one beside a
// damaged file. The committed frames are laid over the file's own bytes as a checkpoint would
// lay them, so that what they hold can be read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace haul {

struct WalImage {
    std::string bytes;        // the file with every committed frame copied in
    std::size_t commits = 0;  // the transactions found whole (0: the -wal file holds nothing)
};

/// The file `file` as its -wal file `wal` makes it. Frames count up to the last commit whose
/// frames all carry the header's salt and a matching checksum (sqlite.org/fileformat.html);
/// a missing or unreadable -wal file, or one of another page size than the file, holds none.
WalImage applyWal(const std::filesystem::path& file, const std::filesystem::path& wal);

}  // namespace haul
