/*
 * Passes log and error lines to the one installed sink, or prints them to stderr while none is
 * set.
 */
#include "platform/Log.h"

#include <cstdio>

namespace haul {

namespace {
LogSink* g_sink = nullptr;
}

void setLogSink(LogSink* sink) { g_sink = sink; }
LogSink* logSink() { return g_sink; }

void Debug::Log(std::string_view line) {
    // The fallback prints by length, since a string_view need not end in a null.
    if (g_sink) g_sink->log(line);
    else std::fprintf(stderr, "log: %.*s\n", int(line.size()), line.data());
}

void Debug::LogError(std::string_view line) {
    if (g_sink) g_sink->logError(line);
    else std::fprintf(stderr, "error: %.*s\n", int(line.size()), line.data());
}

}  // namespace haul
