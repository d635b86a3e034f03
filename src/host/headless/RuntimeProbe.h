#pragma once
// A component of the runtime's own test scenes: it counts its lifecycle calls and offers
// routines, delayed calls, scene loads and store writes for scenario scripts to drive.
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class RuntimeProbe : public Component {
public:
    Ref<Text> label;
    Ref<GameObject> panel;
    float waitSeconds = 1;

    void Awake() override;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override;
    void FixedUpdate() override { ++fixedSteps; }
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& c) override;

    /// Waits waitSeconds of scaled time, then shows the panel.
    Routine showPanelLater();
    /// Counts frames forever, one per frame.
    Routine countFrames();
    /// Waits for a nested routine, then writes "nested done" to the label.
    Routine nested();
    Routine loadAsync(std::string scene);
    void ping();
    void schedulePing() { Invoke("ping", waitSeconds); }
    void cancelPing() { CancelInvoke("ping"); }
    void keepAcrossLoads() { DontDestroyOnLoad(&gameObject()); }
    void loadScene(std::string scene);
    void setTimeScale(float scale);
    void destroyPanel() { Destroy(panel.get()); }
    void writePrefs();
    static void staticPing();
    /// Write their arguments to note, for the runner's reading of call arguments.
    void noteLabelled(std::string label, int count);
    void noteMillis(std::int64_t ms);
    void noteSeconds(double seconds);
    void noteSwitch(bool on);
    /// A static getter: how many static pings there were.
    static int staticPingCount() { return staticPings; }

    static void registerType(TypeBuilder<RuntimeProbe>& t);

private:
    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, fixedSteps = 0;
    int frameCount = 0, pings = 0, triggers = 0, collisions = 0;
    std::string lastContact, note;
    float loadProgress = 0;
    bool panelShown = false;
    static int staticPings;
};

}  // namespace haul
