/*
 * Mouse handlers that turn a press, moves and a release into edits of the view's document.
 * NewGraphicHandler builds an object for the palette's current code and makes itself active before
 * snapping its start point. Switches and signals first get a menu choice, which ApplyMenuCommand
 * applies; other objects follow the drag and are added on release unless too short. ExtendHandler
 * keeps the first marked device and its marked end, then extends that end on release.
 * MutiSelectHandler holds raw pointers to the selected objects, so Forget must be called for any
 * object that leaves the document.
 */
#include "view/MouseHandlers.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "commands/CommandRegistry.h"
#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/DrawingValues.h"
#include "devices/RailSwitch.h"
#include "devices/StationClasses.h"
#include "document/Arrange.h"
#include "document/DocumentEdit.h"
#include "document/Placing.h"
#include "view/CChildView.h"

namespace velkor::gui {

// ---- placing

bool NewGraphicHandler::ButtonDown(Point p) {
    auto obj = CreateForDeviceType(view_.Shell().currentCode);
    if (!obj) return false;
    obj->SetDrawingContext(&view_.Doc().Drawing());
    view_.Shell().moveMode = false;
    view_.SetActive(this);  // before snapping: rule 3 uses this handler's reference
    // The start point is the snapped press; reference starts there for later snapping.
    start_ = view_.SnapRelease(p);
    reference = start_;
    placing_ = std::move(obj);
    CChildView::Menu menu;
    if (dynamic_cast<RailSwitch*>(placing_.get())) {
        menu = CChildView::Menu::Connection;
    } else if (dynamic_cast<CADThreeSwitch*>(placing_.get())) {
        menu = CChildView::Menu::ThreeWayConnection;
    } else if (dynamic_cast<CADSignal*>(placing_.get())) {
        menu = CChildView::Menu::SignalAngle;
    } else {
        // Objects without a menu start as a zero-length drag at the start point and then follow
        // MouseMove.
        placing_->SetDragPoints(start_, start_);
        view_.Refresh();
        return true;
    }
    const int chosen = view_.ChooseFromMenu(menu, start_);
    if (chosen == 0) {
        // The menu was dismissed: the object is abandoned, nothing is placed.
        placing_.reset();
        view_.SetActive(nullptr);
        return true;
    }
    // ApplyMenuCommand sets the drag points to the start and {0, 0}. The release posted to the
    // view then finishes the placement through ButtonUp.
    ApplyMenuCommand(chosen);
    view_.PostRelease({0, 0});
    return true;
}

void NewGraphicHandler::ApplyMenuCommand(int id) {
    if (!placing_) return;
    // The command id's offset within its range is the choice. For example, kConnectionFirst + 2
    // marks connection point 2. An id for the wrong object type, or outside all three ranges,
    // changes nothing.
    if (id >= cmd::kConnectionFirst && id <= cmd::kConnectionLast) {
        auto* sw = dynamic_cast<RailSwitch*>(placing_.get());
        if (!sw) return;
        sw->markedPoint = id - cmd::kConnectionFirst;
    } else if (id >= cmd::kThreeWayFirst && id <= cmd::kThreeWayLast) {
        auto* sw = dynamic_cast<CADThreeSwitch*>(placing_.get());
        if (!sw) return;
        sw->markedPoint = id - cmd::kThreeWayFirst;
    } else if (id >= cmd::kAngleFirst && id <= cmd::kAngleLast) {
        auto* s = dynamic_cast<CADSignal*>(placing_.get());
        if (!s) return;
        s->angle = SignalAngleOfIndex(id - cmd::kAngleFirst);
    } else {
        return;
    }
    placing_->SetDragPoints(start_, {0, 0});
}

void NewGraphicHandler::MouseMove(Point p) {
    if (!placing_) return;
    // Locks the drag to a row or column within 10 units. With start (100, 50) and p (300, 57), y
    // becomes 50. The row is tested first, so a point near both keeps the start's y.
    if (std::abs(p.y - start_.y) <= 10) {
        p.y = start_.y;
    } else if (std::abs(p.x - start_.x) <= 10) {
        p.x = start_.x;
    }
    placing_->SetDragPoints(start_, p);
    view_.Refresh();
}

void NewGraphicHandler::ButtonUp(Point p) {
    if (!placing_) return;
    placing_->SetDragPoints(start_, p);
    if (!IsTooShortToPlace(*placing_, start_, p)) {
        // The warning text is taken before placing_ is moved into the document, since the
        // moved-from pointer can no longer be read.
        const std::string unsaved = NotSavedMessage(*placing_);
        view_.Doc().AddObject(std::move(placing_));
        if (!unsaved.empty()) view_.Doc().UI().Warning(unsaved);
    }
    placing_.reset();
    view_.Refresh();
}

// ---- extending

bool ExtendHandler::ButtonDown(Point) {
    CADDevice* d = FirstMarkedDevice(view_.Doc());
    if (!d) return false;
    target_ = d;
    end_ = d->markedPoint;
    reference = view_.SnapPoint();
    return true;
}

void ExtendHandler::ButtonUp(Point p) {
    // The target may have been deleted between press and release; then the release does nothing.
    if (!target_ || !view_.Doc().Contains(target_)) return;
    if (view_.EndPointHit()) p = view_.SnapPoint();
    // The extension is made between building the ObjectEdit on the target and committing it.
    ObjectEdit edit(view_.Doc(), "延伸", {target_});
    target_->ExtendTo(p.x, p.y, end_);
    edit.Commit();
    target_ = nullptr;
    view_.Refresh();
}

// ---- selecting

bool MutiSelectHandler::ButtonDown(Point p) {
    // A press that does not fall on the selection starts a new band.
    if (!selection_.empty()) ClearSelection();
    start_ = p;
    reference = p;
    // The band starts as a zero-size rectangle at the press.
    rect_ = {p.x, p.y, p.x, p.y};
    shown_ = true;
    view_.Refresh();
    return true;
}

void MutiSelectHandler::BeginDrag(Point p) {
    start_ = p;
    reference = p;
}

void MutiSelectHandler::MouseMove(Point p) {
    if (selection_.empty()) {
        // With no selection the band spans the start and the pointer, whichever way it was
        // dragged.
        rect_ = {std::min(start_.x, p.x), std::min(start_.y, p.y), std::max(start_.x, p.x),
                 std::max(start_.y, p.y)};
    } else {
        // With a selection the frame follows the pointer by the step since the last move, and
        // reference tracks the last point.
        rect_ = rect_.Offset(p.x - reference.x, p.y - reference.y);
        reference = p;
    }
    shown_ = true;
    view_.Refresh();
}

void MutiSelectHandler::ButtonUp(Point p) {
    if (selection_.empty()) {
        // As in CAD editors: a band dragged to the right takes what lies
        // wholly inside it, one dragged to the left whatever it touches.
        const bool window = p.x >= start_.x;
        const Rect band = rect_;
        std::vector<CADGraphic*> chosen;
        // What an object draws counts, not its window: a signal's window
        // reaches across its track.
        for (const auto& obj : view_.Doc().Objects()) {
            if (!obj->IsVisible()) continue;
            const Rect r = obj->DrawnRect();
            const bool inside = r.left >= band.left && r.top >= band.top && r.right <= band.right &&
                                r.bottom <= band.bottom;
            // Overlap test on each axis: the combined span is less than the sum of the sizes. With
            // r from 0 to 10 and the band from 5 to 20, 20 < 10 + 15, so they touch. Rectangles
            // that only share an edge do not count.
            const bool touches = std::max(r.right, band.right) - std::min(r.left, band.left) <
                                     r.Width() + band.Width() &&
                                 std::max(r.bottom, band.bottom) - std::min(r.top, band.top) <
                                     r.Height() + band.Height();
            if (window ? inside : touches) chosen.push_back(obj);
        }
        SelectObjects(chosen);
        return;
    }
    // The offset comes from the press and release points, and depends on whether the grid is on
    // and on its spacing.
    const Point d = SelectionDragOffset(start_, p, view_.Doc().Drawing().gridOn,
                                        view_.Doc().Drawing().values.gridSpacing);
    // A release with no offset makes no edit.
    if (d.x != 0 || d.y != 0) {
        ObjectEdit edit(view_.Doc(), "移动", selection_);
        for (CADGraphic* obj : selection_) MoveWithLabel(*obj, d.x, d.y);
        edit.Commit();
    }
    // The moved objects stay selected, for the next move or command.
    SelectObjects(std::vector<CADGraphic*>(selection_));
}

void MutiSelectHandler::ClearSelection() {
    // Only objects still in the station are touched, found in one walk
    // (after 全选 the selection is every object of the station).
    if (!selection_.empty()) {
        // A set makes each lookup constant time, so clearing stays linear even when the whole
        // station is selected.
        const std::unordered_set<const CADGraphic*> chosen(selection_.begin(), selection_.end());
        for (const auto& obj : view_.Doc().Objects()) {
            if (chosen.count(obj)) obj->selected = 0;
        }
    }
    selection_.clear();
    rect_ = {};
    shown_ = false;
    view_.Refresh();
}

void MutiSelectHandler::SelectOnly(CADGraphic* obj) { SelectObjects({obj}); }

void MutiSelectHandler::SelectObjects(const std::vector<CADGraphic*>& objs) {
    ClearSelection();
    if (objs.empty()) return;
    // The frame becomes the union of the canvas rectangles of all objects given.
    rect_ = objs.front()->GetCanvasRect();
    for (CADGraphic* obj : objs) {
        obj->selected = 1;
        selection_.push_back(obj);
        rect_ = rect_.United(obj->GetCanvasRect());
    }
    // The selected objects show as selected; a frame shows only while
    // the selection is dragged.
    shown_ = false;
    view_.Refresh();
}

void MutiSelectHandler::Forget(const CADGraphic* obj) {
    // Removes every occurrence of the object from the selection.
    selection_.erase(std::remove(selection_.begin(), selection_.end(), obj), selection_.end());
}

}  // namespace velkor::gui
