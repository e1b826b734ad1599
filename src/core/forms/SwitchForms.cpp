/*
 * Property dialogs for the two-way and three-way switches. Each constructor binds the switch's
 * numbers, lists and flags to fields that TakeBoundFields later writes back, and adds the name
 * fields by hand. LookUpField matches a typed name against the IO tables, lets ShowRecords show
 * the switch's records again, and then puts the typed text back. Confirm first checks every name
 * field with NameFits, then writes values and names into the switch in the numbered order its
 * comments give. Only the two-way form overrides Edited, for its display-name check box.
 */
#include "forms/SwitchForms.h"
#include "forms/LabelRefit.h"

#include "common/Text.h"
#include "forms/DevicePanel.h"
#include "forms/FormFields.h"
#include "forms/FormNames.h"
#include "forms/RecordLookups.h"

namespace velkor {

namespace {
using K = FormField::Kind;
using namespace form_names;
constexpr const char* kSwitchSection = "有岔区段";
constexpr const char* kLogicGroups[] = {"逻辑区段1", "逻辑区段2"};
constexpr const char* kFront = "前方道岔";
// The label fields sit in a group with an empty name.
constexpr const char* kLabels = "";
// The joint list shared by both forms: each joint field offers these three entries in this order.
const std::vector<std::string> kSwitchJointEntries = {"正常", "超限", "无"};

}  // namespace

SwitchForm::SwitchForm(RailSwitch& sw, const FormContext& context)
    : PropertyForm("道岔属性", context.ui), sw_(sw), context_(context) {
    BindDecimal(kDevice, "车站号", sw.io.station);
    BindRecordFields(kDevice, sw.io, "IO名称");
    BindFlag(kDevice, "按钮是否有效", sw.buttonValid);
    const DisplayNameGroup group = DisplayNameGroup::Of(sw);
    FormField& shown = Add(kDisplayGroup, "显示名称", K::Text);
    shown.value = ToUtf8(group.text);
    // The shown-name field is disabled while the group's text follows the IO name.
    shown.enabled = group.TextEnabled();
    Add(kDisplayGroup, kFollows, K::Check).value = FormatCheckField(group.follows);
    BindDecimal(kSwitchSection, "车站号", sw.switchSection.station);
    BindRecordFields(kSwitchSection, sw.switchSection);
    // Two logic records, one per group, 逻辑区段1 and 逻辑区段2.
    for (size_t k = 0; k < 2; ++k) BindRecordFields(kLogicGroups[k], sw.logic[k]);
    // The front switch name is a K::Name field added by hand; only its address and position are
    // bound, so ShowRecords and Confirm handle the name themselves.
    Add(kFront, "名称", K::Name).value = ToUtf8(sw.frontSwitch.Name());
    BindHex(kFront, "地址", sw.frontSwitch.address);
    BindList(kFront, "位置", {"反位", "定位"}, sw.frontPosition);
    BindList("绝缘结", "区段", kSwitchJointEntries, sw.sectionJoint);
    BindList("绝缘结", "直股", kSwitchJointEntries, sw.straightJoint);
    BindList("绝缘结", "斜股", kSwitchJointEntries, sw.divergingJoint);
    BindFlag(kLabels, "是否显示区段名称", sw.showSectionName);
    BindFlag(kLabels, "是否显示延时时间", sw.showDelayTime);
}

// Shows each record's name and numbers from the switch, overwriting whatever the fields held, the
// field just looked up included.
void SwitchForm::ShowRecords() {
    ShowRecord(kDevice, sw_.io, "IO名称");
    ShowRecord(kSwitchSection, sw_.switchSection);
    ShowRecord(kLogicGroups[0], sw_.logic[0]);
    ShowRecord(kLogicGroups[1], sw_.logic[1]);
    F(kFront, "名称").value = ToUtf8(sw_.frontSwitch.Name());
    F(kFront, "地址").value = FormatHexField(sw_.frontSwitch.address);
}

void SwitchForm::Edited(FormField& field) {
    if (&field != &F(kDisplayGroup, kFollows)) return;
    DisplayNameGroup group;
    // The text is built from the IO name field as typed, not from the record, so an unconfirmed
    // edit of the IO name is followed at once.
    group.SetFollows(field.Checked(), Text(F(kDevice, "IO名称")));
    F(kDisplayGroup, "显示名称").value = ToUtf8(group.text);
    F(kDisplayGroup, "显示名称").enabled = group.TextEnabled();
}

bool SwitchForm::LookUpField(FormField& field) {
    RailSwitch& sw = sw_;
    const std::u16string text = Text(field);
    // The logic records' names first, as the two-way match reads them.
    if (context_.hasLogicSections) {
        // This runs before the field is identified, so every lookup, even one that returns false,
        // writes both typed logic names into the switch.
        for (size_t k = 0; k < 2; ++k) sw.logic[k].SetName(Text(F(kLogicGroups[k], "名称")));
    }
    if (&field == &F(kSwitchSection, "名称")) {
        if (context_.hasLogicSections) {
            // With logic sections, a switch-section lookup uses the two-way match, which is also
            // given the switch and logicSectionsPerSwitch.
            MatchTwoWaySwitchRecords(context_.tables, text, sw, context_.logicSectionsPerSwitch,
                                     Said());
        } else {
            MatchIoRecord(context_.tables, text, sw.switchSection, Said());
        }
    } else if (&field == &F(kFront, "名称")) {
        MatchIoRecord(context_.tables, text, sw.frontSwitch, Said());
    } else if (&field == &F(kLogicGroups[0], "名称") || &field == &F(kLogicGroups[1], "名称")) {
        // The logic index is 0 for 逻辑区段1's name field and 1 for the other.
        MatchIoRecord(context_.tables, text,
                      sw.logic[&field == &F(kLogicGroups[0], "名称") ? 0 : 1], Said());
    } else if (&field == &F(kDevice, "IO名称")) {
        MatchIoRecord(context_.tables, text, sw.io, Said());
        // The display name takes the matched record's name only while it follows the IO name.
        if (F(kDisplayGroup, kFollows).Checked()) {
            F(kDisplayGroup, "显示名称").value = ToUtf8(sw.io.Name());
        }
    } else {
        // Not a name field: false tells the caller the lookup was not handled, and no field is
        // shown again.
        return false;
    }
    // The fields show the switch again; the looked-up field keeps its text,
    // which a failed match does not give the record.
    ShowRecords();
    field.value = ToUtf8(text);
    return true;
}

bool SwitchForm::Confirm() {
    // All five names are checked before anything is written, so a name that does not fit leaves
    // the switch untouched by this Confirm.
    for (const FormField* name :
         {&F(kDevice, "IO名称"), &F(kSwitchSection, "名称"), &F(kLogicGroups[0], "名称"),
          &F(kLogicGroups[1], "名称"), &F(kFront, "名称")}) {
        if (!NameFits(*name)) return false;
    }
    RailSwitch& sw = sw_;
    // Made before any text changes, so that Apply can tell which of the three labels got a new
    // text.
    LabelRefit refit{&sw.nameLabel, &sw.extra.sectionName, &sw.extra.delayTime};
    // (1) numbers, lists and check boxes (the flags of (5) among them: no
    // step between reads them).
    TakeBoundFields();
    // (2) the IO name; (3) the display name.
    sw.io.SetName(Text(F(kDevice, "IO名称")));
    const DisplayNameGroup group{F(kDisplayGroup, kFollows).Checked(),
                                 Text(F(kDisplayGroup, "显示名称"))};
    group.Confirm(sw, sw.io.Name());
    // (4) the switch-section and front switch names.
    sw.switchSection.SetName(Text(F(kSwitchSection, "名称")));
    // The switch-section name must be set before the next step, which shows it in the section-name
    // label; the flags that step reads were already taken in step (1).
    sw.frontSwitch.SetName(Text(F(kFront, "名称")));
    // (6), (7) the section-name and delay-time labels.
    sw.extra.ShowAsConfirmed(sw.showSectionName != 0, sw.switchSection.Name(),
                             sw.showDelayTime != 0);
    // (8) the logic records' names.
    sw.logic[0].SetName(Text(F(kLogicGroups[0], "名称")));
    sw.logic[1].SetName(Text(F(kLogicGroups[1], "名称")));
    // (9) the labels whose texts changed take their size.
    refit.Apply();
    // The device's label rectangle follows the name label only when that label was refitted.
    if (refit.Refitted(sw.nameLabel)) sw.labelRect = sw.nameLabel.GetCanvasRect();
    return true;
}

ThreeSwitchForm::ThreeSwitchForm(CADThreeSwitch& sw, const FormContext& context)
    : PropertyForm("Dialog", context.ui), sw_(sw), context_(context) {
    BindDecimal(kDevice, "车站号", sw.io.station);
    // Bound without the IO-name label, so the device's name field is "名称", which the next line
    // overwrites with the shown name.
    BindRecordFields(kDevice, sw.io);
    // The device's name field is the shown name.
    F(kDevice, "名称").value = ToUtf8(sw.nameLabel.text);
    BindFlag(kDevice, "按钮是否有效", sw.buttonValid);
    BindDecimal(kSwitchSection, "车站号", sw.switchSection.station);
    BindRecordFields(kSwitchSection, sw.switchSection);
    Add(kFront, "名称", K::Name).value = ToUtf8(sw.frontSwitch.Name());
    // This form's address label is "地址号", and ShowRecords uses the same label.
    BindHex(kFront, "地址号", sw.frontSwitch.address);
    BindList(kFront, "位置", {"定位", "反位"}, sw.frontPosition);
    const char* legs[] = {"区段", "直股", "上斜股", "下斜股"};
    // Four legs, jointKinds[0] to [3], in the order of legs.
    for (size_t i = 0; i < 4; ++i)
        BindList("绝缘节", legs[i], kSwitchJointEntries, sw.jointKinds[i]);
}

void ThreeSwitchForm::ShowRecords() {
    // Only the device's numbers are shown again, so its "名称" field keeps the shown name rather
    // than the IO name.
    ShowRecordNumbers(kDevice, sw_.io);
    ShowRecord(kSwitchSection, sw_.switchSection);
    F(kFront, "名称").value = ToUtf8(sw_.frontSwitch.Name());
    F(kFront, "地址号").value = FormatHexField(sw_.frontSwitch.address);
}

bool ThreeSwitchForm::LookUpField(FormField& field) {
    CADThreeSwitch& sw = sw_;
    const std::u16string text = Text(field);
    if (&field == &F(kSwitchSection, "名称")) {
        MatchIoRecord(context_.tables, text, sw.switchSection, Said());
    } else if (&field == &F(kDevice, "名称")) {
        if (context_.hasLogicSections) {
            // With logic sections, the device's name drives the three-way logic-section match
            // instead of a plain IO lookup.
            MatchThreeWayLogicSections(context_.tables, text, sw, context_.logicSectionsPerSwitch,
                                       Said());
        } else {
            MatchIoRecord(context_.tables, text, sw.io, Said());
        }
    } else if (&field == &F(kFront, "名称")) {
        MatchIoRecord(context_.tables, text, sw.frontSwitch, Said());
    } else {
        // Not a name field, so the lookup is not handled.
        return false;
    }
    // The fields show the switch again; the looked-up field keeps its text.
    ShowRecords();
    field.value = ToUtf8(text);
    return true;
}

bool ThreeSwitchForm::Confirm() {
    for (const FormField* name :
         {&F(kDevice, "名称"), &F(kSwitchSection, "名称"), &F(kFront, "名称")}) {
        if (!NameFits(*name)) return false;
    }
    CADThreeSwitch& sw = sw_;
    // (1) values, button valid of (4) among them: no step between reads it.
    TakeBoundFields();
    // (2) the shown name; (3) the record names; (5) the IO name; (6) the
    // label placed.
    sw.nameLabel.text = Text(F(kDevice, "名称"));
    sw.switchSection.SetName(Text(F(kSwitchSection, "名称")));
    sw.frontSwitch.SetName(Text(F(kFront, "名称")));
    // The same typed text becomes the IO name, so after a confirm the shown name and the IO name
    // are equal.
    sw.io.SetName(Text(F(kDevice, "名称")));
    // Placed last, once the label holds its new text.
    sw.PlaceLabel();
    return true;
}

}  // namespace velkor
