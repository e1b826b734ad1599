#pragma once
#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/CommandRouter.h"
#include "commands/ShellState.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "document/EditMenu.h"
#include "iotables/CheckExports.h"
#include "review/StationDiff.h"
#include "view/ComparisonOverlay.h"
#include "view/MouseHandlers.h"
#include "view/ViewTransform.h"

class QPainter;
namespace velkor {
class QtPainter;
}

namespace velkor::gui {

// The drawing view of one station: a scrolling canvas on which the station
// objects live. It paints the background of the exposed area only (frames
// and grid), then the objects, and turns the mouse into placing, extending
// and selecting through its three handlers.
class CChildView : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    // A comparison with another version of the station (nullptr ends it):
    // the view outlines added and changed devices, shows moved ones' old
    // places and removed ones as light ghosts. The differences are worked
    // out again when the station changes.
    void SetComparison(std::unique_ptr<CVelkorDoc> other);
    bool Comparing() const { return comparison_.Other() != nullptr; }
    const StationDiff* Differences();
    // Selects the object and scrolls it into the middle of the view.
    void ShowObject(size_t index);
    // Scrolls a canvas rectangle into the middle of the view.
    void ShowArea(const Rect& r);
    const CVelkorDoc* Other() const { return comparison_.Other(); }
    // How often the check view worked its marks out (tests).
    int CheckMarkRuns() const { return checkMarkRuns_; }
    enum class Menu { Connection, ThreeWayConnection, SignalAngle, Edit };
    // Shows a pop-up menu of commands at a canvas point; returns the chosen
    // command or 0. Tests replace it.
    using MenuChooser = std::function<int(Menu, const std::vector<int>& commands, Point at)>;
    // Runs a command through the program's command routing.
    using CommandSink = std::function<void(int id)>;

    CChildView(CVelkorDoc& doc, QWidget* parent = nullptr);
    ~CChildView() override;

    CVelkorDoc& Doc() const { return doc_; }
    // The palette state this view follows; a view has its own until the
    // main window gives it the program's.
    ShellState& Shell() const { return *shell_; }
    // The edit menu and the object it was last opened on.
    EditMenu& ObjectMenu() { return editMenu_; }
    void SetShellState(ShellState& shell) { shell_ = &shell; }
    void SetMenuChooser(MenuChooser chooser) { chooser_ = std::move(chooser); }
    void SetCommandSink(CommandSink sink) { sink_ = std::move(sink); }
    // Shows a line in the status bar.
    void SetStatusSink(std::function<void(const std::string&)> f) { statusSink_ = std::move(f); }
    // Told the pointer's canvas position and the zoom whenever either
    // changes, for the status bar.
    void SetPositionSink(std::function<void(Point pointer, double zoom)> f) {
        positionSink_ = std::move(f);
    }
    Point Pointer() const { return pointer_; }
    // Called after every release: the palette returns to select mode.
    void SetAfterRelease(std::function<void()> f) { afterRelease_ = std::move(f); }

    // The scrollable canvas size.
    void SetCanvasSize(Size size);
    Size CanvasSize() const { return canvas_; }

    // The zoom: how large a canvas pixel is shown. Stored coordinates never
    // depend on it. Zooming keeps the canvas point at `about` (viewport
    // coordinates) where it is.
    double Zoom() const { return zoom_; }
    // The zoom limits: never above kLargestZoom; below a tenth only as far
    // as the station's size needs (MinZoom), never below kSmallestZoom.
    static constexpr double kLargestZoom = 8.0;
    static constexpr double kSmallestZoom = 0.001;
    double MinZoom() const;
    void SetZoom(double zoom, QPoint about);
    void ZoomBy(double factor);
    // "适合窗口": the whole station in the window.
    void FitToWindow();
    // The canvas the scroll range covers: the display frames and every object.
    Size ContentSize() const;

    // Canvas coordinates of a point of the viewport and back.
    Point ToCanvas(QPoint client) const;
    QPoint ToClient(Point canvas) const;

    // View state the handlers use.
    Point SnapPoint() const { return snap_; }
    bool EndPointHit() const { return endHit_; }
    Point SnapRelease(Point p) const;
    void SetActive(MouseHandler* handler) { active_ = handler; }
    MouseHandler* Active() const { return active_; }
    int ChooseFromMenu(Menu menu, Point at);
    // Completes a placement whose menu choice was made, as a release would.
    void PostRelease(Point p);
    void Refresh();
    NewGraphicHandler& Placer() { return *placer_; }
    MutiSelectHandler& Selector() { return *selector_; }

    // Drops every pointer to objects before undo or redo replaces them.
    void ForgetObjects();
    // The object of the document's list that a window belongs to: itself,
    // or the owner of a part.
    CADGraphic* OwnerOf(CADGraphic* window) const;

    // The hover test of every mouse move.
    void HoverTest(Point p);
    // The topmost object window under a canvas point: parts before their owner.
    CADGraphic* ObjectAt(Point p) const;

    // Mouse input in canvas coordinates, as the Qt events deliver it.
    void LeftDown(Point p);
    void Move(Point p, bool leftHeld);
    void LeftUp(Point p);
    void RightUp(Point p);
    void DoubleClick(Point p);

    // CommandTarget

    // "删除" and its keys: the object the edit menu is open on, else the
    // selection, else the object under the pointer; one undoable step.
    void DeleteContextOrSelection();

    // The clipboard. 复制 puts the selected devices with all their parts on
    // the system clipboard (Velkor's own bytes, and an SVG and PNG picture
    // for other programs); 剪切 also removes them as one step. 粘贴 takes
    // them into this station as one step, selected: the copy's corner
    // under the pointer when it is over the view, else a grid step beside
    // where it was copied. 全选 selects every object.
    void CopySelection(bool cut);
    void Paste();
    void PasteAt(std::optional<Point> corner);
    void SelectAll();
    // Esc: the palette's device and a placement in progress are dropped.
    void CancelPlacing();

    // Writes what the view shows as a BMP picture; returns the file.
    std::string SaveScreenshot();

    // What a tooltip over the drawing says at a canvas point: the device
    // under it with its relays; empty elsewhere.
    std::string TooltipAt(Point p) const;

protected:
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The commands the view owns, bound once.
    void BindCommands();
    // Takes objects out of the station as one step named `name`, with
    // every pointer the view keeps to them.
    void RemoveObjects(const std::vector<CADGraphic*>& doomed, const char* name);
    void UpdateScrollBars();
    // The zoom and scroll position as they stand.
    ViewTransform Transform() const;
    void SetHover(CADDevice* device);
    void ShowEditMenu(Point at);
    void OpenExtendDialog();

    CVelkorDoc& doc_;
    ShellState ownShell_;
    EditMenu editMenu_{doc_};
    ShellState* shell_ = &ownShell_;
    Size canvas_;
    double zoom_ = 1.0;
    bool checkView_ = false;
    ComparisonOverlay comparison_;
    std::optional<std::vector<CheckMark>> checkMarks_;
    uint64_t checkMarksRevision_ = 0;
    int checkMarkRuns_ = 0;
    std::unique_ptr<NewGraphicHandler> placer_;
    std::unique_ptr<ExtendHandler> extender_;
    std::unique_ptr<MutiSelectHandler> selector_;
    std::vector<MouseHandler*> handlers_;
    MouseHandler* active_ = nullptr;
    Point snap_;
    Point pointer_;  // the last pointer position, canvas
    bool endHit_ = false;
    CADDevice* hovered_ = nullptr;
    CADGraphic* lastHit_ = nullptr;
    // The revision the end-point marks were last cleared at.
    uint64_t hoverRevision_ = UINT64_MAX;
    // A window being dragged in move mode.
    // Runs an arrangement of the selection as one undoable edit.
    void ArrangeSelection(const char* name, const std::function<void()>& arrange);

    CADGraphic* dragged_ = nullptr;
    // The move of the dragged window, from press to release.
    std::optional<ObjectEdit> dragEdit_;
    Point dragFrom_;
    MenuChooser chooser_;
    CommandSink sink_;
    std::function<void()> afterRelease_;
    std::function<void(const std::string&)> statusSink_;
    std::function<void(Point, double)> positionSink_;
    void TellPosition() {
        if (positionSink_) positionSink_(pointer_, zoom_);
    }
};

}  // namespace velkor::gui
