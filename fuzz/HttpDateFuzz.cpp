// libFuzzer target: arbitrary bytes as the value of a Date header. A value that is not an
// HTTP-date is refused with an HttpDateError that quotes it (as it stands when it is printable
// ASCII; a long one by its first 200 bytes and its length) and says why, in printable ASCII
// throughout; one that is parses to the instant it names, which written back in the same form
// gives the value again.
#include <cstdint>
#include <string>
#include <string_view>

#include <date/date.h>

#include "daily/HttpDate.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haul;
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    date::sys_seconds instant;
    try {
        instant = parseHttpDate(header);
    } catch (const HttpDateError& e) {
        const std::string_view message = e.what();
        bool printable = true;
        for (unsigned char c : header) printable = printable && c >= 0x20 && c < 0x7f;
        // A header longer than a log line should carry is quoted by its start and its length.
        constexpr std::size_t kQuoted = 200;
        std::string quoted = "Date header '";
        if (printable) {
            quoted += std::string(header.substr(0, kQuoted));
            if (header.size() > kQuoted) quoted += "... (" + std::to_string(header.size()) + " bytes in all)";
            quoted += "' ";
        }
        fuzz::check(message.substr(0, quoted.size()) == quoted,
                    "the error does not quote the header: " + std::string(message));
        const std::size_t reason = message.rfind("' ");
        fuzz::check(reason != std::string_view::npos && reason + 2 < message.size(),
                    "the error gives no reason: " + std::string(message));
        for (unsigned char c : message)
            fuzz::check(c >= 0x20 && c < 0x7f,
                        "the error holds a byte a log line cannot show: " + std::string(message));
        return 0;
    } catch (...) { fuzz::failOnOtherException(); }
    const std::string back = date::format("%a, %d %b %Y %H:%M:%S GMT", instant);
    fuzz::check(back == header, "'" + std::string(header) + "' parsed to an instant written '" + back + "'");
    return 0;
}
