/*
 * Loads sprite images on demand and remembers each outcome, failure included. A lookup tries the
 * map first; on a miss the name is checked, made into a path and read, and the result, image or
 * null, is stored, so a name touches the disk once.
 */
#include "runtime/render/SpriteLibrary.h"

#include <cstdio>

namespace haul {

SpriteLibrary::SpriteLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

bool SpriteLibrary::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::filesystem::path SpriteLibrary::fileOf(const std::filesystem::path& assetDir, std::string_view name) {
    return assetDir / "sprites" / (std::string(name) + ".png");
}

const Canvas* SpriteLibrary::find(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    std::unique_ptr<Canvas> sprite;
    if (isValidName(name)) {
        std::filesystem::path file = fileOf(assetDir_, name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            try {
                sprite = std::make_unique<Canvas>(Canvas::readPng(file));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "haul: sprite '%.*s': %s\n", int(name.size()), name.data(), e.what());
            }
        }
    }
    // Also reached for invalid names and for files that could not be read.
    if (!sprite) missing_.insert(std::string(name));
    // Taken before the move below empties sprite; the image itself stays at the same address.
    const Canvas* out = sprite.get();
    loaded_.emplace(std::string(name), std::move(sprite));
    return out;
}

}  // namespace haul
