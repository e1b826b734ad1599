#pragma once
// Group names, labels and helpers that several property forms share.

#include <string>

#include "common/Text.h"
#include "forms/PropertyForm.h"

namespace velkor::form_names {

inline constexpr const char* kDevice = "设备信息";
inline constexpr const char* kDisplayGroup = "";
inline constexpr const char* kFollows = "显示名称与IO名称是否一致";

// A field's value as the device keeps its text.
inline std::u16string Text(const FormField& f) { return FromUtf8(f.value); }

}  // namespace velkor::form_names
