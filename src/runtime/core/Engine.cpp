/*
 * Runs a world of objects and components frame by frame. runFrame() moves the clock, polls HTTP,
 * runs pending Starts, physics steps, Update, routines, invokes and LateUpdate, then swaps scenes
 * and frees marked objects at the end. The root lists own the trees and each parent its children;
 * destroy() only marks, so raw pointers stay good for hooks until sweep() or a scene change. Hooks
 * may change the tree, activity or scene queue while lists are walked, so many loops here copy,
 * pin or index what they walk. Version counts tell walk() when its cached component lists must be
 * remade.
 */
#include "runtime/core/Engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/Prefs.h"
#include "platform/Record.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "runtime/core/SceneLoader.h"
#include "runtime/core/WorldEvents.h"

namespace haul {

// ---------------------------------------------------------------- routines

struct Engine::RoutineEntry {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<detail::RoutineState> state;
    // True while resume() is on the stack; the frame must not be destroyed during that time.
    bool running = false;
    bool cancelled = false;
    // Set by finish(), which destroys the frame; the entry itself stays listed until
    // resumeRoutines() erases it.
    bool finished = false;
};

namespace detail {
std::uint64_t currentFrame() { return Engine::get().frameIndex(); }
double scaledTime() { return Engine::get().scaledTime(); }
double unscaledTime() { return Engine::get().unscaledTime(); }
}  // namespace detail

namespace {
Routine::Suspend waitFor(Routine::promise_type& p, detail::Wait w) {
    w.frame = detail::currentFrame();
    p.wait = std::move(w);
    return {};
}
}  // namespace

Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
    return waitFor(*this, {.kind = detail::WaitKind::NextFrame});
}
// The deadline is absolute: a 2.5 second wait begun at scaled time 10 ends at 12.5. Scaled time
// stands still at a time scale of 0, and so does this wait; the realtime one below runs on.
Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    return waitFor(*this, {.kind = detail::WaitKind::Seconds, .until = detail::scaledTime() + w.seconds});
}
Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return waitFor(*this, {.kind = detail::WaitKind::Realtime, .until = detail::unscaledTime() + w.seconds});
}
Routine::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return waitFor(*this, {.kind = detail::WaitKind::EndOfFrame});
}
Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    return waitFor(*this, {.kind = detail::WaitKind::Until, .condition = std::move(w.condition)});
}
Routine::Suspend Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    return waitFor(*this, {.kind = detail::WaitKind::Async, .async = std::move(op)});
}
Routine::Suspend Routine::promise_type::await_transform(std::shared_ptr<HttpRequest> request) {
    return waitFor(*this, {.kind = detail::WaitKind::Http, .http = std::move(request)});
}
Routine::Suspend Routine::promise_type::await_transform(RoutineHandle other) {
    return waitFor(*this, {.kind = detail::WaitKind::Child, .child = other.state()});
}
// The child runs under the same owner, so stopRoutines() ends both. It is started here and gets as
// far as its first wait. It stands after its parent in routines_, so if it ends during a pass, the
// parent has already been looked at and goes on in the next frame.
Routine::Suspend Routine::promise_type::await_transform(Routine&& child) {
    RoutineHandle h = owner ? Engine::get().startRoutine(*owner, std::move(child)) : RoutineHandle();
    return waitFor(*this, {.kind = detail::WaitKind::Child, .child = h.state()});
}

// Runs the routine up to its first wait before returning. An empty routine, or one on an object
// that is inactive or marked for destruction, never runs; its handle is already done, so waiting
// on it does not hang.
RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    auto state = std::make_shared<detail::RoutineState>();
    state->name = routine.name();
    if (!routine) {
        state->done = true;
        return RoutineHandle(state);
    }
    if (!owner.gameObject().activeInHierarchy() || owner.gameObject().isPendingDestroy()) {
        logError("Coroutine '" + state->name + "' couldn't be started because the game object '" +
                 owner.gameObject().name() + "' is inactive!");
        state->done = true;
        return RoutineHandle(state);
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = routine.release();
    entry->handle.promise().owner = &owner;
    entry->owner = &owner;
    entry->state = state;
    // The body may start further routines and make routines_ reallocate; only the pointers move
    // then, so this reference to the entry stays valid. The entry is listed before it runs so that
    // stopRoutines() can find it.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    step(e);
    return RoutineHandle(state);
}

void Engine::step(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.cancelled || e.handle.done()) finish(e);
}

// Ends a routine that returned, threw or was cancelled, at most once. A stored exception is logged
// here, done lets waiters go on, and the list is left alone because a pass may be over it.
void Engine::finish(RoutineEntry& e) {
    if (e.finished) return;
    e.finished = true;
    routinesFinished_ = true;
    if (auto err = e.handle.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            logError(std::string(ex.what()) + " (in routine " + (e.state->name.empty() ? "?" : e.state->name) + " on " +
                     e.owner->gameObject().name() + ")");
        }
    }
    e.state->done = true;
    e.handle.destroy();
    e.handle = {};
}

// A routine that stops its own owner's routines is still executing, and its frame cannot be
// destroyed from inside; it is only marked, and step() finishes it at its next suspension.
void Engine::stopRoutines(const Component& owner) {
    for (auto& e : routines_) {
        if (e->owner != &owner || e->finished) continue;
        e->cancelled = true;
        if (!e->running) finish(*e);
    }
}

// Called up to twice a frame, the second time only for WaitForEndOfFrame. The count is taken up
// front, so routines started during the pass wait for the next one, and entries are reached by
// index because the vector may grow. Each entry is looked at once, so a routine is resumed at most
// once per pass.
void Engine::resumeRoutines(bool endOfFrame) {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.running) continue;
        const detail::Wait& w = e.handle.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == detail::WaitKind::EndOfFrame && frame_ >= w.frame;
        } else {
            switch (w.kind) {
                case detail::WaitKind::None:
                case detail::WaitKind::NextFrame: ready = frame_ > w.frame; break;
                // The 1e-9 absorbs rounding in the summed clock: ten frames of 0.1 add up to
                // 0.9999999999999999, which must still end a wait until 1.0. The frame test makes
                // even a wait of 0 seconds last until the next frame.
                case detail::WaitKind::Seconds: ready = frame_ > w.frame && scaledTime_ + 1e-9 >= w.until; break;
                case detail::WaitKind::Realtime: ready = frame_ > w.frame && unscaledTime_ + 1e-9 >= w.until; break;
                case detail::WaitKind::EndOfFrame: ready = false; break;
                // From here on no frame test applies, so something already done lets the routine
                // go on in the same frame's pass. A missing operation, request, child or condition
                // counts as done.
                case detail::WaitKind::Async: ready = !w.async || w.async->isDone(); break;
                case detail::WaitKind::Http: ready = !w.http || w.http->isDone(); break;
                case detail::WaitKind::Child: ready = !w.child || w.child->done; break;
                case detail::WaitKind::Until: ready = !w.condition || w.condition(); break;
            }
        }
        if (ready) step(e);
    }
    if (!routinesFinished_) return;
    std::erase_if(routines_, [](const auto& e) { return e->finished; });
    routinesFinished_ = false;
}

// ---------------------------------------------------------------- engine

namespace {
std::multimap<int, EngineModuleFactory>& moduleFactories() {
    static std::multimap<int, EngineModuleFactory> factories;
    return factories;
}
}  // namespace

bool registerEngineModule(int rank, EngineModuleFactory factory) {
    moduleFactories().emplace(rank, factory);
    return true;
}

// current_ and the log sink are set before the factories run, so modules can already use both. The
// engine before this one is remembered and put back by the destructor, so nested engines must end
// in reverse order.
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = current_;
    current_ = this;
    setLogSink(this);
    for (auto& [rank, factory] : moduleFactories()) modules_.push_back(factory(*this));
    for (auto& m : modules_) {
        if (m->frameHooks & EngineModule::kBeginFrame) beginFrameModules_.push_back(m.get());
        if (m->frameHooks & EngineModule::kFixedStep) fixedStepModules_.push_back(m.get());
        if (m->frameHooks & EngineModule::kAfterFixedStep) afterFixedStepModules_.push_back(m.get());
        if (m->frameHooks & EngineModule::kEndOfFrame) endOfFrameModules_.push_back(m.get());
    }
    loader_ = std::make_unique<SceneLoader>(*this, config_.assetDir / "scenes");
}

// The order matters: object hooks and the modules' endOfFrame() run while modules and current_
// still stand; then all modules shut down, last made first, before the first is freed.
Engine::~Engine() {
    for (auto& m : modules_) m->sceneEnding();
    // Tear down like a scene change, then persistent objects, while the engine still stands.
    for (auto& r : sceneRoots_) destroyNow(*r);
    sceneRoots_.clear();
    for (auto& r : persistentRoots_) destroyNow(*r);
    persistentRoots_.clear();
    routines_.clear();
    for (auto& m : modules_) m->endOfFrame();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->shutdown();
    modules_.clear();
    current_ = previous_;
    setLogSink(previous_);
}

void Engine::noEngine() { throw std::logic_error("no engine is running"); }

void Engine::log(std::string_view line) {
    record("log", std::string(line));
    if (config_.echoLog) std::fprintf(stderr, "log: %.*s\n", int(line.size()), line.data());
    if (config_.alsoLogTo) config_.alsoLogTo->log(line);
}

void Engine::logError(std::string_view line) {
    record("errors", std::string(line));
    if (config_.echoLog) std::fprintf(stderr, "error: %.*s\n", int(line.size()), line.data());
    if (config_.alsoLogTo) config_.alsoLogTo->logError(line);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), *this));
    GameObject* obj = owned.get();
    obj->live_ = true;
    if (parent) {
        obj->parent_ = parent;
        obj->hierActive_ = parent->activeInHierarchy();
        parent->children_.push_back(std::move(owned));
    } else {
        sceneRoots_.push_back(std::move(owned));
    }
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::ObjectCreated, obj);
    return obj;
}

void Engine::attachComponent(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = &object;
    if (!c.type_) c.type_ = Registry::instance().find(typeid(c));
    object.components_.push_back(std::move(component));
    detail::lookupsComponentAdded(c);
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::ComponentAdded, &object, &c);
    if (object.live_ && object.activeInHierarchy() && !object.pendingDestroy_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(c, "Awake", [&] { c.Awake(); });
        }
        // Asked again because Awake may have disabled the component or deactivated its object.
        if (c.enabled_ && object.activeInHierarchy()) enableComponent(c);
    }
}

// onEnableCalled_ keeps OnEnable and OnDisable paired, whichever of activation, enabling or
// destruction asks. startsPending_ is raised before the early return so that runStarts() looks for
// components still unstarted.
void Engine::enableComponent(Component& c) {
    if (!c.started_) startsPending_ = true;
    if (c.onEnableCalled_) return;
    c.onEnableCalled_ = true;
    guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::disableComponent(Component& c) {
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

namespace {
void collectActive(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeSelf()) return;
    out.push_back(&o);
    for (GameObject* c : o.children()) collectActive(*c, out);
}
}  // namespace

void Engine::activate(GameObject& root) {
    // Every object of the subtree that is now active in the hierarchy, parents first.
    std::vector<GameObject*> objects;
    collectActive(root, objects);
    for (GameObject* o : objects) {
        // Copied because a hook may add components to this object and make the vector move;
        // attachComponent() wakes those itself.
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!o->activeInHierarchy() || o->pendingDestroy_) break;
            if (!c->awoken_) {
                c->awoken_ = true;
                guarded(*c, "Awake", [&] { c->Awake(); });
            }
            if (c->enabled_ && o->activeInHierarchy()) enableComponent(*c);
        }
    }
}

// Must run while activeSelf_ is still true, since collectActive() skips inactive objects. The
// routines are ended for good and do not come back on reactivation; merely disabling a component
// leaves its routines running.
void Engine::deactivate(GameObject& root) {
    std::vector<GameObject*> objects;
    collectActive(root, objects);
    for (GameObject* o : objects)
        for (auto& c : o->components_) {
            disableComponent(*c);
            stopRoutines(*c);
        }
}

void Engine::setActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    detail::liveChanged();
    detail::announce(active ? WorldEvent::Kind::ObjectActivated : WorldEvent::Kind::ObjectDeactivated, &object);
    bool parentActive = !object.parent_ || object.parent_->activeInHierarchy();
    if (!object.live_ || !parentActive) {
        object.activeSelf_ = active;
        object.refreshActive();
        return;
    }
    // Activation sets the flag before the hooks and deactivation after them, so both OnEnable and
    // OnDisable see the object active.
    if (active) {
        object.activeSelf_ = true;
        object.refreshActive();
        activate(object);
    } else {
        deactivate(object);
        object.activeSelf_ = false;
        object.refreshActive();
    }
}

void Engine::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    detail::enabledChanged();
    detail::announce(enabled ? WorldEvent::Kind::ComponentEnabled : WorldEvent::Kind::ComponentDisabled, c.owner_, &c);
    GameObject& o = c.gameObject();
    if (!o.live_ || !o.activeInHierarchy()) return;
    if (enabled) {
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(c, "Awake", [&] { c.Awake(); });
        }
        enableComponent(c);
    } else {
        disableComponent(c);
    }
}

// Marks the object and everything below it; lookups and walks pass over it at once, but it is
// freed only in sweep(). Marking an object twice, or one under a marked parent, does nothing.
void Engine::destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.pendingDestroy_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(*object);
    // Leaves a trail for sweep(). With A/B/C and A/B/D, destroying C flags B and A; destroying D
    // then stops at B, since whatever is flagged has its ancestors flagged too.
    for (GameObject* p = object->parent_; p && !p->pendingBelow_; p = p->parent_) p->pendingBelow_ = true;
    destroyPending_ = true;
    detail::liveChanged();
    detail::announce(WorldEvent::Kind::ObjectDestroyMarked, object);
}

// Runs the closing hooks, children first, but frees nothing: the caller drops the owning pointer
// afterwards. OnDisable goes only to components that had OnEnable, OnDestroy only to those that
// had Awake, and modules forget the object last.
void Engine::destroyNow(GameObject& object) {
    for (auto& child : object.children_) destroyNow(*child);
    bool wasActive = object.live_ && object.activeInHierarchy();
    for (auto& c : object.components_) {
        if (wasActive) disableComponent(*c);
        stopRoutines(*c);
        cancelInvoke(*c, "");
        if (c->awoken_) guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (auto& m : modules_) m->forget(object);
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& p) { return p.get() == root; });
    if (it == sceneRoots_.end()) return;  // already persistent, or not live
    root->persistent_ = true;
    persistentRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
    detail::lookupsReset();
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::ObjectMoved, root);
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& r : sceneRoots_) out.push_back(r.get());
    for (auto& r : persistentRoots_) out.push_back(r.get());
    return out;
}

// Takes "Menu/Play" with or without one leading slash: first is Menu, rest is Play. Inactive
// objects are found too, marked ones are not. Among same-named siblings only the first is
// followed, but a failed search goes on with the next root of that name; scene roots come before
// persistent ones.
GameObject* Engine::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots()) {
        if (r->name() != first || r->pendingDestroy_) continue;
        if (slash == std::string_view::npos) return r;
        GameObject* cur = r;
        std::string_view rest = path.substr(slash + 1);
        while (cur) {
            auto s = rest.find('/');
            std::string_view part = rest.substr(0, s);
            GameObject* next = nullptr;
            for (auto& c : cur->children_)
                if (c->name() == part && !c->pendingDestroy_) {
                    next = c.get();
                    break;
                }
            cur = next;
            if (s == std::string_view::npos) break;
            rest = rest.substr(s + 1);
        }
        if (cur) return cur;
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        if (!o.activeSelf() || o.pendingDestroy_) return nullptr;
        if (o.tag() == tag) return &o;
        for (auto& c : o.children_)
            if (GameObject* f = walk(*c)) return f;
        return nullptr;
    };
    for (GameObject* r : roots())
        if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

// Visits disabled components as well. Returning false ends the whole walk, not just the branch.
// The lists are walked in place, so visit must not add or remove objects or components.
void Engine::forEachLiveComponent(const std::function<bool(Component&)>& visit) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeSelf() || o.pendingDestroy_) return true;
        for (auto& c : o.components_)
            if (!visit(*c)) return false;
        for (auto& c : o.children_)
            if (!walk(*c)) return false;
        return true;
    };
    for (GameObject* r : roots())
        if (!walk(*r)) return;
}

std::vector<Component*> Engine::liveComponents() const {
    std::vector<Component*> out;
    forEachLiveComponent([&](Component& c) {
        out.push_back(&c);
        return true;
    });
    return out;
}

void Engine::collectWalks(GameObject& o, Walks& into) const {
    if (!o.activeSelf_ || o.pendingDestroy_) return;
    for (auto& owned : o.components_) {
        Component* c = owned.get();
        into.all.push_back(c);
        if (c->hooks_ & detail::kFixedUpdateHook) into.fixedUpdate.push_back(c);
        if (c->hooks_ & detail::kUpdateHook) into.update.push_back(c);
        if (c->hooks_ & detail::kLateUpdateHook) into.lateUpdate.push_back(c);
    }
    for (auto& child : o.children_) collectWalks(*child, into);
}

// Calls one hook on the enabled, started components in tree order. As long as
// detail::runVersionCount stands still, the short run list needs no checks; once a hook changes
// who runs, the loop moves to the full hook list and tests each component before the call.
template <class Hook>
void Engine::walk(std::vector<Component*> Walks::*hookList, RunList Walks::*runList, Hook hook, const char* name) {
    // The lists a walk is over never change (remakeWalks makes new ones while a walk pins them):
    // their length and place are read once.
    if (!walksCurrent()) remakeWalks();
    const Walks* w = walks_.get();
    // While pinned, remakeWalks() sets these lists aside instead of refilling them, so a hook that
    // causes a remake cannot pull them away. Unpin releases them even when an exception passes
    // through.
    ++w->pins;
    const struct Unpin {
        const Walks* w;
        ~Unpin() { --w->pins; }
    } unpin{w};
    const RunList& run = (*w).*runList;
    Component* const* items = run.items.data();
    const std::size_t count = run.items.size();
    const std::uint64_t runVersion = w->runVersion;
    std::size_t i = 0;
    // While no hook changes who runs, the run list is exactly who runs.
    for (; i < count && detail::runVersionCount == runVersion; ++i) {
        Component& c = *items[i];
        guarded(c, name, [&] { hook(c); });
    }
    if (detail::runVersionCount == runVersion) return;
    // From a change on, the rest of the hook's list, each component looked at as it is reached.
    const std::vector<Component*>& list = (*w).*hookList;
    // at maps the run list back to the hook list. With A, B, C and B disabled, items is A, C and
    // at is 0, 2; if A's hook enables B, already started, i is 1, so j begins at 1: B is called,
    // then C, and A is not called again.
    for (std::size_t j = i == 0 ? 0 : run.at[i - 1] + 1; j < list.size(); ++j) {
        Component& c = *list[j];
        if (!c.enabled_ || !c.started_) continue;
        // Every component of a walk was live when the walk's lists were made; while nothing
        // that decides what is live has changed since, its object need not be looked at.
        if (detail::activeVersion() != w->version && (!c.owner_->activeInHierarchy() || c.owner_->pendingDestroy_))
            continue;
        guarded(c, name, [&] { hook(c); });
    }
}

void Engine::remakeWalks() {
    const std::uint64_t version = detail::activeVersion();
    const std::uint64_t runVersion = detail::runVersionCount;
    // Reuse the lists' memory unless a walk is over them or anyone holds them; lists a walk is
    // over are kept until it has ended.
    std::erase_if(pinnedWalks_, [](const auto& held) { return held->pins == 0; });
    if (walks_ && walks_->pins > 0) pinnedWalks_.push_back(std::move(walks_));
    if (!walks_ || walks_.use_count() > 1) walks_ = std::make_shared<Walks>();
    Walks& w = *walks_;
    if (w.version != version) {
        w.all.clear();
        w.fixedUpdate.clear();
        w.update.clear();
        w.lateUpdate.clear();
        for (auto& r : sceneRoots_) collectWalks(*r, w);
        for (auto& r : persistentRoots_) collectWalks(*r, w);
        w.version = version;
    }
    const auto takeRunning = [](const std::vector<Component*>& list, RunList& run) {
        run.items.clear();
        run.at.clear();
        for (std::size_t j = 0; j < list.size(); ++j) {
            Component* c = list[j];
            if (!c->enabled_ || !c->started_) continue;
            run.items.push_back(c);
            run.at.push_back(std::uint32_t(j));
        }
    };
    takeRunning(w.fixedUpdate, w.fixedUpdateRun);
    takeRunning(w.update, w.updateRun);
    takeRunning(w.lateUpdate, w.lateUpdateRun);
    w.runVersion = runVersion;
}

void Engine::sweep() {
    if (!destroyPending_) return;
    // Cleared first, so a destroy() made by a hook during the sweep raises it again for the next
    // one.
    destroyPending_ = false;
    // In the order of the tree, going down only where something below is being destroyed.
    std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweepList =
        [&](std::vector<std::unique_ptr<GameObject>>& list) {
            for (auto it = list.begin(); it != list.end();) {
                if ((*it)->pendingDestroy_) {
                    destroyNow(**it);
                    it = list.erase(it);
                } else {
                    if ((*it)->pendingBelow_) {
                        (*it)->pendingBelow_ = false;
                        sweepList((*it)->children_);
                    }
                    ++it;
                }
            }
        };
    sweepList(sceneRoots_);
    sweepList(persistentRoots_);
}

// ---------------------------------------------------------------- scenes

void Engine::commitScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots) {
    for (auto& m : modules_) m->sceneEnding();
    // Moved out before the hooks run, so objects an OnDestroy creates go into the emptied
    // sceneRoots_ and cannot disturb the loop over old. activeScene_ keeps the old name until
    // those hooks are through.
    auto old = std::move(sceneRoots_);
    sceneRoots_.clear();
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::SceneReplacing, nullptr);
    for (auto& r : old) destroyNow(*r);
    old.clear();
    activeScene_ = std::move(name);
    // The whole scene becomes live and listed before its first Awake, so an Awake can look up
    // objects that wake after it. A parent's hierActive_ must be set before its children read it.
    std::function<void(GameObject&)> makeLive = [&](GameObject& o) {
        o.live_ = true;
        o.hierActive_ = o.activeSelf_ && (!o.parent_ || o.parent_->hierActive_);
        for (auto& c : o.children_) makeLive(*c);
    };
    std::vector<GameObject*> added;
    for (auto& r : roots) {
        makeLive(*r);
        added.push_back(r.get());
        sceneRoots_.push_back(std::move(r));
    }
    detail::lookupsReset();
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::SceneReplacing, nullptr);
    for (auto& m : modules_) m->sceneStarting(activeScene_);
    for (GameObject* r : added)
        if (!r->pendingDestroy_) activate(*r);
}

GameObject* Engine::instantiate(std::string_view file, GameObject* parent, bool active,
                                const std::filesystem::path& folder) {
    std::unique_ptr<GameObject> built = loader_->buildObject(file, folder);  // throws SceneError
    GameObject* obj = built.get();
    obj->activeSelf_ = active;
    obj->parent_ = parent;
    std::function<void(GameObject&)> makeLive = [&](GameObject& o) {
        o.live_ = true;
        o.hierActive_ = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy());
        for (auto& c : o.children_) makeLive(*c);
    };
    makeLive(*obj);
    if (parent) parent->children_.push_back(std::move(built));
    else sceneRoots_.push_back(std::move(built));
    detail::lookupsReset();
    detail::treeChanged();
    detail::announce(WorldEvent::Kind::ObjectMoved, obj);  // a staged tree now stands in the world
    if (obj->activeInHierarchy()) activate(*obj);
    return obj;
}

void Engine::loadSceneNow(std::string_view name) {
    auto roots = loader_->build(name);  // throws SceneError; the current scene stays
    commitScene(std::string(name), std::move(roots));
}

void Engine::requestScene(std::string_view name) { pendingScene_ = std::string(name); }

void Engine::cancelQueuedLoads() {
    pendingScene_.clear();
    loads_.clear();
}

// The scene is built here, at once; only the swap waits for runFrame(). A build that fails returns
// an operation already done and failed, so a routine waiting on it goes on.
std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    try {
        PendingLoad load{op, loader_->build(name)};
        loads_.push_back(std::move(load));
    } catch (const SceneError& e) {
        logError(e.what());
        op->failed_ = true;
        op->done_ = true;
    }
    return op;
}

void Engine::advanceLoads() {
    for (auto& l : loads_) {
        // Without a hold, a load starting from 0 goes 0.3, 0.6, 0.9 in three frames, and at 0.9
        // runFrame() commits the scene. A loadingHold_ of 0 or more pins progress there and blocks
        // the commit.
        if (loadingHold_ >= 0) l.op->progress_ = std::min(loadingHold_, 0.9f);
        else l.op->progress_ = std::min(0.9f, l.op->progress_ + 0.3f);
    }
}

// ---------------------------------------------------------------- frame

void Engine::keyDown(const std::string& key) {
    if (!input_.held.contains(key)) input_.down.insert(key);
    input_.held.insert(key);
}

void Engine::keyUp(const std::string& key) {
    if (input_.held.erase(key)) input_.up.insert(key);
}

void Engine::pressKey(const std::string& key) {
    keyDown(key);
    // Held through the next runFrame(), which lets go of it at its end; the release then shows in
    // the frame after.
    releaseNextFrame_.insert(key);
}

Engine::Clock Engine::clock() const {
    return {frame_, timeScale_, deltaTime_, unscaledDelta_, scaledTime_, unscaledTime_, physicsAccumulator_};
}

void Engine::setClock(const Clock& c) {
    frame_ = c.frame;
    timeScale_ = c.timeScale;
    deltaTime_ = c.deltaTime;
    unscaledDelta_ = c.unscaledDeltaTime;
    scaledTime_ = c.scaledTime;
    unscaledTime_ = c.unscaledTime;
    physicsAccumulator_ = c.physicsAccumulator;
}

void Engine::driverEvent(const DriverEvent& event) {
    for (auto& m : modules_) m->driverEvent(event);
}

void Engine::notifyFocus(bool focused) {
    driverEvent({DriverEvent::Kind::Focus, {}, focused ? "1" : "0"});
    // Holding this shared pointer makes remakeWalks() build new lists instead of refilling the
    // ones being looped over.
    auto w = walks();
    for (Component* c : w->all)
        if (c->enabled()) guarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

void Engine::notifyPause(bool paused) {
    driverEvent({DriverEvent::Kind::Pause, {}, paused ? "1" : "0"});
    auto w = walks();
    for (Component* c : w->all)
        if (c->enabled()) guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::runStarts() {
    // Only components enabled since they last could start have anything to start.
    if (!startsPending_) return;
    // Cleared before the loop so that a component enabled by a Start raises it again; one added
    // during the loop is not in w and starts next frame.
    startsPending_ = false;
    auto w = walks();
    for (Component* c : w->all) {
        if (c->started_ || !c->enabled_ || !c->awoken_) continue;
        if (!c->gameObject().activeInHierarchy() || c->gameObject().isPendingDestroy()) continue;
        c->started_ = true;
        // Makes walks refill their run lists, so the component gets FixedUpdate and Update from
        // this frame on.
        ++detail::runVersionCount;
        guarded(*c, "Start", [&] { c->Start(); });
    }
}

void Engine::physicsSteps() {
    physicsAccumulator_ += deltaTime_;
    int steps = 0;
    // With a step of 0.02, a 0.05 frame runs two steps and keeps 0.01; the next has 0.06 and runs
    // three, if kMaxStepsPerFrame allows. The 1e-9 stops rounding from putting off a step that is
    // due.
    while (physicsAccumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < kMaxStepsPerFrame) {
        physicsAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        inFixedStep_ = true;
        walk(
            &Walks::fixedUpdate, &Walks::fixedUpdateRun, [](Component& c) { c.FixedUpdate(); }, "FixedUpdate");
        for (EngineModule* m : fixedStepModules_) m->fixedStep(Time::fixedDeltaTime);
        inFixedStep_ = false;
        for (EngineModule* m : afterFixedStepModules_) m->afterFixedStep();
    }
    // After a long stall the remaining backlog is dropped, so later frames do not each run the
    // maximum to catch up.
    if (steps == kMaxStepsPerFrame && physicsAccumulator_ > Time::fixedDeltaTime) physicsAccumulator_ = 0;
}

void Engine::runFrame(double dt) {
    for (EngineModule* m : beginFrameModules_) m->beginFrame(dt);
    ++frame_;
    unscaledDelta_ = float(dt);
    deltaTime_ = float(dt * timeScale_);
    unscaledTime_ += dt;
    scaledTime_ += dt * double(timeScale_);  // in double, so long runs at small scales stay exact

    if (HttpClient* http = Network::client()) http->poll();
    advanceLoads();
    runStarts();
    physicsSteps();

    walk(
        &Walks::update, &Walks::updateRun, [](Component& c) { c.Update(); }, "Update");
    if (!routines_.empty()) resumeRoutines(false);
    if (!invokes_.empty()) fireInvokes();
    walk(
        &Walks::lateUpdate, &Walks::lateUpdateRun, [](Component& c) { c.LateUpdate(); }, "LateUpdate");
    if (drawHook) drawHook(*this);
    if (!routines_.empty()) resumeRoutines(true);

    if (!endOfFrame_.empty()) {
        // Taken out first, because an item may queue more; that runs in the next frame.
        auto work = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& w : work) w();
    }

    // A finished asynchronous load wins over a direct load requested in the same frame.
    for (auto it = loads_.begin(); it != loads_.end(); ++it) {
        if (it->op->progress_ >= 0.9f && loadingHold_ < 0) {
            // Taken out of loads_ before the commit, whose hooks may queue loads and move the
            // vector. One asynchronous load is committed per frame; other finished ones wait.
            PendingLoad load = std::move(*it);
            loads_.erase(it);
            load.op->done_ = true;
            load.op->progress_ = 1.0f;
            // Cleared before the commit, not after, so a scene requested by the new scene's own
            // hooks is still loaded below.
            pendingScene_.clear();
            commitScene(load.op->scene(), std::move(load.roots));
            break;
        }
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        try {
            loadSceneNow(name);
        } catch (const SceneError& e) { logError(e.what()); }
    }
    sweep();
    for (EngineModule* m : endOfFrameModules_) m->endOfFrame();

    if (!input_.down.empty()) input_.down.clear();
    if (!input_.up.empty()) input_.up.clear();
    input_.mouseX = input_.mouseY = input_.scroll = 0;
    if (!releaseNextFrame_.empty()) {
        for (const auto& k : releaseNextFrame_) keyUp(k);
        releaseNextFrame_.clear();
    }
}

}  // namespace haul
