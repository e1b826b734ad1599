/*
 * Drives TableGrid, the editable grid behind the input-table, code-table and combination dialogs,
 * and checks each cell's text, colour and stored record. A grid is built from a GridDesc and a
 * ScriptedInteraction whose queued answers reply to its questions. It is filled by Append, Insert
 * or Load, changed through Edit, which returns a Status, and read back by Records. The public
 * field current picks the row Insert and Delete act on, so tests set it first. StoreInputTable
 * writes a grid's rows into a CVelkorDoc as one undoable step.
 */
#include <gtest/gtest.h>

#include "document/CVelkorDoc.h"
#include "iotables/TableEditing.h"
#include "iotables/TableGrid.h"
#include "support/ScriptedInteraction.h"
#include "tables/CodeTables.h"

namespace velkor {
namespace {

using testing::ScriptedInteraction;

std::vector<std::string> Column(const TableGrid& g, size_t column) {
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Rows(); ++r) out.push_back(g.Cell(r, column));
    return out;
}

// Each column of a description carries its header, bound field, kind, width and relay number, and
// lookup by name takes Chinese and English names alike.
TEST(TableGrid, DialogsTakeTheirColumnsFromTheRecordDescriptions) {
    const GridDesc& signal = InputGridDesc(kSignalTable);
    EXPECT_STREQ(signal.title, "信号机输入表");
    ASSERT_EQ(signal.columns.size(), 17u);
    EXPECT_STREQ(signal.columns[5].header, "按钮号2");
    EXPECT_EQ(signal.columns[5].field->offset, io::kSignalButton2);
    EXPECT_EQ(signal.columns[6].kind, GridColumn::Kind::SignalType);
    EXPECT_EQ(signal.columns[6].width, 90);
    EXPECT_EQ(signal.columns[16].relay, 9);
    const GridDesc& station = InputGridDesc(kStationTable);
    EXPECT_EQ(station.columns[0].field->offset, io::kStationName);
    EXPECT_EQ(station.columns[0].width, 240);
    const GridDesc& logic = InputGridDesc(kLogicSectionTable);
    EXPECT_STREQ(logic.columns[2].header, "字号");  // no 按钮号
    for (const char* name : {"区段", "Section", "车站信息表", "Station", "零散信息"})
        EXPECT_GE(InputTableByName(name), 0) << name;
    // 信号, only the start of the signal table's title 信号机输入表, finds nothing and gives -1.
    EXPECT_EQ(InputTableByName("信号"), -1);
}

TEST(TableGrid, AppendInsertAndDeleteKeepTheNumbering) {
    ScriptedInteraction ui;
    TableGrid g(InputGridDesc(kSectionTable), ui);
    // Three appends give the numbered columns their start values: column 1 counts 0, 1, 2, column
    // 2 adds 0x100 per row to 0X0030 so row 2 shows 0X0230, column 3 stays 0X0000 and column 4
    // steps by 2.
    for (int i = 0; i < 3; ++i) g.Append();
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Column(g, 2), (std::vector<std::string>{"0X0030", "0X0130", "0X0230"}));
    EXPECT_EQ(Column(g, 3), (std::vector<std::string>{"0X0000", "0X0000", "0X0000"}));
    EXPECT_EQ(Column(g, 4), (std::vector<std::string>{"0X0000", "0X0002", "0X0004"}));
    EXPECT_EQ(g.Cell(0, 5), "0XFFFF");
    EXPECT_EQ(g.CellColour(0, 5), TableGrid::Colour::Green);
    EXPECT_EQ(g.CellColour(0, 1), TableGrid::Colour::White);

    EXPECT_FALSE(g.Insert());  // no current row
    ASSERT_TRUE(g.Edit(1, 0, "5DG"));
    g.current = 1;
    // Inserting at current 1 puts the empty row before row 1, so 5DG moves to row 2 and the
    // numbered columns follow the new places: the old row 2 becomes row 3 and its 0X0230 turns
    // into 0X0330.
    ASSERT_TRUE(g.Insert());
    EXPECT_EQ(g.current, -1);
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"", "", "5DG", ""}));
    EXPECT_EQ(g.Cell(3, 2), "0X0330");

    g.current = 0;
    // Answers are taken in order: the first Delete gets No and leaves all four rows, the second
    // gets Yes.
    ui.answers = {false, true};
    EXPECT_FALSE(g.Delete());  // "确认删除这个设备？" answered No
    EXPECT_EQ(g.Rows(), 4u);
    g.current = 0;
    // Deleting row 0 closes the numbering up to 0..2, and 5DG moves from row 2 to row 1.
    ASSERT_TRUE(g.Delete());
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(g.Cell(1, 0), "5DG");
    EXPECT_EQ(ui.Messages("question"),
              (std::vector<std::string>{"确认删除这个设备？", "确认删除这个设备？"}));
}

// Cases run in order on row 0, so each sees the cell the earlier ones left. Column 1 is decimal
// and shows 007 as 7; columns 2 and 3 take hex with or without 0x and show 0X plus four digits.
// Names are limited to 15 bytes, and these characters count two each: seven make 14 and pass,
// eight make 16 and are refused.
TEST(TableGrid, CellEditsAreCheckedByColumn) {
    ScriptedInteraction ui;
    TableGrid g(InputGridDesc(kSectionTable), ui);
    g.Append();
    struct Case {
        size_t column;
        const char* text;
        bool taken;
        const char* message;
        const char* shown = nullptr;  // a taken number as the grid writes it
    };
    const Case cases[] = {
        {1, "12x", false, "输入的十进制数据无效：“12x”不是十进制数（第 1 行“地址号”）"},
        {1, "65536", false, "输入的十进制数据无效：“65536”超过 65535（第 1 行“地址号”）"},
        {1, "007", true, nullptr, "7"},
        {1, "12", true, nullptr, "12"},
        {2, "1A", true, nullptr, "0X001A"},
        {3, "0x1G", false, "输入的十六进制数据无效：“0x1G”不是十六进制数（第 1 行“字号”）"},
        {3, "56x", false, "输入的十六进制数据无效：“56x”不是十六进制数（第 1 行“字号”）"},
        {3, "0x12345", false, "输入的十六进制数据无效：“0x12345”超过 0XFFFF（第 1 行“字号”）"},
        {3, "0x5", true, nullptr, "0X0005"},
        {0, "一二三四五六七八", false, "第 1 行“名称”超过 15 个字节，请缩短：一二三四五六七八"},
        {0, "一二三四五六七", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string before = g.Cell(0, c.column);
        const Status edited = g.Edit(0, c.column, c.text);
        EXPECT_EQ(edited.IsOk(), c.taken);
        // A taken edit shows its normalised text when the case gives one, otherwise the text as
        // typed.
        EXPECT_EQ(g.Cell(0, c.column), c.taken ? (c.shown ? c.shown : c.text) : before);
        if (c.message) {
            EXPECT_EQ(edited.GetCode(), Status::Code::kRefused);
            EXPECT_EQ(edited.Message(), c.message);
        }
    }
    // 1A is stored as 0x001A.
    const std::vector<Row> rows = g.Records();
    EXPECT_EQ(rows[0].U16(io::kButton), 0x001A);
    // The word is 5 from 0x5, and the address 12 is the last decimal taken in column 1, after 007.
    EXPECT_EQ(rows[0].U16(io::kWord), 0x0005);
    EXPECT_EQ(rows[0].U16(io::kAddress), 12);
}

TEST(TableGrid, SignalRelaysFollowTheType) {
    ScriptedInteraction ui;
    TableGrid g(InputGridDesc(kSignalTable), ui);
    // NewRowNeedsDialog is true for signals, whose new row needs a name and a type, so Append is
    // given both here.
    EXPECT_TRUE(g.NewRowNeedsDialog());
    g.Append({u"X1", 0});  // 一显: DJ, DDJ and SGJ
    const auto relayColumn = [&](const char* header) {
        for (size_t c = 0; c < g.Columns(); ++c) {
            if (std::string(g.Desc().columns[c].header) == header) return c;
        }
        return size_t{0};
    };
    EXPECT_EQ(g.Cell(0, 6), "一显");
    for (const char* h : {"DJ", "DDJ", "SGJ"}) {
        EXPECT_EQ(g.CellColour(0, relayColumn(h)), TableGrid::Colour::Green) << h;
        EXPECT_EQ(g.Cell(0, relayColumn(h)), "0XFFFF");
    }
    const size_t lxj = relayColumn("LXJ");
    // A relay that the type does not use is Black and empty, and opens no relay dialog.
    EXPECT_EQ(g.CellColour(0, lxj), TableGrid::Colour::Black);
    EXPECT_EQ(g.Cell(0, lxj), "");
    EXPECT_FALSE(g.OpensRelayDialog(0, lxj));
    // A black cell takes any text and it changes nothing.
    EXPECT_TRUE(g.Edit(0, lxj, "0X0102"));
    ASSERT_TRUE(g.OpensRelayDialog(0, relayColumn("DJ")));
    EXPECT_EQ(g.RelayTitle(0, relayColumn("DJ")), "X1 : DJ");
    // SetRelay puts its first number in the high byte and the second in the low one: 3 and 7 show
    // as 0X0307, and Relay reads the pair back.
    g.SetRelay(0, relayColumn("DJ"), 3, 7);
    EXPECT_EQ(g.Cell(0, relayColumn("DJ")), "0X0307");
    EXPECT_EQ(g.Relay(0, relayColumn("DJ")), (std::pair<uint16_t, uint16_t>{3, 7}));
    std::vector<Row> rows = g.Records();
    // Relays are stored as 16-bit values from kSignalRelays on: LXJ's slot at the start stays
    // 0xFFFF, and DJ's lies 12 bytes further on.
    EXPECT_EQ(rows[0].U16(io::kSignalRelays), 0xFFFF);  // LXJ untouched
    EXPECT_EQ(rows[0].U16(io::kSignalRelays + 12), 0x0307);
    // A type text that is no type name stores 0xFFFF, and no relay then.
    ASSERT_TRUE(g.Edit(0, 6, "八显"));
    // With no valid type every relay column turns Black, and the stored DJ value goes back to
    // 0xFFFF.
    EXPECT_EQ(g.CellColour(0, relayColumn("DJ")), TableGrid::Colour::Black);
    rows = g.Records();
    EXPECT_EQ(rows[0].U16(io::kSignalType), 0xFFFF);
    EXPECT_EQ(rows[0].U16(io::kSignalRelays + 12), 0xFFFF);
}

TEST(TableGrid, StoringKeepsWhatTheGridDoesNotShow) {
    ScriptedInteraction ui;
    std::vector<Row> logic;
    for (uint16_t n = 0; n < 2; ++n) {
        Row r = NewEditorRow(kLogicSectionTable, n);
        r.SetName(n ? u"3DGB" : u"3DGA");
        r.SetU16(io::kLogicDirection, 1);  // from a code table, not shown
        r.SetU16(io::kStation, 4);
        r.SetU16(io::kButton, 0xFFFF);  // logic rows have none
        logic.push_back(r);
    }
    TableGrid g(InputGridDesc(kLogicSectionTable), ui);
    // Loading and reading back with no edits must return exactly the rows loaded, hidden fields
    // included.
    g.Load(logic);
    EXPECT_EQ(g.Records(), logic);  // opened and closed: nothing changes
    g.Append();
    ASSERT_TRUE(g.Edit(2, 0, "3DGC"));
    const std::vector<Row> rows = g.Records();
    EXPECT_EQ(rows[1].U16(io::kLogicDirection), 1);
    EXPECT_EQ(rows[2].U16(io::kLogicDirection), 0);  // a new row's
    EXPECT_EQ(rows[2].U16(io::kButton), 0xFFFF);     // never shown
    EXPECT_TRUE(g.TakeSaid().Messages().empty());
}

TEST(TableGrid, CombinationsShowTheirCountedNames) {
    ScriptedInteraction ui;
    // A raw combination entry: the 32-bit count at offset 0 is 1, and the 16 bytes at offset 20
    // hold the second name slot.
    Row entry(MutiSectionDesc().size);
    entry.SetU32(0, 1);
    entry.SetText(20, 16, u"5DG");  // first cell empty, second named
    TableGrid g(CombinationGridDesc(), ui);
    g.Load({entry});
    EXPECT_EQ(g.Cell(0, 0), "");
    EXPECT_EQ(g.Cell(0, 1), "");  // count 1: only the first slot shows
    g.Append();
    EXPECT_FALSE(g.Edit(1, 0, "一二三四五六七八"));
    ASSERT_TRUE(g.Edit(1, 2, "7DG"));
    g.current = 0;
    ASSERT_TRUE(g.Delete());  // no question: the row just goes
    // After the loaded row is deleted only the appended one remains, and its slot 2 holds the name
    // typed in column 2.
    ASSERT_EQ(g.CombinationNames().size(), 1u);
    EXPECT_EQ(g.CombinationNames()[0][2], u"7DG");
}

TEST(TableGrid, StoringIsOneUndoableStep) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    const IoTables before = doc.Io();
    TableGrid g(InputGridDesc(kLingsanTable), ui);
    g.Load(doc.Io().Table(kLingsanTable));
    // Storing rows equal to the table marks nothing modified and records no undo step.
    StoreInputTable(doc, kLingsanTable, g.Records());  // unchanged
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    g.Append();
    ASSERT_TRUE(g.Edit(g.Rows() - 1, 0, "ZA"));
    StoreInputTable(doc, kLingsanTable, g.Records());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Io().Table(kLingsanTable).back().Name(), u"ZA");
    // One Undo restores the whole IoTables as it was before the store, and Redo brings ZA back.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Io(), before);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Io().Table(kLingsanTable).back().Name(), u"ZA");
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// A row added in a code table's dialog shows its unset numbers as 65535 and
// stores them back as unset: shown as text and read back, no number of a
// new row changes.
TEST(CodeTableGrid, NewRowsKeepTheirUnsetNumbersThroughTheGrid) {
    for (const int code :
         {kTrackSectionCode, kCrossCode, kSwitchCode, kSwitSectCode, kElementCode}) {
        SCOPED_TRACE(CodeTableDesc(code).name);
        ScriptedInteraction ui;
        TableGrid grid(CodeGridDesc(code), ui);
        grid.Append();
        const std::vector<Row> stored = grid.Records();
        ASSERT_EQ(stored.size(), 1u);
        const Row expected = CodeTables::NewDialogRow(code);
        size_t unset = 0;
        for (const FieldDesc& f : CodeTableDesc(code).fields) {
            // The number is the row's place in the table.
            if (f.type != FieldType::U16 || f.offset == code::kNumber) continue;
            EXPECT_EQ(stored[0].U16(f.offset), expected.U16(f.offset)) << f.header;
            if (expected.U16(f.offset) == 0xFFFF) ++unset;
        }
        // The shown text of each unset number.
        for (size_t c = 0; c < grid.Columns(); ++c) {
            const GridColumn& column = CodeGridDesc(code).columns[c];
            // A 16-bit field holding 0xFFFF shows as the decimal text 65535, not as hex.
            if (column.field && column.field->type == FieldType::U16 &&
                expected.U16(column.field->offset) == 0xFFFF) {
                EXPECT_EQ(grid.Cell(0, c), "65535") << column.header;
            }
        }
        if (code == kSwitSectCode) {
            EXPECT_GT(unset, 0u);  // its addresses start unset
        }
    }
}

// Code-table grids: numbers in decimal, SwitSectCode renumbers on delete and
// insert, SwitchCode keeps its numbers, a number above 65535 keeps its low
// 16 bits and 12a is refused.
TEST(CodeTableGrid, NumberingByTable) {
    ScriptedInteraction ui;
    ui.answers = {true, true};
    TableGrid sect(CodeGridDesc(kSwitSectCode), ui);
    for (int i = 0; i < 3; ++i) sect.Append();
    EXPECT_EQ(Column(sect, 0), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(sect.Cell(0, 2), "65535");  // 道岔区段地址号 of a dialog row
    sect.current = 1;
    ASSERT_TRUE(sect.Delete());
    EXPECT_EQ(Column(sect, 0), (std::vector<std::string>{"0", "1"}));
    sect.current = 0;
    ASSERT_TRUE(sect.Insert());
    EXPECT_EQ(Column(sect, 0), (std::vector<std::string>{"0", "1", "2"}));

    std::vector<Row> switches;
    for (uint16_t i = 0; i < 3; ++i) {
        Row r = CodeTables::NewRow(kSwitchCode);
        r.SetU16(0, i);
        switches.push_back(r);
    }
    TableGrid sw(CodeGridDesc(kSwitchCode), ui);
    sw.Load(switches);
    sw.current = 1;
    // SwitchCode keeps loaded numbers: deleting the row numbered 1 leaves 0 and 2.
    ASSERT_TRUE(sw.Delete());
    EXPECT_EQ(Column(sw, 0), (std::vector<std::string>{"0", "2"}));
    // Column 2 is bound to offset 18 and takes 65535 as the largest decimal.
    ASSERT_TRUE(sw.Edit(0, 2, "65535"));
    EXPECT_EQ(sw.Records()[0].U16(18), 65535);
    EXPECT_FALSE(sw.Edit(0, 2, "65538"));  // refused, never wrapped
    EXPECT_FALSE(sw.Edit(0, 2, "12a"));
    EXPECT_EQ(sw.Records()[0].U16(18), 65535);
    // ElementCode: an empty row with the number of the row it goes before.
    std::vector<Row> elements;
    for (uint16_t i : {10, 11}) {
        Row e = CodeTables::NewRow(kElementCode);
        e.SetU16(0, i);
        elements.push_back(e);
    }
    TableGrid el(CodeGridDesc(kElementCode), ui);
    el.Load(elements);
    el.current = 1;
    // Inserting before the row numbered 11 gives the new row 11 and that row 12.
    ASSERT_TRUE(el.Insert());
    EXPECT_EQ(Column(el, 0), (std::vector<std::string>{"10", "11", "12"}));
    EXPECT_STREQ(CodeGridDesc(kPhysicalSectionCode).title, "西门子物理区段码位表");
    EXPECT_EQ(CodeGridDesc(kPhysicalSectionCode).columns[0].width, 120);
}

}  // namespace
}  // namespace velkor
