/*
 * Parses a file as JSON and reports both an unopenable file and bad syntax as std::runtime_error,
 * with a message that leaves out the path.
 */
#include "platform/JsonFile.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace haul {

nlohmann::json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("is not JSON: ") + e.what());
    }
}

}  // namespace haul
