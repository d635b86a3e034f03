// `haul replay FILE`: a recording played back in the window.
#include <cstdio>
#include <filesystem>

namespace haul {

int runReplayWindow(const std::filesystem::path&, const std::filesystem::path& file) {
    std::fprintf(stderr, "haul replay: %s: playback in the window is not built yet; use --verify\n", file.c_str());
    return 1;
}

}  // namespace haul
