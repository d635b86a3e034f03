// spritegen [DIR]: writes every sprite of our art as DIR/<name>.png (default assets/sprites
// of this checkout), and nothing else.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "SpriteArt.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: spritegen [DIR]\n");
        return 2;
    }
    std::filesystem::path dir =
        argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(SPRITEGEN_DEFAULT_DIR);
    try {
        std::filesystem::create_directories(dir);
        for (const std::string& name : haul::SpriteArt::names()) {
            haul::SpriteArt::draw(name).writePng(dir / (name + ".png"));
            std::printf("%s\n", (dir / (name + ".png")).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spritegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
