// haul_benchtable: runs the benchmarks and the playthrough, prints one table of the figures,
// saves the run as JSON, and sets it beside an earlier run.
//
//   haul_benchtable --bench B --haul H --script S --save FILE [--compare BASE] [--note TEXT]
//   haul_benchtable --show FILE [--compare BASE]
//
// A run: haul_bench for every level briefly (LevelFrame), to find the heaviest level; then
// haul_bench again for the heaviest level at scale (ScaledFrame), the scene loads and the
// store; then the playthrough script under `haul sim`, a few times, each on a fresh data
// directory, for its wall time and peak memory (getrusage of the child). With --godot, Godot 3
// runs bench/godot's script nodes and native nodes beside the trivial components, in the same
// run. The saved file holds the figures and Google Benchmark's own JSON of both haul_bench
// runs. The table ends with the summary lines (printSummary), the last lines printed.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using haul::TempDir;
using nlohmann::json;

namespace {

// The divisor in share(): 8.33 ms prints as 0.500 in the "/ 16.67 ms" column.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// Of these runs the table keeps the shortest wall time but the largest peak memory.
constexpr int kPlaythroughRuns = 3;
// Written into each record by run() and compared for equality by readRecord(), so changing this
// text makes runs saved before the change unreadable for --show and --compare.
constexpr const char* kFormat = "haul-bench 1";

// Thrown for a condition that ends the whole program; main catches it as a std::exception, prints
// its message and returns 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- child processes

struct ChildResult {
    int status = -1;     // exit status, or 128 + signal
    double seconds = 0;  // wall time
    // In kilobytes, as Linux reports ru_maxrss; run() divides by 1024 to show MB.
    long maxRssKb = 0;   // peak resident memory of the child
};

/// Runs argv[0] with its standard output (and error) appended to `log`.
ChildResult runChild(const std::vector<std::string>& args, const fs::path& log) {
    // The pointers refer to the strings in `args`, which outlive the exec. The const_cast is there
    // because execv takes pointers to non-const char, though it does not change the strings.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // The clock starts before the fork, so the wall time includes starting the process as well as
    // its work.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) throw Failure("cannot fork");
    // The child's side: this block has to end in execv or _exit. Returning or throwing here would
    // leave a second copy of this program running the rest of the benchmark.
    if (pid == 0) {
        // Appending lets several children in turn share one log. If the log cannot be opened, the
        // child keeps this program's own output streams.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        // execv does not search PATH, so args[0] must be a path to the executable. It returns only
        // on failure; the message below then lands in the log, where require() picks it up through
        // tail().
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        // _exit skips destructors and the flushing of stdio buffers inherited from the parent, so
        // the child neither prints buffered output a second time nor destroys the parent's
        // objects.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all children so far, and a small run after a big one would show the big
    // one's memory.
    if (wait4(pid, &status, 0, &usage) < 0) throw Failure("wait4 failed for " + args[0]);
    ChildResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.maxRssKb = usage.ru_maxrss;
    // A child that exits with 2 gives 2; one killed by signal 9 gives 137. Either way a status
    // other than 0 makes require() fail.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The last `lines` lines of a file, for error messages. It reads the whole file, and a file that
// cannot be opened gives an empty string.
std::string tail(const fs::path& file, std::size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    std::string out;
    // The sizes are compared before they are subtracted because the difference is unsigned and
    // would wrap for a short file. With 25 lines and 20 asked for, the loop starts at index 5;
    // with 3 lines it starts at 0.
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += all[i] + "\n";
    return out;
}

// Turns a child's nonzero status into a Failure that carries the end of its log, so the cause is
// still shown when the work directory is gone.
void require(const ChildResult& r, const std::string& what, const fs::path& log) {
    if (r.status != 0)
        throw Failure(what + " failed (status " + std::to_string(r.status) + "); its last output:\n" + tail(log, 20));
}

json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw Failure("cannot read " + file.string());
    // Parse errors are rethrown as a Failure that names the file, since the JSON library's message
    // does not.
    try {
        return json::parse(in);
    } catch (const json::exception& e) { throw Failure(file.string() + ": not JSON: " + e.what()); }
}

// ---------------------------------------------------------------- Google Benchmark results

/// A result's time per iteration in milliseconds.
double millis(const json& b) {
    // A result without a unit is read as nanoseconds, Google Benchmark's default. The time used is
    // the wall-clock one, real_time, not cpu_time.
    const std::string unit = b.value("time_unit", "ns");
    const double t = b.at("real_time").get<double>();
    if (unit == "ns") return t / 1e6;
    if (unit == "us") return t / 1e3;
    if (unit == "ms") return t;
    if (unit == "s") return t * 1e3;
    // An unknown unit stops the run; a guess would put a figure wrong by a factor of a thousand
    // into the saved file.
    throw Failure("unknown time unit '" + unit + "'");
}

/// The iteration results by run name, failing on one that reported an error; of a run
/// repeated, the fastest repetition (the one least disturbed by the rest of the machine).
std::map<std::string, json> results(const json& report) {
    std::map<std::string, json> out;
    for (const json& b : report.at("benchmarks")) {
        // With repetitions, Google Benchmark also reports aggregates such as mean and standard
        // deviation. They share the run name, and a standard deviation taken for a time would win
        // as the fastest.
        if (b.value("run_type", "iteration") != "iteration") continue;
        // Repetitions of one benchmark have the same run_name and so meet under one key. The
        // fallback is evaluated in any case, so each entry must have a "name".
        std::string name = b.value("run_name", b.at("name").get<std::string>());
        // Checked before the time is read, so a repetition that reported an error can neither win
        // nor be passed over silently.
        if (b.value("error_occurred", false))
            throw Failure("benchmark " + name + " failed: " + b.value("error_message", "?"));
        auto it = out.find(name);
        // Only a strictly faster repetition replaces the stored one. The whole entry is kept, so
        // counters such as load_ms come from the same repetition as the time.
        if (it == out.end() || millis(b) < millis(it->second)) out[name] = b;
    }
    return out;
}

/// Of a run repeated, the repetition of the median time (the lower middle of an even count).
std::map<std::string, json> medians(const json& report) {
    // Unlike results(), this does not look at error_occurred. run() calls results() on the same
    // report first, and that call throws if a repetition failed.
    std::map<std::string, std::vector<json>> runs;
    for (const json& b : report.at("benchmarks")) {
        if (b.value("run_type", "iteration") != "iteration") continue;
        runs[b.value("run_name", b.at("name").get<std::string>())].push_back(b);
    }
    std::map<std::string, json> out;
    for (auto& [name, all] : runs) {
        std::sort(all.begin(), all.end(), [](const json& a, const json& b) { return millis(a) < millis(b); });
        // The index rounds down: 5 repetitions give index 2, the middle one, and 4 give index 1.
        // Each list holds at least one entry, so the subtraction cannot wrap.
        out[name] = all[(all.size() - 1) / 2];
    }
    return out;
}

/// The result whose run name starts with `prefix` (names carry "/iterations:N" and the like).
const json* find(const std::map<std::string, json>& rs, const std::string& prefix) {
    // Adding the slash before comparing keeps numbers apart: "PrefsCommit/1" matches
    // "PrefsCommit/1/iterations:5" but not "PrefsCommit/10". The pointer returned leads into `rs`
    // and is valid only while that map lives.
    for (const auto& [name, b] : rs)
        if (name == prefix || name.rfind(prefix + "/", 0) == 0) return &b;
    return nullptr;
}

// ---------------------------------------------------------------- figures

struct Figure {
    std::string key;  // stable across runs: what --compare matches
    std::string section;
    std::string label;
    double value = 0;
    std::string unit;     // ms, us, ns, s, MB
    bool budget = false;  // show the share of a 16.67 ms frame
};

// The field names here and in fromJson() have to agree; they are also the layout of the saved
// file.
json toJson(const Figure& f) {
    return {{"key", f.key},     {"section", f.section}, {"label", f.label},
            {"value", f.value}, {"unit", f.unit},       {"budget", f.budget}};
}

Figure fromJson(const json& j) {
    // Only key and value are required, and at() throws without them. The other fields have
    // defaults, so a record that lacks them can still be read.
    return {j.at("key"),   j.value("section", ""), j.value("label", ""),
            j.at("value"), j.value("unit", ""),    j.value("budget", false)};
}

double toMs(double value, const std::string& unit) {
    if (unit == "ms") return value;
    if (unit == "us") return value / 1e3;
    if (unit == "ns") return value / 1e6;
    if (unit == "s") return value * 1e3;
    // Units that are not times, such as MB and x, give NAN, which share() turns into an empty
    // cell.
    return NAN;
}

// The number is padded to two digits so that sorting by text is sorting by index: Level02 comes
// before Level10, which run() relies on when it sorts the level rows.
std::string levelName(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", index);
    return buf;
}

std::string thousands(double v) {
    std::string digits = std::to_string(static_cast<long long>(std::llround(v)));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three, but not at the front: for
        // 12345 that is at i = 2, with three digits left, giving "12 345".
        if (i && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

struct Options {
    // An empty string means the option was not given.
    std::string bench, haul, script, save, compare, show, note;
    std::string godot, godotProject;  // godot3-server and bench/godot, for the script nodes beside the components
    int level = -1;                   // the level scaled up; -1: the heaviest of the sweep
};

/// Godot 3 headless with N nodes beside the trivial components of ComponentFrame: script
/// nodes, each adding one to a counter a frame in GDScript, and native ones (Timer nodes,
/// each counting its time down in C++), per node and frame (the median of three runs), and
/// as a multiple of the engine's figure for as many components.
template <class Step>
void godotRows(const Options& o, const fs::path& work, const Step& step, std::vector<Figure>& figures) {
    step("Godot 3 script and native nodes beside the components");
    if (o.godotProject.empty()) throw Failure("--godot needs --godot-project (bench/godot)");
    // Godot writes its logs into the project: a copy of it, not the source tree.
    const fs::path project = work / "godot";
    // One copy serves all the Godot runs below.
    fs::copy(o.godotProject, project, fs::copy_options::recursive);
    struct Mode {
        const char* name;  // Main.gd's mode
        const char* key;
        const char* what;
    };
    for (Mode mode : {Mode{"script", "godot", "script node (one _process each)"},
                      Mode{"timer", "godotnative", "native node (a Timer counting down in C++)"}}) {
        const std::string section = "Godot 3 headless (" + fs::path(o.godot).filename().string() + "), per " +
                                    mode.what + " and frame; median of 3";
        for (int count : {1000, 10000, 100000}) {
            // With 100 000 nodes, 60 frames already make 6 million node updates, against 3 million
            // for 10 000 nodes over 300 frames; 300 frames would make 30 million.
            const int frames = count >= 100000 ? 60 : 300;
            std::vector<double> runs;
            for (int i = 0; i < 3; ++i) {
                // Each run gets a file of its own, such as godot-script-1000-0.txt. runChild()
                // appends, so in a shared file the search below would also meet the times of
                // earlier runs.
                const fs::path out = work / ("godot-" + std::string(mode.name) + "-" + std::to_string(count) + "-" +
                                             std::to_string(i) + ".txt");
                require(runChild({o.godot, "--path", project.string(), "nodes=" + std::to_string(count),
                                  "frames=" + std::to_string(frames), std::string("mode=") + mode.name},
                                 out),
                        "Godot (" + std::to_string(count) + " nodes)", out);
                std::ifstream in(out);
                double us = NAN;
                for (std::string line; std::getline(in, line);) {
                    if (line.rfind("godot error", 0) == 0) throw Failure("Godot: " + line);
                    // A line of another form leaves `us` as it was, so the NAN survives if no line
                    // matches; if several match, the last one counts.
                    std::sscanf(line.c_str(), "godot frame_us=%lf", &us);
                }
                // A zero exit status is not enough: without a time the median below would be
                // meaningless, as NAN breaks the ordering that sort needs.
                if (std::isnan(us)) throw Failure("Godot printed no frame time; its last output:\n" + tail(out, 20));
                runs.push_back(us);
            }
            std::sort(runs.begin(), runs.end());
            // The middle of three sorted times, from microseconds per frame to nanoseconds per
            // node: 250 us with 1000 nodes is 250 ns each.
            const double ns = runs[1] * 1e3 / count;
            const std::string n = std::to_string(count);
            figures.push_back(
                {std::string(mode.key) + ".n" + n, section, thousands(count) + " nodes: per node", ns, "ns", false});
            const std::string ours = "component.n" + n;
            // Looks up the engine's figure for the same count by its key, so run() must add the
            // component.n rows before it calls this function. If the row is missing or zero, the
            // ratio is left out.
            const auto haul =
                std::find_if(figures.begin(), figures.end(), [&](const Figure& f) { return f.key == ours; });
            const double perComponent = haul != figures.end() ? haul->value : 0.0;
            if (perComponent > 0)
                figures.push_back({std::string(mode.key) + "ratio.n" + n, section,
                                   thousands(count) + " nodes: per node / Haul per component", ns / perComponent, "x",
                                   false});
        }
    }
}

// Runs the benchmarks in three steps and returns the complete record, in the same form
// readRecord() gives; main does the saving and printing. A child that fails ends the run by an
// exception, so there is no partial record.
json run(const Options& o) {
    const TempDir workDir("haul-benchtable");
    const fs::path& work = workDir.path();
    const fs::path log = work / "log.txt";
    // Progress goes to standard error, which leaves standard output to the table.
    auto step = [](const std::string& what) { std::fprintf(stderr, "bench: %s\n", what.c_str()); };

    // 1. Every level briefly: the heaviest.
    step("gameplay frame of each level");
    // The JSON goes to a file of its own because the child's standard output is sent to the log,
    // together with its error output.
    const fs::path sweepFile = work / "sweep.json";
    require(runChild({o.bench, "--benchmark_filter=^LevelFrame/", "--benchmark_out=" + sweepFile.string(),
                      "--benchmark_out_format=json"},
                     log),
            "haul_bench (levels)", log);
    const json sweep = readJson(sweepFile);
    int heaviest = -1;
    double heaviestMs = -1;
    std::vector<Figure> levelRows;
    for (const auto& [name, b] : results(sweep)) {
        int index = -1;
        // A name without a level number after the slash is skipped.
        if (std::sscanf(name.c_str(), "LevelFrame/%d", &index) != 1) continue;
        const double ms = millis(b);
        // On equal times the first name in map order stays. That order is by text, so
        // LevelFrame/10 is looked at before LevelFrame/2.
        if (ms > heaviestMs) heaviestMs = ms, heaviest = index;
        levelRows.push_back({"level." + levelName(index), "Gameplay frame of each level (best of 3 x 30 s of play)",
                             levelName(index) + " (" + thousands(b.value("components", 0.0)) + " components)", ms, "ms",
                             true});
    }
    // The sweep is needed even when --level names the level, since the per-level rows of the table
    // come from it.
    if (heaviest < 0) throw Failure("haul_bench ran no LevelFrame benchmark");
    // The levels' frames lie close together, and which is the slowest can change from one run
    // to the next: runs to be set side by side can name the level.
    if (o.level >= 0) heaviest = o.level;
    // The map gave the rows in text order of the benchmark names; the padded keys put them in the
    // order of the levels.
    std::sort(levelRows.begin(), levelRows.end(), [](const Figure& a, const Figure& b) { return a.key < b.key; });

    // 2. The heaviest level at scale, the scene loads, the store.
    step("heaviest level " + levelName(heaviest) +
         " at 1, 10, 100 and 1000 copies, beside Box2D alone; per-component cost; scene loads; store");
    const fs::path mainFile = work / "main.json";
    // The result is kept, not just checked, because its peak memory becomes a figure below.
    const ChildResult mainRun = runChild({o.bench, "--scaled-level=" + std::to_string(heaviest),
                                          "--benchmark_filter=^(ScaledFrame|SceneLoad|Prefs|ComponentFrame|PlainFrame)",
                                          "--benchmark_out=" + mainFile.string(), "--benchmark_out_format=json"},
                                         log);
    require(mainRun, "haul_bench (scale, scenes, store)", log);
    const json mainReport = readJson(mainFile);
    // Holds the fastest repetition of each benchmark. `rs` must stay alive and unchanged while the
    // pointers from find() are in use.
    const auto rs = results(mainReport);

    std::vector<Figure> figures;
    const std::string frame = "Gameplay frame, logic + physics, headless";
    const std::string scale = "Gameplay frame at scale: " + levelName(heaviest) + " copied";
    // This loop throws if one of the four sizes has no result, which is why the two later loops
    // over the same sizes use the pointer from find() without a check.
    for (int copies : {1, 10, 100, 1000}) {
        const std::string name = "ScaledFrame/level:" + std::to_string(heaviest) + "/copies:" + std::to_string(copies);
        const json* b = find(rs, name);
        if (!b) throw Failure("no result for " + name);
        const std::string size =
            thousands(b->value("objects", 0.0)) + " objects, " + thousands(b->value("components", 0.0)) + " components";
        // One copy is the plain game and gets a section of its own; the larger sizes go under the
        // scale heading. The keys leave out the level, so --compare matches these rows even when
        // two runs scaled different levels; the label tells which it was.
        if (copies == 1)
            figures.push_back({"frame.heaviest", frame,
                               "heaviest level: " + levelName(heaviest) + ", " + size + ", best of 10", millis(*b),
                               "ms", true});
        else
            figures.push_back({"frame.x" + std::to_string(copies), scale,
                               "frame, x" + std::to_string(copies) + " (" + size + ")", millis(*b), "ms", true});
    }
    // load_ms and start_ms are counters stored with the result, already in milliseconds, so they
    // do not go through millis(). A missing counter shows as 0.
    for (int copies : {1, 10, 100, 1000}) {
        const json* b = find(rs, "ScaledFrame/level:" + std::to_string(heaviest) + "/copies:" + std::to_string(copies));
        figures.push_back({"start.x" + std::to_string(copies), scale,
                           "level start, x" + std::to_string(copies) + ": scene load", b->value("load_ms", 0.0), "ms",
                           true});
        figures.push_back({"startframes.x" + std::to_string(copies), scale,
                           "level start, x" + std::to_string(copies) + ": first 2 frames", b->value("start_ms", 0.0),
                           "ms", true});
    }
    // The peak of the whole haul_bench process, which also ran the smaller sizes, the scene loads
    // and the store benchmarks.
    figures.push_back(
        {"memory.scaled", scale, "peak memory of the run with x1000", double(mainRun.maxRssKb) / 1024, "MB", false});
    const std::string raw =
        "Box2D alone on the same bodies (a copy of the world as the level starts, driven with the engine's pushes)";
    for (int copies : {1, 10, 100, 1000}) {
        const json* b = find(rs, "ScaledFrame/level:" + std::to_string(heaviest) + "/copies:" + std::to_string(copies));
        const std::string x = copies == 1 ? levelName(heaviest) : "x" + std::to_string(copies);
        const double box2d = b->value("box2d_ms", 0.0);
        // Both worlds' moving bodies that were awake at the end: a fair comparison steps as many.
        const std::string awake = " (awake bodies: engine " + thousands(b->value("awake", 0.0)) + ", Box2D " +
                                  thousands(b->value("box2d_awake", 0.0)) + ")";
        figures.push_back(
            {"box2ddriven.x" + std::to_string(copies), raw, x + ": Box2D frame" + awake, box2d, "ms", true});
        // A frame of 3 ms against 2 ms for Box2D gives 1.5. Without a Box2D time the ratio is set
        // to 0, which avoids dividing by zero.
        figures.push_back({"box2ddrivenratio.x" + std::to_string(copies), raw, x + ": Haul frame / Box2D frame",
                           box2d > 0 ? millis(*b) / box2d : 0.0, "x", false});
    }
    const std::string perComponent = "Engine cost per trivial component and frame (one Update each; median of 5)";
    // Made from the same report as `rs`, but with the median repetition in place of the fastest.
    const auto ms = medians(mainReport);
    double perAt1000 = NAN;
    for (int count : {1000, 10000, 100000}) {
        const json* b = find(ms, "ComponentFrame/" + std::to_string(count));
        if (!b) throw Failure("no result for ComponentFrame/" + std::to_string(count));
        const json* p = find(ms, "PlainFrame/" + std::to_string(count));
        if (!p) throw Failure("no result for PlainFrame/" + std::to_string(count));
        // Milliseconds per frame become nanoseconds per component: 0.02 ms for 1000 components is
        // 20 ns each.
        const double ns = millis(*b) * 1e6 / count, plain = millis(*p) * 1e6 / count;
        // The count 1000 has to stay first in the list, because the larger counts divide by this
        // value.
        if (count == 1000) perAt1000 = ns;
        const std::string n = std::to_string(count);
        figures.push_back(
            {"component.n" + n, perComponent, thousands(count) + " components: per component", ns, "ns", false});
        // A ratio of 1 means the cost grows in step with the count; 24 ns against 20 ns at 1000
        // gives 1.2.
        if (count != 1000)
            figures.push_back({"componentratio.n" + n, perComponent,
                               thousands(count) + " components: per component / at 1 000", ns / perAt1000, "x", false});
        figures.push_back({"plain.n" + n, perComponent,
                           thousands(count) + " objects in a plain virtual loop: per object", plain, "ns", false});
        figures.push_back({"plainratio.n" + n, perComponent,
                           thousands(count) + " components: per component / plain loop", plain > 0 ? ns / plain : 0.0,
                           "x", false});
    }

    // Placed after the component loop because godotRows() searches `figures` for those rows.
    if (!o.godot.empty()) godotRows(o, work, step, figures);

    for (const auto& [name, b] : rs)
        if (name.rfind("SceneLoad/", 0) == 0) {
            // Drops the 10 characters of "SceneLoad/", then whatever follows the next slash:
            // "SceneLoad/GamePlay/iterations:5" becomes "GamePlay". With no further slash, find()
            // gives npos and the whole rest is kept. printSummary() looks for the resulting keys,
            // such as load.GamePlay.
            std::string scene = name.substr(10);
            scene = scene.substr(0, scene.find('/'));
            figures.push_back(
                {"load." + scene, "Scene load, file to end of first frame", scene, millis(b), "ms", true});
        }

    const std::string store = "Saved progress (haul::Prefs on a SQLite file)";
    struct PrefsRow {
        const char* bench;
        const char* key;
        const char* label;
        const char* unit;
        // Has to fit the unit beside it, since print() converts back through toMs(): 0.002 ms
        // times 1e3 is 2 us, and times 1e6 it is 2000 ns.
        double scale;  // from ms
    };
    for (PrefsRow p : {PrefsRow{"PrefsGet", "prefs.get", "get, from the cache", "ns", 1e6},
                       PrefsRow{"PrefsSet", "prefs.set", "set, into the cache", "ns", 1e6},
                       PrefsRow{"PrefsCommit/0", "prefs.commit0", "end-of-frame commit, nothing written", "ns", 1e6},
                       PrefsRow{"PrefsCommit/1", "prefs.commit1", "1 write + end-of-frame commit", "us", 1e3},
                       PrefsRow{"PrefsCommit/10", "prefs.commit10", "10 writes + end-of-frame commit", "us", 1e3},
                       PrefsRow{"PrefsCommit/100", "prefs.commit100", "100 writes + end-of-frame commit", "us", 1e3},
                       PrefsRow{"PrefsOpen/10000", "prefs.open10000", "open a store of 10 000 keys", "ms", 1}}) {
        const json* b = find(rs, p.bench);
        if (!b) throw Failure(std::string("no result for ") + p.bench);
        figures.push_back({p.key, store, p.label, millis(*b) * p.scale, p.unit, true});
    }

    // 3. The playthrough.
    step("playthrough " + o.script + " (" + std::to_string(kPlaythroughRuns) + " runs)");
    // Starts at infinity so that the first run's time replaces it.
    double best = INFINITY;
    long peak = 0;
    for (int i = 0; i < kPlaythroughRuns; ++i) {
        const fs::path data = work / ("playthrough-" + std::to_string(i));
        const ChildResult r = runChild({o.haul, "sim", "--data-dir", data.string(), o.script}, log);
        require(r, "the playthrough", log);
        best = std::min(best, r.seconds);
        peak = std::max(peak, r.maxRssKb);
    }
    const std::string play =
        "Playthrough: 40 levels, both modes (haul sim " + fs::path(o.script).filename().string() + ")";
    figures.push_back(
        {"playthrough.wall", play, "wall time, best of " + std::to_string(kPlaythroughRuns), best, "s", false});
    figures.push_back({"playthrough.memory", play, "peak memory", double(peak) / 1024, "MB", false});
    // The level rows were measured first but go last in the table. print() starts a new heading
    // whenever the section changes, so the rows of one section must stay together.
    figures.insert(figures.end(), levelRows.begin(), levelRows.end());

    char when[32];
    std::time_t now = std::time(nullptr);
    // gmtime gives UTC, which the Z at the end of the format states.
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    char host[256] = "?";
    // The array is zero after the "?", and the last byte is kept out of the call, so the name ends
    // in a zero byte even if it is cut short.
    gethostname(host, sizeof host - 1);
    // print() and printSummary() need only the figures and the header fields. The two full reports
    // under "benchmarks" are kept so that other numbers can be taken from a saved run later.
    json record = {{"format", kFormat},
                   {"created", when},
                   {"host", host},
                   {"cpus", sysconf(_SC_NPROCESSORS_ONLN)},
                   {"note", o.note},
                   {"heaviestLevel", heaviest},
                   {"figures", json::array()},
                   {"benchmarks", {{"levels", sweep}, {"main", mainReport}}}};
    for (const Figure& f : figures) record["figures"].push_back(toJson(f));
    return record;
}

// ---------------------------------------------------------------- the table

std::string number(double v) {
    // Catches NAN and infinity, which would otherwise be printed as words in a column of numbers.
    if (!std::isfinite(v)) return "-";
    char buf[32];
    const double a = std::fabs(v);
    // Fewer decimals as the value grows: 1234.6 prints as 1235, 123.46 as 123.5, 12.346 as 12.35
    // and 1.2346 as 1.235. Below 0.001 two significant digits are kept, so 0.00012 does not turn
    // into 0.000; an exact zero does print as 0.000.
    if (a >= 1000) std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (a >= 100) std::snprintf(buf, sizeof buf, "%.1f", v);
    else if (a >= 10) std::snprintf(buf, sizeof buf, "%.2f", v);
    else if (a >= 0.001 || a == 0) std::snprintf(buf, sizeof buf, "%.3f", v);
    else std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

/// The figure as a share of a frame at 60 frames per second: 1 is the whole frame.
std::string share(double ms) { return std::isfinite(ms) ? number(ms / kFrameBudgetMs) : ""; }

std::string pad(const std::string& s, std::size_t width, bool right = false) {
    // Widths count bytes; the labels are ASCII.
    if (s.size() >= width) return s;
    // Text as wide as the column or wider was returned uncut above, so it pushes the later columns
    // to the right instead of losing characters.
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// Walks the figures of `record` in their saved order. `base` may be null, which leaves out the two
// comparison columns; a figure found only in `base` is not shown.
void print(const json& record, const json* base) {
    std::map<std::string, Figure> old;
    if (base)
        for (const json& j : base->at("figures")) {
            Figure f = fromJson(j);
            old[f.key] = f;
        }
    std::vector<Figure> figures;
    for (const json& j : record.at("figures")) figures.push_back(fromJson(j));

    std::size_t labelWidth = 10;
    // The 2 makes room for the indent put before each label below.
    for (const Figure& f : figures) labelWidth = std::max(labelWidth, f.label.size() + 2);

    std::printf("Haul benchmarks, %s on %s (%d cpus)%s%s\n", record.value("created", "?").c_str(),
                record.value("host", "?").c_str(), record.value("cpus", 0),
                record.value("note", "").empty() ? "" : ", ", record.value("note", "").c_str());
    if (base)
        std::printf("compared with %s on %s%s%s\n", base->value("created", "?").c_str(),
                    base->value("host", "?").c_str(), base->value("note", "").empty() ? "" : ", ",
                    base->value("note", "").c_str());
    std::string header =
        pad("figure", labelWidth) + pad("value", 10, true) + "  " + pad("unit", 4) + pad("/ 16.67 ms", 12, true);
    if (base) header += pad("base", 10, true) + pad("new/base", 10, true);
    // Parentheses choose the constructor that takes a count and a character, for one dash per byte
    // of the header.
    const std::string rule(header.size(), '-');
    std::string section;
    for (const Figure& f : figures) {
        if (f.section != section) {
            section = f.section;
            std::printf("\n%s\n%s\n%s\n", section.c_str(), header.c_str(), rule.c_str());
        }
        std::string line = pad("  " + f.label, labelWidth) + pad(number(f.value), 10, true) + "  " + pad(f.unit, 4) +
                           pad(f.budget ? share(toMs(f.value, f.unit)) : "", 12, true);
        if (base) {
            auto it = old.find(f.key);
            // No ratio is shown for a figure the base lacks, one saved in another unit, or a base
            // value of 0, which would be a division by zero. In the last two cases the old value
            // is still printed.
            if (it == old.end() || it->second.unit != f.unit || it->second.value == 0) {
                line += pad(it == old.end() ? "-" : number(it->second.value), 10, true) + pad("-", 10, true);
            } else {
                char ratio[32];
                // Below 1 the new value is smaller: 4 ms against a base of 5 ms gives 0.80.
                std::snprintf(ratio, sizeof ratio, "%.2f", f.value / it->second.value);
                line += pad(number(it->second.value), 10, true) + pad(ratio, 10, true);
            }
        }
        std::printf("%s\n", line.c_str());
    }
}

/// The summary lines the table ends with, one figure each (a plain number; "-" when the run
/// has no such figure: a run without Godot, or one saved before the figure existed).
void printSummary(const json& record) {
    // The keys asked for below are spelled out again here, so renaming one in run() or godotRows()
    // turns its summary line into "-" without an error.
    std::map<std::string, double> value;
    for (const json& j : record.at("figures")) {
        const Figure f = fromJson(j);
        value[f.key] = f.value;
    }
    auto figure = [&](const std::string& key) {
        auto it = value.find(key);
        return it == value.end() ? std::string("-") : number(it->second);
    };
    std::printf("\n");
    for (const char* n : {"1000", "10000", "100000"})
        std::printf("ratio component/plain %s: %s\n", n, figure(std::string("plainratio.n") + n).c_str());
    std::printf("ratio godot-native/component 10000: %s\n", figure("godotnativeratio.n10000").c_str());
    std::printf("ratio frame/box2d-driven x1: %s\n", figure("box2ddrivenratio.x1").c_str());
    std::printf("ratio frame/box2d-driven x1000: %s\n", figure("box2ddrivenratio.x1000").c_str());
    std::printf("load GamePlay: %s ms\n", figure("load.GamePlay").c_str());
    std::printf("load EasyModePlay: %s ms\n", figure("load.EasyModePlay").c_str());
}

json readRecord(const std::string& file) {
    json r = readJson(file);
    // Checks the outer shape first; the loop below relies on "figures" being an array.
    if (r.value("format", "") != kFormat || !r.contains("figures") || !r["figures"].is_array())
        throw Failure(file + ": not a saved run of bin/bench (format \"" + std::string(kFormat) + "\")");
    try {
        // The converted figure is thrown away: the call only proves that each one can be read, so
        // print() and printSummary() can convert them again without failing halfway through the
        // table.
        for (const json& f : r["figures"]) fromJson(f);
    } catch (const json::exception& e) { throw Failure(file + ": a figure without key or value: " + e.what()); }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs the Haul benchmarks and prints one table; compares with an earlier run"};
    Options o;
    app.add_option("--bench", o.bench, "The haul_bench executable");
    app.add_option("--haul", o.haul, "The haul executable (for the playthrough)");
    app.add_option("--script", o.script, "The playthrough script");
    app.add_option("--save", o.save, "Where to save this run (JSON)");
    app.add_option("--compare", o.compare, "A run saved earlier: each figure beside it, as new/base");
    app.add_option("--show", o.show, "Print a saved run instead of running");
    app.add_option("--note", o.note, "A note saved with the run (the commit, say)");
    app.add_option("--godot", o.godot, "godot3-server, to run bench/godot's script nodes beside the components");
    app.add_option("--godot-project", o.godotProject, "The Godot project of script nodes (bench/godot)");
    // The range applies to a value given on the command line. The default of -1 in Options is not
    // checked and keeps its meaning of the heaviest level.
    app.add_option("--level", o.level, "The level to scale up (default: the heaviest of the run)")
        ->check(CLI::Range(0, 20));
    // Returns from main by itself on --help or a bad argument, with CLI11's own exit code.
    CLI11_PARSE(app, argc, argv);

    try {
        std::optional<json> base;
        if (!o.compare.empty()) base = readRecord(o.compare);  // before the new run may overwrite it
        json record;
        // With --show nothing is run or written, and the options needed for a run may be left out.
        if (!o.show.empty()) {
            record = readRecord(o.show);
        } else {
            if (o.bench.empty() || o.haul.empty() || o.script.empty() || o.save.empty())
                throw Failure("a run needs --bench, --haul, --script and --save (or --show FILE)");
            record = run(o);
            const fs::path save = o.save;
            // A bare file name has an empty parent path, which create_directories would reject.
            if (save.has_parent_path()) fs::create_directories(save.parent_path());
            // The record is written beside its target and renamed only when complete, so an
            // earlier run under the same name stays whole if writing fails. Being in the same
            // directory keeps the rename within one file system.
            const fs::path partial = save.string() + ".partial";
            {
                std::ofstream out(partial);
                out << record.dump(1) << "\n";
                // Closing flushes the last of the data, so an error such as a full disk shows in
                // the stream state before the rename, not in a destructor that would hide it.
                out.close();
                if (!out) throw Failure("cannot write " + partial.string());
            }
            fs::rename(partial, save);
        }
        print(record, base ? &*base : nullptr);
        if (o.show.empty()) std::printf("\nsaved: %s\n", o.save.c_str());
        // Has to stay the last thing printed, after the "saved" line, because the summary is meant
        // to be the end of the output.
        printSummary(record);
        return 0;
    } catch (const std::exception& e) {
        // Failures, JSON errors and file system errors all end here, with exit status 1.
        std::fprintf(stderr, "haul_benchtable: %s\n", e.what());
        return 1;
    }
}
