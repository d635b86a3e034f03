// libFuzzer target: arbitrary bytes as the identifier record file ("QTZ Ids"). A bad record
// is refused with a std::runtime_error (not a JSON library exception) naming the field, the
// place in the text or the record as a whole; a good one gives each text field it names the
// value it gives, and every other its default.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/QTZSettings.h"
#include "FuzzCheck.h"

namespace {

struct ScratchFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("haul-fuzz-qtz-" + std::to_string(::getpid()) + ".json");
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haul;
    static const ScratchFile scratch;
    const std::filesystem::path& file = scratch.path;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    QTZSettings record;
    try {
        record = QTZSettings::read(file);
    } catch (const std::runtime_error& e) {
        // Where the fault is: the field, the place in the JSON text, or the record as a whole.
        const std::string message = e.what();
        fuzz::check(message.find("field '") != std::string::npos || message.find(" line ") != std::string::npos ||
                        message.rfind("must be an object of fields", 0) == 0,
                    "the error does not say where the fault is: " + message);
        return 0;
    } catch (...) { fuzz::failOnOtherException(); }
    // Read, the file is a JSON object of known fields.
    const nlohmann::json j = nlohmann::json::parse(text);
    for (auto& [name, member] : QTZSettings::textFields()) {
        const std::string want = j.contains(name) ? j[name].get<std::string>() : std::string(name);
        fuzz::check(record.*member == want,
                    std::string("field ") + name + " reads '" + record.*member + "', not '" + want + "'");
    }
    return 0;
}
