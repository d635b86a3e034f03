#pragma once
// Text through SDL2_ttf with the DejaVu Sans faces: fonts opened per pixel size on first use,
// rendered lines kept as coverage masks. The faces are looked up in assets/fonts/ first,
// then in Debian's fonts-dejavu-core folder.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "runtime/render/Painter.h"

struct _TTF_Font;

namespace haul {

class FontCache {
public:
    explicit FontCache(std::filesystem::path assetDir);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// Whether a face was found; without one no text is drawn (said once on stderr).
    bool available();
    /// Width in pixels of one line of text.
    int measure(std::string_view text, int pixelSize, bool bold);
    int lineHeight(int pixelSize, bool bold);
    /// The line rendered as coverage (cached); an empty mask for empty text. The mask lives
    /// at least until the next trim().
    const Mask& line(std::string_view text, int pixelSize, bool bold);
    /// Lets the kept lines go when there are too many; true when it did (masks given out
    /// before are then gone).
    bool trim();
    /// Breaks the text into lines no wider than maxWidth, at blanks where it can and inside
    /// a word only when the word alone is too wide; "\n" always breaks.
    std::vector<std::string> wrap(std::string_view text, int pixelSize, bool bold, int maxWidth);

    /// Where the regular face was found, or an empty path.
    std::filesystem::path facePath(bool bold) const;

private:
    _TTF_Font* font(int pixelSize, bool bold);

    std::filesystem::path assetDir_;
    bool initialised_ = false;
    bool warned_ = false;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::map<std::tuple<int, bool, std::string>, Mask> lines_;
};

}  // namespace haul
