#include <gtest/gtest.h>

#include "devices/CADDevice.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "forms/DeviceSummary.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "tables/IoTables.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;

// A device's class, name and numbers as the grids show them; a switch adds
// its positions' relays from its row, found also under a part of "7-9";
// a switch without a row, or with only a row of another table, adds none.
TEST(DeviceSummary, KindNameNumbersAndASwitchsRelays) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    auto* section = AsDevice(PlaceObject(doc, {0, {100, 100}, {300, 100}}));
    auto* sw = AsDevice(PlaceObject(doc, {1, {400, 100}, {400, 100}, 0}));
    ASSERT_TRUE(section && sw);
    section->io.SetName(u"5DG");
    section->io.address = 18;
    section->io.button = 0x0130;
    EXPECT_EQ(DeviceSummary(*section, doc.Io()), "区段 5DG\n地址号 18  按钮号 0X0130");

    sw->io.SetName(u"7");
    sw->io.address = 3;
    sw->io.button = 0x0201;
    const std::string plain = "道岔 7\n地址号 3  按钮号 0X0201";
    EXPECT_EQ(DeviceSummary(*sw, doc.Io()), plain);
    Row section7 = IoTables::NewRow(kSectionTable);
    section7.SetName(u"7");
    Fixture(doc).Io().Append(kSectionTable, section7);
    EXPECT_EQ(DeviceSummary(*sw, doc.Io()), plain);
    Fixture(doc).Io().Table(kSectionTable).clear();
    Row row = IoTables::NewRow(kSwitchTable);
    row.SetName(u"7-9");
    row.SetU16(io::kSwitchDBJ, 0x0123);
    row.SetU16(io::kSwitchFBJ, 0x0456);
    Fixture(doc).Io().Append(kSwitchTable, row);
    EXPECT_EQ(DeviceSummary(*sw, doc.Io()), plain + "\nDBJ 0X0123  FBJ 0X0456");
}

}  // namespace
}  // namespace velkor
