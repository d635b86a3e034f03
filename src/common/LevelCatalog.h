#pragma once
// The levels the game holds, read at run time from their files: the shipped ones in
// assets/scenes/levels/, then the ones a player adds in the data folder's levels/ folder
// (~/.local/share/haul/levels/), each folder in the order of its file names. A level's index
// is its place in that list. Each file holds one level: its objects, and on its root the
// level's LevelInfo (objective text, music, reward, next vehicle), which is read here from the
// file's text without building the level.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haul::levels {

/// Which SoundController music operation a level starts.
enum class LevelMusic { None, InGamePlay, InGamePlaySound1, InGamePlaySound2, InGamePlaySound3 };

/// The music named in a level file ("InGamePlay" ... "InGamePlaySound3", "" for none), or
/// nullopt for a name that is none of them.
std::optional<LevelMusic> musicNamed(std::string_view name);

struct LevelEntry {
    std::filesystem::path folder;  // the folder the file is in
    std::string file;              // its name there ("level00.json")
    bool added = false;            // from the player's folder, not shipped
    std::string name;              // the name of its root object ("Level00")
    bool hasInfo = false;          // its root holds a LevelInfo
    std::string objective;
    LevelMusic music = LevelMusic::None;
    int reward = 0;
    std::string nextVehicle;
    /// Why the file cannot be played (it cannot be read, is no JSON, holds no level object):
    /// "FILE: reason"; empty when it reads.
    std::string problem;
    /// A hash of the file's text: what a recording of the level names it by.
    std::uint64_t dataHash = 0;
    /// The path under assets/scenes for a shipped file ("levels/level00.json"), else the name.
    std::string includeName() const { return added ? file : "levels/" + file; }
    std::filesystem::path path() const { return folder / file; }
};

class LevelCatalog {
public:
    /// The largest level file read (as the scene loader's).
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
    /// The most level files read from one folder.
    static constexpr std::size_t kMaxFiles = 1000;

    /// Reads both folders again (files whose text has not changed are not parsed again).
    static void refresh();
    /// The levels as last read (read once first if never yet).
    static const std::vector<LevelEntry>& all();
    static std::size_t count() { return all().size(); }
    /// The entry of an index, or nullptr outside the list.
    static const LevelEntry* at(int index);
    /// How many of the levels are shipped (the first ones).
    static std::size_t shippedCount();

    /// The folders read: levels/ of the running engine's scene folder, and levels/ of the data
    /// folder; a test may point them elsewhere for good.
    static void setFolders(std::filesystem::path shipped, std::filesystem::path added);
    static const std::filesystem::path& shippedFolder();
    static const std::filesystem::path& addedFolder();

    /// The entry of one file's text (for tests and tools).
    static LevelEntry read(const std::filesystem::path& folder, const std::string& file, std::string_view text);
};

/// The 64-bit FNV-1a hash of a text.
std::uint64_t fnv1a(std::string_view text);

}  // namespace haul::levels
