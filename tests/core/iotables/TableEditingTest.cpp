/*
 * Checks the field parsers and the confirmation of section combinations on the small fixture
 * tables. The parsers give 0 for empty text and nullopt for text they refuse.
 * ConfirmSectionCombinations rebuilds the whole combination list from a grid of name triples. When
 * any name is not found, it leaves the list as it was and reports the failing grid row.
 */
#include <gtest/gtest.h>

#include "iotables/TableEditing.h"
#include "support/SmallTables.h"

namespace velkor {
namespace {

TEST(TableEditing, NumberChecks) {
    EXPECT_EQ(ParseDecimalField("12"), 12);
    EXPECT_EQ(ParseDecimalField(""), 0);
    EXPECT_EQ(ParseDecimalField("12x"), std::nullopt);
    // 70000 is over 65535, so it is refused instead of being stored modulo 65536.
    EXPECT_EQ(ParseDecimalField("70000"), std::nullopt);  // refused, never wrapped
    EXPECT_EQ(ParseHexField("12x"), std::nullopt);
    EXPECT_EQ(ParseHexField("1A"), 0x001A);
    // Hex text is read with or without a 0x or 0X prefix and in either letter case. Unprefixed 12
    // still means 0x12.
    EXPECT_EQ(ParseHexField("0x1a"), 0x001A);
    EXPECT_EQ(ParseHexField("0X0012"), 0x0012);
    EXPECT_EQ(ParseHexField("12"), 0x0012);
    EXPECT_EQ(ParseHexField(""), 0);
    EXPECT_EQ(ParseHexField("12G"), std::nullopt);
    EXPECT_EQ(SignalTypeFromName(u"七显"), 15);
    // A type name the parser does not know gives 0xFFFF.
    EXPECT_EQ(SignalTypeFromName(u"八显"), 0xFFFF);
}

TEST(SectionCombinations, ConfirmRebuildsEveryEntry) {
    // Section 3DG numbered 7, switch 5 numbered 2.
    IoTables t = testing::SmallTables();
    const std::vector<std::array<std::u16string, 3>> grid = {
        {u"3DG", u"5", u""}, {u"", u"", u""}, {u"", u"3DG", u""}};
    ASSERT_TRUE(ConfirmSectionCombinations(t, grid));
    ASSERT_EQ(t.combinations.size(), 3u);
    const Row& first = t.combinations[0];
    // U32(0) counts the non-empty names in the grid row: {3DG, 5, ""} gives 2, an all-empty row
    // gives 0, and {"", 3DG, ""} gives 1.
    EXPECT_EQ(first.U32(0), 2u);
    // Names sit in 16-unit fields at offsets 4, 20 and 36, and the device numbers at 52 and 54.
    EXPECT_EQ(first.Text(4, 16), u"3DG");
    EXPECT_EQ(first.Text(20, 16), u"5");
    EXPECT_EQ(first.U16(52), 7);
    EXPECT_EQ(first.U16(58), 0x0101);
    EXPECT_EQ(first.U16(54), 2);       // the switch row's number
    EXPECT_EQ(first.U16(60), 0x0203);  // and its DBJ as GJ
    EXPECT_EQ(first.Text(36, 16), u"");
    EXPECT_EQ(t.combinations[1].U32(0), 0u);
    EXPECT_EQ(t.combinations[2].U32(0), 1u);
    EXPECT_EQ(t.combinations[2].Text(4, 16), u"");
    EXPECT_EQ(t.combinations[2].Text(20, 16), u"3DG");

    // 9DG is not in the tables, so grid row 1 fails even though row 0 alone would be accepted.
    const std::vector<std::array<std::u16string, 3>> bad = {{u"3DG", u"", u""}, {u"9DG", u"", u""}};
    size_t failed = 99;
    const Status refused = ConfirmSectionCombinations(t, bad, &failed);
    EXPECT_EQ(refused.GetCode(), Status::Code::kRefused);
    // The list is left as it was, and the failing row is named.
    EXPECT_EQ(t.combinations.size(), 3u);
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(refused.Message(), "输入表中没有找到对应的设备，请确认区段输入表中数据！");
    // An empty grid is accepted and clears the list.
    EXPECT_TRUE(ConfirmSectionCombinations(t, {}));
    EXPECT_TRUE(t.combinations.empty());
}

}  // namespace
}  // namespace velkor
