#pragma once
// What a host observes of a run: named lists of lines, each in the order things happened
// ("log", "errors", "audio", "ads", "urls", "java", "screenshots", "writes"). The engine, the
// store, the simulated SDKs and the Java bridge append to them; the host (the headless runner,
// the window, a test) owns the sink, installs it and keeps it alive while it is installed.
#include <string>
#include <string_view>

namespace haul {

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void record(std::string_view list, std::string entry) = 0;
};

/// Installs a sink (nullptr: entries go nowhere) and returns the one it replaces.
RecordSink* setRecordSink(RecordSink* sink);
RecordSink* recordSink();
/// Appends an entry to a list of the installed sink, if there is one.
void record(std::string_view list, std::string entry);

}  // namespace haul
