#pragma once
// Where the game's assets are: the first complete folder of
//   1. $HAUL_ASSETS,
//   2. <prefix>/share/haul beside an installed <prefix>/bin/haul,
//   3. the assets folder of the source tree this binary was built from.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace haul::app {

/// No complete asset folder; the message names each folder tried and what it lacked.
class AssetsMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What `dir` lacks to be an asset folder ("not found", "no scenes/Splash.json"...); empty
/// when it is complete.
std::string assetFolderProblem(const std::filesystem::path& dir);

/// The asset folder to use; throws AssetsMissing.
std::filesystem::path findAssets();

}  // namespace haul::app
