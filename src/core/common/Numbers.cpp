/*
 * Reads unsigned numbers from text in base 16 or 10, refusing any stray character or a value above
 * the caller's limit, and words a refusal for a message; both readers share one digit loop.
 */
#include "common/Numbers.h"

#include <cstdio>

namespace velkor {

namespace {

// Gives 0 to 15 for a digit in either case, else -1; decimal reading also meets letters here and
// refuses them by base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digits of `text` in `base`, the value capped just above `max` so that
// a long text cannot overflow on its way to being refused.
NumberText ReadDigits(std::string_view digits, uint32_t base, uint32_t max) {
    NumberText out;
    uint64_t v = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0 || static_cast<uint32_t>(d) >= base) return {0, NumberText::Fault::kNotANumber};
        v = v * base + static_cast<uint32_t>(d);
        if (v > max) out.fault = NumberText::Fault::kTooLarge;
        // Holding v at max + 1 keeps v * base below 2^37, so the 64-bit sum cannot wrap however
        // many digits follow.
        if (v > uint64_t{max} + 1) v = uint64_t{max} + 1;
    }
    // A refused value reads 0: with max 65535, "70000" passes the limit at its last digit and
    // returns kTooLarge with value 0.
    out.value = out ? static_cast<uint32_t>(v) : 0;
    return out;
}

}  // namespace

NumberText ReadHexNumber(std::string_view text, uint32_t max) {
    if (text.empty()) return {};
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        // "0x" with no digits is refused, while an empty text stays 0.
        if (text.empty()) return {0, NumberText::Fault::kNotANumber};
    }
    return ReadDigits(text, 16, max);
}

NumberText ReadDecimalNumber(std::string_view text, uint32_t max) {
    return ReadDigits(text, 10, max);
}

std::string NumberFaultText(const NumberText& read, std::string_view text, bool hex, uint32_t max) {
    const std::string quoted = "“" + std::string(text) + "”";
    if (read.fault == NumberText::Fault::kTooLarge) {
        char limit[32];
        // %04X pads to four digits, so a max of 255 shows as 0X00FF.
        std::snprintf(limit, sizeof limit, hex ? "0X%04X" : "%u", static_cast<unsigned>(max));
        return quoted + "超过 " + limit;
    }
    return quoted + (hex ? "不是十六进制数" : "不是十进制数");
}

}  // namespace velkor
