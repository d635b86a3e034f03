#pragma once
// The engine's log and error log: plain text lines, no levels or categories.
#include <string>
#include <string_view>

namespace haul {

class Debug {
public:
    static void Log(std::string_view line);
    static void LogError(std::string_view line);
};

/// Receives every log line. The runtime installs one sink; with none installed lines go to stderr.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void log(std::string_view line) = 0;
    virtual void logError(std::string_view line) = 0;
};

void setLogSink(LogSink* sink);
LogSink* logSink();

}  // namespace haul
