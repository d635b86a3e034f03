// The sound controller of the shipped scenes: every clip field is set to the clip named after
// it, and each clip is a small 22050 Hz mono 16-bit WAV file under assets/sounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "audio/SoundController.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"

using namespace haul;

namespace {
const std::filesystem::path kAssets = std::filesystem::path(HAUL_SOURCE_DIR) / "assets";

struct WavInfo {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, dataBytes = 0;
};

/// The fmt and data chunks of a RIFF WAVE file; throws on anything else.
WavInfo readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    auto u32 = [&] { std::uint8_t b[4]; in.read(reinterpret_cast<char*>(b), 4); return std::uint32_t(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24); };
    auto u16 = [&] { std::uint8_t b[2]; in.read(reinterpret_cast<char*>(b), 2); return std::uint16_t(b[0] | b[1] << 8); };
    auto tag = [&] { std::string t(4, '\0'); in.read(t.data(), 4); return t; };
    if (tag() != "RIFF") throw std::runtime_error("not RIFF");
    u32();
    if (tag() != "WAVE") throw std::runtime_error("not WAVE");
    WavInfo w;
    while (in) {
        std::string id = tag();
        std::uint32_t size = u32();
        if (!in) break;
        if (id == "fmt ") {
            w.format = u16(), w.channels = u16(), w.rate = u32();
            u32(), u16();
            w.bits = u16();
            in.seekg(size - 16, std::ios::cur);
        } else if (id == "data") {
            w.dataBytes = size;
            break;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return w;
}
}  // namespace

TEST(SoundAssets, EveryClipFieldNamesItselfAndHasASmallWavFile) {
    std::ifstream in(kAssets / "scenes" / "parts" / "SoundController.json");
    ASSERT_TRUE(in);
    nlohmann::json part = nlohmann::json::parse(in);
    const nlohmann::json* controller = nullptr;
    for (auto& c : part["components"])
        if (c["type"] == "SoundController") controller = &c;
    ASSERT_NE(controller, nullptr);

    const TypeInfo* type = Registry::instance().find("SoundController");
    ASSERT_NE(type, nullptr);
    int clips = 0;
    for (auto& field : type->fields) {
        if (field->name == "audioLoop" || field->name == "audioPlayOneShoot" || field->name == "musicBtn" ||
            field->name == "sprite")
            continue;
        SCOPED_TRACE(field->name);
        ++clips;
        ASSERT_TRUE(controller->contains(field->name)) << "clip field not set in the part";
        EXPECT_EQ((*controller)[field->name], field->name);
        WavInfo w = readWav(kAssets / "sounds" / (field->name + ".wav"));
        EXPECT_EQ(w.format, 1) << "PCM";
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.bits, 16);
        double seconds = w.dataBytes / 2.0 / 22050;
        EXPECT_GT(seconds, 0.01);
        EXPECT_LE(seconds, 5.0);
    }
    EXPECT_EQ(clips, 18);
}

TEST(SoundController, SetPlayerPrefValueStoresUnderTheNamedKey) {
    // Two arguments: not a named operation, so bindings and the runner cannot reach it.
    auto dir = std::filesystem::temp_directory_path() / ("haul-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "S.json") << R"({ "objects": [ { "name": "C", "components": [ { "type": "SoundController" } ] } ] })";
    {
        Engine engine({dir, dir, {}});
        engine.loadSceneNow("S");
        auto* sc = FindObjectOfType<SoundController>();
        ASSERT_NE(sc, nullptr);
        sc->SetPlayerPrefValue("IsMusicOn", 1);
        EXPECT_EQ(Prefs::GetInt("IsMusicOn"), 1);
        sc->SetPlayerPrefValue("IsMusicOn", 0);
        EXPECT_EQ(Prefs::GetInt("IsMusicOn"), 0);
        EXPECT_TRUE(Prefs::HasKey("IsMusicOn"));
    }
    std::filesystem::remove_all(dir);
}
