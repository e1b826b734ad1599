#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include "common/Geometry.h"

namespace velkor::gui {

// Where the canvas lies in a view: its zoom, and the scroll position (the
// client pixel that shows the canvas's origin, negated). Canvas points are
// station units; client points are the view's pixels.
struct ViewTransform {
    double zoom = 1.0;
    QPoint scroll;

    // The canvas point under a client pixel.
    Point ToCanvas(QPoint client) const;
    QPoint ToClient(Point canvas) const;
    // The canvas rectangle a client rectangle shows, partly shown units
    // included.
    Rect CanvasArea(const QRect& client) const;
    // The scroll position that keeps the canvas point under `about` in
    // place when the zoom becomes `zoom`.
    QPoint ScrollKeeping(QPoint about, double zoom) const;
    // The zoom at which `bounds` just fills a viewport.
    static double Fitting(const Rect& bounds, QSize viewport);
};

}  // namespace velkor::gui
