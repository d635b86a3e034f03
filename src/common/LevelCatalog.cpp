/*
 * Builds one list of levels from the JSON files of two folders and keeps it in a single state that
 * the catalog's methods share. A refresh settles the folders, then lists, reads and parses each
 * one, shipped first, so that added files never shift a shipped level's index. A file that fails
 * still takes its place in the list with its problem text set, so callers must look at that before
 * they use an entry. The list is rebuilt in place: references and pointers handed out earlier do
 * not outlive a refresh.
 */
#include "common/LevelCatalog.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Application.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace haul::levels {

namespace {

namespace fs = std::filesystem;

struct State {
    fs::path shipped;
    fs::path added;
    bool set = false;  // by setFolders, not from the running engine and its data folder
    bool read = false;
    std::vector<LevelEntry> entries;
    std::size_t shippedCount = 0;
    // Kept across refreshes; comparing the whole text, not a time stamp, notices every edit.
    std::map<fs::path, std::pair<std::string, LevelEntry>> parsed;  // by path: the text and what it read
};

State& state() {
    static State s;
    return s;
}

std::string where(const fs::path& folder, const std::string& file) { return (folder / file).string(); }

// The text of a level file, or why it cannot be read.
std::string readText(const fs::path& file, std::string& text) {
    std::error_code ec;
    // The error-code form makes a missing file a plain "no" instead of an exception, and folders
    // are turned away before opening.
    if (!fs::is_regular_file(file, ec)) return "not a regular file";
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return "cannot be read: " + ec.message();
    // Tested before reading so that a huge file is never loaded; exactly 1048576 bytes still
    // passes. The second test below catches a file that grew in between.
    if (size > LevelCatalog::kMaxFileBytes)
        return "larger than " + std::to_string(LevelCatalog::kMaxFileBytes) + " bytes";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be read";
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    if (text.size() > LevelCatalog::kMaxFileBytes)
        return "larger than " + std::to_string(LevelCatalog::kMaxFileBytes) + " bytes";
    return {};
}

// The *.json files of a folder, by name; none when it does not exist.
std::vector<std::string> levelFiles(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    // With the error code an unreadable folder, or a failure midway, ends the loop and keeps the
    // names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        // The match is case-sensitive: "a.JSON" is skipped, as is a hidden "._a.json".
        if (p.extension() != ".json" || name.front() == '.') continue;
        out.push_back(name);
        if (out.size() >= LevelCatalog::kMaxFiles) break;
    }
    // Directory order is unspecified, and the place in this list becomes the level's index. The
    // order is by character, so "level10.json" comes before "level2.json" but after
    // "level02.json".
    std::sort(out.begin(), out.end());
    return out;
}

void readFolder(State& s, const fs::path& folder, bool added) {
    for (const std::string& file : levelFiles(folder)) {
        const fs::path path = folder / file;
        std::string text;
        LevelEntry entry;
        if (std::string problem = readText(path, text); !problem.empty()) {
            entry.folder = folder;
            entry.file = file;
            entry.problem = where(folder, file) + ": " + problem;
        } else {
            // A new path gets an empty record here. Its empty file name marks it as never parsed;
            // without that test a new empty file would equal the empty old text and skip parsing.
            auto& [oldText, oldEntry] = s.parsed[path];
            if (oldText != text || oldEntry.file.empty()) {
                // Parsing must come before the move, which empties the text that read() looks at.
                oldEntry = LevelCatalog::read(folder, file, text);
                oldText = std::move(text);
            }
            entry = oldEntry;
        }
        // Set on the copy, since the parsed record does not know which list it is for.
        entry.added = added;
        if (!entry.problem.empty()) Debug::LogError("level file " + entry.problem);
        s.entries.push_back(std::move(entry));
    }
}

}  // namespace

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    // Going through unsigned char keeps bytes above 127 from being sign-extended into the hash;
    // the product wraps modulo 2^64 by design. Changing any step changes the hash of every level.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::optional<LevelMusic> musicNamed(std::string_view name) {
    if (name.empty()) return LevelMusic::None;
    if (name == "InGamePlay") return LevelMusic::InGamePlay;
    if (name == "InGamePlaySound1") return LevelMusic::InGamePlaySound1;
    if (name == "InGamePlaySound2") return LevelMusic::InGamePlaySound2;
    if (name == "InGamePlaySound3") return LevelMusic::InGamePlaySound3;
    return std::nullopt;
}

// Works on the given text alone and never opens the file. The hash is set before parsing, so an
// entry with a problem carries it too.
LevelEntry LevelCatalog::read(const fs::path& folder, const std::string& file, std::string_view text) {
    LevelEntry e;
    e.folder = folder;
    e.file = file;
    e.dataHash = fnv1a(text);
    const std::string at = where(folder, file);
    nlohmann::json doc;
    try {
        doc = parseJsonText(std::string(text));
    } catch (const std::exception& ex) {
        e.problem = at + ": not valid JSON: " + ex.what();
        return e;
    }
    // The order matters: the name is fetched only once it is known to exist and to be a string, as
    // get() throws on another kind.
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string() ||
        doc["name"].get<std::string>().empty()) {
        e.problem = at + ": expected one object with a \"name\" (the level's root)";
        return e;
    }
    e.name = doc["name"].get<std::string>();
    auto components = doc.find("components");
    // A level without components is valid: hasInfo stays false and the defaults stand.
    if (components == doc.end() || !components->is_array()) return e;
    for (const auto& c : *components) {
        if (!c.is_object() || c.value("type", std::string()) != "LevelInfo") continue;
        e.hasInfo = true;
        // A missing key leaves the default. A wrong kind sets the problem but reading goes on, so
        // a later problem replaces an earlier one.
        auto text = [&](const char* key, std::string& out) {
            if (!c.contains(key)) return;
            if (c[key].is_string()) out = c[key].get<std::string>();
            else e.problem = at + ": LevelInfo: field '" + key + "': expected a text";
        };
        text("objective", e.objective);
        text("nextVehicle", e.nextVehicle);
        std::string music;
        text("music", music);
        if (auto m = musicNamed(music)) e.music = *m;
        else
            e.problem =
                at + ": LevelInfo: field 'music': \"" + music +
                "\" is none of \"\", \"InGamePlay\", \"InGamePlaySound1\", \"InGamePlaySound2\", \"InGamePlaySound3\"";
        if (c.contains("reward")) {
            // The range is tested before narrowing to int: 3000000000 is reported, not wrapped.
            // 50.0 is refused too, since JSON reads it as a floating-point number.
            if (c["reward"].is_number_integer() && c["reward"].get<long long>() >= INT32_MIN &&
                c["reward"].get<long long>() <= INT32_MAX)
                e.reward = c["reward"].get<int>();
            else e.problem = at + ": LevelInfo: field 'reward': expected a whole number";
        }
        // Only the first LevelInfo counts.
        break;
    }
    return e;
}

void LevelCatalog::refresh() {
    State& s = state();
    // Unless setFolders() chose them, the folders are asked for again at each refresh.
    if (!s.set) {
        try {
            s.shipped = SceneManager::sceneFolder() / "levels";
            const fs::path data = Application::persistentDataPath();
            // An empty data path must stay empty; adding "levels" would make it a folder relative
            // to the working directory.
            s.added = data.empty() ? fs::path() : data / "levels";
        } catch (const std::exception&) {
            s.shipped.clear();  // no engine: no levels
            s.added.clear();
        }
    }
    s.entries.clear();
    readFolder(s, s.shipped, false);
    // Taken between the two reads, while the list holds shipped levels only.
    s.shippedCount = s.entries.size();
    // If both paths are the same, a second read would list each level twice.
    if (!s.added.empty() && s.added != s.shipped) readFolder(s, s.added, true);
    s.read = true;
}

const std::vector<LevelEntry>& LevelCatalog::all() {
    if (!state().read) refresh();
    return state().entries;
}

const LevelEntry* LevelCatalog::at(int index) {
    const auto& entries = all();
    if (index < 0 || std::size_t(index) >= entries.size()) return nullptr;
    return &entries[std::size_t(index)];
}

std::size_t LevelCatalog::shippedCount() {
    all();
    return state().shippedCount;
}

void LevelCatalog::setFolders(fs::path shipped, fs::path added) {
    State& s = state();
    s.shipped = std::move(shipped);
    s.added = std::move(added);
    s.set = true;
    // Nothing is read here; the next all() does it, and the old entries stay until then.
    s.read = false;
}

// Unlike addedFolder(), this triggers no read, so it is empty until a refresh or setFolders() has
// filled it.
const fs::path& LevelCatalog::shippedFolder() { return state().shipped; }
const fs::path& LevelCatalog::addedFolder() {
    all();
    return state().added;
}

}  // namespace haul::levels
