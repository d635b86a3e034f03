#pragma once
// Puts the Android activity into immersive full-screen mode (system bars hidden) when created
// and again whenever the application regains focus, and pins or unpins the app to the screen.
// The work is done by the plugin class kPluginClass of the Android package; this component
// finds the current activity and the plugin object and calls the plugin through the Java
// bridge, the immersive-mode calls on the activity's UI thread. Off Android, and inside the
// editor, it calls nothing.
//
// The first copy survives scene loads; a later copy applies immersive mode once more at its
// creation and then destroys its object.
#include <mutex>

#include "device/JavaRefCodec.h"
#include "platform/JavaBridge.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class ImmersiveModeEnabler : public Component {
public:
    static constexpr const char* kPluginClass = "com.mavik.androidimmersivemode.Main";

    /// The current activity, looked up once at creation.
    JavaRef vantorActivity;
    /// The plugin object from the plugin class's static instance(); none when the plugin is
    /// unavailable, and then every later call is skipped.
    JavaRef javaObj;
    /// The class handle in use while the references are looked up; released after each use.
    JavaRef javaClass;
    /// The application is paused.
    bool paused = false;
    /// A first copy exists and survives scene loads. Never cleared while the process runs.
    static bool created;

    /// Created: applies immersive mode (outside the editor), then keeps the first copy across
    /// scene loads or destroys a later one.
    void Awake() override;
    /// The application paused or resumed.
    void OnApplicationPause(bool pauseStatus) override;
    /// Focus changed: regained focus while not paused re-applies the last immersive mode.
    void OnApplicationFocus(bool hasFocus) override;

    /// Looks up the activity and the plugin object and asks for immersive mode on the UI
    /// thread, holding lock_ throughout.
    void HideNavigationBar();
    /// Pins the app to the screen, on the main thread; nothing without the plugin object.
    void PinThisApp();
    void UnPinThisApp();

    static void registerType(TypeBuilder<ImmersiveModeEnabler>& t);

private:
    /// Calls a static plugin method with the activity, through the class of javaObj.
    void callPluginStatic(JavaBridge& bridge, const char* method);

    std::mutex lock_;
};

}  // namespace haul
