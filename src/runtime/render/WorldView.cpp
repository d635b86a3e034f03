#include "runtime/render/WorldView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>

#include "platform/Physics.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/render/FontCache.h"

namespace haul {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kDefaultRendererColor{0.5f, 0.5f, 0.5f, 1};

bool isDefaultColor(Color c) { return c == kDefaultRendererColor; }

std::string lower(std::string s) {
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}
bool contains(const std::string& haystack, const char* needle) { return haystack.find(needle) != std::string::npos; }

/// The first live component of a registered type, if the type is part of the build.
Component* firstLiveOfType(Engine& engine, const char* typeName) {
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) return nullptr;
    Component* found = nullptr;
    engine.forEachLiveComponent([&](Component& c) {
        if (&c.type() == type) {
            found = &c;
            return false;
        }
        return true;
    });
    return found;
}

bool hasComponentNamed(const GameObject& o, const char* typeName) {
    const TypeInfo* type = Registry::instance().find(typeName);
    return type && o.GetComponent(*type) != nullptr;
}

/// A bool field of any component on the object, by name (false when there is none).
bool boolField(const GameObject& o, const char* field) {
    for (auto& c : o.components())
        if (const FieldInfo* f = c->type().field(field)) {
            Json v = f->get(*c);
            if (v.is_boolean()) return v.get<bool>();
        }
    return false;
}

/// A float field of any component on the object, by name.
bool floatField(const GameObject& o, const char* field, float& out) {
    for (auto& c : o.components()) {
        const FieldInfo* f = c->type().field(field);
        if (!f) continue;
        Json v = f->get(*c);
        if (v.is_number()) {
            out = v.get<float>();
            return true;
        }
    }
    return false;
}

Vec2 worldScale(const GameObject& o) {
    Vec2 s{1, 1};
    for (const GameObject* p = &o; p; p = p->parent()) {
        s.x *= std::fabs(p->transform().localScale.x);
        s.y *= std::fabs(p->transform().localScale.y);
    }
    return s;
}

struct Stage {
    Painter& p;
    WorldView::Camera cam;
    float ppu;  // pixels per scene unit
    float cx, cy;
    double time;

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
        for (auto& l : locals) paths.push_back(place(pos, angle, l));
        p.fillPaths(paths, c);
    }
};

// Local shapes in scene units, centred on the object's origin; y is the object's forward.
Path box(float x, float y, float w, float h) {
    return {{x - w / 2, y - h / 2}, {x + w / 2, y - h / 2}, {x + w / 2, y + h / 2}, {x - w / 2, y + h / 2}};
}
Path roundBox(float x, float y, float w, float h, float r) {
    // Painter's rounded rectangle is in screen orientation; in local units the winding only
    // flips, which the non-zero rule does not mind.
    return Painter::roundedRectPath({x - w / 2, y - h / 2, w, h}, std::min(r, std::min(w, h) / 2));
}
Path ellipse(float x, float y, float rx, float ry, int segments = 32) { return Painter::ellipsePath({x, y}, rx, ry, segments); }
Path star(float x, float y, float outer, float inner, int points, float phase = 0) {
    Path p;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2) ? inner : outer;
        float a = phase + kPi / 2 + i * kPi / points;
        p.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
    }
    return p;
}
Path heart(float x, float y, float s) {
    Path p;
    for (int i = 0; i < 48; ++i) {
        float t = 2 * kPi * i / 48;
        float hx = 16 * std::pow(std::sin(t), 3.0f);
        float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        p.push_back({x + hx / 17 * s, y + hy / 17 * s});
    }
    return p;
}
/// An arrow pointing along +y, as wide as w and as long as h.
Path arrowShape(float w, float h) {
    return {{0, h / 2}, {w / 2, 0}, {w / 4, 0}, {w / 4, -h / 2}, {-w / 4, -h / 2}, {-w / 4, 0}, {-w / 2, 0}};
}

float pulse(double time, float speed) { return 0.5f + 0.5f * float(std::sin(time * speed)); }

void drawOutlined(const Stage& s, Vec2 pos, float angle, const Path& shape, Color fill, float outlinePx) {
    s.fill(pos, angle, shape, fill);
    if (outlinePx <= 0) return;
    Path screenPath = s.place(pos, angle, shape);
    for (std::size_t i = 0; i < screenPath.size(); ++i)
        s.p.line(screenPath[i], screenPath[(i + 1) % screenPath.size()], outlinePx, darker(fill, 0.55f));
}

void drawVehicle(const Stage& s, Vec2 pos, float ang, float w, float h, Color c, bool truck, bool brakeLightsOn, float px) {
    // Wheels under the body, a shadow, then the body: a truck has a cab ahead of its bed.
    for (float side : {-1.0f, 1.0f})
        for (float y : {h * 0.3f, -h * 0.3f})
            s.fill(pos, ang, roundBox(side * w * 0.46f, y, w * 0.2f, h * 0.18f, w * 0.05f), {0.06f, 0.06f, 0.06f, 1});
    s.fill(pos, ang, roundBox(0.08f * w, -0.08f * w, w, h, w * 0.2f), {0, 0, 0, 0.25f});
    if (truck) {
        float cabH = h * 0.34f;
        s.fill(pos, ang, box(0, -h / 2 - 0.15f, 0.35f, 0.5f), {0.15f, 0.15f, 0.15f, 1});  // tow hitch
        drawOutlined(s, pos, ang, roundBox(0, -cabH / 2 - h * 0.03f, w * 0.96f, h - cabH - h * 0.06f, w * 0.06f),
                     {0.88f, 0.88f, 0.86f, 1}, 1.5f * px);
        for (int i = 1; i < 4; ++i)
            s.fill(pos, ang, box(0, -h / 2 + (h - cabH) * i / 4, w * 0.86f, std::max(0.05f, h * 0.012f)), {0, 0, 0, 0.15f});
        drawOutlined(s, pos, ang, roundBox(0, h / 2 - cabH / 2, w, cabH, w * 0.18f), c, 1.5f * px);
        s.fill(pos, ang, roundBox(0, h / 2 - cabH * 0.28f, w * 0.8f, cabH * 0.22f, w * 0.05f), {0.22f, 0.3f, 0.4f, 1});
        s.fill(pos, ang, roundBox(0, h / 2 - cabH * 0.62f, w * 0.7f, cabH * 0.35f, w * 0.08f), mix(c, {1, 1, 1, 1}, 0.15f));
    } else {
        drawOutlined(s, pos, ang, roundBox(0, 0, w, h, w * 0.22f), c, 1.5f * px);
        s.fill(pos, ang, {{-w * 0.38f, h * 0.12f}, {w * 0.38f, h * 0.12f}, {w * 0.32f, h * 0.3f}, {-w * 0.32f, h * 0.3f}},
               {0.22f, 0.3f, 0.4f, 1});  // windscreen
        s.fill(pos, ang, {{-w * 0.34f, -h * 0.3f}, {w * 0.34f, -h * 0.3f}, {w * 0.38f, -h * 0.18f}, {-w * 0.38f, -h * 0.18f}},
               {0.22f, 0.3f, 0.4f, 1});  // rear window
        s.fill(pos, ang, roundBox(0, -h * 0.03f, w * 0.72f, h * 0.28f, w * 0.1f), mix(c, {1, 1, 1, 1}, 0.12f));
    }
    for (float side : {-1.0f, 1.0f}) {
        s.fill(pos, ang, ellipse(side * w * 0.32f, h / 2 - h * 0.03f, w * 0.11f, h * 0.025f), {1, 0.95f, 0.6f, 1});
        Color brake = brakeLightsOn ? Color{1, 0.15f, 0.1f, 1} : Color{0.5f, 0.05f, 0.05f, 1};
        s.fill(pos, ang, box(side * w * 0.33f, -h / 2 + h * 0.02f, w * 0.2f, h * 0.03f), brake);
        if (brakeLightsOn) s.fill(pos, ang, ellipse(side * w * 0.33f, -h / 2 - h * 0.02f, w * 0.25f, h * 0.06f), {1, 0.1f, 0.05f, 0.35f});
    }
}

}  // namespace

WorldView::Kind WorldView::kindOf(const GameObject& o) {
    const std::string& n = o.name();
    const std::string& tag = o.tag();
    if (tag == "Player" || hasComponentNamed(o, "CarCollisionDetection")) return Kind::Vehicle;
    if (n == "Coin") return Kind::Coin;
    if (tag == "Props") return Kind::Prop;
    if (n == "Male" || n == "Female") return Kind::Pedestrian;
    if (tag == "OilBarrel") return Kind::OilBarrel;
    if (tag == "LevelComplete") return Kind::Finish;
    static const std::set<std::string, std::less<>> checkpoints{"CrossBarrier", "GoodJob", "CylenderBarriers", "ParkingRoad",
                                                                "DownHeart", "TurnStars", "ParkPoint", "Clapping"};
    if (checkpoints.contains(n)) return Kind::Checkpoint;
    if (n == "FireWork") return Kind::Firework;
    if (n == "fire") return Kind::Fire;
    if (tag == "Trailer" || hasComponentNamed(o, "Trailer")) return Kind::Trailer;
    if (tag == "Boundary") return Kind::Boundary;
    std::string l = lower(n);
    if (hasComponentNamed(o, "MissionZone") || contains(l, "yard") || contains(l, "zone")) return Kind::Zone;
    if (contains(l, "trailer") || contains(l, "deck")) return Kind::Trailer;
    if (contains(l, "arrow")) return Kind::Arrow;
    if (contains(l, "cargo") || contains(l, "crate") || contains(l, "load")) return Kind::Cargo;
    if (contains(l, "car") && !contains(l, "carrier")) return Kind::ParkedCar;
    if (contains(l, "boundary") || contains(l, "wall") || contains(l, "fence") || contains(l, "kerb") ||
        contains(l, "curb") || contains(l, "barrier"))
        return Kind::Boundary;
    if (contains(l, "marking") || contains(l, "lane") || contains(l, "zebra") || contains(l, "crossing")) return Kind::Marking;
    if (contains(l, "road") || contains(l, "street") || contains(l, "lot") || contains(l, "asphalt")) return Kind::Road;
    if (contains(l, "ground") || contains(l, "grass") || contains(l, "terrain") || contains(l, "floor")) return Kind::Ground;
    if (contains(l, "building") || contains(l, "house") || contains(l, "shop") || contains(l, "garage")) return Kind::Building;
    if (contains(l, "tree") || contains(l, "bush")) return Kind::Tree;
    return Kind::Generic;
}

std::vector<WorldView::Item> WorldView::collect(Engine& engine) {
    std::vector<Item> items;
    std::set<const GameObject*> arrows;
    if (Component* chain = firstLiveOfType(engine, "RoadMapArrows"))
        if (const FieldInfo* f = chain->type().field("arrowsList"); f && f->isArray())
            for (std::size_t i = 0; i < f->size(*chain); ++i)
                if (auto* o = dynamic_cast<GameObject*>(f->targetAt(*chain, i))) arrows.insert(o);

    int order = 0;
    // Below an effect (explosion, bursts, flames) or a vehicle, plain parts are drawn by the
    // parent's look; other kinds (the cars on a carrier, a load) keep their own.
    std::function<void(GameObject&, bool, bool)> walk = [&](GameObject& o, bool insideEffect, bool insideVehicle) {
        if (!o.activeSelf()) return;
        auto* mr = o.GetComponent<MeshRenderer>();
        bool renders = mr && mr->enabled();
        Kind kind = arrows.contains(&o) ? Kind::Arrow : kindOf(o);
        auto* collider = o.GetComponent<BoxCollider>();
        bool special = kind != Kind::Generic && kind != Kind::Ground && kind != Kind::Road && kind != Kind::Marking &&
                       kind != Kind::Building && kind != Kind::Tree && kind != Kind::Boundary && kind != Kind::Zone;
        bool hidden = insideEffect || (insideVehicle && !special);
        if (!hidden && (renders || (special && collider))) {
            Vec2 scale = worldScale(o);
            Vec2 size = renders ? mr->size : collider->size;
            Vec3 pos = o.transform().position();
            if (kind == Kind::Generic && size.x * scale.x * size.y * scale.y > 4000) kind = Kind::Ground;
            items.push_back({&o, kind, {pos.x, pos.y}, o.transform().angleZ(), {size.x * scale.x, size.y * scale.y},
                             renders ? mr->color : kDefaultRendererColor, renders, renders ? mr->layer : 0, order++});
        }
        bool effectParent = kind == Kind::Firework || kind == Kind::Fire || kind == Kind::OilBarrel;
        bool vehicleParent = kind == Kind::Vehicle || kind == Kind::Trailer || kind == Kind::ParkedCar;
        for (GameObject* c : o.children()) walk(*c, insideEffect || effectParent, insideVehicle || vehicleParent);
    };
    for (GameObject* r : engine.roots()) walk(*r, false, false);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.kind != b.kind) return int(a.kind) < int(b.kind);
        return a.order < b.order;
    });
    return items;
}

WorldView::Camera WorldView::chooseCamera(Engine& engine, const std::vector<Item>& items) const {
    Camera cam;
    // The developer's free camera, while it flies: its ground position (x, and z as the
    // depth of the plane) and its yaw; climbing (y) widens the view.
    if (Component* tool = firstLiveOfType(engine, "ScreenShotScript"))
        if (boolField(tool->gameObject(), "AllowMovement")) {
            const Transform& t = tool->transform();
            Vec3 p = t.position();
            cam.centre = {p.x, p.z};
            cam.angle = -t.localEulerAngles.y;
            cam.viewHeight = std::clamp(kDefaultViewHeight + p.y * 2, 8.0f, 400.0f);
            return cam;
        }
    GameObject* camObject = nullptr;
    if (Component* gpc = firstLiveOfType(engine, "GamePlayController"))
        if (const FieldInfo* f = gpc->type().field("drvCamera"))
            camObject = dynamic_cast<GameObject*>(f->target(*gpc));
    if (camObject && !camObject->activeInHierarchy()) camObject = nullptr;
    if (!camObject) {
        std::function<GameObject*(GameObject&)> find = [&](GameObject& o) -> GameObject* {
            if (!o.activeSelf()) return nullptr;
            if (o.name() == "DriveCamera") return &o;
            for (GameObject* c : o.children())
                if (GameObject* f = find(*c)) return f;
            return nullptr;
        };
        for (GameObject* r : engine.roots())
            if ((camObject = find(*r))) break;
    }
    const Item* vehicle = nullptr;
    for (const Item& i : items)
        if (i.kind == Kind::Vehicle) {
            vehicle = &i;
            break;
        }
    if (camObject) {
        Vec3 p = camObject->transform().position();
        cam.centre = {p.x, p.y};
        if (boolField(*camObject, "followRotation")) cam.angle = camObject->transform().angleZ();
        float size = 0;
        if (floatField(*camObject, "orthographicSize", size) && size > 0) cam.viewHeight = 2 * size;
        else if (floatField(*camObject, "viewHeight", size) && size > 0) cam.viewHeight = size;
        else if (vehicle) {
            if (auto* rb = vehicle->object->GetComponent<Rigidbody>())
                cam.viewHeight = kDefaultViewHeight + std::min(rb->velocity.length(), 30.0f) * 0.5f;
        }
        return cam;
    }
    if (vehicle) {
        cam.centre = vehicle->position;
        if (auto* rb = vehicle->object->GetComponent<Rigidbody>())
            cam.viewHeight = kDefaultViewHeight + std::min(rb->velocity.length(), 30.0f) * 0.5f;
        return cam;
    }
    // Nothing to follow: frame every object (a showcase, a test scene).
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Item& i : items) {
        float r = std::max(i.size.x, i.size.y) / 2;
        minX = std::min(minX, i.position.x - r), maxX = std::max(maxX, i.position.x + r);
        minY = std::min(minY, i.position.y - r), maxY = std::max(maxY, i.position.y + r);
    }
    if (minX <= maxX) {
        cam.centre = {(minX + maxX) / 2, (minY + maxY) / 2};
        cam.viewHeight = std::clamp(std::max(maxY - minY, (maxX - minX) * 9 / 16) * 1.15f, 8.0f, 400.0f);
    }
    return cam;
}

bool WorldView::draw(Engine& engine, Painter& painter, FontCache& fonts, const Camera* fixed) {
    std::vector<Item> items = collect(engine);
    if (items.empty()) return false;
    camera_ = fixed ? *fixed : chooseCamera(engine, items);
    const float W = float(painter.width()), H = float(painter.height());
    Stage s{painter, camera_, H / camera_.viewHeight, W / 2, H / 2, engine.scaledTime()};
    const float px = s.ppu / 20;  // one "pixel" of outline at the default zoom and size

    // Grass with a faint tiling, so that driving over open ground shows motion.
    painter.fillRect({0, 0, W, H}, {0.29f, 0.47f, 0.25f, 1});
    {
        const float tile = 8;
        const float reach = std::sqrt(W * W + H * H) / 2 / s.ppu;  // covers the screen at any camera turn
        float left = camera_.centre.x - reach, right = camera_.centre.x + reach;
        float bottom = camera_.centre.y - reach, top = camera_.centre.y + reach;
        std::vector<Path> tiles;
        for (float ty = std::floor(bottom / tile) * tile; ty < top; ty += tile)
            for (float tx = std::floor(left / tile) * tile; tx < right; tx += tile)
                if ((int(std::floor(tx / tile)) + int(std::floor(ty / tile))) % 2 == 0)
                    tiles.push_back(s.place({tx + tile / 2, ty + tile / 2}, 0, box(0, 0, tile, tile)));
        for (const Path& t : tiles) painter.fillPath(t, {0.33f, 0.52f, 0.28f, 1});
    }

    bool brakeLightsOn = false;
    if (GameObject* lights = engine.findWithTag("Lights"))
        if (auto* mr = lights->GetComponent<MeshRenderer>()) {
            auto& colors = mr->material().colors;
            auto e = colors.find("_EmissionColor");
            brakeLightsOn = e != colors.end() && (e->second.r + e->second.g + e->second.b) > 1.5f;
        }
    if (engine.input().held.contains("space")) brakeLightsOn = true;  // the keyboard's brake

    for (const Item& it : items) {
        const float w = std::max(it.size.x, 0.05f), h = std::max(it.size.y, 0.05f);
        const Vec2 pos = it.position;
        const float ang = it.angle;
        auto base = [&](Color fallback) { return isDefaultColor(it.color) ? fallback : it.color; };
        const std::string& name = it.object->name();
        const std::string shape = it.hasRenderer ? it.object->GetComponent<MeshRenderer>()->shape : std::string("box");
        auto collider = it.object->GetComponent<BoxCollider>();
        bool colliderOff = collider && !collider->enabled();
        switch (it.kind) {
            case Kind::Ground:
                s.fill(pos, ang, shape == "circle" ? ellipse(0, 0, w / 2, h / 2) : box(0, 0, w, h), base({0.33f, 0.5f, 0.27f, 1}));
                break;
            case Kind::Road: {
                Color c = base({0.24f, 0.25f, 0.27f, 1});
                s.fill(pos, ang, box(0, 0, w, h), c);
                // Edge lines and a dashed centre line along the longer side.
                bool alongY = h >= w;
                float len = alongY ? h : w, wid = alongY ? w : h;
                Color lineC{0.92f, 0.92f, 0.88f, 0.9f};
                float lw = std::max(0.12f, wid * 0.02f);
                if (wid > 3) {
                    for (float side : {-1.0f, 1.0f}) {
                        float off = side * (wid / 2 - lw * 2);
                        s.fill(pos, ang, alongY ? box(off, 0, lw, len) : box(0, off, len, lw), lineC);
                    }
                }
                break;
            }
            case Kind::Marking: {
                Color c = base({0.95f, 0.95f, 0.92f, 0.9f});
                bool alongY = h >= w;
                float len = alongY ? h : w, wid = alongY ? w : h;
                if (len < wid * 8) {
                    s.fill(pos, ang, box(0, 0, w, h), c);
                    break;
                }
                // A long thin marking is a dashed centre line.
                const float dash = 3, gap = 3;
                std::vector<Path> dashes;
                for (float t = -len / 2; t < len / 2; t += dash + gap) {
                    float l = std::min(dash, len / 2 - t);
                    dashes.push_back(alongY ? box(0, t + l / 2, wid, l) : box(t + l / 2, 0, l, wid));
                }
                s.fillMany(pos, ang, dashes, c);
                break;
            }
            case Kind::Zone: {
                // A goal area: its own see-through colour, breathing, inside a dashed border.
                Color c = base({0.3f, 0.9f, 0.9f, 0.3f});
                s.fill(pos, ang, box(0, 0, w, h), withAlpha(c, 0.75f + 0.25f * pulse(s.time, 3)));
                Color edge = withAlpha(mix(c, {1, 1, 1, 1}, 0.5f), 0.9f);
                const float lw = std::max(0.2f, std::min(w, h) * 0.03f), dash = 2, gap = 1.5f;
                std::vector<Path> dashes;
                for (float t = -w / 2; t < w / 2; t += dash + gap) {
                    float l = std::min(dash, w / 2 - t);
                    dashes.push_back(box(t + l / 2, h / 2 - lw / 2, l, lw));
                    dashes.push_back(box(t + l / 2, -h / 2 + lw / 2, l, lw));
                }
                for (float t = -h / 2; t < h / 2; t += dash + gap) {
                    float l = std::min(dash, h / 2 - t);
                    dashes.push_back(box(w / 2 - lw / 2, t + l / 2, lw, l));
                    dashes.push_back(box(-w / 2 + lw / 2, t + l / 2, lw, l));
                }
                s.fillMany(pos, ang, dashes, edge);
                break;
            }
            case Kind::Boundary: {
                Color c = base({0.75f, 0.75f, 0.72f, 1});
                s.fill(pos, ang, box(0, 0, w, h), c);
                bool alongY = h >= w;
                float len = alongY ? h : w, wid = alongY ? w : h;
                float stripe = std::max(1.0f, wid * 1.5f);
                int k = 0;
                for (float t = -len / 2; t < len / 2; t += stripe, ++k)
                    if (k % 2 == 0) {
                        float l = std::min(stripe, len / 2 - t);
                        s.fill(pos, ang, alongY ? box(0, t + l / 2, wid, l) : box(t + l / 2, 0, l, wid), {0.8f, 0.12f, 0.1f, 1});
                    }
                break;
            }
            case Kind::Building: {
                Color c = base({0.55f, 0.5f, 0.47f, 1});
                drawOutlined(s, pos, ang, box(0, 0, w, h), c, 2 * px);
                s.fill(pos, ang, box(0, 0, w * 0.7f, h * 0.7f), mix(c, {1, 1, 1, 1}, 0.15f));
                break;
            }
            case Kind::Tree: {
                float r = std::min(w, h) / 2;
                s.fill(pos, ang, ellipse(0.15f * r, -0.15f * r, r, r), {0, 0, 0, 0.25f});
                s.fill(pos, ang, ellipse(0, 0, r, r), base({0.16f, 0.4f, 0.16f, 1}));
                s.fill(pos, ang, ellipse(-0.25f * r, 0.25f * r, r * 0.5f, r * 0.5f), {0.3f, 0.6f, 0.25f, 0.8f});
                break;
            }
            case Kind::Generic: {
                Color c = it.color;
                if (shape == "circle" || shape == "sphere" || shape == "cylinder")
                    drawOutlined(s, pos, ang, ellipse(0, 0, w / 2, h / 2), c, px);
                else if (shape == "triangle")
                    drawOutlined(s, pos, ang, {{0, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}}, c, px);
                else if (shape == "arrow")
                    s.fill(pos, ang, arrowShape(w, h), c);
                else if (shape == "ring")
                    s.fillMany(pos, ang, {ellipse(0, 0, w / 2, h / 2), Painter::reversed(ellipse(0, 0, w * 0.35f, h * 0.35f))}, c);
                else
                    drawOutlined(s, pos, ang, box(0, 0, w, h), c, w * s.ppu > 6 ? px : 0);
                break;
            }
            case Kind::Finish: {
                // A chequered band.
                int cols = std::max(2, int(std::round(w / 1.0f))), rows = std::max(2, int(std::round(h / 1.0f)));
                cols = std::min(cols, 64), rows = std::min(rows, 64);
                float cw = w / cols, ch = h / rows;
                s.fill(pos, ang, box(0, 0, w, h), {0.95f, 0.95f, 0.95f, 1});
                std::vector<Path> dark;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c)
                        if ((r + c) % 2) dark.push_back(box(-w / 2 + cw * (c + 0.5f), -h / 2 + ch * (r + 0.5f), cw, ch));
                s.fillMany(pos, ang, dark, {0.08f, 0.08f, 0.08f, 1});
                break;
            }
            case Kind::Checkpoint: {
                bool childOn = it.object->childCount() > 0 && it.object->GetChild(0)->activeSelf();
                float r = std::min(w, h) / 2;
                if (name == "CrossBarrier") {
                    bool alongY = h > w;
                    float len = alongY ? h : w, wid = std::max(0.4f, alongY ? w : h);
                    s.fill(pos, ang, alongY ? box(0, 0, wid, len) : box(0, 0, len, wid), {0.95f, 0.95f, 0.95f, 1});
                    int k = 0;
                    for (float t = -len / 2; t < len / 2; t += 1.0f, ++k)
                        if (k % 2 == 0)
                            s.fill(pos, ang, alongY ? box(0, t + 0.5f, wid, 1.0f) : box(t + 0.5f, 0, 1.0f, wid), {0.85f, 0.1f, 0.1f, 1});
                } else if (name == "GoodJob") {
                    s.fill(pos, ang, box(0, 0, w, h), {0.2f, 0.8f, 0.3f, 0.25f + 0.15f * pulse(s.time, 4)});
                    s.fill(pos, ang, star(0, 0, r * 0.8f, r * 0.35f, 5), {1, 0.85f, 0.2f, 1});
                } else if (name == "CylenderBarriers") {
                    bool alongY = h > w;
                    float len = alongY ? h : w, wid = alongY ? w : h;
                    float cr = std::max(0.25f, wid / 2);
                    int n = std::max(1, int(len / (cr * 2.5f)));
                    for (int i = 0; i < n; ++i) {
                        float t = -len / 2 + len * (i + 0.5f) / n;
                        Vec2 c = alongY ? Vec2{0, t} : Vec2{t, 0};
                        Color body = colliderOff ? Color{0.6f, 0.6f, 0.6f, 0.6f} : Color{1, 0.5f, 0.1f, 1};
                        s.fill(pos, ang, ellipse(c.x, c.y, cr, cr), body);
                        s.fill(pos, ang, ellipse(c.x, c.y, cr * 0.55f, cr * 0.55f), {1, 1, 1, colliderOff ? 0.5f : 1});
                    }
                } else if (name == "ParkingRoad" || name == "ParkPoint") {
                    Color area = colliderOff || childOn ? Color{0.2f, 0.75f, 0.3f, 0.35f} : Color{0.2f, 0.45f, 0.95f, 0.3f};
                    s.fill(pos, ang, box(0, 0, w, h), area);
                    float lw = std::max(0.15f, std::min(w, h) * 0.06f);
                    s.fill(pos, ang, box(-w / 2 + lw / 2, 0, lw, h), {1, 1, 1, 0.9f});
                    s.fill(pos, ang, box(w / 2 - lw / 2, 0, lw, h), {1, 1, 1, 0.9f});
                    s.fill(pos, ang, box(0, -h / 2 + lw / 2, w, lw), {1, 1, 1, 0.9f});
                    if (fonts.available()) {
                        int size = std::clamp(int(std::min(w, h) * 0.6f * s.ppu), 8, 160);
                        const Mask& m = fonts.line("P", size, true);
                        Vec2 c = s.screen(pos);
                        painter.drawMask(m, int(c.x - m.width / 2.0f), int(c.y - m.height / 2.0f), {1, 1, 1, 0.85f});
                    }
                } else if (name == "DownHeart") {
                    if (childOn) s.fill(pos, ang, ellipse(0, 0, r * 1.3f, r * 1.3f), {1, 0.4f, 0.5f, 0.3f});
                    s.fill(pos, ang, heart(0, 0, r), {0.9f, 0.15f, 0.25f, 1});
                } else if (name == "TurnStars") {
                    if (childOn) s.fill(pos, ang, ellipse(0, 0, r * 1.3f, r * 1.3f), {1, 0.9f, 0.3f, 0.3f});
                    s.fill(pos, ang, star(0, 0, r, r * 0.45f, 5, float(s.time)), {1, 0.82f, 0.15f, 1});
                } else {  // Clapping
                    s.fill(pos, ang, ellipse(0, 0, r, r), {1, 0.85f, 0.3f, 0.35f});
                    for (int i = 0; i < 8; ++i) {
                        float a = i * kPi / 4 + float(s.time);
                        s.fill(pos, ang, ellipse(std::cos(a) * r * 0.7f, std::sin(a) * r * 0.7f, r * 0.12f, r * 0.12f),
                               {0.95f, 0.4f + 0.07f * i, 0.2f, 1});
                    }
                }
                break;
            }
            case Kind::Coin: {
                float r = std::min(w, h) / 2;
                float spin = std::max(0.45f, std::fabs(float(std::cos(s.time * 3 + pos.x))));
                s.fill(pos, 0, ellipse(0, 0, r * spin, r), {0.72f, 0.5f, 0.05f, 1});
                s.fill(pos, 0, ellipse(0, 0, r * spin * 0.8f, r * 0.8f), {1, 0.82f, 0.2f, 1});
                s.fill(pos, 0, ellipse(-r * 0.2f * spin, r * 0.25f, r * spin * 0.25f, r * 0.2f), {1, 0.97f, 0.7f, 0.9f});
                break;
            }
            case Kind::Prop: {
                std::string l = lower(name);
                float r = std::min(w, h) / 2;
                float fade = colliderOff ? 0.55f : 1;  // a prop already hit
                if (contains(l, "cone")) {
                    s.fill(pos, ang, roundBox(0, 0, w, h, r * 0.3f), withAlpha({0.15f, 0.15f, 0.15f, 1}, fade));
                    s.fill(pos, ang, ellipse(0, 0, r * 0.85f, r * 0.85f), withAlpha({1, 0.45f, 0.05f, 1}, fade));
                    s.fill(pos, ang, ellipse(0, 0, r * 0.55f, r * 0.55f), withAlpha({1, 1, 1, 1}, fade));
                    s.fill(pos, ang, ellipse(0, 0, r * 0.3f, r * 0.3f), withAlpha({1, 0.45f, 0.05f, 1}, fade));
                } else if (contains(l, "bin")) {
                    s.fill(pos, ang, ellipse(0, 0, w / 2, h / 2), withAlpha(base({0.15f, 0.45f, 0.2f, 1}), fade));
                    s.fill(pos, ang, ellipse(0, 0, w * 0.38f, h * 0.38f), withAlpha({0.1f, 0.3f, 0.12f, 1}, fade));
                    s.fill(pos, ang, box(0, 0, w * 0.5f, h * 0.08f), withAlpha({0.6f, 0.6f, 0.6f, 1}, fade));
                } else if (contains(l, "crate") || contains(l, "box")) {
                    Color c = withAlpha(base({0.65f, 0.45f, 0.22f, 1}), fade);
                    drawOutlined(s, pos, ang, box(0, 0, w, h), c, 1.5f * px);
                    s.fill(pos, ang, box(0, 0, w * 0.8f, h * 0.8f), darker(c, 0.85f));
                    for (float sign : {-1.0f, 1.0f})
                        s.fill(pos, ang, {{-w * 0.4f, -sign * h * 0.32f}, {-w * 0.32f, -sign * h * 0.4f}, {w * 0.4f, sign * h * 0.32f},
                                          {w * 0.32f, sign * h * 0.4f}},
                               mix(c, {1, 1, 1, 1}, 0.15f));
                } else if (shape == "circle" || shape == "cylinder") {
                    Color c = withAlpha(base({0.95f, 0.5f, 0.1f, 1}), fade);
                    s.fill(pos, ang, ellipse(0, 0, r, r), c);
                    s.fill(pos, ang, ellipse(0, 0, r * 0.6f, r * 0.6f), withAlpha({1, 1, 1, 0.95f}, fade));
                    s.fill(pos, ang, ellipse(0, 0, r * 0.3f, r * 0.3f), c);
                } else {
                    // A road block: red and white bands across its length.
                    Color c = withAlpha(base({0.9f, 0.15f, 0.1f, 1}), fade);
                    drawOutlined(s, pos, ang, box(0, 0, w, h), c, 1.5f * px);
                    bool alongY = h > w;
                    float len = alongY ? h : w, wid = alongY ? w : h;
                    int bands = std::max(3, int(len / std::max(0.3f, wid * 0.7f)));
                    for (int i = 1; i < bands; i += 2) {
                        float t = -len / 2 + len * (i + 0.5f) / bands;
                        s.fill(pos, ang, alongY ? box(0, t, wid * 0.9f, len / bands) : box(t, 0, len / bands, wid * 0.9f),
                               withAlpha({1, 1, 1, 1}, fade));
                    }
                }
                break;
            }
            case Kind::OilBarrel: {
                float r = std::min(w, h) / 2;
                bool exploded = it.object->childCount() > 0 && it.object->GetChild(0)->activeSelf();
                s.fill(pos, 0, ellipse(0, 0, r, r), exploded ? Color{0.2f, 0.15f, 0.12f, 1} : base({0.12f, 0.2f, 0.45f, 1}));
                s.fillMany(pos, 0, {ellipse(0, 0, r * 0.8f, r * 0.8f), Painter::reversed(ellipse(0, 0, r * 0.68f, r * 0.68f))},
                           {0.85f, 0.85f, 0.9f, 0.8f});
                s.fill(pos, 0, {{0, r * 0.45f}, {r * 0.4f, -r * 0.3f}, {-r * 0.4f, -r * 0.3f}}, {1, 0.85f, 0.1f, 1});
                if (exploded) {
                    float f = pulse(s.time, 18);
                    s.fill(pos, float(s.time * 40), star(0, 0, r * (3.2f + 0.4f * f), r * 1.6f, 11), {1, 0.45f, 0.05f, 0.85f});
                    s.fill(pos, float(-s.time * 30), star(0, 0, r * (2.2f + 0.3f * f), r * 1.1f, 9), {1, 0.85f, 0.2f, 0.9f});
                    s.fill(pos, 0, ellipse(0, 0, r * 0.9f, r * 0.9f), {1, 1, 0.8f, 0.8f});
                }
                break;
            }
            case Kind::Pedestrian: {
                bool male = name == "Male";
                bool dead = false;
                if (auto* an = it.object->GetComponent<Animator>()) dead = an->GetBool("Death");
                float sc = std::max(1.0f, std::max(w, h)) * 1.8f;  // larger than the collider, to be seen from above
                Color body = male ? Color{0.2f, 0.4f, 0.8f, 1} : Color{0.9f, 0.35f, 0.6f, 1};
                float a = ang;
                if (dead) {
                    s.fill(pos, 0, ellipse(0.1f * sc, -0.1f * sc, sc * 0.8f, sc * 0.6f), {0.6f, 0.05f, 0.05f, 0.8f});
                    a += 90;
                    body = darker(body, 0.7f);
                }
                float walk = dead ? 0 : float(std::sin(s.time * 8 + pos.x)) * 0.12f * sc;
                s.fill(pos, a, ellipse(-0.16f * sc, walk, 0.09f * sc, 0.15f * sc), {0.15f, 0.15f, 0.2f, 1});
                s.fill(pos, a, ellipse(0.16f * sc, -walk, 0.09f * sc, 0.15f * sc), {0.15f, 0.15f, 0.2f, 1});
                s.fill(pos, a, ellipse(0, 0, 0.42f * sc, 0.22f * sc), body);
                s.fill(pos, a, ellipse(0, 0.02f * sc, 0.18f * sc, 0.18f * sc),
                       male ? Color{0.35f, 0.22f, 0.12f, 1} : Color{0.95f, 0.8f, 0.3f, 1});
                break;
            }
            case Kind::Trailer: {
                Color c = base({0.85f, 0.85f, 0.82f, 1});
                for (float side : {-1.0f, 1.0f})
                    for (float y : {-h * 0.3f, -h * 0.15f})
                        s.fill(pos, ang, box(side * w * 0.47f, y, w * 0.14f, h * 0.12f), {0.08f, 0.08f, 0.08f, 1});
                s.fill(pos, ang, box(0, h / 2 + h * 0.06f, w * 0.12f, h * 0.14f), {0.3f, 0.3f, 0.3f, 1});
                drawOutlined(s, pos, ang, roundBox(0, 0, w * 0.94f, h, w * 0.08f), c, 1.5f * px);
                for (int i = 1; i < 5; ++i)
                    s.fill(pos, ang, box(0, -h / 2 + h * i / 5, w * 0.85f, std::max(0.05f, h * 0.01f)), darker(c, 0.8f));
                break;
            }
            case Kind::Vehicle:
                drawVehicle(s, pos, ang, w, h, base({0.85f, 0.15f, 0.12f, 1}), contains(lower(name), "truck"), brakeLightsOn, px);
                break;
            case Kind::ParkedCar:
                drawVehicle(s, pos, ang, w, h, base({0.3f, 0.5f, 0.8f, 1}), contains(lower(name), "truck"), false, px);
                break;
            case Kind::Cargo: {
                Color c = base({0.7f, 0.5f, 0.28f, 1});
                drawOutlined(s, pos, ang, box(0, 0, w, h), c, 1.5f * px);
                s.fill(pos, ang, box(0, 0, w, std::max(0.08f, h * 0.08f)), darker(c, 0.7f));
                s.fill(pos, ang, box(0, 0, std::max(0.08f, w * 0.08f), h), darker(c, 0.7f));
                break;
            }
            case Kind::Firework: {
                s.fill(pos, ang, box(0, 0, std::min(w, 1.0f), std::min(h, 1.0f)), {0.25f, 0.2f, 0.3f, 1});
                std::size_t n = std::min<std::size_t>(it.object->childCount(), 4);
                static const Color burst[] = {{1, 0.3f, 0.3f, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.9f, 0.3f, 1}, {0.6f, 1, 0.5f, 1}};
                for (std::size_t k = 0; k < n; ++k) {
                    GameObject* child = it.object->GetChild(k);
                    if (!child || !child->activeSelf()) continue;
                    Vec3 cp3 = child->transform().position();
                    Vec2 cp{cp3.x, cp3.y};
                    if (cp == pos) cp = pos + Vec2{(k % 2 ? 3.0f : -3.0f), 2.0f};
                    float phase = float(std::fmod(s.time * 0.8 + k * 0.37, 1.0));
                    float radius = 1 + phase * 5;
                    Color col = withAlpha(burst[k % 4], 1 - phase * 0.8f);
                    for (int i = 0; i < 14; ++i) {
                        float a = i * 2 * kPi / 14;
                        Vec2 d{std::cos(a), std::sin(a)};
                        painter.line(s.screen(cp + d * (radius * 0.5f)), s.screen(cp + d * radius), std::max(1.5f, 0.15f * s.ppu), col);
                        painter.fillCircle(s.screen(cp + d * radius), std::max(1.5f, 0.18f * s.ppu), col);
                    }
                }
                break;
            }
            case Kind::Fire: {
                float r = std::max(0.5f, std::min(w, h) / 2);
                s.fill(pos, 0, ellipse(0, 0, r, r), {0.15f, 0.1f, 0.08f, 0.5f});
                bool burning = it.object->childCount() > 0 && it.object->GetChild(0)->activeSelf();
                if (burning) {
                    for (int i = 0; i < 7; ++i) {
                        float a = i * 2 * kPi / 7;
                        float flick = 0.75f + 0.25f * float(std::sin(s.time * (9 + i) + i));
                        Vec2 c{std::cos(a) * r * 0.45f, std::sin(a) * r * 0.45f};
                        s.fill(pos, 0, {{c.x, c.y + r * 0.9f * flick}, {c.x + r * 0.3f, c.y}, {c.x, c.y - r * 0.3f}, {c.x - r * 0.3f, c.y}},
                               {1, 0.35f + 0.05f * i, 0.05f, 0.9f});
                    }
                    s.fill(pos, 0, ellipse(0, 0, r * 0.45f, r * 0.45f), {1, 0.9f, 0.4f, 0.9f});
                }
                break;
            }
            case Kind::Arrow: {
                Color c = base({1, 0.85f, 0.1f, 1});
                float len = std::max(w, h), wid = std::min(w, h);
                if (wid < len * 0.4f) wid = len * 0.6f;
                float bob = 0.1f * len * pulse(s.time, 5);
                s.fill(pos + rotate({0, bob}, ang), ang, arrowShape(wid, len), withAlpha(c, 0.65f + 0.35f * pulse(s.time, 5)));
                break;
            }
        }
    }
    return true;
}

}  // namespace haul
