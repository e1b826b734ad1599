/*
 * Tests the generation of logic tables from a station. It covers repeat-section rows in
 * TrackSectionCode, the Siemens logic table built from the code tables, the Siemens and Halde
 * virtual logic tables built from placed sections and switches, and the name helpers they use. The
 * Generation fixture places sections and switches down the drawing, stepping y each time, and
 * reads the logic table back by name or by row. Each generator asks a question first; ui.answers
 * scripts the reply, and ui.Messages returns the info and warning texts. A second group checks
 * that generators mark the station modified only when they change the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "siemens/CodeBuilds.h"
#include "siemens/LogicTables.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/CodeTables.h"

namespace velkor {
using velkor::testing::Fixture;
using velkor::testing::RunSaying;
namespace {

using testing::ScriptedInteraction;

// ui is declared before doc, which is constructed from it.
class Generation : public ::testing::Test {
protected:
    Generation() { doc.OnNewDocument(); }
    // Places a section (object kind 0) as a horizontal line at the current y, with an IO name and
    // address; the logic name defaults to "NO".
    CADSection* Section(const char16_t* io, uint16_t address, const char16_t* logic = u"NO") {
        auto* s = dynamic_cast<CADSection*>(PlaceObject(doc, {0, {100, y}, {300, y}}));
        y += 40;
        s->io.SetName(io);
        s->io.address = address;
        s->logic.SetName(logic);
        return s;
    }
    // Places a switch (object kind 1) at x 600, sets its label text, and gives its switch section
    // a name and address.
    RailSwitch* Switch(const char16_t* label, const char16_t* section, uint16_t address) {
        auto* w = dynamic_cast<RailSwitch*>(PlaceObject(doc, {1, {600, y}, {600, y}, 0}));
        y += 80;
        w->nameLabel.text = label;
        w->switchSection.SetName(section);
        w->switchSection.address = address;
        return w;
    }
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> out;
        for (const Row& r : doc.Io().Table(kLogicSectionTable)) out.push_back(r.Name());
        return out;
    }
    // Returns a reference into the live table, valid only until a generator replaces that table.
    const Row& LogicRow(size_t i) const { return doc.Io().Table(kLogicSectionTable)[i]; }
    int32_t y = 100;
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

// Removal works on whole characters: an empty name stays empty, and a name that ends in a two-byte
// character loses both bytes.
TEST(GbkNames, DropLastWholeCharacter) {
    EXPECT_EQ(DropLastGbkCharacter("7DGF"), "7DG");
    EXPECT_EQ(DropLastGbkCharacter(""), "");
    EXPECT_EQ(DropLastGbkCharacter("A\xD5\xBE"), "A");  // both bytes of the last character
}

// The existing track row numbered 40 sets where numbering goes on, so the new rows get 41 and 42.
// Rows come in name order as text, so 12GF comes before 3GF. The section 5DG with logic name 5DGF
// gives no row.
TEST_F(Generation, RepeatSectionRowsSortedByNameAndNumberedOn) {
    Row last = CodeTables::NewRow(kTrackSectionCode);
    last.SetU16(0, 40);
    Fixture(doc).Codes().Table(kTrackSectionCode).push_back(last);
    Section(u"12GF", 5, u"12GFA");
    Section(u"3GF", 6, u"3GFB");
    Section(u"5DG", 7, u"5DGF");  // F last: not a repeat section
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateRepeatSectionRows(doc), doc.UI()));
    const auto& t = doc.Codes().Table(kTrackSectionCode);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].Text(2, 16), u"12GF");
    EXPECT_EQ(t[1].U16(0), 41);
    EXPECT_EQ(t[2].Text(2, 16), u"3GF");
    EXPECT_EQ(t[2].U16(0), 42);
    // Field 18 gets 207, field 22 holds the IO name without its trailing F, and field 38 holds the
    // section's IO address 5.
    EXPECT_EQ(t[1].U16(18), 207);
    EXPECT_EQ(t[1].Text(22, 16), u"12G");
    EXPECT_EQ(t[1].U16(38), 5);
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"复示区段IO生成完毕！"});

    // A declined question makes the generator return false, and the table stays at three rows.
    ui.answers = {false};
    EXPECT_FALSE(Said(GenerateRepeatSectionRows(doc), doc.UI()));
    EXPECT_EQ(t.size(), 3u);
}

// With no earlier track row, numbering starts at 0, and 7DGF's name in field 22 drops the F.
TEST_F(Generation, RepeatSectionsOnAnEmptyTableStartAtZero) {
    Section(u"7DGF", 9, u"7DGFA");
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateRepeatSectionRows(doc), doc.UI()));
    ASSERT_EQ(doc.Codes().Table(kTrackSectionCode).size(), 1u);
    EXPECT_EQ(doc.Codes().Table(kTrackSectionCode)[0].U16(0), 0);
    EXPECT_EQ(doc.Codes().Table(kTrackSectionCode)[0].Text(22, 16), u"7DG");
}

TEST_F(Generation, SiemensLogicTableFromTheCodeTables) {
    for (uint16_t n : {10, 20, 30}) {
        Row t = CodeTables::NewRow(kTrackSectionCode);
        t.SetU16(0, n);
        // The name is built from n / 10, so 10, 20 and 30 become T1, T2 and T3.
        t.SetText(2, 16, u"T" + std::u16string(1, char16_t(u'0' + n / 10)));
        // Field 40 comes out as the logic direction of that track section's row.
        t.SetU16(40, 1);
        Fixture(doc).Codes().Table(kTrackSectionCode).push_back(t);
    }
    auto* w = Switch(u"5", u"5DG", 33);
    w->logic[0].SetName(u"5DG-1");
    for (const char16_t* name : {u"5", u"21"}) {  // 21 is no two-way switch
        Row s = CodeTables::NewRow(kSwitchCode);
        s.SetText(2, 16, name);
        Fixture(doc).Codes().Table(kSwitchCode).push_back(s);
    }
    Row x = CodeTables::NewRow(kCrossCode);
    x.SetText(2, 16, u"X1");
    // Field 26 of the crossing row becomes the physical address of its logic row.
    x.SetU16(26, 77);
    Fixture(doc).Codes().Table(kCrossCode).push_back(x);
    // A stray row already in the logic table checks that generation replaces the table rather than
    // appending to it.
    Fixture(doc).Io().Append(kLogicSectionTable, IoTables::NewRow(kLogicSectionTable));  // replaced
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateSiemensLogicTable(doc), doc.UI()));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"T1", u"T2", u"T3", u"5DG-1", u"NO", u"X1"}));
    // Each row takes two bits, four rows to a word: row i gets word i / 4 and bit 2 * (i % 4), so
    // row 4 starts word 1 at bit 0.
    const std::vector<std::pair<uint16_t, uint16_t>> wordBit = {{0, 0}, {0, 2}, {0, 4},
                                                                {0, 6}, {1, 0}, {1, 2}};
    // Track rows keep their own numbers. The three rows after them count on from 3, the number of
    // track rows, not from the last number 30.
    const std::vector<uint16_t> numbers = {10, 20, 30, 3, 4, 5};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(LogicRow(i).U16(io::kAddress), numbers[i]) << i;
        EXPECT_EQ(LogicRow(i).U16(io::kWord), wordBit[i].first) << i;
        EXPECT_EQ(LogicRow(i).U16(io::kBit), wordBit[i].second) << i;
        EXPECT_EQ(LogicRow(i).U16(io::kButton), 0xFFFF) << i;
    }
    EXPECT_EQ(LogicRow(0).U16(io::kLogicDirection), 1);
    // The switch's logic row takes the name and address of the switch's section.
    EXPECT_EQ(LogicRow(3).Text(io::kLogicPhysicalName, 16), u"5DG");
    EXPECT_EQ(LogicRow(3).U16(io::kLogicPhysicalAddress), 33);
    EXPECT_EQ(LogicRow(5).U16(io::kLogicPhysicalAddress), 77);
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"逻辑区段表数据生成完毕！"});
}

TEST_F(Generation, SiemensVirtualTableFromSectionsAndSwitchSections) {
    Section(u"1GA", 3);
    Section(u"1GB", 4);
    Section(u"5G", 8);
    Switch(u"w0", u"7DGA", 0xFFFF);
    Switch(u"w1", u"9DGA", 11);
    Switch(u"w2", u"9DGB", 12);
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateSiemensVirtualLogicTable(doc), doc.UI()));
    // The switch section with address 0xFFFF gives no row. 5G still gets a row after its warning,
    // and its physical name loses its last character, becoming "5".
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1GA", u"1GB", u"5G", u"9DGA", u"9DGB"}));
    EXPECT_EQ(LogicRow(0).Text(io::kLogicPhysicalName, 16), u"1G");
    EXPECT_EQ(LogicRow(2).Text(io::kLogicPhysicalName, 16), u"5");
    EXPECT_EQ(LogicRow(3).U16(io::kAddress), 4);  // n + j with j = 1
    EXPECT_EQ(LogicRow(4).U16(io::kAddress), 5);
    EXPECT_EQ(LogicRow(3).U16(io::kBit), 6);
    EXPECT_EQ(LogicRow(1).U16(io::kLogicPhysicalAddress), 4);
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"5G名称缺少后缀，请检查!"});
    EXPECT_EQ(ui.Messages("info"), (std::vector<std::string>{"生成西门子虚拟逻辑区段表！",
                                                             "虚拟逻辑区段表数据生成完毕！"}));
}

TEST_F(Generation, SiemensVirtualSuffixTestSeesTheNameTheRowHolds) {
    // A 16-byte name without terminator: the row keeps its first 15 bytes,
    // so "...A" loses its suffix letter there and the message says so.
    CADSection* full = Section(u"", 3);
    const char* bytes = "SECTIONNAME1234A";
    // Copies 16 bytes with no terminator straight into the name storage, without going through
    // SetName.
    std::copy(bytes, bytes + 16, full->io.name.begin());
    CADSection* cutBefore = Section(u"", 4);
    const char* plain = "SECTIONNAME12345";
    std::copy(plain, plain + 16, cutBefore->io.name.begin());
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateSiemensVirtualLogicTable(doc), doc.UI()));
    // Both rows hold the same 15 bytes, so neither has a suffix letter and each draws the warning.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"SECTIONNAME1234", u"SECTIONNAME1234"}));
    EXPECT_EQ(ui.Messages("warning"),
              (std::vector<std::string>{"SECTIONNAME1234名称缺少后缀，请检查!",
                                        "SECTIONNAME1234名称缺少后缀，请检查!"}));
}

TEST_F(Generation, HaldeVirtualTableOfDistinctLogicNames) {
    Section(u"3DG", 3, u"3DGB");
    Section(u"1DG", 1, u"1DGA");
    Section(u"1DG", 1, u"1DGA");
    Section(u"2DG", 2, u"2DGFA");
    Section(u"1G", 0xFFFF, u"NO");
    auto* w = Switch(u"1", u"1G", 12);
    w->logic[0].SetName(u"1GA");
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateHaldeVirtualLogicTable(doc), doc.UI()));
    // The second 1DGA gives no extra row, and the "NO" section gives none either. 2DGFA comes
    // after 3DGB. Addresses count from 0.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1DGA", u"1GA", u"3DGB", u"2DGFA"}));
    EXPECT_EQ(LogicRow(0).U16(io::kAddress), 0);
    EXPECT_EQ(LogicRow(0).Text(io::kLogicPhysicalName, 16), u"1DG");
    EXPECT_EQ(LogicRow(0).U16(io::kLogicPhysicalAddress), 1);
    // 1G is a section with 0xFFFF: the switch section's address is taken.
    EXPECT_EQ(LogicRow(1).U16(io::kLogicPhysicalAddress), 12);
    EXPECT_EQ(LogicRow(3).Text(io::kLogicPhysicalName, 16), u"2DGF");

    // With both settings off, the switch's 1GA row is no longer made, and physical names keep the
    // whole logic name.
    Fixture(doc).Settings().hasLogicSections = 0;
    Fixture(doc).Settings().logicSectionsPerSwitch = 0;
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateHaldeVirtualLogicTable(doc), doc.UI()));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1DGA", u"3DGB", u"2DGFA"}));
    EXPECT_EQ(LogicRow(0).Text(io::kLogicPhysicalName, 16), u"1DGA");
}

// The order is the plain order of the names: names that agree in their
// first eight units and differ after them, a name that is the start of
// another, and units above 0xFF (站 and 区 order by their code).
TEST_F(Generation, HaldeVirtualTableInTheOrderOfTheNames) {
    const std::vector<std::u16string> names = {
        u"SECTION10A", u"SECTION1A", u"SECTION1", u"SECTIONXYZA", u"SECTION0",
        u"站台1A",     u"区间1A",    u"A",        u"SECTION10B",  u"SECTION1AB"};
    for (const std::u16string& name : names) Section(u"X", 1, name.c_str());
    ui.answers = {true};
    ASSERT_TRUE(Said(GenerateHaldeVirtualLogicTable(doc), doc.UI()));
    std::vector<std::u16string> sorted = names;
    // The expected order is std::sort on the same u16strings, which compares them code unit by
    // code unit.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(), sorted);
}

// 4GFF loses one F, a single trailing F stays, and 4GE loses its last letter.
TEST(SuffixRule, PhysicalNamesOfTheHaldeTable) {
    EXPECT_EQ(RemoveLogicSuffix(u"4GFF"), u"4GF");
    EXPECT_EQ(RemoveLogicSuffix(u"4GF"), u"4GF");
    EXPECT_EQ(RemoveLogicSuffix(u"4GE"), u"4G");
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Every generator and build that changes the tables leaves the station
// unsaved, through the GUI or the command line alike; one that is declined,
// or that builds the tables as they were, leaves it as it was.
TEST(GenerationMarksTheStation, OnlyWhenItChangesTheTables) {
    // Each case returns false when it was declined or refused; BuildTrackSectionCode is wrapped so
    // that it always reports true.
    struct Case {
        const char* name;
        bool (*run)(CVelkorDoc&);
    };
    const std::vector<Case> cases = {
        {"repeat sections", &RunSaying<GenerateRepeatSectionRows>},
        {"Siemens logic table", &RunSaying<GenerateSiemensLogicTable>},
        {"Siemens virtual table", &RunSaying<GenerateSiemensVirtualLogicTable>},
        {"Halde virtual table", &RunSaying<GenerateHaldeVirtualLogicTable>},
        {"TrackSectionCode",
         [](CVelkorDoc& d) {
             BuildTrackSectionCode(d);
             return true;
         }},
        {"SwitchCode", &RunSaying<BuildSwitchCode>},
    };
    int changing = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        // Each case starts from the demo station saved to disk, so the station is not modified
        // before the run.
        BuildDemoStation(doc, {});
        testing::TempDir dir;
        ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
        // Copies of both table sets, taken before the run, decide whether the run changed
        // anything.
        const IoTables io = doc.Io();
        const CodeTables codes = doc.Codes();
        // The first run is declined. Only a runner that then reports false must leave the station
        // unmodified.
        ui.answers = {false};
        if (!c.run(doc)) {
            EXPECT_FALSE(doc.IsModified());  // declined
        }
        // Two answers are queued so that a runner asking more than once gets yes each time.
        ui.answers = {true, true};
        ASSERT_TRUE(c.run(doc));
        // The modified flag must match exactly whether either table set now differs from its copy.
        const bool changed = doc.Io() != io || doc.Codes() != codes;
        changing += changed ? 1 : 0;
        EXPECT_EQ(doc.IsModified(), changed);
        // The same run again builds the same tables: nothing more to save.
        ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
        ui.answers = {true, true};
        ASSERT_TRUE(c.run(doc));
        EXPECT_FALSE(doc.IsModified());
    }
    // At least two of the six cases must really change the demo tables, or the flag checks would
    // prove little.
    EXPECT_GE(changing, 2) << "the demo station exercises too few of the generators";
}

}  // namespace
}  // namespace velkor
