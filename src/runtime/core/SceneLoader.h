#pragma once
// Builds scenes from their files. A scene file is JSON:
//
//   { "objects": [ OBJECT, ... ] }
//   OBJECT = { "name": "Canvas", "tag": "Untagged", "active": true,
//              "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//              "components": [ { "type": "Text", "enabled": true, "text": "Play" }, ... ],
//              "children": [ OBJECT, ... ] }
//          | { "include": "levels/level00.json", "name": ..., "active": ..., "position": ... }
//
// An include inserts the single object of another file (paths from assets/scenes/), with
// the given keys overriding its own. Reference fields name objects by path: "/A/B" from the
// scene root, "A/B" from the root object of the file they are written in ("." is that
// object itself; in a scene's own file both forms start at the scene root). Keys starting
// with "//" are comments.
//
// Scene files are read as hostile input: each must be a regular file (symbolic links
// resolved) inside the scene folder, of at most kMaxFileBytes; one load reads at most
// kMaxLoadBytes of files in all, follows at most kMaxIncludes includes and builds at most
// kMaxObjects objects (the defaults of `limits`) (includes fan out: each file that includes another twice doubles
// them).
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace haul {

class Engine;

class SceneLoader {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr std::size_t kMaxLoadBytes = 32 << 20;
    static constexpr std::size_t kMaxIncludes = 1000;
    static constexpr std::size_t kMaxObjects = 20000;
    /// What one load may read, follow and build. Every load of the process uses `limits`;
    /// only a tool that builds scenes of its own far beyond a game's (a benchmark's copies of
    /// a level) raises them.
    struct Limits {
        std::size_t loadBytes = kMaxLoadBytes;
        std::size_t includes = kMaxIncludes;
        std::size_t objects = kMaxObjects;
    };
    static Limits& limits();

    SceneLoader(Engine& engine, std::filesystem::path sceneDir);

    /// The scene's objects, with every field set and every reference resolved, not yet part
    /// of the world. Throws SceneError naming the file, the object and the field.
    std::vector<std::unique_ptr<GameObject>> build(std::string_view sceneName);
    /// The one object of a file, as an include would make it (paths under assets/scenes), not
    /// yet part of the world; with a `folder`, the file is read beneath that folder (its own
    /// includes still from assets/scenes). References "/A/B" resolve in the loaded scene.
    /// Throws SceneError as build() does.
    std::unique_ptr<GameObject> buildObject(std::string_view file, const std::filesystem::path& folder = {});

    /// Scene names are plain words: letters, digits, '_', '-' and blanks.
    static bool isValidName(std::string_view name);
    /// Every scene name the build holds.
    std::vector<std::string> sceneNames() const;

private:
    Engine& engine_;
    std::filesystem::path dir_;
};

}  // namespace haul
