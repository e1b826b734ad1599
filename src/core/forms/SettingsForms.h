#pragma once
#include <optional>
#include <string>

#include "document/Settings.h"
#include "forms/PropertyForm.h"

namespace velkor {

// "全局设置" as a form: the station's name and number, the displays, the
// logic-section values and the application's track dimensions. The
// per-switch count is editable only while "是否包含逻辑区段" is checked.
// "确定" takes every number whole or refuses it with its field, then
// refuses a per-switch count outside 0 to 4; Values() are then the
// confirmed values, for ApplyGlobalSettings.
class GlobalSettingsForm : public PropertyForm {
public:
    GlobalSettingsForm(const GlobalSettings& values, Interaction& ui);
    void Edited(FormField& field) override;
    bool Confirm() override;
    const GlobalSettings& Values() const { return values_; }

private:
    // The number fields with the member each fills and the name a refusal
    // gives it.
    struct Number {
        const char* group;
        const char* label;
        const char* refusalName;
        int32_t& (*member)(GlobalSettings&);
    };
    static const Number kNumbers[];
    FormField& HasLogic() { return *Find(kHasLogic, kLogicGroup); }
    FormField& PerSwitch() { return *Find(kPerSwitch, kLogicGroup); }
    static constexpr const char* kLogicGroup = "逻辑区段";
    static constexpr const char* kHasLogic = "是否包含逻辑区段";
    static constexpr const char* kPerSwitch = "道岔包含的逻辑区段个数（不超过4）：";

    GlobalSettings values_;
};

// The version dialog "CAD软件版本号及设置数据版本号" as a form: the four bytes
// of the data version (0 to 255 each) and, read-only, the version as text,
// shown again whenever a byte is edited. "确定" refuses a byte that is no
// number from 0 to 255 before anything is taken; Version() is then the
// confirmed version.
class DataVersionForm : public PropertyForm {
public:
    DataVersionForm(const DataVersion& version, Interaction& ui);
    void Edited(FormField& field) override;
    bool Confirm() override;
    const DataVersion& Version() const { return version_; }

private:
    // The bytes as the fields hold them, or nothing (the user told which
    // field when `tell`) for a field that holds no byte.
    std::optional<DataVersion> Typed(bool tell);

    DataVersion version_;
};

class CVelkorDoc;
// The version dialog's 确定 on the station (velkor-cli version does the
// same): the confirmed version becomes the station's.
void ApplyDataVersion(const DataVersionForm& form, CVelkorDoc& doc);

}  // namespace velkor
