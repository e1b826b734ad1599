#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <QPoint>

#include "common/Geometry.h"
#include "document/CVelkorDoc.h"
#include "review/StationDiff.h"

class QPainter;
namespace velkor {
class QtPainter;
}

namespace velkor::gui {

// Another version of the station laid over the drawing: added and changed
// devices outlined, moved ones' old places and removed ones as light
// ghosts. The differences are worked out again when the station changes.
class ComparisonOverlay {
public:
    // The other version; nullptr ends the comparison.
    void SetOther(std::unique_ptr<CVelkorDoc> other) {
        other_ = std::move(other);
        diff_.reset();
    }
    const CVelkorDoc* Other() const { return other_.get(); }
    // The differences from the other version to `doc`; null without one.
    const StationDiff* Differences(const CVelkorDoc& doc);
    // Paints the overlay over `area` of the canvas; `toClient` places a
    // canvas point in the view.
    void Paint(QPainter& qp, QtPainter& painter, const Rect& area, const CVelkorDoc& doc,
               const std::function<QPoint(Point)>& toClient);

private:
    std::unique_ptr<CVelkorDoc> other_;
    std::optional<StationDiff> diff_;
    uint64_t diffRevision_ = 0;
};

}  // namespace velkor::gui
