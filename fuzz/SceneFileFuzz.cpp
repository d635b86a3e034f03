// libFuzzer target: arbitrary bytes as a scene file and as runner script lines. A bad file
// must be refused with a SceneError, a bad line with a ScriptError; nothing may crash.
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/Engine.h"
#include "runtime/Runner.h"

using namespace haul;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("haul-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "scenes");
        return d;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    {
        Engine engine({dir, dir, {}});
        try {
            engine.loadSceneNow("Fuzz");
            engine.runFrame(1.0 / 60);
        } catch (const SceneError&) {
        }
    }
    try {
        (void)tokenize(text);
    } catch (const ScriptError&) {
    }
    return 0;
}
