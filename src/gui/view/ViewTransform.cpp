/*
 * Converts between client pixels and canvas units using one zoom factor and a scroll offset.
 * Zooming works out the scroll that keeps a pixel's canvas point fixed, and fitting works out the
 * zoom at which bounds fill a viewport.
 */
#include "view/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace velkor::gui {

Point ViewTransform::ToCanvas(QPoint client) const {
    // floor, not truncation, keeps pixels left of or above the origin on the right unit. At zoom 2
    // with no scroll, client x -1 gives floor(-0.5) = -1, not 0.
    return {static_cast<int32_t>(std::floor((client.x() + scroll.x()) / zoom)),
            static_cast<int32_t>(std::floor((client.y() + scroll.y()) / zoom))};
}

QPoint ViewTransform::ToClient(Point canvas) const {
    return {static_cast<int>(std::lround(canvas.x * zoom)) - scroll.x(),
            static_cast<int>(std::lround(canvas.y * zoom)) - scroll.y()};
}

Rect ViewTransform::CanvasArea(const QRect& client) const {
    const QRect exposed = client.translated(scroll);
    // QRect's right and bottom are inclusive, hence the +1 before dividing. ceil keeps partly
    // shown units, and the extra +1 gives a further unit of margin.
    return {static_cast<int32_t>(std::floor(exposed.left() / zoom)),
            static_cast<int32_t>(std::floor(exposed.top() / zoom)),
            static_cast<int32_t>(std::ceil((exposed.right() + 1) / zoom)) + 1,
            static_cast<int32_t>(std::ceil((exposed.bottom() + 1) / zoom)) + 1};
}

QPoint ViewTransform::ScrollKeeping(QPoint about, double newZoom) const {
    // The canvas point now under `about`; the new scroll puts that point back under `about`. At
    // zoom 1, scroll 0 and about x 100, going to zoom 2 gives scroll x 100.
    const double cx = (about.x() + scroll.x()) / zoom;
    const double cy = (about.y() + scroll.y()) / zoom;
    return {static_cast<int>(std::lround(cx * newZoom - about.x())),
            static_cast<int>(std::lround(cy * newZoom - about.y()))};
}

double ViewTransform::Fitting(const Rect& bounds, QSize viewport) {
    // The smaller ratio fits both sides. Bounds of zero size count as 1 unit, which avoids
    // dividing by zero.
    return std::min(viewport.width() / std::max(1.0, double(bounds.Width())),
                    viewport.height() / std::max(1.0, double(bounds.Height())));
}

}  // namespace velkor::gui
