// printableText (PrintableText.h).
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/core/PrintableText.h"

namespace haul {

// The limit counts bytes written, so an ESC byte, put out as \x1b, spends four of it; an escape
// begun just under the limit may pass it by up to three.
std::string printableText(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t used = 0;  // bytes of `text` taken
    for (; used < text.size() && out.size() < limit; ++used) {
        const auto c = static_cast<unsigned char>(text[used]);
        if (c == 0) out += "\\0";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) {
            // Four characters and the closing NUL fit.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    if (used < text.size()) {
        // Not in the middle of a UTF-8 sequence.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xc0) == 0x80) out.pop_back();
        // The lead byte goes with its continuation bytes: a cut after e2 82 removes both.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xc0) out.pop_back();
        out += "... (" + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

}  // namespace haul
