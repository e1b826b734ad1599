#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "common/Geometry.h"
#include "document/CVelkorDoc.h"

namespace velkor {

// Painting and the index agree on what is painted: a window that is visible
// and not empty, and parts of parts no deeper than this.
constexpr int kDeepestPart = 8;
inline bool IsPainted(const CADGraphic& obj, const Rect& window) {
    return obj.IsVisible() && window.Width() > 0 && window.Height() > 0;
}

// Where the objects of a station lie, so that painting a part of the plan,
// finding the object under the pointer and hovering ask for the objects
// near a place instead of walking the whole station.
//
// For every object of the station, in list order, it keeps the object's own
// window and the bounds of everything of it that can be painted or hit (the
// object and its parts at any depth, visible and not empty). The bounds sit
// in buckets of a grid of square cells keyed by cell; an object whose bounds
// cover many cells is kept in one list of large objects instead, so that a
// damaged file's huge rectangle costs one entry, not millions.
class StationIndex {
public:
    struct Entry {
        Rect window;  // the object's own window in canvas coordinates
        Rect bounds;  // what of the object and its parts is painted; empty for nothing
        bool shown;   // the object's own window is visible and not empty
    };

    // Indexes the objects of `doc` as they are now.
    explicit StationIndex(const CVelkorDoc& doc);
    // Indexes the objects of `doc` again, in the memory of this index.
    void Rebuild(const CVelkorDoc& doc);

    const std::vector<Entry>& Entries() const { return entries_; }
    // The right and bottom edges the objects' own windows reach (0 for none).
    Size Extent() const { return extent_; }
    // What is painted of all the objects; empty for nothing.
    Rect Bounds() const { return bounds_; }
    // The list positions of the objects whose bounds meet `area`, ascending
    // (the order they are painted in), into `out` (cleared first).
    void Query(const Rect& area, std::vector<uint32_t>& out) const;

private:
    static constexpr int32_t kCell = 256;
    // Objects covering more cells than this are kept as large objects.
    static constexpr int64_t kMostCells = 16;
    static uint64_t Key(int64_t cx, int64_t cy);

    std::vector<Entry> entries_;
    Size extent_;
    Rect bounds_;
    // The cells that hold objects, ascending, with where their objects
    // begin in `items_` (one more start than keys, for the end).
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> starts_;
    std::vector<uint32_t> items_;
    std::vector<uint32_t> large_;
    // The (cell, object) pairs sorted into the lists above.
    std::vector<std::pair<uint64_t, uint32_t>> cells_;
};

// The object or part under `p` that a click takes: later objects lie on top,
// and an object's parts on top of it. Null when there is none.
const CADGraphic* ObjectAt(const CVelkorDoc& doc, Point p);
CADGraphic* ObjectAt(CVelkorDoc& doc, Point p);

// The objects of `doc` whose bounds come within `margin` of `p`, in list
// order: the only ones a test of the pointer near their end points or
// outline can find.
std::vector<CADGraphic*> ObjectsNear(CVelkorDoc& doc, Point p, int32_t margin);

}  // namespace velkor
