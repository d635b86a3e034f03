#pragma once
// The words of a script line, as the headless runner's scripts and the desktop's play scripts
// both write them: blanks separate, "..." quotes with \" and \\ escapes, # starts a comment
// outside quotes.
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/PrintableText.h"

namespace haul {

/// A bad script line: unknown command, query, component, field or operation; bad syntax. The
/// message is made printable (printableText), so that a quoted input can neither run on for
/// megabytes nor cut the line short.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(printableText(message)) {}
};

struct Token {
    std::string text;
    bool quoted = false;
};

/// Splits a script line into tokens. Throws ScriptError on an unterminated quote or an unknown
/// escape.
std::vector<Token> tokenize(const std::string& line);

}  // namespace haul
