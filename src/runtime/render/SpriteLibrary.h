#pragma once
// Sprites by name: assets/sprites/<name>.png, read on first use and kept. A name is a plain
// word (letters, digits, '_' and '-'), so scene data cannot point the reader elsewhere.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "runtime/render/Canvas.h"

namespace haul {

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::filesystem::path assetDir);

    /// The sprite's pixels, or nullptr when there is no such sprite file (the renderer then
    /// draws a plain shape).
    const Canvas* find(std::string_view name);
    /// Names asked for that had no file, in order of name (for tests and diagnostics).
    const std::set<std::string>& missing() const { return missing_; }

    static bool isValidName(std::string_view name);
    static std::filesystem::path fileOf(const std::filesystem::path& assetDir, std::string_view name);

private:
    std::filesystem::path assetDir_;
    std::map<std::string, std::unique_ptr<Canvas>, std::less<>> loaded_;
    std::set<std::string> missing_;
};

}  // namespace haul
