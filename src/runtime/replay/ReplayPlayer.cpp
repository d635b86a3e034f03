/*
 * Feeds a recording's frames back through the engine and reports the first place where the run
 * leaves it. The constructor arms the replay module and loads the scene; each step() plays one
 * frame and compares the check bytes the module has gathered since; verify() steps to the end and
 * then compares the end states. A difference is noted once and kept, so later ones do not hide
 * where it began. Frame numbers in messages count from 1, while next_ counts from 0.
 */
#include "runtime/replay/ReplayPlayer.h"

#include <bit>
#include <map>

#include "platform/Attempt.h"
#include "platform/Net.h"
#include "platform/Widgets.h"
#include "runtime/replay/ReplayModule.h"

namespace haul::replay {

namespace {
// Held inside a function so that it exists on first use, even when channels are added during
// static initialisation. The transparent std::less<> lets a string_view be looked up without
// building a string.
std::map<std::string, HostChannel, std::less<>>& channels() {
    static std::map<std::string, HostChannel, std::less<>> c;
    return c;
}

std::string number(double v) {
    char buf[40];
    // Nine significant digits are for reading only: 0.1 and 0.100000000001 both print as 0.1, yet
    // verify() tells them apart by their bits.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

bool addHostChannel(std::string name, HostChannel channel) {
    // A second channel of the same name replaces the first.
    channels()[std::move(name)] = std::move(channel);
    return true;
}

const HostChannel* hostChannel(std::string_view name) {
    auto it = channels().find(name);
    return it == channels().end() ? nullptr : &it->second;
}

void checkChannels(const Recording& r) {
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        for (auto& e : r.frames[i].events)
            if (e.kind == DriverEvent::Kind::Host && !hostChannel(e.subject))
                throw FormatError("frame " + std::to_string(i + 1) +
                                  ": an input this build does not know (host event '" + e.subject + "')");
}

ReplayPlayer::ReplayPlayer(Engine& engine, const Recording& recording) : engine_(engine), recording_(recording) {
    // The order matters: the channels are checked before the engine is touched, and the watch and
    // the clock are set before the load, because starting the scene uses up the watch. The
    // recording is held by reference and must outlive the player.
    checkChannels(recording_);
    ReplayModule::of(engine_).watch(recording_);
    engine_.setClock(recording_.clock);
    engine_.loadSceneNow(recording_.scene);
}

void ReplayPlayer::diverged(std::uint64_t frame, std::string why) {
    // Only the first difference counts, since what follows is usually its consequence. Playing can
    // go on after it; only verify() stops there.
    if (divergence_) return;
    divergedAt_ = frame;
    divergence_ = "frame " + std::to_string(frame) + ": " + why;
}

void ReplayPlayer::step() {
    if (done()) return;
    const Frame& f = recording_.frames[next_];
    const std::uint64_t number = next_ + 1;
    for (const DriverEvent& e : f.events) {
        switch (e.kind) {
            case DriverEvent::Kind::Click:
            case DriverEvent::Kind::PointerDown:
            case DriverEvent::Kind::PointerUp: {
                GameObject* o = engine_.findByPath(e.subject);
                Button* b = o ? o->GetComponent<Button>() : nullptr;
                // A missing button is noted, but the frame's other events and the frame itself
                // still run.
                if (!b) {
                    diverged(number, "no button at '" + e.subject + "' to press");
                    break;
                }
                if (e.kind == DriverEvent::Kind::Click) b->click();
                else if (e.kind == DriverEvent::Kind::PointerDown) b->pointerDown();
                else b->pointerUp();
                break;
            }
            case DriverEvent::Kind::Focus: engine_.notifyFocus(e.detail == "1"); break;
            case DriverEvent::Kind::Pause: engine_.notifyPause(e.detail == "1"); break;
            case DriverEvent::Kind::Host:
                if (const HostChannel* c = hostChannel(e.subject)) (*c)(e.detail);
                break;
        }
    }
    // The input sets are replaced whole, not merged, so nothing held in the previous frame
    // lingers.
    Engine::InputState& in = engine_.input();
    in.held = {f.held.begin(), f.held.end()};
    in.down = {f.down.begin(), f.down.end()};
    in.up = {f.up.begin(), f.up.end()};
    in.axes = {f.axes.begin(), f.axes.end()};
    in.mouseX = f.mouseX;
    in.mouseY = f.mouseY;
    in.scroll = f.scroll;
    Network::setReachability(NetworkReachability(f.reachability));
    engine_.runFrame(f.seconds);
    ++next_;

    // The attempt names its level in its scene's first frame: a recording made on other data
    // is not compared (it would differ for that alone).
    if (!levelChecked_ && Attempt::active()) {
        levelChecked_ = true;
        if (!recording_.level.empty() && Attempt::level() != recording_.level) {
            levelChanged_ = true;
            diverged(number, "the level has changed since the recording (recorded on " + recording_.level + "; now " +
                                 (Attempt::level().empty() ? std::string("nothing") : Attempt::level()) +
                                 "): it cannot be replayed");
            return;
        }
    }

    const ReplayModule::Watched& w = ReplayModule::of(engine_).watched();
    // The position is kept between steps, so each matching check is compared once. A mismatch does
    // not advance it, and meeting it again in a later step changes nothing.
    for (; checksCompared_ < w.checks.size(); ++checksCompared_) {
        if (checksCompared_ >= recording_.checks.size()) break;
        if (w.checks[checksCompared_] != recording_.checks[checksCompared_]) {
            // Turns a check's index into its frame: with a check every 10 frames, index 2 is frame
            // 30, and the message adds that frame 20 still matched.
            const std::uint64_t at = (checksCompared_ + 1) * recording_.checkEvery;
            std::string why = "the state differs from the recording";
            if (checksCompared_ > 0) why += " (it matched at frame " + std::to_string(at - recording_.checkEvery) + ")";
            diverged(at, why);
            break;
        }
    }
    // An end in the very last frame is no difference here, as done() is true by then; verify()
    // judges that case.
    if (w.end && !done())
        diverged(number, "the attempt's scene ended here, and the recording goes on to frame " +
                             std::to_string(recording_.frames.size()));
}

ReplayPlayer::Verdict ReplayPlayer::verify() {
    while (!done() && !divergence_) step();
    if (divergence_) return {false, divergedAt_, *divergence_, levelChanged_};
    ReplayModule& m = ReplayModule::of(engine_);
    const std::uint64_t last = recording_.frames.size();
    // Read before finishWatching(), which fills in an end state itself and would make every replay
    // look as if its scene had ended in a frame.
    const bool endedInFrame = m.watched().end.has_value();
    m.finishWatching();
    // There is an end state by now: either the scene ended while playing or finishWatching() has
    // just read it.
    const EndState& got = *m.watched().end;
    const EndState& want = recording_.end;
    if (want.inLastFrame && !endedInFrame)
        return {false, last,
                "frame " + std::to_string(last) + ": the recording's scene ended in this frame, the replay's did not"};
    if (!want.inLastFrame && endedInFrame)
        return {false, last,
                "frame " + std::to_string(last) + ": the replay's scene ended in this frame, the recording's did not"};
    std::string diff;
    auto add = [&](const std::string& what) { diff += (diff.empty() ? "" : "; ") + what; };
    if (got.result != want.result) add("result recorded '" + want.result + "', replayed '" + got.result + "'");
    // This pass finds values that differ or are missing from the replay; the second one finds
    // those the recording lacks. Matching goes by name, so the order of the values does not count.
    for (auto& [name, value] : want.values) {
        auto it = std::find_if(got.values.begin(), got.values.end(), [&key = name](auto& p) { return p.first == key; });
        if (it == got.values.end()) add(name + " recorded " + number(value) + ", not reported");
        else if (std::bit_cast<std::uint64_t>(it->second) != std::bit_cast<std::uint64_t>(value))
            add(name + " recorded " + number(value) + ", replayed " + number(it->second));
    }
    for (auto& [name, value] : got.values)
        if (std::none_of(want.values.begin(), want.values.end(), [&key = name](auto& p) { return p.first == key; }))
            add(name + " replayed " + number(value) + ", not recorded");
    if (got.pose != want.pose) add("the final pose differs");
    // The full hash can catch what the one-byte checks let through, and changes made after the
    // last of them.
    if (got.world != want.world) add("the level's state differs");
    if (!diff.empty()) return {false, last, "frame " + std::to_string(last) + ": the end state differs: " + diff};
    return {true, 0, {}};
}

}  // namespace haul::replay
