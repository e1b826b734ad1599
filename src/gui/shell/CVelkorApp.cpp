#include "shell/CVelkorApp.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <ctime>

#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "document/CVelkorDoc.h"
#include "shell/CMainFrame.h"
#include "shell/QtInteraction.h"
#include "shell/ScreenFit.h"
#include "shell/UserGuide.h"

namespace velkor::gui {

namespace {
QString& PrivateHome() {
    static QString folder;
    return folder;
}

QSettings UserSettings() {
    if (!PrivateHome().isEmpty())
        return QSettings(PrivateHome() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    return QSettings(kSettingsOrganisation, QStringLiteral("Velkor"));
}

fs::path RecoveryRoot() {
    const QString data = PrivateHome().isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : PrivateHome();
    return PathFromUtf8((data + QStringLiteral("/recovery")).toStdString());
}
}  // namespace

void UsePrivateHome(const QString& folder) { PrivateHome() = folder; }

CVelkorApp::CVelkorApp(Interaction* ui) : recovery_(RecoveryRoot()) {
    BindCommands();
    // No dialog opens larger than the screen.
    if (qApp) qApp->installEventFilter(new ScreenFit(this));
    frame_ = std::make_unique<CMainFrame>(*this);
    if (ui) {
        ui_ = ui;
    } else {
        auto qt = std::make_unique<QtInteraction>(frame_.get());
        qt->SetStartFolder([this] { return StationFolder(); });
        ownUi_ = std::move(qt);
        ui_ = ownUi_.get();
    }
    // Objects report their own problems (a switch placed without a
    // connection point) through the same channel.
    drawing_.messages = ui_;
    frame_->RebuildRecentMenu(RecentFiles());
    connect(&autosave_, &QTimer::timeout, this, &CVelkorApp::AutosaveNow);
    SetAutosaveMinutes(AutosaveMinutes());
}

QString CVelkorApp::StationFolder() const {
    CChildFrame* child = frame_->ActiveChild();
    if (child == nullptr || child->Doc().PathName().empty()) return {};
    return QString::fromStdString(PathToUtf8(child->Doc().PathName().parent_path()));
}

double CVelkorApp::AutosaveMinutes() const {
    bool ok = false;
    const double m = UserSettings()
                         .value(QStringLiteral("AutosaveMinutes"), kDefaultAutosaveMinutes)
                         .toDouble(&ok);
    return ok && m > 0 ? m : kDefaultAutosaveMinutes;
}

void CVelkorApp::SetAutosaveMinutes(double minutes) {
    if (minutes <= 0) return;
    UserSettings().setValue(QStringLiteral("AutosaveMinutes"), minutes);
    autosave_.start(std::max(1000, static_cast<int>(minutes * 60000)));
}

CChildFrame* CVelkorApp::Track(CChildFrame* child) {
    const int slot = nextSlot_++;
    slots_[child] = slot;
    connect(child, &QObject::destroyed, this, [this, child, slot] {
        slots_.erase(child);
        recovery_.Remove(slot);
    });
    // What is saved needs no copy: one kept would be older than the disk.
    child->SetSavedListener([this, slot] { recovery_.Remove(slot); });
    child->SetReloadListener([this, child] { Reload(child); });
    return child;
}

void CVelkorApp::AutosaveNow() {
    std::vector<std::string> failed;
    for (CChildFrame* child : frame_->Children()) {
        const auto it = slots_.find(child);
        if (it == slots_.end()) continue;
        // A station saved since its last copy needs none.
        if (!child->Doc().IsModified()) {
            recovery_.Remove(it->second);
            continue;
        }
        recovery_.BeginSession();
        const Status s = recovery_.Save(child->Doc(), it->second, std::time(nullptr));
        if (!s) failed.push_back(s.Message());
    }
    if (!failed.empty()) {
        frame_->statusBar()->showMessage(QStringLiteral("自动保存恢复副本失败：") +
                                         QString::fromStdString(failed.front()));
    }
}

int CVelkorApp::AskRecovery(const RecoveryCopy& copy, const RecoveryQuestion& question) {
    QMessageBox box(copy.olderThanStation ? QMessageBox::Warning : QMessageBox::Question,
                    QStringLiteral("恢复"), QString::fromStdString(question.text),
                    QMessageBox::NoButton, frame_.get());
    QPushButton* restore = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("放弃"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("以后再说"), QMessageBox::RejectRole);
    box.setDefaultButton(question.discardByDefault ? discard : restore);
    box.exec();
    if (box.clickedButton() == restore) return 1;
    if (box.clickedButton() == discard) return 0;
    return -1;
}

void CVelkorApp::OfferRecoveries() {
    // Said only when a program really ended without closing; a copy put
    // off with 以后再说 is offered again without it.
    const bool abnormalEnd = recovery_.ProgramEndedAbnormally();
    recovery_.BeginSession();
    for (const RecoveryCopy& copy : recovery_.LeftBehind()) {
        const RecoveryQuestion question = AskAboutCopy(copy, abnormalEnd);
        const int answer = askRecovery ? askRecovery(copy, question) : AskRecovery(copy, question);
        if (answer == 0) RecoveryStore::Discard(copy);
        if (answer != 1) continue;
        MessageBatch batch(*ui_);
        auto doc = std::make_unique<CVelkorDoc>(*ui_);
        doc->ShareDrawing(drawing_);
        if (!Said(doc->OnOpenDocument(copy.station), *ui_)) continue;
        // The copy stands for the station's own file, with its changes unsaved.
        doc->AdoptPath(PathFromUtf8(copy.original));
        const QString title =
            copy.original.empty()
                ? QStringLiteral("Velkor%1").arg(++newCount_)
                : QString::fromStdString(PathToUtf8(PathFromUtf8(copy.original).filename()));
        CChildFrame* child = Track(frame_->AddChild(std::move(doc), title));
        // Kept under this program's name before the old copy goes.
        if (recovery_.Save(child->Doc(), slots_[child], copy.savedAt, &copy))
            RecoveryStore::Discard(copy);
    }
}

UserGuideWindow& CVelkorApp::ShowUserGuide() {
    if (!guide_) {
        // A window of its own beside the station, not held above it; the
        // program still ends when its main window closes.
        guide_ = std::make_unique<UserGuideWindow>();
        guide_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
    return *guide_;
}

CVelkorApp::~CVelkorApp() {
    guide_.reset();
    // The windows go first: each station's window takes its recovery copy
    // with it, which needs the slots still in place.
    frame_.reset();
    recovery_.EndSession();
}

void CVelkorApp::NewDocument() {
    auto doc = std::make_unique<CVelkorDoc>(*ui_);
    doc->ShareDrawing(drawing_);
    doc->OnNewDocument();
    Track(frame_->AddChild(std::move(doc), QStringLiteral("Velkor%1").arg(++newCount_)));
}

bool CVelkorApp::OpenDocument(const QString& path) {
    // The table files' complaints of one station come as one list.
    MessageBatch batch(*ui_);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Compared as paths: Windows writes one with '\\', a file dialog with '/'.
    const fs::path wanted = PathFromUtf8(absolute.toStdString()).lexically_normal();
    for (CChildFrame* child : frame_->Children()) {
        if (child->Doc().PathName().lexically_normal() == wanted) {
            frame_->Area().setActiveSubWindow(child);
            return true;
        }
    }
    // Two people editing one station apart would lose one's work at the
    // later save: another desktop program's open is told first.
    const fs::path station = PathFromUtf8(absolute.toStdString());
    bool readOnly = false;
    if (const auto other = OpenMark::OtherOpener(station)) {
        const auto answer = ui_->AskChoice(
            "“" + PathToUtf8(station.filename()) + "”已在另一个 Velkor 中打开（" +
                DescribeOpener(*other) + "）。\n以只读方式打开，还是仍然打开以修改？",
            {"只读打开", "仍然打开"});
        if (!answer) return false;
        readOnly = *answer == 0;
    }
    return OpenInNewWindow(absolute, readOnly) != nullptr;
}

CChildFrame* CVelkorApp::OpenInNewWindow(const QString& absolute, bool readOnly) {
    const fs::path station = PathFromUtf8(absolute.toStdString());
    auto doc = std::make_unique<CVelkorDoc>(*ui_);
    doc->ShareDrawing(drawing_);
    doc->SetReadOnly(readOnly);
    if (!Said(doc->OnOpenDocument(station), *ui_)) return nullptr;
    CChildFrame* child = Track(frame_->AddChild(std::move(doc), QFileInfo(absolute).fileName()));
    if (!readOnly) child->KeepOpenMark(OpenMark::Claim(station));
    AddRecentFile(absolute);
    return child;
}

void CVelkorApp::Reload(CChildFrame* child) {
    const QString path = QString::fromStdString(PathToUtf8(child->Doc().PathName()));
    const bool readOnly = child->Doc().IsReadOnly();
    // The window goes first: its mark with it, so that the new one marks
    // the station as this program's again.
    child->KeepOpenMark(std::nullopt);
    MessageBatch batch(*ui_);
    if (OpenInNewWindow(path, readOnly)) {
        child->CloseDiscarding();
    } else if (!readOnly) {
        child->KeepOpenMark(OpenMark::Claim(child->Doc().PathName()));
    }
}

void CVelkorApp::ProcessCommandLine(const QStringList& args) {
    for (const QString& a : args) {
        if (!a.startsWith('-')) {
            if (OpenDocument(a)) return;
            break;
        }
    }
    NewDocument();
}

QStringList CVelkorApp::RecentFiles() const {
    return UserSettings().value(QStringLiteral("RecentFiles")).toStringList();
}

void CVelkorApp::AddRecentFile(const QString& given) {
    // One spelling of a file whichever way it was reached (a file dialog's
    // '/' or a saved path's '\' on Windows), so that it is listed once.
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(given));
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount) files.removeLast();
    UserSettings().setValue(QStringLiteral("RecentFiles"), files);
    frame_->RebuildRecentMenu(files);
}

void CVelkorApp::BindCommands() {
    BindRange(
        cmd::kFileMru1, cmd::kFileMruLast,
        [this](int id) {
            const QStringList files = RecentFiles();
            const int i = id - cmd::kFileMru1;
            if (i < files.size()) OpenDocument(files[i]);
        },
        [this](int id) { return EnabledIf(id - cmd::kFileMru1 < RecentFiles().size()); });
    Bind(cmd::kFileNew, [this] { NewDocument(); });
    Bind(cmd::kFileOpen, [this] {
        if (auto file = ui_->ChooseOpenFile("打开", kDocumentFilter)) {
            OpenDocument(QString::fromStdString(*file));
        }
    });
    Bind(cmd::kAppExit, [this] { frame_->close(); });
    Bind(cmd::kAutosave, [this] {
        bool ok = false;
        const double minutes = QInputDialog::getDouble(
            frame_.get(), QStringLiteral("自动保存"),
            QStringLiteral("每隔多少分钟保存一份恢复副本："), AutosaveMinutes(), 0.5, 240, 1, &ok);
        if (ok) SetAutosaveMinutes(minutes);
    });
    Bind(cmd::kUserGuide, [this] { ShowUserGuide(); });
    Bind(cmd::kAppAbout, [this] {
        QMessageBox::about(frame_.get(), QStringLiteral("关于 Velkor"),
                           QStringLiteral("Velkor 1.0\n车站联锁数据设计工具\n"
                                          "CAD软件版本号：V001.000.000"));
    });
    // 打印 saves the view as a picture; there is no printer to set up.
    Bind(
        cmd::kFilePrintSetup, [] {},
        [] { return EnabledIf(false, "打印将视图保存为截图，无需设置"); });
}

}  // namespace velkor::gui
