/*
 * Paints an engine's scene on a canvas: the world or a plain background first, then the widget
 * trees, text areas, registered layers and the caller's overlay. When frames are kept, the first
 * part and the rest are gathered in two draw lists, handed to base_ and kept_, which bring them
 * onto the canvas. Widgets are recorded in items_ as they are drawn, and hit reads that list
 * backwards, so what was painted last is found first.
 */
#include "runtime/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "runtime/core/Engine.h"
#include "runtime/render/GuiRecorder.h"

namespace haul {

namespace {
// Built on first use, so a layer can be registered during static initialisation, whatever order
// the source files are set up in.
std::vector<SceneRenderer::Layer>& layers() {
    static std::vector<SceneRenderer::Layer> all;
    return all;
}
}  // namespace

// Layers are drawn in the order they were added, later ones on top.
void SceneRenderer::addLayer(Layer layer) { layers().push_back(std::move(layer)); }

namespace {

const Color kBackground{0.10f, 0.12f, 0.16f, 1};
const Color kDefaultButton{0.18f, 0.42f, 0.78f, 1};
const Color kSliderTrack{0.12f, 0.13f, 0.16f, 0.9f};
const Color kSliderFill{0.28f, 0.78f, 0.36f, 1};

enum class Look { Normal, Hover, Pressed, Disabled };

/// A button's own graphics change with its state, as a tint of their colour.
Color tint(Color c, Look look) {
    switch (look) {
        case Look::Normal: return c;
        // The white carries c.a, so mixing changes the colour but not the opacity: a channel of
        // 0.5 becomes 0.59.
        case Look::Hover: return mix(c, {1, 1, 1, c.a}, 0.18f);
        case Look::Pressed: return darker(c, 0.7f);
        case Look::Disabled: {
            // Brightness as the eye weighs it, green most. The colour goes three quarters of the
            // way to this grey, then is darkened and thinned: opaque white ends as 0.8 grey with
            // alpha 0.6.
            float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            Color g = mix(c, {grey, grey, grey, c.a}, 0.75f);
            return withAlpha(darker(g, 0.8f), 0.6f);
        }
    }
    return c;
}

FillMask fillOf(const Image& img) {
    FillMask f;
    f.amount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    // A full image keeps the Full method whatever its fillMethod says. Below that, a name not
    // known here falls back to horizontal.
    if (f.amount >= 1) return f;
    if (img.fillMethod == "radial" || img.fillMethod == "radial360") f.method = FillMask::Method::Radial;
    else if (img.fillMethod == "vertical") f.method = FillMask::Method::Vertical;
    else f.method = FillMask::Method::Horizontal;
    return f;
}

// The object itself counts too, so the answer is the same for text on the button and for a label
// somewhere beneath it.
bool insideButton(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* b = p->GetComponent<Button>(); b && b->enabled()) return true;
    return false;
}

}  // namespace

SceneRenderer::SceneRenderer(std::filesystem::path assetDir) : fonts_(assetDir), sprites_(assetDir) {}

// One renderer per directory, made on first request. Entries are never removed and sit behind
// pointers, so the reference stays valid as the map grows. The lock covers the lookup only, not
// the use of the renderer. Paths are compared as written, so two spellings of one directory get
// two renderers.
SceneRenderer& SceneRenderer::forAssets(const std::filesystem::path& assetDir) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<SceneRenderer>> renderers;
    std::lock_guard lock(mutex);
    auto& r = renderers[assetDir];
    if (!r) r = std::make_unique<SceneRenderer>(assetDir);
    return *r;
}

Canvas SceneRenderer::render(Engine& engine, int factor, const RenderOptions& options) {
    factor = std::max(1, factor);
    Canvas canvas(kCanvasWidth * factor, kCanvasHeight * factor, kBackground);
    render(engine, canvas, options);
    return canvas;
}

void SceneRenderer::render(Engine& engine, Canvas& canvas, const RenderOptions& options) {
    // Already set when drawing code calls render again from inside a frame. Such an inner call
    // must not trim the fonts, since the outer frame's lists may hold pointers to their masks; it
    // also leaves layout_ alone and keeps nothing.
    const bool nested = rendering_;
    const bool keep = !nested && keeping_;
    // Masks of text a kept frame drew may go: the next frame then paints everything again.
    if (!nested && fonts_.trim()) forgetKept();
    rendering_ = true;
    Painter painter(canvas);
    items_.clear();
    UiPainter ui(painter, fonts_, sprites_, items_, options.safeArea);
    if (!nested) layout_ = ui.layout();
    if (ui.layout().portrait()) {
        // Too narrow for the game's screens: rather than a tiny game, ask for landscape.
        drawTurnDevice(painter);
        // This early way out has to restore the flag as well, or each later frame would be taken
        // for a nested one.
        rendering_ = nested;
        return;
    }
    // The world covers the whole picture with its ground: the background only where there is none.
    // The world, else the background, is the kept base: painted again only where it changed.
    DrawList under;
    if (keep) painter.keepIn(&under);
    // With the world switched off it is not asked at all; a false from its draw also leads to the
    // plain background.
    if (!options.world || !world_.draw(engine, painter, fonts_, options.camera ? &*options.camera : nullptr))
        painter.fillRect({0, 0, float(canvas.width()), float(canvas.height())}, kBackground);
    if (keep) {
        // The painter must let go of the list before it is moved away, and draw directly again.
        painter.keepIn(nullptr);
        base_.draw(std::move(under), canvas);
    }
    // What lies over the world changes little from frame to frame: it goes on the kept layer.
    DrawList over;
    if (keep) painter.keepIn(&over);
    // Each root starts from an empty anchor, so nothing carries over from one tree to the next.
    for (GameObject* root : engine.roots()) drawWidgets(*root, ui, options, Anchor{});
    if (!nested) {
        GuiRecorder gui;
        gui.collect(engine);
        for (const auto& area : gui.textAreas()) {
            ui.fill(area.rect, {0.1f, 0.1f, 0.12f, 0.85f}, 3);
            ui.border(area.rect, {0.6f, 0.6f, 0.65f, 1}, 1, 3);
            ui.text({area.rect.x + 2, area.rect.y + 1, area.rect.w - 4, area.rect.h - 2}, area.text, 14,
                    {0.95f, 0.95f, 0.95f, 1}, "left", false, true);
            ui.record({DrawItem::Kind::TextArea, nullptr, area.rect, true, {}, area.text});
        }
    }
    if (options.ads)
        for (auto& layer : layers()) layer(ui, engine.unscaledTime());
    // Comes last, so it covers the widgets and layers, but is still part of the kept layer.
    if (options.overlay) options.overlay(ui);
    if (keep) {
        painter.keepIn(nullptr);
        kept_.drawOver(std::move(over), canvas);
    }
    // Puts back the value found on entry, not false: after a nested call the outer frame is still
    // being drawn.
    rendering_ = nested;
}

// Draws an object's own parts from back to front (panel, image, button, slider, text, badge), then
// its children over them. The anchor is passed by value, so a change reaches the children but not
// the siblings.
void SceneRenderer::drawWidgets(GameObject& o, UiPainter& ui, const RenderOptions& options, Anchor anchor) {
    // Returning here leaves out the whole subtree, as does the touch-only test below. A disabled
    // RectTransform hides only the object's own parts: its anchor still applies and its children
    // are still visited.
    if (!o.activeSelf()) return;
    auto* rt = o.GetComponent<RectTransform>();
    if (options.hideTouchOnly && rt && rt->enabled() && rt->touchOnly) return;
    if (rt) anchor = ScreenLayout::effective(rt->anchor, rt->rect, anchor);
    if (rt && rt->enabled()) {
        const Rect r = ui.layout().place(rt->rect, anchor);
        auto* button = o.GetComponent<Button>();
        const bool isButton = button && button->enabled();
        Look look = Look::Normal;
        if (isButton) {
            // A press shows only while the pointer is still over the button; once dragged off, it
            // falls back to the hover look. Not being interactable overrides both.
            bool hovered = options.pointer.hovered.get() == &o, pressed = options.pointer.pressed.get() == &o;
            if (!button->interactable) look = Look::Disabled;
            else if (pressed && hovered) look = Look::Pressed;
            else if (hovered || pressed) look = Look::Hover;
        }
        bool drewOwn = false;
        if (rt->color.a > 0) {
            ui.spriteCovering(rt->sprite.name, r, rt->rect, tint(rt->color, look));
            ui.record({DrawItem::Kind::Panel, &o, r, true, {}, {}});
            drewOwn = true;
        }
        if (auto* img = o.GetComponent<Image>(); img && img->enabled()) {
            if (img->fillAmount >= 1) ui.spriteCovering(img->shownSprite().name, r, rt->rect, tint(img->color, look));
            else ui.sprite(img->shownSprite().name, r, tint(img->color, look), fillOf(*img));
            ui.record({DrawItem::Kind::Image, &o, r, true, {}, {}});
            drewOwn = true;
        }
        if (isButton) {
            if (!drewOwn) {
                // A button the scene gave no graphics of its own: a plain raised plate.
                float radius = std::min(12.0f, r.h / 3);
                ui.fill(r, tint(kDefaultButton, look), radius);
                ui.fill({r.x + 3, r.y + 3, r.w - 6, r.h * 0.42f}, {1, 1, 1, look == Look::Disabled ? 0.04f : 0.12f},
                        radius);
                ui.border(r, tint(darker(kDefaultButton, 0.6f), look), 2, radius);
            }
            // Recorded after the panel and image of the same object, so hit meets the button
            // before them.
            ui.record({DrawItem::Kind::Button, &o, r, true, {}, {}});
        }
        if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled()) {
            float span = slider->maxValue - slider->minValue;
            // An empty range gives 0 instead of a division by zero. With 10 to 30 a value of 15
            // gives 0.25, and a range that runs backwards works too, as both signs turn.
            float t = span != 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
            float radius = std::min(r.h / 2, 12.0f);
            if (rt->color.a <= 0) ui.fill(r, kSliderTrack, radius);
            // The bar is at least as wide as its two rounded ends, but no wider than the slider:
            // at 200 by 20 a value of 0.05 would be 10 wide and is drawn 20 wide.
            if (t > 0) ui.fill({r.x, r.y, std::max(r.w * t, std::min(r.w, 2 * radius)), r.h}, kSliderFill, radius);
            if (r.h <= 48) {
                // The knob is drawn with the painter itself, which works in canvas pixels, so
                // place and radius are converted first. At 0.7 of the height as radius it stands
                // out above and below the track.
                Rect px = ui.toPixels({r.x + r.w * t, r.y + r.h / 2, 0, 0});
                float kr = std::max(4.0f, r.h * 0.7f) * ui.scale();
                ui.painter().fillCircle({px.x, px.y}, kr, {0.95f, 0.95f, 0.95f, 1});
                ui.painter().strokeCircle({px.x, px.y}, kr, std::max(1.0f, ui.scale()), {0.3f, 0.3f, 0.35f, 1});
            }
            ui.record({DrawItem::Kind::Slider, &o, r, true, {}, {}});
        }
        if (auto* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            ui.text(r, text->text, text->fontSize, text->color, text->alignment, insideButton(o));
            // Recorded as not blocking the pointer, so a press on a label goes through to the
            // button or panel beneath.
            ui.record({DrawItem::Kind::Text, &o, r, false, {}, text->text});
        }
        if (isButton && !button->interactable && !button->disabledBadge.name.empty()) {
            // On the top right corner, clear of a centred label.
            float size = std::min(r.h * 0.5f, r.w * 0.18f);
            // On a 200 by 60 button the badge is 30 across and sticks out 6 to the right and 9
            // above. Its backing is 1.2 times as large with a radius of half that, which makes it
            // a circle.
            Rect badge{r.x + r.w - size * 0.8f, r.y - size * 0.3f, size, size};
            ui.fill({badge.x - size * 0.1f, badge.y - size * 0.1f, size * 1.2f, size * 1.2f},
                    {0.08f, 0.09f, 0.12f, 0.9f}, size * 0.6f);
            ui.sprite(button->disabledBadge.name, badge, {1, 0.85f, 0.3f, 1});
        }
    }
    for (GameObject* child : o.children()) drawWidgets(*child, ui, options, anchor);
}

// Painted straight onto the canvas and without recording items, so hit finds nothing from it while
// the notice is up.
void SceneRenderer::drawTurnDevice(Painter& p) {
    const float W = float(p.width()), H = float(p.height());
    const float u = W / 400;  // the picture is laid out on a phone's width
    p.fillRect({0, 0, W, H}, {0.07f, 0.08f, 0.11f, 1});
    const Color gold{1, 0.8f, 0.15f, 1}, light{0.92f, 0.93f, 0.95f, 1};
    // A phone on its side, and the arrow of the turn.
    const Vec2 c{W / 2, H * 0.36f};
    const Rect phone{c.x - 70 * u, c.y - 40 * u, 140 * u, 80 * u};
    p.strokeRoundedRect(phone, 12 * u, 5 * u, light);
    p.fillCircle({phone.x + phone.w - 14 * u, c.y}, 4 * u, light);
    Path arc;
    for (int i = 0; i <= 24; ++i) {
        // Runs from 1.15 to 1.85 pi, which with y pointing down is an arch over the phone from
        // left to right.
        float a = 3.14159265f * (1.15f + 0.7f * float(i) / 24);
        arc.push_back({c.x + std::cos(a) * 105 * u, c.y + 10 * u + std::sin(a) * 95 * u});
    }
    for (std::size_t i = 0; i + 1 < arc.size(); ++i) p.line(arc[i], arc[i + 1], 5 * u, gold);
    // The arrowhead follows the direction of the arc's last piece, scaled to length 1; the lower
    // limit guards the division on a tiny canvas.
    const Vec2 tip = arc.back(), d = (arc.back() - arc[arc.size() - 2]) *
                                     (1 / std::max(0.001f, (arc.back() - arc[arc.size() - 2]).length()));
    const Vec2 n{-d.y, d.x};
    p.fillPath({tip + d * (14 * u), tip + n * (11 * u), tip - n * (11 * u)}, gold);
    // Without fonts the picture alone has to carry the message.
    if (!fonts_.available()) return;
    auto centred = [&](const char* text, int size, bool bold, float y, Color col) {
        const Mask& m = fonts_.line(text, size, bold);
        p.drawMask(m, int((W - float(m.width)) / 2), int(y), col);
    };
    centred("Turn your device", std::max(12, int(30 * u)), true, H * 0.55f, light);
    centred("Haul plays in landscape.", std::max(10, int(17 * u)), false, H * 0.55f + 46 * u, {0.7f, 0.72f, 0.78f, 1});
}

// Returns the topmost blocking item under the point, or nullptr. The pointer leads into items_ and
// is good only until the next render clears that list.
const DrawItem* SceneRenderer::hit(float x, float y) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->blocksPointer || !it->rect.contains(x, y)) continue;
        // An item whose object is gone since the frame was drawn is passed over. Overlays and text
        // areas count without an object.
        if (it->kind != DrawItem::Kind::Overlay && it->kind != DrawItem::Kind::TextArea && !it->object.get()) continue;
        return &*it;
    }
    return nullptr;
}

// Finds the nearest enabled button at or above the item's object, so a press on a picture inside a
// button reaches it. Whether the button is interactable is not looked at here and is left to the
// caller.
Button* SceneRenderer::buttonOf(const DrawItem& item) {
    for (GameObject* o = item.object.get(); o; o = o->parent())
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return b;
    return nullptr;
}

}  // namespace haul
