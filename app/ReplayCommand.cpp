/*
 * Replays a recorded level attempt, or records the attempts of a scripted run. run() reads and
 * checks the recording first, then either passes the file to the window or simulates it headless
 * and turns the verdict into an exit status. runRecordedSim() works the other way: callbacks write
 * each finished attempt while the runner lives, and their tallies decide the status once it is
 * gone.
 */
#include "ReplayCommand.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

#include "common/LevelCatalog.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayFolder.h"
#include "runtime/replay/ReplayModule.h"
#include "runtime/replay/ReplayPlayer.h"
#include "host/headless/Runner.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

int runReplayWindow(const std::filesystem::path& assets, const std::filesystem::path& dataDir,
                    const std::filesystem::path& file);
std::filesystem::path defaultDataDir();

namespace {

// The number goes before the extension, and the first file keeps its name: for run.rec, 1 gives
// run.rec and 2 gives run-2.rec.
std::filesystem::path numbered(const std::filesystem::path& file, int n) {
    if (n == 1) return file;
    std::filesystem::path out = file.parent_path() / (file.stem().string() + "-" + std::to_string(n));
    out += file.extension();
    return out;
}

}  // namespace

// CLI11 keeps references to the members bound here and fills them during parsing, so the object
// lives on the heap at a fixed address and must outlive the parse.
std::unique_ptr<ReplayCommand> ReplayCommand::add(CLI::App& app) {
    auto c = std::make_unique<ReplayCommand>();
    c->command_ =
        app.add_subcommand("replay", "Play a recorded level attempt in a window, or verify it (see docs/replays.md)");
    c->command_->add_flag("--verify", c->verify_,
                          "Re-simulate headless: exit 0 when the end state matches, 1 at the first frame that differs, "
                          "2 for a file that is not a valid recording");
    c->command_->add_flag("--quiet", c->quiet_, "With --verify, print nothing on a match");
    c->command_
        ->add_option("--data-dir", c->dataDir_,
                     "Where captures go and the added levels are read (the store stays untouched)")
        ->type_name("DIR");
    c->command_->add_option("file", c->file_, "The recording")->type_name("FILE")->required();
    return c;
}

bool ReplayCommand::chosen() const { return command_ && command_->parsed(); }

// Call after parsing, since file_ and the flags are filled by then. Status 2 means the recording
// could not be used, 1 that it ran and differed.
int ReplayCommand::run(const std::filesystem::path& assetDir) {
    replay::Recording recording;
    try {
        recording = replay::readFile(file_);
    } catch (const replay::FormatError& e) {
        std::fprintf(stderr, "haul replay: %s\n", e.what());
        return 2;
    }
    try {
        replay::checkChannels(recording);
    } catch (const replay::FormatError& e) {
        std::fprintf(stderr, "haul replay: %s: %s\n", file_.c_str(), e.what());
        return 2;
    }
    // Comes after both checks, so a malformed recording ends with status 2 before a window is
    // asked for.
    if (!verify_)
        return runReplayWindow(assetDir, dataDir_.empty() ? defaultDataDir() : std::filesystem::path(dataDir_), file_);

    // A fresh headless run with a temporary data directory: nothing reaches the player's store.
    RunnerOptions options;
    options.script = "-";
    options.assetDir = assetDir;
    // run() is not called on this runner. It supplies the engine, which the replay player drives
    // from the recording instead of a script.
    Runner runner(options);
    // The levels a player added are read from the player's data folder (only read), as in play.
    const std::filesystem::path playerData = dataDir_.empty() ? defaultDataDir() : std::filesystem::path(dataDir_);
    levels::LevelCatalog::setFolders(assetDir / "scenes" / "levels", playerData / "levels");
    // Only a recording whose host is "play" gets the play set-up. One made by runRecordedSim()
    // carries "sim" and keeps the engine as the runner built it.
    if (recording.host == "play") sdk::installForPlay(runner.engine());
    const auto start = std::chrono::steady_clock::now();
    replay::ReplayPlayer::Verdict verdict;
    try {
        replay::ReplayPlayer player(runner.engine(), recording);
        verdict = player.verify();
    } catch (const replay::FormatError& e) {
        std::fprintf(stderr, "haul replay: %s: %s\n", file_.c_str(), e.what());
        return 2;
    } catch (const SceneError& e) {
        std::fprintf(stderr, "haul replay: %s: the recorded scene cannot be loaded: %s\n", file_.c_str(), e.what());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A different build is only reported and leaves the exit status alone, even with --quiet. It
    // is left out when the level changed, as the verdict's message is printed for that below.
    if (recording.build != replay::buildVersion() && !verdict.levelChanged)
        std::fprintf(stderr, "haul replay: %s was recorded by %s, this is %s\n", file_.c_str(), recording.build.c_str(),
                     replay::buildVersion().c_str());
    if (!verdict.match) {
        std::fprintf(stderr, "haul replay: %s: %s\n", file_.c_str(), verdict.message.c_str());
        // A changed level makes the comparison meaningless, so it counts as an unusable recording
        // rather than a mismatch.
        return verdict.levelChanged ? 2 : 1;
    }
    if (!quiet_) {
        std::string values;
        for (auto& [name, value] : recording.end.values) {
            char buf[64];
            // Each value brings its own leading comma, so the list can follow the result directly
            // and vanish when empty. Six significant digits are shown: 12.3456789 prints as
            // 12.3457.
            std::snprintf(buf, sizeof buf, ", %s %.6g", name.c_str(), value);
            values += buf;
        }
        std::printf("%s: matches: %s, %s%s; %zu frames in %.3f s (%.0f frames per second)\n", file_.c_str(),
                    recording.label.c_str(), recording.end.result.c_str(), values.c_str(), recording.frames.size(),
                    seconds, seconds > 0 ? double(recording.frames.size()) / seconds : 0.0);
    }
    return 0;
}

// The script's own failure takes precedence: recording problems are printed, and turned into
// status 2, only when the script returned 0.
int runRecordedSim(const RunnerOptions& options, const std::filesystem::path& file) {
    int saved = 0;
    std::vector<std::string> problems;
    int status = 0;
    {
        // The inner block destroys the runner before the tallies are read, because its end can
        // still deliver an attempt. The callbacks capture saved and problems by reference, so both
        // are declared outside and outlive it.
        Runner runner(options);
        replay::ReplayModule::of(runner.engine())
            .record({"sim",
                     [&](replay::Recording&& r) {
                         // A callback may run during the runner's destruction, where an escaping
                         // exception would end the program. Failures are therefore collected and
                         // reported later.
                         try {
                             const std::filesystem::path out = numbered(file, saved + 1);
                             const std::string bytes = replay::encode(r);
                             replay::writeAtomically(out, bytes);
                             // Counted only after a successful write, so a failed attempt leaves
                             // no gap: if the second fails, the third still goes to the -2 name.
                             ++saved;
                             std::fprintf(stderr, "haul sim: recorded %s: %s, %s, %zu frames, %zu bytes\n", out.c_str(),
                                          r.label.c_str(), r.end.result.c_str(), r.frames.size(), bytes.size());
                         } catch (const std::exception& e) { problems.push_back(e.what()); }
                     },
                     [&](const std::string& label, const std::string& why) {
                         problems.push_back("the attempt '" + label + "' cannot be replayed: " + why);
                     }});
        status = runner.run();
    }  // the runner's end ends an attempt still open
    if (status != 0) return status;
    for (auto& p : problems) std::fprintf(stderr, "haul sim: --record: %s\n", p.c_str());
    // One failed attempt is enough for status 2, even if others were saved; their files stay.
    if (!problems.empty()) return 2;
    if (saved == 0) {
        std::fprintf(stderr, "haul sim: --record: the script played no level attempt\n");
        return 2;
    }
    return 0;
}

}  // namespace haul
