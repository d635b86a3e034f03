// The desktop settings file: defaults, a round trip, bad entries that take their default and
// are named, a damaged file that is kept aside and replaced, and rebinding.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/desktop/DesktopConfig.h"

using namespace haul;

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-config-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        file_ = DesktopConfig::fileIn(dir_);
        std::filesystem::create_directories(file_.parent_path());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& text) { std::ofstream(file_) << text; }
    static std::string read(const std::filesystem::path& f) {
        std::ifstream in(f);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_, file_;
};

}  // namespace

TEST_F(ConfigFile, NoFileGivesTheDefaultsAndWritesNothing) {
    std::filesystem::remove(file_);
    std::vector<std::string> report;
    DesktopConfig c = DesktopConfig::load(file_, report);
    EXPECT_EQ(c, DesktopConfig{});
    EXPECT_TRUE(report.empty());
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(c.keys[int(Action::Throttle)], (std::vector<int>{SDL_SCANCODE_W, SDL_SCANCODE_UP}));
    EXPECT_EQ(c.actionsOf(SDL_SCANCODE_ESCAPE), std::vector<Action>{Action::Pause});
}

TEST_F(ConfigFile, WhatIsSavedIsReadBack) {
    DesktopConfig c;
    c.window = {true, 1600, 900, 40, -20};
    c.volume = {0.5f, 0.25f, 1};
    c.rebind(Action::Horn, SDL_SCANCODE_J);
    std::string error;
    ASSERT_TRUE(c.save(file_, error)) << error;
    std::vector<std::string> report;
    EXPECT_EQ(DesktopConfig::load(file_, report), c);
    EXPECT_TRUE(report.empty());
    EXPECT_NE(read(file_).find("\"horn\": [\n      \"J\"\n    ]"), std::string::npos) << read(file_);
}

TEST_F(ConfigFile, EachBadEntryIsNamedAndTakesItsDefault) {
    struct Case {
        const char* json;
        const char* named;
    };
    const Case cases[] = {
        {R"({"window": {"width": "wide"}})", "window.width"},
        {R"({"window": {"height": 5}})", "window.height"},
        {R"({"window": {"fullscreen": 1}})", "window.fullscreen"},
        {R"({"window": []})", "window: not an object"},
        {R"({"volume": {"music": 1.5}})", "volume.music"},
        {R"({"volume": {"master": -0.1}})", "volume.master"},
        {R"({"keys": {"throttle": ["NoSuchKey"]}})", "keys.throttle: 'NoSuchKey' is not a key name"},
        {R"({"keys": {"throttle": "W"}})", "keys.throttle: not a list"},
        {R"({"keys": {"fly": ["F"]}})", "keys.fly: no such action"},
        // A NUL or a control character in a name is shown escaped, the line whole after it.
        {R"({"keys": {"fl\u0000y": ["F"]}})", "keys.fl\\0y: no such action; using its default"},
        {R"({"keys": {"throttle": ["W\u001b[2J"]}})", "keys.throttle: 'W\\x1b[2J' is not a key name; using its default"},
    };
    for (const Case& c : cases) {
        write(c.json);
        std::vector<std::string> report;
        DesktopConfig got = DesktopConfig::load(file_, report);
        EXPECT_EQ(got, DesktopConfig{}) << c.json;
        ASSERT_EQ(report.size(), 1u) << c.json;
        EXPECT_NE(report[0].find(file_.string() + ": " + c.named), std::string::npos) << report[0];
        EXPECT_NE(report[0].find("default"), std::string::npos) << report[0];
        EXPECT_FALSE(std::filesystem::exists(file_.string() + ".damaged")) << "one bad entry is not a damaged file";
    }
}

TEST_F(ConfigFile, GoodEntriesBesideABadOneAreKept) {
    write(R"({"window": {"width": 1600, "height": "tall"}, "volume": {"effects": 0.3}})");
    std::vector<std::string> report;
    DesktopConfig c = DesktopConfig::load(file_, report);
    EXPECT_EQ(c.window.width, 1600);
    EXPECT_EQ(c.window.height, 720);
    EXPECT_FLOAT_EQ(c.volume.effects, 0.3f);
    EXPECT_EQ(report.size(), 1u);
}

TEST_F(ConfigFile, ADamagedFileIsKeptAsideAndReplacedByTheDefaults) {
    for (const char* text : {"{\"window\": {\"width\": 16", "[1, 2]", "\x01\x02garbage", ""}) {
        write(text);
        std::filesystem::remove(file_.string() + ".damaged");
        std::vector<std::string> report;
        DesktopConfig c = DesktopConfig::load(file_, report);
        EXPECT_EQ(c, DesktopConfig{}) << text;
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report[0].find("using the default settings"), std::string::npos) << report[0];
        EXPECT_EQ(read(file_.string() + ".damaged"), text) << "what was there is kept";
        std::vector<std::string> again;
        EXPECT_EQ(DesktopConfig::load(file_, again), DesktopConfig{});
        EXPECT_TRUE(again.empty()) << "the defaults were written in its place";
    }
}

TEST_F(ConfigFile, AKeyGivenToOneActionIsTakenFromTheOthers) {
    DesktopConfig c;
    c.rebind(Action::Brake, SDL_SCANCODE_W);
    EXPECT_EQ(c.keys[int(Action::Brake)], std::vector<int>{SDL_SCANCODE_W});
    EXPECT_EQ(c.keys[int(Action::Throttle)], std::vector<int>{SDL_SCANCODE_UP});
    EXPECT_EQ(c.actionsOf(SDL_SCANCODE_SPACE), std::vector<Action>{});

    // The same in a file: a key named for one action leaves the defaults of the others.
    write(R"({"keys": {"horn": ["W"]}})");
    std::vector<std::string> report;
    DesktopConfig f = DesktopConfig::load(file_, report);
    EXPECT_EQ(f.actionsOf(SDL_SCANCODE_W), std::vector<Action>{Action::Horn});
    EXPECT_EQ(f.keys[int(Action::Throttle)], std::vector<int>{SDL_SCANCODE_UP});
}

TEST_F(ConfigFile, TheFileLivesUnderXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(DesktopConfig::configHome(), dir_);
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_NE(DesktopConfig::configHome(), std::filesystem::path("relative/path")) << "a relative XDG_CONFIG_HOME is ignored";
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DesktopConfig::fileIn(dir_), dir_ / "haul" / "desktop.json");
}

TEST_F(ConfigFile, AnUnwritablePlaceIsReportedNotFatal) {
    std::filesystem::create_directories(dir_ / "blocked");
    std::ofstream(dir_ / "blocked" / "haul");  // a file where the folder should be
    std::string error;
    EXPECT_FALSE(DesktopConfig{}.save(DesktopConfig::fileIn(dir_ / "blocked"), error));
    EXPECT_NE(error.find("cannot write the settings"), std::string::npos) << error;
}
