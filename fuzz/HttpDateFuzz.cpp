// libFuzzer target: arbitrary bytes as the value of a Date header. A value that is not an
// HTTP-date is refused with an HttpDateError that quotes it (as it stands when it is printable
// ASCII) and says why, in printable ASCII throughout; one that is parses to the instant it
// names, which written back in the same form gives the value again.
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
        const std::string quoted = printable ? "Date header '" + std::string(header) + "' " : "Date header '";
        fuzz::check(message.substr(0, quoted.size()) == quoted, "the error does not quote the header: " + std::string(message));
        const std::size_t reason = message.rfind("' ");
        fuzz::check(reason != std::string_view::npos && reason + 2 < message.size(),
                    "the error gives no reason: " + std::string(message));
        for (unsigned char c : message)
            fuzz::check(c >= 0x20 && c < 0x7f, "the error holds a byte a log line cannot show: " + std::string(message));
        return 0;
    } catch (...) {
        fuzz::failOnOtherException();
    }
    const std::string back = date::format("%a, %d %b %Y %H:%M:%S GMT", instant);
    fuzz::check(back == header, "'" + std::string(header) + "' parsed to an instant written '" + back + "'");
    return 0;
}
