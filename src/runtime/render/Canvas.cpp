/*
 * Keeps the picture as one flat array of rows from the top, four bytes per pixel in the order R,
 * G, B, A and no padding, so pixel (x, y) starts at byte (y * w_ + x) * 4. The constructor sizes
 * the array; filling, reading a pixel and both PNG directions then work on it in place. PNG errors
 * become exceptions.
 */
#include "runtime/render/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace haul {

// Sizes below 1 are raised to 1, so a canvas starts with at least one pixel.
Canvas::Canvas(int width, int height, Color fill) : w_(std::max(1, width)), h_(std::max(1, height)) {
    px_.resize(std::size_t(w_) * h_ * 4);
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
    auto c8 = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c8(fill.r);
        px_[i + 1] = c8(fill.g);
        px_[i + 2] = c8(fill.b);
        px_[i + 3] = c8(fill.a);
    }
}

void Canvas::fillRect(Rect r, Color c) {
    // Edges grow outwards to whole pixels and are then cut to the canvas: x 1.2 with width 2 fills
    // columns 1 to 3. A rectangle wholly outside leaves an empty range.
    int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    int x1 = std::min(w_, int(std::ceil(r.x + r.w))), y1 = std::min(h_, int(std::ceil(r.y + r.h)));
    float a = std::clamp(c.a, 0.0f, 1.0f);
    if (a <= 0) return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
            p[0] = std::uint8_t(p[0] * (1 - a) + std::clamp(c.r, 0.0f, 1.0f) * 255 * a);
            p[1] = std::uint8_t(p[1] * (1 - a) + std::clamp(c.g, 0.0f, 1.0f) * 255 * a);
            p[2] = std::uint8_t(p[2] * (1 - a) + std::clamp(c.b, 0.0f, 1.0f) * 255 * a);
            p[3] = std::uint8_t(std::min(255.0f, p[3] + a * 255 * (1 - p[3] / 255.0f)));
        }
}

std::uint32_t Canvas::pixel(int x, int y) const {
    // The caller must pass coordinates inside the canvas.
    const std::uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Canvas::writePng(const std::filesystem::path& file) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w_);
    image.height = png_uint_32(h_);
    image.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are packed.
    if (!png_image_write_to_file(&image, file.c_str(), 0, px_.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
}

Canvas Canvas::readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error("cannot read " + file.string() + ": " + image.message);
    // Setting the format between the two calls makes libpng convert the file's pixels to the four
    // bytes this buffer holds.
    image.format = PNG_FORMAT_RGBA;
    Canvas c(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, c.px_.data(), 0, nullptr))
        throw std::runtime_error("cannot read " + file.string() + ": " + image.message);
    return c;
}

}  // namespace haul
