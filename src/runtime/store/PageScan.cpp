/*
 * Recovers rows from a database file by walking it in fixed-size pages and trusting no link
 * between them. scanPages takes the page size from the file header and hands each page to
 * scanPage, which picks index b-tree pages by their type byte and follows their cell pointers.
 * parseRecord then accepts a cell only if its bytes are used up exactly by three columns of the
 * expected types. Rows are appended as found, so a key present on several pages comes out several
 * times.
 */
#include "runtime/store/PageScan.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace haul {

namespace {

// The SQLite file format (sqlite.org/fileformat.html): big-endian integers, varints of up to
// nine bytes.
struct Reader {
    std::string_view bytes;
    std::size_t at = 0;

    // Seven bits per byte, high bit meaning more follow: 0x81 0x00 gives 128. A ninth byte gives
    // all eight of its bits, which makes 64. False when the bytes run out first.
    bool varint(std::uint64_t& out) {
        out = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= bytes.size()) return false;
            const auto b = static_cast<unsigned char>(bytes[at++]);
            if (i == 8) {
                out = (out << 8) | b;
                return true;
            }
            out = (out << 7) | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        return true;
    }
};

// Does no bounds check: callers make sure that at + n lies within b.
std::uint32_t be(std::string_view b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// Types 8 and 9 take no bytes because the type itself is the value. From 12 on the length is in
// the type: 23 is a text of (23 - 12) / 2 = 5 bytes.
std::size_t bodySize(std::uint64_t type) {
    static constexpr std::size_t kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) return kSizes[type];
    if (type < 12) return SIZE_MAX;  // reserved
    return std::size_t((type - 12) / 2);
}

// A record of exactly (text, text, integer-or-text).
std::optional<ScannedRow> parseRecord(std::string_view record) {
    Reader header{record};
    std::uint64_t headerSize = 0;
    if (!header.varint(headerSize) || headerSize > record.size() || headerSize < 2) return std::nullopt;
    // The header size counts its own varint, so reading goes on from there, and the cut keeps the
    // type varints from running into the column bodies.
    header.bytes = record.substr(0, std::size_t(headerSize));
    std::uint64_t types[3];
    for (auto& type : types)
        if (!header.varint(type)) return std::nullopt;
    if (header.at != header.bytes.size()) return std::nullopt;  // more (or fewer) columns than a row of the store
    std::size_t at = std::size_t(headerSize);
    std::string_view fields[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t size = bodySize(types[i]);
        // at never exceeds record.size(), so the subtraction cannot wrap.
        if (size == SIZE_MAX || size > record.size() - at) return std::nullopt;
        fields[i] = record.substr(at, size);
        at += size;
    }
    auto isText = [](std::uint64_t type) { return type >= 13 && type % 2 == 1; };
    if (!isText(types[0]) || !isText(types[1]) || at != record.size()) return std::nullopt;
    ScannedRow row{std::string(fields[0]), std::string(fields[1])};
    const std::uint64_t t = types[2];
    if (isText(t)) {
        row.isText = true;
        row.text = std::string(fields[2]);
    } else if (t >= 1 && t <= 6) {
        std::uint64_t v = 0;
        for (const char c : fields[2]) v = (v << 8) | static_cast<unsigned char>(c);
        const int bits = int(fields[2].size()) * 8;
        // A single byte 0xFE is 254 here and becomes -2. Eight-byte values are already complete,
        // and a shift by 64 would be undefined.
        if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~std::uint64_t(0) << bits;  // sign extension
        row.integer = std::int64_t(v);
    } else if (t == 8 || t == 9) {
        row.integer = std::int64_t(t - 8);
    } else {
        return std::nullopt;  // NULL, a real or a blob: no value of the store
    }
    return row;
}

void scanPage(std::string_view page, std::size_t headerAt, std::size_t usable, std::vector<ScannedRow>& out) {
    if (headerAt + 12 > page.size()) return;
    const auto type = static_cast<unsigned char>(page[headerAt]);
    if (type != 0x0a && type != 0x02) return;  // not a page of an index b-tree
    const bool interior = type == 0x02;
    const std::size_t cells = be(page, headerAt + 3, 2);
    const std::size_t pointers = headerAt + (interior ? 12 : 8);
    if (pointers + 2 * cells > usable) return;
    // The largest payload kept on an index page (the rest would be on overflow pages).
    const std::size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t cell = be(page, pointers + 2 * i, 2);
        // Cell offsets count from the start of the page, on the first page too; one that points
        // into the header or the pointer array is damage.
        if (cell < pointers + 2 * cells || cell >= usable) continue;
        // Interior cells begin with a four-byte child page number, skipped here; their records are
        // rows as well.
        Reader reader{page.substr(0, usable), cell + (interior ? 4 : 0)};
        std::uint64_t payload = 0;
        if (!reader.varint(payload) || payload > maxLocal || payload > usable - reader.at) continue;
        if (auto row = parseRecord(page.substr(reader.at, std::size_t(payload)))) out.push_back(std::move(*row));
    }
}

}  // namespace

std::vector<ScannedRow> scanPages(const std::filesystem::path& file) {
    std::vector<ScannedRow> out;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    char header[100] = {};
    in.read(header, sizeof header);
    if (in.gcount() < std::streamsize(sizeof header)) return out;
    // A damaged header may give no page size: the default one is the likeliest.
    std::size_t pageSize = be(std::string_view(header, 100), 16, 2);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) pageSize = 4096;
    std::size_t reserved = static_cast<unsigned char>(header[20]);
    if (reserved >= pageSize - 480) reserved = 0;
    const std::size_t usable = pageSize - reserved;

    in.seekg(0);
    std::string page(pageSize, '\0');
    // The first page includes the 100-byte file header, so its b-tree header starts after that. An
    // incomplete last page fails the read and is not scanned.
    for (std::size_t index = 0; in.read(page.data(), std::streamsize(pageSize)); ++index)
        scanPage(page, index == 0 ? 100 : 0, usable, out);
    return out;
}

}  // namespace haul
