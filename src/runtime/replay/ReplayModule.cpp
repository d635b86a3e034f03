/*
 * Keeps what each frame of a scene consumed and reduces the scene to hashes, so that a later run
 * fed the same frames can be compared with it. The engine drives it through hooks: sceneStarting
 * resets the per-scene state and either opens a recording or starts a watch, driverEvent queues
 * events that beginFrame folds into the next frame, endOfFrame adds poses and state checks, and
 * sceneEnding reads the end state and hands the result on. Recording and watching share the same
 * hash functions and the same check rhythm, so a change to either one must hold for both. Checks
 * already saved match only while the hashed fields and their order stay as they are.
 */
#include "runtime/replay/ReplayModule.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "platform/Attempt.h"
#include "platform/Net.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "runtime/store/PrefsStore.h"

#ifndef HAUL_BUILD_VERSION
// Stands in when the build passes no version, so that a recording still has a text in its build
// field.
#define HAUL_BUILD_VERSION "unknown"
#endif

namespace haul::replay {

const std::string& buildVersion() {
    static const std::string v = HAUL_BUILD_VERSION;
    return v;
}

namespace {

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The extra byte marks where the text ends: "ab" followed by "c" hashes differently from "a"
    // followed by "bc".
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("", 1);
    }
    // Hashes the exact bits, with no tolerance: a difference in the last bit changes the hash, and
    // so does 0.0 against -0.0.
    void f32(float f) {
        auto u = std::bit_cast<std::uint32_t>(f);
        bytes(&u, sizeof u);
    }
    void f64(double d) {
        auto u = std::bit_cast<std::uint64_t>(d);
        bytes(&u, sizeof u);
    }
    void vec(const Vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void flag(bool b) { bytes(b ? "1" : "0", 1); }
};

// An inactive object takes no part in the run: it and what is below it are left out, so that
// what the scene holds but the attempt does not use (the stand-ins of the other levels, a
// closed panel's contents) changes no hash.
void hashObject(Hash& h, const GameObject& o) {
    if (!o.activeSelf()) return;
    h.text(o.name());
    h.flag(true);
    h.vec(o.transform().localPosition());
    h.vec(o.transform().localEulerAngles());
    // Of the components only the enabled flags and their order count, not their types or fields.
    // The order of the children counts too, since one running hash goes through the whole tree.
    for (auto& c : o.components()) h.flag(c->enabled());
    for (GameObject* child : o.children()) hashObject(h, *child);
}

// Folds the eight bytes of the hash into one by XOR, so that each of them counts: 0x0102 gives
// 0x01 ^ 0x02 = 0x03. A differing state can still fold to the same byte, about once in 256, which
// is why the end state keeps the full 64 bits.
std::uint8_t checkByte(std::uint64_t h) {
    return std::uint8_t(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24) ^ (h >> 32) ^ (h >> 40) ^ (h >> 48) ^ (h >> 56));
}

std::vector<StoredValue> storeNow() {
    std::vector<StoredValue> out;
    if (PrefsStore* store = Prefs::store())
        for (auto& e : store->entries()) out.push_back({e.key, std::uint8_t(e.kind), e.value});
    return out;
}

void restoreStore(const std::vector<StoredValue>& values) {
    PrefsStore* store = Prefs::store();
    if (!store) return;
    for (auto& v : values) {
        const char* b = v.value.data();
        const char* e = b + v.value.size();
        if (v.kind == std::uint8_t(PrefsStore::Kind::Int)) {
            // The value is kept as text whatever its kind. Text that does not parse leaves the 0
            // set here, since from_chars does not touch its target on failure.
            int i = 0;
            std::from_chars(b, e, i);
            store->setInt(v.key, i);
        } else if (v.kind == std::uint8_t(PrefsStore::Kind::Float)) {
            float f = 0;
            std::from_chars(b, e, f);
            store->setFloat(v.key, f);
        } else {
            store->setString(v.key, v.value);
        }
    }
}

}  // namespace

// Walks from the object up to its root, so a moved or turned ancestor changes the hash although
// the object's own local transform stays the same. A null object gives 0.
std::uint64_t poseHash(const GameObject* o) {
    Hash h;
    if (!o) return 0;
    h.text(o->path());
    for (const GameObject* p = o; p; p = p->parent()) {
        h.vec(p->transform().localPosition());
        h.vec(p->transform().localEulerAngles());
    }
    return h.h;
}

std::uint64_t worldHash(const Engine& engine) {
    Hash h;
    h.f64(engine.scaledTime());
    h.f32(engine.timeScale());
    h.text(engine.activeScene());
    // The ghost is drawn while recording but not while watching, so hashing it would make a
    // faithful replay differ. Its front part is its child and is skipped with it.
    for (GameObject* r : engine.roots())
        if (!r->isPersistent() && r->name() != ReplayModule::kGhostName) hashObject(h, *r);
    return h.h;
}

void pressButton(Engine& engine, Button& button, DriverEvent::Kind kind) {
    const std::string path = button.gameObject().path();
    // A replay finds the button by its path alone. When the path leads to another object, as with
    // two of the same name under one parent, the replay would press that one, so the recording is
    // given up.
    if (engine.findByPath(path) != &button.gameObject())
        if (auto* m = engine.module<ReplayModule>())
            m->taint("a press of a button whose path '" + path + "' is not its own");
    // Told before the press runs, so that the event is queued ahead of whatever the press sets
    // off.
    engine.driverEvent({kind, path, {}});
    if (kind == DriverEvent::Kind::Click) button.click();
    else if (kind == DriverEvent::Kind::PointerDown) button.pointerDown();
    else button.pointerUp();
}

ReplayModule& ReplayModule::of(Engine& engine) {
    auto* m = engine.module<ReplayModule>();
    if (!m) throw std::logic_error("the engine has no replay module");
    return *m;
}

void ReplayModule::record(RecordOptions options) {
    options_ = std::move(options);
    // Drops a recording already open: it began under the former options. The new ones take effect
    // with the next scene that starts.
    open_.reset();
}

// Keeps the first reason only, and ignores calls while nothing is open. The reason outlasts the
// open recording, since sceneEnding reads it after closing that, and sceneStarting clears it.
void ReplayModule::taint(std::string why) {
    if (open_ && taint_.empty()) taint_ = std::move(why);
}

void ReplayModule::watch(const Recording& recording) {
    // Only the address is kept, so the recording must live until the next scene has started.
    toWatch_ = &recording;
    watching_ = false;
    watched_ = {};
}

Frame ReplayModule::frameNow(double seconds) {
    const Engine::InputState& in = engine_.input();
    Frame f;
    f.seconds = seconds;
    f.held.assign(in.held.begin(), in.held.end());
    f.down.assign(in.down.begin(), in.down.end());
    f.up.assign(in.up.begin(), in.up.end());
    f.axes.assign(in.axes.begin(), in.axes.end());
    f.mouseX = in.mouseX;
    f.mouseY = in.mouseY;
    f.scroll = in.scroll;
    // Moves the queued events out, so each lands in exactly one frame; this must therefore run
    // once per recorded frame. The clear() is needed because a moved-from vector is not guaranteed
    // to be empty.
    f.events = std::move(pending_);
    pending_.clear();
    f.reachability = int(Network::internetReachability());
    return f;
}

void ReplayModule::beginFrame(double seconds) {
    inFrame_ = true;
    // Tested before the frame is added: with 3600 frames kept and still no attempt, the start of
    // the next frame drops them all.
    if (open_ && !Attempt::active() && open_->frames.size() >= kFramesBeforeAttempt) open_.reset();
    if (open_) open_->frames.push_back(frameNow(seconds));
    if (watching_) ++watched_.frames;
}

// Asks the attempt for its subject once per scene and then follows that object, adding one pose
// per frame at a time counted from the scene's start. Without a subject no pose is added.
void ReplayModule::followSubject() {
    if (!subjectSought_) {
        subjectSought_ = true;
        subject_ = const_cast<GameObject*>(Attempt::read().subject);
    }
    if (GameObject* s = subject_.get()) {
        const Vec3 p = s->transform().position();
        open_->poses.push_back({engine_.scaledTime() - sceneStart_, p.x, p.y, s->transform().angleZ()});
    }
}

void ReplayModule::setGhosts(bool on) {
    ghosts_ = on;
    if (GameObject* g = ghost_.get(); g && !on) {
        g->SetActive(false);
        ghost_ = nullptr;
    }
}

// Loads the ghost at most once per scene: the flag is set before the early returns, so an empty
// slot is not asked again each frame. Ghosts switched on after that first try show from the next
// scene.
void ReplayModule::showGhost() {
    if (!ghostSought_) {
        ghostSought_ = true;
        if (!ghosts_ || Attempt::ghost().empty() || !options_.loadGhost) return;
        std::optional<Recording> best = options_.loadGhost(Attempt::ghost());
        if (!best || best->poses.empty()) return;
        ghostPath_ = std::move(best->poses);
        // The vehicle's outline in translucent blue, its front third deeper, so that the way it
        // faces reads at a glance.
        GameObject* g = engine_.createObject(kGhostName);
        auto* look = &g->AddComponent<MeshRenderer>();
        look->color = {0.55f, 0.85f, 1.0f, 0.45f};
        // Relies on followSubject having run earlier in the same frame, as endOfFrame orders it;
        // otherwise the ghost would not take the subject's size and shape.
        if (GameObject* s = subject_.get())
            if (auto* own = s->GetComponent<MeshRenderer>()) {
                look->size = own->size;
                look->shape = own->shape;
                look->layer = own->layer;
            }
        GameObject* front = engine_.createObject("Front", g);
        auto* frontLook = &front->AddComponent<MeshRenderer>();
        frontLook->size = {look->size.x * 0.9f, look->size.y / 3};
        frontLook->shape = look->shape;
        frontLook->layer = look->layer;
        frontLook->color = {0.35f, 0.6f, 1.0f, 0.5f};
        // With a height of 3 the front part is 1 high and sits 1 above the middle, covering 0.5 to
        // 1.5, the leading third.
        front->transform().setLocalPosition({0, look->size.y / 3, 0});
        ghost_ = g;
    }
    GameObject* g = ghost_.get();
    if (!g || ghostPath_.empty()) return;
    // The pose at this scene time, between the two recorded poses around it.
    const double t = engine_.scaledTime() - sceneStart_;
    while (ghostAt_ + 1 < ghostPath_.size() && ghostPath_[ghostAt_ + 1].time <= t) ++ghostAt_;
    const Pose& a = ghostPath_[ghostAt_];
    // At the last pose both ends are the same one, so k is 0 and the ghost rests there. Between
    // poses at 1.0 and 1.5 seconds, a time of 1.25 gives k = 0.5.
    const Pose& b = ghostPath_[std::min(ghostAt_ + 1, ghostPath_.size() - 1)];
    float k = b.time > a.time ? float(std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0)) : 0.0f;
    // Turns the short way round: from 350 to 10 degrees the difference of -340 becomes 20, so
    // halfway the angle is 360 and not 180.
    float turn = b.angle - a.angle;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    g->transform().setLocalPosition({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, 0});
    g->transform().setLocalEulerAngles({0, 0, a.angle + turn * k});
}

void ReplayModule::endOfFrame() {
    inFrame_ = false;
    if (open_ && Attempt::active()) {
        followSubject();
        showGhost();
    }
    // A scene started in the middle of a frame has no frames yet when that frame ends. Since 0 %
    // checkEvery is 0, it would get a check too many without the test for empty, and the later
    // ones would no longer line up.
    if (open_ && !open_->frames.empty() && open_->frames.size() % open_->checkEvery == 0)
        open_->checks.push_back(checkByte(worldHash(engine_)));
    if (watching_ && !watched_.end && watched_.frames > 0 && watched_.frames % watchEvery_ == 0)
        watched_.checks.push_back(checkByte(worldHash(engine_)));
}

EndState ReplayModule::endState(bool inFrame) const {
    Attempt::Outcome o = Attempt::read();
    EndState s;
    s.result = std::move(o.result);
    s.values = std::move(o.values);
    s.pose = poseHash(o.subject);
    s.world = worldHash(engine_);
    s.inLastFrame = inFrame;
    return s;
}

// Must run while the scene's objects still exist, since the end state hashes them. A watch is
// closed first, then the open recording is moved out before any host function is called.
void ReplayModule::sceneEnding() {
    if (watching_ && !watched_.end) {
        watched_.end = endState(inFrame_);
        watched_.endedAtFrame = watched_.frames;
        watching_ = false;
    }
    if (!open_) return;
    Recording r = std::move(*open_);
    open_.reset();
    if (!Attempt::active()) return;
    r.label = Attempt::label();
    r.level = Attempt::level();
    r.end = endState(inFrame_);
    const bool best = Attempt::read().best;
    if (!taint_.empty()) {
        if (options_.unreplayable) options_.unreplayable(r.label, taint_);
        return;
    }
    // The path is split off so that only the ghost's copy carries it; the recording given to save
    // has no poses.
    std::vector<Pose> path = std::move(r.poses);
    r.poses.clear();
    if (best && !Attempt::ghost().empty() && options_.saveGhost) {
        Recording ghost = r;
        ghost.poses = std::move(path);
        options_.saveGhost(Attempt::ghost(), std::move(ghost));
    }
    if (options_.save) options_.save(std::move(r));
}

std::optional<Recording> ReplayModule::snapshot() const {
    if (!open_ || !Attempt::active() || !taint_.empty()) return std::nullopt;
    Recording r = *open_;
    r.label = Attempt::label();
    r.level = Attempt::level();
    // Taken between frames, hence false. The open recording is only copied and goes on growing.
    r.end = endState(false);
    r.poses.clear();
    return r;
}

// Leaves an end state already read by sceneEnding as it is, so the caller finds one in either case
// once a watch has begun.
void ReplayModule::finishWatching() {
    if (watching_ && !watched_.end) {
        watched_.end = endState(false);
        watched_.endedAtFrame = watched_.frames;
    }
    watching_ = false;
}

void ReplayModule::sceneStarting(std::string_view name) {
    Attempt::clear();
    pending_.clear();
    taint_.clear();
    sceneStart_ = engine_.scaledTime();
    subjectSought_ = ghostSought_ = false;
    subject_ = nullptr;
    ghost_ = nullptr;
    ghostPath_.clear();
    ghostAt_ = 0;
    if (toWatch_) {
        Random::seed(toWatch_->seed);
        restoreStore(toWatch_->store);
        watchEvery_ = toWatch_->checkEvery;
        watching_ = true;
        // Used up by one scene: the scene after it is recorded as usual, if recording is on, while
        // the watched one never is.
        toWatch_ = nullptr;
        return;
    }
    watching_ = false;
    if (!recording()) return;
    Recording r;
    r.build = buildVersion();
    r.host = options_.host;
    r.scene = std::string(name);
    r.seed = Random::reseed();
    r.clock = engine_.clock();
    r.store = storeNow();
    open_ = std::move(r);
}

void ReplayModule::driverEvent(const DriverEvent& event) {
    // Waits here for the next beginFrame, or is discarded if a new scene starts before that.
    if (open_) pending_.push_back(event);
}

namespace {
// The initializer makes the call, so the factory is handed over while statics are set up, without
// any function here being called.
const bool registered = registerEngineModule(
    60, [](Engine& e) -> std::unique_ptr<EngineModule> { return std::make_unique<ReplayModule>(e); });
}  // namespace

}  // namespace haul::replay
