/*
 * Draws the objects of the game world from flat vector shapes, one function per look. findLook
 * turns a look's name into a table entry that carries its draw function; that function receives
 * the stage to draw on and the item to draw. It builds paths in the object's own units and hands
 * them to the stage with a position and an angle, painting from back to front, so the order of the
 * calls inside a function decides what covers what. Nothing is kept between calls: motion comes
 * from the stage's time, and changes of appearance come from the item and its object.
 */
#include "runtime/render/WorldLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/View.h"
#include "runtime/render/FontCache.h"

namespace haul::looks {

namespace {
constexpr float kPi = 3.14159265358979f;
const Color kWhite{1, 1, 1, 1};

// Several looks read their first child's own active flag as a sign that something has happened: a
// parking place is done, a barrel has exploded, a fire burns. The count is tested first, so an
// object without children simply reads as false.
bool firstChildActive(const GameObject& o) { return o.childCount() > 0 && o.GetChild(0)->activeSelf(); }
}  // namespace

// Local shapes in scene units, centred on the object's origin; y is the object's forward.
Path box(float x, float y, float w, float h) {
    // x and y are the centre, not a corner: box(0, 0, 4, 2) runs from (-2, -1) to (2, 1).
    return {{x - w / 2, y - h / 2}, {x + w / 2, y - h / 2}, {x + w / 2, y + h / 2}, {x - w / 2, y + h / 2}};
}
Path roundBox(float x, float y, float w, float h, float r) {
    // Painter's rounded rectangle is in screen orientation; in local units the winding only
    // flips, which the non-zero rule does not mind.
    return Painter::roundedRectPath({x - w / 2, y - h / 2, w, h}, std::min(r, std::min(w, h) / 2));
}
Path ellipse(float x, float y, float rx, float ry, int segments = 32) {
    return Painter::ellipsePath({x, y}, rx, ry, segments);
}
Path circle(float x, float y, float r) { return ellipse(x, y, r, r); }
// Outer and inner corners take turns, starting with an outer one on +y. Five points give ten
// corners 36 degrees apart. The phase is in radians and turns the star counterclockwise, unlike
// the angles given to the stage, which are in degrees.
Path star(float x, float y, float outer, float inner, int points, float phase = 0) {
    Path p;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2) ? inner : outer;
        float a = phase + kPi / 2 + i * kPi / points;
        p.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
    }
    return p;
}
// Traces a closed heart curve in 48 steps, starting from the notch at the top. Dividing by 17 puts
// the lower tip, where hy is -17, exactly s below the centre; the sides, where hx reaches 16, stay
// just inside s.
Path heart(float x, float y, float s) {
    Path p;
    for (int i = 0; i < 48; ++i) {
        float t = 2 * kPi * i / 48;
        // The exponent is a whole number, so a negative sine keeps its sign and the left half is
        // drawn too.
        float hx = 16 * std::pow(std::sin(t), 3.0f);
        float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        p.push_back({x + hx / 17 * s, y + hy / 17 * s});
    }
    return p;
}
/// An arrow pointing along +y, as wide as w and as long as h.
Path arrowShape(float w, float h) {
    // The head takes the front half of the length at full width; the shaft behind it is half as
    // wide.
    return {{0, h / 2}, {w / 2, 0}, {w / 4, 0}, {w / 4, -h / 2}, {-w / 4, -h / 2}, {-w / 4, 0}, {-w / 2, 0}};
}

// Swings between 0 and 1 and repeats after 2 pi / speed, about 2.1 units of time at speed 3.
float pulse(double time, float speed) { return 0.5f + 0.5f * float(std::sin(time * speed)); }

/// A long thing seen along its longer side: bands across it, from one end to the other.
struct Strip {
    // Must stay declared before len and wid: members are set in the order of their declaration,
    // and both of those read it. A square counts as running along y.
    bool alongY;
    float len, wid;
    explicit Strip(const WorldView::Item& it, float minWidth = 0)
        : alongY(it.h >= it.w), len(alongY ? it.h : it.w), wid(std::max(minWidth, alongY ? it.w : it.h)) {}
    /// The band from t to t + l along the length (t from -len / 2), `across` wide, offset
    /// `side` across the strip.
    Path band(float t, float l, float across, float side = 0) const {
        // box wants a centre, hence t + l / 2. A positive side moves the band towards +x on an
        // upright strip and towards +y on a lying one.
        return alongY ? box(side, t + l / 2, across, l) : box(t + l / 2, side, l, across);
    }
    /// Every other band of the period, starting with the first; each as wide as `fraction`
    /// of the strip.
    std::vector<Path> stripes(float period, float fraction = 1, float duty = 1) const {
        std::vector<Path> out;
        int k = 0;
        // The period must be above zero or the loop would not end. With length 10 and period 3, t
        // takes -5, -2, 1 and 4; the first and third are kept, giving bands from -5 to -2 and from
        // 1 to 4. The last band is cut off at the strip's end.
        for (float t = -len / 2; t < len / 2; t += period, ++k)
            if (k % 2 == 0) out.push_back(band(t, std::min(period * duty, len / 2 - t), wid * fraction));
        return out;
    }
    Path whole() const { return band(-len / 2, len, wid); }
};

// The outline is drawn after the shape has been placed, so its width is in image pixels and does
// not grow with the object. The index wraps round to join the last corner to the first. A width of
// zero or less leaves the fill alone.
void drawOutlined(const Stage& s, Vec2 pos, float angle, const Path& shape, Color fill, float outlinePx) {
    s.fill(pos, angle, shape, fill);
    if (outlinePx <= 0) return;
    Path screenPath = s.place(pos, angle, shape);
    for (std::size_t i = 0; i < screenPath.size(); ++i)
        s.p.line(screenPath[i], screenPath[(i + 1) % screenPath.size()], outlinePx, darker(fill, 0.55f));
}
void drawOutlined(const Stage& s, const WorldView::Item& it, const Path& shape, Color fill, float outlinePx) {
    drawOutlined(s, it.position, it.angle, shape, fill, outlinePx);
}

/// A letter or word centred on a world point, as high as `units`.
void label(const Stage& s, Vec2 at, const char* text, float units, Color c) {
    if (!s.fonts.available()) return;
    // Held between 8 and 160 pixels, so a label seen from far away can be larger than the units
    // asked for. Only a point is passed on, no angle, so the text stays upright when its object
    // turns.
    int size = std::clamp(int(units * s.ppu), 8, 160);
    const Mask& m = s.fonts.line(text, size, true);
    Vec2 p = s.screen(at);
    s.p.drawMask(m, int(p.x - m.width / 2.0f), int(p.y - m.height / 2.0f), c);
}

// ---- the looks ----------------------------------------------------------------------------

void drawPlain(const Stage& s, const WorldView::Item& it) {
    // A shape name not listed here ends as a box. The ring's inner ellipse is reversed so that its
    // winding cancels the outer one, leaving a hole 70% as wide as the ring. The box is outlined
    // only when its width exceeds 6 pixels, since on a thinner one the outline would swallow the
    // colour.
    const std::string& shape = *it.shape;
    float w = it.w, h = it.h;
    if (shape == "circle" || shape == "sphere" || shape == "cylinder")
        drawOutlined(s, it, ellipse(0, 0, w / 2, h / 2), it.color, s.px);
    else if (shape == "triangle") drawOutlined(s, it, {{0, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}}, it.color, s.px);
    else if (shape == "arrow") s.fill(it, arrowShape(w, h), it.color);
    else if (shape == "ring")
        s.fillMany(it, {ellipse(0, 0, w / 2, h / 2), Painter::reversed(ellipse(0, 0, w * 0.35f, h * 0.35f))}, it.color);
    else drawOutlined(s, it, box(0, 0, w, h), it.color, w * s.ppu > 6 ? s.px : 0);
}

// Only "circle" gives an ellipse; the other shape names all give the full rectangle.
Path groundShape(const WorldView::Item& it) {
    return *it.shape == "circle" ? ellipse(0, 0, it.w / 2, it.h / 2) : box(0, 0, it.w, it.h);
}
Color groundColor(const WorldView::Item& it) { return it.base({0.33f, 0.5f, 0.27f, 1}); }

void drawGround(const Stage& s, const WorldView::Item& it) { s.fill(it, groundShape(it), groundColor(it)); }

void drawRoad(const Stage& s, const WorldView::Item& it) {
    s.fill(it, box(0, 0, it.w, it.h), it.base({0.24f, 0.25f, 0.27f, 1}));
    // Kerbs and edge lines along the longer side.
    Strip road(it);
    if (road.wid <= 3) return;
    // At width 10, lw is 0.2: the pale line lies 4.5 to 4.7 from the middle. The kerb goes from
    // 4.5 out to the edge at 5, and being partly transparent it lets the line show through.
    float lw = std::max(0.12f, road.wid * 0.02f);
    for (float side : {-1.0f, 1.0f}) {
        s.fill(it, road.band(-road.len / 2, road.len, lw, side * (road.wid / 2 - lw * 2)), {0.92f, 0.92f, 0.88f, 0.9f});
        s.fill(it, road.band(-road.len / 2, road.len, lw * 2.5f, side * (road.wid / 2 - lw * 1.25f)),
               {0.16f, 0.16f, 0.18f, 0.6f});
    }
}

void drawJunction(const Stage& s, const WorldView::Item& it) {
    // Where two roads meet: plain asphalt over their ends, with a box of yellow hatching.
    Color c = it.base({0.24f, 0.25f, 0.27f, 1});
    s.fill(it, box(0, 0, it.w, it.h), c);
    // The hatched square spans 60% of the shorter side, so it stays clear of the ends of the
    // junction on both axes.
    float half = std::min(it.w, it.h) * 0.3f, lw = std::max(0.12f, half * 0.06f);
    Color yellow{0.95f, 0.8f, 0.15f, 0.55f};
    s.fillMany(it,
               {box(0, half, half * 2, lw * 2), box(0, -half, half * 2, lw * 2), box(half, 0, lw * 2, half * 2),
                box(-half, 0, lw * 2, half * 2)},
               yellow);
    // The diagonal of a square with side 2 * half is about 2.83 * half, so 2.8 takes each bar
    // nearly into the corners. The two bars need calls of their own because the angle belongs to
    // the whole call.
    s.fill(it.position, it.angle + 45, box(0, 0, lw * 2, half * 2.8f), yellow);
    s.fill(it.position, it.angle - 45, box(0, 0, lw * 2, half * 2.8f), yellow);
}

void drawMarking(const Stage& s, const WorldView::Item& it) {
    Color c = it.base({0.95f, 0.95f, 0.92f, 0.9f});
    Strip m(it);
    // Shorter than eight widths means a solid mark: 0.3 x 2 is filled whole, while 0.3 x 30
    // becomes dashes 3 long with gaps of 3.
    if (m.len < m.wid * 8) return s.fill(it, box(0, 0, it.w, it.h), c);
    s.fillMany(it, m.stripes(3), c);  // a long thin marking is a dashed centre line
}

void drawZone(const Stage& s, const WorldView::Item& it) {
    // A goal area: its own see-through colour, breathing, inside a dashed border.
    float w = it.w, h = it.h;
    Color c = it.base({0.3f, 0.9f, 0.9f, 0.3f});
    s.fill(it, box(0, 0, w, h), withAlpha(c, 0.75f + 0.25f * pulse(s.time, 3)));
    Color edge = withAlpha(mix(c, kWhite, 0.5f), 0.9f);
    // The border is 3% of the shorter side but at least 0.2, so a small zone keeps a visible edge.
    const float lw = std::max(0.2f, std::min(w, h) * 0.03f), dash = 2, gap = 1.5f;
    std::vector<Path> dashes;
    // Dashes start every 3.5 units and the last is cut at the corner: for w = 8 they start at -4,
    // -0.5 and 3, the last only 1 long. Moving them in by lw / 2 keeps the border inside the zone.
    for (float t = -w / 2; t < w / 2; t += dash + gap) {
        float l = std::min(dash, w / 2 - t);
        dashes.push_back(box(t + l / 2, h / 2 - lw / 2, l, lw));
        dashes.push_back(box(t + l / 2, -h / 2 + lw / 2, l, lw));
    }
    // The same walk up the left and right sides, which starts again from the lower corners.
    for (float t = -h / 2; t < h / 2; t += dash + gap) {
        float l = std::min(dash, h / 2 - t);
        dashes.push_back(box(w / 2 - lw / 2, t + l / 2, lw, l));
        dashes.push_back(box(-w / 2 + lw / 2, t + l / 2, lw, l));
    }
    s.fillMany(it, dashes, edge);
}

void drawWall(const Stage& s, const WorldView::Item& it) {
    s.fill(it, box(0, 0, it.w, it.h), it.base({0.75f, 0.75f, 0.72f, 1}));
    Strip wall(it);
    // Bands are one and a half times as long as the wall is wide. The floor of 1 keeps a thin wall
    // from breaking into countless slivers and keeps the period above zero.
    s.fillMany(it, wall.stripes(std::max(1.0f, wall.wid * 1.5f)), {0.8f, 0.12f, 0.1f, 1});
}

void drawBuilding(const Stage& s, const WorldView::Item& it) {
    Color c = it.base({0.55f, 0.5f, 0.47f, 1});
    // The offset is in the building's own axes, so the shadow swings round with its angle.
    s.fill(it, box(0.5f, -0.5f, it.w, it.h), {0, 0, 0, 0.22f});  // shadow
    drawOutlined(s, it, box(0, 0, it.w, it.h), c, 2 * s.px);
    s.fill(it, box(0, 0, it.w * 0.7f, it.h * 0.7f), mix(c, kWhite, 0.15f));
    s.fill(it, box(0, 0, it.w * 0.7f, std::max(0.1f, it.h * 0.04f)), darker(c, 0.8f));  // the roof's ridge
}

void drawTree(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    // The crown is round whatever the item's proportions, as r comes from the shorter side. The
    // shadow leans one way and the highlight below goes the opposite way, which gives the
    // impression of height.
    s.fill(it, circle(0.15f * r, -0.15f * r, r), {0, 0, 0, 0.25f});
    s.fill(it, circle(0, 0, r), it.base({0.16f, 0.4f, 0.16f, 1}));
    s.fill(it, circle(-0.25f * r, 0.25f * r, r * 0.5f), {0.3f, 0.6f, 0.25f, 0.8f});
}

void drawFinish(const Stage& s, const WorldView::Item& it) {
    // A chequered band.
    float w = it.w, h = it.h;
    // Squares come out near one unit: a width of 20.4 gives 20 columns of 1.02. At least two each
    // way keeps the chequer recognisable on a thin line, and the cap of 64 limits the number of
    // paths on a huge one.
    int cols = std::clamp(int(std::round(w)), 2, 64), rows = std::clamp(int(std::round(h)), 2, 64);
    float cw = w / cols, ch = h / rows;
    s.fill(it, box(0, 0, w, h), {0.95f, 0.95f, 0.95f, 1});
    // The pale box is already down, so only the cells with an odd sum of row and column are added,
    // all in a single fill.
    std::vector<Path> dark;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r + c) % 2) dark.push_back(box(-w / 2 + cw * (c + 0.5f), -h / 2 + ch * (r + 0.5f), cw, ch));
    s.fillMany(it, dark, {0.08f, 0.08f, 0.08f, 1});
}

void drawPump(const Stage& s, const WorldView::Item& it) {
    // A forecourt across the road: a canopy band in the station's colour, two pumps on their
    // islands, a hose to each, and the word on the canopy.
    float w = it.w, h = it.h;
    Color c = it.base({0.95f, 0.75f, 0.1f, 1});
    s.fill(it, box(0.4f, -0.4f, w, h + 1), {0, 0, 0, 0.25f});
    s.fill(it, box(0, 0, w, h + 1), c);
    // A red trim along both long edges, clear of the word in the middle.
    float edge = (h + 1) / 2 - 0.2f;
    // For h = 3 the canopy reaches 2 from the middle, and each trim runs from 1.625 to 1.975, just
    // inside the edge.
    s.fillMany(it, {box(0, edge, w, 0.35f), box(0, -edge, w, 0.35f)}, {0.85f, 0.15f, 0.1f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // Each pump stands 2.2 in from its end of the canopy, so the look counts on a wide item:
        // at a width of 4.4 both would meet in the middle. Multiplying the hose offsets by side
        // puts the hoses on the outer sides.
        float x = side * (w / 2 - 2.2f);
        s.fill(it, roundBox(x, 0, 2.6f, 1.6f, 0.4f), {0.3f, 0.3f, 0.32f, 1});  // the island
        drawOutlined(s, it, roundBox(x, 0, 1.5f, 1.1f, 0.25f), {0.85f, 0.12f, 0.1f, 1}, s.px);
        s.fill(it, box(x, 0.15f, 0.9f, 0.4f), {0.85f, 0.95f, 1, 1});                      // the display
        s.fill(it, box(x + side * 0.95f, -0.2f, 0.18f, 0.9f), {0.08f, 0.08f, 0.08f, 1});  // the hose
        s.fill(it, circle(x + side * 0.95f, 0.3f, 0.22f), {0.08f, 0.08f, 0.08f, 1});
    }
    // Drawn last to lie over the canopy; it stays upright even if the forecourt is turned.
    label(s, it.position, "FUEL", std::min(h * 0.6f, 1.8f), {0.1f, 0.08f, 0.05f, 0.9f});
}

void drawBarrier(const Stage& s, const WorldView::Item& it) {
    // Even a very thin bar is drawn 0.4 wide so that it can be seen; its length is left as it is.
    Strip bar(it, 0.4f);
    s.fill(it, bar.whole(), {0.95f, 0.95f, 0.95f, 1});
    s.fillMany(it, bar.stripes(1.0f), {0.85f, 0.1f, 0.1f, 1});
}

void drawBonus(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    // The opacity of the field swings between 0.25 and 0.4, while the star on top stays steady.
    s.fill(it, box(0, 0, it.w, it.h), {0.2f, 0.8f, 0.3f, 0.25f + 0.15f * pulse(s.time, 4)});
    s.fill(it, star(0, 0, r * 0.8f, r * 0.35f, 5), {1, 0.85f, 0.2f, 1});
}

void drawCylinders(const Stage& s, const WorldView::Item& it) {
    Strip row(it);
    float cr = std::max(0.25f, row.wid / 2);
    // Allows at least 2.5 radii of length per cylinder: a row 10 long and 1 wide has radius 0.5
    // and takes 8, spaced 1.25 apart, which leaves gaps of 0.25. A row too short for that still
    // gets one.
    int n = std::max(1, int(row.len / (cr * 2.5f)));
    Color body = it.colliderOff ? Color{0.6f, 0.6f, 0.6f, 0.6f} : Color{1, 0.5f, 0.1f, 1};
    for (int i = 0; i < n; ++i) {
        // The half step centres each cylinder in its share of the length, leaving equal margins at
        // both ends.
        float t = -row.len / 2 + row.len * (i + 0.5f) / n;
        Vec2 c = row.alongY ? Vec2{0, t} : Vec2{t, 0};
        s.fill(it, circle(c.x, c.y, cr), body);
        s.fill(it, circle(c.x, c.y, cr * 0.55f), {1, 1, 1, it.colliderOff ? 0.5f : 1});
    }
}

void drawParking(const Stage& s, const WorldView::Item& it) {
    float w = it.w, h = it.h;
    // Either sign is enough to turn the place from blue to green.
    bool done = it.colliderOff || firstChildActive(*it.object);
    s.fill(it, box(0, 0, w, h), done ? Color{0.2f, 0.75f, 0.3f, 0.35f} : Color{0.2f, 0.45f, 0.95f, 0.3f});
    float lw = std::max(0.15f, std::min(w, h) * 0.06f);
    // Three sides only; the one towards +y stays open as the way in.
    s.fillMany(it, {box(-w / 2 + lw / 2, 0, lw, h), box(w / 2 - lw / 2, 0, lw, h), box(0, -h / 2 + lw / 2, w, lw)},
               {1, 1, 1, 0.9f});
    label(s, it.position, "P", std::min(w, h) * 0.6f, {1, 1, 1, 0.85f});
}

void drawHeart(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    // The halo goes down first and is 1.3 times as large, so it shows only as a rim round the
    // heart.
    if (firstChildActive(*it.object)) s.fill(it, circle(0, 0, r * 1.3f), {1, 0.4f, 0.5f, 0.3f});
    s.fill(it, heart(0, 0, r), {0.9f, 0.15f, 0.25f, 1});
}

void drawStars(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    if (firstChildActive(*it.object)) s.fill(it, circle(0, 0, r * 1.3f), {1, 0.9f, 0.3f, 0.3f});
    // Time is used directly as the phase, so the star turns one radian per unit of time.
    s.fill(it, star(0, 0, r, r * 0.45f, 5, float(s.time)), {1, 0.82f, 0.15f, 1});
}

void drawClapping(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    s.fill(it, circle(0, 0, r), {1, 0.85f, 0.3f, 0.35f});
    for (int i = 0; i < 8; ++i) {
        // Eight dots 45 degrees apart circle the centre together, their green rising from 0.4 to
        // 0.89 to run from orange to yellow.
        float a = i * kPi / 4 + float(s.time);
        s.fill(it, circle(std::cos(a) * r * 0.7f, std::sin(a) * r * 0.7f, r * 0.12f),
               {0.95f, 0.4f + 0.07f * i, 0.2f, 1});
    }
}

void drawCoin(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2;
    // The width follows a cosine, as a turning disc seen from the front would. The floor of 0.45
    // stops the coin from thinning to a line, and adding the position puts coins at different x
    // out of step with each other.
    float spin = std::max(0.45f, std::fabs(float(std::cos(s.time * 3 + it.position.x))));
    s.fill(it.position, 0, ellipse(0, -r * 0.15f, r * spin, r * 0.9f), {0, 0, 0, 0.25f});
    // Angle 0 is passed instead of the item's, so the coin spins about an upright axis however its
    // object is turned.
    s.fill(it.position, 0, ellipse(0, 0, r * spin, r), {0.72f, 0.5f, 0.05f, 1});
    s.fill(it.position, 0, ellipse(0, 0, r * spin * 0.8f, r * 0.8f), {1, 0.82f, 0.2f, 1});
    s.fill(it.position, 0, ellipse(-r * 0.2f * spin, r * 0.25f, r * spin * 0.25f, r * 0.2f), {1, 0.97f, 0.7f, 0.9f});
}

/// A prop already hit fades.
float fadeOf(const WorldView::Item& it) { return it.colliderOff ? 0.55f : 1; }

void drawCone(const Stage& s, const WorldView::Item& it) {
    float r = std::min(it.w, it.h) / 2, fade = fadeOf(it);
    s.fill(it, circle(r * 0.25f, -r * 0.25f, r), {0, 0, 0, 0.25f * fade});
    s.fill(it, roundBox(0, 0, it.w, it.h, r * 0.3f), withAlpha({0.15f, 0.15f, 0.15f, 1}, fade));
    // Orange, white and orange discs, each smaller than the one before, so the larger ones remain
    // visible as the cone's bands seen from above.
    s.fill(it, circle(0, 0, r * 0.85f), withAlpha({1, 0.45f, 0.05f, 1}, fade));
    s.fill(it, circle(0, 0, r * 0.55f), withAlpha(kWhite, fade));
    s.fill(it, circle(0, 0, r * 0.3f), withAlpha({1, 0.45f, 0.05f, 1}, fade));
}

void drawBin(const Stage& s, const WorldView::Item& it) {
    float fade = fadeOf(it);
    // The body takes the item's own colour; the dark opening and the grey bar across it are fixed.
    s.fill(it, ellipse(0, 0, it.w / 2, it.h / 2), withAlpha(it.base({0.15f, 0.45f, 0.2f, 1}), fade));
    s.fill(it, ellipse(0, 0, it.w * 0.38f, it.h * 0.38f), withAlpha({0.1f, 0.3f, 0.12f, 1}, fade));
    s.fill(it, box(0, 0, it.w * 0.5f, it.h * 0.08f), withAlpha({0.6f, 0.6f, 0.6f, 1}, fade));
}

void drawCrate(const Stage& s, const WorldView::Item& it) {
    float w = it.w, h = it.h;
    // The fade is put in here once; the shades made from c below are not faded again.
    Color c = withAlpha(it.base({0.65f, 0.45f, 0.22f, 1}), fadeOf(it));
    drawOutlined(s, it, box(0, 0, w, h), c, 1.5f * s.px);
    s.fill(it, box(0, 0, w * 0.8f, h * 0.8f), darker(c, 0.85f));
    // One strip for each diagonal, with sign mirroring it top to bottom. The corners reach 0.4 of
    // each side, which is exactly the edge of the inner panel.
    for (float sign : {-1.0f, 1.0f})
        s.fill(it,
               {{-w * 0.4f, -sign * h * 0.32f},
                {-w * 0.32f, -sign * h * 0.4f},
                {w * 0.4f, sign * h * 0.32f},
                {w * 0.32f, sign * h * 0.4f}},
               mix(c, kWhite, 0.15f));
}

void drawRoadBlock(const Stage& s, const WorldView::Item& it) {
    // Red and white bands across its length.
    float fade = fadeOf(it);
    drawOutlined(s, it, box(0, 0, it.w, it.h), withAlpha(it.base({0.9f, 0.15f, 0.1f, 1}), fade), 1.5f * s.px);
    Strip block(it);
    // A block 4 long and 1 wide gets int(4 / 0.7) = 5 bands of 0.8. The odd ones, 1 and 3, are
    // painted white, so red is left at both ends. The floor of 0.3 keeps the divisor above zero
    // for a very thin block.
    int bands = std::max(3, int(block.len / std::max(0.3f, block.wid * 0.7f)));
    std::vector<Path> white;
    for (int i = 1; i < bands; i += 2)
        white.push_back(block.band(-block.len / 2 + block.len * i / bands, block.len / bands, block.wid * 0.9f));
    s.fillMany(it, white, withAlpha(kWhite, fade));
}

void drawProp(const Stage& s, const WorldView::Item& it) {
    // Only these two shape names give the round, ringed prop; the rest, "sphere" included, are
    // drawn as a road block.
    if (*it.shape != "circle" && *it.shape != "cylinder") return drawRoadBlock(s, it);
    float r = std::min(it.w, it.h) / 2, fade = fadeOf(it);
    Color c = withAlpha(it.base({0.95f, 0.5f, 0.1f, 1}), fade);
    s.fill(it, circle(0, 0, r), c);
    s.fill(it, circle(0, 0, r * 0.6f), withAlpha({1, 1, 1, 0.95f}, fade));
    s.fill(it, circle(0, 0, r * 0.3f), c);
}

void drawBarrel(const Stage& s, const WorldView::Item& it) {
    // Drawn a little larger than its collider, with a hazard ring, to be seen at speed.
    float r = std::max(1.0f, std::min(it.w, it.h) / 2);
    // This one flag changes the whole look: the hazard ring goes, the body turns to a scorched
    // colour and the blast is drawn on top.
    bool exploded = firstChildActive(*it.object);
    Vec2 pos = it.position;
    s.fill(pos, 0, circle(r * 0.25f, -r * 0.25f, r), {0, 0, 0, 0.3f});
    if (!exploded) {
        std::vector<Path> hazard;
        // Taking every other eighth gives four wedges of 45 degrees with equal gaps. They reach
        // right to the centre, but the barrel is painted over them later, so only the part between
        // r and 1.35 * r is seen as a ring.
        for (int i = 0; i < 8; i += 2)
            hazard.push_back({{std::cos(i * kPi / 4) * r * 1.35f, std::sin(i * kPi / 4) * r * 1.35f},
                              {std::cos((i + 1) * kPi / 4) * r * 1.35f, std::sin((i + 1) * kPi / 4) * r * 1.35f},
                              {0, 0}});
        s.fill(pos, float(s.time * 20), circle(0, 0, r * 1.35f), {0.1f, 0.1f, 0.1f, 0.8f});
        s.fillMany(pos, float(s.time * 20), hazard, {1, 0.8f, 0.1f, 0.9f});
    }
    s.fill(pos, 0, circle(0, 0, r), exploded ? Color{0.2f, 0.15f, 0.12f, 1} : it.base({0.12f, 0.2f, 0.45f, 1}));
    // The reversed inner circle cuts the hole that makes this a rim and not a disc.
    s.fillMany(pos, 0, {circle(0, 0, r * 0.8f), Painter::reversed(circle(0, 0, r * 0.68f))},
               {0.85f, 0.85f, 0.9f, 0.8f});
    s.fill(pos, 0, {{0, r * 0.5f}, {r * 0.45f, -r * 0.3f}, {-r * 0.45f, -r * 0.3f}}, {1, 0.85f, 0.1f, 1});
    s.fill(pos, 0, box(0, r * 0.05f, r * 0.08f, r * 0.35f), {0.1f, 0.1f, 0.1f, 1});
    if (exploded) {
        // The two stars turn in opposite directions and have 11 and 9 points, so their outline
        // keeps changing. The larger one swells between 3.2 and 3.6 times r, far beyond the item's
        // own size.
        float f = pulse(s.time, 18);
        s.fill(pos, float(s.time * 40), star(0, 0, r * (3.2f + 0.4f * f), r * 1.6f, 11), {1, 0.45f, 0.05f, 0.85f});
        s.fill(pos, float(-s.time * 30), star(0, 0, r * (2.2f + 0.3f * f), r * 1.1f, 9), {1, 0.85f, 0.2f, 0.9f});
        s.fill(pos, 0, circle(0, 0, r * 0.9f), {1, 1, 0.8f, 0.8f});
    }
}

void drawPedestrian(const Stage& s, const WorldView::Item& it, Color body, Color hair) {
    // Seen from above: shoulders, arms swinging, the head; larger than the collider.
    // A figure's one animation is its fall: it lies down while any of its animator's bools is set.
    bool dead = false;
    // An object without an animator counts as standing.
    if (auto* an = it.object->GetComponent<Animator>())
        dead = std::any_of(an->bools.begin(), an->bools.end(), [](const auto& b) { return b.second; });
    // Three times the larger side, and never below 3: a figure of 0.5 is drawn with sc = 3, which
    // makes its shoulders 2.4 wide.
    float sc = std::max(1.0f, std::max(it.w, it.h)) * 3.0f;
    float a = it.angle;
    Vec2 pos = it.position;
    if (dead) {
        // The stain is placed at angle 0, before the figure is turned by 90 degrees to lie down on
        // it.
        s.fill(pos, 0, ellipse(0.1f * sc, -0.1f * sc, sc * 0.8f, sc * 0.6f), {0.6f, 0.05f, 0.05f, 0.8f});
        a += 90;
        body = darker(body, 0.7f);
    }
    if (!dead)  // a danger: a ring round the figure, breathing
        s.fillMany(pos, 0, {circle(0, 0, 0.62f * sc), Painter::reversed(circle(0, 0, 0.52f * sc))},
                   {1, 0.25f, 0.2f, 0.45f + 0.35f * pulse(s.time, 6)});
    s.fill(pos, a, ellipse(0.08f * sc, -0.08f * sc, 0.45f * sc, 0.3f * sc), {0, 0, 0, 0.25f});
    // One swing drives all four limbs. Each leg moves against the other, and each arm against the
    // leg on its own side. The position in the phase keeps figures at different x from marching in
    // step, and zero stops the limbs after a fall.
    float walk = dead ? 0 : float(std::sin(s.time * 8 + pos.x)) * 0.12f * sc;
    Color dark{0.15f, 0.15f, 0.2f, 1};
    s.fill(pos, a, ellipse(-0.14f * sc, walk, 0.08f * sc, 0.15f * sc), dark);
    s.fill(pos, a, ellipse(0.14f * sc, -walk, 0.08f * sc, 0.15f * sc), dark);
    s.fill(pos, a, ellipse(-0.4f * sc, -walk * 0.8f, 0.07f * sc, 0.14f * sc), darker(body, 0.8f));
    s.fill(pos, a, ellipse(0.4f * sc, walk * 0.8f, 0.07f * sc, 0.14f * sc), darker(body, 0.8f));
    // Painted after the limbs so that it hides their inner ends; the head and hair follow on top.
    s.fill(pos, a, roundBox(0, 0, 0.8f * sc, 0.36f * sc, 0.16f * sc), body);
    s.fill(pos, a, circle(0, 0.02f * sc, 0.17f * sc), {0.95f, 0.8f, 0.65f, 1});
    s.fill(pos, a, ellipse(0, -0.03f * sc, 0.17f * sc, 0.13f * sc), hair);
}
void drawMan(const Stage& s, const WorldView::Item& it) {
    drawPedestrian(s, it, it.base({0.2f, 0.4f, 0.8f, 1}), {0.35f, 0.22f, 0.12f, 1});
}
void drawWoman(const Stage& s, const WorldView::Item& it) {
    drawPedestrian(s, it, it.base({0.9f, 0.35f, 0.6f, 1}), {0.95f, 0.8f, 0.3f, 1});
}

void drawPeople(const Stage& s, const WorldView::Item& it) {
    // A group waiting: figures standing in a row along the longer side, facing the road.
    Strip row(it);
    const float size = std::max(1.0f, row.wid * 0.9f);  // a figure as wide as the group's place
    // A place 2 wide and 9 long gives size 1.8 and int(9 / 1.62) = 5 figures, spaced 1.8 apart.
    // Two is the least, since a single figure would not read as a group.
    int n = std::max(2, int(row.len / (size * 0.9f)));
    static const Color shirts[] = {
        {0.95f, 0.75f, 0.35f, 1}, {0.3f, 0.6f, 0.9f, 1}, {0.85f, 0.3f, 0.35f, 1}, {0.4f, 0.75f, 0.4f, 1}};
    for (int i = 0; i < n; ++i) {
        float t = -row.len / 2 + row.len * (i + 0.5f) / n;
        Vec2 c = row.alongY ? Vec2{0, t} : Vec2{t, 0};
        // Only the first figure wears the item's own colour; the others go through the table in
        // turn.
        Color shirt = i == 0 ? it.base(shirts[0]) : shirts[i % 4];
        // The body below is 1.1 * k wide, so this makes it exactly size wide and scales the other
        // parts with it.
        float k = size / 1.1f;
        s.fill(it, ellipse(c.x + 0.1f * k, c.y - 0.1f * k, 0.6f * k, 0.45f * k), {0, 0, 0, 0.25f});
        s.fill(it, roundBox(c.x, c.y, 1.1f * k, 0.55f * k, 0.25f * k), shirt);
        s.fill(it, circle(c.x, c.y, 0.27f * k), {0.95f, 0.8f, 0.65f, 1});
        s.fill(it, ellipse(c.x, c.y - 0.05f * k, 0.27f * k, 0.2f * k),
               i % 2 ? Color{0.95f, 0.8f, 0.3f, 1} : Color{0.3f, 0.2f, 0.12f, 1});
    }
}

// Gives a look that must not be seen an entry all the same, so that findLook recognises its name
// instead of returning null.
void drawNothing(const Stage&, const WorldView::Item&) {}

void drawCargo(const Stage& s, const WorldView::Item& it) {
    Color c = it.base({0.7f, 0.5f, 0.28f, 1});
    drawOutlined(s, it, box(0, 0, it.w, it.h), c, 1.5f * s.px);
    // Two straps crossing in the middle, each 8% of the side it is measured on but at least 0.08,
    // so they do not vanish on small cargo.
    s.fill(it, box(0, 0, it.w, std::max(0.08f, it.h * 0.08f)), darker(c, 0.7f));
    s.fill(it, box(0, 0, std::max(0.08f, it.w * 0.08f), it.h), darker(c, 0.7f));
}

void drawDrums(const Stage& s, const WorldView::Item& it) {
    // Drums standing in rows of two.
    float r = std::min(it.w / 4, 0.55f);
    // The drums of a pair stand a quarter of the width either side of the middle. With w = 2 and h
    // = 4 the radius is 0.5 and int(4 / 1.1) gives 3 rows, about 1.33 apart.
    int rows = std::max(1, int(it.h / (r * 2.2f)));
    std::vector<Path> lids;
    for (int i = 0; i < rows; ++i)
        for (float side : {-1.0f, 1.0f}) {
            float y = -it.h / 2 + it.h * (i + 0.5f) / rows;
            s.fill(it, circle(side * it.w / 4, y, r), it.base({0.12f, 0.2f, 0.45f, 1}));
            lids.push_back(circle(side * it.w / 4, y, r * 0.6f));
        }
    s.fillMany(it, lids, {0.75f, 0.78f, 0.85f, 0.8f});
}

void drawTrailer(const Stage& s, const WorldView::Item& it) {
    float w = it.w, h = it.h;
    Color c = it.base({0.85f, 0.85f, 0.82f, 1});
    s.fill(it, roundBox(0.3f, -0.3f, w, h, w * 0.08f), {0, 0, 0, 0.25f});
    // The wheels are centred on the body's edge at 0.47 * w. The body is painted later and covers
    // their inner halves, so only the outer halves stick out.
    for (float side : {-1.0f, 1.0f})
        for (float y : {-h * 0.3f, -h * 0.15f})
            s.fill(it, box(side * w * 0.47f, y, w * 0.14f, h * 0.12f), {0.08f, 0.08f, 0.08f, 1});
    // The drawbar starts 1% of the length inside the front edge, so the body painted next overlaps
    // it and no gap shows.
    s.fill(it, box(0, h / 2 + h * 0.06f, w * 0.12f, h * 0.14f), {0.3f, 0.3f, 0.3f, 1});
    drawOutlined(s, it, roundBox(0, 0, w * 0.94f, h, w * 0.08f), c, 1.5f * s.px);
    std::vector<Path> planks;
    // Four lines divide the deck into five equal boards; at h = 10 they lie at -3, -1, 1 and 3.
    for (int i = 1; i < 5; ++i) planks.push_back(box(0, -h / 2 + h * i / 5, w * 0.85f, std::max(0.05f, h * 0.01f)));
    s.fillMany(it, planks, darker(c, 0.8f));
}

void drawVehicle(const Stage& s, const WorldView::Item& it, bool truck, bool brakeLightsOn) {
    // Wheels under the body, a shadow, then the body: a truck has a cab ahead of its bed.
    float w = it.w, h = it.h, px = s.px;
    Color c = it.color;
    std::vector<Path> wheels;
    // Each wheel spans 0.36 to 0.56 of the width from the middle, so a strip of 0.06 * w shows
    // beside the body drawn later.
    for (float side : {-1.0f, 1.0f})
        for (float y : {h * 0.3f, -h * 0.3f})
            wheels.push_back(roundBox(side * w * 0.46f, y, w * 0.2f, h * 0.18f, w * 0.05f));
    s.fillMany(it, wheels, {0.06f, 0.06f, 0.06f, 1});
    s.fill(it, roundBox(0.08f * w, -0.08f * w, w, h, w * 0.2f), {0, 0, 0, 0.25f});
    const Color glass{0.22f, 0.3f, 0.4f, 1};
    if (truck) {
        // The cab takes the front 34%, and a gap of 6% separates it from the bed. At h = 10 the
        // bed runs from -5 to 1 and the cab from 1.6 to 5.
        float cabH = h * 0.34f;
        // Sized in plain units, not as a share of the truck; the bed painted next hides its front
        // end.
        s.fill(it, box(0, -h / 2 - 0.15f, 0.35f, 0.5f), {0.15f, 0.15f, 0.15f, 1});  // tow hitch
        drawOutlined(s, it, roundBox(0, -cabH / 2 - h * 0.03f, w * 0.96f, h - cabH - h * 0.06f, w * 0.06f),
                     {0.88f, 0.88f, 0.86f, 1}, 1.5f * px);
        std::vector<Path> ribs;
        // The ribs divide the length behind the cab into quarters.
        for (int i = 1; i < 4; ++i)
            ribs.push_back(box(0, -h / 2 + (h - cabH) * i / 4, w * 0.86f, std::max(0.05f, h * 0.012f)));
        s.fillMany(it, ribs, {0, 0, 0, 0.15f});
        drawOutlined(s, it, roundBox(0, h / 2 - cabH / 2, w, cabH, w * 0.18f), c, 1.5f * px);
        s.fill(it, roundBox(0, h / 2 - cabH * 0.28f, w * 0.8f, cabH * 0.22f, w * 0.05f), glass);
        s.fill(it, roundBox(0, h / 2 - cabH * 0.62f, w * 0.7f, cabH * 0.35f, w * 0.08f), mix(c, kWhite, 0.15f));
    } else {
        drawOutlined(s, it, roundBox(0, 0, w, h, w * 0.22f), c, 1.5f * px);
        // Narrower towards the front, while the rear window below narrows towards the back, so the
        // lighter roof between them looks raised.
        s.fill(it, {{-w * 0.38f, h * 0.12f}, {w * 0.38f, h * 0.12f}, {w * 0.32f, h * 0.3f}, {-w * 0.32f, h * 0.3f}},
               glass);  // windscreen
        s.fill(it, {{-w * 0.34f, -h * 0.3f}, {w * 0.34f, -h * 0.3f}, {w * 0.38f, -h * 0.18f}, {-w * 0.38f, -h * 0.18f}},
               glass);  // rear
        s.fill(it, roundBox(0, -h * 0.03f, w * 0.72f, h * 0.28f, w * 0.1f), mix(c, kWhite, 0.12f));
    }
    for (float side : {-1.0f, 1.0f}) {
        s.fill(it, ellipse(side * w * 0.32f, h / 2 - h * 0.03f, w * 0.11f, h * 0.025f), {1, 0.95f, 0.6f, 1});
        // Unlit lamps stay dark red. Lit ones also get a transparent glow that reaches past the
        // rear edge.
        Color brake = brakeLightsOn ? Color{1, 0.15f, 0.1f, 1} : Color{0.5f, 0.05f, 0.05f, 1};
        s.fill(it, box(side * w * 0.33f, -h / 2 + h * 0.02f, w * 0.2f, h * 0.03f), brake);
        if (brakeLightsOn)
            s.fill(it, ellipse(side * w * 0.33f, -h / 2 - h * 0.02f, w * 0.25f, h * 0.06f), {1, 0.1f, 0.05f, 0.35f});
    }
}
/// The vehicle being driven lights its brake lights; another of the same look does not.
bool driven(const WorldView::Item& it) {
    // An object without the component is not the driven one, so its lamps stay dark whatever the
    // stage says.
    auto* role = it.object->GetComponent<Role>();
    return role && role->role() == kPlayerRole;
}
void drawTruck(const Stage& s, const WorldView::Item& it) { drawVehicle(s, it, true, driven(it) && s.brakeLightsOn); }
void drawCar(const Stage& s, const WorldView::Item& it) { drawVehicle(s, it, false, driven(it) && s.brakeLightsOn); }

void drawFireworks(const Stage& s, const WorldView::Item& it) {
    s.fill(it, box(0, 0, std::min(it.w, 1.0f), std::min(it.h, 1.0f)), {0.25f, 0.2f, 0.3f, 1});
    // At most four children are shown as bursts, one for each colour in the table.
    std::size_t n = std::min<std::size_t>(it.object->childCount(), 4);
    static const Color burst[] = {{1, 0.3f, 0.3f, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.9f, 0.3f, 1}, {0.6f, 1, 0.5f, 1}};
    for (std::size_t k = 0; k < n; ++k) {
        GameObject* child = it.object->GetChild(k);
        if (!child || !child->activeSelf()) continue;
        Vec3 cp3 = child->transform().position();
        Vec2 cp{cp3.x, cp3.y};
        // A child lying exactly on its parent would burst on top of the launcher, so it is moved 2
        // up and 3 aside: even ones to the left, odd ones to the right.
        if (cp == it.position) cp = it.position + Vec2{(k % 2 ? 3.0f : -3.0f), 2.0f};
        // Runs from 0 to 1 in 1.25 units of time and starts over, while the radius grows from 1 to
        // 6 and the colour fades. The 0.37 per child staggers the bursts.
        float phase = float(std::fmod(s.time * 0.8 + k * 0.37, 1.0));
        float radius = 1 + phase * 5;
        Color col = withAlpha(burst[k % 4], 1 - phase * 0.8f);
        for (int i = 0; i < 14; ++i) {
            float a = i * 2 * kPi / 14;
            Vec2 d{std::cos(a), std::sin(a)};
            // Each spark is a streak over the outer half of the radius with a dot at its tip. The
            // points go through screen() directly, so the launcher's angle has no effect, and the
            // floor of 1.5 pixels keeps the sparks visible from afar.
            s.p.line(s.screen(cp + d * (radius * 0.5f)), s.screen(cp + d * radius), std::max(1.5f, 0.15f * s.ppu), col);
            s.p.fillCircle(s.screen(cp + d * radius), std::max(1.5f, 0.18f * s.ppu), col);
        }
    }
}

void drawFire(const Stage& s, const WorldView::Item& it) {
    float r = std::max(0.5f, std::min(it.w, it.h) / 2);
    Vec2 pos = it.position;
    s.fill(pos, 0, circle(0, 0, r), {0.15f, 0.1f, 0.08f, 0.5f});
    // A fire that is not burning leaves only the scorched patch.
    if (!firstChildActive(*it.object)) return;
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * kPi / 7;
        // Each flame flickers at its own speed, 9 to 15, and from its own starting point, so the
        // seven do not move together. The factor stays between 0.5 and 1.
        float flick = 0.75f + 0.25f * float(std::sin(s.time * (9 + i) + i));
        Vec2 c{std::cos(a) * r * 0.45f, std::sin(a) * r * 0.45f};
        s.fill(pos, 0,
               {{c.x, c.y + r * 0.9f * flick}, {c.x + r * 0.3f, c.y}, {c.x, c.y - r * 0.3f}, {c.x - r * 0.3f, c.y}},
               {1, 0.35f + 0.05f * i, 0.05f, 0.9f});
    }
    // Comes last to cover the feet of the flames with one bright core.
    s.fill(pos, 0, circle(0, 0, r * 0.45f), {1, 0.9f, 0.4f, 0.9f});
}

void drawArrow(const Stage& s, const WorldView::Item& it) {
    Color c = it.base({1, 0.85f, 0.1f, 1});
    float len = std::max(it.w, it.h), wid = std::min(it.w, it.h);
    // A sliver would be unreadable as an arrow: an item of 0.2 x 3 is drawn 1.8 wide. The arrow
    // points along the object's +y even when w is the longer side.
    if (wid < len * 0.4f) wid = len * 0.6f;
    float bob = 0.1f * len * pulse(s.time, 5);
    // The bob is turned by the item's angle, so the arrow nudges up to 10% of its length in the
    // direction it points. The shadow's offset below is not turned and falls the same way for
    // every arrow.
    Vec2 at = it.position + rotate({0, bob}, it.angle);
    s.fill(at + Vec2{0.3f, -0.3f}, it.angle, arrowShape(wid, len), {0, 0, 0, 0.25f});
    s.fill(at, it.angle, arrowShape(wid, len), withAlpha(c, 0.65f + 0.35f * pulse(s.time, 5)));
}

namespace {

// Stands outside the table; findLook hands it out for an empty name without searching.
const LookEntry kPlainLook{"", 7, LookEntry::Plain, drawPlain};

// The rows are searched by name from the top, so names must be unique, but their order is
// otherwise free, as "people" and "junction" near the end show. The exception is the first row,
// which must remain the ground. Different names may share one draw function, as "car" and
// "parked-car" do.
const LookEntry kLooks[] = {
    {"ground", 0, LookEntry::Plain, drawGround},
    {"road", 1, LookEntry::Plain, drawRoad},
    {"marking", 2, LookEntry::Plain, drawMarking},
    {"zone", 3, LookEntry::Plain, drawZone},
    {"wall", 4, LookEntry::Plain, drawWall},
    {"building", 5, LookEntry::Plain, drawBuilding},
    {"tree", 6, LookEntry::Plain, drawTree},
    {"finish", 8, LookEntry::Own, drawFinish},
    {"pump", 8, LookEntry::Own, drawPump},
    {"barrier", 9, LookEntry::Own, drawBarrier},
    {"bonus", 9, LookEntry::Own, drawBonus},
    {"cylinders", 9, LookEntry::Own, drawCylinders},
    {"parking", 9, LookEntry::Own, drawParking},
    {"heart", 9, LookEntry::Own, drawHeart},
    {"stars", 9, LookEntry::Own, drawStars},
    {"clapping", 9, LookEntry::Own, drawClapping},
    {"coin", 10, LookEntry::Own, drawCoin},
    {"cone", 11, LookEntry::Own, drawCone},
    {"bin", 11, LookEntry::Own, drawBin},
    {"crate", 11, LookEntry::Own, drawCrate},
    {"roadblock", 11, LookEntry::Own, drawRoadBlock},
    {"prop", 11, LookEntry::Own, drawProp},
    {"barrel", 12, LookEntry::Effect, drawBarrel},
    {"man", 13, LookEntry::Own, drawMan},
    {"woman", 13, LookEntry::Own, drawWoman},
    {"cargo", 14, LookEntry::Own, drawCargo},
    {"drums", 14, LookEntry::Own, drawDrums},
    {"trailer", 15, LookEntry::Vehicle, drawTrailer},
    {"parked-car", 16, LookEntry::Vehicle, drawCar},
    {"car", 17, LookEntry::Vehicle, drawCar},
    {"truck", 17, LookEntry::Vehicle, drawTruck},
    {"fireworks", 18, LookEntry::Effect, drawFireworks},
    {"fire", 19, LookEntry::Effect, drawFire},
    {"arrow", 20, LookEntry::Own, drawArrow},
    {"people", 13, LookEntry::Own, drawPeople},
    {"junction", 1, LookEntry::Plain, drawJunction},
    // Not drawn: its material's emission says whether the driven vehicle's brake lights are lit.
    {"brakelights", 0, LookEntry::Own, drawNothing},
};
// This is a copy, so its address differs from the one findLook gives for "ground"; compare entries
// by content, not by pointer.
const LookEntry kGroundLook = kLooks[0];

}  // namespace

const LookEntry& plainLook() { return kPlainLook; }
const LookEntry& groundLook() { return kGroundLook; }

// Null means the name is unknown, which is not the same as an empty name. The entries live as long
// as the program, so the pointer can be kept.
const LookEntry* findLook(std::string_view name) {
    if (name.empty()) return &kPlainLook;
    for (const LookEntry& l : kLooks)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace haul::looks
