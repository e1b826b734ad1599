/*
 * Two File menu actions on the child frame's document. ReleaseStation first requires a saved,
 * unmodified, writable station. It then asks for a folder and checks for validation faults, and
 * runs MakeRelease under a window-modal progress dialog; the progress hook names each step and
 * reports whether 取消 was pressed. Messages raised during the release are batched. ExportPlanPdf
 * writes the plan to a chosen file and reports either the file or the error.
 */
#include "shell/ReleaseActions.h"

#include <QApplication>
#include <QProgressDialog>
#include <ctime>

#include "PdfReport.h"
#include "common/Files.h"
#include "iotables/Generators.h"
#include "release/Release.h"
#include "shell/CChildFrame.h"

namespace velkor::gui {

namespace {

// The steps MakeRelease names, for the progress dialog's range.
constexpr int kReleaseSteps = 12;

}  // namespace

void ReleaseStation(CChildFrame& child, QWidget* parent) {
    CVelkorDoc& doc = child.Doc();
    Interaction& ui = doc.UI();
    // A release is of a station as it is on disk, so that its copy and the
    // file a colleague opens are the same.
    if (doc.PathName().empty() || doc.IsModified() || doc.IsReadOnly()) {
        // Declining, or a save that fails or is cancelled, ends the release with nothing written.
        if (!ui.AskYesNo("发布的是保存在磁盘上的车站：请先保存车站。现在保存吗？")) return;
        if (!child.Save()) return;
    }
    const auto folder = ui.ChooseFolder("发布数据到文件夹");
    if (!folder) return;
    ReleaseOptions options;
    options.outDir = PathFromUtf8(*folder);
    options.time = std::time(nullptr);
    options.operatorName = CurrentUserName();
    options.velkorVersion = VELKOR_VERSION;
    // force is set only when faults exist and the user agrees; a station without faults leaves it
    // at its default.
    if (const auto faults = FindValidationFaults(doc); !faults.empty()) {
        if (!ui.AskYesNo("校验数据发现 " + std::to_string(faults.size()) +
                         " 处错误。仍然发布，并在报告中记录这些错误吗？")) {
            return;
        }
        options.force = true;
    }

    QProgressDialog progress(QStringLiteral("发布数据"), QStringLiteral("取消"), 0, kReleaseSteps,
                             parent);
    progress.setObjectName(QStringLiteral("releaseProgress"));
    progress.setWindowTitle(QStringLiteral("发布数据"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    int done = 0;
    ReleaseHooks hooks;
    hooks.progress = [&](const std::string& step) {
        progress.setLabelText(QString::fromStdString("发布数据：" + step + "..."));
        // The value is capped one below the maximum, so the dialog does not finish before
        // MakeRelease returns. If MakeRelease reports more than 12 steps, the later ones still
        // show 11.
        progress.setValue(std::min(++done, kReleaseSteps - 1));
        // processEvents lets the dialog draw and register a 取消 click, and the false return passes
        // that cancellation back to MakeRelease.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    hooks.writeReport = WriteReleaseReport;
    MessageBatch batch(ui);
    const Outcome out = MakeRelease(doc, options, hooks);
    // Reaching the maximum ends the progress dialog whether the release finished or was cancelled.
    progress.setValue(kReleaseSteps);
    if (out.GetKind() == Outcome::Kind::kCancelled) {
        ui.Info("发布已取消，没有留下发布文件夹。");
        return;
    }
    Say(out, ui);
}

void ExportPlanPdf(CChildFrame& child) {
    CVelkorDoc& doc = child.Doc();
    const auto chosen = doc.UI().ChooseSaveFile("导出 PDF", "PDF 文件 (*.pdf)");
    if (!chosen) return;
    fs::path file = PathFromUtf8(*chosen);
    // Any other extension gets .pdf appended: "plan.txt" becomes "plan.txt.pdf".
    if (file.extension() != ".pdf") file += ".pdf";
    const Status written = WritePlanPdf(
        doc, file, {}, StationTitleBlock(doc, "车站平面图", std::time(nullptr), VELKOR_VERSION));
    if (!written) {
        doc.UI().Warning("无法导出 PDF：" + written.Message());
        return;
    }
    doc.UI().Info("已导出 " + PathToUtf8(file) + "。");
}

}  // namespace velkor::gui
