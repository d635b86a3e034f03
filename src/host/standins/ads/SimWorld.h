#pragma once
// What the two simulated ad SDKs share: their settings, the record of their requests (the
// engine's `ads` list), the full-screen ads on screen, and their answers. Like real SDKs they
// answer later, never inside the call: each answer runs in a later frame, at the end of that
// frame, on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/standins/ads/SimSettings.h"

namespace haul {
class Engine;
}

namespace haul::sdk {

class SimWorld {
public:
    explicit SimWorld(SimSettings settings);
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    SimSettings settings;
    /// Results for one show each, by placement (the runner's `ads video result`).
    std::map<std::string, ads::ShowResult, std::less<>> nextResult;

    /// Appends an entry to the engine's `ads` list.
    void record(std::string entry);
    /// Runs the work in a later frame, once at least `seconds` of unscaled time have passed.
    /// Throws std::runtime_error when no engine is running.
    void later(std::function<void()> work, double seconds = 0);

    /// A full-screen ad takes the screen until closed; the last one opened is on top.
    struct FullScreenAd {
        std::uint64_t id;
        std::string kind;       // "interstitial", "video" or "rewarded"
        std::string placement;  // the video-ad placement, else empty
    };
    std::uint64_t open(std::string kind, std::string placement = "");
    void close(std::uint64_t id);
    bool isOpen(std::uint64_t id) const;
    const std::vector<FullScreenAd>& fullScreen() const { return fullScreen_; }

private:
    struct Pending {
        std::uint64_t frame;
        double at;
        std::function<void()> work;
    };
    void arm(Engine& engine);
    void deliver(Engine& engine);

    std::vector<Pending> pending_;
    Engine* armedOn_ = nullptr;
    std::vector<FullScreenAd> fullScreen_;
    std::uint64_t nextId_ = 1;
    /// Expires with the world, so an answer posted to the engine by a world gone since does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace haul::sdk
