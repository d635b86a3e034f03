/*
 * Imitates a small set of Java classes in memory, with tables of functions in place of a virtual
 * machine. The constructor fills classes_ through defineClasses; after that an operation writes
 * its record entry, resolves the handle with target, finds the class definition and runs the
 * stored function. Because recording comes first, a call that then throws still appears in the
 * list. Handles are separate references to shared objects, and results that are objects come back
 * as new handles. thread_ is shared state: runOnUiThread switches it while a runnable runs, and
 * both the record and the view checks read it.
 */
#include "host/standins/android/SimulatedJavaBridge.h"

#include <stdexcept>
#include <utility>

#include "platform/Record.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"

namespace haul {

// ---------------------------------------------------------------- the Java side

/// A class or an object on the Java side; handles point at these.
struct SimulatedJavaBridge::Object {
    // For a class object this is the class's own name, so className alone does not tell a class
    // from its instances; isClass does.
    std::string className;
    std::string name;  // the class name for a class, CLASS#N for an object
    bool isClass = false;
};

namespace {

/// What the game holds: one reference to a Java class or object.
class Handle final : public JavaObject {
public:
    Handle(std::shared_ptr<SimulatedJavaBridge::Object> target, const SimulatedJavaBridge* owner)
        : target_(std::move(target)), owner_(owner) {}
    std::string className() const override;
    bool isClass() const override;
    // Stays set after release, so that the error for a released handle can still name the object.
    std::shared_ptr<SimulatedJavaBridge::Object> target_;
    // Compared by address to recognise a foreign handle and never dereferenced here, so it does
    // not keep the bridge alive.
    const SimulatedJavaBridge* owner_;
    // Set once by release; from then on target refuses this handle, while other handles to the
    // same object keep working.
    bool released_ = false;
};

}  // namespace

std::string Handle::className() const { return target_->className; }
bool Handle::isClass() const { return target_->isClass; }

// ---------------------------------------------------------------- arguments

namespace {

std::runtime_error noSuchMethod(const std::string& cls, const std::string& method, std::size_t argc) {
    return std::runtime_error("java.lang.NoSuchMethodError: no method " + method + " taking " + std::to_string(argc) +
                              " argument(s) in class " + cls);
}

// The index counts from 0 but the message from 1: a bad args[0] is reported as argument 1. A
// missing argument and one of another type give the same error. The returned reference points into
// args and is valid as long as they are.
const std::string& textArg(const std::vector<JavaValue>& args, std::size_t i, const std::string& where) {
    if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
        throw std::runtime_error("java.lang.IllegalArgumentException: " + where + " takes a text as argument " +
                                 std::to_string(i + 1));
    return std::get<std::string>(args[i]);
}

// A wrong count is reported as a missing method, because Java looks methods up by signature:
// setType with two arguments fails as "no method setType taking 2 argument(s)".
void arity(const std::vector<JavaValue>& args, std::size_t n, const std::string& cls, const std::string& method) {
    if (args.size() != n) throw noSuchMethod(cls, method, args.size());
}

}  // namespace

// ---------------------------------------------------------------- the bridge

SimulatedJavaBridge::SimulatedJavaBridge() {
    // The functions stored here read activity_ and plugin_ when they are called, not when they are
    // defined, so both objects can be made afterwards.
    defineClasses();
    activity_ = makeObject(kActivityClass);
    plugin_ = makeObject(kPluginClass);
}

SimulatedJavaBridge::~SimulatedJavaBridge() = default;

std::shared_ptr<SimulatedJavaBridge::Object> SimulatedJavaBridge::makeObject(const std::string& className) {
    auto o = std::make_shared<Object>();
    o->className = className;
    // A class not seen before starts at 0 and is incremented first, so its first object is #1.
    // Classes count separately: the activity and the plugin are both #1.
    o->name = className + "#" + std::to_string(++serials_[className]);
    return o;
}

void SimulatedJavaBridge::defineClasses() {
    auto classObject = [](const std::string& name) {
        auto o = std::make_shared<Object>();
        o->className = name;
        o->name = name;
        o->isClass = true;
        return o;
    };
    for (const char* name : {kIntentClass, kPlayerClass, kActivityClass, kPluginClass})
        classes_[name].classObject = classObject(name);

    // An activity argument must be the activity itself.
    auto activityArg = [this](const Args& args, const std::string& where) {
        // The count is tested before args[0] is read. The comparison is by identity, not by class
        // name, and a null, foreign or released handle already throws inside target.
        if (args.size() != 1 || !std::holds_alternative<JavaRef>(args[0]) ||
            target(std::get<JavaRef>(args[0]), where.c_str()) != activity_)
            throw std::runtime_error("java.lang.IllegalArgumentException: " + where + " takes the current activity");
    };
    // Views belong to the UI thread: touching the window from another thread faults.
    auto onUiThread = [this](const std::string& where) {
        // Wrapped in a std::string to compare the text; comparing the two const char pointers
        // would compare addresses.
        if (std::string(thread_) != "ui")
            throw std::runtime_error("android.view.ViewRootImpl$CalledFromWrongThreadException: " + where +
                                     ": only the original thread that created a view hierarchy can touch its views");
    };

    ClassDef& intent = classes_[kIntentClass];
    intent.constructible = true;
    const std::pair<const char*, const char*> intentFields[] = {
        {"ACTION_SEND", "android.intent.action.SEND"},       {"ACTION_VIEW", "android.intent.action.VIEW"},
        {"ACTION_CHOOSER", "android.intent.action.CHOOSER"}, {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
        {"EXTRA_TEXT", "android.intent.extra.TEXT"},         {"EXTRA_TITLE", "android.intent.extra.TITLE"},
        {"EXTRA_INTENT", "android.intent.extra.INTENT"},
    };
    for (auto [field, value] : intentFields)
        intent.staticFields[field] = [v = std::string(value)] { return JavaValue(v); };
    // The text is checked but not stored in the intent; the record entry is where it can be seen.
    // The result is a new handle to the same intent, which lets calls be chained and is released
    // separately from the one the call was made on. setType and putExtra work the same way.
    intent.methods["setAction"] = [this](const std::shared_ptr<Object>& self, const Args& a) -> JavaValue {
        arity(a, 1, kIntentClass, "setAction");
        textArg(a, 0, "setAction");
        return handleTo(self);
    };
    intent.methods["setType"] = [this](const std::shared_ptr<Object>& self, const Args& a) -> JavaValue {
        arity(a, 1, kIntentClass, "setType");
        textArg(a, 0, "setType");
        return handleTo(self);
    };
    intent.methods["putExtra"] = [this](const std::shared_ptr<Object>& self, const Args& a) -> JavaValue {
        arity(a, 2, kIntentClass, "putExtra");
        textArg(a, 0, "putExtra");
        textArg(a, 1, "putExtra");
        return handleTo(self);
    };
    intent.staticMethods["createChooser"] = [this](const Args& a) -> JavaValue {
        arity(a, 2, kIntentClass, "createChooser");
        if (!std::holds_alternative<JavaRef>(a[0]))
            throw std::runtime_error("java.lang.IllegalArgumentException: createChooser takes an intent");
        const std::shared_ptr<Object>& targetIntent = target(std::get<JavaRef>(a[0]), "createChooser");
        // The Intent class object has the same className as an intent, so isClass is needed to
        // refuse the class itself.
        if (targetIntent->className != kIntentClass || targetIntent->isClass)
            throw std::runtime_error("java.lang.IllegalArgumentException: createChooser takes an intent");
        textArg(a, 1, "createChooser");
        // The chooser is a fresh intent with no link to the one passed in. If Intent#1 is the only
        // intent so far, the result is Intent#2.
        return handleTo(makeObject(kIntentClass));
    };

    // Evaluated at each read, so reading the field twice gives two handles to the one activity.
    classes_[kPlayerClass].staticFields["currentActivity"] = [this] { return JavaValue(handleTo(activity_)); };

    classes_[kActivityClass].methods["startActivity"] = [this](const std::shared_ptr<Object>&,
                                                               const Args& a) -> JavaValue {
        arity(a, 1, kActivityClass, "startActivity");
        if (!std::holds_alternative<JavaRef>(a[0]) ||
            target(std::get<JavaRef>(a[0]), "startActivity")->className != kIntentClass)
            throw std::runtime_error("java.lang.IllegalArgumentException: startActivity takes an intent");
        // Nothing is launched; the entry that call has already written is the only trace.
        return {};
    };

    ClassDef& plugin = classes_[kPluginClass];
    plugin.staticMethods["instance"] = [this](const Args& a) -> JavaValue {
        arity(a, 0, kPluginClass, "instance");
        // The flag is consulted here alone: with the plugin absent, findClass still finds its
        // class and the static methods still work.
        if (!pluginPresent_) return {};
        return handleTo(plugin_);
    };
    // The capture by copy brings in activityArg and onUiThread, which are locals of defineClasses
    // and gone by the time this runs. The argument is checked before the thread, so a call wrong
    // in both ways reports the argument.
    plugin.methods["EnableImmersiveMode"] = [=, this](const std::shared_ptr<Object>&, const Args& a) -> JavaValue {
        activityArg(a, "EnableImmersiveMode");
        onUiThread("EnableImmersiveMode");
        immersive_ = true;
        return {};
    };
    plugin.staticMethods["ImmersiveModeFromCache"] = [=, this](const Args& a) -> JavaValue {
        activityArg(a, "ImmersiveModeFromCache");
        onUiThread("ImmersiveModeFromCache");
        immersive_ = true;
        return {};
    };
    // Pinning has no thread check, unlike the immersive-mode methods, so it also works straight
    // from the main thread.
    plugin.staticMethods["EnableAppPin"] = [=, this](const Args& a) -> JavaValue {
        activityArg(a, "EnableAppPin");
        pinned_ = true;
        return {};
    };
    plugin.staticMethods["DisableAppPin"] = [=, this](const Args& a) -> JavaValue {
        activityArg(a, "DisableAppPin");
        pinned_ = false;
        return {};
    };
}

// An unknown name throws here, whereas findClass answers it with a null reference.
const SimulatedJavaBridge::ClassDef& SimulatedJavaBridge::classDef(const std::string& name) const {
    auto it = classes_.find(name);
    if (it == classes_.end()) throw std::runtime_error("java.lang.NoClassDefFoundError: " + name);
    return it->second;
}

JavaRef SimulatedJavaBridge::handleTo(const std::shared_ptr<Object>& t) { return std::make_shared<Handle>(t, this); }

// Resolves a handle for the operations that use one. The result refers to the handle's own member,
// so it is valid only while that handle lives; copy the shared_ptr to keep the object longer.
const std::shared_ptr<SimulatedJavaBridge::Object>& SimulatedJavaBridge::target(const JavaRef& handle,
                                                                                const char* use) {
    // The cast gives null both for an empty reference and for a JavaObject of another kind, so one
    // test covers these and the handles of another bridge.
    auto* h = dynamic_cast<Handle*>(handle.get());
    if (!h || h->owner_ != this)
        throw std::runtime_error(std::string("java.lang.NullPointerException: ") + use + " on " +
                                 (handle ? "a reference from another bridge" : "null"));
    if (h->released_)
        throw std::runtime_error(std::string("JNI ERROR: ") + use + " on a released reference to " + h->target_->name);
    return h->target_;
}

void SimulatedJavaBridge::record(const std::string& entry) { haul::record("java", std::string(thread_) + " " + entry); }

// Does not check owner or release state, so a released handle can still be written to the record
// before target throws for it.
std::string SimulatedJavaBridge::describe(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&v)) {
        std::string out = "'";
        for (char c : *s) {
            // Quotes and backslashes are escaped so that the end of a text stays unambiguous: it's
            // is written as 'it\'s'.
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        return out + "'";
    }
    const JavaRef& r = std::get<JavaRef>(v);
    if (!r) return "null";
    if (auto* h = dynamic_cast<Handle*>(r.get())) return h->target_->name;
    return r->className();
}

// Builds the part after the operation name, for instance android.content.Intent#1.putExtra('a',
// 'b'); without arguments the parentheses stay empty.
std::string SimulatedJavaBridge::callText(const JavaRef& subject, const std::string& member, const Args& args) {
    std::string out = describe(subject) + "." + member + "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + describe(args[i]);
    return out + ")";
}

// An unknown class is recorded too and gives a null reference instead of an exception, so callers
// have to test the result before using it.
JavaRef SimulatedJavaBridge::findClass(const std::string& name) {
    record("find " + name);
    auto it = classes_.find(name);
    if (it == classes_.end()) return nullptr;
    return handleTo(it->second.classObject);
}

JavaValue SimulatedJavaBridge::getStatic(const JavaRef& cls, const std::string& field) {
    record("get " + describe(cls) + "." + field);
    const Object& c = *target(cls, "getStatic");
    // A static member needs a handle to the class; an instance is refused even if its class has
    // the field.
    if (!c.isClass) throw std::runtime_error("java.lang.IllegalArgumentException: getStatic on an object, " + c.name);
    const ClassDef& def = classDef(c.className);
    auto it = def.staticFields.find(field);
    if (it == def.staticFields.end())
        throw std::runtime_error("java.lang.NoSuchFieldError: no static field " + field + " in class " + c.className);
    return it->second();
}

JavaValue SimulatedJavaBridge::callStatic(const JavaRef& cls, const std::string& method, const Args& args) {
    record("static " + callText(cls, method, args));
    const Object& c = *target(cls, "callStatic");
    if (!c.isClass) throw std::runtime_error("java.lang.IllegalArgumentException: callStatic on an object, " + c.name);
    const ClassDef& def = classDef(c.className);
    auto it = def.staticMethods.find(method);
    if (it == def.staticMethods.end()) throw noSuchMethod(c.className, method, args.size());
    // Argument checks are left to the stored function; this lookup goes by name alone.
    return it->second(args);
}

JavaValue SimulatedJavaBridge::call(const JavaRef& object, const std::string& method, const Args& args) {
    record("call " + callText(object, method, args));
    const std::shared_ptr<Object>& self = target(object, "call");
    if (self->isClass) throw std::runtime_error("java.lang.IllegalArgumentException: call on a class, " + self->name);
    const ClassDef& def = classDef(self->className);
    auto it = def.methods.find(method);
    if (it == def.methods.end()) throw noSuchMethod(self->className, method, args.size());
    // self is passed on as the shared object, so that builder methods can return a new handle to
    // that same object.
    return it->second(self, args);
}

JavaRef SimulatedJavaBridge::newObject(const std::string& className) {
    record("new " + className + "()");
    const ClassDef& def = classDef(className);
    // Only the intent class is marked constructible. The activity and the plugin object are made
    // by the constructor and reached through currentActivity and instance().
    if (!def.constructible)
        throw std::runtime_error("java.lang.NoSuchMethodError: no constructor without arguments in class " + className);
    return handleTo(makeObject(className));
}

JavaRef SimulatedJavaBridge::classOf(const JavaRef& object) {
    record("classOf " + describe(object));
    // A handle to a class leads back to that same class, since a class object carries its own name
    // as className.
    return handleTo(classDef(target(object, "classOf")->className).classObject);
}

void SimulatedJavaBridge::runOnUiThread(const JavaRef& activity, std::function<void()> runnable) {
    record("call " + describe(activity) + ".runOnUiThread(Runnable)");
    // Identity again decides: any other live object is refused, and a null or released handle
    // throws inside target before the comparison.
    if (target(activity, "runOnUiThread") != activity_)
        throw std::runtime_error("java.lang.NoSuchMethodError: runOnUiThread on " + describe(activity));
    Engine* e = Engine::current();
    if (!e) throw std::logic_error("runOnUiThread: no engine is running");
    // Keep the bridge alive until the runnable has run.
    e->postEndOfFrame([self = shared_from_this(), run = std::move(runnable)] {
        // Saved and put back after the runnable, also when it threw a std::exception, so that
        // later entries are again marked with the earlier thread name.
        const char* before = self->thread_;
        self->thread_ = "ui";
        try {
            run();
        } catch (const std::exception& ex) {
            // The caller of runOnUiThread has long returned, so the error goes to the log of the
            // engine running at this moment, if there is one.
            if (Engine* en = Engine::current()) en->logError(std::string("Exception on the UI thread: ") + ex.what());
        }
        self->thread_ = before;
    });
}

void SimulatedJavaBridge::release(const JavaRef& handle) {
    record("release " + describe(handle));
    // Releasing null is recorded as "release null" and otherwise does nothing, as with a null JNI
    // reference.
    if (!handle) return;
    auto* h = dynamic_cast<Handle*>(handle.get());
    if (!h || h->owner_ != this) throw std::runtime_error("JNI ERROR: release of a reference from another bridge");
    if (h->released_)
        throw std::runtime_error("JNI ERROR: release of an already released reference to " + h->target_->name);
    // Only marks the handle; the object itself goes when its last shared_ptr does. A second
    // release of the same handle finds the mark and throws.
    h->released_ = true;
}

}  // namespace haul
