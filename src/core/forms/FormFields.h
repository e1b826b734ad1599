#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Outcome.h"

namespace velkor {

inline constexpr const char* kMsgBadHexInput = "输入的十六进制数无效";
inline constexpr const char* kMsgBadDecimalInput = "输入的十进制数据无效";

// How the property dialogs show their number fields: hexadecimal fields as
// "0X%04X" (0XFFFF for an unset number), decimal fields as "%u".
std::string FormatHexField(uint16_t value);
std::string FormatDecimalField(uint32_t value);
// A check box's value: "1" when checked.
inline std::string FormatCheckField(bool checked) { return checked ? "1" : "0"; }

struct FormField;

// Takes a field's text over into its member. A hexadecimal text (an optional
// 0x or 0X, then hexadecimal digits only) is stored in 16 bits, an empty
// text as 0; a decimal text (digits only) is stored in the member's width.
// Any other text, and a number the member cannot hold, shows
// "输入的十六进制数无效" or "输入的十进制数据无效" with the field and the text,
// and leaves the member as it was. True when the member took the value.
bool TakeHexField(const FormField& field, uint16_t& member, Outcome& said);
bool TakeDecimalField(const FormField& field, uint16_t& member, Outcome& said);
bool TakeDecimalField(const FormField& field, uint8_t& member, Outcome& said);
// The refusal a number field's text would get, said as above with the
// field's own limit (FormField::max); nothing when the text is a number the
// field takes.
std::optional<std::string> NumberFieldFault(const FormField& field);

}  // namespace velkor
