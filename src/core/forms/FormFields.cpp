/*
 * Formats number fields for display and reads them back. Take reads a field's text against the
 * largest value its member can hold; on failure it warns through the Outcome and leaves the member
 * unchanged. NumberFieldFault runs the same check against the field's own max without storing
 * anything, which lets a form refuse bad text before taking any value.
 */
#include "forms/FormFields.h"

#include <cstdio>

#include "common/Numbers.h"
#include "forms/PropertyForm.h"

namespace velkor {

std::string FormatHexField(uint16_t value) {
    char buf[16];
    // For example, 18 becomes "0X0012".
    std::snprintf(buf, sizeof buf, "0X%04X", static_cast<unsigned>(value));
    return buf;
}

std::string FormatDecimalField(uint32_t value) { return std::to_string(value); }

namespace {

// The field as the refusal names it: its label, after its group's where
// the dialog has groups.
std::string FieldName(const FormField& field) {
    // The group and label are joined as "group › label".
    return field.group.empty() ? field.label : field.group + " › " + field.label;
}

NumberText ReadField(const FormField& field, bool hex, uint32_t max) {
    return hex ? ReadHexNumber(field.value, max) : ReadDecimalNumber(field.value, max);
}

std::string FaultOf(const FormField& field, const NumberText& read, bool hex, uint32_t max) {
    return std::string(hex ? kMsgBadHexInput : kMsgBadDecimalInput) + "：" + FieldName(field) +
           " " + NumberFaultText(read, field.value, hex, max);
}

template <typename T>
bool Take(const FormField& field, T& member, bool hex, Outcome& said) {
    // The largest value of T: 65535 for uint16_t and 255 for uint8_t.
    constexpr uint32_t max = static_cast<T>(~T{0});
    const NumberText read = ReadField(field, hex, max);
    if (!read) {
        said.Warning(FaultOf(field, read, hex, max));
        return false;
    }
    // The value read never exceeds max, so the narrowing cast keeps it whole.
    member = static_cast<T>(read.value);
    return true;
}

}  // namespace

bool TakeHexField(const FormField& field, uint16_t& member, Outcome& said) {
    return Take(field, member, true, said);
}

bool TakeDecimalField(const FormField& field, uint16_t& member, Outcome& said) {
    return Take(field, member, false, said);
}

bool TakeDecimalField(const FormField& field, uint8_t& member, Outcome& said) {
    return Take(field, member, false, said);
}

std::optional<std::string> NumberFieldFault(const FormField& field) {
    // Every kind other than Hex is read as decimal.
    const bool hex = field.kind == FormField::Kind::Hex;
    const NumberText read = ReadField(field, hex, field.max);
    if (read) return std::nullopt;
    return FaultOf(field, read, hex, field.max);
}

}  // namespace velkor
