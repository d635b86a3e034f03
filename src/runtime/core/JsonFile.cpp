#include "platform/JsonFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Registry.h"

namespace haul {

namespace {

using Json = nlohmann::json;

/// A reading that only notes where the text stops being JSON.
class FaultPlace : public nlohmann::json_sax<Json> {
public:
    std::size_t position = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception&) override {
        position = at;
        return false;
    }
};

/// "line L, column C" of the byte offset, counted as the JSON library counts them.
std::string lineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart);
}

}  // namespace

nlohmann::json parseJsonText(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(e.what());  // names its line and column itself
    } catch (const Json::exception& e) {
        // A fault past the syntax (a number too large for a double) comes without its place;
        // a second reading finds it.
        FaultPlace place;
        Json::sax_parse(text, &place);
        throw std::runtime_error(std::string(e.what()) + " at " + lineAndColumn(text, place.position));
    }
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parseJsonText(text.str());
    } catch (const std::runtime_error& e) { throw std::runtime_error(std::string("is not JSON: ") + e.what()); }
}

}  // namespace haul
