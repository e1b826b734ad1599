/*
 * Geometry commands over document objects: moving, aligning and spacing windows, and lengthening
 * the marked end of track objects. They read canvas rectangles through GetCanvasRect and shift
 * windows with OffsetWindow; labels and parts beside an object move only where a command moves
 * them or calls PlaceLabel. Track extensions take the object's stored points, convert them to
 * canvas coordinates and hand them to Relayout. MoveAll alone records an undoable edit: its
 * ObjectEdit is opened before any object moves and committed after all of them.
 */
#include "document/Arrange.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "devices/CADDevice.h"
#include "devices/CADSection.h"
#include "devices/CADThreeSwitch.h"
#include "devices/RailSwitch.h"
#include "document/DocumentEdit.h"

namespace velkor {

void MoveWithLabel(CADGraphic& obj, int32_t dx, int32_t dy) {
    obj.OffsetWindow(dx, dy);
    // Every part that lies beside the object rather than inside its window
    // (name, section-name and delay-time labels, a signal's button and its
    // caption) moves with it; parts inside a window move with that window.
    const std::function<void(CADGraphic&)> moveSiblings = [&](CADGraphic& g) {
        std::vector<CADGraphic*> parts;
        g.CollectParts(parts);
        for (CADGraphic* part : parts) {
            // Only parts that share the object's parent and have a window lie beside it; the
            // recursion also carries parts of those parts, such as a button's caption.
            if (part->Parent() != obj.Parent() || !part->HasWindow()) continue;
            part->OffsetWindow(dx, dy);
            moveSiblings(*part);
        }
    };
    moveSiblings(obj);
    // The device's stored labelRect is refreshed after the move so that it matches the label now
    // shown.
    if (auto* d = AsDevice(&obj); d && d->nameLabel.HasWindow())
        d->labelRect = d->nameLabel.GetCanvasRect();
}

void AlignLeft(const std::vector<CADGraphic*>& selection) {
    if (selection.empty()) return;
    int32_t m = selection.front()->GetCanvasRect().left;
    for (const CADGraphic* g : selection) m = std::min(m, g->GetCanvasRect().left);
    for (CADGraphic* g : selection) {
        g->OffsetWindow(m - g->GetCanvasRect().left, 0);
        // Only declared devices get their name label placed again here; AlignTop leaves labels
        // where they were.
        if (IsDeclaredDevice(*g)) g->PlaceLabel();
    }
}

void AlignTop(const std::vector<CADGraphic*>& selection) {
    if (selection.empty()) return;
    int32_t m = selection.front()->GetCanvasRect().top;
    for (const CADGraphic* g : selection) m = std::min(m, g->GetCanvasRect().top);
    for (CADGraphic* g : selection) g->OffsetWindow(0, m - g->GetCanvasRect().top);
}

void SpaceEvenly(std::vector<CADGraphic*>& selection) {
    // The sort runs before the size check, so even a one-element selection is reordered;
    // stable_sort keeps selection order among equal left edges.
    std::stable_sort(selection.begin(), selection.end(),
                     [](const CADGraphic* a, const CADGraphic* b) {
                         return a->GetCanvasRect().left < b->GetCanvasRect().left;
                     });
    const auto n = static_cast<int32_t>(selection.size());
    if (n < 2) return;
    int64_t widths = 0;
    for (const CADGraphic* g : selection) widths += g->GetCanvasRect().Width();
    // Example: lefts 0, 50, 200 with widths 20, 10, 30: span = 230 - 0 - 60 = 170 and gap = 85, so
    // the middle object moves to left 20 + 85 = 105.
    const int64_t span = int64_t{selection.back()->GetCanvasRect().right} -
                         selection.front()->GetCanvasRect().left - widths;
    // Integer division drops the remainder, so the last gap can be wider than the others by up to
    // n - 2 pixels.
    const auto gap = static_cast<int32_t>(span / (n - 1));
    // The first and last objects stay put; each inner object is placed from the previous one's new
    // right edge, so the loop must run left to right.
    for (int32_t i = 1; i <= n - 2; ++i) {
        const Rect prev = selection[static_cast<size_t>(i - 1)]->GetCanvasRect();
        CADGraphic* g = selection[static_cast<size_t>(i)];
        g->OffsetWindow(prev.right + gap - g->GetCanvasRect().left, 0);
    }
}

void MoveAll(CVelkorDoc& doc, int32_t dx, int32_t dy) {
    std::vector<CADGraphic*> all;
    for (const auto& obj : doc.Objects()) all.push_back(obj);
    ObjectEdit edit(doc, "全移", all);
    for (CADGraphic* obj : all) {
        obj->OffsetWindow(dx, dy);
        // Every object that converts to a device gets its label placed again, not only declared
        // devices as in AlignLeft.
        if (AsDevice(obj)) obj->PlaceLabel();
    }
    edit.Commit();
}

Point SelectionDragOffset(Point start, Point end, bool gridOn, int32_t g) {
    int32_t dx = end.x - start.x;
    int32_t dy = end.y - start.y;
    if (gridOn && g > 0) {
        // Division truncates toward zero: with g = 10, dx = 27 becomes 20 and dx = -27 becomes
        // -20.
        dx = g * (dx / g);
        dy = g * (dy / g);
    }
    // On a tie, |dx| == |dy|, dx is dropped, so the move is vertical.
    if (std::abs(dy) < std::abs(dx)) {
        dy = 0;
    } else {
        dx = 0;
    }
    return {dx, dy};
}

namespace {
// Moves the end E (and its neighbour N when they coincide) away from the
// reference by `length` pixels along the line the end continues.
template <size_t N>
bool ExtendEnd(std::array<Point, N>& pts, size_t e, size_t n, size_t n2, int32_t length) {
    // When E and N coincide (a straight end with a doubled point), the direction comes from the
    // next point N2.
    const Point ref = pts[n] == pts[e] ? pts[n2] : pts[n];
    const int64_t dx = pts[e].x - ref.x;
    const int64_t dy = pts[e].y - ref.y;
    // The distance is truncated to whole pixels; example: dx = 3, dy = 4, length 10 gives dist 5
    // and step (6, 8).
    const auto dist = static_cast<int64_t>(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (dist == 0) return false;  // no direction to extend in
    const Point step{static_cast<int32_t>(length * dx / dist),
                     static_cast<int32_t>(length * dy / dist)};
    // A neighbour lying on the end moves with it, so the end stays a straight run instead of
    // gaining a bend.
    if (pts[n] == pts[e]) pts[n] = pts[n] + step;
    pts[e] = pts[e] + step;
    return true;
}
}  // namespace

namespace {
template <typename T, size_t N>
bool ExtendTrack(T& obj, std::array<Point, N> pts, int k, int ends, int32_t length) {
    // k is the marked end; a negative value (no end marked) or one past the object's ends fails.
    if (k < 0 || k >= ends) return false;
    size_t e, n, n2;
    if constexpr (std::is_same_v<T, CADSection>) {
        // A section's four points run end, neighbour, neighbour, end: end 0 uses points 1 and 2,
        // end 1 uses point 3 with 2 and 1.
        e = k == 0 ? 0 : 3;
        n = k == 0 ? 1 : 2;
        n2 = k == 0 ? 2 : 1;
    } else {
        // Other tracks store three points per end: end k sits at 3k followed by its two
        // neighbours, e.g. k = 2 gives points 6, 7, 8.
        e = static_cast<size_t>(3 * k);
        n = e + 1;
        n2 = e + 2;
    }
    if (!ExtendEnd(pts, e, n, n2, length)) return false;
    // Points are extended in the object's own coordinates and converted just before Relayout,
    // which takes canvas points.
    for (Point& p : pts) p = obj.ToCanvas(p);
    obj.Relayout(pts);
    return true;
}
}  // namespace

bool ExtendStraight(CADGraphic& obj, int32_t length) {
    if (auto* s = dynamic_cast<CADSection*>(&obj)) {
        return ExtendTrack(*s, s->polyline, s->markedPoint, 2, length);
    }
    if (auto* sw = dynamic_cast<RailSwitch*>(&obj)) {
        return ExtendTrack(*sw, sw->q, sw->markedPoint, 3, length);
    }
    if (auto* t = dynamic_cast<CADThreeSwitch*>(&obj)) {
        return ExtendTrack(*t, t->t, t->markedPoint, 4, length);
    }
    return false;
}

bool CanExtendOblique(const CADGraphic& obj, const char** why) {
    const auto* s = dynamic_cast<const CADSection*>(&obj);
    const auto say = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!s) return say("只有区段能斜向延伸：道岔的各股方向是固定的");
    if (s->markedPoint != 0 && s->markedPoint != 1) return say("区段没有选中的端点");
    const auto& p = s->polyline;
    // An end is straight when its point and its neighbour coincide (0 and 1, or 2 and 3);
    // otherwise that end already holds the section's one bend.
    const bool straightEnd = s->markedPoint == 0 ? p[0] == p[1] : p[2] == p[3];
    if (!straightEnd) return say("这一端已经是折线，区段只能有一个折点");
    if (p[0] == p[3]) return say("区段没有方向");
    return true;
}

bool ExtendOblique(CADGraphic& obj, int32_t degrees, int32_t length) {
    if (!CanExtendOblique(obj) || length <= 0) return false;
    auto& s = dynamic_cast<CADSection&>(obj);
    std::array<Point, 4> c;
    for (size_t i = 0; i < 4; ++i) c[i] = s.ToCanvas(s.polyline[i]);
    // The end, the point it continues from, and the new bend at the old end.
    const bool first = s.markedPoint == 0;
    const Point end = first ? c[0] : c[3];
    // The straight end runs on from the far end of its segment.
    Point from = first ? c[2] : c[1];
    // Because CanExtendOblique rejects coinciding end points, the fallback to the far end still
    // gives a direction.
    if (from == end) from = first ? c[3] : c[0];
    const double dx = end.x - from.x;
    const double dy = end.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double a = degrees * 3.14159265358979 / 180.0;
    const double ux = dx / len, uy = dy / len;
    // Turned by the angle, positive upwards on the screen for an end running right.
    const double rx = ux * std::cos(a) + uy * std::sin(a);
    const double ry = -ux * std::sin(a) + uy * std::cos(a);
    const Point moved{end.x + static_cast<int32_t>(std::lround(rx * length)),
                      end.y + static_cast<int32_t>(std::lround(ry * length))};
    // The old end becomes the bend (its coinciding neighbour moves onto it) and the end point goes
    // to the turned position.
    if (first) {
        c[1] = end;
        c[0] = moved;
    } else {
        c[2] = end;
        c[3] = moved;
    }
    s.Relayout(c);
    return true;
}

CADDevice* FirstMarkedDevice(CVelkorDoc& doc) {
    for (const auto& obj : doc.Objects()) {
        // Only declared devices count; a markedPoint of -1 means no end is marked.
        if (!IsDeclaredDevice(*obj)) continue;
        auto* d = AsDevice(obj);
        if (d && d->markedPoint != -1) return d;
    }
    return nullptr;
}

}  // namespace velkor
