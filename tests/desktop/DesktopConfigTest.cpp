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

// Exercises DesktopConfig on real files in a temporary folder: loading, saving, and rebinding keys
// and gamepad buttons. Most tests write a JSON text to file_, load it, and compare the result with
// a default-constructed config, while the report vector collects a line for each problem. A bad
// entry costs only itself, whereas a text that is not a JSON object is kept under the name
// .damaged and replaced by the defaults. Each test has a folder of its own, named by process id
// and test name.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-config-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id would bring its old
        // settings files into this test.
        std::filesystem::remove_all(dir_);
        file_ = DesktopConfig::fileIn(dir_);
        // An output stream does not create folders, so write() needs the parent to exist already.
        std::filesystem::create_directories(file_.parent_path());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load.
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

// A missing file is the normal first start: it gives no report line, and loading alone does not
// create the file.
TEST_F(ConfigFile, NoFileGivesTheDefaultsAndWritesNothing) {
    std::filesystem::remove(file_);
    std::vector<std::string> report;
    DesktopConfig c = DesktopConfig::load(file_, report);
    EXPECT_EQ(c, DesktopConfig{});
    EXPECT_TRUE(report.empty());
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(c.keys[int(Action::Throttle)], (std::vector<int>{SDL_SCANCODE_W, SDL_SCANCODE_UP}));
    // The lookup the other way, from a key to its actions; by default Escape does one thing only.
    EXPECT_EQ(c.actionsOf(SDL_SCANCODE_ESCAPE), std::vector<Action>{Action::Pause});
}

TEST_F(ConfigFile, WhatIsSavedIsReadBack) {
    DesktopConfig c;
    c.window = {true, 1600, 900, 40, -20, /*balanced=*/true};
    c.volume = {0.5f, 0.25f, 1};
    // Slot 0 is the horn's only key, so J replaces H and the saved list holds J alone.
    c.rebindKey(Action::Horn, 0, SDL_SCANCODE_J);
    std::string error;
    ASSERT_TRUE(c.save(file_, error)) << error;
    std::vector<std::string> report;
    // The whole config is compared, so a changed value that save or load dropped would come back
    // as its default and fail here.
    EXPECT_EQ(DesktopConfig::load(file_, report), c);
    EXPECT_TRUE(report.empty());
    // Keys are stored by name and not by scancode number, which keeps the file readable and
    // editable by hand.
    EXPECT_NE(read(file_).find("\"horn\": [\n      \"J\"\n    ]"), std::string::npos) << read(file_);
}

TEST_F(ConfigFile, EachBadEntryIsNamedAndTakesItsDefault) {
    struct Case {
        const char* json;
        const char* named;
    };
    // Each text holds exactly one bad entry, which is why one report line is expected. They cover
    // wrong types (1 is not accepted for a boolean), values out of range (a height of 5, a volume
    // of 1.5 or -0.1), and unknown names.
    const Case cases[] = {
        {R"({"window": {"width": "wide"}})", "window.width"},
        {R"({"window": {"height": 5}})", "window.height"},
        {R"({"window": {"fullscreen": 1}})", "window.fullscreen"},
        {R"({"window": []})", "window: not an object"},
        {R"({"window": {"resolution": "high"}})", "window.resolution: not \"full\" or \"balanced\""},
        {R"({"window": {"resolution": true}})", "window.resolution"},
        {R"({"volume": {"music": 1.5}})", "volume.music"},
        {R"({"volume": {"master": -0.1}})", "volume.master"},
        {R"({"keys": {"throttle": ["NoSuchKey"]}})", "keys.throttle: 'NoSuchKey' is not a key name"},
        {R"({"keys": {"throttle": "W"}})", "keys.throttle: not a list"},
        {R"({"keys": {"fly": ["F"]}})", "keys.fly: no such action"},
        // A NUL or a control character in a name is shown escaped, the line whole after it.
        {R"({"keys": {"fl\u0000y": ["F"]}})", "keys.fl\\0y: no such action; using its default"},
        {R"({"keys": {"throttle": ["W\u001b[2J"]}})",
         "keys.throttle: 'W\\x1b[2J' is not a key name; using its default"},
        {R"({"pad": {"horn": ["W"]}})", "pad.horn: 'W' is not a gamepad button name"},
        {R"({"ads": {"demo": "yes"}})", "ads.demo"},
    };
    for (const Case& c : cases) {
        write(c.json);
        std::vector<std::string> report;
        DesktopConfig got = DesktopConfig::load(file_, report);
        // Nothing else is set in the file, so falling back for the one entry must give exactly the
        // defaults.
        EXPECT_EQ(got, DesktopConfig{}) << c.json;
        ASSERT_EQ(report.size(), 1u) << c.json;
        // A line starts with the file's path, then the entry's dotted name, so the user can find
        // the place to correct.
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
    // Only the height falls back, to 720; the width in the same object keeps the 1600 from the
    // file.
    EXPECT_EQ(c.window.height, 720);
    EXPECT_FLOAT_EQ(c.volume.effects, 0.3f);
    EXPECT_EQ(report.size(), 1u);
}

TEST_F(ConfigFile, ADamagedFileIsKeptAsideAndReplacedByTheDefaults) {
    // Four kinds of damage: JSON cut off in the middle, valid JSON that is a list and not an
    // object, bytes that are not JSON, and an empty file.
    for (const char* text : {"{\"window\": {\"width\": 16", "[1, 2]", "\x01\x02garbage", ""}) {
        write(text);
        // Removes the copy from the previous round, so the check below can only see the one made
        // in this round.
        std::filesystem::remove(file_.string() + ".damaged");
        std::vector<std::string> report;
        DesktopConfig c = DesktopConfig::load(file_, report);
        EXPECT_EQ(c, DesktopConfig{}) << text;
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report[0].find("using the default settings"), std::string::npos) << report[0];
        EXPECT_EQ(read(file_.string() + ".damaged"), text) << "what was there is kept";
        // A second load with a fresh report shows that the file itself was repaired, and not just
        // the config in memory.
        std::vector<std::string> again;
        EXPECT_EQ(DesktopConfig::load(file_, again), DesktopConfig{});
        EXPECT_TRUE(again.empty()) << "the defaults were written in its place";
    }
}

TEST_F(ConfigFile, AKeyTakenFromAnotherActionIsSwappedNotLost) {
    struct Case {
        const char* what;
        Action action;
        // May lie past the end of the list: slot 5 of an action with two keys writes the second
        // one.
        std::size_t slot;
        int code;
        std::vector<int> mine, from;  // the action's keys after, and the other's
        std::optional<Action> taken;
        // The key handed to the other action in exchange, or -1 when nothing was handed over.
        int given;
    };
    // Every case starts from the defaults: throttle has W and Up, brake Space, horn H. Giving W to
    // the brake's slot 0 pushes out Space, which takes W's place, so throttle ends with Space and
    // Up. The horn's slot 1 is empty, so nothing goes back and throttle is left with Up alone.
    const Case cases[] = {
        {"W for the brake: accelerate gets Space",
         Action::Brake,
         0,
         SDL_SCANCODE_W,
         {SDL_SCANCODE_W},
         {SDL_SCANCODE_SPACE, SDL_SCANCODE_UP},
         Action::Throttle,
         SDL_SCANCODE_SPACE},
        {"W as the horn's second key: accelerate loses it, having nothing to get back",
         Action::Horn,
         1,
         SDL_SCANCODE_W,
         {SDL_SCANCODE_H, SDL_SCANCODE_W},
         {SDL_SCANCODE_UP},
         Action::Throttle,
         -1},
        {"a free key as a second key",
         Action::Brake,
         1,
         SDL_SCANCODE_B,
         {SDL_SCANCODE_SPACE, SDL_SCANCODE_B},
         {},
         std::nullopt,
         -1},
        {"an action's own keys change places",
         Action::Throttle,
         0,
         SDL_SCANCODE_UP,
         {SDL_SCANCODE_UP, SDL_SCANCODE_W},
         {},
         std::nullopt,
         -1},
        {"a third key replaces the second: two at most",
         Action::Throttle,
         5,
         SDL_SCANCODE_K,
         {SDL_SCANCODE_W, SDL_SCANCODE_K},
         {},
         std::nullopt,
         -1},
    };
    for (const Case& t : cases) {
        // A fresh config for each case, so that no swap builds on the one before.
        DesktopConfig c;
        DesktopConfig::Swap swap = c.rebindKey(t.action, t.slot, t.code);
        EXPECT_EQ(c.keys[int(t.action)], t.mine) << t.what;
        EXPECT_EQ(swap.from, t.taken) << t.what;
        EXPECT_EQ(swap.given, t.given) << t.what;
        // Without a losing action there is no second list to compare, and the case leaves it
        // empty.
        if (t.taken) EXPECT_EQ(c.keys[int(*t.taken)], t.from) << t.what;
        // The limit is checked on every action, since a swap also writes to the list of the action
        // that lost the key.
        for (int i = 0; i < kActionCount; ++i) EXPECT_LE(c.keys[i].size(), DesktopConfig::kMaxBindings) << t.what;
        EXPECT_EQ(c.actionsOf(t.code), std::vector<Action>{t.action}) << t.what << ": a key does one thing";
    }

    // The gamepad's buttons the same way, and the reset brings every default back.
    DesktopConfig c;
    // X is the brake's default button and Y the horn's, so the two trade places.
    DesktopConfig::Swap swap = c.rebindPad(Action::Horn, 0, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(swap.from, Action::Brake);
    EXPECT_EQ(c.pad[int(Action::Brake)], std::vector<int>{SDL_CONTROLLER_BUTTON_Y});
    // Changes a key as well, so the reset has to restore both the keys and the buttons to pass.
    c.rebindKey(Action::Horn, 0, SDL_SCANCODE_W);
    c.resetBindings();
    EXPECT_EQ(c, DesktopConfig{});

    // In a file, a key named for one action leaves the defaults of the others.
    write(R"({"keys": {"horn": ["W"]}, "pad": {"horn": ["a", "x", "y"]}})");
    std::vector<std::string> report;
    DesktopConfig f = DesktopConfig::load(file_, report);
    // Loading takes W from throttle but does not swap: the horn's old H is not handed over, and
    // throttle keeps only Up.
    EXPECT_EQ(f.actionsOf(SDL_SCANCODE_W), std::vector<Action>{Action::Horn});
    EXPECT_EQ(f.keys[int(Action::Throttle)], std::vector<int>{SDL_SCANCODE_UP});
    // The list is cut to its first two buttons, a and x, and y is dropped with a report line.
    EXPECT_EQ(f.pad[int(Action::Horn)], (std::vector<int>{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X}));
    // The brake's only default button was X, which the horn now has, so the brake is left with
    // none.
    EXPECT_TRUE(f.pad[int(Action::Brake)].empty());
    // Only the overlong list is reported; taking a default key or button from another action is
    // not an error.
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("pad.horn: more than 2"), std::string::npos) << report[0];
}

TEST_F(ConfigFile, TheFileLivesUnderXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // The variable is read at each call, so the test can change it between the checks.
    EXPECT_EQ(DesktopConfig::configHome(), dir_);
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_NE(DesktopConfig::configHome(), std::filesystem::path("relative/path"))
        << "a relative XDG_CONFIG_HOME is ignored";
    ::unsetenv("XDG_CONFIG_HOME");
    // fileIn builds on the folder it is given and does not look at the environment, so it works
    // the same after the variable is gone.
    EXPECT_EQ(DesktopConfig::fileIn(dir_), dir_ / "haul" / "desktop.json");
}

TEST_F(ConfigFile, AnUnwritablePlaceIsReportedNotFatal) {
    // A plain file named haul stops the settings folder from being created even when the tests run
    // as root, which missing write permission would not.
    std::filesystem::create_directories(dir_ / "blocked");
    std::ofstream(dir_ / "blocked" / "haul");  // a file where the folder should be
    std::string error;
    // The failure comes back as false with a message in error, not as an exception, so the caller
    // can carry on with the settings in memory.
    EXPECT_FALSE(DesktopConfig{}.save(DesktopConfig::fileIn(dir_ / "blocked"), error));
    EXPECT_NE(error.find("cannot write the settings"), std::string::npos) << error;
}
