#pragma once
// Reading a JSON resource file of the build (records, settings).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace haul {

/// The JSON value of a text. Throws std::runtime_error with the reason and the line and column
/// of the fault.
nlohmann::json parseJsonText(const std::string& text);

/// The file's JSON value. Throws std::runtime_error with "cannot be read" or "is not JSON: ..."
/// for the caller to prefix with the file's name.
nlohmann::json readJsonFile(const std::filesystem::path& file);

}  // namespace haul
