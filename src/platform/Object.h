#pragma once
// Scene objects and components: the units every scene is made of.
//
// The engine owns every GameObject: a scene owns its root objects, an object owns its
// children and its components. Creating, destroying and activating objects from inside a
// callback is safe: destruction is applied at the end of the frame, and components created
// during a frame start acting at the next one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace haul {

class Component;
class GameObject;
class Transform;
struct TypeInfo;
class Collider;
struct Collision;
class Gui;
class Engine;

namespace detail {
/// The per-frame hooks a component type overrides: the engine walks only those that do.
enum : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllHooks = 7 };
template <class T>
constexpr std::uint8_t hooksOf();
std::uint64_t nextCreationOrder();
/// A watched local transform was changed: announced to the engine's listeners.
void transformMoved(const Transform& transform);
inline std::uint64_t followedMovesCount = 0;
}  // namespace detail
/// Has a transform's changes announced from now on (runtime/core/WorldEvents.h).
void watchTransform(const Transform& transform);
/// Has a transform's changes of its local pose counted from now on, by followedMoves(): while
/// the count stands, no transform followed has changed (a move to another parent is told by
/// the live version instead). Counting costs no announcement.
inline void followTransform(const Transform& transform);
inline std::uint64_t followedMoves() { return detail::followedMovesCount; }

/// Position in scene units, rotation as Euler angles in degrees (z is the turn in the
/// top-down plane), scale. Local to the parent; 2D play uses x, y and the z angle.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEulerAngles_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 v) { set(localPosition_, v); }
    void setLocalEulerAngles(Vec3 v) { set(localEulerAngles_, v); }
    void setLocalScale(Vec3 v) { set(localScale_, v); }

    /// World position and z angle, composed through the parents (2D: x, y and the z turn).
    Vec3 position() const;
    /// The world positions of `count` transforms into `out`, each as position() gives it;
    /// neighbours in the list with one parent have the parent's pose composed once.
    static void positions(const Transform* const* transforms, Vec3* out, std::size_t count);
    void setPosition(Vec3 world);
    float angleZ() const;
    /// position() and angleZ() together, from one climb up the parents: the same values.
    void worldPlace(Vec3& position, float& angleZ) const;
    void setAngleZ(float degrees);
    /// setPosition({x, y, position().z}) then setAngleZ(degrees), giving position() and
    /// angleZ() as they read afterwards: the same values, with the parents' pose composed once.
    void placeFlat(Vec2 world, float degrees, Vec3& positionNow, float& angleNow);
    /// placeFlat for a transform with a parent, given the parent's worldPlace and localScale as
    /// they stand: the same values, without composing the parent's pose again.
    void placeFlatUnder(Vec3 parentPosition, float parentAngle, Vec3 parentScale, Vec2 world, float degrees,
                        Vec3& positionNow, float& angleNow);
    /// Unit vectors of the object's own axes in the plane: forward is +y turned by the z angle.
    Vec2 up() const;
    Vec2 right() const;
    void Rotate(Vec3 eulerDegrees) { setLocalEulerAngles(localEulerAngles_ + eulerDegrees); }
    void Translate(Vec3 delta) { setLocalPosition(localPosition_ + delta); }
    /// Its changes are announced (watchTransform was called for it).
    bool isWatched() const { return watched_; }
    /// How many times its local pose has been set (to whatever value): while the count stands,
    /// the local pose is as it was. It never wraps.
    std::uint64_t writes() const { return writes_; }

private:
    friend void watchTransform(const Transform& transform);
    friend void followTransform(const Transform& transform);
    void set(Vec3& field, Vec3 v) {
        const bool moved = (watched_ || followed_) && !(v == field);
        field = v;
        ++writes_;
        if (!moved) return;
        if (followed_) ++detail::followedMovesCount;
        if (watched_) detail::transformMoved(*this);
    }
    Vec3 localPosition_;
    Vec3 localEulerAngles_;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t writes_ = 0;
    mutable bool watched_ = false;   // its changes are announced (not part of the pose)
    mutable bool followed_ = false;  // its changes are counted
    GameObject& owner_;
};

inline void followTransform(const Transform& transform) { transform.followed_ = true; }

class GameObject final : public Tracked {
public:
    /// Creates an active object at the root of the loaded scene. It is created (its components
    /// awake as they are added) at once and starts at the next frame.
    static GameObject* Create(std::string name);
    /// First live object with the tag, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    /// The object at a path of names from a scene root ("Canvas/Panel/Button"), or nullptr.
    static GameObject* Find(std::string_view path);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    /// This object and every parent active (kept up to date for objects of the running world).
    bool activeInHierarchy() const { return live_ ? hierActive_ : activeUpTheTree(); }
    /// Shows or hides the object with its children; components of the objects that change
    /// state are enabled (created first, if never yet) or disabled at once.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    /// Child by index, or nullptr when out of range.
    GameObject* GetChild(std::size_t index) const;
    std::vector<GameObject*> children() const;
    /// Moves this object under a new parent (nullptr: the scene root), keeping its local transform.
    void setParent(GameObject* parent);

    /// The first component of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::cachedCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Adds a component; it awakes and enables at once when the object is active.
    template <class T>
    T& AddComponent() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        ref.hooks_ = detail::hooksOf<T>();
        attach(std::move(owned));
        return ref;
    }
    Component& AddComponent(const TypeInfo& type);

    /// "Root/Child/Name" from the scene root.
    std::string path() const;
    bool isPersistent() const;
    bool isPendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class SceneBuilder;
    friend class Component;
    GameObject(std::string name, Engine& engine);
    void attach(std::unique_ptr<Component> component);
    bool activeUpTheTree() const;
    /// Sets the cached activeInHierarchy of this object and its subtree from activeSelf.
    void refreshActive();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool live_ = false;          // part of the running world (not a scene being staged)
    bool persistent_ = false;    // a root kept across scene loads
    bool hierActive_ = true;     // activeInHierarchy, while live_
    bool pendingBelow_ = false;  // an object below is being destroyed: the sweep looks here
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

public:
    ~GameObject() override;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
}

class Routine;
class RoutineHandle;

/// Base of every component. Lifecycle hooks, in the order the engine calls them:
/// - Awake: once, when the component first becomes part of an active object (at scene load
///   for active objects, else at its first activation). Siblings exist and have their field
///   values; other objects' Awake may not have run yet.
/// - OnEnable / OnDisable: each time the component starts or stops taking part (object
///   activated or deactivated, component enabled or disabled, object destroyed).
/// - Start: once, at the beginning of the first frame after the component was enabled.
/// - FixedUpdate: each physics step of 0.02 s of scaled time, before the world steps.
/// - OnTriggerEnter / OnCollisionEnter: after the physics step that found the contact.
/// - Update, then LateUpdate: each frame.
/// - OnGUI: each frame, when the screen is drawn.
/// - OnApplicationPause / OnApplicationFocus: when the application's state changes.
/// - OnDestroy: when the object is swept at the end of the frame it was destroyed in.
/// An exception thrown from a hook is caught by the engine and written to the error log.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }
    const TypeInfo& type() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// The order components were made in: a scene's in the order of its file, then later ones
    /// as they come. What must not depend on where memory happens to be orders by this.
    std::uint64_t creationOrder() const { return creationOrder_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Out of line, so that the engine's walks call each component's own, as they are made to,
    // without first asking whether it is this empty one.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnGUI(Gui&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}

    /// Starts a timed routine owned by this component's object: it runs at once up to its
    /// first wait, and ends when the object is destroyed or deactivated. Refused (error log)
    /// on an inactive object.
    RoutineHandle StartCoroutine(Routine routine);
    /// Starts the routine registered under the operation name, with no argument or one.
    RoutineHandle StartCoroutine(std::string_view operation);
    RoutineHandle StartCoroutine(std::string_view operation, std::string argument);
    void StopAllCoroutines();

    /// Calls the named operation of this component after the given seconds of scaled time.
    /// Dropped when the object is destroyed; it fires even while the object is inactive.
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    /// First live component of type T (or derived) in the loaded objects: the object active
    /// in the hierarchy and not being destroyed. nullptr when there is none.
    template <class T>
    static T* FindObjectOfType();
    /// Every live component of type T (or derived), in the order FindObjectOfType looks.
    template <class T>
    static std::vector<T*> FindObjectsOfType();
    /// Destroys the object (with its children) at the end of this frame.
    static void Destroy(GameObject* object);
    /// Keeps the root of the object's hierarchy alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    /// Components are made from blocks of their size, in the order they are made, so that the
    /// frame's walks over them read memory in sequence rather than wherever the heap put each.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;
    friend class Registry;
    friend struct LookupIndex;
    // Kept small: a trivial component is these 32 bytes beside the vtable pointer and handle.
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t creationOrder_ = detail::nextCreationOrder();
    std::uint32_t lookupSlots_ = 0;  // the lookups by type whose remembered matches may hold it
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ : 1 = false;
    bool onEnableCalled_ : 1 = false;         // OnEnable ran and OnDisable has not since
    std::uint8_t hooks_ = detail::kAllHooks;  // of the component's own type
};

template <class T>
constexpr std::uint8_t detail::hooksOf() {
    // &T::Update names the class that declares the Update T has: Component's own does nothing.
    // A hook that cannot be named from here is taken as overridden.
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kFixedUpdateHook;
    } else {
        hooks |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdateHook;
    } else {
        hooks |= kUpdateHook;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdateHook;
    } else {
        hooks |= kLateUpdateHook;
    }
    return hooks;
}

namespace detail {
/// Every live component, in scene order (scene objects first, then persistent ones), depth first.
void forEachLiveComponent(bool (*visit)(Component&, void*), void* context);
/// The first live component, in the order above, for which `matches` holds. The components
/// that match (live or not) are remembered per `key` until one of them goes, one that matches
/// is added or objects move between parents, so that lookups of a type cost a walk over the
/// components of that type, not over the scene.
Component* findFirstLive(const std::type_info& key, bool (*matches)(const Component&));
/// Every live component for which `matches` holds, in the order above, remembered the same way.
void forEachLiveOfType(const std::type_info& key, bool (*matches)(const Component&), bool (*visit)(Component&, void*),
                       void* context);
/// Called wherever objects or components join, leave or move in the tree of loaded objects.
void treeChanged();
/// Called wherever what takes part changes without the tree changing: an object activated,
/// deactivated or marked for destruction, a component enabled or disabled.
void liveChanged();
/// A component enabled or disabled.
void enabledChanged();
/// Bumped by all three of the above.
std::uint64_t liveVersion();
/// Bumped by the first two only: which components the engine's walks visit.
inline std::uint64_t activeVersionCount = 1;  // the engine's to bump (Objects.cpp), read inline by its walks
inline std::uint64_t activeVersion() { return activeVersionCount; }
/// Bumped by all three of the above and whenever a component starts: which components the
/// frame's walks call (enabled, started and live), read inline by the walks between calls.
inline std::uint64_t runVersionCount = 1;
/// The remembered lookups by type: a component joined a loaded object; objects moved.
void lookupsComponentAdded(const Component& c);
void lookupsComponentGone(const Component& c);
void lookupsReset();
}  // namespace detail

/// Changes whenever an object or component is added, destroyed or moved to another parent, an
/// object activated or deactivated, or a component enabled or disabled: while it stands,
/// GetComponent and FindObjectOfType give what they gave.
inline std::uint64_t liveVersion() { return detail::liveVersion(); }

template <class T>
T* Component::FindObjectOfType() {
    Component* found =
        detail::findFirstLive(typeid(T), [](const Component& c) { return detail::cachedCast<T>(&c) != nullptr; });
    return found ? detail::cachedCast<T>(found) : nullptr;
}

template <class T>
std::vector<T*> Component::FindObjectsOfType() {
    std::vector<T*> out;
    detail::forEachLiveOfType(
        typeid(T), [](const Component& c) { return detail::cachedCast<T>(&c) != nullptr; },
        [](Component& c, void* list) {
            static_cast<std::vector<T*>*>(list)->push_back(detail::cachedCast<T>(&c));
            return true;
        },
        &out);
    return out;
}

/// Free forms for code that is not a component.
template <class T>
T* FindObjectOfType() {
    return Component::FindObjectOfType<T>();
}

}  // namespace haul
