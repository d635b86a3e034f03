#pragma once
// The world from above: every live object with an enabled MeshRenderer, drawn by its look
// (the renderer's `look`: a table from look to drawing, written by whoever made the scene),
// else by its shape, size and colour in scene units.
// The camera is the enabled Camera of the highest priority in play; without one the view
// follows the object of the "player" role, else frames everything there is. Over the world,
// a guide points to the current target (the enabled "target" role of the lowest rank).
#include <string_view>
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

    static constexpr float kDefaultViewHeight = 36;

    /// Draws the world under the screen; false when there is nothing to draw (menus). With
    /// `fixed`, through that camera instead of the one the scene chooses.
    bool draw(Engine& engine, Painter& painter, FontCache& fonts, const Camera* fixed = nullptr);
    /// The camera of the last draw.
    const Camera& camera() const { return camera_; }

    /// Whether the renderer's table has a drawing for the look ("" is the plain shape).
    static bool knowsLook(std::string_view look);

    struct Item;

private:
    std::vector<Item> collect(Engine& engine, bool& brakeLightsOn);
    Camera chooseCamera(Engine& engine, const std::vector<Item>& items) const;

    Camera camera_;
};

}  // namespace haul
