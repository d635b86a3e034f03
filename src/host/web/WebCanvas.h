#pragma once
// The page's canvas as the game's window shows it. The frame is put on the canvas's 2D
// context as it is (putImageData straight from the game's memory, no copy on the way), which
// costs the browser less than uploading it as a WebGL texture each frame (24 ms a frame at
// 3840 x 2160 in headless Chromium, 1 to 3 ms this way). Where the browser can, the canvas
// hands its drawing to an OffscreenCanvas (transferControlToOffscreen), whose frames reach the
// screen without the page's own rendering step; the element's width and height then read the
// offscreen canvas's and ignore writes (SDL's, at a resize). The canvas's CSS box (the whole
// page) scales the picture when it is drawn smaller than the box. When the browser drops the
// canvas's pixels and gives them back (contextrestored), the last frame is put on it again.
// The page's Module.haulCanvas holds the canvas drawn on (`target`) and its `context`.
namespace haul::web {

/// The size the canvas shows the picture at, in device pixels: its CSS box times the page's
/// devicePixelRatio, no larger than the screen's own pixels (the shape kept when it shrinks;
/// the screen either way round, its longer side capping the longer side), at least 1 x 1.
void fullSize(int& width, int& height);
/// A new frame begins: fullSize() reads the page again (it keeps its answer within a frame).
void newFrame();
/// Puts RGBA pixels of `width` x `height` on the canvas, whose backing size becomes that.
void present(const unsigned char* rgba, int width, int height);

}  // namespace haul::web
