/*
 * Keeps a list of drawing commands, paints the part of it that falls in an area, and tells where
 * two lists differ. DrawList::add fixes each command's pixel bounds, its opaque part and a key
 * hashed from its content, and drops commands that can show nothing. draw depends on those bounds
 * and opaque parts to skip what later commands cover, while changedSince compares keys alone and
 * returns the bounds of what has no match. joinedRects turns such rectangles, which may overlap,
 * into ones that do not, so that no pixel belongs to two of them.
 */
#include "runtime/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/render/Spans.h"

namespace haul {

// Rectangles that do not meet give the default rectangle, not one with its edges crossed.
PixelRect PixelRect::operator&(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.empty()) return {};
    return r;
}

// An empty side is ignored, as its coordinates would otherwise stretch the result; joinedRects
// relies on this when it grows a union from a default rectangle.
PixelRect PixelRect::operator|(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// The result covers every pixel of the input but may cover more. Up to eight rectangles are merged
// pairwise; more go through a grid, which avoids the repeated pair search.
std::vector<PixelRect> joinedRects(std::vector<PixelRect> rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    if (rects.size() > 8) {
        // Many: the squares of a grid they touch, as runs along each row of squares, a run
        // going on down while the rows below have the same one.
        constexpr int kCell = 32;
        PixelRect all;
        for (const PixelRect& r : rects) all = all | r;
        // Rounded up, so a union 70 pixels wide gets 3 columns; the last one is cut back to the
        // union's edge when the runs are made.
        const int cols = (all.x1 - all.x0 + kCell - 1) / kCell, rows = (all.y1 - all.y0 + kCell - 1) / kCell;
        std::vector<std::uint8_t> cells(std::size_t(cols) * rows, 0);
        // x1 and y1 lie just past the rectangle, hence the - 1: one ending at 32 from the union's
        // left edge marks column 0 only.
        for (const PixelRect& r : rects)
            for (int cy = (r.y0 - all.y0) / kCell; cy <= (r.y1 - 1 - all.y0) / kCell; ++cy)
                for (int cx = (r.x0 - all.x0) / kCell; cx <= (r.x1 - 1 - all.x0) / kCell; ++cx)
                    cells[std::size_t(cy) * cols + cx] = 1;
        std::vector<PixelRect> out, open;  // open: the runs of the row above, still growing
        for (int cy = 0; cy < rows; ++cy) {
            std::vector<PixelRect> row;
            for (int cx = 0; cx < cols; ++cx) {
                if (!cells[std::size_t(cy) * cols + cx]) continue;
                int end = cx;
                while (end < cols && cells[std::size_t(cy) * cols + end]) ++end;
                row.push_back({all.x0 + cx * kCell, all.y0 + cy * kCell, std::min(all.x1, all.x0 + end * kCell),
                               std::min(all.y1, all.y0 + (cy + 1) * kCell)});
                // The square at end is unset or past the row, so the loop's own increment may skip
                // it.
                cx = end;
            }
            std::vector<PixelRect> next;
            for (PixelRect& r : row) {
                // Only a run with exactly the same left and right edges continues; it takes over
                // the older top. Runs left in open after this have ended and go to out.
                auto same = std::find_if(open.begin(), open.end(),
                                         [&](const PixelRect& o) { return o.x0 == r.x0 && o.x1 == r.x1; });
                if (same != open.end()) {
                    r.y0 = same->y0;
                    open.erase(same);
                }
                next.push_back(r);
            }
            out.insert(out.end(), open.begin(), open.end());
            open = std::move(next);
        }
        out.insert(out.end(), open.begin(), open.end());
        return out;
    }
    // A merged rectangle can reach ones that were clear of both parts, so the search starts over
    // after each merge. On one row, 0-10, 20-30 and 8-22 become 0-22 and 20-30, then 0-30. Each
    // merge removes one rectangle, so this ends.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].overlaps(rects[j])) {
                    rects[i] = rects[i] | rects[j];
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    again = true;
                    break;
                }
    }
    return rects;
}

namespace {

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void word(std::uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            word(w);
        }
        // The tail starts from the length, so inputs that differ only in trailing zero bytes still
        // feed different words: the bytes 1, 2, 3 give 0x03010203.
        std::uint64_t rest = n;
        for (; i < n; ++i) rest = (rest << 8) | b[i];
        word(rest);
    }
    // Hashes the raw bytes of the value, so T must have no padding, whose contents could differ
    // between equal values.
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

// Rounds outward to whole pixels: x 1.2 with width 2.5 gives 1 to 4.
PixelRect outside(Rect r) {
    return {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.x + r.w)), int(std::ceil(r.y + r.h))};
}

}  // namespace

void DrawList::add(DrawCommand c) {
    if (c.color.a <= 0) return;
    switch (c.kind) {
        case DrawCommand::Kind::Fill: {
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (const Path& p : c.contours)
                for (Vec2 v : p) {
                    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;  // the painter draws none of it
                    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
                }
            // Still crossed from the starting values when the contours hold no point.
            if (minX > maxX) return;
            c.bounds = outside({minX, minY, maxX - minX, maxY - minY}) & c.clip;
            // Only a single four-cornered contour with sides along the axes counts as opaque,
            // whichever side comes first. It is rounded inward, since edge pixels are partly
            // covered: 1.2 to 5.8 has bounds 1 to 6 but is solid from 2 to 5.
            if (c.color.a >= spans::kWhole && c.contours.size() == 1 && c.contours[0].size() == 4) {
                const Path& q = c.contours[0];
                if ((q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
                    (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y))
                    c.solid = PixelRect{int(std::ceil(minX)), int(std::ceil(minY)), int(std::floor(maxX)),
                                        int(std::floor(maxY))} &
                              c.clip;
            }
            break;
        }
        case DrawCommand::Kind::Image:
        case DrawCommand::Kind::Masked:
            if (c.dst.w <= 0 || c.dst.h <= 0) return;
            c.bounds = outside(c.dst) & c.clip;
            break;
        case DrawCommand::Kind::Mask:
            c.bounds = PixelRect{c.x, c.y, c.x + c.mask->width, c.y + c.mask->height} & c.clip;
            break;
    }
    if (c.bounds.empty()) return;
    // The key must take in whatever changes the pixels, since changedSince treats equal keys as
    // equal drawing. Addresses go into it for images and masks, so such keys mean nothing outside
    // this run of the program.
    Digest d;
    d.add(c.kind);
    d.add(c.color);
    d.add(c.clip);
    d.add(c.bounds);
    switch (c.kind) {
        case DrawCommand::Kind::Fill:
            for (const Path& p : c.contours) {
                // The point count keeps the same points split differently among contours from
                // giving the same input.
                d.add(p.size());
                d.bytes(p.data(), p.size() * sizeof(Vec2));
            }
            break;
        case DrawCommand::Kind::Image: {
            // The picture by where its pixels are, its size and a sample of them (a picture
            // let go and another made in its place is not taken for the same one).
            const auto& px = c.image->rgba();
            d.add(c.image);
            d.add(px.data());
            d.add(c.image->width());
            d.add(c.image->height());
            // The step is a multiple of 4, to land on whole pixels: 40000 bytes give a step of 624
            // and 65 samples.
            for (std::size_t i = 0, step = std::max<std::size_t>(4, px.size() / 64 / 4 * 4); i + 4 <= px.size();
                 i += step)
                d.bytes(px.data() + i, 4);
            [[fallthrough]];
        }
        case DrawCommand::Kind::Masked:
            d.add(c.dst);
            d.add(c.fill.method);
            d.add(c.fill.amount);
            break;
        case DrawCommand::Kind::Mask:
            d.add(c.mask);
            d.add(c.mask->alpha.data());
            d.add(c.mask->width);
            d.add(c.mask->height);
            d.add(c.x);
            d.add(c.y);
            for (std::size_t i = 0, n = c.mask->alpha.size(), step = std::max<std::size_t>(1, n / 32); i < n; i += step)
                d.add(c.mask->alpha[i]);
            break;
    }
    c.key = d.h;
    commands_.push_back(std::move(c));
}

// Works in two passes: backward to find what is hidden, then forward to paint in list order, so
// that blending comes out right. hidden_ is scratch space refilled by each call, so one list takes
// one draw at a time.
void DrawList::draw(Painter& painter, PixelRect area) const {
    if (area.empty()) return;
    std::vector<FillRecord>* fills = Painter::recordingFills();
    Painter::recordFills(nullptr);  // what the list holds was recorded when it was asked for
    // From the last command back: the opaque rectangles drawn later, and what they hide.
    constexpr std::size_t kMostCovers = 32;
    // Smaller opaque parts are not worth one of the limited places: 16 by 16 counts, 10 by 25 does
    // not.
    constexpr long long kLeastCover = 16 * 16;
    PixelRect covers[kMostCovers];
    std::size_t coverCount = 0;
    hidden_.assign(commands_.size(), 0);
    for (std::size_t i = commands_.size(); i-- > 0;) {
        const DrawCommand& c = commands_[i];
        const PixelRect b = c.bounds & area;
        if (b.empty()) {
            hidden_[i] = 1;
            continue;
        }
        // One cover alone must contain the whole visible part; two that hide it only together do
        // not count.
        for (std::size_t k = 0; k < coverCount && !hidden_[i]; ++k)
            hidden_[i] = covers[k].x0 <= b.x0 && b.x1 <= covers[k].x1 && covers[k].y0 <= b.y0 && b.y1 <= covers[k].y1;
        // A hidden command adds no cover, as its solid part lies within the one hiding it. With
        // the places full, earlier commands are still tested against those held.
        if (hidden_[i] || coverCount == kMostCovers) continue;
        const PixelRect s = c.solid & area;
        if ((long long)(s.x1 - s.x0) * (s.y1 - s.y0) >= kLeastCover && !s.empty()) covers[coverCount++] = s;
    }
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (hidden_[i]) continue;
        const DrawCommand& c = commands_[i];
        const PixelRect cut = c.clip & area;
        painter.setClip({float(cut.x0), float(cut.y0), float(cut.x1 - cut.x0), float(cut.y1 - cut.y0)});
        switch (c.kind) {
            case DrawCommand::Kind::Fill: painter.fillPaths(c.contours, c.color); break;
            case DrawCommand::Kind::Image: painter.drawImage(*c.image, c.dst, c.color, c.fill); break;
            case DrawCommand::Kind::Masked: painter.fillMasked(c.dst, c.color, c.fill); break;
            case DrawCommand::Kind::Mask: painter.drawMask(*c.mask, c.x, c.y, c.color); break;
        }
    }
    painter.resetClip();
    Painter::recordFills(fills);
}

// Commands that changed order count as changed: from A B C to A C B, A and C match, then B finds
// its old place already passed, so its bounds are returned for both lists.
std::vector<PixelRect> DrawList::changedSince(const DrawList& before) const {
    // Matched in order: each command takes the first one of the same key after the last one
    // taken, so the commands matched come in the same order in both lists.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> at;
    at.reserve(before.commands_.size());
    for (std::size_t i = 0; i < before.commands_.size(); ++i) at[before.commands_[i].key].push_back(i);
    std::unordered_map<std::uint64_t, std::size_t> cursor;
    std::vector<bool> matched(before.commands_.size(), false);
    std::vector<PixelRect> changed;
    std::size_t next = 0;  // the first index of `before` still free to match
    for (const DrawCommand& c : commands_) {
        auto it = at.find(c.key);
        bool found = false;
        if (it != at.end()) {
            // Indices under a key ascend and next never goes back, so an entry skipped once can
            // stay skipped; the cursor keeps repeated keys from being searched from the start.
            std::size_t& k = cursor[c.key];
            const auto& list = it->second;
            while (k < list.size() && list[k] < next) ++k;
            if (k < list.size()) {
                matched[list[k]] = true;
                next = list[k] + 1;
                ++k;
                found = true;
            }
        }
        if (!found) changed.push_back(c.bounds);
    }
    // What was only in the old list has to be repainted too, to clear it from where it stood.
    for (std::size_t i = 0; i < before.commands_.size(); ++i)
        if (!matched[i]) changed.push_back(before.commands_[i].bounds);
    return changed;
}

}  // namespace haul
