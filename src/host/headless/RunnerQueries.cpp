// The runner's queries (expect, print, dump): what a script can read of the run, the world and
// the store, and how a value is written out.
#include <cmath>
#include <charconv>
#include <functional>

#include "host/headless/HeadlessApp.h"
#include "host/headless/RunnerInternal.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/ScriptHooks.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/store/PrefsStore.h"

namespace haul {

using Json = nlohmann::json;

namespace runner {

/// A value as print writes it.
std::string text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "none";
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole values lose their decimal part, so 3.0 is written "3". The 1e15 limit keeps the
        // cast well inside long long and within the integers a double holds exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
        char buf[32];
        // Writes the shortest digits that read back as the same double, which fit in 32
        // characters. Infinities and NaN also come this way.
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    }
    return v.dump();
}

/// A text as print and expect write it: a NUL as \0, so that nothing after it is lost.
std::string printable(std::string s) {
    // The replacement is two characters, a backslash and a 0, so the search goes on two places
    // further.
    for (std::size_t at = 0; (at = s.find('\0', at)) != std::string::npos; at += 2) s.replace(at, 1, "\\0");
    return s;
}

// A function's static, so addQuery works from static initialisers whatever order the files start
// in.
std::vector<Runner::Query>& queries() {
    static std::vector<Runner::Query> q;
    return q;
}

// Returns the registry's own entry; firstLive and the count query compare its address with a
// component's type.
const TypeInfo& typeNamed(const std::string& name) {
    const TypeInfo* t = Registry::instance().find(name);
    if (!t) throw ScriptError("unknown component '" + name + "'");
    return *t;
}

// Matches the exact type, so a component of a derived type is passed over. Returning false ends
// the walk at the first match; null means there was none.
Component* firstLive(Engine& e, const TypeInfo& type) {
    Component* found = nullptr;
    e.forEachLiveComponent([&](Component& c) {
        if (&c.type() == &type) {
            found = &c;
            return false;
        }
        return true;
    });
    return found;
}

Component& liveOf(Engine& e, const TypeInfo& type) {
    Component* c = firstLive(e, type);
    if (!c) throw ScriptError("no live " + type.name);
    return *c;
}

// Searches depth first, a parent before its children and the roots in order. An inactive object,
// or one about to be destroyed, hides everything below it, so a match under an inactive parent is
// not found.
GameObject* firstNamed(Engine& e, const std::string& name) {
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        if (!o.activeSelf() || o.isPendingDestroy()) return nullptr;
        if (o.name() == name) return &o;
        for (GameObject* c : o.children())
            if (GameObject* f = walk(*c)) return f;
        return nullptr;
    };
    for (GameObject* r : e.roots())
        if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

// Null means only that no path was given; a path that leads nowhere throws. componentOf relies on
// the difference.
GameObject* objectAt(Engine& e, const std::optional<std::string>& path) {
    if (!path) return nullptr;
    GameObject* o = e.findByPath(*path);
    if (!o) throw ScriptError("no object at '" + *path + "'");
    return o;
}

// Without an object, any live component of the type will do and the first is taken. With one, only
// that object is asked, and nothing here tests whether the component is live.
Component& componentOf(Engine& e, const TypeInfo& type, GameObject* at) {
    if (!at) return liveOf(e, type);
    Component* c = at->GetComponent(type);
    if (!c) throw ScriptError("object '" + at->path() + "' has no " + type.name);
    return *c;
}

namespace {

// A null reference fails both casts and comes out as null, which propOf turns into a null value.
GameObject* objectOf(Tracked* t) {
    if (auto* o = dynamic_cast<GameObject*>(t)) return o;
    if (auto* c = dynamic_cast<Component*>(t)) return &c->gameObject();
    return nullptr;
}

/// A property of an object: its own (active, name, position ...), else the first property its
/// components' types declare under that name (Image: fill, sprite), else the first field of
/// that name (Text: text, Button: interactable, Slider: value), as the registry exposes them.
Json propOf(Tracked* target, const std::string& prop, const std::string& q) {
    // The names tested below come before the components' own, so a component's property called
    // "name" or "x" can't be read this way.
    GameObject* o = objectOf(target);
    if (!o) return nullptr;  // a reference that reads as none
    if (prop == "active") return o->activeSelf();
    if (prop == "activeInHierarchy") return o->activeInHierarchy();
    if (prop == "name") return o->name();
    if (prop == "tag") return o->tag();
    if (prop == "childCount") return o->childCount();
    if (prop == "position") return Codec<Vec3>::encode(o->transform().position());
    // Local angles, whereas "position" above reads position() and not localPosition().
    if (prop == "rotation") return Codec<Vec3>::encode(o->transform().localEulerAngles());
    if (prop == "x") return detail::floatToDouble(o->transform().position().x);
    if (prop == "y") return detail::floatToDouble(o->transform().position().y);
    if (prop == "angle") return detail::floatToDouble(o->transform().angleZ());
    if (prop == "collider") {
        if (auto* c = o->GetComponent<Collider>()) return c->enabled();
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no collider");
    }
    // A prefix test; the nine characters of "animator." are cut off, so "animator.open" asks for
    // the bool "open".
    if (prop.rfind("animator.", 0) == 0) {
        if (auto* a = o->GetComponent<Animator>()) return a->GetBool(prop.substr(9));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Animator");
    }
    if (prop == "emission") {
        if (auto* m = o->GetComponent<MeshRenderer>())
            return Codec<Color>::encode(m->material().GetColor("_EmissionColor"));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no MeshRenderer");
    }
    // Two passes over the components: a property of a later component wins over a field of an
    // earlier one.
    for (auto& c : o->components())
        if (const PropertyInfo* p = c->type().property(prop)) return p->get(*c);
    for (auto& c : o->components())
        if (const FieldInfo* f = c->type().field(prop)) return f->get(*c);
    throw ScriptError("unknown property '" + prop + "' in '" + q + "': object '" + o->path() +
                      "' has no component with a property or field of that name");
}

// Looks the member up as a static field, then as a field, then as "enabled", a property or a
// static getter. The object path is resolved first, so a wrong path throws even when the member is
// static.
Json readMember(Engine& e, const std::string& q) {
    const MemberPath m = parseMemberPath(q, true);
    const TypeInfo& type = typeNamed(m.type);
    GameObject* at = objectAt(e, m.at);
    if (const StaticFieldInfo* sf = type.staticField(m.member)) {
        if (m.index) throw ScriptError("'" + q + "': static fields have no elements");
        if (!m.prop.empty()) return propOf(sf->target(), m.prop, q);
        return sf->get();
    }
    const FieldInfo* f = type.field(m.member);
    // These forms stand for a whole value only. With an index or a property after the name they
    // are skipped, and the name is reported as an unknown field.
    if (!f && !m.index && m.prop.empty()) {
        if (m.member == "enabled") return componentOf(e, type, at).enabled();
        if (const PropertyInfo* p = type.property(m.member)) return p->get(componentOf(e, type, at));
        // A static getter: a static operation that takes nothing and gives back a value.
        if (const OpInfo* op = type.op(m.member); op && op->isStatic && !m.at) {
            if (!op->params.empty() || !op->returnsValue)
                throw ScriptError("'" + q + "' is an operation that " +
                                  (op->params.empty() ? "gives back nothing" : "takes arguments") + "; call it");
            // A FieldError from the call is rethrown as the ScriptError that the runner's other
            // failures use.
            try {
                return Registry::invokeArgs(nullptr, *op, Json::array());
            } catch (const FieldError& err) { throw ScriptError(err.what()); }
        }
    }
    if (!f) throw ScriptError("unknown field '" + m.member + "' of " + type.name);
    Component& c = componentOf(e, type, at);
    if (m.index) {
        if (!f->isArray()) throw ScriptError("'" + m.member + "' of " + type.name + " is not an array");
        // Past the end is an error here, unlike LIST[I] in Runner::query, which gives null.
        if (*m.index >= f->size(c))
            throw ScriptError("index " + std::to_string(*m.index) + " is outside '" + m.member + "' (length " +
                              std::to_string(f->size(c)) + ")");
        if (!m.prop.empty()) return propOf(f->targetAt(c, *m.index), m.prop, q);
        return f->getAt(c, *m.index);
    }
    if (!m.prop.empty()) {
        // Tested before propOf, so on an array field "count" is its length. On other fields it
        // goes on as a property of the object referred to.
        if (m.prop == "count" && f->isArray()) return f->size(c);
        return propOf(f->target(c), m.prop, q);
    }
    return f->get(c);
}

}  // namespace

// Builds one JSON object of the run's state, the object tree, the stored prefs and the recorded
// lists. The tree starts at every root and leaves nothing out for being inactive, unlike
// firstNamed.
Json dump(Runner& r) {
    Engine& e = r.engine();
    Json out;
    out["scene"] = e.activeScene();
    out["timescale"] = detail::floatToDouble(e.timeScale());
    out["frame"] = e.frameIndex();
    out["time"] = e.scaledTime();
    std::function<Json(GameObject&)> obj = [&](GameObject& o) {
        Json j{{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
        // The local position, so for a child it can differ from what a "position" query gives.
        j["position"] = Codec<Vec3>::encode(o.transform().localPosition());
        Json comps = Json::array();
        for (auto& c : o.components()) {
            Json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
            for (auto& f : c->type().fields) cj[f->name] = f->get(*c);
            comps.push_back(cj);
        }
        j["components"] = comps;
        Json kids = Json::array();
        for (GameObject* ch : o.children()) kids.push_back(obj(*ch));
        j["children"] = kids;
        return j;
    };
    Json objects = Json::array();
    for (GameObject* root : e.roots()) {
        Json j = obj(*root);
        // Written on the roots only; children have no such entry.
        j["persistent"] = root->isPersistent();
        objects.push_back(j);
    }
    out["objects"] = objects;
    Json prefs = Json::object();
    for (auto& entry : Prefs::store()->entries())
        prefs[entry.key] = Json{{"kind", std::string(PrefsStore::kindName(entry.kind))}, {"value", entry.value}};
    out["prefs"] = prefs;
    Json lists = Json::object();
    // The result of list() is dereferenced untested, so each name from names() must be one that
    // list() knows.
    for (auto& n : Recorder::names()) lists[n] = *r.recorder().list(n);
    out["lists"] = lists;
    return out;
}

}  // namespace runner

namespace runner {

// Finds a list by name: the recorder first, then the added queries, then the game's. The first
// handler that answers ends the search, and if its answer is not an array the result is nullopt,
// even if a later handler has a list of that name.
std::optional<Json> listNamed(Runner& r, const std::string& q) {
    if (auto* list = r.recorder().list(q)) return Json(*list);
    std::optional<Json> v;
    for (auto& h : queries())
        if ((v = h(r, q))) break;
    if (!v)
        for (auto& h : ScriptHooks::queries())
            if ((v = h(q))) break;
    if (v && v->is_array()) return v;
    return std::nullopt;
}

}  // namespace runner

// Handlers are asked in the order they were added, so the earlier of two that know a query wins.
void Runner::addQuery(Query handler) { runner::queries().push_back(std::move(handler)); }

// Goes from the most specific source to the most general. Added handlers come first and may
// therefore take over a built-in name such as "scene"; each returns nullopt to pass a query on.
// What nothing else claims is read as a member path, whose errors are then the ones the script
// sees.
Json Runner::query(const std::string& q) {
    for (auto& h : runner::queries())
        if (auto v = h(*this, q)) return *v;
    for (auto& h : ScriptHooks::queries())
        if (auto v = h(q)) return *v;
    if (q == "scene") return engine_->activeScene();
    if (q == "timescale") return detail::floatToDouble(engine_->timeScale());
    if (q == "frame") return engine_->frameIndex();
    if (q == "time") return engine_->scaledTime();
    if (q == "app.quit") return app_->quitRequested;
    if (q == "app.sleepTimeout") return app_->sleepTimeout;
    if (q == "app.cursorLocked") return app_->cursorLocked;
    if (auto* list = recorder_.list(q)) return Json(*list);
    // Every list, recorded or another part's, reads as LIST[I] (none past the end) and LIST.count.
    if (auto b = q.find('['); b != std::string::npos && q.back() == ']') {
        // When the text before the bracket names no list, the query falls through, which is how
        // TYPE.FIELD[2] gets to readMember.
        if (auto list = runner::listNamed(*this, q.substr(0, b))) {
            std::size_t i = runner::toIndex(q.substr(b + 1, q.size() - b - 2), q);
            if (i >= list->size()) return nullptr;
            return (*list)[i];
        }
    }
    // Six characters is the length of ".count". A name that is no list falls through here too, so
    // TYPE.FIELD.count still works.
    if (q.ends_with(".count"))
        if (auto list = runner::listNamed(*this, q.substr(0, q.size() - 6))) return list->size();
    auto dot = q.find('.');
    if (dot != std::string::npos) {
        std::string head = q.substr(0, dot), rest = q.substr(dot + 1);
        // Once the head is a recorded list, an unknown ending is an error and is not tried as a
        // member path.
        if (auto* list = recorder_.list(head)) {
            if (rest == "count") return list->size();
            throw ScriptError("unknown query '" + q + "'");
        }
        if (head == "prefs") {
            // Only the first dot splits, so a key may contain dots: prefs.int.a.b reads the key
            // "a.b".
            auto d2 = rest.find('.');
            if (d2 == std::string::npos) throw ScriptError("expected prefs.KIND.KEY, got '" + q + "'");
            std::string kind = rest.substr(0, d2), key = rest.substr(d2 + 1);
            if (kind == "int") return Prefs::GetInt(key);
            if (kind == "float") return detail::floatToDouble(Prefs::GetFloat(key));
            if (kind == "string") return Prefs::GetString(key);
            if (kind == "has") return Prefs::HasKey(key);
            throw ScriptError("unknown prefs kind '" + kind + "' (int, float, string, has)");
        }
        // `count.TYPE` counts live components of exactly that type. None is the answer 0, but an
        // unknown type name throws.
        if (head == "count") {
            const TypeInfo& t = runner::typeNamed(rest);
            int n = 0;
            engine_->forEachLiveComponent([&](Component& c) {
                if (&c.type() == &t) ++n;
                return true;
            });
            return n;
        }
    }
    if (!q.empty() && q.front() == '/') {
        // The property starts at the first dot after the path's last name begins.
        auto last = q.find('.', q.rfind('/'));
        // Dots in parent names do no harm: "/A.b/C.x" is searched from its last slash and gives
        // the path "/A.b/C" and the property "x".
        if (last == std::string::npos) throw ScriptError("expected /PATH.PROP, got '" + q + "'");
        GameObject* o = engine_->findByPath(q.substr(0, last));
        if (!o) throw ScriptError("no object at '" + q.substr(0, last) + "'");
        return runner::propOf(o, q.substr(last + 1), q);
    }
    return runner::readMember(*engine_, q);
}

}  // namespace haul
