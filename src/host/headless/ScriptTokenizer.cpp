/*
 * Cuts one script line into words in a single pass, the outer loop skipping blanks, stopping at a
 * comment or reading one token, quoted or bare, per turn.
 */
#include "host/headless/ScriptTokenizer.h"

namespace haul {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (blank(c)) {
            ++i;
            continue;
        }
        // Tested only where a token would start, so a#b stays one word.
        if (c == '#') break;
        Token t;
        if (c == '"') {
            // Lets a caller tell an empty quoted text from no word: "" still yields a token.
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\') {
                    // A backslash that ends the line leaves `closed` false and is reported as an
                    // unterminated text.
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\')
                        throw ScriptError(std::string("unknown escape \\") + e + " in a quoted text");
                    t.text += e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) throw ScriptError("unterminated quoted text");
        } else {
            while (i < line.size() && !blank(line[i])) t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace haul
