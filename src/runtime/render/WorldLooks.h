#pragma once
// The looks of the world view: how each kind of thing is drawn from above (a table from a
// renderer's `look` to its drawing), and what a drawing sees of the view (Stage). WorldView
// collects the things, chooses the camera and draws them in order through this table.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "runtime/render/Painter.h"
#include "runtime/render/WorldView.h"

namespace haul {

class FontCache;
class GameObject;

/// A renderer left at this colour takes its look's own.
inline const Color kDefaultRendererColor{0.5f, 0.5f, 0.5f, 1};

struct LookEntry;

/// One thing to draw, in world units.
struct WorldView::Item {
    GameObject* object;
    const LookEntry* look;
    Vec2 position;
    float angle;  // degrees, counter-clockwise
    float w, h;   // scene units
    Color color;
    int layer;
    int order;
    const std::string* shape;
    bool colliderOff;  // a collider that is switched off: a prop already hit, a gate passed

    /// The renderer's own colour, or the look's when the scene left the default.
    Color base(Color fallback) const { return color == kDefaultRendererColor ? fallback : color; }
};

namespace looks {

/// What a drawing sees of the view: the painter, the camera and the scale.
struct Stage {
    Painter& p;
    FontCache& fonts;
    WorldView::Camera cam;
    float ppu;  // pixels per scene unit
    float cx, cy;
    double time;
    float px;  // one "pixel" of outline at the default zoom and size
    bool brakeLightsOn;

    Vec2 screen(Vec2 w) const {
        Vec2 d = w - cam.centre;
        if (cam.angle != 0) d = rotate(d, -cam.angle);
        return {cx + d.x * ppu, cy - d.y * ppu};
    }
    Path place(Vec2 pos, float angle, const Path& local) const {
        Path out;
        out.reserve(local.size());
        for (Vec2 v : local) out.push_back(screen(pos + rotate(v, angle)));
        return out;
    }
    void fill(Vec2 pos, float angle, const Path& local, Color c) const { p.fillPath(place(pos, angle, local), c); }
    void fillMany(Vec2 pos, float angle, const std::vector<Path>& locals, Color c) const {
        std::vector<Path> paths;
        paths.reserve(locals.size());
        for (auto& l : locals) paths.push_back(place(pos, angle, l));
        p.fillPaths(std::move(paths), c);
    }
    // The item's own frame.
    void fill(const WorldView::Item& it, const Path& local, Color c) const { fill(it.position, it.angle, local, c); }
    void fillMany(const WorldView::Item& it, const std::vector<Path>& locals, Color c) const {
        fillMany(it.position, it.angle, locals, c);
    }
};

/// A box of local scene units centred at (x, y).
Path box(float x, float y, float w, float h);
/// 0 to 1 and back, `speed` radians a second.
float pulse(double time, float speed);
Path groundShape(const WorldView::Item& it);
Color groundColor(const WorldView::Item& it);
void drawGround(const Stage& s, const WorldView::Item& it);
/// The look of what is not drawn (it only says something: the brake lights).
void drawNothing(const Stage& s, const WorldView::Item& it);
/// The plain shape's look, and ground's (a plain object as large as ground).
const LookEntry& plainLook();
const LookEntry& groundLook();
/// The look of a name, nullptr for one the table does not have ("" is the plain shape).
const LookEntry* findLook(std::string_view name);

}  // namespace looks

/// A look: its drawing, its place among the looks of a layer, and what it does to the
/// objects below it. An effect draws its children itself (they show as its parts while
/// active); a vehicle draws its plain parts itself, and its loads keep their own looks.
struct LookEntry {
    std::string_view name;
    int rank;  // drawing order within a layer
    enum Family { Plain, Effect, Vehicle, Own } family;
    void (*draw)(const looks::Stage&, const WorldView::Item&);
};

}  // namespace haul
