/*
 * Queues the answers of the simulated ad SDKs, hands them out from an end-of-frame callback on the
 * engine, and tracks the full-screen ads by id. later stores work with its frame and due time, arm
 * posts the callback unless one is already waiting on that engine, and deliver runs what is due
 * and arms again while work remains.
 */
#include "host/standins/ads/SimWorld.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Record.h"
#include "runtime/core/Engine.h"

namespace haul::sdk {

SimWorld::SimWorld(SimSettings s) : settings(std::move(s)) {}

void SimWorld::record(std::string entry) { haul::record("ads", std::move(entry)); }

void SimWorld::later(std::function<void()> work, double seconds) {
    Engine* e = Engine::current();
    if (!e) throw std::runtime_error("the simulated ad SDKs need a running engine");
    pending_.push_back({e->frameIndex(), e->unscaledTime() + seconds, std::move(work)});
    arm(*e);
}

void SimWorld::arm(Engine& e) {
    if (armedOn_ == &e) return;
    armedOn_ = &e;
    std::weak_ptr<bool> alive = alive_;
    e.postEndOfFrame([this, alive, &e] {
        if (alive.expired()) return;
        // Cleared before deliver, so that work which calls later can post the next callback.
        armedOn_ = nullptr;
        deliver(e);
    });
}

void SimWorld::deliver(Engine& e) {
    // What is due, in the order it was asked for; answers it asks for wait for a later frame.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Work asked for in frame 10 stays queued at the end of frame 10, since 10 < 10 is false,
        // even with 0 seconds.
        if (it->frame < e.frameIndex() && it->at <= e.unscaledTime() + 1e-9) {
            due.push_back(std::move(it->work));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& work : due) {
        try {
            work();
        } catch (const std::exception& ex) { e.logError(std::string(ex.what()) + " (in an ad SDK event)"); }
    }
    if (!pending_.empty()) arm(e);
}

std::uint64_t SimWorld::open(std::string kind, std::string placement) {
    fullScreen_.push_back({nextId_, std::move(kind), std::move(placement)});
    return nextId_++;
}

void SimWorld::close(std::uint64_t id) {
    std::erase_if(fullScreen_, [&](const FullScreenAd& a) { return a.id == id; });
}

bool SimWorld::isOpen(std::uint64_t id) const {
    return std::any_of(fullScreen_.begin(), fullScreen_.end(), [&](const FullScreenAd& a) { return a.id == id; });
}

}  // namespace haul::sdk
