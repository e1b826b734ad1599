#include "document/StationIndex.h"

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

bool Empty(const Rect& r) { return r.Width() <= 0 || r.Height() <= 0; }

int64_t CellOf(int32_t coordinate, int32_t cell) {
    // Rounded down for negative coordinates too.
    const int64_t c = coordinate;
    return c >= 0 ? c / cell : -((-c + cell - 1) / cell);
}

// The painted bounds of an object and its parts, as painting walks them.
void AddBounds(const CADGraphic& obj, Rect& bounds, int depth,
               std::vector<std::vector<const CADGraphic*>>& parts) {
    if (depth > kDeepestPart) return;
    const Rect r = obj.AbsoluteRect();
    if (IsPainted(obj, r)) bounds = Empty(bounds) ? r : bounds.United(r);
    if (parts.size() <= static_cast<size_t>(depth)) parts.resize(depth + 1);
    parts[depth].clear();
    CollectPartsToRead(obj, parts[depth]);
    for (size_t i = 0; i < parts[depth].size(); ++i)
        AddBounds(*parts[depth][i], bounds, depth + 1, parts);
}

}  // namespace

uint64_t StationIndex::Key(int64_t cx, int64_t cy) {
    // Rows of cells one after another, so that the cells of one row of a
    // query are neighbours among the keys.
    return (static_cast<uint64_t>(cy + (int64_t{1} << 31)) << 32) |
           static_cast<uint32_t>(cx + (int64_t{1} << 31));
}

StationIndex::StationIndex(const CVelkorDoc& doc) { Rebuild(doc); }

void StationIndex::Rebuild(const CVelkorDoc& doc) {
    // The lists keep their memory: a large station's index is built again
    // after every edit, and fresh pages cost more than the building.
    entries_.clear();
    keys_.clear();
    starts_.clear();
    items_.clear();
    large_.clear();
    cells_.clear();
    extent_ = {};
    bounds_ = {};
    const auto objects = doc.Objects();
    entries_.reserve(objects.size());
    cells_.reserve(objects.size() * 2);
    std::vector<std::pair<uint64_t, uint32_t>>& cells = cells_;
    std::vector<std::vector<const CADGraphic*>> parts;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The objects lie apart in memory: each is asked for a few ahead.
        if (i + 8 < objects.size()) __builtin_prefetch(objects[i + 8]);
        const CADGraphic& obj = *objects[i];
        Entry e{obj.AbsoluteRect(), {}, false};
        e.shown = IsPainted(obj, e.window);
        AddBounds(obj, e.bounds, 0, parts);
        entries_.push_back(e);
        const Rect own = obj.GetCanvasRect();
        extent_ = {std::max(extent_.cx, own.right), std::max(extent_.cy, own.bottom)};
        if (Empty(e.bounds)) continue;
        bounds_ = Empty(bounds_) ? e.bounds : bounds_.United(e.bounds);
        const int64_t cx0 = CellOf(e.bounds.left, kCell), cx1 = CellOf(e.bounds.right - 1, kCell);
        const int64_t cy0 = CellOf(e.bounds.top, kCell), cy1 = CellOf(e.bounds.bottom - 1, kCell);
        const auto index = static_cast<uint32_t>(i);
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCells) {
            large_.push_back(index);
            continue;
        }
        for (int64_t cy = cy0; cy <= cy1; ++cy) {
            for (int64_t cx = cx0; cx <= cx1; ++cx) cells.emplace_back(Key(cx, cy), index);
        }
    }
    std::sort(cells.begin(), cells.end());
    items_.reserve(cells.size());
    for (const auto& [key, index] : cells) {
        if (keys_.empty() || keys_.back() != key) {
            keys_.push_back(key);
            starts_.push_back(static_cast<uint32_t>(items_.size()));
        }
        items_.push_back(index);
    }
    starts_.push_back(static_cast<uint32_t>(items_.size()));
}

void StationIndex::Query(const Rect& area, std::vector<uint32_t>& out) const {
    out.clear();
    if (Empty(area)) return;
    const auto meets = [&](uint32_t i) {
        return !Empty(entries_[i].bounds) && RectanglesIntersect(entries_[i].bounds, area);
    };
    const int64_t cx0 = CellOf(area.left, kCell), cx1 = CellOf(area.right - 1, kCell);
    const int64_t cy0 = CellOf(area.top, kCell), cy1 = CellOf(area.bottom - 1, kCell);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > static_cast<int64_t>(keys_.size())) {
        // An area of more cells than hold objects (a view of the whole
        // plan): one pass over the entries, which lie side by side.
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            if (meets(i)) out.push_back(i);
        }
        return;
    }
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        const uint64_t last = Key(cx1, cy);
        for (auto k = std::lower_bound(keys_.begin(), keys_.end(), Key(cx0, cy));
             k != keys_.end() && *k <= last; ++k) {
            const auto c = static_cast<size_t>(k - keys_.begin());
            for (uint32_t j = starts_[c]; j < starts_[c + 1]; ++j) out.push_back(items_[j]);
        }
    }
    out.insert(out.end(), large_.begin(), large_.end());
    // An object covering several cells is met once per cell.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::remove_if(out.begin(), out.end(), [&](uint32_t i) { return !meets(i); }),
              out.end());
}

const CADGraphic* ObjectAt(const CVelkorDoc& doc, Point p) {
    // This runs on every mouse move: the lists are kept between calls.
    thread_local std::vector<uint32_t> near;
    thread_local std::vector<const CADGraphic*> parts;
    // At the largest coordinate the rectangle is empty: no window holds it.
    doc.Index().Query({p.x, p.y, AddI32(p.x, 1), AddI32(p.y, 1)}, near);
    const auto objects = doc.Objects();
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const CADGraphic* obj = objects[*it];
        parts.clear();
        CollectPartsToRead(*obj, parts);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if ((*part)->HitTest(p)) return *part;
        }
        if (obj->HitTest(p)) return obj;
    }
    return nullptr;
}

CADGraphic* ObjectAt(CVelkorDoc& doc, Point p) {
    // The document is the caller's to change, and so are its objects.
    return const_cast<CADGraphic*>(ObjectAt(std::as_const(doc), p));
}

std::vector<CADGraphic*> ObjectsNear(CVelkorDoc& doc, Point p, int32_t margin) {
    std::vector<uint32_t> near;
    const Rect reach = Rect{p.x, p.y, AddI32(p.x, 1), AddI32(p.y, 1)}.Inflate(margin);
    doc.Index().Query(reach, near);
    std::vector<CADGraphic*> out;
    out.reserve(near.size());
    const auto objects = doc.Objects();
    for (uint32_t i : near) out.push_back(objects[i]);
    return out;
}

}  // namespace velkor
