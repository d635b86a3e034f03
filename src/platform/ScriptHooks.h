#pragma once
// Commands and queries that game code adds to the test scripts of whoever hosts it (the
// headless runner, docs/runner.md), without knowing that host: words in, JSON values out.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace haul {

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

class ScriptHooks {
public:
    /// A bad use of a hook (wrong words); the host reports it as a script error.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Gets the words after the command's own; throws UsageError on bad words.
    using Command = std::function<void(const std::vector<ScriptWord>& args)>;
    /// Gets the query text; a value, or nullopt when the query is not this hook's.
    using Query = std::function<std::optional<nlohmann::json>(const std::string& query)>;

    /// A command of one word, or of two ("ads record": the second word chooses it among the
    /// host's own forms of the first). Returns true, for namespace-scope registration.
    static bool addCommand(std::string words, Command command);
    static bool addQuery(Query query);

    /// The command of these words, or nullptr.
    static const Command* command(std::string_view words);
    /// The words of every command added, in order of the words.
    static std::vector<std::string> commandWords();
    static const std::vector<Query>& queries();

    /// Appends an entry to one of the host's recorded lists ("ads", "log", ...).
    static void record(std::string_view list, std::string entry);
};

}  // namespace haul
