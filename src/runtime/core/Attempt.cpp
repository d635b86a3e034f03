#include "platform/Attempt.h"

namespace haul {

namespace {
struct Current {
    bool active = false;
    std::string label;
    Attempt::Reader read;
};
Current& current() {
    static Current c;
    return c;
}
}  // namespace

void Attempt::begin(std::string label, Reader read) {
    current() = {true, std::move(label), std::move(read)};
}

bool Attempt::active() { return current().active; }
const std::string& Attempt::label() { return current().label; }

Attempt::Outcome Attempt::read() {
    if (!current().active || !current().read) return {};
    return current().read();
}

void Attempt::clear() { current() = {}; }

}  // namespace haul
