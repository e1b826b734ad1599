/*
 * Tests the name lookups of RecordLookups over SmallTables. Each matcher looks for a row by name,
 * often with a suffix, and copies the row's numbers into one or more IORecords. On failure it
 * resets those records to their unset numbers and adds a warning to the Outcome it is given, and
 * the warning names the missing name for most matchers.
 */
#include <gtest/gtest.h>

#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/Composites.h"
#include "devices/RailSwitch.h"
#include "forms/RecordLookups.h"
#include "support/Said.h"
#include "support/SmallTables.h"

namespace velkor {
namespace {

using testing::SmallTables;
using testing::Warnings;

TEST(NameMatching, IoRecordsAndSecondButtons) {
    const IoTables t = SmallTables();
    Outcome said;
    CADSignal signal(9);
    signal.usageKind = 2;
    // The signal's usage kind is 2, so the match also fills its second button number.
    EXPECT_TRUE(MatchIoRecord(t, u"X1", signal.io, said, &signal));
    EXPECT_EQ(signal.io.address, 5);
    EXPECT_EQ(signal.button2, 0x8510);  // 0x0510 with the top bit

    IORecord rec;
    rec.address = 3;
    // A failed match resets the record's address to 0xFFFF; MatchIoRecord's warning is generic,
    // while MatchNamedRecord's names X9.
    EXPECT_FALSE(MatchIoRecord(t, u"X9", rec, said));
    EXPECT_EQ(rec.address, 0xFFFF);
    EXPECT_FALSE(MatchNamedRecord(t, u"X9", rec, said));
    EXPECT_EQ(Warnings(said), (std::vector<std::string>{"IO表中没有名称匹配的设备",
                                                        "IO表中没有名称 X9 匹配的设备"}));
}

TEST(NameMatching, SwitchLogicSections) {
    IoTables t = SmallTables();
    for (const char16_t* name : {u"21", u"21_A", u"21_B", u"7DG", u"7DG-1"}) {
        Row r = IoTables::NewRow(kSectionTable);
        r.SetName(name);
        // Each appended row's address follows the table's row count, so 21_B gets 3, 7DG gets 4
        // and 7DG-1 gets 5.
        AssignAddresses(kSectionTable, r, static_cast<uint16_t>(t.Table(kSectionTable).size()));
        t.Append(kSectionTable, r);
    }
    Outcome said;
    CADThreeSwitch three(30);
    // Index 2 looks for the suffix "_B" and fills logic[1]; index 3 would look for "_C".
    EXPECT_TRUE(MatchThreeWayLogicSections(t, u"21", three, 2, said));
    EXPECT_EQ(three.logic[1].Name(), u"21_B");
    EXPECT_EQ(three.logic[1].address, 3);
    EXPECT_FALSE(MatchThreeWayLogicSections(t, u"21", three, 3, said));  // no 21_C
    EXPECT_EQ(Warnings(said), std::vector<std::string>{"IO表中没有名称 21_C 匹配的设备"});

    RailSwitch two(1);
    // The logic record is named beforehand, so the switch-section match can fill its address, 5,
    // from the 7DG-1 row.
    two.logic[0].SetName(u"7DG-1");
    EXPECT_TRUE(MatchTwoWaySwitchRecords(t, u"7DG", two, 1, said));
    EXPECT_EQ(two.switchSection.Name(), u"7DG");
    EXPECT_EQ(two.switchSection.address, 4);
    EXPECT_EQ(two.logic[0].address, 5);
}

TEST(NameMatching, PairedMiscellaneousRowsAndStations) {
    const IoTables t = SmallTables();
    Outcome said;
    IORecord a, b;
    // The paired match accepts both "_1" and "-2" as suffixes; when only one row exists it fails
    // and resets both records.
    EXPECT_TRUE(MatchPairedLingsan(t, u"FMG", a, b, said));
    EXPECT_EQ(a.Name(), u"FMG_1");
    EXPECT_EQ(b.Name(), u"FMG-2");
    EXPECT_EQ(b.address, 1);
    EXPECT_FALSE(MatchPairedLingsan(t, u"FMGX", a, b, said));  // one row only
    EXPECT_EQ(a.Name(), u"");
    EXPECT_EQ(b.address, 0xFFFF);
    EXPECT_EQ(MatchStation(t, u"东站"), 12);
    EXPECT_EQ(MatchStation(t, u"西站"), 0xFFFF);
}

TEST(NameMatching, StationBoxesAndButtons) {
    const IoTables t = SmallTables();
    Outcome said;
    CADStation box;
    // On success the box takes the station's name, row and number; the failed 西站 lookup leaves
    // them as they were.
    EXPECT_TRUE(LookUpStationBox(t, u"东站", box, said));
    EXPECT_EQ(box.name, u"东站");
    EXPECT_EQ(box.stationRow, 1);
    EXPECT_EQ(box.id, 12);
    EXPECT_FALSE(LookUpStationBox(t, u"西站", box, said));
    EXPECT_EQ(box.name, u"东站");

    IORecord button;
    // A name in the input table is matched there first, while 闭塞 is found with button 0x0E43 and
    // address 0xFFFF.
    EXPECT_TRUE(LookUpButtonName(t, u"X1", button, said));  // an input-table row first
    EXPECT_EQ(button.address, 5);
    EXPECT_TRUE(LookUpButtonName(t, u"闭塞", button, said));
    EXPECT_EQ(button.Name(), u"闭塞");
    EXPECT_EQ(button.button, 0x0E43);
    EXPECT_EQ(button.address, 0xFFFF);
    EXPECT_FALSE(LookUpButtonName(t, u"XYZ", button, said));
    EXPECT_EQ(button.Name(), u"闭塞");
    EXPECT_EQ(Warnings(said), (std::vector<std::string>{"车站信息表中没有名称匹配的车站",
                                                        "按钮名称不匹配，请检查按钮名"}));
}

}  // namespace
}  // namespace velkor
