// Scene objects, components and the static engine services that game code calls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneLoader.h"

namespace haul {

// ---------------------------------------------------------------- transform

Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    if (!p) return localPosition;
    const Transform& pt = p->transform();
    Vec3 base = pt.position();
    Vec2 offset = rotate({localPosition.x * pt.localScale.x, localPosition.y * pt.localScale.y}, pt.angleZ());
    return {base.x + offset.x, base.y + offset.y, base.z + localPosition.z};
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const Transform& pt = p->transform();
    Vec3 base = pt.position();
    Vec2 offset = rotate({world.x - base.x, world.y - base.y}, -pt.angleZ());
    localPosition = {pt.localScale.x != 0 ? offset.x / pt.localScale.x : 0,
                     pt.localScale.y != 0 ? offset.y / pt.localScale.y : 0, world.z - base.z};
}

float Transform::angleZ() const {
    GameObject* p = owner_.parent();
    return localEulerAngles.z + (p ? p->transform().angleZ() : 0.0f);
}

void Transform::setAngleZ(float degrees) {
    GameObject* p = owner_.parent();
    localEulerAngles.z = degrees - (p ? p->transform().angleZ() : 0.0f);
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

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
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
    detail::treeChanged();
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
    attach(std::move(owned));
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component) { engine_.attachComponent(*this, std::move(component)); }

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool GameObject::isPersistent() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

// ---------------------------------------------------------------- components

Component::~Component() {
    detail::treeChanged();
    invalidateHandles();
}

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

RoutineHandle Component::StartCoroutine(Routine routine) { return owner_->engine_.startRoutine(*this, std::move(routine)); }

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

// Bumped by every change of the tree of loaded objects; a remembered lookup of another
// version is walked again.
std::uint64_t g_treeVersion = 1;

struct TypeLookup {
    std::uint64_t version = 0;  // of the tree `matching` was collected from
    std::uint64_t walkedAt = 0;  // of the tree the last plain walk ran on
    const Engine* engine = nullptr;
    std::vector<Component*> matching;  // in scene order, inactive and pending objects included
};

std::unordered_map<std::type_index, TypeLookup>& typeLookups() {
    static std::unordered_map<std::type_index, TypeLookup> lookups;
    return lookups;
}

// What the live walk checks on the way down: every object up to the root active and not
// being destroyed.
bool isLive(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf() || o->isPendingDestroy()) return false;
    return true;
}

void collectMatching(GameObject& object, bool (*matches)(const Component&), std::vector<Component*>& out) {
    for (const auto& c : object.components())
        if (matches(*c)) out.push_back(c.get());
    for (std::size_t i = 0; GameObject* child = object.GetChild(i); ++i) collectMatching(*child, matches, out);
}

}  // namespace

void detail::treeChanged() { ++g_treeVersion; }

std::uint64_t detail::nextCreationOrder() {
    static std::uint64_t made = 0;
    return ++made;
}

Component* detail::findFirstLive(const std::type_info& key, bool (*matches)(const Component&)) {
    const Engine& engine = Engine::get();
    TypeLookup& lookup = typeLookups()[std::type_index(key)];
    if (lookup.version != g_treeVersion || lookup.engine != &engine) {
        // The first lookup after a change walks the live objects and stops at the first match,
        // which is cheapest when the tree keeps changing between lookups; a second one of the
        // same tree remembers every match, inactive subtrees included.
        if (lookup.walkedAt != g_treeVersion) {
            lookup.walkedAt = g_treeVersion;
            Component* found = nullptr;
            engine.forEachLiveComponent([&](Component& c) {
                if (!matches(c)) return true;
                found = &c;
                return false;
            });
            return found;
        }
        lookup.matching.clear();
        for (GameObject* root : engine.roots()) collectMatching(*root, matches, lookup.matching);
        lookup.version = g_treeVersion;
        lookup.engine = &engine;
    }
    for (Component* c : lookup.matching)
        if (isLive(c->gameObject())) return c;
    return nullptr;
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
bool SceneManager::IsInBuild(std::string_view name) {
    return SceneLoader::isValidName(name) &&
           std::filesystem::is_regular_file(Engine::get().config().assetDir / "scenes" / (std::string(name) + ".json"));
}

bool Input::GetKey(std::string_view key) { return Engine::get().input().held.contains(key); }
bool Input::GetKeyDown(std::string_view key) { return Engine::get().input().down.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return Engine::get().input().up.contains(key); }
float Input::GetAxis(std::string_view name) {
    auto& in = Engine::get().input();
    if (auto it = in.axes.find(name); it != in.axes.end()) return it->second;
    auto key = [&](const char* k) { return in.held.contains(std::string_view(k)) ? 1.0f : 0.0f; };
    if (name == "Horizontal") return std::clamp(key("right") + key("d") - key("left") - key("a"), -1.0f, 1.0f);
    if (name == "Vertical") return std::clamp(key("up") + key("w") - key("down") - key("s"), -1.0f, 1.0f);
    if (name == "Mouse X") return in.mouseX;
    if (name == "Mouse Y") return in.mouseY;
    if (name == "Mouse ScrollWheel") return in.scroll;
    return 0;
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
    if (g_app) g_app->captureScreenshot(fileName, superSize);
    else Engine::get().logError("screen capture is not available");
}

}  // namespace haul
