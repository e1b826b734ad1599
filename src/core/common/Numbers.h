#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace velkor {

// A number as a user typed it or a file gave it, read whole or refused:
// never read up to a stray character, never wrapped into its field. One
// reader for the dialogs, the grids, the imports and the command line, so a
// text means the same number everywhere.
struct NumberText {
    enum class Fault { kNone, kNotANumber, kTooLarge };
    uint32_t value = 0;
    Fault fault = Fault::kNone;
    explicit operator bool() const { return fault == Fault::kNone; }
};

// Hexadecimal: an optional 0x or 0X, then hexadecimal digits only (at least
// one after the prefix). An empty text is 0. A value above `max` is refused.
NumberText ReadHexNumber(std::string_view text, uint32_t max);
// Decimal: ASCII digits only; an empty text is 0; a value above `max` is
// refused.
NumberText ReadDecimalNumber(std::string_view text, uint32_t max);

// Why a text was refused, for a message that names the field: "“12x”不是十六进制数",
// "“70000”超过 65535", "“0x12345”超过 0XFFFF".
std::string NumberFaultText(const NumberText& read, std::string_view text, bool hex, uint32_t max);

}  // namespace velkor
