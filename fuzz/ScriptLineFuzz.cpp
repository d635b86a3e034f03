// libFuzzer target: arbitrary bytes as a runner script, each line read as the runner reads it
// (parseScriptLine, not run). A bad line is refused with a ScriptError; a good one is a
// command word and its arguments, the words tokenize() finds, and those words written back
// quoted read again as the same words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "host/headless/Runner.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void checkWords(const std::string& line, const std::vector<haul::Token>& words) {
    using haul::fuzz::check;
    std::string again;
    for (const haul::Token& w : words) {
        if (!w.quoted) {
            check(!w.text.empty() && w.text.find_first_of(" \t\r") == std::string::npos && w.text[0] != '"' &&
                      w.text[0] != '#',
                  "line '" + line + "' gives the bare word '" + w.text + "'");
        }
        again += quoted(w.text) + " ";
    }
    std::vector<haul::Token> back = haul::tokenize(again);
    check(back.size() == words.size(), "line '" + line + "' written back as '" + again + "' reads otherwise");
    for (std::size_t i = 0; i < words.size(); ++i)
        check(back[i].quoted && back[i].text == words[i].text,
              "line '" + line + "' written back as '" + again + "' reads otherwise");
}

void checkLine(const std::string& line) {
    using namespace haul;
    std::optional<ScriptLine> parsed;
    try {
        parsed = parseScriptLine(line);
    } catch (const ScriptError& e) {
        fuzz::check(*e.what() != '\0', "line '" + line + "' is refused without a reason");
        return;
    } catch (...) { fuzz::failOnOtherException(); }
    const std::vector<Token> words = tokenize(line);  // must not throw where parsing did not
    if (!parsed) {
        fuzz::check(words.empty(), "line '" + line + "' has words but reads as blank");
        return;
    }
    fuzz::check(!words.empty() && !words[0].quoted && words[0].text == parsed->command &&
                    words.size() == parsed->args.size() + 1,
                "line '" + line + "' reads as another command than its words");
    for (std::size_t i = 0; i < parsed->args.size(); ++i)
        fuzz::check(parsed->args[i].text == words[i + 1].text && parsed->args[i].quoted == words[i + 1].quoted,
                    "line '" + line + "' reads as other arguments than its words");
    checkWords(line, words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Line by line, as the runner reads a script with std::getline.
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        checkLine(std::string(script.substr(start, end - start)));
        start = end + 1;
    }
    return 0;
}
