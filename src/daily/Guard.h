#pragma once
// The guarded block of the network clock and the daily reward: a failure inside is written
// to the log as "Error !" followed by its text, and goes no further.
#include <exception>
#include <string>

#include "platform/Log.h"

namespace haul {

template <class F>
void guardDaily(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Debug::Log(std::string("Error !") + e.what());
    }
}

}  // namespace haul
