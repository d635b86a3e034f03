#pragma once
// What the game tells whoever hosts it about a level attempt, without knowing that host: that
// one begins in the current scene, and how to read its end state. The host's replay recorder
// keeps a scene's frames as a recording when an attempt began in it (docs/replays.md).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace haul {

class GameObject;

class Attempt {
public:
    /// An attempt's end state, in the game's own words.
    struct Outcome {
        std::string result;                                  // such as "complete"
        std::vector<std::pair<std::string, double>> values;  // named numbers, such as the time
        const GameObject* subject = nullptr;                 // the object whose pose ends it
        /// The run is the best of its ghost slot (begin()'s `ghost`): the host keeps it there.
        bool best = false;
    };
    /// Reads the end state as it stands; asked when the scene ends.
    using Reader = std::function<Outcome()>;

    /// An attempt begins in the current scene: `label` names it (level and mode). With a
    /// `ghost` slot, the host shows the best run kept in that slot beside this one, driving the
    /// subject's recorded path, and keeps this run there when its end state says it is the best.
    /// `level` names what the attempt is played on (the level's data and the vehicles'
    /// physics): a recording keeps it, and a replay whose level has changed since says so
    /// instead of running into a difference.
    static void begin(std::string label, Reader read, std::string ghost = {}, std::string level = {});

    // For hosts.
    /// Whether an attempt began since the last clear().
    static bool active();
    static const std::string& label();
    static const std::string& ghost();
    static const std::string& level();
    /// The end state now; an empty result when no attempt is active.
    static Outcome read();
    /// Forgets the attempt (a new scene starts).
    static void clear();
    /// Keeps the attempt as it stands; the returned call puts it back (a host that plays a
    /// second session beside the first).
    static std::function<void()> keep();
};

}  // namespace haul
