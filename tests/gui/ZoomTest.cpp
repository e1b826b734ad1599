// Any station in view: fitting and zooming out reach the whole of a large
// station; text too small to read is left out of a zoomed-out repaint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "AppTest.h"
#include "QtPainter.h"
#include "commands/CommandRegistry.h"
#include "demo/DemoStation.h"
#include "document/StationPainting.h"

namespace velkor::gui {
namespace {

TEST_F(AppTest, FitShowsAWholeLargeStationAndZoomingOutStopsBeyondIt) {
    BuildDemoStation(doc(), {20000, 1});
    frame().Execute(cmd::kZoomFit);
    const Rect bounds = StationBounds(doc());
    EXPECT_LT(view().Zoom(), 0.1);
    const QSize vp = view().viewport()->size();
    const Point topLeft = view().ToCanvas({0, 0});
    const Point bottomRight = view().ToCanvas({vp.width(), vp.height()});  // the far edge
    EXPECT_LE(topLeft.x, bounds.left);
    EXPECT_LE(topLeft.y, bounds.top);
    EXPECT_GE(bottomRight.x, bounds.right);
    EXPECT_GE(bottomRight.y, bounds.bottom);
    const double fit = view().Zoom();
    for (int i = 0; i < 40; ++i) frame().Execute(cmd::kZoomOut);
    EXPECT_LT(view().Zoom(), fit);
    EXPECT_DOUBLE_EQ(view().Zoom(), view().MinZoom());
    EXPECT_GE(view().Zoom(), fit / 2 - 1e-9);
    // A small station keeps the usual tenth as its limit.
    app->NewDocument();
    for (int i = 0; i < 40; ++i) frame().Execute(cmd::kZoomOut);
    EXPECT_DOUBLE_EQ(view().Zoom(), 0.1);
}

// Fit shows the drawing, not the display frames: the demo's objects lie on
// the first of its two displays, and they fill the window.
TEST_F(AppTest, FitShowsTheDrawnObjects) {
    BuildDemoStation(doc(), {});
    frame().Execute(cmd::kZoomFit);
    const Rect bounds = StationBounds(doc());
    ASSERT_LT(bounds.right, CanvasSize(doc()).cx / 2);
    const QSize vp = view().viewport()->size();
    const Point topLeft = view().ToCanvas({0, 0});
    const Point bottomRight = view().ToCanvas({vp.width(), vp.height()});
    EXPECT_LE(topLeft.x, bounds.left);
    EXPECT_LE(topLeft.y, bounds.top);
    EXPECT_GE(bottomRight.x, bounds.right);
    EXPECT_GE(bottomRight.y, bounds.bottom);
    // The drawing takes the window's width or its height, with a margin.
    const double shown = std::max(double(bounds.Width()) / (bottomRight.x - topLeft.x),
                                  double(bounds.Height()) / (bottomRight.y - topLeft.y));
    EXPECT_GT(shown, 0.9);
}

TEST(QtPainterText, TextTooSmallToReadIsLeftOut) {
    const auto inked = [](double scale) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter qp(&image);
        qp.scale(scale, scale);
        QtPainter painter(qp);
        painter.SetScale(scale);
        FontDesc font;
        font.height = -12;
        painter.Text({2, 2}, u"5DG", font, Rgb(255, 255, 255), Rgb(0, 0, 0));
        qp.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != qRgb(0, 0, 0);
        }
        return count;
    };
    EXPECT_GT(inked(1.0), 0);
    EXPECT_GT(inked(0.5), 0);  // six pixels: still read
    EXPECT_EQ(inked(0.3), 0);  // under four pixels
}

// Boxes filled together (a far view's dots, most one pixel) cover the very
// pixels that filling each one's transformed rectangle covers, at any zoom
// and scroll.
TEST(QtPainterFill, BoxesCoverTheSamePixelsAsEachFilledAlone) {
    struct Case {
        double scale;
        QPoint offset;
    };
    for (const Case& c : {Case{0.0082, {0, 0}}, Case{0.031, {-37, 53}}, Case{0.1, {12, -9}},
                          Case{0.5, {-400, 300}}, Case{1.0, {0, 0}}, Case{2.5, {5000, 2000}}}) {
        SCOPED_TRACE(c.scale);
        // Boxes over the view and a little beyond it, from dots to boxes
        // many pixels wide.
        std::vector<Rect> boxes;
        uint32_t seed = 7;
        const auto next = [&seed](int32_t below) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(below));
        };
        const auto canvas = [&](int pixels) { return static_cast<int32_t>(pixels / c.scale); };
        for (int i = 0; i < 600; ++i) {
            const int32_t x = canvas(c.offset.x() - 20) + next(canvas(360));
            const int32_t y = canvas(c.offset.y() - 20) + next(canvas(280));
            const int32_t w = next(canvas(i % 3 == 0 ? 30 : 2) + 1);
            const int32_t h = next(canvas(i % 2 == 0 ? 20 : 2) + 1);
            boxes.push_back({x, y, x + w, y + h});
        }
        const auto paint = [&](bool together) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter qp(&image);
            QtPainter painter(qp);
            painter.SetScale(c.scale);
            painter.SetCanvasOffset(c.offset);
            painter.SetOrigin({0, 0});
            if (together) {
                painter.FillRects(boxes, Rgb(0, 0, 0));
            } else {
                const QTransform t = qp.worldTransform();
                qp.resetTransform();
                for (const Rect& r : boxes) {
                    const QRectF box(r.left, r.top, r.Width(), r.Height());
                    qp.fillRect(t.mapRect(box).toAlignedRect(), Qt::black);
                }
            }
            qp.end();
            return image;
        };
        const QImage alone = paint(false);
        const QImage together = paint(true);
        int inked = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                inked += alone.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inked, 0);
        int differ = 0;
        for (int y = 0; y < alone.height(); ++y) {
            for (int x = 0; x < alone.width(); ++x) {
                if (alone.pixel(x, y) != together.pixel(x, y) && differ++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
}  // namespace velkor::gui
