// The table dialogs opened from the ribbon and used as a designer uses them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AppTest.h"
#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "demo/DemoStation.h"
#include "dialogs/TableDialog.h"
#include "document/DocumentEdit.h"
#include "support/LibreOffice.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/CodeTables.h"

namespace velkor::gui {
namespace {

using velkor::testing::Fixture;

class TableDialogs : public AppTest {
protected:
    // Runs `inDialog` on the next modal dialog once it is shown.
    static void WhenShown(std::function<void(QDialog&)> inDialog) {
        // A zero-delay single shot fires on the next pass of an event loop, which is the loop of
        // the modal dialog once the command has opened it; it must therefore be queued before the
        // call that shows the dialog.
        QTimer::singleShot(0, [inDialog = std::move(inDialog)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // ASSERT_NE inside a lambda only returns from that lambda, so when no modal QDialog is
            // active the callback is skipped and the failure is recorded.
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
        });
    }
    // Opens a table dialog from the ribbon and runs `inDialog` in it.
    void Open(int command, const std::function<void(TableDialog&)>& inDialog) {
        // `seen` becomes true only when the active modal widget is a TableDialog, so the EXPECT
        // after Execute catches a command that opened some other dialog or none.
        bool seen = false;
        WhenShown([&](QDialog& d) {
            auto* table = qobject_cast<TableDialog*>(&d);
            ASSERT_NE(table, nullptr);
            seen = true;
            inDialog(*table);
        });
        frame().Execute(command);
        EXPECT_TRUE(seen);
    }
    // Types into a cell with the in-place editor.
    static void Type(TableDialog& d, int row, int column, const QString& text) {
        // EditCell opens the in-place editor, which is found by its object name; the typed text
        // goes to it and Return commits it.
        d.EditCell(row, column);
        auto* editor = d.View()->findChild<QLineEdit*>("cellEditor");
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits and goes once the events are processed.
        QApplication::processEvents();
        // processEvents does not run deferred deletions, so without this pass the committed editor
        // would still be found by the next findChild call.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Checks the grid first, then the stored section table, and last that one Undo brings back the
// snapshot.
TEST_F(TableDialogs, SectionRowsTypedAndClosedWithTheCloseBoxAreStoredAndUndoable) {
    const IoTables before = doc().Io();
    Open(cmd::kInputTableFirst, [&](TableDialog& d) {
        EXPECT_EQ(d.windowTitle(), "区段输入表");
        // AppendRow opens the editor on the new row's name cell, so the keys below go straight
        // into that name.
        d.AppendRow();
        // The new row's name is being edited: a space is not typed.
        auto* editor = d.View()->findChild<QLineEdit*>("cellEditor");
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "3 DG");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Type(d, 0, 1, "12x");  // refused: the old number stays
        // The refused editor is gone: the grid is free for the next cell.
        const auto* left = d.View()->findChild<QLineEdit*>("cellEditor");
        EXPECT_TRUE(left == nullptr || !left->isVisible());
        // Column 2 takes hexadecimal: "1A" is shown as "0X001A" and stored as 0x001A in
        // io::kButton.
        Type(d, 0, 2, "1A");
        EXPECT_EQ(d.Grid().Cell(0, 0), "3DG");
        // The refused "12x" left the new row's default "0" in place.
        EXPECT_EQ(d.Grid().Cell(0, 1), "0");
        EXPECT_EQ(d.Grid().Cell(0, 2), "0X001A");
        // The relay dialog sets GJ as board and position.
        WhenShown([](QDialog& relay) {
            EXPECT_EQ(relay.windowTitle(), "3DG : GJ");
            relay.findChild<QSpinBox*>("板号")->setValue(3);
            relay.findChild<QSpinBox*>("位置")->setValue(5);
            relay.accept();
        });
        d.EditCell(0, 5);
        EXPECT_EQ(d.Grid().Cell(0, 5), "0X0305");
        // Unlike Escape in EscapeLeavesTheTableAsItWas, the close box stores the edited rows in
        // the document.
        d.close();  // the close box
    });
    // The refused number produced exactly one warning, naming the text, the row and the column.
    EXPECT_EQ(
        ui.Messages("warning"),
        std::vector<std::string>{"输入的十进制数据无效：“12x”不是十进制数（第 1 行“地址号”）"});
    const auto& rows = doc().Io().Table(kSectionTable);
    ASSERT_EQ(rows.size(), before.Table(kSectionTable).size() + 1);
    EXPECT_EQ(rows.back().Name(), u"3DG");
    EXPECT_EQ(rows.back().U16(io::kButton), 0x001A);
    EXPECT_EQ(rows.back().U16(io::kSectionGJ), 0x0305);
    EXPECT_TRUE(doc().IsModified());
    // A single Undo restores the whole table, so everything done in one dialog session is one undo
    // step.
    ASSERT_TRUE(doc().Undo());
    EXPECT_EQ(doc().Io(), before);
}

TEST_F(TableDialogs, AHundredGridEditsOfALargeStationAllUndo) {
    // The rewrite is committed before the snapshot, so `original` already holds its result.
    BuildDemoStation(doc(), {.objects = 2000, .tables = true});
    StationRewrite(doc(), "读取输入板").Commit();
    const IoTables original = doc().Io();
    for (int i = 0; i < 100; ++i) {
        Open(cmd::kInputTableFirst, [&](TableDialog& d) {
            // i % 10 cycles through rows 0 to 9, and the value is written in hexadecimal; for
            // example i = 99 writes "163" into row 9.
            Type(d, i % 10, 2, QString::number(0x100 + i, 16));
            d.close();
        });
    }
    // Row 9 was last written with i = 99, so it holds 0x100 + 99 = 0x163.
    EXPECT_EQ(doc().Io().Table(kSectionTable)[9].U16(io::kButton), 0x100 + 99);
    int undone = 0;
    // The cap lets the loop run up to 101 times, so `undone == 100` shows there were exactly 100
    // undo steps: one per dialog session and nothing more.
    while (doc().CanUndo() && undone <= 100) {
        frame().Execute(cmd::kUndo);
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_TRUE(doc().Io() == original);
    EXPECT_TRUE(ui.Messages("warning").empty());
}

TEST_F(TableDialogs, EscapeLeavesTheTableAsItWas) {
    const IoTables before = doc().Io();
    Open(cmd::kInputTableLast, [&](TableDialog& d) {
        EXPECT_EQ(d.windowTitle(), "零散信息输入表");
        d.AppendRow();
        // The first Escape goes to the grid and the second to the dialog, which then closes
        // without storing the appended row.
        QTest::keyClick(d.View(), Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(doc().Io(), before);
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(TableDialogs, NewSwitchesAndSignalsAreNamedInTheirDialogs) {
    // kInputTableFirst + 1 opens the switch table and + 2 the signal table; in both, AppendRow
    // first asks for a name in a dialog of its own.
    Open(cmd::kInputTableFirst + 1, [&](TableDialog& d) {
        WhenShown([](QDialog& name) {
            EXPECT_EQ(name.windowTitle(), "道岔名称");
            name.reject();
        });
        d.AppendRow();
        // Rejecting the naming dialog adds no row at all.
        EXPECT_EQ(d.Grid().Rows(), 0u);  // cancelled: nothing added
        WhenShown([](QDialog& name) {
            name.findChild<QLineEdit*>("道岔名称")->setText("1");
            name.findChild<QCheckBox*>("双动道岔")->setChecked(true);
            name.findChild<QLineEdit*>("双动名称")->setText("3");
            name.accept();
        });
        d.AppendRow();
        ASSERT_EQ(d.Grid().Rows(), 1u);
        // A double-acting switch joins its two names with a hyphen: "1" and "3" give "1-3".
        EXPECT_EQ(d.Grid().Cell(0, 0), "1-3");
        d.close();
    });
    EXPECT_EQ(doc().Io().Table(kSwitchTable).back().Name(), u"1-3");

    Open(cmd::kInputTableFirst + 2, [&](TableDialog& d) {
        // One callback checks both refusals: accept keeps the dialog open while the kind or the
        // sub-kind is missing, and each refusal leaves one warning, in that order.
        WhenShown([this](QDialog& signal) {
            EXPECT_EQ(signal.windowTitle(), "新建信号机");
            signal.findChild<QLineEdit*>("名称")->setText("X1");
            signal.accept();  // no kind chosen
            EXPECT_TRUE(signal.isVisible());
            signal.findChild<QRadioButton*>("两显")->setChecked(true);
            signal.accept();  // no sub-kind chosen
            EXPECT_TRUE(signal.isVisible());
            signal.findChild<QComboBox*>("子类型")->setCurrentIndex(2);  // 红黄
            signal.accept();
            EXPECT_EQ(ui.Messages("warning"),
                      (std::vector<std::string>{"请选择信号机类型", "请选择信号机子类型"}));
        });
        d.AppendRow();
        ASSERT_EQ(d.Grid().Rows(), 1u);
        EXPECT_EQ(d.Grid().Cell(0, 6), "二显（红黄）");
        d.close();
    });
    // The sub-kind chosen at index 2 is stored as signal type 3.
    EXPECT_EQ(doc().Io().Table(kSignalTable).back().U16(io::kSignalType), 3);
}

TEST_F(TableDialogs, CombinationsChangeOnlyWhenEveryRowResolves) {
    // Puts 3DG into the section table first so that a combination row can resolve that name.
    Open(cmd::kInputTableFirst, [&](TableDialog& d) {
        d.AppendRow();
        Type(d, 0, 0, "3DG");
        d.close();
    });
    Open(cmd::kCombinations, [&](TableDialog& d) {
        EXPECT_EQ(d.windowTitle(), "区段组合");
        d.AppendRow();
        d.AppendRow();
        Type(d, 0, 0, "3DG");
        Type(d, 1, 1, "NOSUCH");
        // Row 1 names an unknown section, so accept refuses the whole table and stores none of its
        // rows.
        d.accept();
        EXPECT_TRUE(d.isVisible());  // stays open on the failing row
        EXPECT_EQ(d.View()->selectionModel()->selectedRows().front().row(), 1);
        EXPECT_TRUE(doc().Io().combinations.empty());
        // DeleteRow acts on Grid().current, which here is the failing row, so only the row naming
        // 3DG is left.
        d.Grid().current = 1;
        d.DeleteRow();
        d.accept();
    });
    ASSERT_EQ(doc().Io().combinations.size(), 1u);
    EXPECT_EQ(doc().Io().combinations[0].Text(4, 16), u"3DG");
    ASSERT_TRUE(doc().Undo());
    EXPECT_TRUE(doc().Io().combinations.empty());
}

// 导出Excel... and 从Excel导入... of the context menu: a refused file leaves
// the grid as it was, a good one replaces its rows until the dialog stores them.
TEST_F(TableDialogs, WorkbookExchangeFromTheContextMenu) {
    velkor::testing::TempDir dir;
    // In the bad file the third line holds "x" in the 地址号 column; the good file gives ZB the relay
    // 0X0102 in the sixth column.
    const std::string bad = "名称,地址号,按钮号,字号,位号,继电器\nZA,0\nZB,x\n";
    const std::string good = "名称,地址号,按钮号,字号,位号,继电器\nZA,0\nZB,1,,,,0X0102\n";
    velkor::testing::WriteBytes(dir / "bad.csv", std::vector<uint8_t>(bad.begin(), bad.end()));
    velkor::testing::WriteBytes(dir / "good.csv", std::vector<uint8_t>(good.begin(), good.end()));
    // Each file prompt takes the next path in order: bad.csv for the first import, good.csv for
    // the second and out.xls for the export.
    ui.files = {PathToUtf8(dir / "bad.csv"), PathToUtf8(dir / "good.csv"),
                PathToUtf8(dir / "out.xls")};
    Open(cmd::kInputTableLast, [&](TableDialog& d) {
        d.ImportWorkbook();
        // The refused import leaves the grid with the zero rows it had.
        EXPECT_EQ(d.Grid().Rows(), 0u);
        ASSERT_EQ(ui.Messages("warning").size(), 1u);
        EXPECT_EQ(ui.Messages("warning")[0],
                  "第 3 行第 2 列（地址号）：输入的十进制数据无效：“x”不是十进制数");
        d.ImportWorkbook();
        ASSERT_EQ(d.Grid().Rows(), 2u);
        // The view's model is checked too, so the imported rows also reached the grid view and not
        // only the grid data.
        EXPECT_EQ(d.View()->model()->rowCount(), 2);
        EXPECT_EQ(d.Grid().Cell(1, 5), "0X0102");
        d.ExportWorkbook();
        d.close();
    });
    EXPECT_TRUE(std::filesystem::exists(dir / "out.xls"));
    // Closing stored the imported rows, and the relay text "0X0102" is stored as the number
    // 0x0102.
    ASSERT_EQ(doc().Io().Table(kLingsanTable).size(), 2u);
    EXPECT_EQ(doc().Io().Table(kLingsanTable)[1].U16(io::kLingsanRelay), 0x0102);
}

// The six code-table dialogs from the ribbon: titles and columns; 创建码位表
// of PhysicalSectionCode groups the logic sections; 导出Excel writes a
// workbook LibreOffice reads.
TEST_F(TableDialogs, CodeTableDialogs) {
    // Each dialog's menu bar keeps the items its table allows.
    const QString all = QStringLiteral("创建码位表|添加(&A)|插入(&I)|删除(&D)|导出Excel");
    // One entry per dialog: the command that opens it, its title, its column count and its menu
    // bar texts joined by '|'.
    const struct {
        int command;
        const char* title;
        int columns;
        QString menu;
    } dialogs[] = {
        {cmd::kTrackSectionCode, "西门子逻辑区段码位表", 7, QStringLiteral("创建码位表|导出Excel")},
        {cmd::kPhysicalSectionCode, "西门子物理区段码位表", 4,
         QStringLiteral("创建码位表|导出Excel")},
        {cmd::kElementCode, "西门子元素码位表", 14, all},
        {cmd::kCrossCode, "西门子Cross码位表", 7, QStringLiteral("创建码位表|导出Excel")},
        {cmd::kSwitchCode, "西门子Switch码位表", 9,
         QStringLiteral("创建码位表|删除(&D)|导出Excel")},
        {cmd::kSwitSectCode, "西门子道岔区段码位表", 9,
         QStringLiteral("添加(&A)|插入(&I)|删除(&D)|导出Excel")}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        Open(d.command, [&](TableDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), d.title);
            EXPECT_EQ(dialog.View()->model()->columnCount(), d.columns);
            auto* bar = dialog.findChild<QMenuBar*>(QStringLiteral("menu"));
            ASSERT_NE(bar, nullptr);
            QStringList items;
            for (QAction* a : bar->actions()) items << a->text();
            // Joining the texts compares both the menu items and their order with the expected
            // string.
            EXPECT_EQ(items.join(QLatin1Char('|')).toStdString(), d.menu.toStdString());
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    }
    // TrackSectionCode rows of the physical sections P1, P1, P2, P1.
    int n = 5;
    // Numbers start at 5, so P1 gets 5, 6 and 8 and P2 gets 7.
    for (const char16_t* p : {u"P1", u"P1", u"P2", u"P1"}) {
        Row t = CodeTables::NewRow(kTrackSectionCode);
        t.SetU16(0, static_cast<uint16_t>(n++));
        t.SetText(22, 16, p);
        Fixture(doc()).Codes().Table(kTrackSectionCode).push_back(t);
    }
    Open(cmd::kPhysicalSectionCode, [&](TableDialog& dialog) {
        // The queued answer confirms the question asked before the table is built.
        ui.answers = {true};  // 是否确定创建码位表？
        dialog.BuildCodeTable();
        // Grouping follows runs of equal names, so P1 (5, 6), P2 (7) and P1 again (8) make three
        // rows, not two.
        ASSERT_EQ(dialog.Grid().Rows(), 3u);
        EXPECT_EQ(dialog.Grid().Cell(0, 0), "P1");
        EXPECT_EQ(dialog.Grid().Cell(0, 2), "5");
        EXPECT_EQ(dialog.Grid().Cell(0, 3), "6");
        EXPECT_EQ(dialog.Grid().Cell(2, 2), "8");
        dialog.close();
    });
    EXPECT_EQ(doc().Codes().physical.size(), 3u);
    // The built table was stored on close and goes away with one Undo.
    ASSERT_TRUE(doc().Undo());
    EXPECT_TRUE(doc().Codes().physical.empty());

    velkor::testing::TempDir dir;
    ui.files = {PathToUtf8(dir / "track.xls")};
    Open(cmd::kTrackSectionCode, [&](TableDialog& dialog) {
        dialog.ExportWorkbook();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // LibreOffice turns the exported workbook into CSV so that its cells can be read as text; the
    // filter string is passed to it unchanged.
    velkor::testing::Convert(dir, "csv:Text - txt - csv (StarCalc):44,34,76,1",
                             {dir / "track.xls"});
    const auto csv = velkor::testing::ReadBytes(dir / "track.csv");
    const auto rows = velkor::testing::ParseCsv(std::string(csv.begin(), csv.end()));
    // One header row and one row for each of the four logic sections, in the order they were
    // added.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"逻辑区段编号", "逻辑区段名称", "元素类", "元素索引",
                                        "物理区段名称", "物理区段地址", "方向"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"8", "", "0", "0", "P1", "65535", "0"}));

    // In a code table's editor the space bar turns an element's name into
    // its IxL地址号.
    Row element = CodeTables::NewRow(kElementCode);
    element.SetText(2, 64, u"G1");
    element.SetU16(96, 12);
    Fixture(doc()).Codes().Table(kElementCode).push_back(element);
    Open(cmd::kSwitSectCode, [&](TableDialog& dialog) {
        dialog.AppendRow();
        auto* editor = dialog.View()->findChild<QLineEdit*>("cellEditor");
        ASSERT_NE(editor, nullptr);
        // setText fills the editor directly, so the space key is the only key press the editor
        // receives.
        editor->setText("G1");
        QTest::keyClick(editor, Qt::Key_Space);
        EXPECT_EQ(editor->text(), "12");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Return commits the looked-up number "12" instead of the typed name.
        EXPECT_EQ(dialog.Grid().Cell(0, 0), "12");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

}  // namespace
}  // namespace velkor::gui
