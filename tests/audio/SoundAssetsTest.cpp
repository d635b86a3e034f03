// The clips of the shipped scenes: every clip field of the sound controller is set to the clip
// named after it, and every clip there and of the vehicles is a 44.1 or 48 kHz mono 16-bit WAV
// file under assets/sounds; the music runs a minute or more and, like every looping clip, its
// last sample leads into its first without a click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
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
    std::vector<std::int16_t> samples;  // of a 16-bit file
    double seconds() const { return rate ? double(samples.size()) / channels / rate : 0; }
};

/// The fmt and data chunks of a RIFF WAVE file; throws on anything else.
WavInfo readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    auto u32 = [&] {
        std::uint8_t b[4];
        in.read(reinterpret_cast<char*>(b), 4);
        return std::uint32_t(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
    };
    auto u16 = [&] {
        std::uint8_t b[2];
        in.read(reinterpret_cast<char*>(b), 2);
        return std::uint16_t(b[0] | b[1] << 8);
    };
    auto tag = [&] {
        std::string t(4, '\0');
        in.read(t.data(), 4);
        return t;
    };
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
            if (w.bits == 16) {
                w.samples.resize(size / 2);
                in.read(reinterpret_cast<char*>(w.samples.data()), std::streamsize(w.samples.size() * 2));
            }
            break;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return w;
}
}  // namespace

/// A clip fit to ship: PCM, mono, 16 bits, at 44.1 or 48 kHz, with sound in it.
void expectPlayable(const WavInfo& w) {
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_TRUE(w.rate == 44100u || w.rate == 48000u) << w.rate << " Hz";
    EXPECT_EQ(w.bits, 16);
    EXPECT_GT(w.seconds(), 0.01);
    EXPECT_GT(std::abs(*std::max_element(w.samples.begin(), w.samples.end(),
                                         [](auto a, auto b) { return std::abs(a) < std::abs(b); })),
              1000)
        << "silent";
}

/// The step from the last sample back to the first is no bigger than the clip's own steps
/// mostly are (the 99th percentile of |x[i+1] - x[i]|): the loop has no click.
void expectSeamless(const WavInfo& w) {
    ASSERT_GT(w.samples.size(), 2u);
    std::vector<int> steps;
    for (size_t i = 1; i < w.samples.size(); ++i) steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    int usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(w.samples.back() - w.samples.front()), std::max(usual, 64)) << "a click at the loop point";
}

TEST(SoundAssets, EveryClipFieldNamesItselfAndHasAPlayableFile) {
    std::ifstream in(kAssets / "scenes" / "parts" / "SoundController.json");
    ASSERT_TRUE(in);
    nlohmann::json part = nlohmann::json::parse(in);
    const nlohmann::json* controller = nullptr;
    for (auto& c : part["components"])
        if (c["type"] == "SoundController") controller = &c;
    ASSERT_NE(controller, nullptr);

    const TypeInfo* type = Registry::instance().find("SoundController");
    ASSERT_NE(type, nullptr);
    const std::set<std::string> music = {"menuMusic", "ingameMusic", "ingameSound1", "ingameSound2", "ingameSound3"};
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
        expectPlayable(w);
        if (music.count(field->name)) {
            EXPECT_GE(w.seconds(), 60.0) << "music runs a minute or more";
            expectSeamless(w);
        } else {
            EXPECT_LE(w.seconds(), 5.0) << "an effect is short";
        }
    }
    EXPECT_EQ(clips, 18);
}

TEST(SoundAssets, TheVehiclesClipsArePlayableAndTheirLoopsSeamless) {
    for (const char* vehicle : {"truck", "car"}) {
        SCOPED_TRACE(vehicle);
        std::ifstream in(kAssets / "scenes" / "vehicle" / (std::string(vehicle) + ".json"));
        ASSERT_TRUE(in);
        nlohmann::json v = nlohmann::json::parse(in);
        int sounds = 0;
        for (auto& c : v["components"])
            if (c["type"] == "VehicleSound") {
                ++sounds;
                for (const char* field : {"engineStartClip", "lightImpactClip", "heavyImpactClip", "coneHitClip",
                                          "barrierHitClip", "propHitClip"}) {
                    SCOPED_TRACE(field);
                    ASSERT_TRUE(c.contains(field));
                    WavInfo w = readWav(kAssets / "sounds" / (c[field].get<std::string>() + ".wav"));
                    expectPlayable(w);
                    EXPECT_LE(w.seconds(), 3.0);
                }
            }
        EXPECT_EQ(sounds, 1);
        int loops = 0;
        for (auto& child : v["children"])
            for (auto& c : child["components"])
                if (c["type"] == "AudioSource" && c.contains("clip")) {
                    SCOPED_TRACE(child["name"].get<std::string>());
                    ++loops;
                    EXPECT_EQ(c.value("loop", false), true);
                    EXPECT_EQ(c.value("mixGroup", ""), "vehicle");
                    WavInfo w = readWav(kAssets / "sounds" / (c["clip"].get<std::string>() + ".wav"));
                    expectPlayable(w);
                    expectSeamless(w);
                }
        EXPECT_EQ(loops, 4) << "engine, tyres, reversing, scraping";
    }
}

TEST(SoundController, SetPlayerPrefValueStoresUnderTheNamedKey) {
    // Two arguments: not a named operation, so bindings and the runner cannot reach it.
    auto dir = std::filesystem::temp_directory_path() / ("haul-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "S.json")
        << R"({ "objects": [ { "name": "C", "components": [ { "type": "SoundController" } ] } ] })";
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
