// haul: the game. `haul` or `haul play` opens the window; `haul sim SCRIPT` runs the headless
// runner; `haul reset-progress` moves the saved progress aside. Each subcommand is set up by a
// function of its own below, which declares its options and returns what runs it.
//
// Exit status: 0 done; 1 the command failed (no display, no assets, an expect of a script);
// 2 a usage error (one line on stderr naming it) or a script error of the runner.
#include <CLI/CLI.hpp>
#include <date/tz.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <iostream>
#include <string>
#include <vector>

#include "Assets.h"
#include "AudioLibraryMessages.h"
#include "GameLog.h"
#include "ReplayCommand.h"
#include "ResetProgress.h"
#include "host/headless/Runner.h"

namespace haul {
int runPlay(const std::filesystem::path& assets, const std::filesystem::path& dataDir, bool devTools,
            const std::string& firstScene, LogSink* log, bool demoAds);
std::filesystem::path defaultDataDir();
}  // namespace haul

namespace {

namespace fs = std::filesystem;

/// A subcommand as parsed: its CLI11 app, and what runs it once the command line is read.
struct Subcommand {
    CLI::App* cli = nullptr;
    std::function<int()> run;
    /// The exit status when it stops on an exception.
    int failure = 1;
};

constexpr const char* kAssetsVariable =
    "  HAUL_ASSETS      the game's assets folder, used before the one installed beside the binary\n";
constexpr const char* kDataVariables =
    "  XDG_DATA_HOME    the saved progress is in $XDG_DATA_HOME/haul (else ~/.local/share/haul)\n";
constexpr const char* kConfigVariable =
    "  XDG_CONFIG_HOME  the window's settings and key bindings are in $XDG_CONFIG_HOME/haul/desktop.json\n"
    "                   (else ~/.config/haul/desktop.json)\n";
constexpr const char* kStateVariable =
    "  XDG_STATE_HOME   the log is in $XDG_STATE_HOME/haul/haul.log (else ~/.local/state/haul); with\n"
    "                   --data-dir it is in that folder\n";

/// A usage error found once the command line is read: one line, exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string environment(std::initializer_list<const char*> lines) {
    std::string text = "Environment:\n";
    for (const char* line : lines) text += line;
    return text;
}

fs::path dataDirOr(const std::string& option) { return option.empty() ? haul::defaultDataDir() : fs::path(option); }

/// The time zone of `haul sim --tz`: an IANA name the time zone database knows.
const CLI::Validator kTimeZone(
    [](std::string& name) -> std::string {
        try {
            date::locate_zone(name);
            return {};
        } catch (const std::exception&) {
            return "unknown time zone '" + name + "' (an IANA name such as UTC or Europe/Berlin)";
        }
    },
    "");

/// A whole number, for `--seed`: said in our words before CLI11 converts it.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
        unsigned long long value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ec != std::errc() || ptr != end) return "takes a whole number, got '" + text + "'";
        return {};
    },
    "");

/// The script of `haul sim`: a file that exists, or - for standard input.
const CLI::Validator kScriptFile(
    [](std::string& name) -> std::string {
        std::error_code ec;
        if (name == "-" || fs::is_regular_file(name, ec)) return {};
        return fs::exists(name, ec) ? "'" + name + "' is not a file" : "no such file '" + name + "'";
    },
    "");

/// Empty when SDL can open a visible window here; else why not. A video driver chosen in
/// SDL_VIDEODRIVER is taken as it is; otherwise SDL is kept to the display servers the
/// environment names, so that it never falls back to a driver that shows nothing.
std::string displayProblem() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool haveX11 = x11 && *x11, haveWayland = wayland && *wayland;
    if (!haveX11 && !haveWayland) return "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    ::setenv("SDL_VIDEODRIVER", haveX11 ? (haveWayland ? "x11,wayland" : "x11") : "wayland", 1);
    return {};
}

/// The scene names a player can start with: the scene files of the assets folder.
std::vector<std::string> sceneNames(const fs::path& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(assets / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The options of `haul play`, which `haul` alone takes as well.
struct PlayOptions {
    std::string dataDir, firstScene = "Splash";
    bool devTools = false, verbose = false, demoAds = false;
};

void addPlayOptions(CLI::App& cmd, PlayOptions& o) {
    cmd.add_option("--data-dir", o.dataDir, "Where the saved progress and the log live")->type_name("DIR");
    cmd.add_flag("--dev-tools", o.devTools, "Switch on the developer camera and capture tools");
    cmd.add_flag("--demo-ads", o.demoAds,
                 "Show the simulated ads as a demo (by default only the rewarded videos the player asks for fill)");
    cmd.add_option("--scene", o.firstScene, "The first scene (a name of the assets' scenes/ folder)")
        ->type_name("NAME")
        ->capture_default_str();
    cmd.add_flag("-v,--verbose", o.verbose, "Show the whole log on the terminal, not only warnings and errors");
}

Subcommand setupPlay(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    addPlayOptions(app, *o);
    CLI::App* cmd = app.add_subcommand("play", "Play the game in a window (what haul alone does)");
    addPlayOptions(*cmd, *o);
    cmd->footer(environment({kAssetsVariable, kDataVariables, kConfigVariable, kStateVariable,
                             "  SDL_VIDEODRIVER  the video driver (default: x11 or wayland, from DISPLAY and\n"
                             "                   WAYLAND_DISPLAY)\n",
                             "  SDL_AUDIODRIVER  the sound driver (dummy: silent)\n",
                             "  HAUL_PLAY_SCRIPT a play script that drives the window, for tests\n"}));
    return {cmd, [o] {
                fs::path assets = haul::app::findAssets();
                std::error_code ec;
                if (!fs::is_regular_file(assets / "scenes" / (o->firstScene + ".json"), ec) ||
                    o->firstScene.find('/') != std::string::npos) {
                    std::string names;
                    for (const std::string& n : sceneNames(assets)) names += (names.empty() ? "" : ", ") + n;
                    throw UsageError("--scene: no scene '" + o->firstScene + "' (the scenes: " + names + ")");
                }
                if (std::string problem = displayProblem(); !problem.empty()) {
                    std::fprintf(stderr, "haul play: %s. In a source tree, bin/play runs a headless tour instead.\n",
                                 problem.c_str());
                    return 1;
                }
                const fs::path data = dataDirOr(o->dataDir);
                const fs::path logFile = o->dataDir.empty() ? haul::app::defaultLogFile(data) : data / "haul.log";
                haul::app::GameLog log(logFile, o->verbose);
                if (!log.problem().empty()) log.warning(log.problem() + "; playing without a log file");
                log.note("haul " HAUL_VERSION " plays with the assets in " + assets.string() + " and the progress in " +
                         data.string());
                haul::app::AudioLibraryMessages quiet(log);
                return haul::runPlay(assets, data, o->devTools, o->firstScene, &log, o->demoAds);
            }};
}

Subcommand setupSim(CLI::App& app) {
    struct Options {
        haul::RunnerOptions runner;
        std::string dataDir, record;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd =
        app.add_subcommand("sim", "Run a scenario script headless (the runner of tests and level designers)");
    cmd->add_option("--data-dir", o->dataDir,
                    "Keep the saved progress in this directory between runs (default: a "
                    "temporary one)")
        ->type_name("DIR");
    cmd->add_option("--tz", o->runner.timeZone, "The device time zone, an IANA name")
        ->type_name("ZONE")
        ->check(kTimeZone)
        ->capture_default_str();
    cmd->add_option("--seed", o->runner.seed, "Seed of every random draw")
        ->type_name("N")
        ->check(kWholeNumber)
        ->capture_default_str();
    cmd->add_flag("--echo-log", o->runner.echoLog, "Write the game's log lines to standard error");
    cmd->add_option("--record", o->record, "Record the script's level attempt to this file (docs/replays.md)")
        ->type_name("FILE");
    cmd->add_option("script", o->runner.script, "The script, or - for standard input")
        ->type_name("SCRIPT")
        ->required()
        ->check(kScriptFile);
    cmd->footer(environment({kAssetsVariable,
                             "  TMPDIR           where a run without --data-dir keeps its temporary store\n"}) +
                "\nExit status: 0 the script ran through, 1 an expect failed, 2 a script error.\n");
    return {cmd,
            [o] {
                if (!o->dataDir.empty()) o->runner.dataDir = o->dataDir;
                o->runner.assetDir = haul::app::findAssets();
                if (!o->record.empty()) return haul::runRecordedSim(o->runner, o->record);
                haul::Runner runner(o->runner);
                return runner.run();
            },
            2};
}

Subcommand setupReplay(CLI::App& app) {
    std::shared_ptr<haul::ReplayCommand> replay = haul::ReplayCommand::add(app);
    return {replay->cli(), [replay] { return replay->run(haul::app::findAssets()); }};
}

Subcommand setupResetProgress(CLI::App& app) {
    struct Options {
        std::string dataDir;
        bool yes = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "reset-progress",
        "Move the saved progress aside (renamed with the time, not deleted) so the game starts afresh");
    cmd->add_option("--data-dir", o->dataDir, "Where the saved progress lives")->type_name("DIR");
    cmd->add_flag("-y,--yes", o->yes, "Do not ask for confirmation");
    cmd->footer(environment({kDataVariables}));
    return {cmd, [o] { return haul::app::resetProgress(dataDirOr(o->dataDir), o->yes, std::cin, std::cout); }};
}

/// The one line of a usage error, GNU style: "haul: PROBLEM (see 'haul [SUB] --help')".
int usageError(const std::string& problem, const std::string& command) {
    std::fprintf(stderr, "haul: %s (see '%s --help')\n", problem.c_str(), command.c_str());
    return 2;
}

/// CLI11's message for arguments it did not expect, in our words.
std::string unexpected(const CLI::ExtrasError& e) {
    std::string what = e.what();
    std::string args = what.substr(what.find(": ") == std::string::npos ? 0 : what.find(": ") + 2);
    std::string first = args.substr(0, args.find(' '));
    bool option = !first.empty() && first[0] == '-';
    return std::string(option ? "unknown option '" : "unexpected argument '") + first + "'";
}

/// Runs a subcommand: what stops it is one line on stderr and `failure` (2, a script error,
/// for the runner; 1 for the rest), or 1 when the assets are missing.
int guarded(const Subcommand& s) {
    try {
        return s.run();
    } catch (const haul::app::AssetsMissing& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return 1;
    } catch (const UsageError& e) {
        std::string command = s.cli->get_parent() ? "haul " + s.cli->get_name() : "haul";
        return usageError(e.what(), command);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul %s: %s\n", s.cli->get_name().c_str(), e.what());
        return s.failure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Haul: drive trucks and cars through missions, two modes of twenty levels each.", "haul"};
    app.set_version_flag("--version", "haul " HAUL_VERSION, "Print the version and exit");
    app.require_subcommand(0, 1);
    app.get_formatter()->label("REQUIRED", "(required)");  // the subcommands share the formatter
    app.footer(environment({kAssetsVariable, kDataVariables, kConfigVariable, kStateVariable}) +
               "\nWithout a subcommand haul plays. 'haul SUBCOMMAND --help' lists the options of each; man haul\n"
               "tells more.\n");

    std::vector<Subcommand> subcommands = {setupPlay(app), setupSim(app), setupReplay(app), setupResetProgress(app)};
    subcommands[2].cli->footer(environment({kAssetsVariable, kDataVariables}));

    // --version answers alone; CLI11 would answer it before it looks at the rest.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version" && argc > 2)
            return usageError("--version takes no other argument", "haul");

    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const Subcommand& s : subcommands) known = known || s.cli->get_name() == argv[1];
        if (!known) return usageError(std::string("unknown subcommand '") + argv[1] + "'", "haul");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        std::string command = "haul";
        for (const Subcommand& s : subcommands)
            if (s.cli->parsed()) command += " " + s.cli->get_name();
        if (const auto* extras = dynamic_cast<const CLI::ExtrasError*>(&e))
            return usageError(unexpected(*extras), command);
        return usageError(e.what(), command);
    }
    for (const Subcommand& s : subcommands)
        if (*s.cli) return guarded(s);
    // No subcommand: play, with the options given to haul itself.
    Subcommand play = subcommands.front();
    play.cli = &app;
    return guarded(play);
}
