// The `haul` command line as a user meets it: --version, help, usage errors (exit 2, one line
// naming the problem), a missing display, assets that cannot be found, reset-progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "fault/GameProcess.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

// Runs the built haul binary as a child process and judges it by exit status, standard output and
// standard error, which runHaul returns apart in an Outcome. Each run starts in a new folder, so
// state passes between runs only through a folder the test makes itself and names by absolute
// path. The reset tests depend on that: one run writes progress, the next moves it aside, and
// later runs read back what is left.
struct Outcome {
    int status = -1;
    std::string out, err;
};

/// `haul ARGS` through the shell, from a folder of its own, with `env` before it; stdout and
/// stderr apart.
Outcome runHaul(const std::string& args, const std::string& env = "", const std::string& input = "") {
    // The child changes into this folder, so relative paths in args, such as no-such.sim or d,
    // resolve here and not in the test's working directory.
    haul::TempDir tmp("haul-cli");
    std::ofstream(tmp.path() / "in") << input;
    // The player's own data folder stays out of it.
    std::string cmd = "cd " + tmp.path().string() + " && XDG_DATA_HOME=" + (tmp.path() / "xdg").string() + " " + env +
                      " " + HAUL_BINARY + " " + args + " <in 2>err";
    // Only standard output comes back through the pipe of the shell; standard error was redirected
    // to the file err, which is read once the command has ended.
    haul::ShellResult shell = haul::runShell(cmd);
    Outcome r{shell.status, std::move(shell.out), {}};
    std::ifstream e(tmp.path() / "err");
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

// Counts newline characters, so a message without a final newline counts as zero lines and fails a
// check for one.
int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(CommandLine, VersionComesFromTheProject) {
    Outcome r = runHaul("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "haul " HAUL_VERSION "\n");
}

TEST(CommandLine, UsageErrorsExitTwoWithOneLineNamingTheProblem) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {"fly", "haul: unknown subcommand 'fly'"},
        {"--fly", "haul: unknown option '--fly'"},
        {"play --fly", "haul: unknown option '--fly' (see 'haul play --help')"},
        {"sim --fly -", "haul: unknown option '--fly' (see 'haul sim --help')"},
        {"sim", "haul: script is required"},
        {"sim no-such.sim", "haul: script: no such file 'no-such.sim'"},
        {"sim --tz Mars/Olympus_Mons -", "haul: --tz: unknown time zone 'Mars/Olympus_Mons'"},
        {"sim --seed many -", "haul: --seed: takes a whole number, got 'many' (see 'haul sim --help')"},
        {"--version extra", "haul: --version takes no other argument"},
        {"--data-dir d --scene Nope", "haul: --scene: no scene 'Nope' (the scenes: "},
        {"play --scene ../scenes/Splash", "haul: --scene: no scene '../scenes/Splash'"},
        {"reset-progress --yes extra", "haul: unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        Outcome r = runHaul(c.args);
        // Status 2 is kept for usage errors; a command that is well formed but cannot do its work,
        // such as play without a display, exits with 1.
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_EQ(lines(r.err), 1) << c.args << ": " << r.err;
        // A substring is enough, which lets an expected message stop early, as the one ending in
        // "(the scenes: " does before the list.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST(CommandLine, TheSceneListNamesEveryScene) {
    Outcome r = runHaul("--scene Nope");
    EXPECT_EQ(r.status, 2);
    for (const char* scene : {"Splash", "MainMenu", "GamePlay", "EasyModePlay", "Garage"})
        EXPECT_NE(r.err.find(scene), std::string::npos) << r.err;
}

TEST(CommandLine, AKnownTimeZoneIsTaken) {
    haul::TempDir dir("haul-cli");
    std::ofstream(dir.path() / "s.sim") << "load RuntimeTest\nframes 1\n";
    // The script is named by its full path because runHaul changes into another folder first.
    Outcome r = runHaul("sim --tz Europe/Berlin " + (dir.path() / "s.sim").string());
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CommandLine, HelpListsEveryOptionAndTheEnvironment) {
    struct Case {
        std::string args;
        std::vector<std::string> words;
    } cases[] = {
        {"--help", {"play", "sim", "replay", "reset-progress", "--version", "HAUL_ASSETS", "XDG_DATA_HOME"}},
        // haul alone takes every option of play.
        {"--verbose --help",
         {"--data-dir", "--dev-tools", "--scene", "--verbose", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}},
        {"play --help",
         {"--data-dir", "--dev-tools", "--scene", "--verbose", "HAUL_ASSETS", "XDG_DATA_HOME", "SDL_VIDEODRIVER",
          "HAUL_PLAY_SCRIPT"}},
        {"sim --help", {"--data-dir", "--tz", "--seed", "--echo-log", "SCRIPT", "HAUL_ASSETS", "Exit status"}},
        {"reset-progress --help", {"--data-dir", "--yes", "XDG_DATA_HOME"}},
        {"replay --help", {"--verify", "--data-dir", "FILE", "HAUL_ASSETS"}},
    };
    for (const Case& c : cases) {
        Outcome r = runHaul(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        for (const std::string& w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << c.args << " lacks " << w;
        // CLI11's own words for the value types stay out of it.
        for (const char* leak : {" TEXT", " UINT", "REQUIRED", "ZONE:ZONE", "FILE:FILE"})
            EXPECT_EQ(r.out.find(leak), std::string::npos) << c.args;
        // A subcommand's help is its own: the top-level footer stays at the top.
        if (c.args != "--help" && c.args.rfind("--", 0) != 0)
            EXPECT_EQ(r.out.find("Without a subcommand"), std::string::npos) << c.args;
    }
}

TEST(CommandLine, PlayWithoutADisplaySaysSoAndExitsOne) {
    for (const std::string& args : {std::string("play"), std::string("")}) {
        // All three variables are removed because any of them, inherited from the machine running
        // the tests, could give SDL a way to open a window. The empty argument shows that haul
        // alone behaves as play.
        Outcome r = runHaul(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(r.status, 1) << "haul " << args;
        EXPECT_NE(r.err.find("haul play: no display"), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
    }
    // A display that does not answer: the window cannot open, and no other driver stands in.
    Outcome r = runHaul("play", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7919");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("haul play: cannot open a window"), std::string::npos) << r.err;
}

TEST(CommandLine, ResetProgressAsksAndMovesTheStoreAside) {
    haul::TempDir dir("haul-cli");
    const auto data = dir.path() / "data";
    std::ofstream(dir.path() / "s.sim") << "prefs set_int unLockLevels 7\nframes 1\n";
    // A short sim run creates the store on disk with unLockLevels at 7, the value looked for again
    // at the end.
    ASSERT_EQ(runHaul("sim --data-dir " + data.string() + " " + (dir.path() / "s.sim").string()).status, 0);
    ASSERT_TRUE(std::filesystem::exists(data / "prefs.db"));

    // The third argument becomes standard input and answers the prompt. Declining counts as not
    // done, hence status 1, and the store must still be in place.
    Outcome no = runHaul("reset-progress --data-dir " + data.string(), "", "n\n");
    EXPECT_EQ(no.status, 1);
    EXPECT_NE(no.err.find("[y/N]"), std::string::npos) << no.err;  // asked on standard error
    EXPECT_EQ(no.out, "");
    EXPECT_NE(no.err.find("nothing changed"), std::string::npos) << no.err;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));

    Outcome yes = runHaul("reset-progress --data-dir " + data.string(), "", "y\n");
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db"));
    std::filesystem::path moved;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The companions of the moved store share its prefix, and directory order is unspecified,
        // so without the two exclusions moved could end up naming a -wal or -shm file.
        if (name.rfind("prefs.db.reset-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            moved = entry.path();
    }
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(yes.out.find(moved.string()), std::string::npos) << yes.out;

    // This run must find no unLockLevels, but opening the folder can also create a new prefs.db,
    // which has to go before the old one returns.
    std::ofstream(dir.path() / "fresh.sim") << "expect prefs.has.unLockLevels == false\n";
    Outcome fresh = runHaul("sim --data-dir " + data.string() + " " + (dir.path() / "fresh.sim").string());
    EXPECT_EQ(fresh.status, 0) << fresh.err;

    // Renamed back, the old progress is there again.
    std::filesystem::remove(data / "prefs.db");
    // SQLite pairs a journal with its database by name, so a -wal left by the fresh store would be
    // taken as belonging to the file renamed into its place.
    for (const char* companion : {"-wal", "-shm"})
        std::filesystem::remove(data / (std::string("prefs.db") + companion));
    std::filesystem::rename(moved, data / "prefs.db");
    // The -wal can hold the latest commits, so it must follow the database under the matching
    // name. The -shm is only an index that SQLite rebuilds, so it is not brought back.
    if (std::filesystem::exists(moved.string() + "-wal"))
        std::filesystem::rename(moved.string() + "-wal", data / "prefs.db-wal");
    std::ofstream(dir.path() / "back.sim") << "expect prefs.int.unLockLevels == 7\n";
    Outcome back = runHaul("sim --data-dir " + data.string() + " " + (dir.path() / "back.sim").string());
    EXPECT_EQ(back.status, 0) << back.err;

    // A folder that was never made is no error: there is no progress to move, and the exit status
    // is 0.
    Outcome again = runHaul("reset-progress --yes --data-dir " + (dir.path() / "none").string());
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("nothing to reset"), std::string::npos) << again.out;
}

TEST(CommandLine, ResetProgressLeavesAStoreInUseAlone) {
    haul::TempDir dir("haul-cli");
    const auto data = dir.path() / "data";
    haul::fault::GameProcess game({.dataDir = data});
    game.send("prefs set_int unLockLevels 3\nframes 2\n");
    // The answer proves that the game has handled the set_int line and has the store open; without
    // waiting for it, the reset could run before the game holds the folder.
    ASSERT_EQ(game.ask("prefs.int.unLockLevels"), "3");  // the game stands, its store open

    Outcome r = runHaul("reset-progress --yes --data-dir " + data.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in use by a running game"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));
    // The same command succeeds once the game has ended, so it was the running game and not the
    // folder's content that stopped it.
    game.wait();

    EXPECT_EQ(runHaul("reset-progress --yes --data-dir " + data.string()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db"));
}
