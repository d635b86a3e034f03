#include "runtime/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace haul {

PixelRect PixelRect::operator&(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.empty()) return {};
    return r;
}

PixelRect PixelRect::operator|(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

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
            if (minX > maxX) return;
            c.bounds = outside({minX, minY, maxX - minX, maxY - minY}) & c.clip;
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
    Digest d;
    d.add(c.kind);
    d.add(c.color);
    d.add(c.clip);
    d.add(c.bounds);
    switch (c.kind) {
        case DrawCommand::Kind::Fill:
            for (const Path& p : c.contours) {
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

void DrawList::draw(Painter& painter, PixelRect area) const {
    if (area.empty()) return;
    std::vector<FillRecord>* fills = Painter::recordingFills();
    Painter::recordFills(nullptr);  // what the list holds was recorded when it was asked for
    for (const DrawCommand& c : commands_) {
        if (!c.bounds.overlaps(area)) continue;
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
    for (std::size_t i = 0; i < before.commands_.size(); ++i)
        if (!matched[i]) changed.push_back(before.commands_[i].bounds);
    return changed;
}

}  // namespace haul
