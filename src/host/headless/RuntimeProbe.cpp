/*
 * Turns engine callbacks and script calls into counters and short texts that can be read back
 * afterwards. Callbacks add to their counters as the engine makes them, while the routines spread
 * their work over frames or waits and leave their traces in the same fields. registerType ties the
 * two sides together by giving fields and operations the names by which scripts reach them. The
 * fields belong to one instance, except staticPings, which all instances share.
 */
#include "host/headless/RuntimeProbe.h"

#include <charconv>

#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace haul {

int RuntimeProbe::staticPings = 0;

void RuntimeProbe::Awake() {
    ++awakes;
    Debug::Log("probe awake " + gameObject().name());
}

void RuntimeProbe::Update() {
    ++updates;
    // Does nothing until both references are set. activeSelf is the panel's own flag, so an
    // inactive parent does not change the text.
    if (label && panel) label->text = panel->activeSelf() ? "panel on" : "panel off";
}

// Records the other object's name, while a collision records its tag. Both write lastContact, so
// only the latest contact of either kind remains.
void RuntimeProbe::OnTriggerEnter(Collider& other) {
    ++triggers;
    lastContact = "trigger " + other.gameObject().name();
}

void RuntimeProbe::OnCollisionEnter(Collision& c) {
    ++collisions;
    lastContact = "collision " + c.gameObject->tag();
}

// The panel is tested after the wait, so what counts is whether it is there when the time is up.
// panelShown becomes true even without a panel.
Routine RuntimeProbe::showPanelLater() {
    Debug::Log("waiting");
    co_await WaitForSeconds{waitSeconds};
    if (panel) panel->SetActive(true);
    panelShown = true;
    Debug::Log("panel shown");
}

// Counts before it waits, so the frame in which the body starts is included. It has no end of its
// own.
Routine RuntimeProbe::countFrames() {
    for (;;) {
        ++frameCount;
        co_await NextFrame{};
    }
}

namespace {
// Holds a reference across the wait, so the string must outlive the routine; nested passes the
// component's own note.
Routine inner(std::string& note) {
    co_await WaitForSeconds{0.5};
    note = "inner done";
}
}  // namespace

// inner replaces the note and this appends to it once inner has finished, so the result is "inner
// done, nested done".
Routine RuntimeProbe::nested() {
    co_await inner(note);
    note += ", nested done";
}

// The name is taken by value, so the routine keeps its own copy across frames. Progress is stored
// only while the load is unfinished: loadProgress ends at the last value seen before completion
// and need not reach 1.
Routine RuntimeProbe::loadAsync(std::string scene) {
    auto op = SceneManager::LoadSceneAsync(scene);
    while (!op->isDone()) {
        loadProgress = op->progress();
        co_await NextFrame{};
    }
}

// schedulePing and cancelPing refer to this by the string "ping", so a rename must reach them as
// well.
void RuntimeProbe::ping() {
    ++pings;
    Debug::Log("ping");
}

void RuntimeProbe::loadScene(std::string scene) { SceneManager::LoadScene(scene); }
void RuntimeProbe::setTimeScale(float s) { Time::setTimeScale(s); }

// One value of each kind, which prefs.int, prefs.float and prefs.string can read back:
// prefs.int.probeInt gives -7.
void RuntimeProbe::writePrefs() {
    Prefs::SetInt("probeInt", -7);
    Prefs::SetFloat("probeFloat", 83.2f);
    Prefs::SetString("probeString", "Standby");
}

void RuntimeProbe::staticPing() {
    ++staticPings;
    Debug::Log("static ping");
}

// The parameter hides the member of the same name; the widget is not touched. "a" and 3 give "a
// 3".
void RuntimeProbe::noteLabelled(std::string label, int count) { note = label + " " + std::to_string(count); }
void RuntimeProbe::noteMillis(std::int64_t ms) { note = std::to_string(ms) + " ms"; }
void RuntimeProbe::noteSeconds(double seconds) {
    char buf[32];
    // Shortest form, so 0.1 gives "0.1 s" where std::to_string would write 0.100000.
    auto r = std::to_chars(buf, buf + sizeof buf, seconds);
    note = std::string(buf, r.ptr) + " s";
}
void RuntimeProbe::noteSwitch(bool on) { note = on ? "on" : "off"; }

// The strings are what scripts write, as in RuntimeProbe.note, so changing one breaks the scripts
// that use it. As a static member this may name the private fields. staticPingCount takes nothing
// and returns a value, so a query can read it like a field.
void RuntimeProbe::registerType(TypeBuilder<RuntimeProbe>& t) {
    t.field("label", &RuntimeProbe::label)
        .field("panel", &RuntimeProbe::panel)
        .field("waitSeconds", &RuntimeProbe::waitSeconds)
        .field("awakes", &RuntimeProbe::awakes)
        .field("enables", &RuntimeProbe::enables)
        .field("disables", &RuntimeProbe::disables)
        .field("starts", &RuntimeProbe::starts)
        .field("updates", &RuntimeProbe::updates)
        .field("fixedSteps", &RuntimeProbe::fixedSteps)
        .field("frameCount", &RuntimeProbe::frameCount)
        .field("pings", &RuntimeProbe::pings)
        .field("triggers", &RuntimeProbe::triggers)
        .field("collisions", &RuntimeProbe::collisions)
        .field("lastContact", &RuntimeProbe::lastContact)
        .field("note", &RuntimeProbe::note)
        .field("loadProgress", &RuntimeProbe::loadProgress)
        .field("panelShown", &RuntimeProbe::panelShown)
        .staticField("staticPings", &RuntimeProbe::staticPings)
        .op("showPanelLater", &RuntimeProbe::showPanelLater)
        .op("countFrames", &RuntimeProbe::countFrames)
        .op("nested", &RuntimeProbe::nested)
        .op("loadAsync", &RuntimeProbe::loadAsync)
        .op("ping", &RuntimeProbe::ping)
        .op("schedulePing", &RuntimeProbe::schedulePing)
        .op("cancelPing", &RuntimeProbe::cancelPing)
        .op("keepAcrossLoads", &RuntimeProbe::keepAcrossLoads)
        .op("loadScene", &RuntimeProbe::loadScene)
        .op("setTimeScale", &RuntimeProbe::setTimeScale)
        .op("destroyPanel", &RuntimeProbe::destroyPanel)
        .op("writePrefs", &RuntimeProbe::writePrefs)
        .op("staticPing", &RuntimeProbe::staticPing)
        .op("staticPingCount", &RuntimeProbe::staticPingCount)
        .op("noteLabelled", &RuntimeProbe::noteLabelled)
        .op("noteMillis", &RuntimeProbe::noteMillis)
        .op("noteSeconds", &RuntimeProbe::noteSeconds)
        .op("noteSwitch", &RuntimeProbe::noteSwitch);
}
HAUL_REGISTER_COMPONENT(RuntimeProbe)

}  // namespace haul
