#include "view/CChildView.h"

#include "dialogs/PropertyDialog.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <unordered_set>

#include "QtPainter.h"
#include "commands/CommandRegistry.h"
#include "common/Bmp.h"
#include "common/Files.h"
#include "common/SvgPainter.h"
#include "devices/DrawingValues.h"
#include "devices/Label.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/TrackGeometry.h"
#include "dialogs/Dialogs.h"
#include "document/Arrange.h"
#include "document/Clipboard.h"
#include "document/DocumentEdit.h"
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
    Size s = canvas_;
    for (const auto& obj : doc_.Objects()) {
        const Rect r = obj->GetCanvasRect();
        s.cx = std::max(s.cx, r.right + 20);
        s.cy = std::max(s.cy, r.bottom + 20);
    }
    return s;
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
    const Rect bounds = StationBounds(doc_).Inflate(20);
    const QSize vp = viewport()->size();
    const double fit = std::min(vp.width() / std::max(1.0, double(bounds.Width())),
                                vp.height() / std::max(1.0, double(bounds.Height())));
    return std::clamp(fit / 2, kSmallestZoom, 0.1);
}

void CChildView::SetZoom(double zoom, QPoint about) {
    zoom = std::clamp(zoom, MinZoom(), kLargestZoom);
    if (zoom == zoom_) return;
    const double cx = (about.x() + horizontalScrollBar()->value()) / zoom_;
    const double cy = (about.y() + verticalScrollBar()->value()) / zoom_;
    zoom_ = zoom;
    UpdateScrollBars();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(cx * zoom_ - about.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(cy * zoom_ - about.y())));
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
    Rect bounds = StationBounds(doc_);
    bounds = bounds.Inflate(20);
    const QSize vp = viewport()->size();
    const double zoom = std::min(vp.width() / std::max(1.0, double(bounds.Width())),
                                 vp.height() / std::max(1.0, double(bounds.Height())));
    zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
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

Point CChildView::ToCanvas(QPoint c) const {
    return {static_cast<int32_t>(std::floor((c.x() + horizontalScrollBar()->value()) / zoom_)),
            static_cast<int32_t>(std::floor((c.y() + verticalScrollBar()->value()) / zoom_))};
}

QPoint CChildView::ToClient(Point p) const {
    return {static_cast<int>(std::lround(p.x * zoom_)) - horizontalScrollBar()->value(),
            static_cast<int>(std::lround(p.y * zoom_)) - verticalScrollBar()->value()};
}

void CChildView::paintEvent(QPaintEvent* e) {
    QPainter qp(viewport());
    QtPainter painter(qp);
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.SetCanvasOffset(offset);
    painter.SetScale(zoom_);
    const QRect exposed = e->rect().translated(offset);
    const Rect area{static_cast<int32_t>(std::floor(exposed.left() / zoom_)),
                    static_cast<int32_t>(std::floor(exposed.top() / zoom_)),
                    static_cast<int32_t>(std::ceil((exposed.right() + 1) / zoom_)) + 1,
                    static_cast<int32_t>(std::ceil((exposed.bottom() + 1) / zoom_)) + 1};
    // Only the exposed part of the canvas is painted: no bitmap of the whole
    // canvas is kept, so a view costs little memory however large the station.
    PaintBackground(painter, doc_, doc_.Drawing().gridOn, doc_.Drawing().values.gridSpacing, &area);
    PaintObjects(painter, doc_, &area);
    if (CADGraphic* placing = placer_->Placing()) PaintObjectTree(painter, *placing, &area);
    if (other_) PaintComparison(qp, painter, area);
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
    other_ = std::move(other);
    diff_.reset();
    viewport()->update();
}

const StationDiff* CChildView::Differences() {
    if (!other_) return nullptr;
    if (!diff_ || diffRevision_ != doc_.Revision()) {
        diff_ = CompareStations(*other_, doc_);
        diffRevision_ = doc_.Revision();
    }
    return &*diff_;
}

void CChildView::PaintComparison(QPainter& qp, QtPainter& painter, const Rect& area) {
    const StationDiff* diff = Differences();
    if (!diff) return;
    const auto outline = [&](const Rect& r, const QColor& colour, Qt::PenStyle style) {
        const QPoint tl = ToClient(r.TopLeft());
        const QPoint br = ToClient({r.right, r.bottom});
        QPen pen(colour, 2);
        pen.setStyle(style);
        qp.save();
        qp.resetTransform();
        qp.setPen(pen);
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(QRect(tl, br).adjusted(-3, -3, 3, 3));
        qp.restore();
    };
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
        const bool here = d.newIndex && *d.newIndex < doc_.Objects().size();
        switch (d.action) {
            case Difference::Action::Added:
                if (here)
                    outline(doc_.Objects()[*d.newIndex]->AbsoluteRect(), Qt::green, Qt::SolidLine);
                break;
            case Difference::Action::Removed:
                if (d.oldIndex) ghost(*d.oldIndex);
                break;
            case Difference::Action::Moved:
                if (d.oldIndex) ghost(*d.oldIndex);
                [[fallthrough]];
            default:
                if (here)
                    outline(doc_.Objects()[*d.newIndex]->AbsoluteRect(), QColor(255, 170, 0),
                            Qt::SolidLine);
                break;
        }
    }
}

void CChildView::ShowArea(const Rect& r) {
    horizontalScrollBar()->setValue(static_cast<int>((r.left + r.right) / 2 * zoom_) -
                                    viewport()->width() / 2);
    verticalScrollBar()->setValue(static_cast<int>((r.top + r.bottom) / 2 * zoom_) -
                                  viewport()->height() / 2);
    viewport()->update();
}

void CChildView::ShowObject(size_t index) {
    if (index >= doc_.Objects().size()) return;
    CADGraphic* obj = doc_.Objects()[index].get();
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
    for (const auto& obj : doc_.Objects()) {
        if (obj->HitEndPoint(p, snap_)) {
            endHit_ = true;
            hitObject = obj.get();
            break;
        }
    }
    // Marks change only where the pointer finds or leaves an end point.
    // A repaint only: hovering changes no object's place.
    if (hitObject != lastHit_ || endHit_) viewport()->update();
    lastHit_ = hitObject;
}

CADGraphic* CChildView::ObjectAt(Point p) const {
    // Later windows lie on top, and an object's parts on top of it. The
    // parts list is reused: this runs on every mouse move over every object.
    std::vector<CADGraphic*>& parts = partsScratch_;
    for (auto it = doc_.Objects().rbegin(); it != doc_.Objects().rend(); ++it) {
        parts.clear();
        (*it)->CollectParts(parts);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if ((*part)->HitTest(p)) return *part;
        }
        if ((*it)->HitTest(p)) return it->get();
    }
    return nullptr;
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

namespace {

// The picture of copied objects for other programs: on the drawing's black,
// a margin around them; a PNG no larger than kMaxPictureSide on its long
// side, so that copying a whole large station stays within memory.
constexpr int32_t kPictureMargin = 10;
constexpr int kMaxPictureSide = 4096;

QImage PictureOf(const std::vector<CADGraphic*>& objects, const Rect& area) {
    const double scale =
        std::min(1.0, static_cast<double>(kMaxPictureSide) / std::max(area.Width(), area.Height()));
    QImage image(std::max(1, static_cast<int>(area.Width() * scale)),
                 std::max(1, static_cast<int>(area.Height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter qp(&image);
    qp.setRenderHint(QPainter::Antialiasing);
    QtPainter painter(qp);
    painter.SetScale(scale);
    painter.SetCanvasOffset({static_cast<int>(std::lround(area.left * scale)),
                             static_cast<int>(std::lround(area.top * scale))});
    for (CADGraphic* obj : objects) PaintObjectTree(painter, *obj, &area);
    return image;
}

std::string SvgOf(const std::vector<CADGraphic*>& objects, const Rect& area,
                  const TextMetrics& metrics) {
    SvgPainter painter(area, metrics);
    painter.FillRect(area, Rgb(0, 0, 0));
    for (CADGraphic* obj : objects) PaintObjectTree(painter, *obj, &area);
    return painter.Finish();
}

// The copied objects as the clipboard holds them: Velkor's own block at
// once, the SVG and PNG pictures for other programs only when one asks for
// them, drawn from the block. A copy of a whole large station would
// otherwise draw it twice for a paste that never comes.
class CopiedMime : public QMimeData {
public:
    CopiedMime(const std::vector<uint8_t>& block, const Rect& area, DrawingContext drawing)
        : block_(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())),
          area_(area),
          drawing_(drawing) {
        drawing_.messages = nullptr;  // a picture drawn later tells no one
    }
    QStringList formats() const override {
        return {QString::fromLatin1(kObjectsMimeType), QStringLiteral("image/svg+xml"),
                QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type == QLatin1String(kObjectsMimeType)) return block_;
        if (!formats().contains(type)) return {};
        CopiedObjects copied;
        if (!ReadCopiedObjects(std::span(reinterpret_cast<const uint8_t*>(block_.constData()),
                                         static_cast<size_t>(block_.size())),
                               &drawing_, copied)) {
            return {};
        }
        std::vector<CADGraphic*> objects;
        for (const auto& obj : copied.objects) objects.push_back(obj.get());
        if (type == QLatin1String("image/svg+xml"))
            return QByteArray::fromStdString(SvgOf(objects, area_, drawing_.Metrics()));
        const QImage picture = PictureOf(objects, area_);
        if (type == QLatin1String("application/x-qt-image")) return picture;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }

private:
    QByteArray block_;
    Rect area_;
    DrawingContext drawing_;
};

}  // namespace

void CChildView::CopySelection(bool cut) {
    // The selection in the station's order, found through a set: after 全选
    // the selection holds every object of the station.
    const std::unordered_set<const CADGraphic*> selected(selector_->Selection().begin(),
                                                         selector_->Selection().end());
    std::vector<CADGraphic*> chosen;
    for (const auto& obj : doc_.Objects()) {
        if (selected.count(obj.get())) chosen.push_back(obj.get());
    }
    const std::vector<uint8_t> block = CopyObjects(doc_, chosen);
    if (block.empty()) return;
    Rect area = chosen.front()->GetCanvasRect();
    for (CADGraphic* obj : chosen) area = area.United(obj->GetCanvasRect());
    area = area.Inflate(kPictureMargin);
    QGuiApplication::clipboard()->setMimeData(new CopiedMime(block, area, doc_.Drawing()));
    if (cut) RemoveObjects(chosen, "剪切");
}

void CChildView::Paste() {
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    PasteAt(viewport()->rect().contains(local) ? std::optional<Point>(ToCanvas(local))
                                               : std::nullopt);
}

void CChildView::PasteAt(std::optional<Point> corner) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(kObjectsMimeType);
    if (mime == nullptr || !mime->hasFormat(type)) return;
    const QByteArray data = mime->data(type);
    CopiedObjects copied;
    const Status read =
        ReadCopiedObjects(std::span(reinterpret_cast<const uint8_t*>(data.constData()),
                                    static_cast<size_t>(data.size())),
                          &doc_.Drawing(), copied);
    if (!read) {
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
}

void CChildView::SelectAll() {
    std::vector<CADGraphic*> all;
    all.reserve(doc_.Objects().size());
    for (const auto& obj : doc_.Objects()) all.push_back(obj.get());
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

void CChildView::BindCommands() {
    // Each edit of the drawing is shown at once.
    const auto edit = [this](std::function<void()> f) {
        return [this, f = std::move(f)] {
            f();
            Refresh();
        };
    };
    const auto selected = [this] {
        return EnabledIf(!selector_->Selection().empty(), "没有选中的设备");
    };
    Bind(
        cmd::kCopy, [this] { CopySelection(false); }, selected);
    Bind(
        cmd::kCut, [this] { CopySelection(true); }, selected);
    Bind(
        cmd::kPaste, [this] { Paste(); },
        [] {
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            return EnabledIf(mime && mime->hasFormat(QString::fromLatin1(kObjectsMimeType)),
                             "剪贴板中没有设备");
        });
    Bind(
        cmd::kSelectAll, [this] { SelectAll(); },
        [this] { return EnabledIf(!doc_.Objects().empty(), "车站中没有设备"); });
    // 打印 saves the view as a picture beside the station.
    for (int id : {cmd::kFilePrint, cmd::kFilePrintDirect, cmd::kFilePrintPreview}) {
        Bind(id, [this] {
            const std::string file = SaveScreenshot();
            if (statusSink_) statusSink_(file.empty() ? "截图保存失败" : "截图已保存：" + file);
        });
    }
    Bind(cmd::kZoomIn, [this] { ZoomBy(1.25); });
    Bind(cmd::kZoomOut, [this] { ZoomBy(0.8); });
    Bind(cmd::kZoomFit, [this] { FitToWindow(); });
    Bind(
        cmd::kZoom100, [this] { SetZoom(1.0, viewport()->rect().center()); },
        [this] { return Checked(zoom_ == 1.0); });
    Bind(cmd::kCheckView, edit([this] { checkView_ = !checkView_; }),
         [this] { return Checked(checkView_); });
    Bind(cmd::kAlignLeft,
         edit([this] { ArrangeSelection("对齐", [this] { AlignLeft(selector_->Selection()); }); }),
         selected);
    Bind(cmd::kAlignTop,
         edit([this] { ArrangeSelection("对齐", [this] { AlignTop(selector_->Selection()); }); }),
         selected);
    Bind(cmd::kSameSpacing, edit([this] {
             ArrangeSelection("同样间距", [this] { SpaceEvenly(selector_->Selection()); });
         }),
         selected);
    // 全移 moves the whole station by one grid step.
    for (const auto& [id, dx, dy] :
         {std::tuple{cmd::kMoveLeft, -1, 0}, std::tuple{cmd::kMoveRight, 1, 0},
          std::tuple{cmd::kMoveUp, 0, -1}, std::tuple{cmd::kMoveDown, 0, 1}}) {
        Bind(id, edit([this, dx = dx, dy = dy] {
                 const int32_t g = doc_.Drawing().values.gridSpacing;
                 MoveAll(doc_, dx * g, dy * g);
             }));
    }
    // The choices of the menu shown while a switch or signal is placed.
    const auto placing = [this](int id) {
        placer_->ApplyMenuCommand(id);
        Refresh();
    };
    BindRange(cmd::kConnectionFirst, cmd::kConnectionLast, placing);
    BindRange(cmd::kThreeWayFirst, cmd::kThreeWayLast, placing);
    BindRange(cmd::kAngleFirst, cmd::kAngleLast, placing);
}

std::string CChildView::SaveScreenshot() {
    const QImage image = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto bmp = EncodeBmp24(image.width(), image.height(), [&](int32_t x, int32_t y) {
        return static_cast<uint32_t>(image.pixel(x, y) & 0xFFFFFF);
    });
    // Beside the station when it has a folder, else in the home folder.
    fs::path dir = doc_.PathName().empty() ? PathFromUtf8(QDir::homePath().toStdString())
                                           : doc_.Directory().root;
    const fs::path file = dir / "Screenshot.bmp";
    if (!WriteFileAtomic(file, bmp)) return {};
    return PathToUtf8(file);
}

}  // namespace velkor::gui
