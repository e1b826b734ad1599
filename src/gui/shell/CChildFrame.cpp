/*
 * Hosts one station document and its drawing view in an MDI subwindow, and holds the title, saving
 * and closing logic for that station. The title shows a read-only mark and a `*` while the
 * document is modified, and the tooltip shows the file path. Save and SaveAs go through the
 * document's OnSaveDocument, then call the optional callbacks `saved_`, `savedAs_` or `reload_`.
 * Closing asks to save first. DocumentTarget binds the file, edit, undo and rotate commands to
 * this frame, and refreshes the view after each edit.
 */
#include "shell/CChildFrame.h"

#include <QCloseEvent>
#include <QFileInfo>

#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "common/Platform.h"
#include "devices/RailSwitch.h"
#include "document/Placing.h"
#include "iotables/Generators.h"

namespace velkor::gui {

CChildFrame::CChildFrame(std::unique_ptr<CVelkorDoc> doc, QString title, QWidget* parent)
    : QMdiSubWindow(parent), doc_(std::move(doc)), docTarget_(*this) {
    view_ = new CChildView(*doc_, this);
    setWidget(view_);
    // A close that is accepted deletes the frame, so the destructor frees the view and the
    // document.
    setAttribute(Qt::WA_DeleteOnClose);
    SetTitle(std::move(title));
}

CChildFrame::~CChildFrame() {
    // The view refers to the document: it goes first.
    delete view_;
    // A large station's objects, tables and undo history leave the program
    // now, and their memory goes back to the system.
    doc_.reset();
    ReturnFreeMemory();
}

void CChildFrame::SetTitle(QString title) {
    title_ = std::move(title);
    ShowState({});
}

void CChildFrame::ShowState(const QString& suffix) {
    suffix_ = suffix;
    // For example, title "A.lcp" on a read-only, modified document gives "A.lcp（只读）*" plus any
    // suffix placed before the marks.
    const QString text = title_ + suffix +
                         (doc_->IsReadOnly() ? QStringLiteral("（只读）") : QString()) +
                         (doc_->IsModified() ? QStringLiteral("*") : QString());
    if (windowTitle() != text) setWindowTitle(text);
    const QString tip = doc_->PathName().empty()
                            ? QStringLiteral("新车站，尚未保存")
                            : QString::fromStdString(PathToUtf8(doc_->PathName()));
    if (toolTip() != tip) setToolTip(tip);
}

bool CChildFrame::Save() {
    // A station without a path, or a read-only one, cannot be written in place, so Save falls back
    // to Save As.
    if (doc_->PathName().empty() || doc_->IsReadOnly()) return SaveAs();
    Outcome saved = doc_->OnSaveDocument(doc_->PathName());
    // When the save reports the file as changed, the answers map 0 to Save As, 1 to reload and 2
    // to overwrite; a cancelled question saves nothing.
    if (saved.GetStatus().GetCode() == Status::Code::kChanged) {
        const auto answer = doc_->UI().AskChoice(
            saved.GetStatus().Message() +
                "\n另存为另一个文件可保留双方的更改；重新载入会放弃这里未保存的更改。",
            {"另存为...", "重新载入", "覆盖"});
        if (!answer) return false;
        if (*answer == 0) return SaveAs();
        if (*answer == 1) {
            // A reload saves nothing, so Save returns false even after the document is reloaded.
            if (reload_) reload_();
            return false;
        }
        saved = doc_->OnSaveDocument(doc_->PathName(), CVelkorDoc::IfChanged::Overwrite);
    }
    // A recorded save has happened (its message says what is left to do).
    Say(saved, doc_->UI());
    // A failed outcome still counts as saved when its status is Recorded, and then `saved_` runs
    // too.
    if (!saved && !saved.GetStatus().Recorded()) return false;
    if (saved_) saved_();
    return true;
}

bool CChildFrame::SaveAs() {
    auto chosen = doc_->UI().ChooseSaveFile("另存为", kDocumentFilter);
    if (!chosen) return false;
    fs::path path = PathFromUtf8(*chosen);
    // A folder is no station file: saving into it would make a hidden
    // ".lcp" file there.
    const QString name = QString::fromStdString(PathToUtf8(path.filename()));
    // Rejects an empty name, a name such as ".lcp" and an existing folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || fs::is_directory(path)) {
        doc_->UI().Warning("“" + *chosen +
                           "”不是车站文件名。另存为需要一个文件名，例如 车站.lcp。");
        return false;
    }
    // "车站" becomes "车站.lcp", while "A.LCP" is kept as it is.
    if (!name.endsWith(QStringLiteral(".lcp"), Qt::CaseInsensitive)) path += ".lcp";
    // This is compared before saving, because the save may change the document's path.
    const bool elsewhere = path != doc_->PathName();
    if (const Outcome saved = Said(doc_->OnSaveDocument(path), doc_->UI());
        !saved && !saved.GetStatus().Recorded())
        return false;
    // The window now has the new file open; the old one is free.
    if (elsewhere) mark_ = OpenMark::Claim(path);
    if (saved_) saved_();
    SetTitle(QString::fromStdString(PathToUtf8(path.filename())));
    if (savedAs_) savedAs_(QString::fromStdString(PathToUtf8(path)));
    return true;
}

bool CChildFrame::ConfirmClose() {
    if (!doc_->IsModified()) return true;
    std::string question = "是否保存对“" + ShownName().toStdString() + "”的更改？";
    if (const std::string lost = doc_->UnsavedObjects(); !lost.empty())
        question += "\n（" + lost + "不能保存到车站文件中，保存后将不再存在。）";
    const auto answer = doc_->UI().AskSaveChanges(question);
    // No answer means cancel, so the window stays open; "no" closes without saving; "yes" closes
    // only if Save succeeds.
    if (!answer) return false;
    if (!*answer) return true;
    return Save();
}

void CChildFrame::closeEvent(QCloseEvent* e) {
    // `closeConfirmed_` makes the question come once, so a later close event after confirmation
    // does not ask again.
    if (!closeConfirmed_ && !ConfirmClose()) {
        e->ignore();
        return;
    }
    closeConfirmed_ = true;
    QMdiSubWindow::closeEvent(e);
    // The station is no longer open here, whenever the window is deleted.
    if (e->isAccepted()) mark_.reset();
}

DocumentTarget::DocumentTarget(CChildFrame& frame) : frame_(frame) {
    // Each edit of the document is shown at once.
    const auto edit = [this](std::function<void()> f) {
        // Runs the edit first, then redraws the view.
        return [this, f = std::move(f)] {
            f();
            frame_.View().Refresh();
        };
    };
    Bind(cmd::kFileSave, edit([this] { frame_.Save(); }));
    Bind(cmd::kFileSaveAs, edit([this] { frame_.SaveAs(); }));
    Bind(cmd::kFileClose, [this] { frame_.close(); });
    Bind(cmd::kDelete, edit([this] { frame_.View().DeleteContextOrSelection(); }));
    Bind(cmd::kAlignName, edit([this] { frame_.View().ObjectMenu().AlignName(); }));
    for (const auto& [id, mode] : {std::pair{cmd::kMovePoint1, RailSwitch::kMovePoint1},
                                   std::pair{cmd::kStretch, RailSwitch::kStretch},
                                   std::pair{cmd::kNoStretch, RailSwitch::kNoStretch}}) {
        // `mode = mode` copies the structured binding into the lambda so that it can be captured.
        Bind(id, edit([this, mode = mode] { frame_.View().ObjectMenu().SetStretchMode(mode); }));
    }
    Bind(cmd::kUndo, edit([this] { frame_.Doc().Undo(); }),
         [this] { return EnabledIf(frame_.Doc().CanUndo(), "没有可撤销的操作"); });
    Bind(cmd::kRedo, edit([this] { frame_.Doc().Redo(); }),
         [this] { return EnabledIf(frame_.Doc().CanRedo(), "没有可重做的操作"); });
    // The offset from kRotateFirst is the rotation index; for example, kRotateFirst + 2 selects
    // index 2.
    BindRange(cmd::kRotateFirst, cmd::kRotateLast, [this](int id) {
        frame_.View().ObjectMenu().RotateSwitch(RotationOfIndex(id - cmd::kRotateFirst));
        frame_.View().Refresh();
    });
}

}  // namespace velkor::gui
