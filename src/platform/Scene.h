#pragma once
// Scenes by name. A scene is the JSON file assets/scenes/<name>.json.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace haul {

class GameObject;

/// An asynchronous scene load. progress runs from 0 to 0.9 while the scene loads; the new
/// scene replaces the old one at the end of the frame in which the load completes, and
/// isDone is true from then on. A load that fails (no such scene, a bad file) writes an error
/// line, is done at once and changes nothing.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string scene) : scene_(std::move(scene)) {}
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& scene() const { return scene_; }

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    /// Replaces the current scene at the end of this frame, without a progress display.
    /// A scene the build does not hold writes an error line and the current scene stays.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Whether the build holds a scene of that name (a loadable name with a scene file).
    static bool IsInBuild(std::string_view name);
    static std::string GetActiveSceneName();
    /// The folder the scene files are read from (assets/scenes of the running engine).
    static std::filesystem::path sceneFolder();
    /// Builds the one object of a scene file into the loaded scene, as the last child of
    /// `parent` (a scene root when null), active or not: its components awake at once when it
    /// is active in the hierarchy. `file` is a path under assets/scenes ("levels/level00.json");
    /// with a `folder`, it is a file beneath that folder instead, whose includes still come from
    /// assets/scenes. References of the file resolve within it, "/A/B" in the loaded scene.
    /// Throws std::runtime_error naming the file, the object and the field; nothing is added.
    static GameObject* Instantiate(std::string_view file, GameObject* parent = nullptr, bool active = true,
                                   const std::filesystem::path& folder = {});
};

}  // namespace haul
