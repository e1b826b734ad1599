#include "document/StationPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "document/StationIndex.h"

namespace velkor {

namespace {
// Below this many device pixels both ways an object is one dot of the plan.
constexpr double kDotPixels = 2.0;
const Color kDotColour = Rgb(90, 130, 200);
// Grid points are left out when closer than this many device pixels.
constexpr double kSmallestGridStep = 4.0;
}  // namespace

Size CanvasSize(const CVelkorDoc& doc) {
    return {doc.Settings().displayCount * doc.Settings().displayWidth,
            doc.Settings().displayHeight};
}

void PaintBackground(Painter& painter, const CVelkorDoc& doc, bool gridOn, int32_t g,
                     const Rect* area) {
    painter.SetOrigin({0, 0});
    const Size size = CanvasSize(doc);
    painter.FillRect(area ? *area : Rect{0, 0, size.cx, size.cy}, Rgb(0, 0, 0));
    painter.SetPen({Rgb(255, 255, 255), 1});
    painter.SetBrush({Rgb(0, 0, 0), true});
    for (int32_t i = 0; i < doc.Settings().displayCount; ++i) {
        painter.Rectangle({i * doc.Settings().displayWidth, 0,
                           (i + 1) * doc.Settings().displayWidth, doc.Settings().displayHeight});
    }
    // Grid points closer than a few device pixels would cover the view.
    if (!gridOn || g <= 0 || g * painter.Scale() < kSmallestGridStep) return;
    const Rect all{0, 0, size.cx, doc.Settings().displayHeight};
    const Rect r = area ? *area : all;
    const int32_t y0 = std::max(g, (r.top / g) * g);
    const int32_t x0 = std::max(g, (r.left / g) * g);
    for (int32_t y = y0; y < std::min(doc.Settings().displayHeight, r.bottom); y += g) {
        for (int32_t x = x0; x < std::min(size.cx, r.right); x += g) {
            painter.FillRect({x, y, x + 1, y + 1}, Rgb(100, 100, 100));
        }
    }
}

namespace {
// One painting of objects: what it is painted on and where, the parts lists
// kept from one object to the next, and the device pixels already taken by
// objects too small to draw one by one.
struct PaintPass {
    PaintPass(Painter& p, const Rect* a) : painter(p), area(a), scale(p.Scale()) {
        if (area) {
            left = static_cast<int64_t>(std::floor(area->left * scale)) - 1;
            top = static_cast<int64_t>(std::floor(area->top * scale)) - 1;
            width = static_cast<int64_t>(std::ceil(area->Width() * scale)) + 3;
            height = static_cast<int64_t>(std::ceil(area->Height() * scale)) + 3;
        }
    }
    Painter& painter;
    const Rect* area;
    double scale;
    std::vector<std::vector<const CADGraphic*>> parts;
    // The device pixels of the painted area, one bit each, set where a dot
    // was drawn; without an area, a set of them.
    int64_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint64_t> bits;
    std::unordered_set<uint64_t> dots;
    // Dots not filled yet: filled together before anything else is painted,
    // so that what lies on top stays on top.
    std::vector<Rect> pending;
    void FillDots() {
        if (pending.empty()) return;
        painter.SetOrigin({0, 0});
        painter.FillRects(pending, kDotColour);
        pending.clear();
    }
    // Whether a window this size is smaller than a dot both ways.
    bool IsDot(const Rect& r) const {
        return r.Width() * scale < kDotPixels && r.Height() * scale < kDotPixels;
    }
    // Whether the device pixel (x, y) was free, taking it.
    bool TakeDot(int64_t x, int64_t y) {
        if (area && x >= left && y >= top && x < left + width && y < top + height) {
            const auto i = static_cast<size_t>((y - top) * width + (x - left));
            if (bits.empty()) bits.assign(static_cast<size_t>((width * height + 63) / 64), 0);
            const uint64_t bit = uint64_t{1} << (i % 64);
            if (bits[i / 64] & bit) return false;
            bits[i / 64] |= bit;
            return true;
        }
        return dots.insert((static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y)).second;
    }
};

// An object smaller than a dot: one dot for every device pixel such objects
// fall on, and nothing of their parts (labels too small to read).
void PaintDot(PaintPass& pass, const Rect& r) {
    const auto px = static_cast<int64_t>(std::floor(r.left * pass.scale));
    const auto py = static_cast<int64_t>(std::floor(r.top * pass.scale));
    if (pass.TakeDot(px, py)) {
        const auto one = static_cast<int32_t>(std::ceil(1 / pass.scale));
        pass.pending.push_back({r.left, r.top, AddI32(r.left, one), AddI32(r.top, one)});
    }
}

void PaintTree(PaintPass& pass, const CADGraphic& obj, int depth) {
    if (depth > kDeepestPart) return;  // parts of parts of parts: nothing real is deeper
    const Rect r = obj.AbsoluteRect();
    const bool shown = IsPainted(obj, r) && (!pass.area || RectanglesIntersect(r, *pass.area));
    if (shown && pass.IsDot(r)) {
        PaintDot(pass, r);
        return;
    }
    if (shown) {
        pass.FillDots();
        pass.painter.SetOrigin(r.TopLeft());
        obj.Paint(pass.painter);
    }
    if (pass.parts.size() <= static_cast<size_t>(depth)) pass.parts.resize(depth + 1);
    pass.parts[depth].clear();
    CollectPartsToRead(obj, pass.parts[depth]);
    // By index: painting a part may collect the parts of a deeper level.
    for (size_t i = 0; i < pass.parts[depth].size(); ++i)
        PaintTree(pass, *pass.parts[depth][i], depth + 1);
}

}  // namespace

Rect StationBounds(const CVelkorDoc& doc) {
    const Rect bounds = doc.Index().Bounds();
    if (bounds.Width() > 0 && bounds.Height() > 0) return bounds;
    const Size size = CanvasSize(doc);
    return {0, 0, size.cx, size.cy};
}

void PaintObjectTree(Painter& painter, const CADGraphic& obj, const Rect* area) {
    PaintPass pass{painter, area};
    PaintTree(pass, obj, 0);
    pass.FillDots();
}

void PaintObjects(Painter& painter, const CVelkorDoc& doc, const Rect* area) {
    PaintPass pass{painter, area};
    const auto objects = doc.Objects();
    const StationIndex& index = doc.Index();
    const auto& entries = index.Entries();
    // Only the objects whose painted bounds meet the area, found by the
    // index; without an area, every object with something to paint.
    std::vector<uint32_t> near;
    index.Query(area ? *area : index.Bounds(), near);
    for (size_t k = 0; k < near.size(); ++k) {
        const uint32_t i = near[k];
        const StationIndex::Entry& e = entries[i];
        // An object smaller than a dot is its dot, told from the index
        // alone: zoomed far out most objects are, and none is read.
        if (e.shown && pass.IsDot(e.window) && (!area || RectanglesIntersect(e.window, *area))) {
            PaintDot(pass, e.window);
            continue;
        }
        // A large station's objects are not in the cache from one repaint
        // to the next: each is asked for a few objects ahead.
        if (k + 8 < near.size()) __builtin_prefetch(objects[near[k + 8]]);
        PaintTree(pass, *objects[i], 0);
    }
    pass.FillDots();
}

}  // namespace velkor
