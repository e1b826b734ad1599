/*
 * Builds the section dialog's form over a CADSection: the device and logic IO records, the
 * display-name group, the adjacent stations, the flood gate, the section kind and the insulated
 * joints. Most fields are bound, so TakeBoundFields copies them back. The names and the display
 * name are plain fields that Confirm reads itself. The station and flood-gate name fields are
 * filled from the tables by ShowStations and ShowFloodGate. LookUpField writes its results into
 * the section at once. Confirm then takes everything over in a fixed, numbered order and refits
 * the labels whose texts changed.
 */
#include "forms/SectionForm.h"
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
constexpr const char* kLogic = "逻辑信息";
constexpr const char* kStations = "关联车站";
constexpr const char* kGate = "关联防淹门";
constexpr const char* kKind = "区段属性";
constexpr const char* kJoints = "绝缘结";
// BindList stores the position of the chosen entry, so the order is the stored value: 普通 0, 超限 1,
// 无 2.
const std::vector<std::string> kJointEntries = {"普通", "超限", "无"};

}  // namespace

SectionForm::SectionForm(CADSection& section, const IoTables& tables, bool hasLogicSections,
                         Interaction& ui)
    : PropertyForm("区段", ui), section_(section), tables_(tables), hasLogic_(hasLogicSections) {
    CADSection& s = section;
    BindDecimal(kDevice, "车站号", s.io.station);
    BindRecordFields(kDevice, s.io);
    BindFlag(kDevice, "按钮是否有效", s.buttonValid);
    BindRecordFields(kLogic, s.logic);
    const DisplayNameGroup group = DisplayNameGroup::Of(section);
    // Not bound: Confirm hands this text and the check box below to DisplayNameGroup. The field is
    // editable only when the group allows its text.
    FormField& shown = Add(kDisplayGroup, "显示名称", K::Text);
    shown.value = ToUtf8(group.text);
    shown.enabled = group.TextEnabled();
    Add(kDisplayGroup, "显示名称是否与IO名称一致", K::Check).value = group.follows ? "1" : "0";
    // The station and gate name fields are unbound and are never taken over; only the numbers next
    // to them reach the section.
    Add(kStations, "上行车站名称", K::Name);
    BindHex(kStations, "上行车站号", s.upStation);
    Add(kStations, "下行车站名称", K::Name);
    BindHex(kStations, "下行车站号", s.downStation);
    Add(kGate, "防淹门名称", K::Name);
    BindDecimal(kGate, "防淹门ID1", s.floodGate1);
    BindDecimal(kGate, "防淹门ID2", s.floodGate2);
    // One radio button of the two is chosen; the kind is taken from the first.
    BindField(
        kKind, "无岔区段", K::Radio, {}, [&s] { return s.sectionKind == 1 ? "1" : "0"; },
        [&s](const FormField& f) { s.sectionKind = f.Checked() ? 1 : 0; });
    // This radio has no takeover; it matters only through Edited, which keeps it the opposite of
    // 无岔区段. It shows "1" for any kind other than 1.
    BindField(kKind, "股道", K::Radio, {}, [&s] { return s.sectionKind == 1 ? "0" : "1"; }, {});
    BindFlag(kKind, "是否显示区段名称", s.showSectionName);
    BindFlag(kKind, "是否显示延时时间", s.showDelayTime);
    BindList(kJoints, "左", kJointEntries, s.leftJoint);
    BindList(kJoints, "右", kJointEntries, s.rightJoint);
    SetNote(
        "备注：当本站数据包含逻辑区段时，显示名称与逻辑区段名称一致；当本站不包含逻辑区段时，"
        "显示名称与物理区段名称一致。");
    // These run after every field has been added, because F looks the name fields up.
    ShowStations();
    ShowFloodGate();
}

void SectionForm::ShowStations() {
    // The station name of the first station row with that 车站ID.
    const auto nameOf = [this](uint16_t id) -> std::string {
        for (const Row& row : tables_.Table(kStationTable)) {
            if (row.U16(io::kStation) == id) {
                return ToUtf8(row.Text(io::kStationName, io::kStationNameBytes));
            }
        }
        return {};
    };
    F(kStations, "上行车站名称").value = nameOf(section_.upStation);
    F(kStations, "下行车站名称").value = nameOf(section_.downStation);
}

void SectionForm::ShowFloodGate() {
    // The first miscellaneous row whose 地址号 is ID 1, its name cut before
    // its first "_" (or "-"); nothing for a name with neither.
    std::u16string name;
    for (const Row& row : tables_.Table(kLingsanTable)) {
        if (row.U16(io::kAddress) != section_.floodGate1) continue;
        const std::u16string full = row.Name();
        size_t cut = full.find(u'_');
        if (cut == std::u16string::npos) cut = full.find(u'-');
        // A matching row whose name has neither separator still ends the scan, leaving the name
        // empty.
        if (cut != std::u16string::npos) name = full.substr(0, cut);
        break;
    }
    F(kGate, "防淹门名称").value = ToUtf8(name);
}

void SectionForm::Edited(FormField& field) {
    if (&field == &F(kKind, "无岔区段") || &field == &F(kKind, "股道")) {
        // One of the two is chosen.
        const bool plain = (&field == &F(kKind, "无岔区段")) == field.Checked();
        F(kKind, "无岔区段").value = plain ? "1" : "0";
        F(kKind, "股道").value = plain ? "0" : "1";
        return;
    }
    if (&field != &F(kDisplayGroup, "显示名称是否与IO名称一致")) return;
    // The display name follows the logic name in a station with logic sections, else the IO name,
    // read as typed in the fields rather than from the section.
    const std::u16string shownName = FromUtf8(F(hasLogic_ ? kLogic : kDevice, "名称").value);
    const std::u16string logicName = FromUtf8(F(kLogic, "名称").value);
    // Cleared in a station with logic sections: the logic name's last character.
    const std::u16string cleared =
        hasLogic_ && !logicName.empty() ? logicName.substr(logicName.size() - 1) : u"";
    DisplayNameGroup group;
    group.SetFollows(field.Checked(), shownName, cleared);
    F(kDisplayGroup, "显示名称").value = ToUtf8(group.text);
    F(kDisplayGroup, "显示名称").enabled = group.TextEnabled();
}

bool SectionForm::LookUpField(FormField& field) {
    const std::u16string text = FromUtf8(field.value);
    // The display name follows a lookup only for the name it tracks: the IO name without logic
    // sections, the logic name with them.
    const bool follows = F(kDisplayGroup, "显示名称是否与IO名称一致").Checked();
    if (&field == &F(kDevice, "名称")) {
        // The result is not checked. On a miss the record keeps its previous name with unset
        // numbers, and ShowRecord puts that name back into the field.
        MatchIoRecord(tables_, text, section_.io, Said());
        ShowRecord(kDevice, section_.io);
        if (follows && !hasLogic_) F(kDisplayGroup, "显示名称").value = ToUtf8(section_.io.Name());
    } else if (&field == &F(kLogic, "名称")) {
        MatchIoRecord(tables_, text, section_.logic, Said());
        ShowRecord(kLogic, section_.logic);
        if (follows && hasLogic_) {
            F(kDisplayGroup, "显示名称").value = ToUtf8(section_.logic.Name());
        }
    } else if (&field == &F(kStations, "上行车站名称")) {
        // A name that is not found stores 0xFFFF, and the field shows it as that hex number.
        section_.upStation = MatchStation(tables_, text);
        F(kStations, "上行车站号").value = FormatHexField(section_.upStation);
    } else if (&field == &F(kStations, "下行车站名称")) {
        section_.downStation = MatchStation(tables_, text);
        F(kStations, "下行车站号").value = FormatHexField(section_.downStation);
    } else if (&field == &F(kGate, "防淹门名称")) {
        IORecord first, second;
        const bool found = MatchPairedLingsan(tables_, text, first, second, Said());
        // The gate IDs are the low bytes of the two paired rows' addresses (address 0x0103 gives
        // 3), or 255 for both when the pair is not found.
        section_.floodGate1 = found ? static_cast<uint8_t>(first.address & 0xFF) : 255;
        section_.floodGate2 = found ? static_cast<uint8_t>(second.address & 0xFF) : 255;
        F(kGate, "防淹门ID1").value = FormatDecimalField(section_.floodGate1);
        F(kGate, "防淹门ID2").value = FormatDecimalField(section_.floodGate2);
    } else {
        return false;
    }
    return true;
}

bool SectionForm::Confirm() {
    // Both names are checked before anything is taken over, so a name that is too long leaves the
    // section untouched and the dialog open.
    if (!NameFits(F(kDevice, "名称")) || !NameFits(F(kLogic, "名称"))) return false;
    CADSection& s = section_;
    // Set up before any text changes, so that Apply can tell which of the three labels changed.
    LabelRefit refit{&s.nameLabel, &s.extra.sectionName, &s.extra.delayTime};
    // (1) numbers, lists, check boxes (the flags of (4) among them) and the
    // kind of (8): no step between reads them.
    TakeBoundFields();
    // (2) the logic record's name.
    s.logic.SetName(FromUtf8(F(kLogic, "名称").value));
    // (3) the display name, with the IO name as it was before (5).
    const DisplayNameGroup group{F(kDisplayGroup, "显示名称是否与IO名称一致").Checked(),
                                 FromUtf8(F(kDisplayGroup, "显示名称").value)};
    group.Confirm(s, hasLogic_ ? s.logic.Name() : s.io.Name());
    // (5) the IO name.
    s.io.SetName(FromUtf8(F(kDevice, "名称").value));
    // (6), (7) the section-name and delay-time labels.
    s.extra.ShowAsConfirmed(s.showSectionName != 0,
                            hasLogic_ ? RemoveLogicSuffix(s.io.Name()) : s.io.Name(),
                            s.showDelayTime != 0);
    // (9) the labels whose texts changed take their size, keeping their
    // corners.
    refit.Apply();
    // labelRect follows the name label's new rectangle only when that label was refitted.
    if (refit.Refitted(s.nameLabel)) s.labelRect = s.nameLabel.GetCanvasRect();
    return true;
}

}  // namespace velkor
