/*
 * Holds the one attempt in progress as a process-wide record that begin() replaces whole and
 * clear() resets to inactive, with empty texts and no reader.
 */
#include "platform/Attempt.h"

namespace haul {

namespace {
struct Current {
    bool active = false;
    std::string label;
    Attempt::Reader read;
    std::string ghost;
    std::string level;
};
Current& current() {
    static Current c;
    return c;
}
}  // namespace

void Attempt::begin(std::string label, Reader read, std::string ghost, std::string level) {
    current() = {true, std::move(label), std::move(read), std::move(ghost), std::move(level)};
}

bool Attempt::active() { return current().active; }
const std::string& Attempt::label() { return current().label; }
const std::string& Attempt::ghost() { return current().ghost; }
const std::string& Attempt::level() { return current().level; }

Attempt::Outcome Attempt::read() {
    if (!current().active || !current().read) return {};
    return current().read();
}

void Attempt::clear() { current() = {}; }

// Copies the record now; each call of the returned function puts that copy back, over whatever
// begin() or clear() has set since.
std::function<void()> Attempt::keep() {
    return [kept = current()] { current() = kept; };
}

}  // namespace haul
