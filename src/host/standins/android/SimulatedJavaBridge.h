#pragma once
// A Java bridge that behaves like the Android one, for runs without a device. It holds a few
// simulated classes:
//   - "android.content.Intent": static text fields (ACTION_SEND, EXTRA_TEXT, ...), the builder
//     methods setAction, setType and putExtra (each returns the intent), the static
//     createChooser(intent, title);
//   - the engine's player class kPlayerClass, whose static field "currentActivity" is the one
//     activity, an object of kActivityClass with startActivity(intent);
//   - the immersive-mode plugin kPluginClass: static instance() (the plugin object, or nothing
//     while the plugin is absent), instance method EnableImmersiveMode(activity), static
//     ImmersiveModeFromCache, EnableAppPin and DisableAppPin (each taking the activity).
//
// Every call is recorded in the engine's `java` list, one entry per call, as
//   THREAD OP SUBJECT[.MEMBER][(ARGS)]
// THREAD is "main", or "ui" inside a runnable posted with runOnUiThread; OP is find, new,
// get, static, call, classOf or release; objects are named CLASS#N (N counting the objects of
// that class from 1), texts are written in single quotes, nothing as null. For example
//   main call android.content.Intent#1.setType('text/plain')
//
// Handles are the caller's: each lookup, creation or object result is a new handle, and a
// handle used after its release throws, as a deleted JNI reference would fault. A method or
// field a class does not have throws std::runtime_error naming it (the NoSuchMethodError the
// device would raise).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace haul {

class SimulatedJavaBridge : public JavaBridge, public std::enable_shared_from_this<SimulatedJavaBridge> {
public:
    static constexpr const char* kPlayerClass = "com.haul.player.HaulPlayer";
    static constexpr const char* kActivityClass = "com.haul.player.HaulPlayerActivity";
    static constexpr const char* kPluginClass = "com.mavik.androidimmersivemode.Main";
    static constexpr const char* kIntentClass = "android.content.Intent";

    SimulatedJavaBridge();
    ~SimulatedJavaBridge() override;

    JavaRef findClass(const std::string& name) override;
    JavaValue getStatic(const JavaRef& cls, const std::string& field) override;
    JavaValue callStatic(const JavaRef& cls, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue call(const JavaRef& object, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaRef newObject(const std::string& className) override;
    JavaRef classOf(const JavaRef& object) override;
    /// Runs the runnable at the end of the current frame of the running engine, as the UI thread.
    void runOnUiThread(const JavaRef& activity, std::function<void()> runnable) override;
    void release(const JavaRef& handle) override;
    std::string playerClassName() const override { return kPlayerClass; }

    /// Whether the plugin's instance() returns its object.
    void setPluginPresent(bool present) { pluginPresent_ = present; }
    /// The plugin's device state: immersive mode applied at least once, app pinned.
    bool immersive() const { return immersive_; }
    bool pinned() const { return pinned_; }

    /// How an argument or result is written in the `java` list.
    static std::string describe(const JavaValue& value);

    struct Object;

private:
    using Args = std::vector<JavaValue>;

    struct ClassDef {
        bool constructible = false;
        std::map<std::string, std::function<JavaValue()>> staticFields;
        std::map<std::string, std::function<JavaValue(const Args&)>> staticMethods;
        std::map<std::string, std::function<JavaValue(const std::shared_ptr<Object>& self, const Args&)>> methods;
        std::shared_ptr<Object> classObject;
    };

    void defineClasses();
    void record(const std::string& entry);
    JavaRef handleTo(const std::shared_ptr<Object>& target);
    std::shared_ptr<Object> makeObject(const std::string& className);
    /// The live target of a handle; throws for none, a foreign handle or a released one.
    const std::shared_ptr<Object>& target(const JavaRef& handle, const char* use);
    const ClassDef& classDef(const std::string& name) const;
    static std::string callText(const JavaRef& subject, const std::string& member, const Args& args);

    std::map<std::string, ClassDef> classes_;
    std::map<std::string, int> serials_;
    std::shared_ptr<Object> activity_;
    std::shared_ptr<Object> plugin_;
    bool pluginPresent_ = true;
    bool immersive_ = false;
    bool pinned_ = false;
    const char* thread_ = "main";
};

}  // namespace haul
