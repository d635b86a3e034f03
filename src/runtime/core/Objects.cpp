// Scene objects, components and the static engine services that game code calls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <typeinfo>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneLoader.h"
#include "runtime/core/WorldEvents.h"

namespace haul {

// ---------------------------------------------------------------- transform

namespace {

// rotate() of Math.h, without the sine and cosine of a zero turn (the same values: cos(+-0)
// is 1 and sin(+-0) is +-0): most objects of a scene are not turned.
Vec2 turned(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = r == 0 ? 1.0f : std::cos(r), s = r == 0 ? r : std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Pose {
    Vec3 position;
    float angle;
};

// The world pose of a transform whose parent has the world pose `base` and the local scale `scale`.
Pose underParent(const Transform& t, Vec3 scale, const Pose& base) {
    Vec2 offset = turned({t.localPosition().x * scale.x, t.localPosition().y * scale.y}, base.angle);
    return {{base.position.x + offset.x, base.position.y + offset.y, base.position.z + t.localPosition().z},
            t.localEulerAngles().z + base.angle};
}

// The world position and z angle of a transform, in one climb up the parents.
Pose worldPose(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    if (!p) return {t.localPosition(), t.localEulerAngles().z + 0.0f};
    const Transform& pt = p->transform();
    return underParent(t, pt.localScale(), worldPose(pt));
}

}  // namespace

Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    if (!p) return localPosition_;
    return worldPose(*this).position;
}

void Transform::positions(const Transform* const* transforms, Vec3* out, std::size_t count) {
    const GameObject* parent = nullptr;
    Pose base{};
    for (std::size_t i = 0; i < count; ++i) {
        const Transform& t = *transforms[i];
        const GameObject* p = t.gameObject().parent();
        if (!p) {
            out[i] = t.localPosition();
            continue;
        }
        if (p != parent) base = worldPose(p->transform()), parent = p;
        out[i] = underParent(t, p->transform().localScale(), base).position;
    }
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    const Pose base = worldPose(pt);
    Vec2 offset = turned({world.x - base.position.x, world.y - base.position.y}, -base.angle);
    const Vec3 scale = pt.localScale();
    setLocalPosition(
        {scale.x != 0 ? offset.x / scale.x : 0, scale.y != 0 ? offset.y / scale.y : 0, world.z - base.position.z});
}

void Transform::worldPlace(Vec3& position, float& angle) const {
    // worldPose's angle sums the z angles up the parents in the order angleZ() does.
    const Pose pose = worldPose(*this);
    position = pose.position;
    angle = pose.angle;
}

void Transform::placeFlat(Vec2 world, float degrees, Vec3& positionNow, float& angleNow) {
    GameObject* p = owner_.parent();
    if (!p) {
        setLocalPosition({world.x, world.y, localPosition_.z});
        setLocalEulerAngles({localEulerAngles_.x, localEulerAngles_.y, degrees - 0.0f});
        positionNow = localPosition_;
        angleNow = localEulerAngles_.z + 0.0f;
        return;
    }
    // The parent's world pose is what position(), setPosition, angleZ() and setAngleZ each
    // compose (its angle is the parent's angleZ(), summed in the same order).
    const Pose base = worldPose(p->transform());
    placeFlatUnder(base.position, base.angle, p->transform().localScale(), world, degrees, positionNow, angleNow);
}

void Transform::placeFlatUnder(Vec3 parentPosition, float parentAngle, Vec3 scale, Vec2 world, float degrees,
                               Vec3& positionNow, float& angleNow) {
    const Pose base{parentPosition, parentAngle};
    const float z = base.position.z + localPosition_.z;
    const Vec2 offset = turned({world.x - base.position.x, world.y - base.position.y}, -base.angle);
    setLocalPosition(
        {scale.x != 0 ? offset.x / scale.x : 0, scale.y != 0 ? offset.y / scale.y : 0, z - base.position.z});
    setLocalEulerAngles({localEulerAngles_.x, localEulerAngles_.y, degrees - base.angle});
    positionNow = underParent(*this, scale, base).position;
    angleNow = localEulerAngles_.z + base.angle;
}

float Transform::angleZ() const {
    GameObject* p = owner_.parent();
    return localEulerAngles_.z + (p ? p->transform().angleZ() : 0.0f);
}

void Transform::setAngleZ(float degrees) {
    GameObject* p = owner_.parent();
    setLocalEulerAngles({localEulerAngles_.x, localEulerAngles_.y, degrees - (p ? p->transform().angleZ() : 0.0f)});
}

Vec2 Transform::up() const { return rotate({0, 1}, angleZ()); }
Vec2 Transform::right() const { return rotate({1, 0}, angleZ()); }

// ---------------------------------------------------------------- objects

GameObject::GameObject(std::string name, Engine& engine) : engine_(engine), name_(std::move(name)) {}
GameObject::~GameObject() {
    detail::treeChanged();
    invalidateHandles();
    for (auto& c : components_) c.reset();
}

GameObject* GameObject::Create(std::string name) { return Engine::get().createObject(std::move(name)); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::get().findWithTag(tag); }
GameObject* GameObject::Find(std::string_view path) { return Engine::get().findByPath(path); }

bool GameObject::activeUpTheTree() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::refreshActive() {
    hierActive_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    for (auto& c : children_) c->refreshActive();
}

void GameObject::SetActive(bool active) { engine_.setActive(*this, active); }

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_) return;
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
    };
    if (parent_) take(parent_->children_);
    if (!self) return;  // roots move through the engine only (scene loads, persistence)
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(self));
    if (pendingDestroy_ || pendingBelow_)
        for (GameObject* p = newParent; p && !p->pendingBelow_; p = p->parent_) p->pendingBelow_ = true;
    refreshActive();
    // A staged object's components are on no remembered list yet: all are collected again.
    if (live_) detail::lookupsObjectMoved(*this);
    else detail::lookupsReset();
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::ObjectMoved, this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) throw std::logic_error(type.name + " cannot be added to an object");
    auto owned = type.create();
    Component& ref = *owned;
    ref.type_ = &type;
    ref.hooks_ = type.hooks;
    attach(std::move(owned));
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component) { engine_.attachComponent(*this, std::move(component)); }

std::string GameObject::path() const {
    std::size_t size = 0;
    for (const GameObject* o = this; o; o = o->parent_) size += o->name_.size() + 1;
    std::string p(size - 1, '/');
    for (const GameObject* o = this; o; o = o->parent_) {
        size -= o->name_.size() + 1;
        p.replace(size, o->name_.size(), o->name_);
    }
    return p;
}

bool GameObject::isPersistent() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

// ---------------------------------------------------------------- components

Component::~Component() {
    detail::announce(WorldEvent::Kind::ComponentGone, owner_, this);
    if (lookupSlots_) detail::lookupsComponentGone(*this);
    detail::treeChanged();
    invalidateHandles();
}

void Component::FixedUpdate() {}
void Component::Update() {}
void Component::LateUpdate() {}

const TypeInfo& Component::type() const {
    static const TypeInfo unregistered = [] {
        TypeInfo t;
        t.name = "Component";
        return t;
    }();
    return type_ ? *type_ : unregistered;
}

void Component::setEnabled(bool enabled) { owner_->engine_.setEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && !owner_->isPendingDestroy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return owner_->engine_.startRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartCoroutine(std::string_view operation) {
    const OpInfo* op = type().op(operation);
    if (!op || !op->isRoutine) {
        owner_->engine_.logError("Coroutine '" + std::string(operation) + "' couldn't be started: " + type().name +
                                 " has no such routine");
        return {};
    }
    return StartCoroutine(op->make(this, {}));
}

RoutineHandle Component::StartCoroutine(std::string_view operation, std::string argument) {
    const OpInfo* op = type().op(operation);
    if (!op || !op->isRoutine) {
        owner_->engine_.logError("Coroutine '" + std::string(operation) + "' couldn't be started: " + type().name +
                                 " has no such routine");
        return {};
    }
    return StartCoroutine(op->make(this, OpArg(std::move(argument))));
}

void Component::StopAllCoroutines() { owner_->engine_.stopRoutines(*this); }

void Component::Invoke(std::string_view operation, float delaySeconds) {
    owner_->engine_.invoke(*this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) { owner_->engine_.cancelInvoke(*this, operation); }
void Component::CancelInvoke() { owner_->engine_.cancelInvoke(*this, ""); }
bool Component::IsInvoking(std::string_view operation) const { return owner_->engine_.isInvoking(*this, operation); }

void Component::Destroy(GameObject* object) { Engine::get().destroy(object); }
void Component::DontDestroyOnLoad(GameObject* object) { Engine::get().dontDestroyOnLoad(object); }

void detail::forEachLiveComponent(bool (*visit)(Component&, void*), void* context) {
    Engine::get().forEachLiveComponent([&](Component& c) { return visit(c, context); });
}

namespace {

// Bumped by every change of the tree of loaded objects and of what takes part in it.
std::uint64_t g_liveVersion = 1;                              // ... enabling included
std::uint64_t& g_activeVersion = detail::activeVersionCount;  // ... enabling not included

// A lookup by type: the components that match, in scene order, inactive and pending objects
// included, remembered until a change that could alter the list. At most 32 types are
// remembered (a bit each in the components that a list holds); others are walked.
struct TypeLookup {
    bool (*matches)(const Component&) = nullptr;
    bool valid = false;
    const Engine* engine = nullptr;
    // Shared with the walks under way, which keep the lists they began with: a list that a
    // walk holds is never changed, a new one is made instead.
    std::shared_ptr<std::vector<Component*>> matching = std::make_shared<std::vector<Component*>>();
    std::vector<std::pair<const TypeInfo*, bool>> byType;  // what `matches` said of each type
    // The places in `matching` of the live ones, as they were at the active version `liveAt`
    // (0: not yet taken): which objects are live changes only with that version.
    std::shared_ptr<std::vector<std::uint32_t>> live;
    std::uint64_t liveAt = 0;
};
constexpr std::size_t kMaxLookups = 32;

struct Lookups {
    // The key of each lookup, by its place: a few dozen at most, found by address first
    // (typeid gives one object per type), by the type's name only for a new address.
    std::vector<const std::type_info*> keys;
    std::vector<TypeLookup> lookups;
};

Lookups& lookups() {
    static Lookups all;
    return all;
}

// Every object up to the root active and not being destroyed: what the live walk checks on
// the way down.
bool isLive(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->isPendingDestroy()) return false;
    return true;
}

}  // namespace

// The engine's side of the lookups, with access to the components' slot bits.
struct LookupIndex {
    // Whether the component's type is the key's type or derives from it: asked once per
    // registered type, by the registry's type information, and remembered.
    static bool matches(TypeLookup& lookup, const Component& c) {
        if (!c.type_) return lookup.matches(c);
        for (const auto& [type, result] : lookup.byType)
            if (type == c.type_) return result;
        const bool result = lookup.matches(c);
        lookup.byType.emplace_back(c.type_, result);
        return result;
    }

    static void collect(GameObject& object, TypeLookup& lookup, std::uint32_t bit) {
        for (const auto& c : object.components())
            if (matches(lookup, *c)) {
                lookup.matching->push_back(c.get());
                c->lookupSlots_ |= bit;
            }
        for (std::size_t i = 0; GameObject* child = object.GetChild(i); ++i) collect(*child, lookup, bit);
    }

    // The remembered matches of the key, collected again when stale; nullptr past the limit.
    static TypeLookup* of(const std::type_info& key, bool (*matches)(const Component&)) {
        const Engine& engine = Engine::get();
        Lookups& all = lookups();
        auto slot = std::size_t(std::find(all.keys.begin(), all.keys.end(), &key) - all.keys.begin());
        if (slot == all.keys.size()) {
            slot = std::size_t(
                std::find_if(all.keys.begin(), all.keys.end(), [&](const std::type_info* k) { return *k == key; }) -
                all.keys.begin());
            if (slot == all.keys.size()) {
                if (all.lookups.size() == kMaxLookups) return nullptr;
                all.keys.push_back(&key);
                all.lookups.emplace_back().matches = matches;
            }
        }
        TypeLookup& lookup = all.lookups[slot];
        if (!lookup.valid || lookup.engine != &engine) {
            if (lookup.matching.use_count() > 1) lookup.matching = std::make_shared<std::vector<Component*>>();
            lookup.matching->clear();
            const std::uint32_t bit = std::uint32_t(1) << slot;
            for (GameObject* root : engine.roots()) collect(*root, lookup, bit);
            lookup.valid = true;
            lookup.liveAt = 0;
            lookup.engine = &engine;
        }
        return &lookup;
    }

    static void added(const Component& c) {
        for (TypeLookup& l : lookups().lookups)
            if (l.valid && matches(l, c)) l.valid = false;
    }

    // An object moved between parents: only the lists holding a component of its subtree
    // change order. The others still hold their matches in scene order.
    static std::uint32_t slotsBelow(const GameObject& object) {
        std::uint32_t slots = 0;
        for (const auto& c : object.components()) slots |= c->lookupSlots_;
        for (std::size_t i = 0; const GameObject* child = object.GetChild(i); ++i) slots |= slotsBelow(*child);
        return slots;
    }
    static void moved(const GameObject& object) {
        const std::uint32_t slots = slotsBelow(object);
        auto& all = lookups().lookups;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (slots & (std::uint32_t(1) << i)) all[i].valid = false;
    }

    static void gone(const Component& c) {
        auto& all = lookups().lookups;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (c.lookupSlots_ & (std::uint32_t(1) << i)) all[i].valid = false;
    }
};

void detail::treeChanged() {
    ++g_activeVersion;
    ++g_liveVersion;
    ++detail::runVersionCount;
}
void detail::liveChanged() {
    ++g_activeVersion;
    ++g_liveVersion;
    ++detail::runVersionCount;
}
void detail::enabledChanged() {
    ++g_liveVersion;
    ++detail::runVersionCount;
}

std::uint64_t detail::liveVersion() { return g_liveVersion; }

void detail::lookupsComponentAdded(const Component& c) { LookupIndex::added(c); }

void detail::lookupsComponentGone(const Component& c) { LookupIndex::gone(c); }

void detail::lookupsObjectMoved(const GameObject& object) { LookupIndex::moved(object); }

void detail::lookupsReset() {
    for (TypeLookup& l : lookups().lookups) l.valid = false;
}

std::uint64_t detail::nextCreationOrder() {
    static std::uint64_t made = 0;
    return ++made;
}

namespace {
// The live components of a remembered lookup, taken again when the active version moved.
const std::shared_ptr<std::vector<std::uint32_t>>& liveOf(TypeLookup& lookup) {
    if (lookup.liveAt != g_activeVersion || !lookup.live) {
        if (!lookup.live || lookup.live.use_count() > 1) lookup.live = std::make_shared<std::vector<std::uint32_t>>();
        std::vector<std::uint32_t>& live = *lookup.live;
        const std::vector<Component*>& matching = *lookup.matching;
        live.clear();
        for (std::size_t i = 0; i < matching.size(); ++i)
            if (isLive(matching[i]->gameObject())) live.push_back(std::uint32_t(i));
        lookup.liveAt = g_activeVersion;
    }
    return lookup.live;
}
}  // namespace

Component* detail::findFirstLive(const std::type_info& key, bool (*matches)(const Component&)) {
    if (TypeLookup* lookup = LookupIndex::of(key, matches)) {
        const std::vector<std::uint32_t>& live = *liveOf(*lookup);
        return live.empty() ? nullptr : (*lookup->matching)[live.front()];
    }
    Component* found = nullptr;
    Engine::get().forEachLiveComponent([&](Component& c) {
        if (!matches(c)) return true;
        found = &c;
        return false;
    });
    return found;
}

void detail::forEachLiveOfType(const std::type_info& key, bool (*matches)(const Component&),
                               bool (*visit)(Component&, void*), void* context) {
    if (TypeLookup* lookup = LookupIndex::of(key, matches)) {
        // The lists as they are now, held: the visitor may add or destroy components of the
        // type. While it changes nothing of what is live, the live ones are visited; from a
        // change on, every match after the last visited is looked at again, as it is reached.
        const std::uint64_t taken = g_activeVersion;
        const std::shared_ptr<std::vector<Component*>> held = lookup->matching;
        const std::shared_ptr<std::vector<std::uint32_t>> heldLive = liveOf(*lookup);
        const std::vector<Component*>& matching = *held;
        std::size_t from = 0;
        for (std::uint32_t i : *heldLive) {
            if (g_activeVersion != taken) break;
            from = std::size_t(i) + 1;
            if (!visit(*matching[i], context)) return;
        }
        if (g_activeVersion == taken) return;
        for (std::size_t i = from; i < matching.size(); ++i)
            if (isLive(matching[i]->gameObject()) && !visit(*matching[i], context)) return;
        return;
    }
    Engine::get().forEachLiveComponent([&](Component& c) { return !matches(c) || visit(c, context); });
}

// ---------------------------------------------------------------- statics

float Time::timeScale() { return Engine::get().timeScale(); }
void Time::setTimeScale(float s) { Engine::get().setTimeScale(s); }
float Time::deltaTime() { return Engine::get().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::get().unscaledDeltaTime(); }
double Time::time() { return Engine::get().scaledTime(); }
double Time::unscaledTime() { return Engine::get().unscaledTime(); }
long long Time::frameCount() { return (long long)Engine::get().frameIndex(); }

void SceneManager::LoadScene(std::string_view name) { Engine::get().requestScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::get().loadSceneAsync(name);
}
std::string SceneManager::GetActiveSceneName() { return Engine::get().activeScene(); }
std::filesystem::path SceneManager::sceneFolder() { return Engine::get().config().assetDir / "scenes"; }
GameObject* SceneManager::Instantiate(std::string_view file, GameObject* parent, bool active,
                                      const std::filesystem::path& folder) {
    return Engine::get().instantiate(file, parent, active, folder);
}
bool SceneManager::IsInBuild(std::string_view name) {
    return SceneLoader::isValidName(name) &&
           std::filesystem::is_regular_file(Engine::get().config().assetDir / "scenes" / (std::string(name) + ".json"));
}

bool Input::GetKey(std::string_view key) {
    const auto& held = Engine::get().input().held;
    return !held.empty() && held.contains(key);
}
bool Input::GetKeyDown(std::string_view key) { return Engine::get().input().down.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return Engine::get().input().up.contains(key); }

namespace {

// The value a driver holds the axis at (any name: a driver may hold others than the listed
// ones), or null.
const float* heldAxis(const Engine::InputState& in, std::string_view name) {
    // The few axes a device sets are looked through by length first: most names differ in it.
    if (in.axes.size() <= 8) {
        for (const auto& [axis, value] : in.axes)
            if (axis.size() == name.size() && std::equal(name.begin(), name.end(), axis.begin())) return &value;
    } else if (auto it = in.axes.find(name); it != in.axes.end()) {
        return &it->second;
    }
    return nullptr;
}

// The same for the axis kAxisNames[I], whose name's length and bytes are known here. The
// axes lie in the order of their names: one whose name sorts late is looked for from the end.
template <std::size_t I>
const float* heldListedAxis(const Engine::InputState& in) {
    constexpr std::string_view name = Input::kAxisNames[I];
    if (in.axes.size() > 8) return heldAxis(in, name);
    auto find = [&](auto begin, auto end) -> const float* {
        for (auto it = begin; it != end; ++it)
            if (it->first.size() == name.size() && std::memcmp(it->first.data(), name.data(), name.size()) == 0)
                return &it->second;
        return nullptr;
    };
    if constexpr (name >= std::string_view("M")) return find(in.axes.rbegin(), in.axes.rend());
    else return find(in.axes.begin(), in.axes.end());
}
constexpr auto kHeldListedAxis = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<const float* (*)(const Engine::InputState&), sizeof...(I)>{&heldListedAxis<I>...};
}
(std::make_index_sequence<Input::kAxisNames.size()>());

// An axis of kAxisNames that no driver holds: the first five are computed from the keys and
// the mouse, the others read 0.
float computedAxis(const Engine::InputState& in, std::size_t axis) {
    enum : std::size_t { kHorizontal, kVertical, kMouseX, kMouseY, kScroll };
    if (axis <= kVertical && in.held.empty()) return 0;
    auto key = [&](const char* k) { return in.held.contains(std::string_view(k)) ? 1.0f : 0.0f; };
    switch (axis) {
        case kHorizontal: return std::clamp(key("right") + key("d") - key("left") - key("a"), -1.0f, 1.0f);
        case kVertical: return std::clamp(key("up") + key("w") - key("down") - key("s"), -1.0f, 1.0f);
        case kMouseX: return in.mouseX;
        case kMouseY: return in.mouseY;
        case kScroll: return in.scroll;
    }
    return 0;
}

}  // namespace

float Input::GetAxis(std::string_view name) {
    const auto& in = Engine::get().input();
    if (const float* held = heldAxis(in, name)) return *held;
    for (std::size_t i = 0; i < kAxisNames.size(); ++i)
        if (name == kAxisNames[i]) return computedAxis(in, i);
    return 0;
}

float Input::GetAxis(Axis axis) {
    const auto& in = Engine::get().input();
    const auto i = std::size_t(axis);
    if (i >= kAxisNames.size()) return 0;  // none of the listed axes
    if (in.axes.empty()) return computedAxis(in, i);
    const float* held = kHeldListedAxis[i](in);
    return held ? *held : computedAxis(in, i);
}

namespace {
AppServices* g_app = nullptr;
}
void setAppServices(AppServices* s) { g_app = s; }
AppServices* appServices() { return g_app; }

void Application::OpenURL(std::string_view url) {
    if (g_app) g_app->openURL(url);
}
void Application::Quit() {
    if (g_app) g_app->quit();
    if (Engine* e = Engine::current()) e->quitRequested = true;
}
RuntimePlatform Application::platform() { return g_app ? g_app->platform() : RuntimePlatform::Desktop; }
std::filesystem::path Application::persistentDataPath() {
    return g_app ? g_app->dataDir() : Engine::get().config().dataDir;
}
std::string Application::timeZone() { return g_app ? g_app->timeZone : std::string("UTC"); }
int Screen::width() { return g_app ? g_app->screenWidth() : 1280; }
int Screen::height() { return g_app ? g_app->screenHeight() : 720; }
int Screen::sleepTimeout() { return g_app ? g_app->sleepTimeout : 0; }
void Screen::setSleepTimeout(int v) {
    if (g_app) g_app->sleepTimeout = v;
}
bool Cursor::locked() { return g_app && g_app->cursorLocked; }
void Cursor::setLocked(bool l) {
    if (g_app) g_app->cursorLocked = l;
}
void ScreenCapture::CaptureScreenshot(std::string_view fileName, int superSize) {
    if (!g_app) return Engine::get().logError("screen capture is not available");
    for (const char c : fileName)
        if (static_cast<unsigned char>(c) < 0x20)
            return Engine::get().logError("screen capture failed: the file name holds a control character");
    const long side = std::max(g_app->screenWidth(), g_app->screenHeight());
    if (static_cast<long long>(side) * std::max(1, superSize) > kMaxSide)  // long is 32 bits on wasm32
        return Engine::get().logError("screen capture failed: a resolution factor of " + std::to_string(superSize) +
                                      " is above " + std::to_string(std::max(1L, kMaxSide / std::max(1L, side))) +
                                      " (at most " + std::to_string(kMaxSide) + " pixels a side)");
    g_app->captureScreenshot(fileName, superSize);
}

}  // namespace haul
