#pragma once
// What the runner's own units share (Runner.cpp, RunnerParser.cpp, RunnerCommands.cpp,
// RunnerQueries.cpp): reading words, the command table and finding things in the world. Not
// for the commands other parts add; they see Runner.h.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless/Runner.h"

namespace haul {

class Component;
class Engine;
class GameObject;
struct TypeInfo;

namespace runner {

using Json = nlohmann::json;

// --- Words (RunnerParser.cpp) -------------------------------------------------------------

/// The whole word as a number / an integer, or nullopt.
std::optional<double> asNumber(const std::string& s);
std::optional<long long> asInteger(const std::string& s);
/// An unquoted number, else a ScriptError naming `what`.
double number(const Token& t, const char* what);
/// TYPE.MEMBER split at its first dot; a ScriptError "expected TYPE.`what`" otherwise.
std::pair<std::string, std::string> splitTypeMember(const std::string& s, const char* what);
/// An index's digits, as a size; a ScriptError naming the whole text otherwise.
std::size_t toIndex(const std::string& digits, const std::string& whole);
/// Exactly n arguments, else "usage: `usage`".
void need(const std::vector<Token>& a, std::size_t n, const std::string& usage);
bool oneOf(const Token& t, std::initializer_list<const char*> words);

/// The entry a line names, and how many words after the command word chose it ({nullptr, 0}
/// for none).
std::pair<const RunnerCommand*, std::size_t> lookUp(const std::string& cmd, const std::vector<Token>& a);

// --- Values (RunnerQueries.cpp) -----------------------------------------------------------

/// A value as print writes it.
std::string text(const Json& v);
/// A text as print and expect write it: a NUL as \0, so that nothing after it is lost.
std::string printable(std::string s);
/// The queries other parts added (Runner::addQuery).
std::vector<Runner::Query>& queries();
/// The list a list query names: a recorded list, or a query another part answers with a
/// list; nullopt for anything else.
std::optional<Json> listNamed(Runner& r, const std::string& q);
/// The whole observable state, as `dump` prints it.
Json dump(Runner& r);

// --- The world (RunnerQueries.cpp) --------------------------------------------------------

const TypeInfo& typeNamed(const std::string& name);
/// The first live component of the type, or nullptr / a ScriptError "no live TYPE".
Component* firstLive(Engine& e, const TypeInfo& type);
Component& liveOf(Engine& e, const TypeInfo& type);
/// The first live, active object of that name, depth first from the roots.
GameObject* firstNamed(Engine& e, const std::string& name);
/// The object at a path, nullptr for no path, a ScriptError for a path with nothing at it.
GameObject* objectAt(Engine& e, const std::optional<std::string>& path);
/// The component a member path names: the one of TYPE on the object at `at`, else the first
/// live one of TYPE.
Component& componentOf(Engine& e, const TypeInfo& type, GameObject* at);

}  // namespace runner
}  // namespace haul
