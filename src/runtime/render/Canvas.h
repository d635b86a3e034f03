#pragma once
// An RGBA pixel buffer in memory, and its PNG file form.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace haul {

class Canvas {
public:
    Canvas(int width, int height, Color fill = {0, 0, 0, 1});
    int width() const { return w_; }
    int height() const { return h_; }
    /// Blends a rectangle of the colour over what is there (alpha from the colour).
    void fillRect(Rect r, Color c);
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
    const std::vector<std::uint8_t>& rgba() const { return px_; }
    std::vector<std::uint8_t>& rgba() { return px_; }
    /// Writes the canvas as an 8-bit RGBA PNG; throws std::runtime_error on failure.
    void writePng(const std::filesystem::path& file) const;
    /// Reads a PNG (for tests): width, height and RGBA pixels.
    static Canvas readPng(const std::filesystem::path& file);

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

}  // namespace haul
