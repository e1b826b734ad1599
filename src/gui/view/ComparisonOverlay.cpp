/*
 * Draws another version of the station over the live drawing, marking how its devices differ from
 * the current document. Differences() computes a StationDiff from the other version to the
 * document and caches it together with the document's revision. Paint() reads that cached diff
 * and, for each device difference, outlines the device where it stands now, draws a faded ghost of
 * its old object, or does both. Both need SetOther() to have given a version first; otherwise they
 * return without doing anything.
 */
#include "view/ComparisonOverlay.h"

#include <QPainter>
#include <QPen>

#include "QtPainter.h"
#include "document/StationPainting.h"

namespace velkor::gui {

const StationDiff* ComparisonOverlay::Differences(const CVelkorDoc& doc) {
    if (!other_) return nullptr;
    // The cached diff is rebuilt when SetOther has reset it or when the document's revision number
    // differs from the one it was built for. Otherwise repeated paints reuse it.
    if (!diff_ || diffRevision_ != doc.Revision()) {
        diff_ = CompareStations(*other_, doc);
        diffRevision_ = doc.Revision();
    }
    return &*diff_;
}

void ComparisonOverlay::Paint(QPainter& qp, QtPainter& painter, const Rect& area,
                              const CVelkorDoc& doc, const std::function<QPoint(Point)>& toClient) {
    const StationDiff* diff = Differences(doc);
    if (!diff) return;
    // Outlines a canvas rectangle in client pixels. Both corners go through toClient, the painter
    // transform is reset so the pen stays 2 pixels wide at any zoom, and the box is grown by 3
    // pixels on each side so it clears the object's own lines.
    const auto outline = [&](const Rect& r, const QColor& colour, Qt::PenStyle style) {
        const QPoint tl = toClient(r.TopLeft());
        const QPoint br = toClient({r.right, r.bottom});
        QPen pen(colour, 2);
        pen.setStyle(style);
        qp.save();
        qp.resetTransform();
        qp.setPen(pen);
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(QRect(tl, br).adjusted(-3, -3, 3, 3));
        qp.restore();
    };
    // Paints an object of the other version at 35% opacity with a grey dashed outline. Indices
    // outside the other version's object list are skipped.
    const auto ghost = [&](size_t index) {
        if (index >= other_->Objects().size()) return;
        CADGraphic& old = *other_->Objects()[index];
        qp.save();
        qp.setOpacity(0.35);
        PaintObjectTree(painter, old, &area);
        qp.restore();
        outline(old.AbsoluteRect(), QColor(160, 160, 160), Qt::DashLine);
    };
    for (const Difference& d : diff->items) {
        if (d.kind != Difference::Kind::Device) continue;
        // The new index is used only when it is present and still inside the document's object
        // list.
        const bool here = d.newIndex && *d.newIndex < doc.Objects().size();
        switch (d.action) {
            case Difference::Action::Added:
                if (here)
                    outline(doc.Objects()[*d.newIndex]->AbsoluteRect(), Qt::green, Qt::SolidLine);
                break;
            case Difference::Action::Removed:
                if (d.oldIndex) ghost(*d.oldIndex);
                break;
            // A moved device gets a ghost at its old place and falls through to the orange outline
            // at its new place. Any other action also gets only the orange outline.
            case Difference::Action::Moved:
                if (d.oldIndex) ghost(*d.oldIndex);
                [[fallthrough]];
            default:
                if (here)
                    outline(doc.Objects()[*d.newIndex]->AbsoluteRect(), QColor(255, 170, 0),
                            Qt::SolidLine);
                break;
        }
    }
}

}  // namespace velkor::gui
