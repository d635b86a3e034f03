// soundgen [DIR] [NAME...]: writes the game's clips as DIR/<name>.wav (default: assets/sounds of
// this checkout), every clip or only the ones named, and prints each file with its length.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Clips.h"

int main(int argc, char** argv) {
    std::filesystem::path dir = SOUNDGEN_DEFAULT_DIR;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::printf("usage: soundgen [DIR] [NAME...]\n");
            return 0;
        }
        if (i == 1 && a.find('/') != std::string::npos) dir = a;
        else names.push_back(a);
    }
    if (names.empty()) names = soundgen::clipNames();
    try {
        std::filesystem::create_directories(dir);
        for (const std::string& name : names) {
            soundgen::Clip clip = soundgen::makeClip(name);
            std::filesystem::path file = dir / (name + ".wav");
            soundgen::writeWav(file, clip.samples);
            std::printf("%s: %.2f s%s\n", file.c_str(), double(clip.samples.size()) / soundgen::kRate,
                        clip.loops ? ", loops" : "");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
