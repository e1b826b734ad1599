/*
 * Implements the device prefix that device payloads start with: the name label's payload, the
 * label rectangle and a fixed-size IO record block. It also holds the helpers devices share for
 * end-point hits, painting the marked end, the hover outline and grid snapping. Storing may first
 * give the label the IO name and take its live rectangle. Loading works out again whether the
 * label follows the IO name by comparing the two texts. The name label's parent is LabelParent(),
 * and SetParent, OnWindowCreated and DestroyWindow keep the label's window in step with the
 * device's.
 */
#include "devices/CADDevice.h"
#include "devices/JsonFields.h"

#include <cstdlib>

#include "common/Text.h"
#include "devices/DrawingValues.h"
#include "devices/TrackGeometry.h"

namespace velkor {

// Both directions use one order: label, rectangle, record block. When the archive has a companion
// writer, it gets the rectangle as four 32-bit values followed by the raw record.
void CADDevice::Serialize(Archive& ar) {
    std::array<uint8_t, IORecord::kBytes> record{};
    if (ar.IsStoring()) {
        // In a snapshot the label text is kept as it is, so an undo restores a name the user
        // typed.
        if (displayNameFollowsIoName && !IsSnapshot(ar)) nameLabel.text = FollowedName(ar);
        // The label's live window wins over the remembered rectangle. Without a window, labelRect
        // keeps its last value rather than the 0, 0, 0, 0 that GetCanvasRect would give.
        if (nameLabel.HasWindow()) labelRect = nameLabel.GetCanvasRect();
        nameLabel.Serialize(ar);
        ar.Rectangle(labelRect);
        io.Store(record);
        ar.Block(record);
        if (ByteWriter* companion = ar.Companion()) {
            companion->I32(labelRect.left);
            companion->I32(labelRect.top);
            companion->I32(labelRect.right);
            companion->I32(labelRect.bottom);
            companion->Bytes(record);
        }
        return;
    }
    nameLabel.Serialize(ar);
    ar.Rectangle(labelRect);  // must be complete
    ar.Block(record);         // read as older files were, without a length check
    io = IORecord::Load(record);
    // The flag is derived, not stored. A label "S12" with IO name "S12" loads as following (1);
    // any difference gives 0.
    displayNameFollowsIoName = nameLabel.text == io.Name() ? 1 : 0;
}

std::u16string CADDevice::FollowedName(const Archive&) const { return io.Name(); }

void CADDevice::PlaceExtraLabel(Label& label, Point a, Point b, int32_t dx, int32_t dy) {
    label.PlaceAlong(a.x, a.y, b.x, b.y);
    label.MoveBy(dx, dy);
}

bool HitEndPointList(const CADGraphic& obj, std::span<const Point> windowPoints, Point canvasPoint,
                     Point& out, int32_t& marked) {
    const Point p = obj.ToWindow(canvasPoint);
    for (size_t i = 0; i < windowPoints.size(); ++i) {
        const Point e = windowPoints[i];
        // The differences are taken in 64 bits so that extreme points, such as the INT32_MIN point
        // ClearEndPointMark passes, cannot overflow. The test is a square: with reach 10 and an
        // end at (100, 50), (110, 40) hits and (111, 40) misses. The first listed end that is near
        // enough wins.
        if (std::abs(int64_t{e.x} - p.x) <= kEndPointReach &&
            std::abs(int64_t{e.y} - p.y) <= kEndPointReach) {
            marked = static_cast<int32_t>(i);
            out = obj.ToCanvas(e);
            return true;
        }
    }
    marked = -1;
    return false;
}

void PaintMarkedEndPoint(Painter& painter, std::span<const Point> windowPoints, int32_t marked) {
    // A mark of -1, or one beyond a list that has shrunk since the test, paints nothing.
    if (marked < 0 || static_cast<size_t>(marked) >= windowPoints.size()) return;
    const Point c = windowPoints[static_cast<size_t>(marked)];
    painter.SetPen(DrawingValues::kRedPen);
    painter.SetBrush(DrawingValues::kRedBrush);
    // A 6-pixel box around the end, in window coordinates.
    painter.Ellipse({c.x - 3, c.y - 3, c.x + 3, c.y + 3});
}

void CADDevice::PaintHoverOutline(Painter& painter, std::span<const Point> outline) const {
    if (!hover && !selected) return;
    painter.SetPen(DrawingValues::kRedPen);
    painter.SetBrush({Rgb(0, 0, 0), true});
    painter.Polygon(outline);
}

void CADDevice::SnapToGridAfterMove(Point windowPoint) {
    if (!Drawing().gridOn) return;
    const Point p = ToCanvas(windowPoint);
    const Point snapped = SnapToGrid(p, Drawing().values.gridSpacing);
    // The whole window moves by the chosen point's snap offset, so the window's own corner may
    // stay off the grid.
    OffsetWindow(snapped.x - p.x, snapped.y - p.y);
}

void CADDevice::CollectParts(std::vector<CADGraphic*>& out) { out.push_back(&nameLabel); }

void CADDevice::SetParent(CADGraphic* parent) {
    CADGraphic::SetParent(parent);
    // The base parent is set first so that LabelParent() already sees the new parent.
    nameLabel.SetParent(LabelParent());
}

void CADDevice::OnWindowCreated() {
    nameLabel.SetParent(LabelParent());
    // The label window is made from labelRect only the first time; an existing label window keeps
    // its place.
    if (!nameLabel.HasWindow()) nameLabel.CreateWindow(labelRect);
}

void CADDevice::DestroyWindow() {
    nameLabel.DestroyWindow();
    CADGraphic::DestroyWindow();
}

void CADDevice::Describe(nlohmann::json& out) const {
    CADGraphic::Describe(out);
    nlohmann::json label;
    nameLabel.Describe(label);
    // The label sits under the "label" key, so its own class entry is dropped.
    label.erase("class");
    out["label"] = std::move(label);
    out["labelRect"] = JsonFields::Rectangle(labelRect);
    out["io"] = JsonFields::IoRecord(io);
    out["displayNameFollowsIoName"] = displayNameFollowsIoName;
}

bool IsDeclaredDevice(const CADGraphic& obj) {
    // Follows the registry's declared bases, unlike AsDevice's dynamic_cast.
    return obj.GetRuntimeClass().IsDerivedFrom(CADDevice::Class());
}

void PlaceDeviceLabel(CADDevice& device, int32_t a, int32_t b, int32_t c, int32_t d) {
    device.nameLabel.PlaceAlong(a, b, c, d);
    // Refreshed here so that storing without a label window still has the label's position.
    device.labelRect = device.nameLabel.GetCanvasRect();
}

}  // namespace velkor
