/*
 * Tests the element table of a station. It covers the lines made from the IO tables, the workbook
 * written from those lines, the import of element rows into ElementCode, and the reading of
 * element workbooks. The Elements fixture starts a new document on a scripted interaction. It adds
 * named IO rows through the test Fixture and builds ElementCode rows by hand. Several tests work
 * through files: they save the station in a temporary directory, then write or read workbooks with
 * LibreOffice, ExcelHelper or a Python reader. They then check undo, redo and the modified flag.
 */
#include <gtest/gtest.h>

#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "iotables/TableEditing.h"
#include "siemens/ElementTable.h"
#include "support/LibreOffice.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/CodeTables.h"
#include "workbook/ExcelHelper.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;
using testing::TempDir;

// ui must be declared before doc, because doc is constructed from it and members are initialised
// in declaration order.
class Elements : public ::testing::Test {
protected:
    // Each test starts from a fresh document, so every table is empty until the test adds rows.
    Elements() { doc.OnNewDocument(); }
    // Appends a row made by NewEditorRow for the given table and address and gives it the name;
    // the address defaults to 0.
    void Add(int table, std::u16string_view name, uint16_t address = 0) {
        Row r = NewEditorRow(table, address);
        r.SetName(name);
        Fixture(doc).Io().Append(table, r);
    }
    // Builds an ElementCode row in the layout the tests read back: the name is text at byte 2 over
    // 64 bytes, the kind is text at 66 over 16 bytes, and the kind number is at 82.
    static Row Element(std::u16string_view name, std::u16string_view kind, uint16_t kindId) {
        Row e = CodeTables::NewRow(kElementCode);
        e.SetText(2, 64, name);
        e.SetText(66, 16, kind);
        e.SetU16(82, kindId);
        // Field 96 starts as 0xFFFF, so any number found there afterwards was put there by
        // ImportElements.
        e.SetU16(96, 0xFFFF);
        return e;
    }
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

// The expected list shows which rows give no line: the switch 5F, the signal with an empty name,
// and the logic names 3DGFA, 7DGA and 7DGB. The last two start with the placed switch's section
// name 7DG. C1A comes out as kreuz, while the other logic names come out as gleis.
TEST_F(Elements, LinesSkipFNamesSwitchSectionsAndSortTheLogicTable) {
    // Turns on the setting that the logic-section lines of the expected list depend on.
    Fixture(doc).Settings().hasLogicSections = 1;
    Add(kSwitchTable, u"5F");
    Add(kSwitchTable, u"3");
    Add(kSignalTable, u"");
    Add(kSignalTable, u"X1");
    for (const char16_t* n : {u"D3", u"B2", u"3DGFA", u"7DGA", u"C1A", u"A1", u"7DGB", u"8DGA"})
        Add(kLogicSectionTable, n);
    Add(kSectionTable, u"IG");
    // Places object kind 1, which the cast expects to be a switch, and names its switch section
    // 7DG.
    auto* sw = dynamic_cast<RailSwitch*>(PlaceObject(doc, {1, {300, 300}, {300, 300}}));
    sw->switchSection.SetName(u"7DG");
    std::vector<std::string> got;
    // Each line is flattened to "name kind number" so that the whole list compares in one
    // assertion.
    for (const ElementLine& l : ElementLines(doc))
        got.push_back(ToUtf8(l.name) + " " + l.kind + " " + l.number);
    EXPECT_EQ(got, (std::vector<std::string>{"3 weiche 200", "X1 signal 201", "8DGA gleis 207",
                                             "A1 gleis 207", "B2 gleis 207", "C1A kreuz 207",
                                             "D3 gleis 207", "IG freimeldung 213"}));
    // The document's logic table keeps the sorted order.
    std::vector<std::u16string> logic;
    // ElementLines reorders the document's own logic table, not just its result, and 3DGFA stays
    // in that table even though it gave no line.
    for (const Row& r : doc.Io().Table(kLogicSectionTable)) logic.push_back(r.Name());
    EXPECT_EQ(logic.front(), u"3DGFA");
    EXPECT_TRUE(std::is_sorted(logic.begin(), logic.end()));
}

// Putting the logic table in name order is one undo step; a table already
// in order makes none, so undo still goes back to the order before.
TEST_F(Elements, SortingTheLogicTableIsOneUndoStepAndASortedTableMakesNone) {
    // The station is saved into dir before the workbook is written, and the workbook is read back
    // from dir in the demo test.
    TempDir dir;
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    for (const char16_t* n : {u"B", u"A", u"C"}) Add(kLogicSectionTable, n);
    // Joins the logic names in table order, so "BAC" against "ABC" shows whether the sort took
    // place.
    const auto names = [this] {
        std::u16string all;
        for (const Row& r : doc.Io().Table(kLogicSectionTable)) all += r.Name();
        return all;
    };
    EXPECT_FALSE(LogicSectionsInNameOrder(doc.Io()));
    // Writing the workbook also sorts the logic table, turning BAC into ABC.
    ASSERT_TRUE(Said(WriteElementTable(doc), doc.UI()));
    EXPECT_EQ(names(), u"ABC");
    EXPECT_TRUE(LogicSectionsInNameOrder(doc.Io()));
    // The second write finds the table already sorted and adds no undo step, so one Undo goes back
    // to BAC and a second Undo finds nothing to undo.
    ASSERT_TRUE(Said(WriteElementTable(doc), doc.UI()));
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(names(), u"BAC");
    EXPECT_FALSE(doc.Undo());
    // Saved in order, the station is not marked changed by writing the workbook.
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    ASSERT_TRUE(Said(WriteElementTable(doc), doc.UI()));
    EXPECT_FALSE(doc.IsModified());
}

// The import numbers field 96 by kind. The switch takes the address of its IO row (3). Kind 207
// and kind 203 each count from 0 in the order they appear. freimeldung takes the section's address
// (7). A kind with no IO row takes the running number.
TEST_F(Elements, CreationNumbersKindsAndUpdateTakesTheSiemensColumns) {
    Add(kSectionTable, u"IG", 7);
    Add(kSwitchTable, u"1", 3);
    std::vector<Row> read = {Element(u"1", u"weiche", 200),         Element(u"G1", u"gleis", 207),
                             Element(u"K1", u"kreuz", 203),         Element(u"G2", u"gleis", 207),
                             Element(u"K2", u"kreuz", 203),         Element(u"G3", u"gleis", 207),
                             Element(u"IG", u"freimeldung", 213),   Element(u"ZZ", u"x", 131),
                             Element(u"M1", u"Initial_element", 99)};
    // Field 0 holds each row's position, the way ReadElementWorkbook numbers the rows it reads.
    for (size_t i = 0; i < read.size(); ++i) read[i].SetU16(0, static_cast<uint16_t>(i));
    // true creates the table from the rows read; the later call with false updates the rows that
    // already exist.
    ASSERT_TRUE(ImportElements(doc, read, true));
    const auto& t = doc.Codes().Table(kElementCode);
    ASSERT_EQ(t.size(), read.size() + 1);  // the Initial_element row again at the end
    const auto ixl = [&t](size_t i) { return t[i].U16(96); };
    EXPECT_EQ(ixl(0), 3);  // the switch row
    // G1, G2 and G3 sit at 1, 3 and 5 and get 0, 1 and 2. The crossings K1 and K2 at 2 and 4 keep
    // their own count, 0 and 1, so interleaving the two kinds does not merge their counters.
    EXPECT_EQ((std::vector<uint16_t>{ixl(1), ixl(3), ixl(5)}), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ((std::vector<uint16_t>{ixl(2), ixl(4)}), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(ixl(6), 7);  // IG
    EXPECT_EQ(ixl(7), 0);  // 131 without a section row: the running number
    // On a created row, field 98 comes out as 0 and field 100 as 0xFFFF.
    EXPECT_EQ(t[0].U16(98), 0);
    EXPECT_EQ(t[0].U16(100), 0xFFFF);
    EXPECT_EQ(t.back().Text(2, 64), u"M1");
    // The import is a single undoable change: one Undo empties ElementCode again.
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.Codes().Table(kElementCode).empty());
    ASSERT_TRUE(doc.Redo());

    // Update: fmG12 of kind freimeldung finds G12; of kind gleis it does not.
    Fixture(doc).Codes().Table(kElementCode) = {Element(u"G12", u"freimeldung", 213),
                                                Element(u"G12", u"gleis", 207)};
    Row a = Element(u"fmG12", u"freimeldung", 213);
    // Field 84 is what the update copies across; 41 and 42 show which read row reached which table
    // row.
    a.SetU16(84, 41);
    Row b = Element(u"fmG12", u"gleis", 207);
    b.SetU16(84, 42);
    ASSERT_TRUE(ImportElements(doc, {a, b}, false));
    EXPECT_EQ(doc.Codes().Table(kElementCode)[0].U16(84), 41);
    EXPECT_EQ(doc.Codes().Table(kElementCode)[1].U16(84), 0);  // untouched
}

// A workbook saved by LibreOffice (.xls and .xlsx) reads back; an empty J
// cell gives 0xFFFF; a workbook without the sheet is said.
TEST_F(Elements, WorkbooksFromLibreOfficeRead) {
    SystemFileStore disk;
    TempDir dir;
    // A header row and two data rows over columns A to M; the switch row leaves column J empty.
    const std::string csv =
        "A,B,C,D,E,F,G,H,I,J,K,L,M\n"
        "1,weiche,200,1,2,3,4,5,6,,0,0,0\n"
        "G1,gleis,207,7,8,9,10,11,12,65535,0,0,0\n";
    testing::WriteBytes(dir / "interface_elements.csv",
                        std::vector<uint8_t>(csv.begin(), csv.end()));
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        // LibreOffice converts the CSV into each workbook format in turn, using the CSV filter
        // options given.
        testing::Convert(dir, ext, {dir / "interface_elements.csv"}, "CSV:44,34,76,1");
        std::vector<Row> rows;
        ASSERT_TRUE(
            ReadElementWorkbook(dir / (std::string("interface_elements.") + ext), disk, rows));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Text(2, 64), u"1");
        EXPECT_EQ(rows[0].U16(84), 1);
        EXPECT_EQ(rows[0].U16(96), 0xFFFF);  // empty J
        EXPECT_EQ(rows[1].U16(96), 65535);
        EXPECT_EQ(rows[1].U16(0), 1);
    }
    // A workbook whose only sheet is named "other" has no element sheet, so reading it fails with
    // kMsgNoElementSheet.
    ExcelHelper x;
    x.NewWorkbook(u"other");
    ASSERT_TRUE(x.SaveAs(dir / "other.xls"));
    std::vector<Row> rows;
    const Status s = ReadElementWorkbook(dir / "other.xls", disk, rows);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.Message(), kMsgNoElementSheet);
}

// A number cell is read whole: a number past 16 bits or a text with a
// stray character refuses the import with its row and column, nothing read.
TEST_F(Elements, ANumberCellIsReadWholeOrTheImportIsRefused) {
    SystemFileStore disk;
    TempDir dir;
    struct Case {
        const char* j;
        const char* message;
    };
    // Each case puts one value into column J of sheet row 3. A case with a message must be refused
    // with that exact text. A null message means the value must be accepted, here " 12 " read as
    // 12.
    for (const Case& c : {Case{"70000", "第 3 行 J 列：“70000”超过 65535"},
                          Case{"12x", "第 3 行 J 列：“12x”不是十进制数"}, Case{" 12 ", nullptr}}) {
        SCOPED_TRACE(c.j);
        ExcelHelper x;
        x.NewWorkbook(FromUtf8(kElementSheet));
        for (uint32_t r : {2u, 3u}) {
            // Rows 2 and 3 hold G2 and G3 of kind gleis 207, and row 1 stays empty.
            x.SetCell(r, 1, u"G" + FromUtf8(std::to_string(r)));
            x.SetCell(r, 2, u"gleis");
            x.SetCell(r, 3, u"207");
        }
        x.SetCell(3, 10, FromUtf8(c.j));
        ASSERT_TRUE(x.SaveAs(dir / "e.xls"));
        std::vector<Row> rows;
        const Status s = ReadElementWorkbook(dir / "e.xls", disk, rows);
        if (c.message) {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.Message(), c.message);
        } else {
            ASSERT_TRUE(s) << s.Message();
            ASSERT_EQ(rows.size(), 2u);
            // rows[1] is sheet row 3, the row whose J cell the case filled.
            EXPECT_EQ(rows[1].U16(96), 12);
        }
    }
}

// The element workbook of the demo station read back by xlrd and by
// LibreOffice: one line per element from row 2, every cell a text.
TEST_F(Elements, DemoElementWorkbookReadBackByTwoReaders) {
    TempDir dir;
    BuildDemoStation(doc, {});
    ASSERT_TRUE(doc.OnSaveDocument(dir / "Demo.lcp"));
    const std::vector<ElementLine> lines = ElementLines(doc);
    ASSERT_GT(lines.size(), 10u);
    ASSERT_TRUE(Said(WriteElementTable(doc), doc.UI()));
    const fs::path book = dir / PathFromUtf8(kElementWorkbook);
    // Runs the fixture script xls_cells.py with python3 on the written workbook. Judging by the
    // expected text, it prints one tab-separated line per cell with the sheet, row, column, type
    // and value.
    const auto [rc, out] = testing::RunCommand(
        dir, "/usr/bin/python3 '" +
                 PathToUtf8(fs::path(VELKOR_FIXTURES_DIR) / "workbook" / "xls_cells.py") + "' '" +
                 PathToUtf8(book) + "'");
    ASSERT_EQ(rc, 0) << out;
    std::string want;
    // Line i belongs on sheet row i + 2, with the name, kind and number in columns 1 to 3, each
    // stored as text, the number included.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string r = std::to_string(i + 2);
        want += "interface_elements\t" + r + "\t1\ttext\t" + ToUtf8(lines[i].name) + "\n";
        want += "interface_elements\t" + r + "\t2\ttext\t" + lines[i].kind + "\n";
        want += "interface_elements\t" + r + "\t3\ttext\t" + lines[i].number + "\n";
    }
    EXPECT_EQ(out, want);
    fs::copy_file(book, dir / "elements.xls");
    // LibreOffice exports a copy of the workbook to CSV, giving a second, separate reading of the
    // same file.
    testing::Convert(dir, "csv:Text - txt - csv (StarCalc):44,34,76,1", {dir / "elements.xls"});
    const auto csv = testing::ReadBytes(dir / "elements.csv");
    const auto rows = testing::ParseCsv(std::string(csv.begin(), csv.end()));
    ASSERT_EQ(rows.size(), lines.size() + 1);  // row 1 is empty
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(rows[i + 1], (std::vector<std::string>{ToUtf8(lines[i].name), lines[i].kind,
                                                         lines[i].number}));
    }
}

}  // namespace
}  // namespace velkor
