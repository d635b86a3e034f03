// The headless runner: one run's engine and data folder, and the script read and run line by
// line. The lines' words are read in RunnerParser.cpp, the commands are RunnerCommands.cpp's and
// the queries RunnerQueries.cpp's.
#include "host/headless/Runner.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>

#include "host/headless/HeadlessApp.h"
#include "host/headless/RunnerInternal.h"
#include "host/headless/ScriptedHttpClient.h"
#include "platform/Net.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Host.h"
#include "runtime/replay/ReplayModule.h"
#include "runtime/store/DataFolderLock.h"

namespace haul {

namespace {

// Handlers are registered by static initialisers in other source files, whose order is not fixed,
// so the list is built on first use.
std::vector<Runner::Setup>& setups() {
    static std::vector<Runner::Setup> s;
    return s;
}

}  // namespace

void Runner::addSetup(Setup handler) { setups().push_back(std::move(handler)); }

// The order matters: the folder is chosen and locked before the host is given paths inside it, and
// the host exists before the app that refers to its engine.
Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
        std::filesystem::create_directories(dataDir_);
    } else {
        // The prefix has to stay the same as in the template below, or folders left by earlier
        // runs would no longer be matched.
        DataFolderLock::removeAbandoned(std::filesystem::temp_directory_path(), "haul-sim-");
        std::string tmpl = (std::filesystem::temp_directory_path() / "haul-sim-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards tmpl holds the real path.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary data directory");
        dataDir_ = tmpl;
        // Marks the folder as this runner's own to delete; one named in the options is kept.
        tempDir_ = true;
    }
    std::string busy;
    if (!(lock_ = DataFolderLock::acquire(dataDir_, busy))) throw std::runtime_error(busy);
    Random::seed(options_.seed);
    EngineConfig config{options_.assetDir, dataDir_, dataDir_ / "prefs.db", options_.echoLog};
    host_ = std::make_unique<Host>(std::move(config), &recorder_);
    engine_ = &host_->engine();
    app_ = std::make_unique<HeadlessApp>(*engine_, dataDir_);
    app_->timeZone = options_.timeZone;
    http_ = std::make_unique<ScriptedHttpClient>();
    Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    host_->start({app_.get(), app_.get(), http_.get(), nullptr}, {options_.assetDir});
    // Handlers come last, so they get a runner whose host has started; the finger command empties
    // its map of held buttons here.
    for (auto& s : setups()) s(*this);
}

Runner::~Runner() {
    // The host goes first, as its files lie in the folder about to be removed; engine_ points into
    // it and is not usable from here on.
    host_.reset();
    if (tempDir_) {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Runner::runFrames(long count) {
    for (long i = 0; i < count; ++i) engine_->runFrame(frameDt_);
}

// Returns 0 at the end of the input, 2 when the script cannot be opened or a line throws one of
// the errors caught below, and otherwise the first non-zero status of a command, which ends the
// script early.
int Runner::run() {
    std::ifstream file;
    std::istream* in = &std::cin;
    scriptName_ = options_.script == "-" ? "-" : options_.script;
    if (options_.script != "-") {
        file.open(options_.script);
        if (!file) {
            std::fprintf(stderr, "%s: cannot open the script\n", options_.script.c_str());
            return 2;
        }
        in = &file;
    }
    std::string lineText;
    while (std::getline(*in, lineText)) {
        // Counted before parsing, so lines that hold no command still count and messages give the
        // true position in the script.
        ++line_;
        try {
            auto parsed = parseScriptLine(lineText);
            if (!parsed) continue;
            int status = runLine(*parsed);
            if (status != 0) return status;
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        } catch (const SceneError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        } catch (const FieldError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        }
    }
    return 0;
}

int Runner::runLine(const ScriptLine& line) {
    // A recorded attempt holds only what a player feeds in: a line that changes the game
    // another way leaves it unreplayable.
    static const std::set<std::string> inputs{"load",   "frames", "advance", "frame_dt", "click",  "pointer",
                                              "finger", "key",    "press",   "back",     "axis",   "net",
                                              "clear",  "expect", "print",   "dump",     "capture"};
    // The line still runs after this; only the recording is marked, with text such as "a.txt:7:
    // 'NAME' changes the game outside its inputs".
    if (!inputs.contains(line.command))
        replay::ReplayModule::of(*engine_).taint(scriptName_ + ":" + std::to_string(line_) + ": '" + line.command +
                                                 "' changes the game outside its inputs");
    // parseScriptLine has checked the syntax: the counts and forms the checks promise hold.
    auto [command, skip] = runner::lookUp(line.command, line.args);
    if (!command) throw ScriptError("unknown command '" + line.command + "'");
    // The handler does not see the first skip words: with three arguments and a skip of 1 it gets
    // the last two.
    return command->run(*this, std::vector<Token>(line.args.begin() + long(skip), line.args.end()));
}

}  // namespace haul
