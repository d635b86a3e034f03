#pragma once
// The embedded engine: the world of scene objects, the frame loop, time, input state, timed
// routines and delayed calls, scene loading. Its log lines go to the host's record sink
// (platform/Record.h) as the lists "log" and "errors".
//
// One frame, in order:
//   1. time advances; HTTP answers and scene-load progress are polled;
//   2. Start for every component enabled since the last frame;
//   3. physics steps of 0.02 s of scaled time, as many as the accumulated time holds (at
//      most kMaxStepsPerFrame): FixedUpdate, the world step, then the contacts it found;
//   4. Update; 5. routines and delayed calls that are due; 6. LateUpdate;
//   7. drawing and OnGUI; 8. routines waiting for the end of the frame;
//   9. posted end-of-frame work (the Android UI thread), a pending scene change,
//      the sweep of destroyed objects, the commit of the frame's Prefs writes,
//      and the frame's key presses are cleared.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "runtime/core/PrintableText.h"

namespace haul {

class Engine;

namespace detail {
/// The remembered lookups by type after an object moved between parents: only those that
/// hold a component of its subtree are collected again.
void lookupsObjectMoved(const GameObject& object);
}  // namespace detail
class SceneLoader;
class Gui;

/// What a driver (the runner, the window) feeds the engine between frames besides the input
/// state: a player's press of a button, an application focus or pause notice, or an event of
/// the host's own (a control of an ad it draws). A replay records these and feeds them back.
struct DriverEvent {
    enum class Kind : std::uint8_t { Click = 1, PointerDown = 2, PointerUp = 3, Focus = 4, Pause = 5, Host = 6 };
    Kind kind;
    std::string subject;  // the button's object path, or the host event's channel
    std::string detail;   // the host event's text; "1" or "0" for focus and pause
};

/// A part of the engine beside the frame loop (the physics world, the saved-progress store).
/// Each folder registers a factory for its own, so the core names none of them; the engine
/// makes them in order of registration rank and calls them at the points of the frame below.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// The hooks of every frame and step.
    enum FrameHook : std::uint8_t { kBeginFrame = 1, kFixedStep = 2, kAfterFixedStep = 4, kEndOfFrame = 8 };
    /// Those of them the module overrides, as its constructor says: the engine calls only
    /// these each frame (the others do nothing). A module that does not say is called for all.
    std::uint8_t frameHooks = kBeginFrame | kFixedStep | kAfterFixedStep | kEndOfFrame;
    /// Step 3, after FixedUpdate: one step of the world.
    virtual void fixedStep(float /*seconds*/) {}
    /// Step 3, after the world step and outside it: what the step found (contacts).
    virtual void afterFixedStep() {}
    /// An object is being destroyed (after its components' OnDestroy).
    virtual void forget(GameObject& /*object*/) {}
    /// Step 9, last of the frame: the commit of the frame's writes.
    virtual void endOfFrame() {}
    /// The engine is going away, its objects already destroyed.
    virtual void shutdown() {}
    /// Step 1, before time advances: the frame's unscaled seconds and the input state it
    /// will read, as a driver left them.
    virtual void beginFrame(double /*unscaledSeconds*/) {}
    /// A scene's objects are about to go away (a scene replacing it, or the engine's end).
    virtual void sceneEnding() {}
    /// A scene's objects stand, and none of them has woken yet.
    virtual void sceneStarting(std::string_view /*name*/) {}
    /// Something a driver fed the engine between frames besides the input state.
    virtual void driverEvent(const DriverEvent& /*event*/) {}
};

using EngineModuleFactory = std::unique_ptr<EngineModule> (*)(Engine&);
/// Registers a module type for every engine made later; lower ranks are made and called first.
bool registerEngineModule(int rank, EngineModuleFactory factory);

/// A routine or delayed call error, a bad scene: what the error log gets. The message is made
/// printable (printableText): a key or name quoted from a file can neither run on for
/// megabytes nor, with a NUL, cut the message short.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& message) : std::runtime_error(printableText(message)) {}
};

struct EngineConfig {
    std::filesystem::path assetDir;
    std::filesystem::path dataDir;
    /// Where Prefs live; empty for a store in memory only.
    std::filesystem::path prefsFile;
    /// Also write log lines to stderr, from the first one (opening the store logs its problems).
    bool echoLog = false;
    /// Also hand every log and error-log line to this sink, from the first one (a log file).
    LogSink* alsoLogTo = nullptr;
};

class Engine : public LogSink {
public:
    static constexpr int kMaxStepsPerFrame = 8;

    explicit Engine(EngineConfig config);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine (the last one constructed and not yet destroyed).
    static Engine* current() { return current_; }
    /// The running engine; throws when there is none.
    static Engine& get() {
        if (!current_) [[unlikely]]
            noEngine();
        return *current_;
    }

    const EngineConfig& config() const { return config_; }
    /// The engine's module of a type, or nullptr.
    template <class M>
    M* module() const {
        for (auto& m : modules_)
            if (auto* p = detail::cachedCast<M>(m.get())) return p;
        return nullptr;
    }

    // ---- scenes
    /// Replaces the current scene now (between frames, or from a driver): components are
    /// created and enabled now and start at the next frame. Throws SceneError and keeps the
    /// current scene when the scene cannot be loaded.
    void loadSceneNow(std::string_view name);
    /// Replaces the current scene at the end of this frame; an error is logged.
    void requestScene(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    /// Forgets the scene change requested this frame and every asynchronous load in progress
    /// (their operations never finish): a driver's own load replaces whatever the scene it
    /// leaves had queued.
    void cancelQueuedLoads();
    /// Holds every asynchronous load at a progress (0 to 0.9) until released (negative).
    void holdLoading(float progress) { loadingHold_ = progress; }

    // ---- frames
    void runFrame(double unscaledSeconds);
    std::uint64_t frameIndex() const { return frame_; }
    /// Work run once at step 9 of this frame (after drawing), on the main thread.
    void postEndOfFrame(std::function<void()> work) { endOfFrame_.push_back(std::move(work)); }
    /// Drawing, called at step 7; the runtime installs one for the desktop or for capture.
    std::function<void(Engine&)> drawHook;

    // ---- objects
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// SceneManager::Instantiate: the object of a scene file, built and made part of the world.
    GameObject* instantiate(std::string_view file, GameObject* parent, bool active,
                            const std::filesystem::path& folder);
    void destroy(GameObject* object);
    void dontDestroyOnLoad(GameObject* object);
    /// Scene roots, then persistent roots.
    std::vector<GameObject*> roots() const;
    GameObject* findByPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    /// Live components (object active in the hierarchy, not being destroyed), depth first.
    void forEachLiveComponent(const std::function<bool(Component&)>& visit) const;
    std::vector<Component*> liveComponents() const;
    void setActive(GameObject& object, bool active);
    /// Changes with every change of which objects and components take part: objects added,
    /// moved, activated, deactivated or destroyed, components added, enabled or disabled.
    std::uint64_t liveVersion() const { return detail::liveVersion(); }
    /// Objects are marked for destruction that the end of the frame has not swept yet.
    bool destroysPending() const { return destroyPending_; }
    /// Part of this engine's running world, not of a scene being staged.
    bool inWorld(const GameObject& object) const { return object.live_ && &object.engine_ == this; }
    void setEnabled(Component& component, bool enabled);
    void attachComponent(GameObject& object, std::unique_ptr<Component> component);

    // ---- time
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float deltaTime() const { return inFixedStep_ ? 0.02f : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double scaledTime() const { return scaledTime_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Everything the frame loop carries from one frame to the next about time: what a replay
    /// keeps at the start of a scene and puts back before playing it.
    struct Clock {
        std::uint64_t frame = 0;
        float timeScale = 1, deltaTime = 0, unscaledDeltaTime = 0;
        double scaledTime = 0, unscaledTime = 0, physicsAccumulator = 0;
        bool operator==(const Clock&) const = default;
    };
    Clock clock() const;
    void setClock(const Clock& clock);

    // ---- routines and delayed calls
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void invoke(Component& owner, std::string_view operation, double delaySeconds);
    void cancelInvoke(const Component& owner, std::string_view operation);  // empty: all
    bool isInvoking(const Component& owner, std::string_view operation) const;

    // ---- input (set by a driver: the runner or the window)
    struct InputState {
        std::set<std::string, std::less<>> held, down, up;
        std::map<std::string, float, std::less<>> axes;  // held axis values
        float mouseX = 0, mouseY = 0, scroll = 0;        // this frame's motion
    };
    InputState& input() { return input_; }
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    /// Down this frame, up the next.
    void pressKey(const std::string& key);
    /// Application focus and pause notifications to every live component.
    void notifyFocus(bool focused);
    void notifyPause(bool paused);
    /// Tells the modules of a driver's event; a press or host event is the driver's to run.
    void driverEvent(const DriverEvent& event);

    // ---- log
    void log(std::string_view line) override;
    void logError(std::string_view line) override;
    /// Runs a hook of a component, writing an exception to the error log.
    template <class F>
    void guarded(Component& c, const char* hook, F&& f);

    bool quitRequested = false;

private:
    struct RoutineEntry;
    struct Invocation {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string op;
        double at;
    };

    /// The live components (object active in the hierarchy, not being destroyed) in scene
    /// order, and those of them whose type overrides each per-frame hook: what the frame's walks
    /// visit, made again only when what is live has changed. A walk holds the lists it started
    /// with, so changes made during it reach the next walk, as with a walk of the tree.
    /// Of each hook's list, the components that run (enabled and started as well), with their
    /// places in it: what a walk calls while nothing that decides who runs changes.
    struct RunList {
        std::vector<Component*> items;
        std::vector<std::uint32_t> at;
    };
    struct Walks {
        std::uint64_t version = 0;     // the active version the lists were collected at
        std::uint64_t runVersion = 0;  // the run version the run lists were taken at
        std::vector<Component*> all, fixedUpdate, update, lateUpdate;
        RunList fixedUpdateRun, updateRun, lateUpdateRun;
        mutable std::uint32_t pins = 0;  // walks under way over these lists
    };
    std::shared_ptr<const Walks> walks() {
        if (!walksCurrent()) remakeWalks();
        return walks_;
    }
    bool walksCurrent() const {
        return walks_ && walks_->version == detail::activeVersion() && walks_->runVersion == detail::runVersionCount;
    }
    /// Makes walks_ the lists of now: new ones while a walk is over the old or anyone holds them.
    void remakeWalks();
    void collectWalks(GameObject& object, Walks& into) const;
    /// One walk of a hook over its list: each component enabled, started and still live.
    template <class Hook>
    void walk(std::vector<Component*> Walks::*hookList, RunList Walks::*runList, Hook hook, const char* name);

    void activate(GameObject& object);
    void deactivate(GameObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(GameObject& object);
    void commitScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots);
    void runStarts();
    void physicsSteps();
    void resumeRoutines(bool endOfFrame);
    void fireInvokes();
    void step(RoutineEntry& e);
    void finish(RoutineEntry& e);
    [[noreturn]] static void noEngine();
    void sweep();
    void advanceLoads();

    static inline Engine* current_ = nullptr;
    EngineConfig config_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    // The modules with each frame hook (EngineModule::frameHooks), in the order of modules_.
    std::vector<EngineModule*> beginFrameModules_, fixedStepModules_, afterFixedStepModules_, endOfFrameModules_;
    std::unique_ptr<SceneLoader> loader_;
    Engine* previous_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> persistentRoots_;
    std::string activeScene_;
    std::string pendingScene_;
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        std::vector<std::unique_ptr<GameObject>> roots;
    };
    std::vector<PendingLoad> loads_;
    float loadingHold_ = -1;
    bool destroyPending_ = false;
    std::shared_ptr<Walks> walks_;
    std::vector<std::shared_ptr<Walks>> pinnedWalks_;  // lists replaced while a walk was over them
    bool startsPending_ = false;                       // a component was enabled that has not started

    std::uint64_t frame_ = 0;
    float timeScale_ = 1;
    float deltaTime_ = 0, unscaledDelta_ = 0;
    double scaledTime_ = 0, unscaledTime_ = 0;
    double physicsAccumulator_ = 0;
    bool inFixedStep_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    bool routinesFinished_ = false;  // some entry of routines_ has finished since they were last cleared
    std::vector<Invocation> invokes_;
    std::vector<std::function<void()>> endOfFrame_;
    InputState input_;
    std::set<std::string, std::less<>> releaseNextFrame_;
};

template <class F>
void Engine::guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logError(std::string(e.what()) + " (in " + c.gameObject().name() + " " + hook + ")");
    }
}

}  // namespace haul
