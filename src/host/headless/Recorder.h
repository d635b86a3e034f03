#pragma once
// The record sink of the headless runner, the window and the tests: the lists a test driver
// observes, kept in memory.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Record.h"

namespace haul {

class Recorder : public RecordSink {
public:
    /// limit 0 keeps every entry; otherwise a list that reaches the limit starts again empty
    /// (play, where nothing reads the lists, keeps them small).
    explicit Recorder(std::size_t limit = 0) : limit_(limit) {}

    void record(std::string_view list, std::string entry) override;

    std::vector<std::string> log, errors, audio, ads, urls, java, screenshots;
    /// The sources of a named mix (AudioSource::mixGroup): "GROUP play CLIP", "GROUP stop",
    /// "GROUP oneshot CLIP"; `audio` holds the main mix's.
    std::vector<std::string> sounds;
    /// Every store write, in order: "int KEY VALUE", "float KEY VALUE", "string KEY VALUE".
    std::vector<std::string> writes;
    /// The list of a name, or nullptr.
    std::vector<std::string>* list(std::string_view name);
    static const std::vector<std::string>& names();

private:
    std::size_t limit_;
};

/// A recorder installed as the record sink while it lives; the sink before it comes back after.
class InstalledRecorder : public Recorder {
public:
    explicit InstalledRecorder(std::size_t limit = 0) : Recorder(limit), previous_(setRecordSink(this)) {}
    ~InstalledRecorder() override { setRecordSink(previous_); }
    InstalledRecorder(const InstalledRecorder&) = delete;
    InstalledRecorder& operator=(const InstalledRecorder&) = delete;

private:
    RecordSink* previous_;
};

}  // namespace haul
