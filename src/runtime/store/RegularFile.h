#pragma once
// Opening a file the game reads or locks (the data folder's lock, the desktop settings, a
// replay) only when it is a regular file: a FIFO would block the open or the read until some
// other process writes to it, a device could be endless, and a symbolic link where the game
// keeps a file of its own may point anywhere.
#include <cstdint>
#include <filesystem>
#include <string>

namespace haul {

enum class Links { Follow, Refuse };

/// Opens `file` with `flags` (O_RDONLY, O_RDWR...; O_CLOEXEC is added) without waiting on a
/// FIFO, and keeps it only when it is a regular file. The descriptor, or -1 with `why` saying
/// what the file is instead ("is a FIFO, not a regular file") or what the system said; errno
/// is kept (ENOENT for a missing file, ELOOP for a refused link).
int openRegularFile(const std::filesystem::path& file, int flags, Links links, std::string& why);

/// Reads the whole of the regular file `file` into `bytes`, at most `limit` bytes ("is larger
/// than N bytes" past it). False with `why` as above.
bool readRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& why,
                     std::uintmax_t limit = std::uintmax_t(1) << 30);

}  // namespace haul
