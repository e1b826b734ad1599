/*
 * Checks how numbers given as text are read: ReadHexNumber and ReadDecimalNumber each take a text
 * and a largest allowed value and return a NumberText holding the value and a fault. The fault
 * says whether the text was read whole, was not a number, or went over the limit. NumberFaultText
 * turns a refused result into the message shown to the user. A table of texts drives the first
 * test, and the second checks that each message quotes the text and gives the limit in the base
 * that was asked for.
 */
#include <gtest/gtest.h>

#include "common/Numbers.h"

namespace velkor {
namespace {

using Fault = NumberText::Fault;

// Every place a user or a file gives a number reads it here: whole, or
// refused with the reason, never up to a stray character or wrapped.
TEST(Numbers, HexAndDecimalTextsAreReadWholeOrRefused) {
    // One row: the text, whether it is read as hex, the limit, and the value and fault expected.
    // Every refused row expects the value 0.
    struct Case {
        const char* text;
        bool hex;
        uint32_t max;
        uint32_t value;
        Fault fault;
    };
    // Hex takes an optional 0x or 0X prefix and digits in either case. Spaces, signs, full-width
    // digits and a second prefix are refused. The limit is checked against the value, not the
    // digit count: "10000" in hex is 65536, over 0xFFFF, while "0xffff" passes. The 23-digit
    // decimal row must come out as kTooLarge, not as a wrapped value.
    const Case cases[] = {
        {"12", true, 0xFFFF, 0x12, Fault::kNone},
        {"1A", true, 0xFFFF, 0x1A, Fault::kNone},
        {"0X1a", true, 0xFFFF, 0x1A, Fault::kNone},
        {"0xffff", true, 0xFFFF, 0xFFFF, Fault::kNone},
        {"", true, 0xFFFF, 0, Fault::kNone},
        {"12x", true, 0xFFFF, 0, Fault::kNotANumber},
        {"56x", true, 0xFFFF, 0, Fault::kNotANumber},
        {"x12", true, 0xFFFF, 0, Fault::kNotANumber},
        {"0x", true, 0xFFFF, 0, Fault::kNotANumber},
        {"0x0x1", true, 0xFFFF, 0, Fault::kNotANumber},
        {"7g", true, 0xFFFF, 0, Fault::kNotANumber},
        {"0x12345", true, 0xFFFF, 0, Fault::kTooLarge},
        {"10000", true, 0xFFFF, 0, Fault::kTooLarge},
        {"12 345", true, 0xFFFF, 0, Fault::kNotANumber},
        {" 12", true, 0xFFFF, 0, Fault::kNotANumber},
        {"１２", true, 0xFFFF, 0, Fault::kNotANumber},
        {"12", false, 0xFFFF, 12, Fault::kNone},
        {"", false, 0xFFFF, 0, Fault::kNone},
        {"65535", false, 0xFFFF, 65535, Fault::kNone},
        {"65536", false, 0xFFFF, 0, Fault::kTooLarge},
        {"70000", false, 0xFFFF, 0, Fault::kTooLarge},
        {"99999999999999999999999", false, 0xFFFF, 0, Fault::kTooLarge},
        {"256", false, 255, 0, Fault::kTooLarge},
        {"1A", false, 0xFFFF, 0, Fault::kNotANumber},
        {"12 345", false, 0xFFFF, 0, Fault::kNotANumber},
        {"１２", false, 0xFFFF, 0, Fault::kNotANumber},
        {"-1", false, 0xFFFF, 0, Fault::kNotANumber},
        {"+1", false, 0xFFFF, 0, Fault::kNotANumber},
    };
    for (const Case& c : cases) {
        // Names the base and the text, so a failing row can be told apart from the others.
        SCOPED_TRACE(std::string(c.hex ? "hex " : "decimal ") + c.text);
        const NumberText read =
            c.hex ? ReadHexNumber(c.text, c.max) : ReadDecimalNumber(c.text, c.max);
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(read.value, c.value);
    }
}

TEST(Numbers, TheReasonNamesTheTextAndTheLimit) {
    // A text that is not a number gets a message naming the base. A text that is too large gets
    // the limit, written 0XFFFF for hex and 65535 for decimal.
    EXPECT_EQ(NumberFaultText(ReadHexNumber("12x", 0xFFFF), "12x", true, 0xFFFF),
              "“12x”不是十六进制数");
    EXPECT_EQ(NumberFaultText(ReadHexNumber("0x12345", 0xFFFF), "0x12345", true, 0xFFFF),
              "“0x12345”超过 0XFFFF");
    EXPECT_EQ(NumberFaultText(ReadDecimalNumber("70000", 0xFFFF), "70000", false, 0xFFFF),
              "“70000”超过 65535");
    EXPECT_EQ(NumberFaultText(ReadDecimalNumber("3a", 255), "3a", false, 255), "“3a”不是十进制数");
}

}  // namespace
}  // namespace velkor
