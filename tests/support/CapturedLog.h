#pragma once
// Collects every log and error-log line written while it lives, in place of the current sink.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace haul {

class CapturedLog : public LogSink {
public:
    CapturedLog() : previous_(logSink()) { setLogSink(this); }
    ~CapturedLog() override { setLogSink(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    void log(std::string_view line) override { lines.emplace_back(line); }
    void logError(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;

private:
    LogSink* previous_;
};

}  // namespace haul
