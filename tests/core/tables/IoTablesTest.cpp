/*
 * Tests the station I/O tables: how rows are encoded into table files in both byte orders, the
 * address numbering rule, how logic-section relations are built, lookup by name, and the Lingsan
 * button raise. The TableFiles fixture covers the document path. A document is filled through
 * Fixture, saved to s.lcp so the per-platform table files are written into x86 and ppc folders
 * beside it, then opened by a fresh CVelkorDoc to read them back. Warnings about missing or
 * damaged files are collected by the ScriptedInteraction and compared as text.
 */
#include <gtest/gtest.h>

#include "devices/Label.h"
#include "document/CVelkorDoc.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"
#include "tables/TableFiles.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::Hex;
using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;
using testing::WriteBytes;

// Shared sample section row with every numbered field set. The round-trip test compares the
// reopened row with a fresh call using ==, so any change here is checked on both sides.
Row SectionRow() {
    Row r = IoTables::NewRow(kSectionTable);
    r.SetName(u"1DG");
    r.SetU16(io::kAddress, 5);
    r.SetU16(io::kButton, 0x0530);
    r.SetU16(io::kWord, 0);
    r.SetU16(io::kBit, 10);
    r.SetU16(io::kSectionGJ, 0x0102);
    r.SetU16(io::kSectionFWZTJ, 0xFFFF);
    return r;
}

// A table file is a 4-byte record count followed by fixed-size records. A section record is 30
// bytes: 16 bytes of name text at offset 4, then seven u16 fields from offset 20 (address, button,
// word, bit, two zero bytes left unset, GJ, FWZTJ).
TEST(IoFiles, SectionRecordInBothByteOrders) {
    const std::vector<Row> rows{SectionRow()};
    const auto le = EncodeTableFile(InputRecordDesc(kSectionTable), rows, false);
    const auto be = EncodeTableFile(InputRecordDesc(kSectionTable), rows, true);
    // One count plus one record: 4 + 30 = 34 bytes.
    ASSERT_EQ(le.size(), 4u + 30);
    EXPECT_EQ(Hex(le, 0, 4), "01 00 00 00");
    EXPECT_EQ(Hex(le, 4, 4), "31 44 47 00");
    EXPECT_EQ(Hex(le, 20, 14), "05 00 30 05 00 00 0A 00 00 00 02 01 FF FF");
    EXPECT_EQ(Hex(be, 0, 4), "00 00 00 01");
    // Name bytes are copied as they are in both orders; only the numeric fields are swapped.
    EXPECT_EQ(Hex(be, 4, 16), Hex(le, 4, 16));  // text unchanged
    EXPECT_EQ(Hex(be, 20, 14), "00 05 05 30 00 00 00 0A 00 00 01 02 FF FF");
}

// In a big-endian station file the address field is still written low byte first, while the
// station field is swapped like any other.
TEST(IoFiles, StationBigEndianKeepsItsAddressLittleEndian) {
    Row r = IoTables::NewRow(kStationTable);
    r.SetU16(io::kAddress, 1);
    r.SetU16(io::kStation, 0x0102);
    const auto be = EncodeTableFile(InputRecordDesc(kStationTable), {r}, true);
    // Offset 4 + 16 is the first field after the 16-byte name, the address 1. It reads 01 00 even
    // though the file is big-endian.
    EXPECT_EQ(Hex(be, 4 + 16, 2), "01 00");
    EXPECT_EQ(Hex(be, 4 + 24, 2), "01 02");
    // The field at offset 22 is never set here, so FF FF is the value NewRow gives it.
    EXPECT_EQ(Hex(be, 4 + 18, 2), "FF FF");
    // A new station row already carries the name NO. FindByName below finds station rows by that
    // name.
    EXPECT_EQ(r.Text(io::kStationName, io::kStationNameBytes), u"NO");
}

// AssignAddresses fills the numbered fields from a row's number. For section number 37 the results
// are button 0x0532, word 4 and bit 10. For signal number 37 they are button 0x0512, a second
// button with the top bit added (0x8512), word 37 and bit 0.
TEST(IoTables, NumberingRule) {
    Row section = IoTables::NewRow(kSectionTable);
    AssignAddresses(kSectionTable, section, 37);
    EXPECT_EQ(section.U16(io::kAddress), 37);
    EXPECT_EQ(section.U16(io::kButton), 0x0532);
    EXPECT_EQ(section.U16(io::kWord), 0x0004);
    EXPECT_EQ(section.U16(io::kBit), 0x000A);
    Row signal = IoTables::NewRow(kSignalTable);
    AssignAddresses(kSignalTable, signal, 37);
    EXPECT_EQ(signal.U16(io::kButton), 0x0512);
    EXPECT_EQ(signal.U16(io::kSignalButton2), 0x8512);
    EXPECT_EQ(signal.U16(io::kWord), 37);
    EXPECT_EQ(signal.U16(io::kBit), 0);
    // For these tables the button at number 17 is 0x0101 plus the table's base. For example, the
    // switch table gets 0x0101 + 0x23 = 0x0124.
    const std::pair<int, uint16_t> bases[] = {{kSwitchTable, 0x23},
                                              {kLogicSectionTable, 0x80},
                                              {kLingsanTable, 0x50},
                                              {kStationTable, 0x60}};
    for (const auto& [table, base] : bases) {
        Row r = IoTables::NewRow(table);
        AssignAddresses(table, r, 17);
        EXPECT_EQ(r.U16(io::kButton), 0x0101 + base) << table;
    }
    // Shown as the grids show it.
    const RecordDesc& d = InputRecordDesc(kSectionTable);
    // Fields are looked up by their grid header. The button is shown as upper-case hex with a 0X
    // prefix and four digits, the address in decimal.
    EXPECT_EQ(d.Show(*d.Field("按钮号"), section.Bytes()), "0X0532");
    EXPECT_EQ(d.Show(*d.Field("地址号"), section.Bytes()), "37");
}

// RelationsOf groups logic-section rows by physical address, in the order each address first
// appears. Each relation row holds the physical address, a count, then the addresses of its rows,
// all as little-endian u16.
TEST(IoTables, RelationsFollowTheFirstOccurrence) {
    IoTables t;
    // Appends one logic-section row with the given address and physical address to t.
    const auto logic = [&](uint16_t address, uint16_t phys) {
        Row r = IoTables::NewRow(kLogicSectionTable);
        r.SetU16(io::kAddress, address);
        r.SetU16(io::kLogicPhysicalAddress, phys);
        t.Append(kLogicSectionTable, std::move(r));
    };
    logic(1, 7);
    logic(2, 9);
    logic(3, 7);
    logic(4, 0xFFFF);
    logic(5, 0xFFFF);
    // The test fills relations itself from the five rows, which give three relations: 7, 9 and
    // 0xFFFF.
    t.relations = RelationsOf(t);
    ASSERT_EQ(t.relations.size(), 3u);
    // Physical address 7, count 2, then rows 1 and 3, which share that address.
    EXPECT_EQ(Hex({t.relations[0].Bytes().begin(), t.relations[0].Bytes().end()}, 0, 8),
              "07 00 02 00 01 00 03 00");
    EXPECT_EQ(t.relations[1].U16(0), 9);
    EXPECT_EQ(t.relations[1].U16(2), 1);
    EXPECT_EQ(t.relations[1].U16(4), 2);
    // Two rows with 0xFFFF give one relation with the first row alone.
    EXPECT_EQ(t.relations[2].U16(0), 0xFFFF);
    EXPECT_EQ(t.relations[2].U16(2), 1);
    EXPECT_EQ(t.relations[2].U16(4), 4);
}

// A switch named "1-3" is found by "1", one half of the pair. A section named "3" shadows the
// switch's other half because sections are searched first. A partial "1-" matches nothing.
TEST(IoTables, FindByNameAcrossTablesAndSwitchPairs) {
    IoTables t;
    Row sw = IoTables::NewRow(kSwitchTable);
    sw.SetName(u"1-3");
    t.Append(kSwitchTable, sw);
    Row section = IoTables::NewRow(kSectionTable);
    section.SetName(u"3");
    t.Append(kSectionTable, section);
    Row station = IoTables::NewRow(kStationTable);
    station.SetText(io::kStationName, io::kStationNameBytes, u"东站");
    t.Append(kStationTable, station);
    ASSERT_NE(t.FindByName(u"1"), nullptr);
    EXPECT_EQ(t.TableOf(t.FindByName(u"1")), kSwitchTable);
    EXPECT_EQ(t.TableOf(t.FindByName(u"3")), kSectionTable);  // the section table comes first
    EXPECT_EQ(t.FindByName(u"1-"), nullptr);
    EXPECT_EQ(t.FindByName(u"东站"), nullptr);  // station rows go by their header name
    EXPECT_EQ(t.TableOf(t.FindByName(u"NO")), kStationTable);
}

// In the cases shown, a button in 0x034x moves up by 0x10 (0x0342 to 0x0352), and buttons at
// 0x035x or 0x036x stay as they are.
TEST(IoTables, LingsanButtonRaise) {
    EXPECT_EQ(RaiseLingsanButton(0x0342), 0x0352);
    EXPECT_EQ(RaiseLingsanButton(0x034F), 0x035F);
    EXPECT_EQ(RaiseLingsanButton(0x0352), 0x0352);
    EXPECT_EQ(RaiseLingsanButton(0x0362), 0x0362);
}

// Each test gets its own temporary folder and a ScriptedInteraction whose log collects messages by
// kind. Station() is the document path that the table files are placed beside.
class TableFiles : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedInteraction ui;
    std::filesystem::path Station() const { return dir / "s.lcp"; }
};

// Saving writes all sixteen table files, in little-endian x86 and big-endian ppc versions. It also
// raises the Lingsan button in the open document, not only in the file.
TEST_F(TableFiles, SaveWritesEveryFileAndOpenReadsThemBack) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Fixture(doc).Io().Append(kSectionTable, SectionRow());
    Row misc = IoTables::NewRow(kLingsanTable);
    misc.SetU16(io::kButton, 0x0342);
    Fixture(doc).Io().Append(kLingsanTable, misc);
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    EXPECT_EQ(doc.Io().Table(kLingsanTable)[0].U16(io::kButton), 0x0352);
    for (const char* f :
         {"x86/Section.le", "x86/Switch.le", "x86/Signal.le", "x86/LogicSection.le",
          "x86/LingSan.le", "x86/station.le", "ppc/Section.be", "ppc/Switch.be", "ppc/Signal.be",
          "ppc/LogicSection.be", "ppc/LingSan.be", "ppc/Station.be", "x86/MutiSection.le",
          "ppc/MutiSection.be", "x86/Relation.le", "ppc/relation.be"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    }
    // An empty table is just its count: four zero bytes, the same in either byte order.
    EXPECT_EQ(ReadBytes(dir / "x86/Switch.le"), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(ReadBytes(dir / "ppc/Switch.be"), (std::vector<uint8_t>{0, 0, 0, 0}));

    CVelkorDoc again(ui);
    ASSERT_TRUE(again.OnOpenDocument(Station()));
    ASSERT_EQ(again.Io().Table(kSectionTable).size(), 1u);
    // The reopened row must equal the sample byte for byte, so every field survives the
    // little-endian round trip.
    EXPECT_EQ(again.Io().Table(kSectionTable)[0], SectionRow());
    EXPECT_EQ(again.Io().Table(kLingsanTable)[0].U16(io::kButton), 0x0352);
    EXPECT_TRUE(ui.Messages("warning").empty());
}

// The relation is saved as the logic-section table gives it, and the
// document shows what was saved; the undo history stays.
TEST_F(TableFiles, TheSavedRelationIsTheOneTheLogicSectionsGive) {
    // The relations start empty and are filled by the save. After saving, the document holds the
    // same rows that RelationsOf gives, is marked unmodified and still has its undo history.
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    {
        // The Fixture lives in this block only, so it has ended before the document is changed
        // through AddObject.
        Fixture fixture(doc);
        fixture.Settings().hasLogicSections = 1;
        for (const uint16_t phys : {7, 9, 7}) {
            Row r = IoTables::NewRow(kLogicSectionTable);
            r.SetU16(io::kLogicPhysicalAddress, phys);
            fixture.Io().Append(kLogicSectionTable, std::move(r));
        }
    }
    // Adds an undoable change, so CanUndo after the save shows that saving kept the history.
    doc.AddObject(std::make_unique<Label>());
    ASSERT_TRUE(doc.Io().relations.empty());
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    const std::vector<Row> expected = RelationsOf(doc.Io());
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(doc.Io().relations, expected);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    const auto file = ReadBytes(dir / "x86/Relation.le");
    ASSERT_GE(file.size(), 4u);
    // The low byte of the little-endian count: two relations, one for physical address 7 and one
    // for 9.
    EXPECT_EQ(file[0], 2);
    CVelkorDoc again(ui);
    ASSERT_TRUE(again.OnOpenDocument(Station()));
    EXPECT_EQ(again.Io().relations, expected);
}

// With hasLogicSections at 0, both LogicSection files and the x86 Relation file are left out,
// while the station files are still written.
TEST_F(TableFiles, WithoutLogicSectionsThreeFilesAreNotWritten) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Fixture(doc).Settings().hasLogicSections = 0;
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x86/LogicSection.le"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ppc/LogicSection.be"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x86/Relation.le"));
    EXPECT_TRUE(std::filesystem::exists(dir / "x86/station.le"));
    EXPECT_TRUE(std::filesystem::exists(dir / "ppc/Station.be"));
}

// Each kind of damage is made by hand after a good save. Opening still succeeds: complete records
// are kept, broken tables stay empty, and one warning per file names it and its fault, in the
// order checked below.
TEST_F(TableFiles, MissingAndDamagedFilesAreReportedAndNeverOverread) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Fixture(doc).Io().Append(kSectionTable, SectionRow());
    Fixture(doc).Io().Append(kSectionTable, SectionRow());
    ASSERT_TRUE(Said(doc.OnSaveDocument(Station()), ui));
    std::filesystem::remove(dir / "x86/Signal.le");
    // A count of 1000 over two records, and a negative count.
    auto sections = ReadBytes(dir / "x86/Section.le");
    // Bytes E8 03 form the little-endian count 0x03E8 = 1000, while the file still holds only the
    // two records saved above.
    sections[0] = 0xE8;
    sections[1] = 0x03;
    WriteBytes(dir / "x86/Section.le", sections);
    // All FF bytes read as the signed count -1.
    WriteBytes(dir / "x86/Switch.le", {0xFF, 0xFF, 0xFF, 0xFF});
    // No bytes at all, and a combination file cut inside its count.
    WriteBytes(dir / "x86/LingSan.le", {});
    WriteBytes(dir / "x86/MutiSection.le", {0x00, 0x00});
    // Cleared so that only the warnings raised by the open are compared.
    ui.log.clear();
    CVelkorDoc again(ui);
    ASSERT_TRUE(Said(again.OnOpenDocument(Station()), ui));
    // Both complete records are read even though the count claims 1000.
    EXPECT_EQ(again.Io().Table(kSectionTable).size(), 2u);
    EXPECT_TRUE(again.Io().Table(kSwitchTable).empty());
    EXPECT_TRUE(again.Io().Table(kSignalTable).empty());
    // Each names the file and what is wrong with it.
    EXPECT_EQ(
        ui.Messages("warning"),
        (std::vector<std::string>{
            "读取驱采数据失败，无法打开文件：" + testing::Shown("x86/Section.le") +
                "（记录数为 1000，文件只有 2 条完整记录）",
            "读取驱采数据失败，无法打开文件：" + testing::Shown("x86/Switch.le") +
                "（记录数为负（-1））",
            "读取驱采数据失败，无法打开文件：" + testing::Shown("x86/Signal.le") + "（文件不存在）",
            "读取驱采数据失败，无法打开文件：" + testing::Shown("x86/LingSan.le") +
                "（文件为空（0 个字节），没有记录数）",
            "读取区段组合数据失败：" + testing::Shown("x86/MutiSection.le") +
                "（文件只有 2 个字节，不足记录数）"}));
    // Both are kept beside the files the next save writes.
    ASSERT_TRUE(Said(again.OnSaveDocument(Station()), ui));
    // The next save keeps the damaged LingSan and MutiSection files under a .damaged name beside
    // the new ones.
    EXPECT_TRUE(std::filesystem::exists(dir / "x86/LingSan.le.damaged"));
    EXPECT_TRUE(std::filesystem::exists(dir / "x86/MutiSection.le.damaged"));
}

// An x86 Relation.le missing after a save gives exactly one warning on open, naming that file.
TEST_F(TableFiles, MissingRelationIsReportedOnOpen) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(Said(doc.OnSaveDocument(Station()), ui));
    std::filesystem::remove(dir / "x86/Relation.le");
    ui.log.clear();
    CVelkorDoc again(ui);
    ASSERT_TRUE(Said(again.OnOpenDocument(Station()), ui));
    EXPECT_EQ(ui.Messages("warning"),
              std::vector<std::string>{"读取逻辑地址和物理地址关系表失败，无法打开文件：" +
                                       testing::Shown("x86/Relation.le") + "（文件不存在）"});
}

}  // namespace
}  // namespace velkor
