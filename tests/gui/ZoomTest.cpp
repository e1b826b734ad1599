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

}  // namespace
}  // namespace velkor::gui
