/*
 * Models a signal device: it lays out its stems, lamps, direction mark and outline from a drag
 * point and an angle, and keeps a delay-time label and an optional embedded button as child parts.
 * Fields fixes the order and padding of the stored record, which Serialize reads and writes
 * through raw_. The embedded button exists only when HasEmbeddedButton(usageKind) is true, and
 * ChangeUsageKind, Serialize and OnWindowCreated all follow that test. All layout math is done in
 * canvas coordinates and shifted into window coordinates once MoveWindow has set the new origin.
 */
#include "devices/CADSignal.h"
#include "devices/JsonFields.h"

#include <cmath>

#include "devices/DrawingValues.h"
#include "devices/TrackGeometry.h"

namespace velkor {

const std::array<const char*, 18> kSignalTypeNames = {
    "一显",         "二显（蓝白）", "二显（红白）", "二显（红黄）", "二显（红绿）", "三显（绿白）",
    "三显（绿引）", "三显（黄引）", "三显（黄白）", "四显（调）",   "四显（引）",   "五显（双黄)",
    "五显（调白）", "六显（绿黄）", "六显（双黄）", "七显",         "三方向出站",   "虚拟"};

const std::array<const char*, 7> kSignalUsageNames = {"列车", "调车", "列调", "变更",
                                                      "尽头", "调列", "终端"};

namespace {
// Products of the layout use the angle as stored, a 32-bit float, and are
// computed in single precision: at 60 degrees cos is 0.49999997, which moves
// pixels compared with double precision, and stored stations have those pixels.
int32_t F(float v) { return static_cast<int32_t>(v); }
}  // namespace

// Only codes 9 to 16 select a variant (0 to 7), and any other code gives 0. Even variants have two
// lamps and odd ones have one: code 9 gives variant 0 with 2 lamps, and code 10 gives variant 1
// with 1 lamp.
CADSignal::CADSignal(int code) : variant(code >= 9 && code <= 16 ? code - 9 : 0) {
    lampCount = (variant % 2 == 0) ? 2 : 1;
    PutU16LE(raw_.data() + 302, 0xFFFF);
}

// The call order is the record layout, and each Skip pads to the next aligned field. Repeated
// names ending in "[]" become one array in JsonFields, so lamps and buttonAddresses describe as
// arrays in this order.
void CADSignal::Fields(FieldVisitor& v) {
    BlockPrefixFields(v, "buttonValid", buttonValid, reservedInt);
    for (Point* p : {&p0, &p1, &p2, &p3, &p4}) v.WindowPoint("points[]", *p);
    v.WindowPoints("outline", outline);
    v.WindowPoints("reservedPoints", reservedPoints);
    v.WindowPoints("directionMark", mark);
    v.WindowRect("lamps[]", lamp1);
    v.WindowRect("lamps[]", lamp2);
    v.I32("lampCount", lampCount);
    v.U32("defaultLampColour", defaultLampColour);
    v.U16("button2", button2);
    v.Skip(2);
    v.I32("variant", variant);
    v.I32("singleMounted", singleMounted);
    v.I32("usageKind", usageKind);
    v.I32("guide", guide);
    v.F32("angle", angle);
    v.U16("buttonAddresses[]", button1Address);
    v.U16("buttonAddresses[]", button2Address);
    v.U16("buttonAddresses[]", button3Address);
    v.Skip(2);
    v.I32("autoTriggerRoute", autoTriggerRoute);
    v.I32("autoThroughRoute", autoThroughRoute);
    v.U8("specialOpening", specialOpening);
    v.U8("showDelayTime", showDelayTime);
    v.U8("overlapTypes", overlapTypes);
    v.Skip(1);
    v.CanvasRect("delayTimeRect", delayTimeRect);
}

void CADSignal::Serialize(Archive& ar) {
    CADDevice::Serialize(ar);
    // The window is the live source of the delay time's position, so the stored rectangle is
    // refreshed from it before the fields are written.
    if (ar.IsStoring() && delayTime.HasWindow()) delayTimeRect = delayTime.GetCanvasRect();
    SerializeFields(ar, raw_, *this);
    if (ar.IsLoading()) {
        // Clamps a stored variant to the constructor's range of 0 to 7, so a bad value reads as
        // variant 0.
        if (variant < 0 || variant > 7) variant = 0;
        delayTime.font = nameLabel.font;
    }
    if (!HasEmbeddedButton(usageKind)) return;
    if (ar.IsStoring()) {
        // For kinds 2 and 5 the button's IO takes its button number from button2, and its address,
        // word and bit are reset to kUnset before it is written.
        if (usageKind == 2 || usageKind == 5) {
            button.io.button = button2;
            button.io.address = button.io.word = button.io.bit = IORecord::kUnset;
        }
        if (button.HasWindow()) buttonRect = button.GetCanvasRect();
    }
    // Button payload first, then its canvas rectangle, which OnWindowCreated later uses to create
    // the button window.
    button.Serialize(ar);
    ar.Rectangle(buttonRect);  // must be complete
}

// Returns a quadrilateral from p1 and p2, extended by len along the angle's direction, or against
// it on an up line. High adds 8 and an up line adds 1. At angle 0 on a down line with width 16: d
// = (16,0), and the corners are p1-(1,0), p2-(1,0), p2+(16,0), p1+(16,0).
std::array<Point, 4> CADSignal::Outline(int32_t width) const {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    int32_t len = width + (High() ? 8 : 0);
    float ux = c;
    float uy = s;
    if (UpLine()) {
        ux = -c;
        uy = -s;
        len += 1;
    }
    const auto flen = static_cast<float>(len);
    const Point d{F(flen * ux), F(flen * uy)};
    std::array<Point, 4> o = {p1, p2, p2 + d, p1 + d};
    if (!UpLine()) {
        o[0].x -= 1;
        o[1].x -= 1;
    }
    return o;
}

void CADSignal::BuildOutline(std::vector<Point>& out, int width) {
    const auto o = Outline(width);
    out.assign(o.begin(), o.end());
}

// Only start is used. At angle 0 on a down line (c=1, s=0), p1 = start+(0,5) and p2 =
// start+(0,21), so the stem is 16 long, p3 = start+(0,13), and the lamp centres sit 9 and 25 past
// p4 along the track. Each lamp is a 16×16 box.
void CADSignal::SetDragPoints(Point start, Point) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const int32_t dir = UpLine() ? -1 : 1;
    const auto sf = static_cast<float>(dir);
    const int32_t x = start.x;
    const int32_t y = start.y;
    const int32_t k1 = UpLine() ? 21 : -5;
    const int32_t k2 = UpLine() ? -22 : 5;
    const int32_t k3 = UpLine() ? 5 : -21;

    // Everything is laid out in canvas coordinates, then moved into the new window.
    std::array<Point, 4> reserved;
    // Reserved points are window-relative to the old window, so they are taken to canvas before
    // MoveWindow changes the origin.
    for (size_t i = 0; i < 4; ++i) reserved[i] = ToCanvas(reservedPoints[i]);
    p0 = {x, y};
    p1 = {x + F(s * float(k1)), y + F(c * float(k2))};
    p2 = {x + F(s * float(k3)), p1.y - F(-16.0f * c)};
    p3 = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    p4 = High() ? p3 + Point{F(8 * sf * c), F(8 * sf * s)} : p3;
    const Point c1 = p4 + Point{F(9 * sf * c), F(9 * sf * s)};
    const Point c2 = p4 + Point{F(25 * sf * c), F(25 * sf * s)};
    lamp1 = {c1.x - 8, c1.y - 8, c1.x + 8, c1.y + 8};
    lamp2 = {c2.x - 8, c2.y - 8, c2.x + 8, c2.y + 8};
    const Point a = p4 + Point{F(4 * sf * c), F(4 * sf * s)};
    const Point up{F(2 * s), F(-2 * c)};
    const Point down{F(-2 * s), F(2 * c)};
    const Point along6{F(6 * sf * c), F(6 * sf * s)};
    // The seven mark points trace an arrow. Points 0 to 2 lie on one side of the axis, 2 and 4 px
    // from it, and points 4 to 6 mirror them on the other side. Point 3 is the tip, 10 px along
    // from the start point a.
    mark[0] = a + up;
    mark[1] = mark[0] + along6;
    mark[2] = mark[1] + up;
    mark[3] = a + Point{F(10 * sf * c), F(10 * sf * s)};
    mark[6] = a + down;
    mark[5] = mark[6] + along6;
    mark[4] = mark[5] + down;
    outline = Outline(lampCount == 1 ? 16 : 32);

    const Point o3 = outline[2];
    // The window is the box spanned by p1 and the far outline corner, grown by 20 px on each side
    // so the lamps and the mark fit.
    const Rect window =
        Rect{std::min(p1.x, o3.x), std::min(p1.y, o3.y), std::max(p1.x, o3.x), std::max(p1.y, o3.y)}
            .Inflate(20);
    MoveWindow(window);
    const Point o = AbsoluteOrigin();
    // Every stored point is turned into window coordinates by subtracting the new origin.
    for (Point* p : {&p0, &p1, &p2, &p3, &p4}) *p = *p - o;
    for (Point& p : outline) p = p - o;
    for (Point& p : mark) p = p - o;
    for (size_t i = 0; i < 4; ++i) reservedPoints[i] = reserved[i] - o;
    lamp1 = lamp1.Offset(-o.x, -o.y);
    lamp2 = lamp2.Offset(-o.x, -o.y);
}

void CADSignal::UpdateShape() { SetPolygonShape(outline); }

void CADSignal::AfterMove() { SnapToGridAfterMove(p0); }

void CADSignal::PlaceSignalLabel(Label& label) const {
    const Point at = ToCanvas(p1);
    // At angle 0 the label sits 4 px right of p1 on an up line. On a down line it ends 4 px left
    // of p1 and is placed 15 px lower.
    if (angle == 0) {
        const Size ext = label.TextExtent();
        const Point corner = UpLine() ? Point{at.x + 4, at.y} : Point{at.x - ext.cx - 4, at.y + 15};
        label.MoveWindow(Rect::FromOriginSize(corner, ext));
        return;
    }
    const double theta = angle;
    // Escapement is in negated tenths of a degree: an angle of π/2 gives -900.
    label.font.escapement = static_cast<int32_t>(theta * 180 / 3.14159265358979 * -10);
    const Size ext = label.TextExtent();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Offset along the signal's direction: 6 px ahead on an up line, or the text width plus 4 px
    // behind on a down line.
    const auto m = static_cast<float>(UpLine() ? 6 : -ext.cx - 4);
    label.PlaceRotatedBox(at.x + F(c * m), at.y + F(s * m), c, s, ext);
}

void CADSignal::PlaceLabel() {
    PlaceSignalLabel(nameLabel);
    labelRect = nameLabel.GetCanvasRect();
    if (!showDelayTime) return;
    // Uses the placeholder "000" so the delay label is measured and placed at a fixed width.
    delayTime.text = u"000";
    PlaceSignalLabel(delayTime);
    if (angle == 0) {
        delayTime.MoveBy(0, UpLine() ? -15 : 15);
    } else {
        // cos(π/2−angle) equals sin(angle), so the delay label is pushed 18 px perpendicular to
        // the track. At angle π/2 on a down line the shift is (-18, 0).
        const double rest = 3.14159265358979 / 2 - angle;
        const int32_t sign = UpLine() ? -1 : 1;
        delayTime.MoveBy(static_cast<int32_t>(std::cos(rest) * -18 * sign),
                         static_cast<int32_t>(std::sin(rest) * 18 * sign));
    }
    delayTimeRect = delayTime.GetCanvasRect();
}

void CADSignal::NameEmbeddedButton(std::u16string_view displayName) {
    if (!button.HasWindow()) return;
    std::u16string name(displayName);
    // Only kinds 2 and 5 name the button: display name plus "DA" or "LA". Every other kind clears
    // it.
    if (usageKind == 2) {
        name += u"DA";
    } else if (usageKind == 5) {
        name += u"LA";
    } else {
        name.clear();
    }
    button.io.SetName(name);
    button.nameLabel.text = name;
}

void CADSignal::ChangeUsageKind(int32_t kind) {
    usageKind = kind;
    // Kinds without a button drop any existing button window and leave button2 unchanged.
    if (!HasEmbeddedButton(kind)) {
        button.DestroyWindow();
        return;
    }
    if (!button.HasWindow()) {
        button.SetType(CADButton::kSquare);
        button.nameLabel.textColor = Rgb(255, 255, 255);
        button.nameLabel.backgroundColor = Rgb(0, 0, 0);
        const Rect r = GetCanvasRect();
        const Size label =
            nameLabel.GetCanvasRect().Width() > 0
                ? Size{nameLabel.GetCanvasRect().Width(), nameLabel.GetCanvasRect().Height()}
                : Size{};
        Point at;
        Point labelAt;
        // A new button goes just outside the signal's rectangle: top-right on an up line,
        // bottom-left on a down line. Its label is placed beside it.
        if (UpLine()) {
            at = {r.right + 2, r.top + 2};
            labelAt = {r.right - label.cx / 2, r.top - 2 - label.cy};
        } else {
            at = {r.left - 18, r.bottom};
            labelAt = {r.left - 16 - label.cx, r.bottom + 2 + label.cy};
        }
        button.SetDragPoints(at, at);
        NameEmbeddedButton(nameLabel.text);
        button.nameLabel.MoveWindow(Rect::FromOriginSize(labelAt, button.nameLabel.TextExtent()));
        button.labelRect = button.nameLabel.GetCanvasRect();
    }
    if (kind == 3 || kind == 6) {
        // The button alone stands for the signal.
        const int32_t dx = UpLine() ? -4 : 4;
        OffsetWindow(dx, 0);
        button.OffsetWindow(dx, 0);
        const Point corner = GetCanvasRect().TopLeft();
        // Collapses the signal's window to a zero-size rectangle at its own top-left corner, so
        // only the shifted button stays visible and hit-testable.
        MoveWindow({corner.x, corner.y, corner.x, corner.y});
        Show(false);
        nameLabel.Show(false);
        delayTime.Show(false);
    }
    // button2 is reset to 0xFFFF on every kind change that keeps a button, including when the
    // button already existed.
    button2 = 0xFFFF;
}

void CADSignal::MoveAcrossTrack(bool ticked) {
    // The shift is 27 px perpendicular to the track, and its sign depends on whether ticked
    // matches UpLine. At angle 0, ticked on a down line gives dx=0, dy=-27.
    const int32_t s = ticked == UpLine() ? 27 : -27;
    const auto dx = static_cast<int32_t>(-s * std::sin(static_cast<double>(angle)));
    const auto dy = static_cast<int32_t>(s * std::cos(static_cast<double>(angle)));
    OffsetWindow(dx, dy);
    // p0 is window-relative, so it moves opposite to the window and stays at the same canvas
    // point.
    p0 = {p0.x - dx, p0.y - dy};
    movedAcross = ticked ? 1 : 0;
}

void CADSignal::OnWindowCreated() {
    CADDevice::OnWindowCreated();
    // The delay label is always created, even when hidden, and it gets an empty text if
    // showDelayTime is off.
    if (!delayTime.HasWindow()) delayTime.CreateWindow(delayTimeRect);
    delayTime.text = showDelayTime ? u"000" : u"";
    // The file keeps only the delay time's rectangle: a rotated signal's
    // text box is built again inside it, as placing built it.
    if (angle != 0 && showDelayTime && delayTimeRect.Width() > 0) {
        delayTime.font.escapement =
            TruncateI32(static_cast<double>(angle) * 180 / 3.14159265358979 * -10);
        delayTime.PlaceRotatedBoxInto(delayTimeRect, std::cos(angle), std::sin(angle));
    }
    if (HasEmbeddedButton(usageKind) && !button.HasWindow()) {
        button.CreateWindow(buttonRect);
        button.UpdateShape();
    }
    // 变更 and 终端 read from a file look as they did when the kind was
    // chosen: the button alone stands for the signal, without the signal's
    // labels (its delay time would otherwise show as a lone "000").
    if (usageKind == 3 || usageKind == 6) {
        Show(false);
        nameLabel.Show(false);
        delayTime.Show(false);
    }
}

void CADSignal::DestroyWindow() {
    delayTime.DestroyWindow();
    button.DestroyWindow();
    // Child windows are destroyed before the signal's own window.
    CADDevice::DestroyWindow();
}

void CADSignal::CollectParts(std::vector<CADGraphic*>& out) {
    CADDevice::CollectParts(out);
    out.push_back(&delayTime);
    // The delay label is always listed, but the button only while it has a window.
    if (button.HasWindow()) out.push_back(&button);
}

void CADSignal::Paint(Painter& painter) const {
    painter.SetPen(DrawingValues::kWhitePen2);
    painter.Line(p1, p2);
    painter.Line(p3, p4);
    painter.SetPen(DrawingValues::kWhitePen1);
    // The first lamp is filled red when defaultLampColour is 255 and blue otherwise. A second
    // lamp, when present, is filled black.
    painter.SetBrush({defaultLampColour == 255 ? Rgb(255, 0, 0) : Rgb(0, 0, 255)});
    painter.Ellipse(lamp1);
    if (lampCount == 2) {
        painter.SetBrush({Rgb(0, 0, 0)});
        painter.Ellipse(lamp2);
    }
    PaintHoverOutline(painter, outline);
}

void CADSignal::Describe(nlohmann::json& out) const {
    CADDevice::Describe(out);
    // Adds a "button" object with its canvas rectangle only for kinds that carry an embedded
    // button.
    if (HasEmbeddedButton(usageKind)) {
        nlohmann::json b;
        button.Describe(b);
        b["rect"] = JsonFields::Rectangle(buttonRect);
        out["button"] = std::move(b);
    }
}

}  // namespace velkor
