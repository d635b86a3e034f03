#pragma once
// The software renderer of the window and of screen captures. One frame, back to front:
// the world from above (when the scene has one), every widget of the scene in hierarchy
// order (parents before children, so a panel covers what came before it), the text areas
// of the immediate-mode pass, then overlays (the ad SDKs' ads). The canvas of the scenes is
// 1280 x 720 units, laid on an image of any size by the widgets' anchors (ScreenLayout); an
// image taller than wide shows only a request to turn the device.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Widgets.h"
#include "runtime/render/Canvas.h"
#include "runtime/render/FontCache.h"
#include "runtime/render/KeptBase.h"
#include "runtime/render/KeptLayer.h"
#include "runtime/render/ScreenLayout.h"
#include "runtime/render/SpriteLibrary.h"
#include "runtime/render/UiPainter.h"
#include "runtime/render/WorldView.h"

namespace haul {

class Engine;

/// Where the pointer is, for the hover and pressed looks of buttons.
struct PointerState {
    Ref<GameObject> hovered;  // the button under the pointer
    Ref<GameObject> pressed;  // the button the pointer went down on, while it is held
};

struct RenderOptions {
    bool world = true;
    /// The registered layers (the ad SDKs' banners and full-screen ads), over everything of
    /// the scene.
    bool ads = true;
    PointerState pointer;
    /// Leaves out the widgets marked touchOnly, and their children (the player drives with
    /// keys or a gamepad).
    bool hideTouchOnly = false;
    /// Draws over everything else, after the scene's widgets and the ads.
    std::function<void(UiPainter&)> overlay;
    /// The image's safe area (a phone's notch and home bar), in its pixels: see ScreenLayout.
    Insets safeArea;
    /// A camera of the viewer's own in place of the game's (a replay's free camera).
    std::optional<WorldView::Camera> camera;
};

class SceneRenderer {
public:
    static constexpr int kCanvasWidth = 1280, kCanvasHeight = 720;

    explicit SceneRenderer(std::filesystem::path assetDir);
    /// One renderer per asset folder for the process (fonts and sprites are loaded once).
    static SceneRenderer& forAssets(const std::filesystem::path& assetDir);

    /// Draws the engine's current frame into the canvas (any size: the world fills it, the
    /// widgets' 1280 x 720 canvas is scaled to fit inside it, centred, and anchored widgets
    /// keep to its edges). Runs the immediate-mode pass unless called from inside one.
    void render(Engine& engine, Canvas& canvas, const RenderOptions& options = {});
    Canvas render(Engine& engine, int factor, const RenderOptions& options = {});

    /// The layout of the last render's image.
    const ScreenLayout& layout() const { return layout_; }
    /// Where an object's widget lands in the last render's layout, in canvas units.
    Rect rectOf(const GameObject& object) const { return layout_.rectOf(object); }
    /// What the last render drew, in order, in canvas units.
    const std::vector<DrawItem>& items() const { return items_; }
    /// The topmost drawn thing at a canvas point that takes the pointer, or nullptr.
    const DrawItem* hit(float x, float y) const;
    /// The button an item belongs to: its object's, else the nearest parent's (a press on a
    /// button's icon or label is a press on the button).
    static Button* buttonOf(const DrawItem& item);

    /// The world (else the background) is kept while it stands still, and the widgets, text
    /// areas, ads and overlay are painted on a layer kept between frames; only what changed
    /// is painted again. After this the next frame paints both whole.
    void forgetKept() { kept_.forget(), base_.forget(); }
    const KeptLayer& kept() const { return kept_; }
    /// Off, every frame is drawn straight onto the canvas and nothing is kept (to measure
    /// what keeping saves).
    void setKeeping(bool on) {
        keeping_ = on;
        forgetKept();
    }
    const KeptBase& keptBase() const { return base_; }

    FontCache& fonts() { return fonts_; }
    SpriteLibrary& sprites() { return sprites_; }
    WorldView& world() { return world_; }

    /// Draws over every scene of every renderer, after the widgets; `now` is the engine's
    /// unscaled time. Whoever stands in for a vendor's on-screen parts registers one.
    using Layer = std::function<void(UiPainter&, double now)>;
    static void addLayer(Layer layer);

private:
    void drawWidgets(GameObject& object, UiPainter& ui, const RenderOptions& options, Anchor anchor);
    void drawTurnDevice(Painter& painter);

    FontCache fonts_;
    SpriteLibrary sprites_;
    WorldView world_;
    std::vector<DrawItem> items_;
    ScreenLayout layout_;
    KeptBase base_;
    KeptLayer kept_;
    bool rendering_ = false;
    bool keeping_ = true;
};

}  // namespace haul
