#pragma once
// The picture under everything (the world, else the background), kept from one frame to the
// next while it stands still. A list that paints the whole canvas opaque first is drawn
// straight onto the canvas while it changes all over (the camera moves); once two frames'
// lists differ only in places, the picture is kept, and each frame only those places are
// painted again (everything over them, cut to them) and the kept picture is copied onto the
// canvas. The pixels are those of the list drawn from nothing.
#include <memory>

#include "runtime/render/Canvas.h"
#include "runtime/render/DrawList.h"

namespace haul {

class KeptBase {
public:
    /// Draws the list onto the canvas, the kept picture helping where it can.
    void draw(DrawList&& list, Canvas& canvas);
    /// The next frame keeps nothing of this one.
    void forget();

    /// Whether the last frame came from the kept picture, and the pixels it painted again.
    bool keptLast() const { return keptLast_; }
    long long repainted() const { return repainted_; }

private:
    std::unique_ptr<Canvas> kept_;
    bool valid_ = false;  // the kept picture is of the last list
    DrawList last_;
    bool keptLast_ = false;
    long long repainted_ = 0;
};

}  // namespace haul
