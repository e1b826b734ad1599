#include "view/CChildView.h"

#include "dialogs/PropertyDialog.h"
#include "view/ObjectClipboard.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "QtPainter.h"
#include "commands/CommandRegistry.h"
#include "devices/DrawingValues.h"
#include "devices/Label.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/TrackGeometry.h"
#include "dialogs/Dialogs.h"
#include "document/Arrange.h"
#include "document/Clipboard.h"
#include "document/DocumentEdit.h"
#include "document/StationIndex.h"
#include "document/StationPainting.h"
#include "forms/DeviceSummary.h"
#include "iotables/CheckExports.h"

namespace velkor::gui {

CChildView::CChildView(CVelkorDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent),
      doc_(doc),
      placer_(std::make_unique<NewGraphicHandler>(*this)),
      extender_(std::make_unique<ExtendHandler>(*this)),
      selector_(std::make_unique<MutiSelectHandler>(*this)) {
    handlers_ = {placer_.get(), extender_.get(), selector_.get()};
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::CrossCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    // One display is the scroll range; the global settings may widen it.
    SetCanvasSize({doc.Settings().displayWidth, doc.Settings().displayHeight});
    // Undo, redo and rolled-back edits replace objects this view may point at.
    doc_.SetObjectsReplacedListener([this] { ForgetObjects(); });
    BindCommands();
}

CChildView::~CChildView() { doc_.SetObjectsReplacedListener(nullptr); }

void CChildView::SetCanvasSize(Size size) {
    canvas_ = size;
    UpdateScrollBars();
    Refresh();
}

void CChildView::Refresh() {
    // Objects may have moved beyond the range: it follows them.
    UpdateScrollBars();
    viewport()->update();
}

Size CChildView::ContentSize() const {
    // Asked after every edit, before the next repaint builds the index
    // again: a walk over the windows then costs less than the index would.
    Size reach;
    if (const StationIndex* index = doc_.CurrentIndex()) {
        reach = index->Extent();
    } else {
        for (const auto& obj : doc_.Objects()) {
            const Rect r = obj->GetCanvasRect();
            reach = {std::max(reach.cx, r.right), std::max(reach.cy, r.bottom)};
        }
    }
    return {std::max(canvas_.cx, AddI32(reach.cx, 20)), std::max(canvas_.cy, AddI32(reach.cy, 20))};
}

void CChildView::UpdateScrollBars() {
    const QSize vp = viewport()->size();
    const Size content = ContentSize();
    const auto scaled = [this](int32_t v) { return static_cast<int>(std::ceil(v * zoom_)); };
    horizontalScrollBar()->setRange(0, std::max(0, scaled(content.cx) - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled(content.cy) - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

double CChildView::MinZoom() const {
    // Zooming out reaches the whole station however large it is: below the
    // usual tenth, down to half the zoom that fits the station.
    const double fit = ViewTransform::Fitting(StationBounds(doc_).Inflate(20), viewport()->size());
    return std::clamp(fit / 2, kSmallestZoom, 0.1);
}

void CChildView::SetZoom(double zoom, QPoint about) {
    zoom = std::clamp(zoom, MinZoom(), kLargestZoom);
    if (zoom == zoom_) return;
    const QPoint scroll = Transform().ScrollKeeping(about, zoom);
    zoom_ = zoom;
    UpdateScrollBars();
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
    if (statusSink_) statusSink_("缩放 " + std::to_string(std::lround(zoom_ * 100)) + "%");
    TellPosition();
    viewport()->update();
}

void CChildView::ZoomBy(double factor) {
    // About the pointer when it is over the drawing, else about the middle.
    QPoint about = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(about)) about = viewport()->rect().center();
    SetZoom(zoom_ * factor, about);
}

void CChildView::FitToWindow() {
    // The same bounds a picture of the whole station covers.
    const Rect bounds = StationBounds(doc_).Inflate(20);
    zoom_ =
        std::clamp(ViewTransform::Fitting(bounds, viewport()->size()), kSmallestZoom, kLargestZoom);
    UpdateScrollBars();
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0, bounds.left) * zoom_)));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(std::max(0, bounds.top) * zoom_)));
    if (statusSink_) statusSink_("缩放 " + std::to_string(std::lround(zoom_ * 100)) + "%");
    TellPosition();
    viewport()->update();
}

void CChildView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void CChildView::scrollContentsBy(int, int) { viewport()->update(); }

ViewTransform CChildView::Transform() const {
    return {zoom_, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value())};
}

Point CChildView::ToCanvas(QPoint c) const { return Transform().ToCanvas(c); }

QPoint CChildView::ToClient(Point p) const { return Transform().ToClient(p); }

void CChildView::paintEvent(QPaintEvent* e) {
    QPainter qp(viewport());
    QtPainter painter(qp);
    const ViewTransform transform = Transform();
    painter.SetCanvasOffset(transform.scroll);
    painter.SetScale(zoom_);
    const Rect area = transform.CanvasArea(e->rect());
    // Only the exposed part of the canvas is painted: no bitmap of the whole
    // canvas is kept, so a view costs little memory however large the station.
    PaintBackground(painter, doc_, doc_.Drawing().gridOn, doc_.Drawing().values.gridSpacing, &area);
    PaintObjects(painter, doc_, &area);
    if (CADGraphic* placing = placer_->Placing()) PaintObjectTree(painter, *placing, &area);
    if (comparison_.Other())
        comparison_.Paint(qp, painter, area, doc_, [this](Point p) { return ToClient(p); });
    if (checkView_) {
        // The marks are worked out again only when the station has changed,
        // not for every scroll or repaint.
        if (!checkMarks_ || checkMarksRevision_ != doc_.Revision()) {
            checkMarks_ = CheckMarks(doc_);
            checkMarksRevision_ = doc_.Revision();
            ++checkMarkRuns_;
        }
        PaintCheckMarks(painter, *checkMarks_);
    }
    if (selector_->BandShown()) {
        qp.resetTransform();
        const Rect b = selector_->Band();
        QPen pen(Qt::white);
        pen.setStyle(Qt::DotLine);
        qp.setPen(pen);
        qp.setBrush(Qt::NoBrush);
        const QPoint tl = ToClient(b.TopLeft());
        const QPoint br = ToClient({b.right, b.bottom});
        qp.drawRect(QRect(tl, QSize(std::max(1, br.x() - tl.x()), std::max(1, br.y() - tl.y()))));
    }
}

void CChildView::SetComparison(std::unique_ptr<CVelkorDoc> other) {
    comparison_.SetOther(std::move(other));
    viewport()->update();
}

const StationDiff* CChildView::Differences() { return comparison_.Differences(doc_); }

void CChildView::ShowArea(const Rect& r) {
    horizontalScrollBar()->setValue(static_cast<int>((r.left + r.right) / 2 * zoom_) -
                                    viewport()->width() / 2);
    verticalScrollBar()->setValue(static_cast<int>((r.top + r.bottom) / 2 * zoom_) -
                                  viewport()->height() / 2);
    viewport()->update();
}

void CChildView::ShowObject(size_t index) {
    if (index >= doc_.Objects().size()) return;
    CADGraphic* obj = doc_.Objects()[index];
    selector_->SelectOnly(obj);
    ShowArea(obj->AbsoluteRect());
}

Point CChildView::SnapRelease(Point p) const {
    if (doc_.Drawing().gridOn) return SnapToGrid(p, doc_.Drawing().values.gridSpacing);
    if (endHit_) return snap_;
    const Point s = active_ ? active_->reference : Point{0, 0};
    if (std::abs(p.y - s.y) <= 10) {
        p.y = s.y;
    } else if (std::abs(p.x - s.x) <= 10) {
        p.x = s.x;
    }
    return p;
}

void CChildView::HoverTest(Point p) {
    endHit_ = false;
    CADGraphic* hitObject = nullptr;
    if (hoverRevision_ != doc_.Revision()) {
        // After an edit any object may carry a mark (a switch just placed
        // shows its chosen leg): one walk tests the objects up to the first
        // end hit and clears the marks of those after it.
        for (const auto& obj : doc_.Objects()) {
            if (hitObject) {
                obj->ClearEndPointMark();
            } else if (obj->HitEndPoint(p, snap_)) {
                endHit_ = true;
                hitObject = obj;
            }
        }
        hoverRevision_ = doc_.Revision();
    } else {
        // Between edits only this test marks an end, and only of the object
        // it hit: the objects near the pointer are tested, in list order,
        // and the mark of the one hit before is cleared.
        for (CADGraphic* obj : ObjectsNear(doc_, p, kEndPointReach)) {
            if (obj->HitEndPoint(p, snap_)) {
                endHit_ = true;
                hitObject = obj;
                break;
            }
        }
        if (lastHit_ && lastHit_ != hitObject) lastHit_->ClearEndPointMark();
    }
    // Marks change only where the pointer finds or leaves an end point.
    // A repaint only: hovering changes no object's place.
    if (hitObject != lastHit_ || endHit_) viewport()->update();
    lastHit_ = hitObject;
}

CADGraphic* CChildView::ObjectAt(Point p) const {
    // Later windows lie on top, and an object's parts on top of it.
    return velkor::ObjectAt(doc_, p);
}

int CChildView::ChooseFromMenu(Menu menu, Point at) {
    std::vector<int> ids;
    switch (menu) {
        case Menu::Connection:
            for (int id = cmd::kConnectionFirst; id <= cmd::kConnectionLast; ++id)
                ids.push_back(id);
            break;
        case Menu::ThreeWayConnection:
            for (int id = cmd::kThreeWayFirst; id <= cmd::kThreeWayLast; ++id) ids.push_back(id);
            break;
        case Menu::SignalAngle:
            for (int id = cmd::kAngleFirst; id <= cmd::kAngleLast; ++id) ids.push_back(id);
            break;
        case Menu::Edit:
            break;
    }
    if (chooser_) return chooser_(menu, ids, at);
    QMenu popup(this);
    for (int id : ids) popup.addAction(QString::fromUtf8(FindCommand(id)->text))->setData(id);
    QAction* chosen = popup.exec(viewport()->mapToGlobal(ToClient(at)));
    return chosen ? chosen->data().toInt() : 0;
}

void CChildView::PostRelease(Point p) {
    // As the release the menu posts: handled once the press has returned.
    QMetaObject::invokeMethod(
        this, [this, p] { LeftUp(p); }, Qt::QueuedConnection);
}

void CChildView::ForgetObjects() {
    // A move in progress keeps what was done so far.
    if (dragEdit_) {
        ObjectEdit finished = std::move(*dragEdit_);
        dragEdit_.reset();
        finished.Commit();
    }
    selector_->ClearSelection();
    editMenu_.Forget();
    hovered_ = nullptr;
    lastHit_ = nullptr;
    dragged_ = nullptr;
    active_ = nullptr;
    Refresh();
}

CADGraphic* CChildView::OwnerOf(CADGraphic* window) const { return StationObjectOf(doc_, window); }

void CChildView::SetHover(CADDevice* device) {
    if (device == hovered_) return;
    if (hovered_ && doc_.Contains(hovered_)) hovered_->hover = 0;
    hovered_ = device;
    if (hovered_) hovered_->hover = 1;
    viewport()->update();
}

void CChildView::LeftDown(Point p) {
    CADGraphic* obj = ObjectAt(p);
    // A press on a selected object drags the selection, before any other
    // use of the press (an end of a track beside it included).
    CADGraphic* owner = obj ? OwnerOf(obj) : nullptr;
    const auto& selection = selector_->Selection();
    if (owner && (!Shell().moveMode || obj == owner) &&
        std::find(selection.begin(), selection.end(), owner) != selection.end()) {
        selector_->BeginDrag(p);
        active_ = selector_.get();
        return;
    }
    // A press on a track's marked end extends it, even where the end lies
    // on the track's own drawing.
    const bool onMarkedEnd = endHit_ && Shell().currentCode < 0 && !Shell().moveMode;
    if (obj && !onMarkedEnd) {
        // In move mode a press on a label drags that label alone, to place
        // it by hand.
        if (Shell().moveMode && owner && obj != owner) {
            if (!selection.empty()) selector_->ClearSelection();
            dragged_ = obj;
            dragFrom_ = p;
            dragEdit_.emplace(doc_, "移动", std::vector{owner});
            return;
        }
        // A press on a device selects it (the selection it is not part of
        // ends) and dragging moves it with its labels, as in any drawing
        // program; while a palette device waits to be placed it only ends
        // the selection.
        if (owner && Shell().currentCode < 0) {
            if (std::find(selection.begin(), selection.end(), owner) == selection.end()) {
                selector_->SelectOnly(owner);
                Refresh();
            }
            selector_->BeginDrag(p);
            active_ = selector_.get();
            return;
        }
        if (!selection.empty()) selector_->ClearSelection();
        return;
    }
    for (MouseHandler* h : handlers_) {
        if (h->ButtonDown(p)) {
            // The placing handler makes itself active (or not, when its menu
            // was dismissed); the others become active here.
            if (h != placer_.get()) active_ = h;
            return;
        }
    }
}

void CChildView::Move(Point p, bool leftHeld) {
    pointer_ = p;
    TellPosition();
    if (dragged_) {
        if (leftHeld) {
            dragged_->OffsetWindow(p.x - dragFrom_.x, p.y - dragFrom_.y);
            doc_.ObjectsMoved();
            dragFrom_ = p;
            viewport()->update();  // the range follows on release
        }
        return;
    }
    CADGraphic* obj = ObjectAt(p);
    SetHover(obj && doc_.Contains(obj) ? AsDevice(obj) : nullptr);
    if (leftHeld && active_) active_->MouseMove(p);
    HoverTest(p);
}

void CChildView::LeftUp(Point p) {
    if (dragged_) {
        dragged_->AfterMove();
        dragged_ = nullptr;
        if (dragEdit_) dragEdit_->Commit();
        dragEdit_.reset();
        Refresh();
    } else if (active_) {
        MouseHandler* h = active_;
        h->ButtonUp(SnapRelease(p));
        active_ = nullptr;
    }
    Shell().currentCode = -1;
    if (afterRelease_) afterRelease_();
}

void CChildView::RightUp(Point p) {
    // The menu acts on the object under the pointer, or on nothing.
    CADGraphic* obj = ObjectAt(p);
    editMenu_.SetObject(obj ? OwnerOf(obj) : nullptr);
    ShowEditMenu(p);
    editMenu_.SetObject(nullptr);
}

void CChildView::ShowEditMenu(Point at) {
    CADGraphic* obj = editMenu_.Object();
    const bool isSwitch = dynamic_cast<RailSwitch*>(obj) != nullptr;
    // Only the items that apply to the object: 删除 for any, 名字对齐 for
    // devices, rotation and stretching for switches. On the background the
    // device items show disabled.
    struct Item {
        int id;
        bool shown;
        bool enabled;
    };
    std::vector<Item> items = {{cmd::kDelete, true, obj != nullptr},
                               {cmd::kAlignName, !obj || AsDevice(obj), AsDevice(obj) != nullptr}};
    for (int id = cmd::kRotateFirst; id <= cmd::kRotateLast; ++id)
        items.push_back({id, isSwitch, true});
    for (int id : {cmd::kMovePoint1, cmd::kStretch, cmd::kNoStretch})
        items.push_back({id, isSwitch, true});
    int chosen = 0;
    if (chooser_) {
        std::vector<int> ids;
        for (const Item& i : items) {
            if (i.shown && i.enabled) ids.push_back(i.id);
        }
        chosen = chooser_(Menu::Edit, ids, at);
    } else {
        QMenu menu(QStringLiteral("编辑"), this);
        QMenu* rotate = nullptr;
        for (const Item& i : items) {
            if (!i.shown) continue;
            QMenu* target = &menu;
            if (i.id >= cmd::kRotateFirst && i.id <= cmd::kRotateLast) {
                if (!rotate) rotate = menu.addMenu(QStringLiteral("旋转"));
                target = rotate;
            }
            // A command's first shortcut stands beside it.
            const CommandInfo* command = FindCommand(i.id);
            QString text = QString::fromUtf8(command->text);
            if (!command->shortcuts.empty())
                text += '\t' + QString::fromUtf8(command->shortcuts[0]);
            QAction* a = target->addAction(text);
            a->setData(i.id);
            a->setEnabled(i.enabled);
        }
        QAction* a = menu.exec(viewport()->mapToGlobal(ToClient(at)));
        chosen = a ? a->data().toInt() : 0;
    }
    if (chosen != 0 && sink_) sink_(chosen);
}

void CChildView::DeleteContextOrSelection() {
    std::vector<CADGraphic*> doomed;
    if (CADGraphic* obj = editMenu_.Object()) {
        doomed = {obj};
    } else if (!selector_->Selection().empty()) {
        doomed = selector_->Selection();
    } else if (CADGraphic* under = ObjectAt(pointer_)) {
        if (CADGraphic* owner = OwnerOf(under)) doomed = {owner};
    }
    RemoveObjects(doomed, "删除");
}

void CChildView::RemoveObjects(const std::vector<CADGraphic*>& doomed, const char* name) {
    if (doomed.empty()) return;
    for (CADGraphic* g : doomed) selector_->Forget(g);
    editMenu_.Forget();
    if (hovered_ && std::find(doomed.begin(), doomed.end(), hovered_) != doomed.end())
        hovered_ = nullptr;
    lastHit_ = nullptr;
    doc_.DeleteObjects(doomed, name);
    Refresh();
}

void CChildView::CopySelection(bool cut) {
    // The selection in the station's order, found through a set: after 全选
    // the selection holds every object of the station.
    const std::unordered_set<const CADGraphic*> selected(selector_->Selection().begin(),
                                                         selector_->Selection().end());
    std::vector<CADGraphic*> chosen;
    for (const auto& obj : doc_.Objects()) {
        if (selected.count(obj)) chosen.push_back(obj);
    }
    if (!PutOnClipboard(doc_, chosen)) return;
    if (cut) RemoveObjects(chosen, "剪切");
}

void CChildView::Paste() {
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    PasteAt(viewport()->rect().contains(local) ? std::optional<Point>(ToCanvas(local))
                                               : std::nullopt);
}

void CChildView::PasteAt(std::optional<Point> corner) {
    if (!ClipboardHoldsObjects()) return;
    CopiedObjects copied;
    if (!TakeFromClipboard(doc_, copied)) {
        doc_.UI().Warning(kMsgClipboardDamaged);
        return;
    }
    const int32_t g =
        doc_.Drawing().values.gridSpacing > 0 ? doc_.Drawing().values.gridSpacing : 10;
    int32_t dx = g, dy = g;
    if (corner) {
        const Point at = doc_.Drawing().gridOn ? SnapRelease(*corner) : *corner;
        dx = at.x - copied.bounds.left;
        dy = at.y - copied.bounds.top;
    }
    const std::vector<CADGraphic*> pasted = PasteObjects(doc_, std::move(copied), dx, dy);
    selector_->SelectObjects(pasted);
    Refresh();
    MessageBatch batch(doc_.UI());
    for (const CADGraphic* obj : pasted) {
        if (const std::string unsaved = NotSavedMessage(*obj); !unsaved.empty())
            doc_.UI().Warning(unsaved);
    }
}

void CChildView::SelectAll() {
    std::vector<CADGraphic*> all;
    all.reserve(doc_.Objects().size());
    for (const auto& obj : doc_.Objects()) all.push_back(obj);
    selector_->SelectObjects(all);
    Refresh();
}

std::string CChildView::TooltipAt(Point p) const {
    CADGraphic* obj = ObjectAt(p);
    if (obj == nullptr) return {};
    // A part that is a device (a signal's button) speaks for itself.
    const CADDevice* device = AsDevice(obj);
    if (device == nullptr) device = AsDevice(OwnerOf(obj));
    return device ? DeviceSummary(*device, doc_.Io()) : std::string();
}

bool CChildView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // Handled here whatever lies under the pointer, so that the frame's
        // tooltip (the station's file) does not show over the drawing.
        const auto* help = static_cast<QHelpEvent*>(e);
        const std::string text = TooltipAt(ToCanvas(help->pos()));
        if (text.empty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void CChildView::CancelPlacing() {
    placer_->Cancel();
    active_ = nullptr;
    Shell().currentCode = -1;
    if (afterRelease_) afterRelease_();
    Refresh();
}

void CChildView::wheelEvent(QWheelEvent* e) {
    // Ctrl and the wheel zoom about the pointer; the wheel alone scrolls.
    if (e->modifiers() & Qt::ControlModifier) {
        const int steps = e->angleDelta().y() / 120;
        if (steps != 0) SetZoom(zoom_ * std::pow(1.25, steps), e->position().toPoint());
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void CChildView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        CancelPlacing();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void CChildView::ArrangeSelection(const char* name, const std::function<void()>& arrange) {
    ObjectEdit edit(doc_, name, selector_->Selection());
    arrange();
    edit.Commit();
}

void CChildView::DoubleClick(Point p) {
    if (CADGraphic* obj = ObjectAt(p)) {
        // A button's caption is part of the button: it opens 按钮属性, not
        // the dialog of a text.
        if (dynamic_cast<Label*>(obj) && dynamic_cast<CADButton*>(obj->Parent()))
            obj = obj->Parent();
        ObjectEdit edit = PropertiesEdit(doc_, *obj);
        // A lookup or a rule changes the device while the dialog is open;
        // 取消 and Esc drop the edit, which puts the device back as it was.
        if (EditObjectProperties(*obj, doc_, this, [this] { Refresh(); })) edit.Commit();
        Refresh();
        return;
    }
    OpenExtendDialog();
}

void CChildView::OpenExtendDialog() {
    CADDevice* device = FirstMarkedDevice(doc_);
    if (!device) return;
    const char* why = nullptr;
    CanExtendOblique(*device, &why);
    ExtendDeviceDialog dialog(this, why);
    if (dialog.exec() != QDialog::Accepted) return;
    ObjectEdit edit(doc_, "延伸", {device});
    if (dialog.StraightChosen()) {
        ExtendStraight(*device, dialog.Length());
    } else {
        ExtendOblique(*device, dialog.Angle(), dialog.ObliqueLength());
    }
    edit.Commit();
    Refresh();
}

void CChildView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) LeftDown(ToCanvas(e->position().toPoint()));
}

void CChildView::mouseMoveEvent(QMouseEvent* e) {
    Move(ToCanvas(e->position().toPoint()), (e->buttons() & Qt::LeftButton) != 0);
}

void CChildView::mouseReleaseEvent(QMouseEvent* e) {
    const Point p = ToCanvas(e->position().toPoint());
    if (e->button() == Qt::LeftButton) LeftUp(p);
    if (e->button() == Qt::RightButton) RightUp(p);
}

void CChildView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) DoubleClick(ToCanvas(e->position().toPoint()));
}

}  // namespace velkor::gui
