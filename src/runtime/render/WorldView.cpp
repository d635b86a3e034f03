#include "runtime/render/WorldView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/Physics.h"
#include "platform/View.h"
#include "runtime/core/Engine.h"
#include "runtime/render/FontCache.h"
#include "runtime/render/WorldLooks.h"

namespace haul {

using namespace looks;

namespace {

constexpr float kPi = 3.14159265358979f;
/// A plain object this large (square units) is ground, under everything of its layer.
constexpr float kGroundArea = 4000;

// Multiplies the scales up to the root without regard to rotations between them. The absolute
// values keep a mirrored object's size positive: a parent at 2 and a child at -0.5 give 1.
Vec2 worldScale(const GameObject& o) {
    Vec2 s{1, 1};
    for (const GameObject* p = &o; p; p = p->parent()) {
        s.x *= std::fabs(p->transform().localScale().x);
        s.y *= std::fabs(p->transform().localScale().y);
    }
    return s;
}

}  // namespace

bool WorldView::knowsLook(std::string_view look) { return findLook(look) != nullptr; }

std::vector<WorldView::Item> WorldView::collect(Engine& engine, bool& brakeLightsOn) {
    std::vector<Item> items;
    int order = 0;
    std::function<void(GameObject&, bool, bool)> walk = [&](GameObject& o, bool insideEffect, bool insideVehicle) {
        if (!o.activeSelf()) return;
        auto* mr = o.GetComponent<MeshRenderer>();
        const LookEntry* look = mr ? findLook(mr->look) : nullptr;
        if (look && look->draw == drawNothing) {
            auto& colors = mr->material().colors;
            auto e = colors.find("_EmissionColor");
            brakeLightsOn = brakeLightsOn || (e != colors.end() && (e->second.r + e->second.g + e->second.b) > 1.5f);
        }
        if (!look) look = &plainLook();  // a look this renderer does not know: the plain shape
        bool hidden = insideEffect || (insideVehicle && (look->family == LookEntry::Plain));
        if (!hidden && mr && mr->enabled() && look->draw != drawNothing) {
            Vec2 scale = worldScale(o);
            Vec3 pos = o.transform().position();
            float w = std::max(mr->size.x * scale.x, 0.05f), h = std::max(mr->size.y * scale.y, 0.05f);
            if (look == &plainLook() && w * h > kGroundArea) look = &groundLook();
            auto* collider = o.GetComponent<BoxCollider>();
            items.push_back({&o,
                             look,
                             {pos.x, pos.y},
                             o.transform().angleZ(),
                             w,
                             h,
                             mr->color,
                             mr->layer,
                             order++,
                             &mr->shape,
                             collider && !collider->enabled()});
        }
        bool effectParent = look->family == LookEntry::Effect && mr;
        bool vehicleParent = look->family == LookEntry::Vehicle && mr;
        for (GameObject* c : o.children()) walk(*c, insideEffect || effectParent, insideVehicle || vehicleParent);
    };
    for (GameObject* r : engine.roots()) walk(*r, false, false);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.look->rank != b.look->rank) return a.look->rank < b.look->rank;
        return a.order < b.order;
    });
    return items;
}

namespace {

float followedViewHeight(const GameObject& o) {
    auto* rb = o.GetComponent<Rigidbody>();
    // The view widens with speed: 10 units per second add 5 to the height, and from 30 on it stays
    // at 15 more.
    return WorldView::kDefaultViewHeight + (rb ? std::min(rb->velocity.length(), 30.0f) * 0.5f : 0.0f);
}

/// The enabled camera of the highest priority in play (the first of them in scene order).
Camera* activeCamera(Engine& engine) {
    Camera* best = nullptr;
    engine.forEachLiveComponent([&](Component& c) {
        if (auto* cam = dynamic_cast<Camera*>(&c); cam && cam->enabled() && (!best || cam->priority > best->priority))
            best = cam;
        return true;
    });
    return best;
}

}  // namespace

WorldView::Camera WorldView::chooseCamera(Engine& engine, const std::vector<Item>& items) const {
    Camera cam;
    // The qualified name is needed because inside WorldView the plain name Camera means the view's
    // own struct.
    if (haul::Camera* c = activeCamera(engine)) {
        const Transform& t = c->transform();
        Vec3 p = t.position();
        if (c->plane == "xz") {
            // Flying over the ground: its height widens the view, its turn about y turns it.
            cam.centre = {p.x, p.z};
            cam.angle = -t.localEulerAngles().y;
            // A view height of 20 flown at a height of 15 shows 50 units. The clamp also keeps the
            // result above zero, which draw() divides by.
            cam.viewHeight = std::clamp(c->viewHeight + p.y * 2, 8.0f, 400.0f);
        } else {
            cam.centre = {p.x, p.y};
            if (c->followRotation) cam.angle = t.angleZ();
            // A height of zero or less stands for the default, as draw() divides by it.
            cam.viewHeight = c->viewHeight > 0 ? c->viewHeight : kDefaultViewHeight;
        }
        return cam;
    }
    if (GameObject* player = Role::first(kPlayerRole)) {
        Vec3 p = player->transform().position();
        cam.centre = {p.x, p.y};
        cam.viewHeight = followedViewHeight(*player);
        return cam;
    }
    // Nothing to follow: frame every object (a showcase, a test scene).
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Item& i : items) {
        float r = std::max(i.w, i.h) / 2;
        minX = std::min(minX, i.position.x - r), maxX = std::max(maxX, i.position.x + r);
        minY = std::min(minY, i.position.y - r), maxY = std::max(maxY, i.position.y + r);
    }
    // The bounds are still crossed over when there were no items, and the camera then keeps its
    // defaults.
    if (minX <= maxX) {
        cam.centre = {(minX + maxX) / 2, (minY + maxY) / 2};
        // The width is turned into the height that shows it at 16:9. A scene of 160 x 40 needs 90
        // and gets 103.5 with the margin.
        cam.viewHeight = std::clamp(std::max(maxY - minY, (maxX - minX) * 9 / 16) * 1.15f, 8.0f, 400.0f);
    }
    return cam;
}

namespace {

/// The current target: the enabled "target" role in play of the lowest rank.
GameObject* currentTarget(Engine& engine) {
    Role* best = nullptr;
    engine.forEachLiveComponent([&](Component& c) {
        if (auto* r = dynamic_cast<Role*>(&c);
            r && r->enabled() && r->role() == kTargetRole && (!best || r->rank < best->rank))
            best = r;
        return true;
    });
    return best ? &best->gameObject() : nullptr;
}

/// The guide to the current target: over it, a marker bobbing while it is on the screen;
/// else an arrow at the edge of the screen's safe area pointing its way, with the distance.
void drawGuide(const Stage& s, Engine& engine) {
    GameObject* target = currentTarget(engine);
    if (!target) return;
    Vec3 t3 = target->transform().position();
    Vec2 at = s.screen({t3.x, t3.y});
    const float W = float(s.p.width()), H = float(s.p.height());
    const float u = std::min(W / 1280, H / 720);  // the guide's size follows the HUD's
    // The band of the screen the HUD leaves free: under the top bar, above the controls,
    // which keep to the screen's edges.
    const float left = 77 * u, right = W - 77 * u, top = 115 * u, bottom = H - 202 * u;
    const Color gold{1, 0.8f, 0.15f, 1}, ink{0.1f, 0.08f, 0.05f, 0.9f};
    if (at.x >= left && at.x <= right && at.y >= top && at.y <= bottom) {
        float bob = 8 * u * pulse(s.time, 5);
        Vec2 tip{at.x, at.y - 18 * u - bob};
        Path down = Painter::transformed({{0, 0},
                                          {-14 * u, -22 * u},
                                          {-5 * u, -22 * u},
                                          {-5 * u, -40 * u},
                                          {5 * u, -40 * u},
                                          {5 * u, -22 * u},
                                          {14 * u, -22 * u}},
                                         tip, 0);
        s.p.fillPath(Painter::transformed(down, {2 * u, 2 * u}, 0), {0, 0, 0, 0.3f});
        s.p.fillPath(down, gold);
        return;
    }
    Vec2 centre{(left + right) / 2, (top + bottom) / 2};
    Vec2 d = at - centre;
    float len = d.length();
    if (len < 1) return;
    d = d * (1 / len);
    // Where the line from the middle to the target leaves the free band.
    float k = std::min(d.x != 0 ? ((d.x > 0 ? right : left) - centre.x) / d.x : 1e9f,
                       d.y != 0 ? ((d.y > 0 ? bottom : top) - centre.y) / d.y : 1e9f);
    Vec2 p = centre + d * (k - 30 * u);
    float degrees = std::atan2(d.x, -d.y) * 180 / kPi;  // clockwise from up, on the screen
    Path arrow{{0, -26 * u}, {20 * u, 10 * u}, {7 * u, 4 * u}, {0, 14 * u}, {-7 * u, 4 * u}, {-20 * u, 10 * u}};
    s.p.fillCircle(p, 30 * u, {0.08f, 0.09f, 0.12f, 0.7f});
    s.p.strokeCircle(p, 30 * u, 2.5f * u, gold);
    s.p.fillPath(Painter::transformed(arrow, p, degrees), gold);
    if (s.fonts.available()) {
        Vec3 from{s.cam.centre.x, s.cam.centre.y, 0};
        if (GameObject* player = Role::first(kPlayerRole)) from = player->transform().position();
        float metres = std::hypot(t3.x - from.x, t3.y - from.y);
        std::string text = std::to_string(int(std::round(metres))) + " m";
        const Mask& m = s.fonts.line(text, std::max(10, int(16 * u)), true);
        Vec2 lp = p - d * (46 * u);
        s.p.fillRoundedRect(
            {lp.x - m.width / 2.0f - 6 * u, lp.y - m.height / 2.0f - 2 * u, m.width + 12 * u, m.height + 4 * u}, 8 * u,
            withAlpha(gold, 0.95f));
        s.p.drawMask(m, int(lp.x - m.width / 2.0f), int(lp.y - m.height / 2.0f), ink);
    }
}

}  // namespace

bool WorldView::draw(Engine& engine, Painter& painter, FontCache& fonts, const Camera* fixed) {
    bool brakeLightsOn = false;
    std::vector<Item> items = collect(engine, brakeLightsOn);
    if (items.empty()) return false;
    camera_ = fixed ? *fixed : chooseCamera(engine, items);
    const float W = float(painter.width()), H = float(painter.height());
    // The camera's height of world fills a screen of 16:9 or wider (a wider one shows more
    // sideways); a taller one keeps the width of 16:9 and shows more ahead and behind.
    const float ppu = std::min(H, W * 9 / 16) / camera_.viewHeight;
    if (engine.input().held.contains("space")) brakeLightsOn = true;  // the keyboard's brake
    Stage s{painter, fonts, camera_, ppu, W / 2, H / 2, engine.scaledTime(), ppu / 20, brakeLightsOn};

    // The world does not end where its ground does: the view's reach beyond the lowest ground
    // (the first drawn) is more of that ground. An opaque one covers the whole screen under
    // it; a see-through one is laid around its own shape, so that nothing inside it is drawn
    // twice. Without ground, grass with a faint tiling, so that driving over open ground
    // shows motion.
    const float reach = std::sqrt(W * W + H * H) / 2 / s.ppu;  // covers the screen at any camera turn
    auto ground = std::find_if(items.begin(), items.end(), [](const Item& it) { return it.look->draw == drawGround; });
    const Color surround = ground != items.end() ? groundColor(*ground) : Color{};
    if (ground == items.end() || surround.a < 1) {
        painter.fillRect({0, 0, W, H}, {0.29f, 0.47f, 0.25f, 1});
        const float tile = 8;
        float left = camera_.centre.x - reach, right = camera_.centre.x + reach;
        float bottom = camera_.centre.y - reach, top = camera_.centre.y + reach;
        std::vector<Path> tiles;
        for (float ty = std::floor(bottom / tile) * tile; ty < top; ty += tile)
            for (float tx = std::floor(left / tile) * tile; tx < right; tx += tile)
                if ((int(std::floor(tx / tile)) + int(std::floor(ty / tile))) % 2 == 0)
                    tiles.push_back(s.place({tx + tile / 2, ty + tile / 2}, 0, box(0, 0, tile, tile)));
        painter.fillPaths(std::move(tiles), {0.33f, 0.52f, 0.28f, 1});
    }
    if (ground != items.end() && surround.a >= 1) painter.fillRect({0, 0, W, H}, surround);
    else if (ground != items.end())
        painter.fillPaths({s.place(camera_.centre, 0, box(0, 0, 2 * reach, 2 * reach)),
                           s.place(ground->position, ground->angle, Painter::reversed(groundShape(*ground)))},
                          surround);
    for (const Item& it : items) {
        // The lowest ground, opaque, is what the whole screen was just covered with: drawing it
        // again would change no pixel.
        if (ground != items.end() && &*ground == &it && surround.a >= 1) continue;
        it.look->draw(s, it);
    }
    drawGuide(s, engine);
    return true;
}

}  // namespace haul
