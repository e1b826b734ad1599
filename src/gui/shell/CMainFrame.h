#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <optional>

#include "document/Settings.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRouter.h"
#include "shell/CChildFrame.h"
#include "shell/DifferencesDock.h"
#include "shell/ProblemsDock.h"
#include "shell/Ribbon.h"

namespace velkor::gui {

class CVelkorApp;

// The main window: ribbon, quick-access bar, tabbed child windows and the
// status bar. It routes every command view -> document -> child frame ->
// main frame -> application, and handles the shell's own commands.
class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(CVelkorApp& app);

    // Runs a command; false when nobody handles it.
    bool Execute(int id);
    CommandState State(int id) const { return router_.State(id); }
    bool Handles(int id) const { return router_.Handles(id); }
    // Brings every ribbon element up to date with the command states.
    void UpdateCommandStates();
    // The tabs and the title show each station's name and unsaved state.
    void ShowDocumentStates();

    CChildFrame* ActiveChild() const;
    std::vector<CChildFrame*> Children() const;
    // Whether the station's window is still open (a dock's line may outlive it).
    bool IsOpen(const CChildFrame* child) const;
    CChildFrame* AddChild(std::unique_ptr<CVelkorDoc> doc, const QString& title);
    Ribbon& RibbonBar() { return *ribbon_; }
    QMdiArea& Area() { return *area_; }
    void RebuildRecentMenu(const QStringList& files);
    // Shows the global settings dialog; returns the confirmed values. Tests
    // replace it.
    using SettingsEditor = std::function<std::optional<GlobalSettings>(const GlobalSettings&)>;
    void SetSettingsEditor(SettingsEditor editor) { settingsEditor_ = std::move(editor); }
    // Replaces the font chooser of the name-font command (tests script it):
    // the chosen face and pixel height, or nothing when cancelled.
    using FontChooser = std::function<std::optional<std::pair<std::u16string, int32_t>>()>;
    void SetFontChooser(FontChooser chooser) { fontChooser_ = std::move(chooser); }
    // 比较: the other version of the station shown in the drawing and the
    // dock "差异".
    void StartComparison(CChildFrame& child, const fs::path& other);
    ProblemsDock& Problems() { return *problems_; }
    // The status bar's panes: 0 the pointer's position, 1 the zoom.
    QString PaneText(int i) const;
    DifferencesDock& Differences() { return *differences_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildFileMenu();
    void BuildQuickAccess();
    void BuildShortcuts();
    void UpdateTitle();
    // The commands the main window owns, bound once.
    void BindCommands();
    // The pointer's canvas position and the zoom, in the status bar.
    void ShowPosition(Point pointer, double zoom);
    // Fills 问题 for a station (`fill`) and points its lines at that station.
    void ShowProblems(CChildFrame& child, const std::function<void()>& fill);
    // A command of the registry with a behaviour of its own, on the active
    // station (null when none is open).
    void RunStationCommand(const CommandInfo& command, CChildFrame* child);
    void OpenGlobalSettings(CChildFrame& child);
    void OpenVersionDialog(CChildFrame& child);
    // The dialog of a table; `row` >= 0: it opens with that row selected.
    void OpenTableDialog(CChildFrame& child, TableId table, int row = -1);
    void ChooseNameFont(CChildFrame& child);

    CVelkorApp& app_;
    Ribbon* ribbon_;
    ProblemsDock* problems_ = nullptr;
    DifferencesDock* differences_ = nullptr;
    QMdiArea* area_;
    QMenu* recentMenu_ = nullptr;
    QLabel* panes_[2];  // the pointer's position, the zoom
    CommandRouter router_;
    QTimer idle_;
    SettingsEditor settingsEditor_;
    FontChooser fontChooser_;
};

}  // namespace velkor::gui
