/*
 * Models an object's window on the canvas: a rectangle relative to its parent, a visible flag and
 * an optional ellipse or polygon shape used for hit tests and drawn bounds. CreateWindow has to
 * come first: before it, GetCanvasRect is empty, OffsetWindow does nothing and the first
 * MoveWindow creates the window. The drawing context is looked up along the parent chain and falls
 * back to static defaults. The file also holds the station-context queries on an archive, part
 * collection for readers and the JSON description.
 */
#include "devices/CADGraphic.h"
#include "devices/JsonFields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velkor {

bool WindowShape::Contains(Point p, Size size) const {
    switch (kind) {
        case Kind::Rectangle:
            // The Rectangle kind tests against the window size and ignores box.
            return p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy;
        case Kind::Ellipse: {
            const double rx = box.Width() / 2.0;
            const double ry = box.Height() / 2.0;
            // A box with no width or height contains nothing.
            if (rx <= 0 || ry <= 0) return false;
            // Pixel centres (+0.5) are measured from the box centre in radius units. For a 10×10
            // box, pixel (9, 5) gives 0.81+0.01 and is inside; pixel (9, 9) gives 1.62 and is
            // outside.
            const double dx = (p.x + 0.5 - (box.left + rx)) / rx;
            const double dy = (p.y + 0.5 - (box.top + ry)) / ry;
            return dx * dx + dy * dy <= 1.0;
        }
        case Kind::Polygon: {
            // Even-odd rule, as window regions fill polygons.
            bool inside = false;
            const size_t n = points.size();
            // j starts at the last corner so that the first edge closes the polygon. With no
            // corners the loop never runs.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Point a = points[i];
                const Point b = points[j];
                // Only edges that straddle p.y count. This leaves out horizontal edges and keeps
                // the next line from dividing by zero.
                if ((a.y > p.y) != (b.y > p.y)) {
                    const double x = a.x + double(p.y - a.y) * (b.x - a.x) / double(b.y - a.y);
                    if (p.x < x) inside = !inside;
                }
            }
            return inside;
        }
    }
    return false;
}

void CADGraphic::SetDragPoints(Point, Point) {}

void CADGraphic::SetDrawingContext(const DrawingContext* context) {
    drawing_ = context;
    OnDrawingContextSet();
}

const DrawingContext& CADGraphic::Drawing() const {
    if (drawing_) return *drawing_;
    if (parent_) return parent_->Drawing();
    static const DrawingContext kDefaults;
    return kDefaults;
}

bool HasLogicSections(const Archive& ar) {
    const auto* station = dynamic_cast<const StationContext*>(ar.Context());
    // An archive without a station context is treated as a station with logic sections.
    return station ? station->hasLogicSections : true;
}

bool IsSnapshot(const Archive& ar) {
    const auto* station = dynamic_cast<const StationContext*>(ar.Context());
    return station && station->snapshot;
}

bool RemovesLogicSuffix(const Archive& ar) { return HasLogicSections(ar) && !IsSnapshot(ar); }

Rect CADGraphic::AbsoluteRect() const {
    const Rect r = GetCanvasRect();
    // A top-level window is already in canvas coordinates. A part at (5, 5, 15, 15) under a parent
    // at (100, 200) gives (105, 205, 115, 215); deeper parts add up through the chain.
    if (!parent_) return r;
    const Point o = parent_->AbsoluteOrigin();
    return r.Offset(o.x, o.y);
}
bool CADGraphic::HitEndPoint(Point, Point&) { return false; }
bool CADGraphic::IntersectsRect(const Rect& r) const {
    return RectanglesIntersect(GetCanvasRect(), r);
}
void CADGraphic::BuildOutline(std::vector<Point>&, int) {}
void CADGraphic::ExtendTo(int, int, int) {}
void CADGraphic::Paint(Painter&) const {}
void CADGraphic::CollectParts(std::vector<CADGraphic*>&) {}

void CollectPartsToRead(const CADGraphic& obj, std::vector<const CADGraphic*>& out) {
    // One collecting function serves readers and editors; it only lists
    // pointers the object already holds. The list is kept from call to
    // call: a repaint collects the parts of every object.
    thread_local std::vector<CADGraphic*> parts;
    parts.clear();
    const_cast<CADGraphic&>(obj).CollectParts(parts);
    // Appends; the caller clears out between uses.
    out.insert(out.end(), parts.begin(), parts.end());
}

void CADGraphic::Describe(nlohmann::json& out) const {
    out["class"] = GetRuntimeClass().name;
    const Rect r = GetCanvasRect();
    out["rect"] = {r.left, r.top, r.right, r.bottom};
    // The JSON walk only reads the fields it is given.
    JsonFields json(out);
    const_cast<CADGraphic*>(this)->Fields(json);
}

void CADGraphic::CreateWindow(const Rect& canvasRect) {
    // Creating also shows the window, and the hook lets devices create their label windows.
    hasWindow_ = true;
    visible_ = true;
    rect_ = canvasRect;
    OnWindowCreated();
}

void CADGraphic::DestroyWindow() {
    // rect_ is kept, but GetCanvasRect hides it from now on.
    hasWindow_ = false;
    visible_ = false;
}

void CADGraphic::MoveWindow(const Rect& canvasRect) {
    // Only the first move runs OnWindowCreated; later moves just replace the rectangle.
    if (!hasWindow_) {
        CreateWindow(canvasRect);
        return;
    }
    rect_ = canvasRect;
}

void CADGraphic::OffsetWindow(int32_t dx, int32_t dy) {
    if (hasWindow_) rect_ = rect_.Offset(dx, dy);
}

bool CADGraphic::HitTest(Point canvasPoint) const {
    // The cheap rectangle test comes first; the shape is then tested in window coordinates.
    if (!IsVisible() || !AbsoluteRect().Contains(canvasPoint)) return false;
    return Shape().Contains(ToWindow(canvasPoint), {rect_.Width(), rect_.Height()});
}

Rect CADGraphic::DrawnRect() const {
    const Rect window = AbsoluteRect();
    if (!shape_) return window;
    Rect box = shape_->box;
    if (shape_->kind == WindowShape::Kind::Polygon) {
        // A polygon's bounds come from its corners and its box is ignored. An empty polygon counts
        // as the whole window.
        if (shape_->points.empty()) return window;
        box = {shape_->points.front().x, shape_->points.front().y, shape_->points.front().x,
               shape_->points.front().y};
        for (const Point& q : shape_->points) {
            box = {std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x),
                   std::max(box.bottom, q.y)};
        }
    }
    box = box.Offset(window.left, window.top);
    // Within the window: nothing is drawn outside it.
    return {std::max(box.left, window.left), std::max(box.top, window.top),
            std::min(box.right, window.right), std::min(box.bottom, window.bottom)};
}

const WindowShape& CADGraphic::Shape() const {
    static const WindowShape kWholeWindow;
    return shape_ ? *shape_ : kWholeWindow;
}

void CADGraphic::SetShape(WindowShape shape) {
    if (shape.kind == WindowShape::Kind::Rectangle) {
        // Storing the Rectangle kind as null keeps shape_ null exactly when the shape is the whole
        // window. A non-rectangle shape reuses the existing allocation.
        shape_.reset();
    } else if (shape_) {
        *shape_ = std::move(shape);
    } else {
        shape_ = std::make_unique<WindowShape>(std::move(shape));
    }
}

bool RectanglesIntersect(const Rect& a, const Rect& b) {
    // Widths are compared in 64 bits: rectangles from a damaged file may be huge.
    const int64_t spanX = int64_t{std::max(a.right, b.right)} - std::min(a.left, b.left);
    const int64_t spanY = int64_t{std::max(a.bottom, b.bottom)} - std::min(a.top, b.top);
    // The union's span must be smaller than the summed sizes. a = (0, 0, 10, 10) and b = (10, 0,
    // 20, 10) give spanX 20, which is not below 20, so touching rectangles do not intersect; with
    // b.left at 9 the span is 19 and they do.
    return spanX < int64_t{a.right} - a.left + (int64_t{b.right} - b.left) &&
           spanY < int64_t{a.bottom} - a.top + (int64_t{b.bottom} - b.top);
}

}  // namespace velkor
