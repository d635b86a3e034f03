/*
 * Fills the share text at start, then on a click runs a coroutine that drives Android's Intent API
 * through the Java bridge. The intent gets its action, type, subject and text, is wrapped in a
 * chooser, and is started from the current activity. Start must have run before a share, whereas
 * RateUs builds its link at each call.
 */
#include "device/ShareAndRate.h"

#include "ads/AdInitializer.h"
#include "ads/OutboundLinks.h"
#include "ads/QTZSettings.h"
#include "platform/Application.h"
#include "platform/JavaBridge.h"
#include "platform/Registry.h"

namespace haul {

namespace {

// Anything other than an object reference becomes null.
JavaRef asObject(const JavaValue& v) {
    if (auto* r = std::get_if<JavaRef>(&v)) return *r;
    return nullptr;
}

}  // namespace

void ShareAndRate::Start() {
    subject = QTZSettings::getNAME();
    // No separator is added, so the link must end where the identifier belongs: "id=" and
    // "com.example.game" give "id=com.example.game".
    body = OutboundLinks::get().shareLink + AdInitializer::GetbundleIdentifier();
}

void ShareAndRate::OnAndroidTextSharingClick() { StartCoroutine(ShareAndroidText()); }

Routine ShareAndRate::ShareAndroidText() {
    co_await WaitForEndOfFrame{};
    // Tested after the wait, so off Android the routine still lasts until the end of the frame,
    // then finishes without a Java call.
    JavaBridge* bridge = Application::isAndroid() ? Java::bridge() : nullptr;
    if (!bridge) co_return;

    const char* intentClassName = "android.content.Intent";
    JavaRef intentClass = bridge->findClass(intentClassName);
    JavaRef intentObject = bridge->newObject(intentClassName);
    // Each builder call returns the intent again; the result is not used.
    bridge->call(intentObject, "setAction", {bridge->getStatic(intentClass, "ACTION_SEND")});
    bridge->call(intentObject, "setType", {std::string("text/plain")});
    bridge->call(intentObject, "putExtra", {bridge->getStatic(intentClass, "EXTRA_SUBJECT"), subject});
    bridge->call(intentObject, "putExtra", {bridge->getStatic(intentClass, "EXTRA_TEXT"), body});

    JavaRef player = bridge->findClass(bridge->playerClassName());
    JavaRef currentActivity = asObject(bridge->getStatic(player, "currentActivity"));
    // The chooser makes Android ask for a target application each time instead of using a stored
    // default.
    JavaRef chooser =
        asObject(bridge->callStatic(intentClass, "createChooser", {intentObject, std::string("Share Via")}));
    bridge->call(currentActivity, "startActivity", {chooser});
}

void ShareAndRate::OniOSTextSharingClick() {}

void ShareAndRate::RateUs() {
    Application::OpenURL(OutboundLinks::get().rateLink + AdInitializer::GetbundleIdentifier());
}

void ShareAndRate::registerType(TypeBuilder<ShareAndRate>& t) {
    t.field("subject", &ShareAndRate::subject)
        .field("body", &ShareAndRate::body)
        .op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
        .op("ShareAndroidText", &ShareAndRate::ShareAndroidText)
        .op("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
        .op("RateUs", &ShareAndRate::RateUs);
}
HAUL_REGISTER_COMPONENT(ShareAndRate)

}  // namespace haul
