#pragma once
// What a finished reward video grants during a level. The gameplay controller registers its
// grant when the program starts, so that the ad code reaches it without depending on it.
namespace haul {

class LevelReward {
public:
    using Grant = void (*)();
    /// Returns true, for namespace-scope registration.
    static bool setGrant(Grant grant);
    /// Runs the registered grant; nothing when none is registered.
    static void grant();
};

}  // namespace haul
