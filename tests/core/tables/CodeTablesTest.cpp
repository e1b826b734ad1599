/*
 * Tests the binary code-table files. Each file is a four-byte record count followed by the
 * records, and little- and big-endian files differ in how fields are written. Saving a station
 * writes each code table as a .le file under x86/ATP and a .be file under ppc/ATP. Opening the
 * station reads the .le files back.
 */
#include <gtest/gtest.h>

#include "document/CVelkorDoc.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/CodeTables.h"
#include "tables/TableFiles.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::Hex;
using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;
using testing::WriteBytes;

// One 22-byte physical record follows the four-byte count. 0x0102 at field 16 is written 02 01 in
// the .le file and 01 02 in the .be file.
TEST(CodeTables, PhysicalSectionRecordInBothByteOrders) {
    Row r = CodeTables::NewPhysicalRow();
    r.SetU16(16, 0x0102);
    r.SetU16(18, 1);
    r.SetU16(20, 2);
    const auto le = EncodeTableFile(PhysicalSectionCodeDesc(), {r}, false);
    const auto be = EncodeTableFile(PhysicalSectionCodeDesc(), {r}, true);
    ASSERT_EQ(le.size(), 4u + 22);
    EXPECT_EQ(Hex(le, 4, 3), "4E 4F 00");
    EXPECT_EQ(Hex(le, 20, 6), "02 01 01 00 02 00");
    EXPECT_EQ(Hex(be, 0, 4), "00 00 00 01");
    EXPECT_EQ(Hex(be, 20, 6), "01 02 00 01 00 02");
}

// In the big-endian file, field 0 is written high byte first, while fields 98 and 100 are written
// low byte first.
TEST(CodeTables, ElementCodeKeepsItsLastThreeNumbersLittleEndian) {
    Row r = CodeTables::NewRow(kElementCode);
    r.SetU16(0, 0x0A0B);
    r.SetU16(96, 0x0304);
    r.SetU16(98, 0x0506);
    r.SetU16(100, 0x0102);
    const auto le = EncodeTableFile(CodeTableDesc(kElementCode), {r}, false);
    const auto be = EncodeTableFile(CodeTableDesc(kElementCode), {r}, true);
    EXPECT_EQ(Hex(le, 4 + 100, 2), "02 01");
    EXPECT_EQ(Hex(be, 4 + 100, 2), "02 01");
    EXPECT_EQ(Hex(be, 4 + 98, 2), "06 05");
    EXPECT_EQ(Hex(be, 4 + 96, 2), "03 04");
    EXPECT_EQ(Hex(be, 4, 2), "0A 0B");
}

// Saving writes every code table in both byte orders, empty ones included: the empty CrossCode
// file holds just a zero count.
TEST(CodeTables, SavedAndOpenedWithTheStation) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Row phys = CodeTables::NewPhysicalRow();
    phys.SetText(0, 16, u"1DG");
    Fixture(doc).Codes().physical.push_back(phys);
    Row sw = CodeTables::NewRow(kSwitchCode);
    sw.SetText(2, 16, u"1");
    Fixture(doc).Codes().Table(kSwitchCode).push_back(sw);
    ASSERT_TRUE(Said(doc.OnSaveDocument(dir / "s.lcp"), ui));
    for (const char* name : {"PhysicalSectionCode", "TrackSectionCode", "ElementCode", "CrossCode",
                             "SwitchCode", "SwitSectCode"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "x86/ATP" / (std::string(name) + ".le"))) << name;
        EXPECT_TRUE(std::filesystem::exists(dir / "ppc/ATP" / (std::string(name) + ".be"))) << name;
    }
    EXPECT_EQ(ReadBytes(dir / "x86/ATP/CrossCode.le"), (std::vector<uint8_t>{0, 0, 0, 0}));

    // The .be files are not read on opening; a missing .le is reported
    // once, and the .be file changed since the save is named as such.
    WriteBytes(dir / "ppc/ATP/SwitchCode.be", {1, 2, 3});
    std::filesystem::remove(dir / "x86/ATP/ElementCode.le");
    ui.log.clear();
    // A second document opens the same station. It must restore the tables still on disk and leave
    // ElementCode empty.
    CVelkorDoc again(ui);
    ASSERT_TRUE(Said(again.OnOpenDocument(dir / "s.lcp"), ui));
    EXPECT_EQ(
        ui.Messages("warning"),
        (std::vector<std::string>{"读取码位失败，无法打开文件：" +
                                      testing::Shown("x86/ATP/ElementCode.le") + "（文件不存在）",
                                  UnlikeLastSaveMessage({"ppc/ATP/SwitchCode.be（内容不同）"})}));
    ASSERT_EQ(again.Codes().physical.size(), 1u);
    EXPECT_EQ(again.Codes().physical[0], phys);
    ASSERT_EQ(again.Codes().Table(kSwitchCode).size(), 1u);
    EXPECT_EQ(again.Codes().Table(kSwitchCode)[0], sw);
    EXPECT_TRUE(again.Codes().Table(kElementCode).empty());
}

}  // namespace
}  // namespace velkor
