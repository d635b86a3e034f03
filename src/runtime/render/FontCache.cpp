/*
 * Opens DejaVu Sans faces at the pixel sizes asked for, measures and wraps text with them, and
 * renders lines into alpha masks. The text calls go through font(), which starts SDL_ttf when
 * first needed and remembers a failed opening as null. wrap() only measures its candidate lines,
 * while line() renders and keeps the masks. Those masks are handed out by reference, so trim()
 * belongs between frames, once the drawing that uses them is done.
 */
#include "runtime/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace haul {

namespace {

constexpr std::size_t kMaxCachedLines = 4000;
// Sizes outside this range share the font at its nearer end: 2 is opened as 4, and 1000 as 400.
constexpr int kMinPixelSize = 4, kMaxPixelSize = 400;

const char* faceFile(bool bold) { return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

}  // namespace

FontCache::FontCache(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

FontCache::~FontCache() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // TTF_Quit is left to process exit: another cache may still use the library.
}

std::filesystem::path FontCache::facePath(bool bold) const {
    const std::filesystem::path candidates[] = {
        assetDir_ / "fonts" / faceFile(bold),
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / faceFile(bold)};
    for (const auto& c : candidates) {
        std::error_code ec;
        // The error_code form keeps a missing or unreadable folder from throwing; the next
        // candidate is tried instead.
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

bool FontCache::available() { return font(16, false) != nullptr; }

// A null from a failed opening is kept like a font, so the same size and weight is not looked up
// on disk again.
_TTF_Font* FontCache::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!initialised_) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            std::fprintf(stderr, "haul: cannot start the font library: %s\n", TTF_GetError());
            fonts_[key] = nullptr;
            return nullptr;
        }
        initialised_ = true;
    }
    std::filesystem::path path = facePath(bold);
    // Without a bold file the regular face stands in, and is stored under the bold key.
    if (path.empty() && bold) path = facePath(false);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !warned_) {
        warned_ = true;
        std::fprintf(stderr,
                     "haul: no DejaVu Sans font found (assets/fonts/ or fonts-dejavu-core); text is not drawn\n");
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

// Gives 0 when there is no font, so wrap() then finds that everything fits and breaks only at "\n"
// (for a maxWidth of 0 or more).
int FontCache::measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontCache::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

bool FontCache::trim() {
    if (lines_.size() < kMaxCachedLines) return false;
    lines_.clear();
    return true;
}

// References into a std::map survive later insertions, so several masks can be held at once; only
// clearing the map ends them.
const Mask& FontCache::line(std::string_view text, int pixelSize, bool bold) {
    static const Mask empty;
    TTF_Font* f = font(pixelSize, bold);
    if (!f || text.empty()) return empty;
    auto key = std::make_tuple(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold, std::string(text));
    if (auto it = lines_.find(key); it != lines_.end()) return it->second;
    // A frame's drawing keeps the masks it was given until it ends: the cache is trimmed
    // between frames (trim), here only when nothing trims it.
    if (lines_.size() >= 4 * kMaxCachedLines) lines_.clear();
    Mask m;
    // Drawn in white on a transparent ground, so the alpha channel alone is the coverage and the
    // colour can be chosen when painting.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, std::get<2>(key).c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
        // RGBA32 means the byte order R, G, B, A on any machine, which is why alpha is read at x *
        // 4 + 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            m.width = rgba->w;
            m.height = rgba->h;
            m.alpha.resize(std::size_t(m.width) * m.height);
            SDL_LockSurface(rgba);
            for (int y = 0; y < m.height; ++y) {
                // Rows are stepped by pitch, as SDL may pad them beyond width * 4 bytes.
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
                for (int x = 0; x < m.width; ++x) m.alpha[std::size_t(y) * m.width + x] = row[x * 4 + 3];
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
    }
    return lines_.emplace(std::move(key), std::move(m)).first->second;
}

// Fills each line greedily. At 10 pixels a character and a maxWidth of 50, "ab cde fghijkl" gives
// "ab", "cde", "fghij" and "kl".
std::vector<std::string> FontCache::wrap(std::string_view text, int pixelSize, bool bold, int maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= lets an empty text, or one ending in "\n", still yield a last empty line.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string current;
        std::size_t i = 0;
        auto flush = [&] {
            out.push_back(current);
            current.clear();
        };
        while (i < para.size()) {
            std::size_t j = para.find(' ', i);
            std::string_view word = para.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
            std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
            // Blanks leading a paragraph vanish, since an empty word leaves the line empty; double
            // blanks inside a line are kept.
            if (measure(candidate, pixelSize, bold) <= maxWidth || (current.empty() && word.empty())) {
                current = std::move(candidate);
            } else if (!current.empty() && measure(word, pixelSize, bold) <= maxWidth) {
                flush();
                current = std::string(word);
            } else {
                // A word wider than the line: break it between characters (UTF-8 aware).
                if (!current.empty()) flush();
                std::string piece;
                for (std::size_t k = 0; k < word.size();) {
                    std::size_t len = 1;
                    unsigned char ch = static_cast<unsigned char>(word[k]);
                    if (ch >= 0xF0) len = 4;
                    else if (ch >= 0xE0) len = 3;
                    else if (ch >= 0xC0) len = 2;
                    std::string next = piece + std::string(word.substr(k, len));
                    // A piece takes at least one character even if that alone is too wide, so no
                    // empty line is put out.
                    if (!piece.empty() && measure(next, pixelSize, bold) > maxWidth) {
                        out.push_back(piece);
                        piece = std::string(word.substr(k, len));
                    } else {
                        piece = std::move(next);
                    }
                    k += len;
                }
                // The tail of the broken word stays open, so the next word may join it.
                current = std::move(piece);
            }
            if (j == std::string_view::npos) break;
            i = j + 1;
        }
        flush();
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace haul
