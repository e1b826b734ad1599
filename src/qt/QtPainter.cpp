#include "QtPainter.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include <QPolygon>
#include <vector>

#include "QtTextMetrics.h"

namespace velkor {

namespace {
QColor Q(Color c) { return QColor(c.r, c.g, c.b); }
QPolygon Poly(std::span<const Point> pts) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(pts.size()));
    for (Point p : pts) poly << QPoint(p.x, p.y);
    return poly;
}
// Rectangles exclude their right and bottom edge.
QRect R(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
}  // namespace

void QtPainter::SetOrigin(Point o) {
    origin_ = o;
    // Device = (window point + origin) × scale − offset, set in one step:
    // this runs for every object painted, and a transform set again costs
    // the paint engine as much as a new one.
    const QTransform t(scale_, 0, 0, scale_, o.x * scale_ - offset_.x(),
                       o.y * scale_ - offset_.y());
    if (p_.worldTransform() != t) p_.setTransform(t);
}

void QtPainter::SetPen(const Pen& pen) {
    if (pen.null) {
        p_.setPen(Qt::NoPen);
        return;
    }
    QPen qp(Q(pen.color));
    qp.setWidth(pen.width);
    p_.setPen(qp);
}

void QtPainter::SetBrush(const Brush& brush) {
    p_.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(Q(brush.color)));
}

void QtPainter::Line(Point a, Point b) { p_.drawLine(a.x, a.y, b.x, b.y); }
void QtPainter::Polyline(std::span<const Point> pts) { p_.drawPolyline(Poly(pts)); }
void QtPainter::Polygon(std::span<const Point> pts) { p_.drawPolygon(Poly(pts)); }
void QtPainter::Ellipse(const Rect& r) { p_.drawEllipse(R(r)); }
void QtPainter::Rectangle(const Rect& r) {
    // An empty or inverted rectangle draws nothing.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    p_.drawRect(R(r).adjusted(0, 0, -1, -1));
}
void QtPainter::FillRect(const Rect& r, Color c) { p_.fillRect(R(r), Q(c)); }

void QtPainter::FillRects(std::span<const Rect> boxes, Color c) {
    // Filled in device pixels, without the transform: a scaled fill takes
    // the paint engine's general path, a device rectangle its quickest.
    const QTransform t = p_.worldTransform();
    const QColor colour = Q(c);
    p_.resetTransform();
    if (t.type() > QTransform::TxScale) {
        for (const Rect& r : boxes) p_.fillRect(t.mapRect(QRectF(R(r))).toAlignedRect(), colour);
        p_.setTransform(t);
        return;
    }
    // The view only scales and moves: each box's device pixels worked out
    // directly. Boxes of one pixel (a far view's dots, most of them) are
    // drawn as points, all in one call.
    points_.clear();
    const auto device = [](double v) { return static_cast<int>(std::floor(v)); };
    const auto deviceEnd = [](double v) { return static_cast<int>(std::ceil(v)); };
    for (const Rect& r : boxes) {
        // As QTransform::mapRect and QRectF::toAlignedRect work it out, to
        // the last bit: corner and size mapped, the far edge their sum.
        const double x0 = t.m11() * r.left + t.dx(), w = t.m11() * r.Width();
        const double y0 = t.m22() * r.top + t.dy(), h = t.m22() * r.Height();
        const double left = std::min(x0, x0 + w), top = std::min(y0, y0 + h);
        const double width = std::abs(w), height = std::abs(h);
        const QRect d(QPoint(device(left), device(top)),
                      QPoint(deviceEnd(left + width) - 1, deviceEnd(top + height) - 1));
        if (d.width() == 1 && d.height() == 1) {
            points_.push_back(d.topLeft());
        } else if (!d.isEmpty()) {
            p_.fillRect(d, colour);
        }
    }
    if (!points_.empty()) {
        const QPen pen = p_.pen();
        const bool smooth = p_.testRenderHint(QPainter::Antialiasing);
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setPen(QPen(colour, 0));  // cosmetic: one device pixel
        p_.drawPoints(points_.data(), static_cast<int>(points_.size()));
        p_.setPen(pen);
        p_.setRenderHint(QPainter::Antialiasing, smooth);
    }
    p_.setTransform(t);
}

void QtPainter::Text(Point at, std::u16string_view text, const FontDesc& font, Color color,
                     Color background) {
    if (text.empty()) return;
    // Text a few screen pixels high cannot be read, and laying it out is
    // most of a zoomed-out repaint of a large station: it is left out.
    if (font.PixelHeight() * scale_ < kSmallestReadableText) return;
    const QFont f = ToQFont(font);
    const QFontMetrics m(f);
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    p_.save();
    p_.translate(at.x, at.y);
    if (font.escapement != 0) p_.rotate(-double(font.escapement) / 10.0);
    p_.fillRect(QRect(0, 0, m.horizontalAdvance(s), m.height()), Q(background));
    p_.setFont(f);
    p_.setPen(Q(color));
    p_.drawText(0, m.ascent(), s);
    p_.restore();
}

}  // namespace velkor
