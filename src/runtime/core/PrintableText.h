#pragma once
// How an error line quotes an input it was given (a script line, a scene file's key, a name):
// never more than a few hundred bytes of it, and nothing that could cut the line short or
// move the terminal about.
#include <cstddef>
#include <string>
#include <string_view>

namespace haul {

/// `text` fit for an error line: NULs, other control characters and bytes of no UTF-8 sequence
/// escaped (\0, \t, \xNN),
/// and at most `limit` bytes of it kept, the cut said with the whole length.
std::string printableText(std::string_view text, std::size_t limit = 400);

}  // namespace haul
