#include <gtest/gtest.h>

#include "view/ViewTransform.h"

namespace velkor::gui {
namespace {

// A client pixel and the canvas point under it agree at every zoom and
// scroll position, and a zoom about a pixel keeps the point under it.
TEST(ViewTransform, PointsRoundTripAndZoomKeepsThePointUnderThePointer) {
    struct Case {
        double zoom;
        QPoint scroll;
    };
    for (const Case& c : {Case{1.0, {0, 0}}, Case{0.5, {120, 40}}, Case{2.5, {333, 71}},
                          Case{0.0125, {3, 9}}, Case{8.0, {16000, 8000}}}) {
        SCOPED_TRACE(c.zoom);
        const ViewTransform t{c.zoom, c.scroll};
        for (const Point p : {Point{0, 0}, Point{1000, 700}, Point{-50, 20}}) {
            const Point back = t.ToCanvas(t.ToClient(p));
            // A pixel covers 1/zoom units: the point comes back within it.
            EXPECT_LE(std::abs(back.x - p.x), std::max(1, static_cast<int>(1 / c.zoom)));
            EXPECT_LE(std::abs(back.y - p.y), std::max(1, static_cast<int>(1 / c.zoom)));
        }
        const QPoint about(400, 300);
        const Point under = t.ToCanvas(about);
        for (double next : {c.zoom * 1.25, c.zoom * 0.8}) {
            const ViewTransform zoomed{next, t.ScrollKeeping(about, next)};
            const Point now = zoomed.ToCanvas(about);
            EXPECT_LE(std::abs(now.x - under.x), std::max(1, static_cast<int>(1 / next)));
            EXPECT_LE(std::abs(now.y - under.y), std::max(1, static_cast<int>(1 / next)));
        }
    }
}

// The canvas area a repaint covers takes in every partly shown unit.
TEST(ViewTransform, TheRepaintedAreaCoversEveryExposedPixel) {
    const ViewTransform t{0.3, {7, 11}};
    const QRect exposed(10, 20, 97, 53);
    const Rect area = t.CanvasArea(exposed);
    for (const QPoint corner : {exposed.topLeft(), exposed.bottomRight()}) {
        const Point p = t.ToCanvas(corner);
        EXPECT_GE(p.x, area.left);
        EXPECT_LT(p.x, area.right);
        EXPECT_GE(p.y, area.top);
        EXPECT_LT(p.y, area.bottom);
    }
    EXPECT_DOUBLE_EQ(ViewTransform::Fitting({0, 0, 2000, 1000}, QSize(1000, 1000)), 0.5);
    EXPECT_DOUBLE_EQ(ViewTransform::Fitting({0, 0, 0, 0}, QSize(800, 600)), 600.0);
}

}  // namespace
}  // namespace velkor::gui
