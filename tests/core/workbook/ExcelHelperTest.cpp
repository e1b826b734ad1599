/*
 * Tests ExcelHelper, the cell-level workbook API. A new workbook starts with Sheet1 to Sheet3.
 * Sheets are added in front and selected by name or by 1-based index. Cells, widths and heights
 * are saved to a .xls file and opened again. Workbooks over 65536 rows or 256 columns are refused.
 * Failures are reported through LastError and LastStatus, and writing a cell keeps its format
 * index.
 */
#include <gtest/gtest.h>

#include "common/Files.h"
#include "support/TestFiles.h"
#include "workbook/ExcelHelper.h"

namespace velkor {
namespace {

// AddSheet inserts in front and makes the new sheet current, so adding A, B and C gives C, B, A
// before the three default sheets.
TEST(ExcelHelper, SheetsAreAddedInFrontOfTheDefaultOnes) {
    ExcelHelper x;
    x.NewWorkbook();
    EXPECT_EQ(x.CurrentSheetName(), u"Sheet1");
    for (const char16_t* name : {u"A", u"B", u"C"}) x.AddSheet(name);
    std::vector<std::u16string> names;
    for (const auto& s : x.Book()->sheets) names.push_back(s.name);
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"C", u"B", u"A", u"Sheet1", u"Sheet2", u"Sheet3"}));
    EXPECT_EQ(x.CurrentSheetName(), u"C");
    EXPECT_TRUE(x.SelectSheet(u"Sheet2"));
    EXPECT_EQ(x.CurrentSheetName(), u"Sheet2");
    EXPECT_FALSE(x.SelectSheet(u"nope"));
    // The index is 1-based: position 2 in C, B, A, Sheet1... is B. Index 7 is past the six sheets
    // and is refused.
    EXPECT_TRUE(x.SelectSheet(2));
    EXPECT_EQ(x.CurrentSheetName(), u"B");
    EXPECT_FALSE(x.SelectSheet(7));
}

// SetBlock(3, 1, ...) fills rows 3 and 4 in columns 1 and 2, so cell (4, 2) holds "d". After
// opening, the current sheet is the first one, the sheet that was added.
TEST(ExcelHelper, CellsSaveAndOpenAgain) {
    testing::TempDir dir;
    ExcelHelper x;
    x.NewWorkbook();
    x.AddSheet(u"表示码位表");
    x.SetCell(1, 1, u"名称");
    x.SetCell(2, 3, u"0x0012");
    x.SetBlock(3, 1, {{u"a", u"b"}, {u"c", u"d"}});
    x.SetColumnWidth(1, 15);
    x.SetRowHeight(1, 50);
    x.SetBoldVCentered(1, 1, 3);
    ASSERT_TRUE(x.SaveAs(dir / "码位表.xls"));
    x.CloseWorkbook();
    EXPECT_FALSE(x.HasWorkbook());

    ASSERT_TRUE(x.OpenWorkbook(dir / "码位表.xls")) << x.LastError();
    EXPECT_EQ(x.CurrentSheetName(), u"表示码位表");
    EXPECT_EQ(x.GetCell(1, 1), u"名称");
    EXPECT_EQ(x.GetCell(2, 3), u"0x0012");
    EXPECT_EQ(x.GetCell(4, 2), u"d");
    // A cell that was never written reads as an empty string.
    EXPECT_EQ(x.GetCell(9, 9), u"");
    EXPECT_EQ(x.Book()->sheets.size(), 4u);
    // Widths are stored in 1/256 of a character (15 * 256 = 3840). Heights are stored in
    // twentieths of a point (50 * 20 = 1000).
    EXPECT_EQ(x.Book()->sheets[0].columns.at(1).width, 15 * 256);
    EXPECT_EQ(x.Book()->sheets[0].rows.at(1).height, 1000);
    // A failed open leaves no workbook behind, not even the one opened before.
    EXPECT_FALSE(x.OpenWorkbook(dir / "none.xls"));
    EXPECT_FALSE(x.HasWorkbook());
}

// Row 65537 or column 257 makes SaveAs fail before any file is created, and the message names the
// 65536-row limit. Cell (65536, 256), the last one that fits, is saved and read back by a second
// helper.
TEST(ExcelHelper, AWorkbookTooLargeForTheLegacyFormatIsNotWritten) {
    testing::TempDir dir;
    ExcelHelper x;
    x.NewWorkbook();
    x.SetCell(1, 1, u"a");
    x.SetCell(65537, 1, u"lost");
    EXPECT_FALSE(x.SaveAs(dir / "big.xls"));
    EXPECT_NE(x.LastError().find("65536"), std::string::npos) << x.LastError();
    EXPECT_FALSE(std::filesystem::exists(dir / "big.xls"));
    x.NewWorkbook();
    x.SetCell(1, 257, u"lost");
    EXPECT_FALSE(x.SaveAs(dir / "wide.xls"));
    x.NewWorkbook();
    x.SetCell(65536, 256, u"last");
    ASSERT_TRUE(x.SaveAs(dir / "fits.xls")) << x.LastError();
    ExcelHelper y;
    ASSERT_TRUE(y.OpenWorkbook(dir / "fits.xls"));
    EXPECT_EQ(y.GetCell(65536, 256), u"last");
}

// Every failure names the workbook and the cause, the system's for a file
// that cannot be read or written.
TEST(ExcelHelper, FailuresNameTheWorkbookAndTheCause) {
    // The messages are built from the UTF-8 path inside “ ” quotes, then the cause. A missing file
    // gets the system's no-such-file text and kIoError. A damaged file gets some non-empty cause.
    // A missing output folder gets the system's no-such-folder text.
    testing::TempDir dir;
    const std::string missing = PathToUtf8(dir / "missing.xls");
    const std::string damaged = PathToUtf8(dir / "damaged.xls");
    const std::string folder = PathToUtf8(dir / "no-such-folder" / "out.xls");
    testing::WriteBytes(dir / "damaged.xls", {'n', 'o', 't', ' ', 'x', 'l', 's', '!'});
    ExcelHelper x;
    EXPECT_FALSE(x.OpenWorkbook(dir / "missing.xls"));
    EXPECT_EQ(x.LastError(), "无法读取工作簿“" + missing + "”：" + testing::NoSuchFileText());
    EXPECT_EQ(x.LastStatus().GetCode(), Status::Code::kIoError);
    EXPECT_FALSE(x.OpenWorkbook(dir / "damaged.xls"));
    EXPECT_TRUE(x.LastError().starts_with("无法读取工作簿“" + damaged + "”：")) << x.LastError();
    EXPECT_GT(x.LastError().size(), ("无法读取工作簿“" + damaged + "”：").size());
    x.NewWorkbook();
    EXPECT_FALSE(x.SaveAs(dir / "no-such-folder" / "out.xls"));
    EXPECT_EQ(x.LastError(), "无法写入工作簿“" + folder + "”：" + testing::NoSuchFolderText());
}

// The cell is written with format index 20, and the reader may assign it a different index. The
// test only requires that SetCell keeps whichever index the read gave.
TEST(ExcelHelper, WritingACellKeepsItsFormat) {
    Workbook book;
    WorkbookSheet s;
    s.name = u"S";
    WorkbookCell c;
    c.text = u"old";
    c.xf = 20;
    s.cells[{1, 1}] = c;
    book.sheets.push_back(s);
    testing::TempDir dir;
    testing::WriteBytes(dir / "in.xls", WriteXls(book));
    ExcelHelper x;
    ASSERT_TRUE(x.OpenWorkbook(dir / "in.xls"));
    const int32_t xf = x.Book()->sheets[0].cells.at({1, 1}).xf;
    EXPECT_GE(xf, 0);
    x.SetCell(1, 1, u"new");
    EXPECT_EQ(x.Book()->sheets[0].cells.at({1, 1}).xf, xf);
    EXPECT_EQ(x.GetCell(1, 1), u"new");
}

}  // namespace
}  // namespace velkor
