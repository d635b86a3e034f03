#pragma once
// The headless runner: drives the real scenes from a script, with no window, one command
// per line (docs/runner.md has the whole contract).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless/Recorder.h"
#include "host/headless/ScriptTokenizer.h"

namespace haul {

class DataFolderLock;
class Engine;
class Host;
class HeadlessApp;
class ScriptedHttpClient;

struct RunnerOptions {
    std::string script;  // a file, or "-" for standard input
    std::optional<std::filesystem::path> dataDir;
    std::string timeZone = "UTC";
    std::uint64_t seed = 0;
    bool echoLog = false;
    std::filesystem::path assetDir;
};

/// One script line, read but not run: the command word and the words after it.
struct ScriptLine {
    std::string command;
    std::vector<Token> args;
};

class Runner;

/// One entry of the runner's command table: the runner's own commands, those other parts of
/// the runtime add (the ad SDKs, the Android bridge, captures) and those game code adds
/// through ScriptHooks all live in it.
struct RunnerCommand {
    /// The form, as error messages show it: "load SCENE".
    std::string usage;
    /// Checks the number and form of the arguments when the line is read, without running
    /// anything (throws ScriptError); empty when the handler checks its own arguments.
    std::function<void(const std::vector<Token>& args)> check;
    /// Runs the line: 0, or 1 when an expect fails. Throws ScriptError on a bad line.
    std::function<int(Runner&, const std::vector<Token>& args)> run;
};

class Runner {
public:
    /// A command of one word or of two ("ads interstitial": the second word chooses it among
    /// the forms of the first); the command gets the words after its own.
    static void addCommand(const std::string& words, RunnerCommand command);
    /// The same for a handler that checks its own arguments when it runs.
    using Command = std::function<void(Runner&, const std::vector<Token>& args)>;
    static void addCommand(const std::string& words, std::string usage, Command handler);
    /// The runner's own commands, as the table holds them.
    static std::vector<std::pair<std::string, RunnerCommand>> builtinCommands();
    /// Queries other parts add: the handler gets the query text and returns a value, or
    /// nullopt when the query is not theirs.
    using Query = std::function<std::optional<nlohmann::json>(Runner&, const std::string& query)>;
    static void addQuery(Query handler);
    /// Called once the engine of a run stands, before the first line.
    using Setup = std::function<void(Runner&)>;
    static void addSetup(Setup handler);

    explicit Runner(RunnerOptions options);
    ~Runner();

    /// Runs the script; the exit status (0 ran through, 1 an expect failed, 2 a script error).
    int run();

    Engine& engine() { return *engine_; }
    /// What the run recorded (the lists of the queries).
    Recorder& recorder() { return recorder_; }
    HeadlessApp& app() { return *app_; }
    ScriptedHttpClient& http() { return *http_; }
    void runFrames(long count);
    double frameSeconds() const { return frameDt_; }
    void setFrameSeconds(double seconds) { frameDt_ = seconds; }
    /// The value of a query (docs/runner.md): throws ScriptError on an unknown one.
    nlohmann::json query(const std::string& q);
    /// The script and the line running, as error lines begin: "SCRIPT:LINE".
    std::string where() const { return scriptName_ + ":" + std::to_string(line_); }

private:
    int runLine(const ScriptLine& line);

    RunnerOptions options_;
    std::filesystem::path dataDir_;
    bool tempDir_ = false;
    std::unique_ptr<DataFolderLock> lock_;  // held for the whole run
    Recorder recorder_;
    std::unique_ptr<Host> host_;
    Engine* engine_ = nullptr;  // host_'s
    std::unique_ptr<HeadlessApp> app_;
    std::unique_ptr<ScriptedHttpClient> http_;
    double frameDt_ = 1.0 / 60.0;
    std::string scriptName_;
    int line_ = 0;
};

/// Reads one script line without running it: its words, a command of the table, and the
/// number and form of the arguments that command takes (numbers where numbers go, one of the
/// listed words where there is a choice, TYPE.OP and TYPE.FIELD where those go). What the
/// arguments name (scenes, components, objects, queries) is looked up only when the line
/// runs, and the arguments of commands without a check are their handler's to check.
/// Nullopt for a blank or comment line; throws ScriptError on bad syntax.
std::optional<ScriptLine> parseScriptLine(const std::string& line);

/// A member named in a script: TYPE.FIELD, TYPE.FIELD[I], TYPE.FIELD.PROP and
/// TYPE.FIELD[I].PROP, each also as TYPE@PATH.FIELD... for the component on the object at PATH
/// instead of the first live one. PROP may hold dots (animator.NAME).
struct MemberPath {
    std::string type;
    std::optional<std::string> at;
    std::string member;
    std::optional<std::size_t> index;
    std::string prop;
};
/// Throws ScriptError on a bad form; withProp false refuses a PROP (set writes fields only).
MemberPath parseMemberPath(const std::string& text, bool withProp);

}  // namespace haul
