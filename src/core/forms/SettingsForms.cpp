/*
 * Two settings dialogs as forms. GlobalSettingsForm builds its fields from the kNumbers table,
 * plus a name field and a check box. On Confirm it reads every number into a copy of the held
 * settings and keeps that copy only when no field is refused and ValidateGlobalSettings raises no
 * objection. DataVersionForm shows four byte fields and a read-only text kept in step with them;
 * Typed reads the bytes either silently, for that text, or with a warning, for Confirm.
 * ApplyDataVersion then writes a confirmed version into the document's settings through one
 * SettingsEdit.
 */
#include "forms/SettingsForms.h"

#include <charconv>

#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "forms/FormFields.h"

namespace velkor {

namespace {

using K = FormField::Kind;

// A whole 32-bit integer, as the settings take their numbers: an optional
// sign, then digits only. Nothing for an empty text or any other.
std::optional<int32_t> WholeInteger(std::string_view text) {
    // from_chars takes a minus sign but not a plus, so a leading plus is dropped first: "+12"
    // gives 12, and "+" alone becomes empty and is refused below.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refused are an empty text, text with no digits at its start, a value outside int32_t (ec is
    // result_out_of_range) and anything left after the digits, as in "12a" or "1.5".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

constexpr const char* kVersionBytes[] = {"高位", "中位", "低位", "编译号"};
constexpr const char* kVersionText = "版本号";

}  // namespace

// The order is the dialog's: the constructor adds entries 0 to 3, then the check box, then the
// rest from entry 4, so moving an entry across that split moves its field to the other side of the
// check box. The display height has the label "*" and shares its refusal name with the width.
const GlobalSettingsForm::Number GlobalSettingsForm::kNumbers[] = {
    {"车站", "编号", "车站 › 编号", [](GlobalSettings& s) -> int32_t& { return s.stationNumber; }},
    {"显示器", "分辨率", "显示器 › 分辨率",
     [](GlobalSettings& s) -> int32_t& { return s.displayWidth; }},
    {"显示器", "*", "显示器 › 分辨率",
     [](GlobalSettings& s) -> int32_t& { return s.displayHeight; }},
    {"显示器", "个数", "显示器 › 个数",
     [](GlobalSettings& s) -> int32_t& { return s.displayCount; }},
    {kLogicGroup, kPerSwitch, "逻辑区段 › 道岔包含的逻辑区段个数",
     [](GlobalSettings& s) -> int32_t& { return s.logicSectionsPerSwitch; }},
    {"区段/道岔", "区段宽度", "区段/道岔 › 区段宽度",
     [](GlobalSettings& s) -> int32_t& { return s.drawing.sectionWidth; }},
    {"区段/道岔", "绝缘结高度", "区段/道岔 › 绝缘结高度",
     [](GlobalSettings& s) -> int32_t& { return s.drawing.jointHeight; }},
    {"区段/道岔", "斜股高度", "区段/道岔 › 斜股高度",
     [](GlobalSettings& s) -> int32_t& { return s.drawing.divergingHeight; }},
    {"区段/道岔", "道岔角度", "区段/道岔 › 道岔角度",
     [](GlobalSettings& s) -> int32_t& { return s.drawing.switchAngle; }},
    {"区段/道岔", "网格宽度", "区段/道岔 › 网格宽度",
     [](GlobalSettings& s) -> int32_t& { return s.drawing.gridSpacing; }},
};

GlobalSettingsForm::GlobalSettingsForm(const GlobalSettings& values, Interaction& ui)
    : PropertyForm("全局设置", ui), values_(values) {
    // The fields in the dialog's order: the station, the displays, the
    // logic sections, the track dimensions.
    Add("车站", "名称", K::Text).value = ToUtf8(values.stationName);
    const auto number = [this](const Number& n) {
        Add(n.group, n.label, K::Decimal).value = std::to_string(n.member(values_));
    };
    // Station number, display width, height and count come before the logic check box.
    for (size_t i = 0; i < 4; ++i) number(kNumbers[i]);
    Add(kLogicGroup, kHasLogic, K::Check).value = FormatCheckField(values.hasLogicSections != 0);
    for (size_t i = 4; i < std::size(kNumbers); ++i) number(kNumbers[i]);
    // Set only after both fields exist, since Find must locate them.
    PerSwitch().enabled = HasLogic().Checked();
}

void GlobalSettingsForm::Edited(FormField& field) {
    if (&field == &HasLogic()) PerSwitch().enabled = field.Checked();
}

bool GlobalSettingsForm::Confirm() {
    // Work on a copy so that a refusal leaves values_ as it was.
    GlobalSettings s = values_;
    s.stationName = FromUtf8(Find("名称", "车站")->value);
    s.hasLogicSections = HasLogic().Checked() ? 1 : 0;
    // A number is taken whole or refused with its field: an empty field or
    // one beyond the integer range is not read as 0. The per-switch field,
    // while disabled, keeps the value it holds when that is a number.
    for (const Number& n : kNumbers) {
        const FormField& f = *Find(n.label, n.group);
        const std::optional<int32_t> value = WholeInteger(f.value);
        if (value) {
            // A valid number is taken even from a disabled field; an invalid one in a disabled
            // field is skipped, and the copy keeps its earlier value.
            n.member(s) = *value;
        } else if (f.enabled) {
            Said().Warning(std::string("输入的整数无效：") + n.refusalName + " “" + f.value +
                           "”不是整数");
            return false;
        }
    }
    if (const auto refusal = ValidateGlobalSettings(s)) {
        Said().Warning(*refusal);
        return false;
    }
    // Reached only when every field and the validation have passed.
    values_ = s;
    return true;
}

DataVersionForm::DataVersionForm(const DataVersion& version, Interaction& ui)
    : PropertyForm("CAD软件版本号及设置数据版本号", ui), version_(version) {
    // The bytes in field order, which Typed reads back in the same order into a DataVersion.
    const uint8_t bytes[] = {version.high, version.middle, version.low, version.build};
    for (size_t i = 0; i < 4; ++i) {
        FormField& f = Add("", kVersionBytes[i], K::Decimal);
        f.value = FormatDecimalField(bytes[i]);
        f.live = true;
    }
    FormField& text = Add("", kVersionText, K::Text);
    text.value = FormatDataVersion(version);
    // The text is only written, by Edited and Confirm, and never read back.
    text.enabled = false;
    SetNote(std::string(kSoftwareVersionText) + "\n" + kReleaseTimeText);
}

std::optional<DataVersion> DataVersionForm::Typed(bool tell) {
    uint8_t bytes[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        // Found by label alone, since the byte fields were added in the group "".
        const FormField& f = *Find(kVersionBytes[i]);
        if (tell) {
            // With tell, TakeDecimalField gives the warning for the first field that holds no
            // byte, and the read stops there.
            if (!TakeDecimalField(f, bytes[i], Said())) return std::nullopt;
            continue;
        }
        const std::optional<int32_t> v = WholeInteger(f.value);
        // The silent check uses the same range: "256", "-1" or "" give nothing.
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(*v);
    }
    return DataVersion{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// While any byte field holds no byte, the text keeps the last whole version; typing "3x" into a
// byte leaves it unchanged.
void DataVersionForm::Edited(FormField& field) {
    (void)field;
    // The text follows the bytes as long as they are bytes.
    if (const auto typed = Typed(false)) Find(kVersionText)->value = FormatDataVersion(*typed);
}

bool DataVersionForm::Confirm() {
    const auto typed = Typed(true);
    if (!typed) return false;
    version_ = *typed;
    // Shown again so that the text matches exactly the confirmed bytes.
    Find(kVersionText)->value = FormatDataVersion(version_);
    return true;
}

void ApplyDataVersion(const DataVersionForm& form, CVelkorDoc& doc) {
    // The change goes through a SettingsEdit named "版本号" and takes effect only with Commit.
    SettingsEdit edit(doc, "版本号");
    edit.Settings().version = form.Version();
    edit.Commit();
}

}  // namespace velkor
