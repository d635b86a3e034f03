#pragma once
// The ad manager's backoff between failed interstitial loads, as the process keeps it: the
// wait before the next load, the reload that waits (a routine on an ad manager) and the ad-unit
// id it will load. Static fields of a class of their own, registered like every other static
// of the game, so that a session starts them afresh and a second session beside the first (a
// replay watched in the game's window) keeps the first one's and gives them back as they were.
#include <string>

#include "platform/Codec.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class InterstitialBackoff {
public:
    /// Seconds of unscaled time the next interstitial load waits (0 while loads succeed).
    static double wait;
    /// The reload that waits, done or none when no reload waits.
    static RoutineHandle pending;
    /// The ad-unit id of the reload that waits, until it loads.
    static std::string waitingUnit;

    /// The first state of a session.
    static void reset();

    static void registerType(TypeBuilder<InterstitialBackoff>& t);
};

/// A waiting routine as a field reads it: "waiting" or null; it can only be cleared.
template <>
struct Codec<RoutineHandle> {
    static Json encode(const RoutineHandle& v) { return v.done() ? Json(nullptr) : Json("waiting"); }
    static void decode(const Json& j, RoutineHandle& v, const RefResolver&) {
        if (!j.is_null()) throw FieldError("a routine can only be cleared, with null");
        v = {};
    }
};

}  // namespace haul
