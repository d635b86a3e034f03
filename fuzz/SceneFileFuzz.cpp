// libFuzzer target: arbitrary bytes as a scene file, built by the scene loader (not run). A
// bad file is refused with a SceneError naming the file under assets/scenes/ and quoting at
// most a few hundred bytes of it, control characters escaped; a good one builds a tree of
// named objects whose components belong to them.
//
// Lines "@@ NAME" split the input: the text before the first is the scene, each piece after
// one is the file scenes/fz/NAME.json for the scene to include ("include": "fz/NAME.json").
// The game's own folders (levels/, parts/, ...) can be included as they ship.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneLoader.h"
#include "host/headless/Recorder.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("haul-fuzz-scene-" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        for (auto& entry : fs::directory_iterator(fs::path(HAUL_ASSET_DIR) / "scenes"))
            // Copied, not linked: the loader reads nothing that leads out of its scene folder.
            if (entry.is_directory())
                fs::copy(entry.path(), dir / "scenes" / entry.path().filename(), fs::copy_options::recursive);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

/// Writes the scene and the files it may include; a piece whose name has no letter or digit
/// is dropped.
void layOut(const fs::path& scenes, std::string_view input) {
    fs::remove_all(scenes / "fz");
    fs::create_directory(scenes / "fz");
    std::size_t at = input.rfind("@@ ", 0) == 0 ? 0 : input.find("\n@@ ");
    write(scenes / "Fuzz.json", input.substr(0, at));
    while (at != std::string_view::npos) {
        std::size_t head = input[at] == '\n' ? at + 1 : at;
        std::size_t eol = input.find('\n', head);
        std::string_view title =
            input.substr(head + 3, eol == std::string_view::npos ? std::string_view::npos : eol - head - 3);
        std::string name;
        for (char c : title)
            if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') &&
                name.size() < 32)
                name += c;
        if (eol == std::string_view::npos) break;
        at = input.find("\n@@ ", eol);
        if (!name.empty())
            write(scenes / "fz" / (name + ".json"),
                  input.substr(eol + 1, at == std::string_view::npos ? at : at - eol - 1));
    }
}

void checkTree(const haul::GameObject& o, const haul::GameObject* parent) {
    using haul::fuzz::check;
    check(!o.name().empty(), "an object without a name under '" + (parent ? parent->path() : std::string("/")) + "'");
    check(o.parent() == parent, "object '" + o.path() + "' has the wrong parent");
    for (auto& c : o.components())
        check(c && &c->gameObject() == &o, "a component of '" + o.path() + "' belongs to another object");
    for (const haul::GameObject* child : o.children()) checkTree(*child, &o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haul;
    static Scratch scratch;
    static InstalledRecorder recorded(1000);  // what the loader logs, kept small
    static Engine engine({scratch.dir, scratch.dir, {}});
    layOut(scratch.dir / "scenes", std::string_view(reinterpret_cast<const char*>(data), size));

    SceneLoader loader(engine, scratch.dir / "scenes");
    try {
        auto roots = loader.build("Fuzz");
        for (auto& r : roots) {
            fuzz::check(r != nullptr, "a null root");
            checkTree(*r, nullptr);
        }
    } catch (const SceneError& e) {
        const std::string_view what = e.what();
        fuzz::check(what.rfind("assets/scenes/", 0) == 0, std::string("the error does not name the file: ") + e.what());
        // A few hundred bytes of the input at most, nothing that could cut or garble the line.
        fuzz::check(what.size() <= 1000, "an error of " + std::to_string(what.size()) + " bytes");
        fuzz::check(std::none_of(what.begin(), what.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                    "a control character in the error");
    } catch (...) { fuzz::failOnOtherException(); }
    return 0;
}
