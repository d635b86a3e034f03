#include "runtime/store/WalFrames.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "runtime/store/RegularFile.h"

namespace haul {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;

std::uint32_t be32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at + 3])) << 24 | std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 1])) << 8 | std::uint32_t(std::uint8_t(b[at]));
}

// The WAL's running checksum over `bytes` (a multiple of 8 long), its 32-bit words in the byte
// order the header's magic names.
struct Checksum {
    std::uint32_t s1 = 0, s2 = 0;
    void add(std::string_view bytes, bool bigEndian) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            s1 += (bigEndian ? be32(bytes, at) : le32(bytes, at)) + s2;
            s2 += (bigEndian ? be32(bytes, at + 4) : le32(bytes, at + 4)) + s1;
        }
    }
    bool matches(std::string_view b, std::size_t at) const { return be32(b, at) == s1 && be32(b, at + 4) == s2; }
};

// The page size the file's header gives (1 stands for 65536); 0 for a file too short to say.
std::uint32_t pageSizeOf(std::string_view file) {
    if (file.size() < 100) return 0;
    const std::uint32_t size = std::uint32_t(std::uint8_t(file[16])) << 8 | std::uint8_t(file[17]);
    return size == 1 ? 65536 : size;
}

}  // namespace

WalImage applyWal(const std::filesystem::path& file, const std::filesystem::path& wal) {
    WalImage image;
    std::string why, log;
    readRegularFile(file, image.bytes, why);  // a missing or damaged file starts empty
    if (!readRegularFile(wal, log, why) || log.size() < kHeaderSize) return image;
    const std::uint32_t magic = be32(log, 0);
    if (magic != 0x377f0682 && magic != 0x377f0683) return image;
    const bool bigEndian = magic & 1;
    const std::uint32_t pageSize = be32(log, 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return image;
    // A file of another page size is not the one the frames belong to; one that is no database
    // at all (damaged) still gets them.
    if (image.bytes.starts_with(std::string_view("SQLite format 3\0", 16)) && pageSizeOf(image.bytes) != pageSize)
        return image;
    Checksum sum;
    sum.add(std::string_view(log).substr(0, 24), bigEndian);
    if (!sum.matches(log, 24)) return image;

    // Frames of the transaction under way, and those of the whole ones, by page number.
    std::map<std::uint32_t, std::size_t> pending, committed;
    std::uint32_t pages = 0;
    const std::size_t frameSize = kFrameHeaderSize + pageSize;
    for (std::size_t at = kHeaderSize; at + frameSize <= log.size(); at += frameSize) {
        const std::string_view frame = std::string_view(log).substr(at, frameSize);
        if (be32(frame, 8) != be32(log, 16) || be32(frame, 12) != be32(log, 20))
            break;  // a frame of an earlier WAL, left over past the end of this one
        sum.add(frame.substr(0, 8), bigEndian);
        sum.add(frame.substr(kFrameHeaderSize), bigEndian);
        if (!sum.matches(frame, 16) || be32(frame, 0) == 0) break;
        pending[be32(frame, 0)] = at + kFrameHeaderSize;
        if (const std::uint32_t size = be32(frame, 4); size != 0) {
            for (const auto& [page, offset] : pending) committed[page] = offset;
            pending.clear();
            pages = size;
            ++image.commits;
        }
    }
    if (image.commits == 0) return image;
    image.bytes.resize(std::size_t(pages) * pageSize, '\0');
    for (const auto& [page, offset] : committed)
        if (page <= pages) image.bytes.replace(std::size_t(page - 1) * pageSize, pageSize, log, offset, pageSize);
    return image;
}

}  // namespace haul
