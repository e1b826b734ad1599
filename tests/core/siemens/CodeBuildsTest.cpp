/*
 * Tests the builders that fill Siemens code tables from a document: physical sections from
 * TrackSectionCode, track sections and crossings from ElementCode and the section IO table, and
 * switch rows from the switch IO table and placed switches. The Builds fixture starts a new
 * document, and Track and Element write code-table rows straight in at fixed byte offsets.
 */
#include <gtest/gtest.h>

#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "siemens/CodeBuilds.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "tables/CodeTables.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;

class Builds : public ::testing::Test {
protected:
    Builds() { doc.OnNewDocument(); }
    // Number at 0, 16-byte physical name at 22, address at 38.
    void Track(const char16_t* physical, uint16_t number, uint16_t address) {
        Row t = CodeTables::NewRow(kTrackSectionCode);
        t.SetU16(0, number);
        t.SetText(22, 16, physical);
        t.SetU16(38, address);
        Fixture(doc).Codes().Table(kTrackSectionCode).push_back(t);
    }
    // 64-byte name at 2, kind at 82, address at 96.
    void Element(const char16_t* name, uint16_t kind, uint16_t address) {
        Row e = CodeTables::NewRow(kElementCode);
        e.SetText(2, 64, name);
        e.SetU16(82, kind);
        e.SetU16(96, address);
        Fixture(doc).Codes().Table(kElementCode).push_back(e);
    }
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

TEST_F(Builds, PhysicalSectionsAreRunsOfOnePhysicalName) {
    // Rows are grouped by runs of one physical name in table order: the two adjacent P1 rows make
    // one row with address 100 and numbers 5 to 6, P2 one row, and the later P1 starts a new row.
    Track(u"P1", 5, 100);
    Track(u"P1", 6, 101);
    Track(u"P2", 7, 200);
    Track(u"P1", 8, 102);
    std::vector<Row> rows;
    ASSERT_TRUE(BuildPhysicalSectionCode(doc, rows));
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::tuple<std::u16string, uint16_t, uint16_t, uint16_t>> expected = {
        {u"P1", 100, 5, 6}, {u"P2", 200, 7, 7}, {u"P1", 102, 8, 8}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].Text(0, 16), std::get<0>(expected[i]));
        EXPECT_EQ(rows[i].U16(16), std::get<1>(expected[i]));
        EXPECT_EQ(rows[i].U16(18), std::get<2>(expected[i]));
        EXPECT_EQ(rows[i].U16(20), std::get<3>(expected[i]));
    }
}

TEST_F(Builds, PhysicalSectionsOfAnEmptyOrUnnamedTable) {
    // An empty TrackSectionCode is refused with the reason, not built as a row of zeros.
    std::vector<Row> rows;
    EXPECT_FALSE(Said(BuildPhysicalSectionCode(doc, rows), ui));
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{kMsgNoTrackSectionCodes});
    EXPECT_TRUE(rows.empty());
    // Rows without a physical name count on the initial, empty row.
    Track(u"", 3, 9);
    Track(u"", 4, 9);
    ASSERT_TRUE(BuildPhysicalSectionCode(doc, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].U16(20), 2);
}

TEST_F(Builds, TrackSectionsAndCrossingsFromTheElements) {
    Row section = IoTables::NewRow(kSectionTable);
    section.SetName(u"1DG");
    // AssignAddresses gives section 1DG the address 4 that the 1DGA track row carries, while 2DGA
    // finds no section and stays 0xFFFF.
    AssignAddresses(kSectionTable, section, 4);
    Fixture(doc).Io().Append(kSectionTable, section);
    Element(u"1DGA", 207, 12);
    Element(u"X7", 203, 30);
    Element(u"2DGA", 207, 13);
    Element(u"S1", 100, 40);
    // Only the two kind 207 elements become track rows, numbered by their addresses; the kind 203
    // one becomes the single crossing, and S1 neither.
    BuildTrackSectionCode(doc);
    const auto& t = doc.Codes().Table(kTrackSectionCode);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].U16(0), 12);
    EXPECT_EQ(t[0].Text(2, 16), u"1DGA");
    EXPECT_EQ(t[0].U16(18), 207);
    EXPECT_EQ(t[0].Text(22, 16), u"1DG");
    EXPECT_EQ(t[0].U16(38), 4);
    EXPECT_EQ(t[1].U16(38), 0xFFFF);
    BuildCrossCode(doc);
    const auto& x = doc.Codes().Table(kCrossCode);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].U16(0), 30);
    EXPECT_EQ(x[0].Text(2, 16), u"X7");
    EXPECT_EQ(x[0].U16(26), 0xFFFF);
}

TEST_F(Builds, SwitchCodeNumbersInTableOrderWithTheLastSwitchsVariant) {
    for (const char16_t* name : {u"7", u"1-3", u"5"}) {
        Row r = IoTables::NewRow(kSwitchTable);
        r.SetName(name);
        Fixture(doc).Io().Append(kSwitchTable, r);
    }
    auto* a = dynamic_cast<RailSwitch*>(PlaceObject(doc, {2, {100, 100}, {0, 0}, 0}));
    a->io.SetName(u"5");
    auto* b = dynamic_cast<RailSwitch*>(PlaceObject(doc, {8, {300, 100}, {0, 0}, 0}));
    b->io.SetName(u"5");
    auto* c = dynamic_cast<RailSwitch*>(PlaceObject(doc, {1, {500, 100}, {0, 0}, 0}));
    c->io.SetName(u"1");
    // Switch rows follow the switch IO table's order, so 5, appended third, is row 2 with number
    // 2.
    ASSERT_TRUE(BuildSwitchCode(doc));
    const auto& s = doc.Codes().Table(kSwitchCode);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].U16(0), 2);
    EXPECT_EQ(s[0].U16(18), 0xFFFF);  // no switch named 7
    EXPECT_EQ(s[1].U16(18), 0xFFFF);  // 1-3 matches no switch exactly
    EXPECT_EQ(s[2].U16(18), 3);       // variant 7 of the last switch named 5, modulo 4
}

}  // namespace
}  // namespace velkor
