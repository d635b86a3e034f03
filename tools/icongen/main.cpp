// icongen SPRITES OUT: the application icon of Haul, drawn from the game's own sprites (the
// truck on the menu backdrop, on a rounded plate), written as
// OUT/hicolor/NxN/apps/haul.png for each size of the freedesktop icon theme.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "runtime/render/Canvas.h"
#include "runtime/render/Painter.h"

namespace {

using haul::Canvas;
using haul::Painter;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

Canvas drawIcon(int size, const Canvas& backdrop, const Canvas& truck) {
    const float s = float(size);
    Canvas icon(size, size, {0, 0, 0, 0});
    Painter p(icon);
    // The backdrop is 16:9: its middle fills the square.
    const float wide = s * float(backdrop.width()) / float(backdrop.height());
    p.drawImage(backdrop, {(s - wide) / 2, 0, wide, s}, {1, 1, 1, 1});
    // The truck stands on the road, filling most of the width.
    const float t = s * 0.9f;
    p.drawImage(truck, {(s - t) / 2, s * 0.97f - t, t, t}, {1, 1, 1, 1});

    // A rounded plate: the picture's alpha is the plate's coverage.
    Canvas plate(size, size, {0, 0, 0, 0});
    Painter(plate).fillRoundedRect({0, 0, s, s}, s * 0.18f, {1, 1, 1, 1});
    auto& px = icon.rgba();
    const auto& cover = plate.rgba();
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = std::uint8_t((px[i] * cover[i] + 127) / 255);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icongen SPRITES OUT\n");
        return 2;
    }
    try {
        const std::filesystem::path sprites = argv[1], out = argv[2];
        const Canvas backdrop = Canvas::readPng(sprites / "background.png");
        const Canvas truck = Canvas::readPng(sprites / "truck.png");
        for (int size : kSizes) {
            const std::filesystem::path dir =
                out / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(dir);
            drawIcon(size, backdrop, truck).writePng(dir / "haul.png");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
