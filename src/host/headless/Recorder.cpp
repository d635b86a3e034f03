/*
 * Files each entry under the list its name selects, so record() and readers who ask by name reach
 * the same vectors.
 */
#include "host/headless/Recorder.h"

namespace haul {

void Recorder::record(std::string_view name, std::string entry) {
    std::vector<std::string>* l = list(name);
    if (!l) return;
    // With a limit of 3, the fourth entry empties the list and is then alone in it.
    if (limit_ && l->size() >= limit_) l->clear();
    l->push_back(std::move(entry));
}

std::vector<std::string>* Recorder::list(std::string_view name) {
    if (name == "log") return &log;
    if (name == "errors") return &errors;
    if (name == "audio") return &audio;
    if (name == "sounds") return &sounds;
    if (name == "ads") return &ads;
    if (name == "urls") return &urls;
    if (name == "java") return &java;
    if (name == "screenshots") return &screenshots;
    if (name == "writes") return &writes;
    return nullptr;
}

const std::vector<std::string>& Recorder::names() {
    // These names must match the branches of list(); a new list needs both.
    static const std::vector<std::string> n{"log",  "errors", "audio",       "sounds", "ads",
                                            "urls", "java",   "screenshots", "writes"};
    return n;
}

}  // namespace haul
