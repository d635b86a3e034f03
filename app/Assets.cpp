#include "Assets.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace haul::app {

namespace {

namespace fs = std::filesystem;

// What a folder must hold to play: the first scene, and each folder the engine reads from.
constexpr const char* kRequiredFolders[] = {"scenes", "sprites", "sounds", "resources"};
constexpr const char* kFirstScene = "scenes/Splash.json";

// Starts from the running binary's own path, so the working directory has no influence. An
// unreadable link gives an empty path, which findAssets() leaves out of its candidates.
fs::path installedAssets() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return (self.parent_path() / HAUL_ASSETS_FROM_BINARY).lexically_normal();
}

}  // namespace

std::string assetFolderProblem(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "not found";
    for (const char* sub : kRequiredFolders)
        if (!fs::is_directory(dir / sub, ec) || fs::is_empty(dir / sub, ec)) return std::string("no ") + sub + "/";
    if (!fs::is_regular_file(dir / kFirstScene, ec)) return std::string("no ") + kFirstScene;
    return {};
}

fs::path findAssets() {
    struct Candidate {
        std::string label;
        fs::path dir;
    };
    std::vector<Candidate> candidates;
    // A folder the player names comes first: a changed copy of the assets plays in place of
    // the installed ones, without editing those.
    const char* env = std::getenv("HAUL_ASSETS");
    if (env && *env) candidates.push_back({"HAUL_ASSETS=", env});
    if (fs::path installed = installedAssets(); !installed.empty()) candidates.push_back({"", installed});
    candidates.push_back({"", HAUL_SOURCE_ASSETS});

    std::string tried;
    for (const Candidate& c : candidates) {
        std::string problem = assetFolderProblem(c.dir);
        if (problem.empty()) return c.dir;
        tried += (tried.empty() ? "" : ", ") + c.label + c.dir.string() + " (" + problem + ")";
    }
    if (!env || !*env) tried += ", HAUL_ASSETS (not set)";
    throw AssetsMissing("the game's assets are missing or incomplete; tried " + tried +
                        ". Install Haul again, or set HAUL_ASSETS to a complete assets folder");
}

}  // namespace haul::app
