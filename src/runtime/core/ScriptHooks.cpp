/*
 * Keeps one process-wide table of commands, looked up by their words, and of queries, held in the
 * order they were added. Registering fills the table and the lookups read from it; nothing here
 * takes an entry out.
 */
#include "platform/ScriptHooks.h"

#include <map>

#include "platform/Record.h"

namespace haul {

namespace {
struct Table {
    std::map<std::string, ScriptHooks::Command, std::less<>> commands;
    std::vector<ScriptHooks::Query> queries;
};
// Built at the first call, so a registration that runs during static initialization of another
// source file finds it ready.
Table& table() {
    static Table t;
    return t;
}
}  // namespace

bool ScriptHooks::addCommand(std::string words, Command command) {
    // A second command under the same words replaces the first.
    table().commands[std::move(words)] = std::move(command);
    return true;
}

bool ScriptHooks::addQuery(Query query) {
    table().queries.push_back(std::move(query));
    return true;
}

const ScriptHooks::Command* ScriptHooks::command(std::string_view words) {
    auto it = table().commands.find(words);
    return it == table().commands.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptHooks::commandWords() {
    std::vector<std::string> out;
    for (auto& [words, command] : table().commands) out.push_back(words);
    return out;
}

const std::vector<ScriptHooks::Query>& ScriptHooks::queries() { return table().queries; }

void ScriptHooks::record(std::string_view list, std::string entry) { haul::record(list, std::move(entry)); }

}  // namespace haul
