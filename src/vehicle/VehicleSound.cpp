#include "vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "common/Constant.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"

namespace haul {

namespace {
// Road speed (share of top speed) at which each gear ends; the last ends at top speed.
constexpr float kGearTops[] = {0.3f, 0.62f, 1.0f};
// Revs a gear starts at after the change up (the first starts from idle).
constexpr float kRevsAfterChange = 0.4f;
// Share of the rev range the throttle alone adds (revving at a standstill).
constexpr float kThrottleRevs = 0.25f;
// After the starter: the engine joins in over this (seconds from the start, then the fade).
constexpr double kCatchAt = 0.55, kCatchFade = 0.4;
// Hits closer together than this (scaled seconds) are one hit.
constexpr double kHitGap = 0.12;
// A game slowed below this time scale (a panel open, paused) is not heard.
constexpr float kAudibleTimeScale = 0.5f;

// A wall counts as touched while the boxes are within this of each other (units).
constexpr float kTouching = 0.15f;
// A hit on the road is heard at least this loud, and shakes the camera at least this much
// (of the hardest hit's shake), however soft.
constexpr float kLeastHitVolume = 0.35f, kLeastHitShake = 0.3f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

/// The outline of an object's box collider (enabled): its corners as the physics world places
/// the box, the normals of its first two edges, and its extent along them.
void makeOutline(const GameObject& o, const BoxCollider& box, VehicleSound::Outline& out) {
    Vec3 p;
    float angle;
    o.transform().worldPlace(p, angle);
    const Vec3 s = o.transform().localScale();
    Vec2 half{box.size().x * s.x / 2, box.size().y * s.y / 2};
    const Turn turn(angle);
    Vec2 c = Vec2{p.x, p.y} + turn(box.center());
    const Vec2 signs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) out.corner[i] = c + turn({half.x * signs[i].x, half.y * signs[i].y});
    for (int i = 0; i < 2; ++i) {
        Vec2 edge = out.corner[i + 1] - out.corner[i];
        out.axis[i] = Vec2{-edge.y, edge.x} * (1 / std::max(1e-6f, edge.length()));
        out.lo[i] = 1e30f, out.hi[i] = -1e30f;
        for (int k = 0; k < 4; ++k)
            out.lo[i] = std::min(out.lo[i], dot(out.corner[k], out.axis[i])),
            out.hi[i] = std::max(out.hi[i], dot(out.corner[k], out.axis[i]));
    }
}

/// Whether `a`'s extent along `b`'s axes overlaps or lies within `gap` of `b`'s own.
bool meets(const VehicleSound::Outline& a, const VehicleSound::Outline& b, float gap) {
    for (int i = 0; i < 2; ++i) {
        float lo = 1e30f, hi = -1e30f;
        for (int k = 0; k < 4; ++k)
            lo = std::min(lo, dot(a.corner[k], b.axis[i])), hi = std::max(hi, dot(a.corner[k], b.axis[i]));
        if (b.lo[i] > hi + gap || lo > b.hi[i] + gap) return false;
    }
    return true;
}

/// Whether two boxes overlap or lie within `gap` of each other (separating axes: apart on
/// none of the four edge normals).
bool touching(const VehicleSound::Outline& a, const VehicleSound::Outline& b, float gap) {
    return meets(b, a, gap) && meets(a, b, gap);
}
}  // namespace

std::string VehicleSound::hitKindOf(const GameObject& other) {
    if (other.CompareTag("OilBarrel")) return "explosion";
    if (other.CompareTag("Props")) {
        if (other.name() == "Cone") return "cone";
        if (other.name() == "RoadBlock") return "barrier";
        return "prop";
    }
    return "wall";
}

// Finds the gear whose span holds the speed and maps the place within that span to revs. At a
// share of 0.46 the second gear (0.3 to 0.62) is half used, so revs are 0.4 + 0.6 × 0.5 = 0.7.
// Just past 0.3 they drop from 1 to about 0.4, which is the audible gear change.
float VehicleSound::engineSpeedFor(float speedShare, float throttle) {
    speedShare = clamp01(speedShare);
    float lo = 0, revs = 1;
    for (size_t g = 0; g < std::size(kGearTops); ++g) {
        float hi = kGearTops[g];
        // The last gear takes any share left over, so revs are set even if its top were tuned
        // below 1.
        if (speedShare <= hi || g + 1 == std::size(kGearTops)) {
            float t = (speedShare - lo) / (hi - lo);
            revs = g == 0 ? t : kRevsAfterChange + (1 - kRevsAfterChange) * t;
            break;
        }
        lo = hi;
    }
    // The throttle fills a quarter of the range still free, so it cannot push revs past 1: 0
    // becomes 0.25 at a standstill, and 0.7 becomes 0.775.
    revs += (1 - revs) * kThrottleRevs * clamp01(throttle);
    return clamp01(revs);
}

// The louder cause wins; the two are not added. With the default settings a pull of 12.5 gives
// (12.5 - 9) / 7 = 0.5, and a slide is loudest at three times slideFrom, 4.5. Limits that leave no
// range give 0 instead of a division by zero.
float VehicleSound::squealFor(float pull, float slide) const {
    float turn = squealFull > squealFrom ? clamp01((pull - squealFrom) / (squealFull - squealFrom)) : 0.0f;
    float skid = slideFrom > 0 ? clamp01((slide - slideFrom) / (2 * slideFrom)) : 0.0f;
    return std::max(turn, skid);
}

// The quietest hit that counts starts at 0.25, so it is clearly heard. With the defaults, 2500
// gives 0.25, 13250 gives 0.625 and anything from 24000 up gives 1.
float VehicleSound::impactVolumeFor(float impulse) const {
    if (impulse < minImpulse) return 0;
    float span = std::max(1.0f, fullImpulse - minImpulse);
    return 0.25f + 0.75f * clamp01((impulse - minImpulse) / span);
}

void VehicleSound::StartEngine() {
    if (auto* s = FindObjectOfType<VehicleSound>()) s->startEngine();
}

// Does nothing on a second call, so the starter cannot sound twice. The start time is taken even
// when nothing may be heard; the engine then runs without its starter sound.
void VehicleSound::startEngine() {
    if (engineRunning) return;
    engineRunning = true;
    startedAt_ = Time::time();
    if (audible())
        if (auto* fx = effectsSource.get()) fx->PlayOneShot(engineStartClip, 1.0f);
}

void VehicleSound::Start() {
    vehicle_ = gameObject().GetComponent<VehicleController>();
    body_ = gameObject().GetComponent<Rigidbody>();
}

void VehicleSound::FixedUpdate() {
    if (auto* rb = body_.get()) velocityBefore_ = rb->velocity;
}

bool VehicleSound::audible() const {
    return inFront_ && Constant::IsMusicOn() && Time::timeScale() >= kAudibleTimeScale;
}

// Stops the loops at once instead of leaving it to the next Update. When the focus returns, Update
// starts them again.
void VehicleSound::OnApplicationFocus(bool focused) {
    inFront_ = focused;
    if (!focused) silence();
}

void VehicleSound::OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }

// Play is called only on a stopped source; calling it each frame would start the loop over and
// over. A volume near zero stops the source rather than running it unheard.
void VehicleSound::keepPlaying(AudioSource* source, float volume, float pitch) {
    if (!source) return;
    if (volume <= 0.001f) {
        if (source->isPlaying()) source->Stop();
        return;
    }
    source->SetVolume(volume);
    source->SetPitch(pitch);
    if (!source->isPlaying()) source->Play();
}

// Covers the loops only: a hit or starter already fired on effectsSource is not stopped here.
void VehicleSound::silence() {
    for (AudioSource* s : {engineSource.get(), tyreSource.get(), reverseSource.get()})
        if (s && s->isPlaying()) s->Stop();
}

void VehicleSound::Update() {
    VehicleController* v = vehicle_.get();
    if (!v) return;
    const DriveInput in = v->readPedals();
    if (!engineRunning && std::fabs(in.throttle) > 0.05f) startEngine();
    if (!engineRunning || !audible()) {
        silence();
        return;
    }
    const float dt = Time::deltaTime();
    const float top = v->speed >= 0 ? v->maxSpeed : v->maxReverseSpeed;
    const float share = clamp01(std::fabs(v->speed) / std::max(1.0f, top));
    const float throttle = clamp01(std::fabs(in.throttle));

    // The engine: revs follow the gear and the throttle, eased so a gear change glides.
    const float target = engineSpeedFor(share, throttle);
    const float ease = -dt / std::max(0.01f, engineResponse);
    if (!(ease == easedFor_)) easedFor_ = ease, easeFactor_ = 1 - std::exp(ease);  // frames mostly last as long
    engineSpeed += (target - engineSpeed) * easeFactor_;
    const float caught = clamp01(float((Time::time() - startedAt_ - kCatchAt) / kCatchFade));
    const float load = 0.6f * throttle + 0.4f * share;
    keepPlaying(engineSource.get(), caught * (idleVolume + (fullVolume - idleVolume) * load),
                idlePitch + (maxPitch - idlePitch) * engineSpeed);

    // The tyres: the pull of the turn (speed × turn rate), a slide, or braking hard at speed.
    const Rigidbody* rb = body_.get();
    const float turnRate = rb ? rb->angularVelocity * kDegToRad : 0.0f;
    float squeal = squealFor(std::fabs(v->speed * turnRate), std::fabs(v->sideSpeed));
    if (in.brake > 0.5f && std::fabs(v->speed) > 0.3f * v->maxSpeed) squeal = std::max(squeal, 0.6f * in.brake);
    keepPlaying(tyreSource.get(), tyreVolume * squeal, 0.9f + 0.2f * share);

    // Backing up.
    keepPlaying(reverseSource.get(), v->speed < -reverseFrom ? reverseVolume : 0.0f, 1);
    scrape();
}

bool VehicleSound::KeptOutline::update(const GameObject& o, const BoxCollider& box) {
    // The counts only grow: while their sum stands, no pose up from the object was set.
    std::uint64_t sum = 0;
    for (const GameObject* p = &o; p; p = p->parent()) sum += p->transform().writes();
    if (made && sum == writes && box.size() == size && box.center() == center) return false;
    makeOutline(o, box, outline);
    made = true, writes = sum, size = box.size(), center = box.center();
    return true;
}

bool VehicleSound::touchesWall(const GameObject& wall) {
    const std::uint64_t live = liveVersion();
    if (ownBoxAt_ != live) ownBox_ = gameObject().GetComponent<BoxCollider>(), ownBoxAt_ = live, own_.made = false;
    const BoxCollider* own = ownBox_.get();
    if (!own || !own->enabled()) return false;
    if (outlined_ != &wall || wallAt_ != live) {
        outlined_ = &wall;
        wallAt_ = live;
        wallBox_ = wall.GetComponent<BoxCollider>();
        wallOutline_.made = false;
    }
    const BoxCollider* box = wallBox_.get();
    if (!box || !box->enabled()) return false;
    const bool wallMade = wallOutline_.update(wall, *box);
    if (own_.update(gameObject(), *own) || wallMade) touched_ = touching(own_.outline, wallOutline_.outline, kTouching);
    return touched_;
}

void VehicleSound::scrape() {
    GameObject* wall = wall_.get();
    VehicleController* v = vehicle_.get();
    scraping = wall && v && wall->activeInHierarchy() && touchesWall(*wall);
    if (!scraping) wall_ = nullptr;
    const float along = v ? std::fabs(v->speed) : 0.0f;
    const bool heard = scraping && along > 0.5f;  // Update comes here only while audible
    keepPlaying(scrapeSource.get(), heard ? scrapeVolume * clamp01(along / std::max(0.1f, scrapeFullSpeed)) : 0.0f,
                0.85f + 0.3f * clamp01(along / std::max(0.1f, scrapeFullSpeed)));
}

void VehicleSound::OnDisable() {
    silence();
    if (AudioSource* s = scrapeSource.get(); s && s->isPlaying()) s->Stop();
}

void VehicleSound::OnCollisionEnter(Collision& collision) {
    Rigidbody* rb = body_.get();
    if (!rb) return;
    const std::string kind = collision.gameObject ? hitKindOf(*collision.gameObject) : "wall";
    if (kind == "wall" && collision.gameObject) wall_ = collision.gameObject;
    const float impulse = rb->mass * (velocityBefore_ - rb->velocity).length();
    const double now = Time::time();
    if (kind == "wall" && lastHit_ >= 0 && now - lastHit_ < kHitGap) return;
    const float volume = impactVolumeFor(impulse);
    if (kind == "wall" && volume <= 0) return;
    lastHit_ = now;
    lastHit = kind;
    // The camera shakes by the force of the hit; the explosion shakes it most.
    const float force = clamp01(impulse / std::max(1.0f, fullImpulse));
    VehicleCamera::shake(kind == "explosion" ? 1.0f : kind == "wall" ? force : std::max(kLeastHitShake, force));
    AudioSource* fx = effectsSource.get();
    if (!fx || !audible()) return;
    if (kind == "explosion") return;  // the blast is the sound controller's
    if (kind == "wall") {
        fx->PlayOneShot(impulse >= heavyImpulse ? heavyImpactClip : lightImpactClip, volume);
        return;
    }
    const AudioClip& clip = kind == "cone" ? coneHitClip : kind == "barrier" ? barrierHitClip : propHitClip;
    fx->PlayOneShot(clip, std::max(kLeastHitVolume, volume));
}

void VehicleSound::registerType(TypeBuilder<VehicleSound>& t) {
    t.field("engineSource", &VehicleSound::engineSource)
        .field("tyreSource", &VehicleSound::tyreSource)
        .field("reverseSource", &VehicleSound::reverseSource)
        .field("effectsSource", &VehicleSound::effectsSource)
        .field("scrapeSource", &VehicleSound::scrapeSource)
        .field("engineStartClip", &VehicleSound::engineStartClip)
        .field("lightImpactClip", &VehicleSound::lightImpactClip)
        .field("heavyImpactClip", &VehicleSound::heavyImpactClip)
        .field("coneHitClip", &VehicleSound::coneHitClip)
        .field("barrierHitClip", &VehicleSound::barrierHitClip)
        .field("propHitClip", &VehicleSound::propHitClip)
        .field("idlePitch", &VehicleSound::idlePitch)
        .field("maxPitch", &VehicleSound::maxPitch)
        .field("idleVolume", &VehicleSound::idleVolume)
        .field("fullVolume", &VehicleSound::fullVolume)
        .field("engineResponse", &VehicleSound::engineResponse)
        .field("squealFrom", &VehicleSound::squealFrom)
        .field("squealFull", &VehicleSound::squealFull)
        .field("slideFrom", &VehicleSound::slideFrom)
        .field("tyreVolume", &VehicleSound::tyreVolume)
        .field("scrapeVolume", &VehicleSound::scrapeVolume)
        .field("scrapeFullSpeed", &VehicleSound::scrapeFullSpeed)
        .field("reverseVolume", &VehicleSound::reverseVolume)
        .field("reverseFrom", &VehicleSound::reverseFrom)
        .field("minImpulse", &VehicleSound::minImpulse)
        .field("heavyImpulse", &VehicleSound::heavyImpulse)
        .field("fullImpulse", &VehicleSound::fullImpulse)
        .field("lastHit", &VehicleSound::lastHit)
        .field("scraping", &VehicleSound::scraping)
        .field("engineRunning", &VehicleSound::engineRunning)
        .field("engineSpeed", &VehicleSound::engineSpeed)
        .field("vehicle_", &VehicleSound::vehicle_)
        .field("body_", &VehicleSound::body_)
        .field("velocityBefore_", &VehicleSound::velocityBefore_)
        .field("startedAt_", &VehicleSound::startedAt_)
        .field("lastHit_", &VehicleSound::lastHit_)
        .field("wall_", &VehicleSound::wall_)
        .field("inFront_", &VehicleSound::inFront_)
        .op("StartEngine", &VehicleSound::StartEngine)
        .op("startEngine", &VehicleSound::startEngine);
}
HAUL_REGISTER_COMPONENT(VehicleSound)

}  // namespace haul
