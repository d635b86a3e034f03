/*
 * Draws named sprites from vector shapes. A table maps each name to a canvas size and a drawing
 * function; SpriteArt::draw looks the name up, makes an Art of that size, lets the function paint
 * on it and hands the canvas back. The drawing functions work in units of 1/128 of the canvas
 * height and Art's helpers turn these into pixels, so the same function serves any size. Shapes
 * are painted in call order, later ones over earlier ones, so the order of the calls within a
 * function is part of the picture.
 */
#include "SpriteArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "runtime/render/Painter.h"

namespace haul {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite{1, 1, 1, 1};
const Color kClear{0, 0, 0, 0};

/// Drawing in a 128 x 128 design space, whatever the canvas size.
struct Art {
    // The canvas must stay declared before the painter: members are initialised in this order, and
    // the painter is built from the canvas.
    Canvas canvas;
    Painter p;
    float s;
    // The scale comes from the height alone, so wide canvases get more units across: 512 x 256 has
    // a scale of 2 and is 256 units wide. The canvas starts transparent, and what a sprite leaves
    // unpainted stays so.
    Art(int w, int h) : canvas(w, h, kClear), p(canvas), s(float(h) / 128.0f) {}

    // Turns design units into pixels. Code that calls the painter directly must use this for
    // points and multiply its lengths by s itself.
    Vec2 v(float x, float y) const { return {x * s, y * s}; }
    Path path(std::initializer_list<Vec2> pts) const {
        Path out;
        for (Vec2 q : pts) out.push_back(v(q.x, q.y));
        return out;
    }
    void poly(std::initializer_list<Vec2> pts, Color c) { p.fillPath(path(pts), c); }
    // Position, size and corner radius are all in design units; a radius of 0 takes the plain
    // rectangle.
    void rect(float x, float y, float w, float h, Color c, float r = 0) {
        if (r > 0) p.fillRoundedRect({x * s, y * s, w * s, h * s}, r * s, c);
        else p.fillRect({x * s, y * s, w * s, h * s}, c);
    }
    void frame(float x, float y, float w, float h, float width, Color c, float r = 0) {
        p.strokeRoundedRect({x * s, y * s, w * s, h * s}, r * s, width * s, c);
    }
    void circle(float x, float y, float r, Color c) { p.fillCircle(v(x, y), r * s, c); }
    void ring(float x, float y, float r, float width, Color c) { p.strokeCircle(v(x, y), r * s, width * s, c); }
    void line(float x0, float y0, float x1, float y1, float width, Color c) {
        p.line(v(x0, y0), v(x1, y1), width * s, c);
    }
    /// An arc of a ring from angle a0 to a1 (degrees, clockwise from the top).
    void arc(float x, float y, float r, float width, float a0, float a1, Color c) {
        Path outer, inner;
        // One segment for about every 6 degrees, but at least 4: a half ring gets 30. The absolute
        // value lets a1 be smaller than a0.
        int n = std::max(4, int(std::fabs(a1 - a0) / 6));
        for (int i = 0; i <= n; ++i) {
            float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
            // Sine for x and minus cosine for y put 0 degrees at the top and 90 at the right, as y
            // grows downwards. r is the outer edge, and the width is taken inwards from it.
            outer.push_back(v(x + std::sin(a) * r, y - std::cos(a) * r));
            inner.push_back(v(x + std::sin(a) * (r - width), y - std::cos(a) * (r - width)));
        }
        Path shape = outer;
        // The inner edge is walked backwards so that the outline runs out along one edge and home
        // along the other; in the same direction the two ends would cross over.
        for (auto it = inner.rbegin(); it != inner.rend(); ++it) shape.push_back(*it);
        p.fillPath(shape, c);
    }
    // Alternates outer and inner corners, starting with a tip at the top: 5 points make 10
    // corners, 36 degrees apart.
    void star(float x, float y, float outer, float inner, int points, Color c) {
        Path pts;
        for (int i = 0; i < points * 2; ++i) {
            float r = (i % 2) ? inner : outer;
            float a = -kPi / 2 + i * kPi / points;
            pts.push_back(v(x + std::cos(a) * r, y + std::sin(a) * r));
        }
        p.fillPath(pts, c);
    }
    // Traces a heart-shaped curve in 64 steps. Its lowest point is 17 curve units below the
    // origin, so dividing by 17 puts the tip exactly `size` below y; the half width is 16/17 of
    // `size`.
    void heart(float x, float y, float size, Color c) {
        Path pts;
        for (int i = 0; i < 64; ++i) {
            float t = 2 * kPi * i / 64;
            float hx = 16 * std::pow(std::sin(t), 3.0f);
            float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            pts.push_back(v(x + hx / 17 * size, y - hy / 17 * size));
        }
        p.fillPath(pts, c);
    }
};

// ---- icons (128 x 128)

void coin(Art& a) {
    // Discs are stacked from large to small, and the 8 units between the radii 58 and 50 remain as
    // a dark rim.
    a.circle(64, 64, 58, {0.72f, 0.48f, 0.05f, 1});
    a.circle(64, 64, 50, {1, 0.8f, 0.16f, 1});
    a.ring(64, 64, 42, 4, {0.85f, 0.6f, 0.08f, 1});
    a.rect(56, 36, 16, 56, {0.85f, 0.6f, 0.08f, 1}, 4);
    a.circle(46, 44, 10, {1, 0.97f, 0.75f, 0.8f});
}
void heart(Art& a) {
    // The dark heart is larger and sits 2 units lower, which makes the rim thickest at the bottom:
    // the tips are at 124 and 116.
    a.heart(64, 68, 56, {0.6f, 0.05f, 0.1f, 1});
    a.heart(64, 66, 50, {0.92f, 0.16f, 0.26f, 1});
    a.circle(44, 48, 9, {1, 0.7f, 0.75f, 0.8f});
}
void star(Art& a) {
    a.star(64, 68, 60, 26, 5, {0.8f, 0.5f, 0.02f, 1});
    a.star(64, 68, 52, 22, 5, {1, 0.84f, 0.18f, 1});
}
void starWhite(Art& a) { a.star(64, 68, 58, 25, 5, kWhite); }
void lock(Art& a) {
    // The half ring spans x 34 to 94 and ends at y 54. The two bars under it are as wide as the
    // ring, 10 units, and carry it down into the body, which starts at y 58.
    a.arc(64, 54, 30, 10, -90, 90, kWhite);
    a.rect(34, 50, 10, 10, kWhite);
    a.rect(84, 50, 10, 10, kWhite);
    a.rect(22, 58, 84, 62, kWhite, 10);
    // Circle and slot go into one fill, as a single keyhole shape.
    a.p.fillPaths({Painter::ellipsePath(a.v(64, 82), 9 * a.s, 9 * a.s),
                   Painter::rectPath({58 * a.s, 84 * a.s, 12 * a.s, 22 * a.s})},
                  {0.2f, 0.2f, 0.25f, 1});
}
void unlock(Art& a) {
    // Here the shackle has a leg on the right alone, beyond the body's edge at x 94. Its left end
    // stops at y 40, 18 units above the body, and this gap is what tells the icon from the closed
    // lock.
    a.arc(88, 40, 26, 10, -90, 90, kWhite);
    a.rect(102, 40, 10, 24, kWhite);
    a.rect(10, 58, 84, 62, kWhite, 10);
    a.circle(52, 82, 9, {0.2f, 0.2f, 0.25f, 1});
    a.rect(46, 84, 12, 22, {0.2f, 0.2f, 0.25f, 1});
}
void pause(Art& a) {
    a.rect(30, 22, 24, 84, kWhite, 6);
    a.rect(74, 22, 24, 84, kWhite, 6);
}
void play(Art& a) { a.poly({{36, 18}, {108, 64}, {36, 110}}, kWhite); }
void close(Art& a) {
    a.line(26, 26, 102, 102, 20, kWhite);
    a.line(102, 26, 26, 102, 20, kWhite);
}
// Draws the arrow pointing up and turns it clockwise by the given degrees, so 90 points right. The
// table makes all four arrow sprites from it.
void arrow(Art& a, float degrees) {
    Path pts = a.path({{64, 10}, {114, 60}, {82, 60}, {82, 118}, {46, 118}, {46, 60}, {14, 60}});
    Path centred;
    // The points are already in pixels, so the centre taken off is scaled too. The outline has to
    // lie around the origin for the turn to be about its middle; the transform then moves it back
    // to the centre.
    for (Vec2 q : pts) centred.push_back({q.x - 64 * a.s, q.y - 64 * a.s});
    a.p.fillPath(Painter::transformed(centred, a.v(64, 64), degrees), kWhite);
}
void back(Art& a) { a.poly({{14, 64}, {60, 20}, {60, 46}, {114, 46}, {114, 82}, {60, 82}, {60, 108}}, kWhite); }
void horn(Art& a) {
    a.poly({{14, 48}, {40, 48}, {84, 18}, {84, 110}, {40, 80}, {14, 80}}, kWhite);
    // Both waves are centred on the horn's mouth at x 84 and open around 90 degrees, to the right.
    // The outer one ends at 84 + 44 = 128, the very edge of the canvas.
    a.arc(84, 64, 30, 7, 40, 140, kWhite);
    a.arc(84, 64, 44, 7, 45, 135, kWhite);
}
void gear(Art& a) {
    Path teeth;
    for (int i = 0; i < 16; ++i) {
        float r = (i % 2) ? 46 : 58;
        // Each of the 16 steps of 22.5 degrees gives two corners at one radius, covering 0.9 of
        // the step; the last 0.1, or 2.25 degrees, is the slanted flank to the next radius. Even
        // steps are teeth and odd ones gaps, so there are 8 teeth.
        for (int k = 0; k < 2; ++k) {
            float ang = (i + k * 0.9f) * 2 * kPi / 16 - kPi / 2;
            teeth.push_back(a.v(64 + std::cos(ang) * r, 64 + std::sin(ang) * r));
        }
    }
    // The centre disc is reversed to wind against the teeth, which cuts it out as a hole; drawing
    // a clear disc on top would not remove the white below.
    a.p.fillPaths({teeth, Painter::reversed(Painter::ellipsePath(a.v(64, 64), 18 * a.s, 18 * a.s))}, kWhite);
}
// The loudspeaker body shared by the on and off icons, kept to the left so that the waves or the
// cross fit beside it.
void speaker(Art& a) { a.poly({{10, 46}, {32, 46}, {62, 18}, {62, 110}, {32, 82}, {10, 82}}, kWhite); }
void soundOn(Art& a) {
    speaker(a);
    a.arc(62, 64, 30, 8, 40, 140, kWhite);
    a.arc(62, 64, 50, 8, 45, 135, kWhite);
}
void soundOff(Art& a) {
    speaker(a);
    a.line(78, 44, 116, 84, 10, kWhite);
    a.line(116, 44, 78, 84, 10, kWhite);
}
// Shared by both music icons. The round heads are drawn over the feet of the stems, and the beam
// rises 12 units to the right, so the right stem and head sit 8 units higher than the left.
void note(Art& a) {
    a.rect(44, 20, 10, 78, kWhite);
    a.rect(94, 12, 10, 78, kWhite);
    a.poly({{44, 20}, {104, 8}, {104, 26}, {44, 38}}, kWhite);
    a.p.fillEllipse(a.v(38, 100), 18 * a.s, 13 * a.s, kWhite);
    a.p.fillEllipse(a.v(88, 92), 18 * a.s, 13 * a.s, kWhite);
}
void musicOn(Art& a) { note(a); }
void musicOff(Art& a) {
    note(a);
    a.line(16, 12, 116, 112, 10, kWhite);
}
void steeringWheel(Art& a) {
    a.ring(64, 64, 58, 12, kWhite);
    a.circle(64, 64, 14, kWhite);
    a.line(10, 60, 118, 60, 12, kWhite);
    a.line(64, 64, 64, 118, 12, kWhite);
}
void pedal(Art& a, bool gas) {
    a.rect(30, 10, 68, 108, kWhite, 14);
    Color groove{0.55f, 0.55f, 0.6f, 1};
    // Gas gets five thin grooves and brake three thick ones. Both start at y 22 and stay on the
    // plate, which ends at 118: the last gas groove is at 22 + 4 * 18 = 94 to 102, the last brake
    // groove at 22 + 2 * 28 = 78 to 92.
    for (int i = 0; i < (gas ? 5 : 3); ++i) a.rect(40, 22 + i * (gas ? 18 : 28), 48, gas ? 8 : 14, groove, 3);
}
void clock(Art& a) {
    a.ring(64, 64, 56, 10, kWhite);
    a.line(64, 64, 64, 28, 9, kWhite);
    a.line(64, 64, 90, 78, 9, kWhite);
    a.circle(64, 64, 7, kWhite);
}
void trophy(Art& a) {
    Color gold{1, 0.8f, 0.15f, 1}, dark{0.78f, 0.52f, 0.05f, 1};
    // The handles are whole rings drawn first; the cup then hides their inner halves.
    a.ring(28, 44, 18, 7, dark);
    a.ring(100, 44, 18, 7, dark);
    a.poly({{28, 14}, {100, 14}, {96, 56}, {64, 80}, {32, 56}}, gold);
    a.rect(56, 76, 16, 22, dark);
    a.rect(34, 98, 60, 18, gold, 4);
    a.circle(48, 32, 7, {1, 0.97f, 0.75f, 0.8f});
}
void video(Art& a) {
    a.rect(8, 30, 84, 68, kWhite, 12);
    a.poly({{94, 54}, {120, 36}, {120, 92}, {94, 74}}, kWhite);
    a.poly({{38, 46}, {64, 64}, {38, 82}}, {0.2f, 0.2f, 0.25f, 1});
}
void gift(Art& a) {
    Color box{0.9f, 0.2f, 0.3f, 1}, ribbon{1, 0.85f, 0.2f, 1};
    a.rect(18, 56, 92, 62, box, 6);
    // The lid is 6 units wider than the box on each side and slightly lighter. The ribbon comes
    // after both so that it crosses them unbroken.
    a.rect(12, 40, 104, 22, mix(box, kWhite, 0.15f), 6);
    a.rect(56, 40, 16, 78, ribbon);
    a.p.fillEllipse(a.v(48, 32), 18 * a.s, 11 * a.s, ribbon);
    a.p.fillEllipse(a.v(80, 32), 18 * a.s, 11 * a.s, ribbon);
}
void check(Art& a) { a.poly({{12, 66}, {30, 48}, {52, 70}, {98, 22}, {116, 40}, {52, 106}}, kWhite); }
void home(Art& a) {
    a.poly({{64, 12}, {120, 62}, {104, 62}, {104, 116}, {24, 116}, {24, 62}, {8, 62}}, kWhite);
    a.rect(52, 80, 24, 36, {0.2f, 0.2f, 0.25f, 1}, 3);
}
void restart(Art& a) {
    // The ring leaves a gap of 60 degrees at the top. The arrowhead covers the end at 330 degrees,
    // near (40, 24), and points right into the gap, so the icon reads as a clockwise turn.
    a.arc(64, 66, 48, 14, 30, 330, kWhite);
    a.poly({{42, 4}, {76, 26}, {40, 46}}, kWhite);
}
void next(Art& a) {
    a.poly({{14, 18}, {62, 64}, {14, 110}}, kWhite);
    a.poly({{62, 18}, {110, 64}, {62, 110}}, kWhite);
}
void share(Art& a) {
    a.line(36, 64, 92, 30, 8, kWhite);
    a.line(36, 64, 92, 98, 8, kWhite);
    a.circle(32, 64, 18, kWhite);
    a.circle(96, 28, 18, kWhite);
    a.circle(96, 100, 18, kWhite);
}
void shop(Art& a) {
    a.poly({{6, 22}, {26, 22}, {36, 38}, {120, 38}, {104, 86}, {40, 86}}, kWhite);
    a.line(24, 22, 44, 100, 7, kWhite);
    a.rect(40, 96, 64, 8, kWhite, 3);
    a.circle(48, 112, 9, kWhite);
    a.circle(96, 112, 9, kWhite);
}
void info(Art& a) {
    a.circle(64, 64, 58, kWhite);
    a.circle(64, 34, 9, {0.2f, 0.2f, 0.25f, 1});
    a.rect(56, 52, 16, 48, {0.2f, 0.2f, 0.25f, 1}, 4);
}
void fire(Art& a) {
    // Three layers from dark to bright, each inside the one before.
    a.poly({{64, 6}, {98, 52}, {108, 84}, {96, 112}, {64, 124}, {32, 112}, {20, 84}, {34, 48}, {48, 62}},
           {0.95f, 0.3f, 0.05f, 1});
    a.poly({{64, 46}, {84, 78}, {86, 100}, {64, 116}, {42, 100}, {46, 76}}, {1, 0.75f, 0.1f, 1});
    a.p.fillEllipse(a.v(64, 100), 12 * a.s, 14 * a.s, {1, 0.95f, 0.6f, 1});
}
void joystickBase(Art& a) {
    a.circle(64, 64, 62, {1, 1, 1, 0.35f});
    a.ring(64, 64, 62, 4, kWhite);
    for (float deg : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // A marker given around the origin with its tip 56 units up. Turning it in quarter steps
        // makes the four direction marks, all within the ring of radius 62.
        Path tri = {{0, -56}, {8, -44}, {-8, -44}};
        Path scaled;
        for (Vec2 q : tri) scaled.push_back({q.x * a.s, q.y * a.s});
        a.p.fillPath(Painter::transformed(scaled, a.v(64, 64), deg), kWhite);
    }
}
void joystickKnob(Art& a) {
    a.circle(64, 64, 60, {0.85f, 0.85f, 0.88f, 1});
    a.circle(64, 64, 50, kWhite);
    a.circle(52, 50, 14, {1, 1, 1, 0.9f});
}
void tilt(Art& a) {
    // The phone is laid out around the origin so that it can be turned about its own centre. The
    // arcs beside it are centred on 270 and 90 degrees, the left and right sides.
    Path phone = Painter::roundedRectPath({-26 * a.s, -50 * a.s, 52 * a.s, 100 * a.s}, 10 * a.s);
    a.p.fillPath(Painter::transformed(phone, a.v(64, 64), -20), kWhite);
    a.arc(64, 64, 60, 6, 240, 300, kWhite);
    a.arc(64, 64, 60, 6, 60, 120, kWhite);
}
// Draws either vehicle facing right. Wheels come last in both branches so that they cover the
// lower edge of the body, each tyre before its hub.
void vehicle(Art& a, bool truck) {
    // Side view. Car: body, cabin and two wheels; truck: cab and a box.
    Color body = truck ? Color{0.95f, 0.62f, 0.1f, 1} : Color{0.86f, 0.14f, 0.12f, 1};
    Color glass{0.55f, 0.78f, 0.95f, 1}, tyre{0.1f, 0.1f, 0.12f, 1}, hub{0.75f, 0.75f, 0.78f, 1};
    if (truck) {
        a.rect(6, 24, 78, 64, {0.92f, 0.92f, 0.9f, 1}, 6);
        a.frame(6, 24, 78, 64, 3, {0.6f, 0.6f, 0.6f, 1}, 6);
        a.poly({{86, 40}, {108, 40}, {122, 62}, {122, 90}, {86, 90}}, body);
        a.poly({{92, 46}, {106, 46}, {116, 62}, {92, 62}}, glass);
        a.rect(4, 86, 120, 10, {0.3f, 0.3f, 0.32f, 1}, 3);
        for (float x : {26.0f, 52.0f, 104.0f}) {
            a.circle(x, 100, 15, tyre);
            a.circle(x, 100, 7, hub);
        }
    } else {
        a.poly({{6, 80}, {10, 62}, {34, 56}, {48, 36}, {88, 36}, {106, 56}, {122, 62}, {124, 84}, {6, 88}}, body);
        a.poly({{52, 42}, {70, 42}, {70, 56}, {40, 56}}, glass);
        a.poly({{76, 42}, {86, 42}, {98, 56}, {76, 56}}, glass);
        a.rect(116, 64, 8, 6, {1, 0.95f, 0.6f, 1}, 2);
        for (float x : {32.0f, 98.0f}) {
            a.circle(x, 88, 16, tyre);
            a.circle(x, 88, 8, hub);
        }
    }
}
void car(Art& a) { vehicle(a, false); }
void truck(Art& a) { vehicle(a, true); }
/// A cab at the front (right) of a chassis, with its wheels: the base of the shop's trucks.
void cabOn(Art& a, Color body, float chassisFrom, std::initializer_list<float> wheels) {
    Color glass{0.55f, 0.78f, 0.95f, 1}, tyre{0.1f, 0.1f, 0.12f, 1}, hub{0.75f, 0.75f, 0.78f, 1};
    // The right end is fixed at x 124 and the length follows from the start: from 4 it is 120
    // units. Callers draw their load first, as the chassis, cab and wheels go over it.
    a.rect(chassisFrom, 86, 124 - chassisFrom, 10, {0.3f, 0.3f, 0.32f, 1}, 3);
    a.poly({{86, 36}, {106, 36}, {122, 60}, {122, 90}, {86, 90}}, body);
    a.poly({{92, 42}, {104, 42}, {116, 60}, {92, 60}}, glass);
    a.rect(118, 70, 6, 6, {1, 0.95f, 0.6f, 1}, 2);
    for (float x : wheels) {
        a.circle(x, 100, 14, tyre);
        a.circle(x, 100, 6.5f, hub);
    }
}
void tanker(Art& a) {
    // A silver tank on the chassis, with its bands and a hatch, and a green cab.
    Color tank{0.78f, 0.8f, 0.84f, 1};
    // A corner radius of 22 on a height of 46 makes the ends almost half circles. The tank's
    // bottom at y 86 rests on the top of the chassis.
    a.rect(4, 40, 80, 46, tank, 22);
    a.rect(10, 46, 68, 8, mix(tank, kWhite, 0.5f), 4);
    for (float x : {24.0f, 44.0f, 64.0f}) a.rect(x, 40, 4, 46, {0.55f, 0.57f, 0.62f, 1});
    a.rect(36, 32, 16, 8, {0.55f, 0.57f, 0.62f, 1}, 2);
    cabOn(a, {0.16f, 0.6f, 0.32f, 1}, 4, {22.0f, 50.0f, 104.0f});
}
void heavyHauler(Art& a) {
    // A low flatbed carrying a crate under straps, and a tall blue cab with an exhaust stack.
    a.rect(2, 78, 86, 10, {0.35f, 0.3f, 0.25f, 1}, 2);
    a.rect(10, 38, 66, 40, {0.7f, 0.5f, 0.26f, 1}, 3);
    a.frame(10, 38, 66, 40, 3, {0.45f, 0.3f, 0.15f, 1}, 3);
    // The straps reach 2 units past the crate above and below, so they seem to wrap around it.
    for (float x : {28.0f, 56.0f}) a.rect(x, 36, 4, 44, {0.95f, 0.8f, 0.1f, 1});
    a.rect(82, 18, 5, 22, {0.35f, 0.35f, 0.38f, 1}, 2);
    cabOn(a, {0.15f, 0.35f, 0.8f, 1}, 2, {16.0f, 40.0f, 64.0f, 104.0f});
}

// ---- wider art

void logo(Art& a) {  // 512 x 256: a truck on a road under a sun
    // The sun goes first, so the truck's cab, which reaches x 204, covers its left edge.
    a.circle(420 / 2.0f, 40, 26, {1, 0.8f, 0.2f, 1});
    a.rect(0, 96, 256, 32, {0.25f, 0.26f, 0.3f, 1}, 6);
    for (int i = 0; i < 6; ++i) a.rect(8.0f + i * 42, 110, 24, 4, {1, 0.85f, 0.2f, 1});
    // The truck, drawn in the left half of the design space (256 units wide at this height).
    Color body{0.95f, 0.62f, 0.1f, 1};
    a.rect(40, 36, 110, 56, {0.95f, 0.95f, 0.93f, 1}, 6);
    a.frame(40, 36, 110, 56, 3, {0.3f, 0.3f, 0.32f, 1}, 6);
    a.poly({{152, 50}, {184, 50}, {204, 72}, {204, 94}, {152, 94}}, body);
    a.poly({{160, 56}, {180, 56}, {194, 72}, {160, 72}}, {0.55f, 0.78f, 0.95f, 1});
    for (float x : {64.0f, 98.0f, 182.0f}) {
        a.circle(x, 98, 13, {0.1f, 0.1f, 0.12f, 1});
        a.circle(x, 98, 6, {0.75f, 0.75f, 0.78f, 1});
    }
}
void background(Art& a) {  // 640 x 360: sky, hills and a road, for menu backdrops
    // The width in design units, about 227.6 for 640 x 360, so the scenery fills the canvas
    // whatever its proportions.
    const float w = float(a.canvas.width()) / a.s;
    a.rect(0, 0, w, 100, {0.75f, 0.88f, 1, 1});  // opaque under the bands' soft edges, and the haze
    for (int i = 0; i < 32; ++i) {
        float t = i / 31.0f;
        // Bands start 2.5 units apart but are 2.6 high, and the small overlap hides the seams. The
        // last has t = 1, the same colour as the base below it, so the gradient ends without an
        // edge.
        a.rect(0, i * 2.5f, w, 2.6f, mix({0.3f, 0.55f, 0.9f, 1}, {0.75f, 0.88f, 1, 1}, t));
    }
    a.circle(w * 0.8f, 22, 12, {1, 0.93f, 0.6f, 1});
    Path hills{a.v(0, 128)};
    for (int i = 0; i <= 48; ++i) {
        float x = w * i / 48;
        // Two sine waves of different lengths keep the skyline from looking regular. It stays
        // between y 64 and 96, so it is above the road's top at 100 along the whole width.
        hills.push_back(a.v(x, 80 - 10 * std::sin(x / 18) - 6 * std::sin(x / 7 + 1)));
    }
    // Closes the outline through the bottom corner; the road is painted over the lower part
    // afterwards.
    hills.push_back(a.v(w, 128));
    a.p.fillPath(hills, {0.35f, 0.6f, 0.3f, 1});
    a.rect(0, 100, w, 28, {0.3f, 0.31f, 0.34f, 1});
    for (float x = 4; x < w; x += 24) a.rect(x, 113, 12, 2.5f, {1, 0.88f, 0.3f, 1});
}

// The canvas size in pixels and the function that paints it. The height sets the scale, so a 512 x
// 512 entry draws the same 128 units at four times the size.
struct Entry {
    int width, height;
    std::function<void(Art&)> draw;
};

// The single list behind both names() and draw(), so a new sprite needs just an entry here. It is
// built on first use. The transparent comparison lets find take a string_view without making a
// string, and a repeated name would be dropped without an error.
const std::map<std::string, Entry, std::less<>>& table() {
    static const std::map<std::string, Entry, std::less<>> t = {
        {"coin", {128, 128, coin}},
        {"heart", {128, 128, heart}},
        {"star", {128, 128, star}},
        {"star_white", {128, 128, starWhite}},
        {"lock", {128, 128, lock}},
        {"unlock", {128, 128, unlock}},
        {"pause", {128, 128, pause}},
        {"play", {128, 128, play}},
        {"close", {128, 128, close}},
        {"back", {128, 128, back}},
        {"arrow_up", {128, 128, [](Art& a) { arrow(a, 0); }}},
        {"arrow_right", {128, 128, [](Art& a) { arrow(a, 90); }}},
        {"arrow_down", {128, 128, [](Art& a) { arrow(a, 180); }}},
        {"arrow_left", {128, 128, [](Art& a) { arrow(a, 270); }}},
        {"horn", {128, 128, horn}},
        {"gear", {128, 128, gear}},
        {"sound_on", {128, 128, soundOn}},
        {"sound_off", {128, 128, soundOff}},
        {"music_on", {128, 128, musicOn}},
        {"music_off", {128, 128, musicOff}},
        {"steering_wheel", {128, 128, steeringWheel}},
        {"pedal_gas", {128, 128, [](Art& a) { pedal(a, true); }}},
        {"pedal_brake", {128, 128, [](Art& a) { pedal(a, false); }}},
        {"clock", {128, 128, clock}},
        {"trophy", {128, 128, trophy}},
        {"video", {128, 128, video}},
        {"gift", {128, 128, gift}},
        {"check", {128, 128, check}},
        {"home", {128, 128, home}},
        {"restart", {128, 128, restart}},
        {"next", {128, 128, next}},
        {"share", {128, 128, share}},
        {"shop", {128, 128, shop}},
        {"info", {128, 128, info}},
        {"fire", {128, 128, fire}},
        {"joystick_base", {128, 128, joystickBase}},
        {"joystick_knob", {128, 128, joystickKnob}},
        {"tilt", {128, 128, tilt}},
        // The shop's vehicles are shown large (about 1200 px across on a 3840 x 2160 screen).
        {"car", {512, 512, car}},
        {"truck", {512, 512, truck}},
        {"tanker", {512, 512, tanker}},
        {"heavy_hauler", {512, 512, heavyHauler}},
        {"logo", {512, 256, logo}},
        {"background", {640, 360, background}},
    };
    return t;
}

}  // namespace

// Collects the table's keys once and returns the same list from then on. The order is the map's,
// sorted by name, not the order in which the entries are written.
const std::vector<std::string>& SpriteArt::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (auto& [name, e] : table()) out.push_back(name);
        return out;
    }();
    return n;
}

Canvas SpriteArt::draw(std::string_view name) {
    auto it = table().find(name);
    if (it == table().end()) throw std::invalid_argument("no sprite art named '" + std::string(name) + "'");
    // A fresh canvas for each call, so no drawing carries over from one sprite to the next.
    Art art(it->second.width, it->second.height);
    it->second.draw(art);
    // The move is needed because a member of a local object is not moved on return by itself;
    // without it the pixels would be copied.
    return std::move(art.canvas);
}

}  // namespace haul
