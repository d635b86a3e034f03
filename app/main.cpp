// haul: the game. `haul play` opens the window; `haul sim SCRIPT` runs the headless runner.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "ReplayCommand.h"
#include "sim/Runner.h"

namespace {

std::filesystem::path assetDir() {
    if (const char* env = std::getenv("HAUL_ASSETS")) return env;
    return HAUL_ASSET_DIR;
}

}  // namespace

namespace haul {
int runPlay(const std::filesystem::path& assets, const std::filesystem::path& dataDir, bool devTools,
            const std::string& firstScene);
std::filesystem::path defaultDataDir();
}  // namespace haul

int main(int argc, char** argv) {
    CLI::App app{"Haul: trucks, trailers and twenty levels in two modes"};
    app.require_subcommand(1);

    haul::RunnerOptions sim;
    std::string simDataDir;
    auto* simCmd = app.add_subcommand("sim", "Run a scenario script headless (see docs/runner.md)");
    simCmd->add_option("--data-dir", simDataDir, "Keep the saved progress in this directory between runs");
    simCmd->add_option("--tz", sim.timeZone, "The device time zone (an IANA name)")->capture_default_str();
    simCmd->add_option("--seed", sim.seed, "Seed of every random draw")->capture_default_str();
    simCmd->add_flag("--echo-log", sim.echoLog, "Write the game's log lines to standard error");
    std::string simRecord;
    simCmd->add_option("--record", simRecord, "Record the script's level attempt to this file (docs/replays.md)");
    simCmd->add_option("script", sim.script, "The script, or - for standard input")->required();

    std::string playDataDir, firstScene = "Splash";
    bool devTools = false;
    auto* playCmd = app.add_subcommand("play", "Play the game in a window");
    playCmd->add_option("--data-dir", playDataDir, "Where the saved progress lives");
    playCmd->add_flag("--dev-tools", devTools, "Switch on the developer camera and capture tools");
    playCmd->add_option("--scene", firstScene, "The first scene")->capture_default_str();

    auto replay = haul::ReplayCommand::add(app);

    CLI11_PARSE(app, argc, argv);

    try {
        if (*simCmd) {
            if (!simDataDir.empty()) sim.dataDir = simDataDir;
            sim.assetDir = assetDir();
            if (!simRecord.empty()) return haul::runRecordedSim(sim, simRecord);
            haul::Runner runner(sim);
            return runner.run();
        }
        if (replay->chosen()) return replay->run(assetDir());
        std::filesystem::path data = playDataDir.empty() ? haul::defaultDataDir() : std::filesystem::path(playDataDir);
        return haul::runPlay(assetDir(), data, devTools, firstScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return 2;
    }
}
