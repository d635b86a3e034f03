#pragma once
// Reading the rows of a damaged store page by page, without SQLite: every b-tree page of the
// file is parsed on its own, so the rows of the pages that are intact are found even when the
// pages above them (the table's root) are not.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace haul {

/// One record of three columns found on a page: the key and the kind as text, the value as an
/// integer or a text (`isText`).
struct ScannedRow {
    std::string key;
    std::string kind;
    bool isText = false;
    std::int64_t integer = 0;
    std::string text;
};

/// The three-column records of every index b-tree page (the pages of a WITHOUT ROWID table)
/// of the database `file`, in file order. Cells whose record spills to overflow pages, or that
/// do not parse, are left out. Never throws; a file that cannot be read yields nothing.
std::vector<ScannedRow> scanPages(const std::filesystem::path& file);

}  // namespace haul
