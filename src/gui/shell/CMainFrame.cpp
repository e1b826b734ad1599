/*
 * The main window's behaviour: the constructor binds the shell's own commands, builds the ribbon,
 * the tabbed area, the two status panes and the two docks, and wires the file menu, quick-access
 * bar and keyboard shortcuts so that each calls Execute with a command id. Execute hands the id to
 * the router, whose chain of targets is rebuilt from the active child every time it is asked for.
 * After every command, on each tab switch and on a 200 ms timer, UpdateCommandStates refreshes the
 * ribbon and then each tab's name. Children come in through AddChild, which points their view and
 * save callbacks back at this window. The dock callbacks check IsOpen before touching a child,
 * because a child can close while its lines are still listed.
 */
#include "shell/CMainFrame.h"

#include <algorithm>

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "commands/CommandRegistry.h"
#include "devices/DrawingValues.h"
#include "dialogs/Dialogs.h"
#include "dialogs/PropertyDialog.h"
#include "dialogs/TableDialog.h"
#include "document/DocumentEdit.h"
#include "document/NameFont.h"
#include "forms/SettingsForms.h"
#include "iotables/Generators.h"
#include "iotables/TableNames.h"
#include "shell/CVelkorApp.h"
#include "shell/DifferencesDock.h"
#include "shell/ProblemsDock.h"
#include "shell/ReleaseActions.h"

namespace velkor::gui {

CMainFrame::CMainFrame(CVelkorApp& app)
    : app_(app), router_([this] {
          // The chain reads ActiveChild when it is built, so it follows tab switches; with no
          // active child only this window and the application remain.
          std::vector<CommandTarget*> chain;
          if (CChildFrame* child = ActiveChild()) {
              // Order matters: the view is offered a command before the document's target, and
              // both come before this window and the application.
              chain = {&child->View(), &child->DocTarget()};
          }
          chain.push_back(this);
          chain.push_back(&app_);
          return chain;
      }) {
    BindCommands();
    setWindowTitle(QStringLiteral("Velkor"));
    setAcceptDrops(true);
    // Ribbon elements report their id to Execute, so a ribbon click gets the same message batching
    // and state refresh as a menu entry or shortcut.
    ribbon_ = new Ribbon([this](int id) { Execute(id); }, this);
    area_ = new QMdiArea(this);
    area_->setViewMode(QMdiArea::TabbedView);
    area_->setTabsClosable(true);
    area_->setTabsMovable(true);
    area_->setDocumentMode(true);
    area_->setBackground(QBrush(QColor(90, 90, 90)));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    for (QLabel*& pane : panes_) {
        pane = new QLabel(this);
        // Each pane keeps at least the width of six-digit coordinates, so it does not change size
        // as the pointer moves; the zoom pane gets the same width.
        pane->setMinimumWidth(
            pane->fontMetrics().horizontalAdvance(QStringLiteral("X 000000  Y 000000")));
        statusBar()->addPermanentWidget(pane);
    }
    problems_ = new ProblemsDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, problems_);
    // Hidden until ShowProblems first fills it; ShowProblems uses this hidden state to decide
    // whether to set the dock's height.
    problems_->hide();
    differences_ = new DifferencesDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, differences_);
    // The two lists share the bottom as tabs, each the window's width,
    // rather than squeezing each other side by side.
    tabifyDockWidget(problems_, differences_);
    differences_->hide();
    BuildFileMenu();
    BuildQuickAccess();
    BuildShortcuts();
    // When the last tab closes, no child is active, so the panes are cleared instead of showing a
    // stale position.
    connect(area_, &QMdiArea::subWindowActivated, this, [this] {
        UpdateTitle();
        UpdateCommandStates();
        if (CChildFrame* child = ActiveChild()) {
            ShowPosition(child->View().Pointer(), child->View().Zoom());
        } else {
            for (QLabel* pane : panes_) pane->clear();
        }
    });
    // The element states follow the program as it idles: enabled and checked
    // states are asked of the command table a few times a second.
    idle_.setInterval(200);
    connect(&idle_, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    idle_.start();
}

void CMainFrame::BuildFileMenu() {
    auto* fileButton = new QToolButton(this);
    fileButton->setText(QStringLiteral("文件"));
    fileButton->setPopupMode(QToolButton::InstantPopup);
    fileButton->setStyleSheet(
        QStringLiteral("QToolButton { background: #2e6eaa; color: white; padding: 3px 14px; }"));
    auto* menu = new QMenu(fileButton);
    menu->setObjectName(QStringLiteral("fileMenu"));
    // FindCommand's result is dereferenced, so every id added here must be in the registry. The
    // idle refresh reaches only the ribbon, so each entry asks for its enabled state again
    // whenever its menu is about to open.
    auto add = [&](QMenu* m, int id) {
        QString text = QString::fromUtf8(FindCommand(id)->text);
        QAction* a = m->addAction(text);
        connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
        connect(m, &QMenu::aboutToShow, a, [this, a, id] { a->setEnabled(State(id).enabled); });
    };
    add(menu, cmd::kFileNew);
    add(menu, cmd::kFileOpen);
    add(menu, cmd::kFileSave);
    add(menu, cmd::kFileSaveAs);
    add(menu, cmd::kExportPdf);
    add(menu, cmd::kRelease);
    QMenu* print = menu->addMenu(QStringLiteral("打印"));
    add(print, cmd::kFilePrint);
    add(print, cmd::kFilePrintDirect);
    add(print, cmd::kFilePrintPreview);
    add(print, cmd::kFilePrintSetup);
    add(menu, cmd::kFileClose);
    menu->addSeparator();
    add(menu, cmd::kCompare);
    add(menu, cmd::kCompareDisk);
    add(menu, cmd::kCloseCompare);
    menu->addSeparator();
    // Starts empty; RebuildRecentMenu fills it later and disables it while the list is empty.
    recentMenu_ = menu->addMenu(QStringLiteral("最近使用的文档"));
    recentMenu_->setMinimumWidth(300);
    menu->addSeparator();
    add(menu, cmd::kAutosave);
    // Each letter leads to one entry of a menu: 关于 has its own menu
    // beside 另存为.
    QMenu* help = menu->addMenu(QStringLiteral("帮助(&H)"));
    add(help, cmd::kUserGuide);
    add(help, cmd::kAppAbout);
    add(menu, cmd::kAppExit);
    fileButton->setMenu(menu);
    ribbon_->setCornerWidget(fileButton, Qt::TopLeftCorner);

    // The document list of the tab area: every open station, to switch to.
    auto* documents = new QToolButton(this);
    documents->setText(QStringLiteral("文档列表"));
    documents->setPopupMode(QToolButton::InstantPopup);
    auto* list = new QMenu(documents);
    // Rebuilt at each opening, so it lists the children open at that moment and checks the active
    // one. ShownName keeps stations with the same file name apart.
    connect(list, &QMenu::aboutToShow, this, [this, list] {
        list->clear();
        for (CChildFrame* child : Children()) {
            QAction* a = list->addAction(child->ShownName());
            a->setCheckable(true);
            a->setChecked(child == ActiveChild());
            connect(a, &QAction::triggered, this,
                    [this, child] { area_->setActiveSubWindow(child); });
        }
    });
    documents->setMenu(list);
    ribbon_->setCornerWidget(documents, Qt::TopRightCorner);
}

void CMainFrame::RebuildRecentMenu(const QStringList& files) {
    // Returns without effect if it is called before BuildFileMenu has made the submenu.
    if (!recentMenu_) return;
    recentMenu_->clear();
    for (int i = 0; i < files.size(); ++i) {
        // For the files "a.vk" and "b.vk" this adds "&1 a.vk" with id kFileMru1 and "&2 b.vk" with
        // id kFileMru1 + 1; the digit after "&" is the entry's mnemonic. The list must not run
        // past kFileMruLast, because only ids up to that value are batched as opens.
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]));
        const int id = cmd::kFileMru1 + i;
        connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

void CMainFrame::BuildQuickAccess() {
    auto* bar = addToolBar(QStringLiteral("快速访问"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    const std::pair<int, QStyle::StandardPixmap> items[] = {
        {cmd::kFileNew, QStyle::SP_FileIcon},
        {cmd::kFileOpen, QStyle::SP_DialogOpenButton},
        {cmd::kFileSave, QStyle::SP_DialogSaveButton},
        {cmd::kFilePrintDirect, QStyle::SP_FileDialogDetailedView}};
    for (const auto& [id, icon] : items) {
        QString text = QString::fromUtf8(FindCommand(id)->text);
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        // A structured binding cannot be captured by a lambda in C++17, so the id is copied into a
        // plain variable first.
        const int cid = id;
        connect(a, &QAction::triggered, this, [this, cid] { Execute(cid); });
    }
}

// Commands with no shortcuts are skipped. Each remaining command gets an invisible action on the
// main window with a window-wide shortcut context, so its keys work whichever child widget has
// focus.
void CMainFrame::BuildShortcuts() {
    for (const CommandInfo& c : Commands()) {
        if (c.shortcuts.empty()) continue;
        auto* a = new QAction(this);
        QList<QKeySequence> keys;
        for (const char* key : c.shortcuts) keys << QKeySequence(QString::fromUtf8(key));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
        addAction(a);
    }
}

bool CMainFrame::Execute(int id) {
    // The commands that read, check or generate a station say everything
    // they found in one list at their end.
    const CommandInfo* command = FindCommand(id);
    // MRU ids may have no registry entry, so command can be null; they are matched by their id
    // range instead. The batch lives until Execute returns, so it covers both the command and the
    // state refresh that follows it.
    std::optional<MessageBatch> batch;
    if ((command && command->batched) || (id >= cmd::kFileMru1 && id <= cmd::kFileMruLast))
        batch.emplace(app_.UI());
    const bool handled = router_.Execute(id);
    // Refreshed at once, so the ribbon does not have to wait for the next idle tick.
    UpdateCommandStates();
    return handled;
}

void CMainFrame::UpdateCommandStates() {
    ribbon_->UpdateStates(router_, ActiveChild() != nullptr);
    ShowDocumentStates();
}

void CMainFrame::ShowDocumentStates() {
    const std::vector<CChildFrame*> children = Children();
    // A new station has an empty path, so its folder is empty too.
    const auto folderOf = [](CChildFrame* c) { return c->Doc().PathName().parent_path(); };
    for (CChildFrame* child : children) {
        // Stations of the same file name tell their folders apart: by the
        // folder's name, or its whole path where the names are alike too.
        bool shared = false;
        bool sameFolderName = false;
        for (CChildFrame* c : children) {
            if (c == child || c->Title() != child->Title()) continue;
            shared = true;
            // Example: /x/p/a.vk and /y/q/a.vk get the suffixes " — p" and " — q". Files at
            // /x/p/a.vk and /y/p/a.vk share the folder name "p", so each is shown with its whole
            // folder path instead.
            sameFolderName = sameFolderName || folderOf(c).filename() == folderOf(child).filename();
        }
        QString suffix;
        // A station that has never been saved gets no suffix, even when its title matches another.
        if (shared && !child->Doc().PathName().empty()) {
            const fs::path folder = sameFolderName ? folderOf(child) : folderOf(child).filename();
            suffix = QStringLiteral(" — ") + QString::fromStdString(PathToUtf8(folder));
        }
        child->ShowState(suffix);
        // Told once per station, and left in the status bar until another
        // message takes its place.
        if (child->Doc().TakeUndoDroppedNotice()) {
            statusBar()->showMessage(QStringLiteral("撤销记录已满：“") + child->ShownName() +
                                     QStringLiteral("”最早的编辑已不能撤销。"));
        }
    }
    UpdateTitle();
}

// i must be 0 or 1; there are only two panes and the index is not checked.
QString CMainFrame::PaneText(int i) const { return panes_[i]->text(); }

void CMainFrame::ShowPosition(Point pointer, double zoom) {
    // Canvas coordinates, the units a station stores and its messages name.
    panes_[0]->setText(QStringLiteral("X %1  Y %2").arg(pointer.x).arg(pointer.y));
    // std::lround rounds the zoom to a whole percentage: 1.25 shows "缩放 125%", and 0.333 shows "缩放
    // 33%".
    panes_[1]->setText(QStringLiteral("缩放 %1%").arg(std::lround(zoom * 100)));
}

CChildFrame* CMainFrame::ActiveChild() const {
    // Null when no sub-window is active, or when the active one is not a CChildFrame.
    return qobject_cast<CChildFrame*>(area_->activeSubWindow());
}

std::vector<CChildFrame*> CMainFrame::Children() const {
    std::vector<CChildFrame*> out;
    // Only CChildFrame sub-windows are returned, in the area's own list order.
    for (QMdiSubWindow* w : area_->subWindowList()) {
        if (auto* c = qobject_cast<CChildFrame*>(w)) out.push_back(c);
    }
    return out;
}

CChildFrame* CMainFrame::AddChild(std::unique_ptr<CVelkorDoc> doc, const QString& title) {
    auto* child = new CChildFrame(std::move(doc), title);
    // The area reparents the child. The view's callbacks are connected afterwards, before the
    // child is shown and activated.
    area_->addSubWindow(child);
    child->View().SetShellState(app_.Shell());
    child->View().SetCommandSink([this](int id) { Execute(id); });
    child->View().SetAfterRelease([this] { UpdateCommandStates(); });
    child->View().SetStatusSink([this](const std::string& text) {
        // Status texts from the view disappear after 10 seconds, unlike the undo notice in
        // ShowDocumentStates.
        statusBar()->showMessage(QString::fromStdString(text), 10000);
    });
    child->View().SetPositionSink([this](Point p, double zoom) { ShowPosition(p, zoom); });
    child->SetSavedAsListener([this](const QString& file) { app_.AddRecentFile(file); });
    child->SetValidatedListener([this, child](const std::vector<ValidationFault>& faults) {
        // fill runs inside ShowProblems before it returns, so capturing faults by reference is
        // enough.
        ShowProblems(*child, [&] { problems_->Show(child->Doc(), faults); });
    });
    child->showMaximized();
    area_->setActiveSubWindow(child);
    UpdateTitle();
    UpdateCommandStates();
    return child;
}

void CMainFrame::UpdateTitle() {
    CChildFrame* child = ActiveChild();
    // The window title follows the active child's own window title, or is just "Velkor" when no
    // station is active.
    setWindowTitle(child ? child->windowTitle() + QStringLiteral(" - Velkor")
                         : QStringLiteral("Velkor"));
}

void CMainFrame::BindCommands() {
    // The commands of a station say so when none is open.
    const auto withStation = [this](bool on = true) {
        // The reason text is given only when no station is active. When a station is open but on
        // is false, the command is disabled with no reason, as with 比较磁盘版本 on a station that has
        // never been saved.
        return EnabledIf(on && ActiveChild(), ActiveChild() ? nullptr : "没有打开的车站");
    };
    // What runs on the active station runs only with one.
    const auto onChild = [this](std::function<void(CChildFrame&)> f) {
        // The active child is looked up when the command runs, not when it is bound.
        return [this, f = std::move(f)] {
            if (CChildFrame* child = ActiveChild()) f(*child);
        };
    };
    ShellState& shell = app_.Shell();
    BindRange(
        cmd::kFirstDevice, cmd::kLastDevice,
        [&shell](int id) { shell.currentCode = id - cmd::kFirstDevice; },
        [&shell](int id) { return Checked(shell.currentCode == id - cmd::kFirstDevice); });
    // The table dialogs and the behaviours the desktop program shares with
    // velkor-cli, as the registry declares them.
    for (const CommandInfo& command : Commands()) {
        // Entries with id 0 are skipped, and so are ids Binds already reports, such as the device
        // range bound just above, so they are not bound twice.
        if (command.id == 0 || Binds(command.id)) continue;
        if (command.table) {
            const TableId table = *command.table;
            Bind(command.id, onChild([this, table](CChildFrame& c) { OpenTableDialog(c, table); }),
                 [withStation] { return withStation(); });
        } else if (command.run) {
            // The binding keeps a pointer to the registry entry, not a copy, so that entry must
            // stay in place as long as the binding exists.
            const CommandInfo* c = &command;
            Bind(
                command.id,
                [this, c] {
                    // A command that needs a station does nothing when none is active. Any other
                    // command runs with a null child and is always enabled and never checked.
                    if (ActiveChild() || !c->needsStation) RunStationCommand(*c, ActiveChild());
                },
                [withStation, c] {
                    return c->needsStation ? withStation() : CommandState{true, false, nullptr};
                });
        }
    }
    Bind(
        cmd::kStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this] { return Checked(statusBar()->isVisible()); });
    Bind(
        cmd::kGrid,
        [this] {
            // The grid flag belongs to the application's shared drawing values, but only the
            // active view is refreshed here.
            app_.Drawing().gridOn = !app_.Drawing().gridOn;
            if (CChildFrame* child = ActiveChild()) child->View().Refresh();
        },
        [this] { return Checked(app_.Drawing().gridOn); });
    Bind(
        cmd::kMove, [&shell] { shell.moveMode = !shell.moveMode; },
        [&shell] { return Checked(shell.moveMode); });
    Bind(
        cmd::kSelectMode, [&shell] { shell.currentCode = -1; },
        [&shell] { return Checked(shell.currentCode == -1); });
    Bind(cmd::kCompare, onChild([this](CChildFrame& child) {
             // A cancelled file choice yields no file, so no comparison starts.
             if (const auto file = child.Doc().UI().ChooseOpenFile("比较", kDocumentFilter))
                 StartComparison(child, PathFromUtf8(*file));
         }),
         [withStation] { return withStation(); });
    Bind(cmd::kCompareDisk, onChild([this](CChildFrame& child) {
             // Compares the station as edited with its own file on disk.
             if (!child.Doc().PathName().empty()) StartComparison(child, child.Doc().PathName());
         }),
         [this, withStation] {
             return withStation(ActiveChild() && !ActiveChild()->Doc().PathName().empty());
         });
    Bind(
        cmd::kCloseCompare,
        [this] {
            // Dropping the comparison document from the view and hiding the dock ends the
            // comparison together; the dock is hidden even when no station is active.
            if (CChildFrame* child = ActiveChild()) child->View().SetComparison(nullptr);
            differences_->hide();
        },
        [this, withStation] {
            return withStation(ActiveChild() && ActiveChild()->View().Comparing());
        });
    Bind(cmd::kExportPdf, onChild([this](CChildFrame& child) { ExportPlanPdf(child); }),
         [withStation] { return withStation(); });
    Bind(cmd::kRelease, onChild([this](CChildFrame& child) { ReleaseStation(child, this); }),
         [withStation] { return withStation(); });
    Bind(cmd::kSettings, onChild([this](CChildFrame& child) { OpenGlobalSettings(child); }),
         [withStation] { return withStation(); });
    Bind(cmd::kVersion, onChild([this](CChildFrame& child) { OpenVersionDialog(child); }),
         [withStation] { return withStation(); });
    Bind(cmd::kNameFont, onChild([this](CChildFrame& child) { ChooseNameFont(child); }),
         [withStation] { return withStation(); });
}

void CMainFrame::ShowProblems(CChildFrame& child, const std::function<void()>& fill) {
    // Read before fill runs, so it tells whether the dock was hidden before this call; its height
    // is set only then. With a window 900 pixels high that is max(120, 180) = 180; with one 400
    // high it is 120.
    const bool first = problems_->isHidden();
    fill();
    // A few lines high when it appears; the drawing keeps the room.
    if (first) resizeDocks({problems_}, {std::max(120, height() / 5)}, Qt::Vertical);
    CChildFrame* shown = &child;
    // Both callbacks are rebound on every call, so the dock's lines act on the station filled
    // last. Each checks IsOpen first, because the lines can outlive the station.
    problems_->SetRowOpener([this, shown](int table, int row) {
        if (IsOpen(shown)) OpenTableDialog(*shown, TableId::Input(table), row);
    });
    problems_->SetObjectShower([this, shown](size_t object) {
        if (!IsOpen(shown)) return;
        area_->setActiveSubWindow(shown);
        shown->View().ShowObject(object);
    });
}

void CMainFrame::RunStationCommand(const CommandInfo& command, CChildFrame* child) {
    // The transfer rewrites the devices: the view lets go of the ones it
    // points at first.
    if (child && command.id == cmd::kReadInputBoard) child->View().ForgetObjects();
    // With no station the command gets a null document. Say reports the outcome before any dock is
    // filled.
    const Outcome outcome = command.run(child ? &child->Doc() : nullptr, app_.UI());
    Say(outcome, app_.UI());
    if (!child) return;
    // Messages that name devices stay in 问题, where a click shows each.
    const auto& messages = outcome.Messages();
    if (std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.object; })) {
        ShowProblems(*child, [&] { problems_->ShowMessages(child->Doc(), messages); });
    }
    // The message box shows the first fault; the list, every one.
    if (command.id == cmd::kValidate) child->Validated(FindValidationFaults(child->Doc()));
    child->View().Refresh();
}

void CMainFrame::OpenGlobalSettings(CChildFrame& child) {
    const GlobalSettings current = GlobalSettings::From(child.Doc(), app_.Drawing().values);
    std::optional<GlobalSettings> chosen;
    // Tests set settingsEditor_ in place of the dialog. Either way a cancel leaves chosen empty,
    // and nothing is applied.
    if (settingsEditor_) {
        chosen = settingsEditor_(current);
    } else {
        GlobalSettingsForm form(current, app_.UI());
        PropertyDialog dialog(form, this);
        if (dialog.exec() == QDialog::Accepted) chosen = form.Values();
    }
    if (!chosen) return;
    // Applying the settings returns the canvas size, which the view takes before it repaints.
    const Size canvas = ApplyGlobalSettings(*chosen, child.Doc(), app_.Drawing().values);
    child.View().SetCanvasSize(canvas);
    child.View().Refresh();
}

bool CMainFrame::IsOpen(const CChildFrame* child) const {
    const std::vector<CChildFrame*> children = Children();
    // Only the address is compared and never dereferenced, so it can be called with a pointer
    // whose window has already been deleted.
    return std::find(children.begin(), children.end(), child) != children.end();
}

void CMainFrame::StartComparison(CChildFrame& child, const fs::path& other) {
    // The other version is opened on its own and only read; neither station
    // changes by the comparison.
    auto doc = std::make_unique<CVelkorDoc>(child.Doc().UI());
    doc->OpenOnlyToRead();
    doc->ShareDrawing(app_.Drawing());
    // If the other file fails to open, Said reports it through the station's UI and the view keeps
    // its state; the dock is not touched.
    if (!Said(doc->OnOpenDocument(other), child.Doc().UI())) return;
    CChildView& view = child.View();
    // The view takes ownership of the other document; kCloseCompare releases it by passing null.
    view.SetComparison(std::move(doc));
    // The folder tells two versions of one station apart.
    const QString against =
        QString::fromStdString(PathToUtf8(other.parent_path().filename() / other.filename()));
    differences_->Show(against, *view.Differences());
    // child is captured by reference, so the IsOpen check must come before any use of it.
    differences_->SetActivated([this, &child](const Difference& d) {
        if (!IsOpen(&child)) return;  // the station was closed since
        if (d.kind == Difference::Kind::Device) {
            if (d.newIndex) {
                child.View().ShowObject(*d.newIndex);
            } else if (d.oldIndex && child.View().Other() &&
                       *d.oldIndex < child.View().Other()->Objects().size()) {
                child.View().ShowArea(child.View().Other()->Objects()[*d.oldIndex]->AbsoluteRect());
            }
        } else if (d.kind == Difference::Kind::Table) {
            const auto table = TableByName(d.group);
            // Any table with a dialog opens at the row.
            if (table && Table(*table).grid)
                OpenTableDialog(child, *table, d.newIndex ? static_cast<int>(*d.newIndex) : -1);
        }
    });
    // Only a docked dock is given a height; a floating dock keeps its own size.
    if (differences_->isFloating() == false)
        resizeDocks({differences_}, {std::max(120, height() / 5)}, Qt::Vertical);
    UpdateCommandStates();
}

void CMainFrame::OpenTableDialog(CChildFrame& child, TableId table, int row) {
    TableDialog dialog(child.Doc(), table, this);
    // With the default row of -1 no row is selected.
    if (row >= 0) dialog.SelectRow(row);
    dialog.exec();
    // Edits made in the dialog can change the command states, so they are refreshed once it
    // closes.
    UpdateCommandStates();
}

void CMainFrame::ChooseNameFont(CChildFrame& child) {
    std::optional<std::pair<std::u16string, int32_t>> chosen;
    // Tests script the choice through fontChooser_; otherwise the font dialog starts from the
    // application's font.
    if (fontChooser_) {
        chosen = fontChooser_();
    } else {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, QApplication::font(), this);
        // QFontInfo gives the pixel size the chosen font actually resolves to, not the size that
        // was asked for.
        if (ok) chosen = {{font.family().toStdU16String(), QFontInfo(font).pixelSize()}};
    }
    if (!chosen) return;
    // The pixel height is passed negated: a 16-pixel choice is applied as -16.
    ApplyNameFont(child.Doc(), chosen->first, -chosen->second);
    child.View().Refresh();
}

void CMainFrame::OpenVersionDialog(CChildFrame& child) {
    DataVersionForm form(child.Doc().Settings().version, app_.UI());
    PropertyDialog dialog(form, this);
    // Values are applied only when the dialog is accepted; this does not refresh the view.
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyDataVersion(form, child.Doc());
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // Every station with unsaved changes is asked about before the program
    // ends, each shown while it is asked about.
    ShowDocumentStates();
    for (CChildFrame* child : Children()) {
        if (child->Doc().IsModified()) area_->setActiveSubWindow(child);
        // The first cancel abandons the whole close; later stations are not asked about, and no
        // window is closed.
        if (!child->ConfirmClose()) {
            e->ignore();
            return;
        }
    }
    // Only after every station has agreed are all children removed and deleted.
    for (CChildFrame* child : Children()) {
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->hide();
        area_->removeSubWindow(child);
        delete child;
    }
    // The timer is stopped, so no state refresh runs once the children are gone.
    idle_.stop();
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    // Any drag that carries URLs is accepted; the drop then filters them.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    for (const QUrl& url : e->mimeData()->urls()) {
        // Only local files are opened, each through the application; other URLs are ignored.
        if (url.isLocalFile()) app_.OpenDocument(url.toLocalFile());
    }
}

}  // namespace velkor::gui
