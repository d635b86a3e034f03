#pragma once
// The guarded block of the ad code, the network clock and the daily reward: a failure inside
// is written to the log as a fixed prefix followed by its text, and goes no further.
#include <exception>
#include <string>

#include "platform/Log.h"

namespace haul {

template <class F>
void guard(const char* prefix, F&& body) {
    try {
        body();
    } catch (const std::exception& e) { Debug::Log(std::string(prefix) + e.what()); }
}

/// The daily code's block: "Error !" and the failure's text.
template <class F>
void guardDaily(F&& body) {
    guard("Error !", static_cast<F&&>(body));
}

}  // namespace haul
