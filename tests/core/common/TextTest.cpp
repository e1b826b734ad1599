#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "common/Text.h"

namespace velkor {
namespace {

TEST(Gbk, ConvertsBothWays) {
    const std::u16string text = u"1DG站场信息";
    const std::string gbk = ToGbk(text);
    // "站" is D5 BE in GBK.
    EXPECT_EQ(gbk.substr(3, 2), "\xD5\xBE");
    EXPECT_EQ(gbk.size(), 3u + 4 * 2);
    EXPECT_EQ(FromGbk(gbk), text);
}

TEST(Gbk, UnmappableAndInvalidBytesDoNotBreakConversion) {
    EXPECT_EQ(ToGbk(u"A\U0001F600B"), "A?B");     // no emoji in GBK
    EXPECT_EQ(FromGbk("A\xFF"), u"A\uFFFD");      // 0xFF is never a GBK byte
    EXPECT_EQ(FromGbk("\xD5"), u"\uFFFD");        // lead byte without its trail
    EXPECT_EQ(FromGbk("\x81\x20Z"), u"\uFFFDZ");  // bad trail byte
}

// The private-use characters that Windows gives the codes of GBK's
// user-defined areas and of the unassigned places of its symbol rows: a
// station written on Windows holding one converts to the same character on
// every system and back to the same bytes.
TEST(Gbk, UserDefinedCodesAreWindowsPrivateUseCharacters) {
    struct Case {
        const char* gbk;
        char16_t unit;
    };
    for (const Case& c :
         {Case{"\xAA\xA1", 0xE000}, Case{"\xAF\xFE", 0xE233}, Case{"\xF8\xA1", 0xE234},
          Case{"\xFE\xFE", 0xE4C5}, Case{"\xA1\x40", 0xE4C6}, Case{"\xA7\xA0", 0xE765},
          Case{"\xA2\xAB", 0xE766}, Case{"\xA2\xE3", 0xE76C}}) {
        EXPECT_EQ(FromGbk(c.gbk), std::u16string(1, c.unit)) << c.gbk;
        EXPECT_EQ(ToGbk(std::u16string(1, c.unit)), c.gbk) << c.gbk;
    }
    // Every two-byte code that is a character comes back as its bytes.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = FromGbk(code);
            if (trail == 0x7F) {
                EXPECT_EQ(text, u"\uFFFD");
                continue;
            }
            ASSERT_EQ(text.size(), 1u) << lead << " " << trail;
            ASSERT_NE(text[0], u'\uFFFD') << lead << " " << trail;
            ASSERT_EQ(ToGbk(text), code) << lead << " " << trail;
        }
    }
    EXPECT_EQ(FromGbk("\x80"), u"\u20AC");
    EXPECT_EQ(ToGbk(u"\u20AC"), "\x80");
}

TEST(Utf8, RoundTripsIncludingSurrogates) {
    const std::u16string text = u"信号机 X1 \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"站"), "站");
}

struct FixedCase {
    const char16_t* text;
    size_t fieldBytes;
    std::string expectedGbk;
};

class FixedTextCut : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextCut, StoresAtMostNMinusOneBytesAtACharacterBoundary) {
    const FixedCase& c = GetParam();
    std::vector<uint8_t> field(c.fieldBytes, 0xCC);
    StoreFixedText(field, c.text);
    EXPECT_EQ(LoadFixedTextGbk(field), c.expectedGbk);
    // Terminated, and zero after the text.
    for (size_t i = c.expectedGbk.size(); i < field.size(); ++i) EXPECT_EQ(field[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextCut,
    ::testing::Values(FixedCase{u"NO", 16, "NO"},
                      FixedCase{u"123456789012345", 16, "123456789012345"},
                      FixedCase{u"1234567890123456", 16, "123456789012345"},
                      // 14 ASCII bytes + a two-byte character would need 16: cut before it.
                      FixedCase{u"12345678901234站", 16, "12345678901234"},
                      FixedCase{u"1234567890123站", 16, "1234567890123\xD5\xBE"},
                      FixedCase{u"站站站站站站站站", 16,
                                std::string("\xD5\xBE", 2) +
                                    "\xD5\xBE\xD5\xBE\xD5\xBE\xD5\xBE\xD5\xBE\xD5\xBE"},
                      FixedCase{u"", 16, ""}));

TEST(FixedText, ReadsWholeFieldWithoutTerminator) {
    std::vector<uint8_t> field{'A', 'B', 'C'};
    EXPECT_EQ(LoadFixedText(field), u"ABC");
}

}  // namespace
}  // namespace velkor
