#include <gtest/gtest.h>

#include "common/Text.h"
#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "iotables/TableExchange.h"
#include "support/LibreOffice.h"
#include "support/ScriptedInteraction.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::ScriptedInteraction;
using testing::TempDir;
using testing::WriteBytes;

// Export then import of every table of the demo station gives the table's
// rows back unchanged, byte for byte.
TEST(TableExchange, ExportThenImportIsTheIdentityOnEveryTable) {
    SystemFileStore disk;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    TempDir dir;
    for (int t = 0; t < kInputTableCount; ++t) {
        SCOPED_TRACE(InputTableTitle(t));
        ASSERT_FALSE(doc.Io().Table(t).empty());
        TableGrid out(InputGridDesc(t), ui);
        out.Load(doc.Io().Table(t));
        const fs::path file = dir / (std::to_string(t) + ".xls");
        ASSERT_TRUE(WriteTableWorkbook(GridTexts(out), u"表", file, disk));
        TextTable read;
        ASSERT_TRUE(ReadTextTable(file, disk, read));
        EXPECT_EQ(read.size(), doc.Io().Table(t).size() + 1);
        TableGrid in(InputGridDesc(t), ui);
        in.Load(doc.Io().Table(t));
        ASSERT_TRUE(TakeTextTable(read, in));
        EXPECT_EQ(in.Records(), doc.Io().Table(t));
    }
    EXPECT_TRUE(ui.Messages("warning").empty());
}

class Import : public ::testing::Test {
protected:
    Status Take(const std::string& csv, int table = kSectionTable) {
        SystemFileStore disk;
        const std::vector<uint8_t> bytes(csv.begin(), csv.end());
        WriteBytes(dir / "in.csv", bytes);
        TextTable texts;
        if (Status s = ReadTextTable(dir / "in.csv", disk, texts); !s) return s;
        grid = std::make_unique<TableGrid>(InputGridDesc(table), ui);
        return TakeTextTable(texts, *grid);
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<TableGrid> grid;
};

TEST_F(Import, RowsAreNumberedAndCheckedAsGridRows) {
    const Status s = Take(
        "名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n"
        "1DG,,,,,0X0101,\n"
        "\"3,DG\",5,1A,,,,\n");
    ASSERT_TRUE(s) << s.Message();
    const std::vector<Row> rows = grid->Records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name(), u"1DG");
    EXPECT_EQ(rows[0].U16(io::kAddress), 0);  // empty: numbered by position
    EXPECT_EQ(rows[0].U16(io::kSectionGJ), 0x0101);
    EXPECT_EQ(rows[0].U16(io::kSectionFWZTJ), 0xFFFF);
    EXPECT_EQ(rows[1].Name(), u"3,DG");
    EXPECT_EQ(rows[1].U16(io::kAddress), 5);
    EXPECT_EQ(rows[1].U16(io::kButton), 0x001A);
    EXPECT_EQ(rows[1].U16(io::kBit), 2);
}

TEST_F(Import, TheFirstRefusedCellOrAWrongHeaderStopsIt) {
    struct Case {
        std::string csv;
        std::string message;
    };
    const Case cases[] = {
        {"名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n1DG,0\n3DG,12x\n5DG,7G\n",
         "第 3 行第 2 列（地址号）：输入的十进制数据无效：“12x”不是十进制数"},
        {"名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n1DG,0,12x\n",
         "第 2 行第 3 列（按钮号）：输入的十六进制数据无效：“12x”不是十六进制数"},
        {"名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n1DG,70000\n",
         "第 2 行第 2 列（地址号）：输入的十进制数据无效：“70000”超过 65535"},
        {"名称\t地址号\t按钮号\t字号\t位号\tGJ\tFWZTJ\n一二三四五六七八\n",
         "第 2 行第 1 列（名称）：超过 15 个字节，请缩短：一二三四五六七八"},
        {"名称,地址,按钮号\n", "表头与“区段输入表”的列不符：第 2 列应为“地址号”，而不是“地址”"},
        {"", "表头与“区段输入表”的列不符：第 1 列应为“名称”，而不是“”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const Status s = Take(c.csv);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.Message(), c.message);
    }
    // A name is stored as it reads or refused: no control character, no
    // character GBK cannot hold, nothing that is no UTF-8; the file's row
    // and column are named once.
    const std::pair<std::string, std::string> names[] = {
        {"1D\tG", "含有控制字符（U+0009）：1D\tG"},
        {"1DG\xF0\x9F\x9A\x86", "含有 GBK 无法表示的字符“\xF0\x9F\x9A\x86”：1DG\xF0\x9F\x9A\x86"},
        {"1D\xFF", "不是有效的 UTF-8 文本：1D\xFF"}};
    for (const auto& [name, message] : names) {
        const Status s = Take("名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n" + name + ",0\n");
        EXPECT_FALSE(s);
        EXPECT_EQ(s.Message(), "第 2 行第 1 列（名称）：" + message);
    }
    // A table holds as many rows as there are addresses: one more is
    // refused as the file is read, before any row is built; exactly as many
    // are taken.
    std::string many = "名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n";
    for (size_t i = 0; i < io::kMaxRows; ++i) many += "S" + std::to_string(i) + "\n";
    EXPECT_TRUE(Take(many));
    many += "S\n";
    EXPECT_EQ(Take(many).Message(), PathToUtf8(dir / "in.csv") +
                                        "：文件超过 65536 行（表头和 65535 行数据），表格存不下");
    // Empty lines after the last row cost nothing.
    EXPECT_TRUE(Take(many.substr(0, many.size() - 2) + std::string(100000, '\n')));
    // A quote left open would take every later line into one cell: the file
    // is refused with the line where the quote began; a closed one may hold
    // a line break.
    const Status open = Take("名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n1DG,0\n\"3DG,1\n5DG,2\n");
    EXPECT_EQ(open.Message(), PathToUtf8(dir / "in.csv") + "：第 3 行的引号没有结束");
    EXPECT_FALSE(Take("名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n\"3D\nG\",1\n\"5DG,2\n"));
    ASSERT_TRUE(Take("名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n\"1D\"\"G\",1\n"));
    EXPECT_EQ(grid->Cell(0, 0), "1D\"G");
}

TEST_F(Import, AWorkbookWrittenByLibreOfficeFromACsvImports) {
    SystemFileStore disk;
    const std::string csv =
        "名称,地址号,按钮号,字号,位号,按钮号2,类型,LXJ,ZXJ,DXJ,TXJ,LUXJ,YXJ,DJ,2DJ,DDJ,SGJ\n"
        "X1,0,0X0010,0X0000,0X0000,0X8010,一显,,,,,,,0X0102,,0X0103,0X0104\n"
        "S2,1,0X0110,0X0001,0X0000,0X8110,虚拟,,,,,,,,,0X0203,0X0204\n";
    WriteBytes(dir / "signals.csv", std::vector<uint8_t>(csv.begin(), csv.end()));
    testing::Convert(dir, "xls", {dir / "signals.csv"}, "CSV:44,34,76,1");
    TextTable texts;
    ASSERT_TRUE(ReadTextTable(dir / "signals.xls", disk, texts));
    TableGrid g(InputGridDesc(kSignalTable), ui);
    const Status s = TakeTextTable(texts, g);
    ASSERT_TRUE(s) << s.Message();
    const std::vector<Row> rows = g.Records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name(), u"S2");
    EXPECT_EQ(rows[1].U16(io::kAddress), 1);  // a number cell in the workbook
    EXPECT_EQ(rows[1].U16(io::kSignalType), 17);
    EXPECT_EQ(rows[1].U16(io::kSignalRelays + 18), 0x0204);
    EXPECT_EQ(rows[0].U16(io::kSignalRelays + 12), 0x0102);
}

}  // namespace
}  // namespace velkor
