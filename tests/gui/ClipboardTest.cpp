// 复制, 剪切, 粘贴 and 全选 in the desktop program: devices with their parts
// through the system clipboard, into the same or another open station.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "AppTest.h"
#include "commands/CommandRegistry.h"
#include "demo/DemoStation.h"
#include "devices/CADSignal.h"
#include "document/Arrange.h"
#include "document/Clipboard.h"
#include "document/EditHistory.h"
#include "document/Placing.h"

namespace velkor::gui {
namespace {

CADSignal* SignalWithButton(CVelkorDoc& doc) {
    for (CADSignal* s : doc.ObjectsOf<CADSignal>()) {
        if (s->button.HasWindow()) return s;
    }
    return nullptr;
}

class ClipboardTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        QGuiApplication::clipboard()->clear();
        BuildDemoStation(doc(), {});
        view().Refresh();
    }
    bool Enabled(int id) {
        frame().UpdateCommandStates();
        return frame().State(id).enabled;
    }
};

// A signal with its button copied into a second station: the clipboard
// holds Velkor's bytes and pictures for other programs; the copy lands
// selected with its corner where asked and stores what the original stores
// but for its place; one undo takes it away.
TEST_F(ClipboardTest, ASignalWithItsButtonIntoAnotherStation) {
    CVelkorDoc& first = doc();
    CADSignal* signal = SignalWithButton(first);
    ASSERT_NE(signal, nullptr);
    EXPECT_FALSE(Enabled(cmd::kCopy));
    EXPECT_FALSE(Enabled(cmd::kPaste));
    view().Selector().SelectOnly(signal);
    ASSERT_TRUE(Enabled(cmd::kCopy));
    const size_t count = first.Objects().size();
    frame().Execute(cmd::kCopy);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(kObjectsMimeType)));
    EXPECT_TRUE(mime->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(first.Objects().size(), count);  // copying leaves the station alone
    EXPECT_TRUE(first.Contains(signal));

    app->NewDocument();
    CVelkorDoc& second = doc();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(Enabled(cmd::kPaste));
    const Rect was = signal->GetCanvasRect();
    ASSERT_FALSE(second.Drawing().gridOn);
    view().PasteAt(Point{was.left + 300, was.top + 100});
    ASSERT_EQ(second.Objects().size(), 1u);
    auto* copy = dynamic_cast<CADSignal*>(second.Objects()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->button.HasWindow());
    EXPECT_EQ(view().Selector().Selection(), std::vector<CADGraphic*>{copy});
    EXPECT_EQ(copy->selected, 1);
    EXPECT_EQ(copy->GetCanvasRect(), was.Offset(300, 100));
    // The original moved as the editor moves it stores what the copy stores.
    auto moved = RestoreObject(SnapshotObject(*signal, false), false, &first.Drawing());
    MoveWithLabel(*moved, 300, 100);
    EXPECT_EQ(SnapshotObject(*copy, false), SnapshotObject(*moved, false));

    frame().Execute(cmd::kUndo);
    EXPECT_TRUE(second.Objects().empty());
    EXPECT_TRUE(view().Selector().Selection().empty());
}

// 剪切 takes the selection away in one step; 粘贴 with the pointer away from
// the view puts it a grid step beside its old place; 全选 selects all.
TEST_F(ClipboardTest, CutPasteBesideAndSelectAll) {
    CADSignal* signal = SignalWithButton(doc());
    ASSERT_NE(signal, nullptr);
    const Rect was = signal->GetCanvasRect();
    const size_t count = doc().Objects().size();
    view().Selector().SelectOnly(signal);
    frame().Execute(cmd::kCut);
    EXPECT_EQ(doc().Objects().size(), count - 1);
    EXPECT_TRUE(view().Selector().Selection().empty());
    // The pictures for other programs are drawn when asked, from what was
    // cut: the signal and its button's name, gone from the station by now.
    const QByteArray svg =
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("<circle") || svg.contains("<ellipse")) << svg.left(400).toStdString();
    EXPECT_FALSE(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")).isEmpty());
    view().PasteAt(std::nullopt);
    ASSERT_EQ(doc().Objects().size(), count);
    const int32_t g = doc().Drawing().values.gridSpacing;
    EXPECT_EQ(doc().Objects().back()->GetCanvasRect(), was.Offset(g, g));
    // Undo the paste, then the cut: the signal is back where it was.
    frame().Execute(cmd::kUndo);
    frame().Execute(cmd::kUndo);
    ASSERT_EQ(doc().Objects().size(), count);

    ASSERT_TRUE(Enabled(cmd::kSelectAll));
    frame().Execute(cmd::kSelectAll);
    EXPECT_EQ(view().Selector().Selection().size(), count);
    for (const auto& obj : doc().Objects()) EXPECT_EQ(obj->selected, 1);
    EXPECT_TRUE(Enabled(cmd::kCopy));
}

// The picture of a selection wider than the picture's limit is the whole
// selection, scaled down: two sections far apart both show, at its two ends.
TEST_F(ClipboardTest, ThePictureOfAWideSelectionShowsAllOfIt) {
    app->NewDocument();
    PlaceObject(doc(), {0, {100, 300}, {400, 300}});
    PlaceObject(doc(), {0, {9000, 300}, {9300, 300}});
    frame().Execute(cmd::kSelectAll);
    frame().Execute(cmd::kCopy);
    const QImage picture =
        qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 4096);
    const auto inked = [&](int from, int to) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = from; x < to; ++x) n += picture.pixel(x, y) != qRgb(0, 0, 0);
        }
        return n;
    };
    const int tenth = picture.width() / 10;
    EXPECT_GT(inked(0, tenth), 20);
    EXPECT_GT(inked(picture.width() - tenth, picture.width()), 20);
    EXPECT_EQ(inked(3 * tenth, 7 * tenth), 0);  // nothing between them
}

// Foreign bytes under Velkor's type are refused with a word, nothing added.
TEST_F(ClipboardTest, DamagedClipboardDataIsNotPasted) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kObjectsMimeType), QByteArray("VKOBJ\x01\x00\x00", 8));
    QGuiApplication::clipboard()->setMimeData(mime);
    const size_t count = doc().Objects().size();
    view().PasteAt(Point{100, 100});
    EXPECT_EQ(doc().Objects().size(), count);
    ASSERT_FALSE(ui.Messages("warning").empty());
    EXPECT_EQ(ui.Messages("warning").back(), kMsgClipboardDamaged);
}

}  // namespace
}  // namespace velkor::gui
