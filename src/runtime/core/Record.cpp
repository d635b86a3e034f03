/*
 * Passes entries to one global sink, which is not owned here; while none is set, record() drops
 * them.
 */
#include "platform/Record.h"

namespace haul {

namespace {
RecordSink* g_sink = nullptr;
}

RecordSink* setRecordSink(RecordSink* sink) {
    RecordSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

RecordSink* recordSink() { return g_sink; }

void record(std::string_view list, std::string entry) {
    if (g_sink) g_sink->record(list, std::move(entry));
}

}  // namespace haul
