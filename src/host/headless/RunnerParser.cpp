// Reading a script line before it runs: its words, the command table it is looked up in, and
// the member paths (TYPE.FIELD ...) scripts name.
#include <charconv>
#include <iterator>
#include <map>

#include "host/headless/RunnerInternal.h"
#include "platform/ScriptHooks.h"

namespace haul {

namespace runner {

// Gives a value only when the whole text is a number. from_chars stops at the first character it
// can't use, so the end pointer is compared too: "1.5x" stops at the x and gives nullopt. Leading
// spaces and a leading plus fail as well, while "inf" and "nan" are accepted.
std::optional<double> asNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return d;
}

// Same whole-text rule as asNumber, for integers: "3.0" stops at the dot and gives nullopt, and so
// does a value too large for long long.
std::optional<long long> asInteger(const std::string& s) {
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// A quoted token is refused even when its text is all digits, so "5" in quotes stays a text.
double number(const Token& t, const char* what) {
    auto d = asNumber(t.text);
    if (!d || t.quoted) throw ScriptError(std::string(what) + " must be a number, got '" + t.text + "'");
    return *d;
}

// Cuts at the first dot only, so "A.b.c" gives "A" and "b.c"; parseMemberPath relies on this to
// find the property in the second half. Neither half can be empty.
std::pair<std::string, std::string> splitTypeMember(const std::string& s, const char* what) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw ScriptError(std::string("expected TYPE.") + what + ", got '" + s + "'");
    return {s.substr(0, dot), s.substr(dot + 1)};
}

// Empty digits fail in asInteger, so "[]" is reported as a bad index like a negative one. The
// whole text serves only the message.
std::size_t toIndex(const std::string& digits, const std::string& whole) {
    auto i = asInteger(digits);
    if (!i || *i < 0) throw ScriptError("bad index in '" + whole + "'");
    return std::size_t(*i);
}

void need(const std::vector<Token>& a, std::size_t n, const std::string& usage) {
    if (a.size() != n) throw ScriptError("usage: " + usage);
}

// Compares the text alone, so a quoted word matches too.
bool oneOf(const Token& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.text == w) return true;
    return false;
}

namespace {

using CommandTable = std::map<std::string, RunnerCommand, std::less<>>;

/// A game's command (ScriptHooks) as an entry of the table: it checks its words when it runs.
RunnerCommand fromHook(const std::string& words) {
    // The check is null, so parseScriptLine accepts any words after the command and a usage
    // mistake shows only when the line runs. The lambda keeps its own copy of the words and finds
    // the hook by them on each run. UsageError becomes ScriptError; other exceptions pass through
    // unchanged.
    return {words + " ...", nullptr, [words](Runner&, const std::vector<Token>& a) {
                std::vector<ScriptWord> w;
                for (const Token& t : a) w.push_back({t.text, t.quoted});
                try {
                    (*ScriptHooks::command(words))(w);
                } catch (const ScriptHooks::UsageError& e) { throw ScriptError(e.what()); }
                return 0;
            }};
}

/// Every command: the runner's own, those added with addCommand, and the game's
/// (ScriptHooks, all registered at start-up), which may add forms to a word of the runner's.
CommandTable& table() {
    // Built on first use, so addCommand can be called from static initialisers of other files in
    // any order and still finds the built-in commands already in place.
    static CommandTable t = [] {
        CommandTable out;
        for (auto& [words, command] : Runner::builtinCommands()) out.emplace(words, std::move(command));
        return out;
    }();
    return t;
}

}  // namespace

// Tries the two-word command before the one-word one. The number returned is how many arguments
// belong to the command's name: for `foo bar 1`, an entry "foo bar" gives 1, and otherwise an
// entry "foo" gives 0. A quoted first argument is never taken as part of the name. A null pointer
// means no such command.
std::pair<const RunnerCommand*, std::size_t> lookUp(const std::string& cmd, const std::vector<Token>& a) {
    CommandTable& t = table();
    // The game's commands join once every registration has run (lines are read after start-up).
    static const bool hooksAdded [[maybe_unused]] = [&t] {
        // try_emplace leaves an entry that is already there, so a hook can't replace a command of
        // the same words.
        for (const std::string& words : ScriptHooks::commandWords()) t.try_emplace(words, fromHook(words));
        return true;
    }();
    if (!a.empty() && !a[0].quoted)
        if (auto it = t.find(cmd + " " + a[0].text); it != t.end()) return {&it->second, 1};
    if (auto it = t.find(cmd); it != t.end()) return {&it->second, 0};
    return {nullptr, 0};
}

}  // namespace runner

// Assigns, so a later registration replaces an earlier entry of the same words, a built-in one
// included.
void Runner::addCommand(const std::string& words, RunnerCommand command) {
    runner::table()[words] = std::move(command);
}
// For handlers that have no result of their own: the wrapper returns 0 for them. With no check
// given, their arguments are first looked at when the command runs.
void Runner::addCommand(const std::string& words, std::string usage, Command handler) {
    addCommand(words,
               {std::move(usage), nullptr, [handler = std::move(handler)](Runner& r, const std::vector<Token>& a) {
                    handler(r, a);
                    return 0;
                }});
}

// Gives nullopt for a line without tokens. An unknown command or arguments its check refuses throw
// here, before anything has run.
std::optional<ScriptLine> parseScriptLine(const std::string& line) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    if (tokens[0].quoted) throw ScriptError("a line starts with a command, not a quoted text");
    ScriptLine out{std::move(tokens[0].text), std::vector<Token>(std::make_move_iterator(tokens.begin() + 1),
                                                                 std::make_move_iterator(tokens.end()))};
    auto [command, skip] = runner::lookUp(out.command, out.args);
    if (!command) throw ScriptError("unknown command '" + out.command + "'");
    // The check sees only what follows the command's name, while the returned args still hold the
    // second word of a two-word command.
    if (command->check) command->check(std::vector<Token>(out.args.begin() + long(skip), out.args.end()));
    return out;
}

// Peels the text from the outside in. "T@/A/B.f[2].p" first gives up the path "/A/B" and becomes
// "T.f[2].p"; the split gives "T" and "f[2].p"; then come the property "p", the index 2 and the
// member "f". The path ends at the first dot after the @, so object names in it can't contain one.
MemberPath parseMemberPath(const std::string& text, bool withProp) {
    MemberPath out;
    std::string subject = text;
    if (auto a = subject.find('@'); a != std::string::npos) {
        auto dot = subject.find('.', a);
        if (dot == std::string::npos) throw ScriptError("expected TYPE@PATH.FIELD, got '" + text + "'");
        out.at = subject.substr(a + 1, dot - a - 1);
        subject = subject.substr(0, a) + subject.substr(dot);
    }
    auto [typeName, member] = runner::splitTypeMember(subject, "FIELD");
    // Taken off before the index, so that the member ends in its bracket. Only the first dot
    // splits, which lets a property such as "animator.open" reach propOf whole.
    if (auto d = member.find('.'); d != std::string::npos) {
        if (!withProp) throw ScriptError("'" + text + "' names a property; set writes fields");
        out.prop = member.substr(d + 1);
        member = member.substr(0, d);
        if (out.prop.empty()) throw ScriptError("expected TYPE.FIELD.PROP, got '" + text + "'");
    }
    if (auto b = member.find('['); b != std::string::npos) {
        // With '[' found and ']' last, the length below can't go under zero: "f[2]" has size 4 and
        // b 1, so one character is taken.
        if (member.back() != ']') throw ScriptError("bad index in '" + text + "'");
        out.index = runner::toIndex(member.substr(b + 1, member.size() - b - 2), text);
        member = member.substr(0, b);
    }
    out.type = std::move(typeName);
    out.member = std::move(member);
    return out;
}

}  // namespace haul
