// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
#include "host/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace haul::web {

namespace {

// The canvas's CSS box, the page's device pixel ratio and the screen's size, into out[0..4].
EM_JS(void, haulCanvasMetrics, (double* out), {
    const c = Module.canvas;
    const box = c.getBoundingClientRect();
    const at = out >> 3;
    HEAPF64[at] = box.width;
    HEAPF64[at + 1] = box.height;
    HEAPF64[at + 2] = window.devicePixelRatio || 1;
    HEAPF64[at + 3] = (window.screen && screen.width) || 0;
    HEAPF64[at + 4] = (window.screen && screen.height) || 0;
});

EM_JS(void, haulCanvasPresent, (const unsigned char* rgba, int width, int height), {
    const c = Module.canvas;
    let web = Module.haulCanvas;
    if (!web) {
        // The canvas hands its drawing to an OffscreenCanvas where the browser can: its frames
        // reach the screen without the page's own rendering step. The element's size is then
        // the offscreen canvas's, and what others set on it (SDL, at a resize) goes nowhere.
        web = Module.haulCanvas = { target: c, context: null, shown: null };
        if (typeof c.transferControlToOffscreen === "function" && typeof OffscreenCanvas === "function") {
            try {
                const off = c.transferControlToOffscreen();
                web.context = off.getContext("2d", { alpha: false });
                web.target = off;
                for (const side of ["width", "height"])
                    Object.defineProperty(c, side, { configurable: true, get: function () { return off[side]; },
                                                     set: function () {} });
            } catch (e) {
                web.context = null;
            }
        }
        if (!web.context) {
            web.target = c;
            web.context = c.getContext("2d", { alpha: false });
        }
        // The pictures are views on the game's memory, kept while it stays (the game draws
        // into two buffers by turns): none is made anew at each frame.
        web.images = [];
        web.put = function () {
            const s = web.shown;
            if (!s) return;
            let image = web.images.find(function (i) {
                return i.rgba === s.rgba && i.image.width === s.width && i.image.height === s.height &&
                    i.image.data.buffer === HEAPU8.buffer;
            });
            if (!image) {
                const pixels = new Uint8ClampedArray(HEAPU8.buffer, s.rgba, s.width * s.height * 4);
                image = { rgba: s.rgba, image: new ImageData(pixels, s.width, s.height) };
                web.images = [image].concat(web.images.slice(0, 1));
            }
            web.context.putImageData(image.image, 0, 0);
        };
        // The browser dropped the canvas's pixels (a lost and given back context): the frame
        // shown last is still in the game's memory until the next one.
        web.target.addEventListener("contextrestored", function () { web.put(); });
    }
    // Setting the backing size clears the canvas: only when it changes.
    const t = web.target;
    if (t.width !== width) t.width = width;
    if (t.height !== height) t.height = height;
    web.shown = { rgba: rgba, width: width, height: height };
    web.put();
});

void fullSizeOf(double cssWidth, double cssHeight, double ratio, double screenWidth, double screenHeight,
                int& width, int& height) {
    double w = std::max(0.0, cssWidth) * ratio, h = std::max(0.0, cssHeight) * ratio;
    const double screenLong = std::max(screenWidth, screenHeight) * ratio;
    const double screenShort = std::min(screenWidth, screenHeight) * ratio;
    if (screenShort > 0 && w > 0 && h > 0) {
        const double shrink = std::min({1.0, screenLong / std::max(w, h), screenShort / std::min(w, h)});
        w *= shrink;
        h *= shrink;
    }
    width = std::max(1, int(std::lround(w)));
    height = std::max(1, int(std::lround(h)));
}

// The answer of fullSize() in this frame, once read.
bool g_known = false;
int g_width = 1, g_height = 1;

}  // namespace

void newFrame() { g_known = false; }

void fullSize(int& width, int& height) {
    if (!g_known) {
        double m[5] = {0, 0, 1, 0, 0};
        haulCanvasMetrics(m);
        fullSizeOf(m[0], m[1], m[2] > 0 ? m[2] : 1, m[3], m[4], g_width, g_height);
        g_known = true;
    }
    width = g_width;
    height = g_height;
}

void present(const unsigned char* rgba, int width, int height) { haulCanvasPresent(rgba, width, height); }

}  // namespace haul::web
