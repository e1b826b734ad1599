// The commands the drawing view owns: the clipboard, the zoom, the check
// view, arranging and moving, and the choices offered while placing.
#include <QDir>
#include <functional>
#include <tuple>

#include "commands/CommandRegistry.h"
#include "common/Bmp.h"
#include "common/Files.h"
#include "document/Arrange.h"
#include "view/CChildView.h"
#include "view/ObjectClipboard.h"

namespace velkor::gui {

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
        [] { return EnabledIf(ClipboardHoldsObjects(), "剪贴板中没有设备"); });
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
