#pragma once
#include <QMdiSubWindow>
#include <functional>
#include <memory>
#include "iotables/Generators.h"

#include "commands/CommandRouter.h"
#include "common/OpenMark.h"
#include "document/CVelkorDoc.h"
#include "view/CChildView.h"

namespace velkor::gui {

// The document as a command target: saving, closing and the edit menu's
// commands on the context object.
class DocumentTarget : public CommandTarget {
public:
    explicit DocumentTarget(class CChildFrame& frame);

private:
    class CChildFrame& frame_;
};

// The tabbed child window of one open station: it owns the document and
// holds its view.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(std::unique_ptr<CVelkorDoc> doc, QString title, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CVelkorDoc& Doc() { return *doc_; }
    CChildView& View() { return *view_; }
    DocumentTarget& DocTarget() { return docTarget_; }
    // The name shown on the tab: the file name, or "VelkorN" for a new station.
    QString Title() const { return title_; }
    void SetTitle(QString title);
    // The tab text: the title with a distinguishing suffix where two
    // stations share a file name, and "*" while there are unsaved changes;
    // the tooltip names the file.
    void ShowState(const QString& suffix);
    // The title with that suffix: the name that tells this station from the
    // others open (the document list, the question before closing).
    QString ShownName() const { return title_ + suffix_; }
    // Called after a successful Save As with the new file.
    void SetSavedAsListener(std::function<void(const QString&)> f) { savedAs_ = std::move(f); }
    // Told after every successful save (保存 and 另存为).
    void SetSavedListener(std::function<void()> f) { saved_ = std::move(f); }
    // Told after 校验数据 with every fault it found.
    void SetValidatedListener(std::function<void(const std::vector<ValidationFault>&)> f) {
        validated_ = std::move(f);
    }
    void Validated(const std::vector<ValidationFault>& faults) {
        if (validated_) validated_(faults);
    }

    // Asked to take the station as another program saved it, dropping this
    // window's unsaved changes.
    void SetReloadListener(std::function<void()> f) { reload_ = std::move(f); }
    // Keeps the mark that tells other desktop programs this window has the
    // station open; it goes with the window, or with a save elsewhere.
    void KeepOpenMark(std::optional<OpenMark> mark) { mark_ = std::move(mark); }
    const std::optional<OpenMark>& Mark() const { return mark_; }
    // Closes the window without asking about unsaved changes.
    void CloseDiscarding() {
        closeConfirmed_ = true;
        close();
    }

    // Save to the current file, asking for one when there is none, and for
    // another one when the station is open read-only. When another program
    // saved the station since it was read, asks whether to save as another
    // file, reload or overwrite.
    bool Save();
    bool SaveAs();
    // Asks whether to save unsaved changes; false when the user cancels.
    bool ConfirmClose();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<CVelkorDoc> doc_;
    CChildView* view_;
    DocumentTarget docTarget_;
    QString title_;
    QString suffix_;
    bool closeConfirmed_ = false;
    std::function<void(const QString&)> savedAs_;
    std::function<void()> saved_;
    std::function<void()> reload_;
    std::optional<OpenMark> mark_;
    std::function<void(const std::vector<ValidationFault>&)> validated_;
};

}  // namespace velkor::gui
