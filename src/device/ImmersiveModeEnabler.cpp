/*
 * Finds the current activity and the plugin's object through the Java bridge and keeps both for
 * later calls. Awake runs that lookup, then uses the shared flag to settle which copy survives
 * scene loads. The focus and pin calls depend on javaObj and return at once without it. Immersive
 * calls are posted to the UI thread with their own references, while pin calls run on the caller's
 * thread.
 */
#include "device/ImmersiveModeEnabler.h"

#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/Session.h"

namespace haul {

bool ImmersiveModeEnabler::created = false;

namespace {
// A new session has no surviving copy yet. Were the flag left true, the session's first copy would
// destroy itself in Awake.
const bool g_sessionStart [[maybe_unused]] =
    Session::onStart([](const Session::Start&) { ImmersiveModeEnabler::created = false; });
}  // namespace

namespace {

/// The bridge when the game runs on Android, else nullptr: Android paths call nothing.
JavaBridge* androidBridge() { return Application::isAndroid() ? Java::bridge() : nullptr; }

// Gives null when the value holds anything but an object reference, so callers have a single
// failure to test.
JavaRef asObject(const JavaValue& v) {
    if (auto* r = std::get_if<JavaRef>(&v)) return *r;
    return nullptr;
}

}  // namespace

void ImmersiveModeEnabler::Awake() {
    if (!Application::isEditor()) HideNavigationBar();
    if (created) {
        Destroy(&gameObject());
        return;
    }
    DontDestroyOnLoad(&gameObject());
    created = true;
}

void ImmersiveModeEnabler::HideNavigationBar() {
    std::lock_guard<std::mutex> hold(lock_);
    JavaBridge* bridge = androidBridge();
    if (!bridge) return;

    javaClass = bridge->findClass(bridge->playerClassName());
    if (javaClass) {
        vantorActivity = asObject(bridge->getStatic(javaClass, "currentActivity"));
        // The field serves two lookups in turn, so the first handle is released before the plugin
        // class takes its place.
        bridge->release(javaClass);
        javaClass = nullptr;
    }
    if (!vantorActivity) return;

    javaClass = bridge->findClass(kPluginClass);
    if (!javaClass) return;
    javaObj = asObject(bridge->callStatic(javaClass, "instance", {}));
    if (javaObj) {
        // The runnable holds its own references: the UI thread touches no state of ours.
        bridge->runOnUiThread(vantorActivity, [bridge, plugin = javaObj, activity = vantorActivity] {
            bridge->call(plugin, "EnableImmersiveMode", {activity});
        });
    }
    bridge->release(javaClass);
    javaClass = nullptr;
}

void ImmersiveModeEnabler::OnApplicationPause(bool pauseStatus) { paused = pauseStatus; }

void ImmersiveModeEnabler::OnApplicationFocus(bool hasFocus) {
    // A resume only clears paused; immersive mode is re-applied by a focus event that arrives
    // while paused is false.
    if (!hasFocus || !javaObj || paused) return;
    JavaBridge* bridge = androidBridge();
    if (!bridge) return;
    bridge->runOnUiThread(vantorActivity, [bridge, plugin = javaObj, activity = vantorActivity] {
        // The class handle is local to the runnable, which leaves javaClass untouched from the UI
        // thread.
        JavaRef cls = bridge->classOf(plugin);
        bridge->callStatic(cls, "ImmersiveModeFromCache", {activity});
        bridge->release(cls);
    });
}

// Needs a non-null javaObj, which both callers check first.
void ImmersiveModeEnabler::callPluginStatic(JavaBridge& bridge, const char* method) {
    JavaRef cls = bridge.classOf(javaObj);
    bridge.callStatic(cls, method, {vantorActivity});
    bridge.release(cls);
}

void ImmersiveModeEnabler::PinThisApp() {
    if (!javaObj) return;
    if (JavaBridge* bridge = androidBridge()) callPluginStatic(*bridge, "EnableAppPin");
}

void ImmersiveModeEnabler::UnPinThisApp() {
    if (!javaObj) return;
    if (JavaBridge* bridge = androidBridge()) callPluginStatic(*bridge, "DisableAppPin");
}

void ImmersiveModeEnabler::registerType(TypeBuilder<ImmersiveModeEnabler>& t) {
    t.field("vantorActivity", &ImmersiveModeEnabler::vantorActivity)
        .field("javaObj", &ImmersiveModeEnabler::javaObj)
        .field("javaClass", &ImmersiveModeEnabler::javaClass)
        .field("paused", &ImmersiveModeEnabler::paused)
        .staticField("created", &ImmersiveModeEnabler::created)
        .op("HideNavigationBar", &ImmersiveModeEnabler::HideNavigationBar)
        .op("PinThisApp", &ImmersiveModeEnabler::PinThisApp)
        .op("UnPinThisApp", &ImmersiveModeEnabler::UnPinThisApp);
}
HAUL_REGISTER_COMPONENT(ImmersiveModeEnabler)

}  // namespace haul
