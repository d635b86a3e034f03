#pragma once
// The gameplay world seen from above: every live object with a MeshRenderer, drawn by its
// shape, size and colour in scene units, and the object kinds of the missions with looks of
// their own (found by name and tag: the vehicle and its trailer, roads and boundaries, coins,
// props, pedestrians, oil barrels, checkpoints, mission zones, the finish, route arrows,
// fireworks, fire).
// The camera follows the drive camera (the gameplay controller's drvCamera, or an object
// named "DriveCamera"; with its viewHeight, and its turn when it has followRotation set),
// else the player's vehicle, else frames everything there is. The developer's free camera,
// while it flies, takes over.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "runtime/render/Painter.h"

namespace haul {

class Engine;
class GameObject;
class FontCache;

class WorldView {
public:
    /// What the camera shows: the world point at the centre of the screen, how many scene
    /// units the screen is high, and the camera's turn (degrees counter-clockwise; the view
    /// turns the other way, so that a camera turning with the vehicle keeps its heading up).
    struct Camera {
        Vec2 centre;
        float viewHeight = 36;
        float angle = 0;
    };

    /// The kinds with looks of their own, in the order they are drawn within a layer.
    enum class Kind {
        Ground, Road, Marking, Zone, Boundary, Building, Tree, Generic, Finish, Checkpoint, Coin, Prop,
        OilBarrel, Pedestrian, Cargo, Trailer, ParkedCar, Vehicle, Firework, Fire, Arrow
    };

    static constexpr float kDefaultViewHeight = 36;

    /// Draws the world under the screen; false when there is nothing to draw (menus). With
    /// `fixed`, through that camera instead of the one the scene chooses.
    bool draw(Engine& engine, Painter& painter, FontCache& fonts, const Camera* fixed = nullptr);
    /// The camera of the last draw.
    const Camera& camera() const { return camera_; }

    static Kind kindOf(const GameObject& object);

private:
    struct Item {
        GameObject* object;
        Kind kind;
        Vec2 position;
        float angle;  // degrees, counter-clockwise
        Vec2 size;    // scene units
        Color color;
        bool hasRenderer;
        int layer;
        int order;
    };

    std::vector<Item> collect(Engine& engine);
    Camera chooseCamera(Engine& engine, const std::vector<Item>& items) const;

    Camera camera_;
};

}  // namespace haul
