// 校验数据 in the desktop program: the message box shows the first fault,
// the dock "问题" lists every one, and a line opens its table at the row;
// the check view keeps its marks until the station changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "AppTest.h"
#include "demo/DemoStation.h"
#include "dialogs/TableDialog.h"
#include "document/Placing.h"
#include "iotables/TableEditing.h"
#include "shell/CommandTable.h"
#include "shell/ProblemsDock.h"
#include "tables/IoTables.h"

namespace velkor::gui {
namespace {

TEST_F(AppTest, ValidateListsEveryFaultAndALineOpensItsRow) {
    // Two independent faults: a name twice in the sections, an address twice
    // in the lingsan table.
    for (uint16_t n = 0; n < 3; ++n) {
        Row r = NewEditorRow(kSectionTable, n);
        r.SetName(n == 1 ? u"2DG" : u"1DG");
        r.SetU16(io::kSectionGJ, static_cast<uint16_t>(0x0100 + n));
        doc().io.Append(kSectionTable, r);
    }
    for (const char16_t* name : {u"M1", u"M2"}) {
        Row r = NewEditorRow(kLingsanTable, 0);
        r.SetName(name);
        doc().io.Append(kLingsanTable, r);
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
