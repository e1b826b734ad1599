// 校验数据 in the desktop program: the message box shows the first fault,
// the dock "问题" lists every one, and a line opens its table at the row;
// the check view keeps its marks until the station changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "AppTest.h"
#include "commands/CommandRegistry.h"
#include "demo/DemoStation.h"
#include "devices/CADSignal.h"
#include "dialogs/TableDialog.h"
#include "document/Arrange.h"
#include "document/DocumentEdit.h"
#include "document/Placing.h"
#include "iotables/TableEditing.h"
#include "shell/DifferencesDock.h"
#include "shell/ProblemsDock.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"

namespace velkor::gui {
namespace {

using velkor::testing::Fixture;

TEST_F(AppTest, ValidateListsEveryFaultAndALineOpensItsRow) {
    // Two independent faults: a name twice in the sections, an address twice
    // in the lingsan table.
    for (uint16_t n = 0; n < 3; ++n) {
        Row r = NewEditorRow(kSectionTable, n);
        r.SetName(n == 1 ? u"2DG" : u"1DG");
        r.SetU16(io::kSectionGJ, static_cast<uint16_t>(0x0100 + n));
        Fixture(doc()).Io().Append(kSectionTable, r);
    }
    for (const char16_t* name : {u"M1", u"M2"}) {
        Row r = NewEditorRow(kLingsanTable, 0);
        r.SetName(name);
        Fixture(doc()).Io().Append(kLingsanTable, r);
    }
    frame().Execute(cmd::kValidate);
    // The message box: the first fault that stops it.
    ASSERT_FALSE(ui.Messages("warning").empty());
    EXPECT_EQ(ui.Messages("warning").back(), "设备名称冲突：1DG，冲突距离：2");
    ProblemsDock& dock = frame().Problems();
    EXPECT_TRUE(dock.isVisible());
    QTreeWidget* list = dock.List();
    std::vector<std::string> messages;
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        messages.push_back(item->text(0).toStdString());
        if (!first && item->text(0).startsWith(QStringLiteral("设备名称冲突"))) first = item;
    }
    // The gap (said and gone past), the names, the lingsan addresses: each once.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "IO表地址存在不连续号码，请点击重新整理IO表，使得IO表地址连续！",
                            "设备名称冲突：1DG，冲突距离：2", "设备地址冲突：0，冲突距离：1"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(1).toStdString(), "区段输入表 第 1 行 1DG");
    EXPECT_EQ(first->text(2).toStdString(), "区段输入表 第 3 行 1DG");
    EXPECT_EQ(list->topLevelItem(2)->text(1).toStdString(), "零散信息输入表 第 1 行 M1");

    // Activating the line of the names opens 区段输入表 with row 1 selected.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* table = qobject_cast<TableDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(table, nullptr);
        seen = true;
        EXPECT_EQ(table->windowTitle().toStdString(), "区段输入表");
        const auto selected = table->View()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), 0);
        table->reject();
    });
    emit list->itemActivated(first, 0);
    EXPECT_TRUE(seen);
}

// 读取输入板 names the devices it found in no table; in 问题 each line shows
// where the device lies, and choosing a line selects and shows the device.
// A fault of validation shows the device its row stands for.
TEST_F(AppTest, ALineThatNamesADeviceSelectsAndShowsIt) {
    // The demo station has a signal whose name is in no table.
    BuildDemoStation(doc(), {});
    ui.answers = {true};
    ui.options = {std::vector<bool>(6, true)};
    frame().Execute(cmd::kReadInputBoard);
    ProblemsDock& dock = frame().Problems();
    ASSERT_TRUE(dock.isVisible());
    QTreeWidget* list = dock.List();
    QTreeWidgetItem* line = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).startsWith(
                QStringLiteral("输入表中无此设备：CADSignal")))
            line = list->topLevelItem(i);
    }
    ASSERT_NE(line, nullptr);
    // Zoomed in and scrolled away from the signal.
    for (int i = 0; i < 4; ++i) frame().Execute(cmd::kZoomIn);
    view().horizontalScrollBar()->setValue(view().horizontalScrollBar()->maximum());
    view().verticalScrollBar()->setValue(view().verticalScrollBar()->maximum());
    const auto shown = [&](const Rect& r) {
        const QRect client(view().ToClient(r.TopLeft()), view().ToClient({r.right, r.bottom}));
        return view().viewport()->rect().contains(client.center());
    };
    // The place the message names, out of sight before the line is chosen.
    const QStringList place = line->text(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(place.size(), 4);
    const Point named{place[1].toInt(), place[3].toInt()};
    ASSERT_FALSE(shown({named.x, named.y, named.x + 1, named.y + 1}));
    list->setCurrentItem(line);
    const auto& selection = view().Selector().Selection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_NE(dynamic_cast<CADSignal*>(selection.front()), nullptr);
    const Rect at = selection.front()->AbsoluteRect();
    EXPECT_EQ(line->text(1), QStringLiteral("X %1  Y %2").arg(at.left).arg(at.top));
    EXPECT_TRUE(line->text(0).endsWith(QStringLiteral("(%1, %2)").arg(at.left).arg(at.top)));
    EXPECT_TRUE(shown(at));
}

// The status bar shows where the pointer is, in the station's units, and
// the zoom.
TEST_F(AppTest, TheStatusBarShowsThePointerAndTheZoom) {
    view().horizontalScrollBar()->setValue(0);
    view().verticalScrollBar()->setValue(0);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150),
                     view().viewport()->mapToGlobal(QPointF(200, 150)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &move);
    EXPECT_EQ(frame().PaneText(0), QStringLiteral("X 200  Y 150"));
    frame().Execute(cmd::kZoomIn);
    EXPECT_EQ(frame().PaneText(1),
              QStringLiteral("缩放 %1%").arg(std::lround(view().Zoom() * 100)));
    EXPECT_NE(view().Zoom(), 1.0);
}

TEST_F(AppTest, TheCheckViewWorksItsMarksOutOnlyAfterAnEdit) {
    BuildDemoStation(doc(), {});
    frame().Execute(cmd::kCheckView);
    view().viewport()->grab();
    const int first = view().CheckMarkRuns();
    EXPECT_EQ(first, 1);
    // Scrolling and repainting reuse the marks.
    view().horizontalScrollBar()->setValue(40);
    view().viewport()->grab();
    view().viewport()->grab();
    EXPECT_EQ(view().CheckMarkRuns(), first);
    // An edit, and its undo, each work them out once more.
    PlaceObject(doc(), {0, {900, 900}, {1100, 900}});
    view().viewport()->grab();
    view().viewport()->grab();
    EXPECT_EQ(view().CheckMarkRuns(), first + 1);
    ASSERT_TRUE(doc().Undo());
    view().viewport()->grab();
    EXPECT_EQ(view().CheckMarkRuns(), first + 2);
}

}  // namespace
}  // namespace velkor::gui

namespace velkor::gui {
namespace {

// 与磁盘上的版本比较: the moved signal is listed in "差异" and outlined in the
// drawing with its old place as a ghost; a click selects it; 关闭比较 ends
// it; neither station changes.
TEST_F(AppTest, ComparisonWithTheDiskListsAndSelectsTheChangedDevice) {
    velkor::testing::TempDir dir;
    BuildDemoStation(doc(), {});
    ASSERT_TRUE(doc().OnSaveDocument(dir / "Demo.lcp"));
    const auto onDisk = velkor::testing::ReadBytes(dir / "Demo.lcp");
    CADSignal* x1 = nullptr;
    for (CADSignal* s : doc().ObjectsOf<CADSignal>()) {
        if (s->io.Name() == u"X1") x1 = s;
    }
    ASSERT_NE(x1, nullptr);
    {
        ObjectEdit edit(doc(), "移动", {x1});
        MoveWithLabel(*x1, 40, 0);
        edit.Commit();
    }
    const QImage plain = view().viewport()->grab().toImage();
    frame().Problems().Show(doc(), {});  // 问题 open beside it
    frame().Execute(cmd::kCompareDisk);
    ASSERT_TRUE(view().Comparing());
    DifferencesDock& dock = frame().Differences();
    EXPECT_TRUE(dock.isVisible());
    // The two lists do not squeeze each other: each has the window's width.
    QApplication::processEvents();
    EXPECT_GT(dock.width(), frame().width() * 3 / 4);
    EXPECT_GT(frame().Problems().width(), frame().width() * 3 / 4);
    QTreeWidget* list = dock.List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* devices = list->topLevelItem(0);
    EXPECT_EQ(devices->text(0).toStdString(), "设备");
    ASSERT_EQ(devices->childCount(), 1);
    QTreeWidgetItem* line = devices->child(0);
    EXPECT_EQ(line->text(0).toStdString(), "移动");
    EXPECT_EQ(line->text(1).toStdString(), "信号机 X1");
    EXPECT_EQ(line->text(2).toStdString(), "by (40, 0)");
    EXPECT_NE(view().viewport()->grab().toImage(), plain);  // outlined, with a ghost

    emit list->itemActivated(line, 0);
    ASSERT_EQ(view().Selector().Selection().size(), 1u);
    EXPECT_EQ(view().Selector().Selection().front(), x1);

    frame().Execute(cmd::kCloseCompare);
    EXPECT_FALSE(view().Comparing());
    EXPECT_FALSE(dock.isVisible());
    EXPECT_EQ(velkor::testing::ReadBytes(dir / "Demo.lcp"), onDisk);
}

}  // namespace
}  // namespace velkor::gui
