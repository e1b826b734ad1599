#include "forms/SignalForm.h"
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
constexpr const char* kSignal = "信号机属性";
constexpr uint32_t kRed = 255;
constexpr uint32_t kBlue = 0xFF0000;

// The hexadecimal fields of 信号机属性.
struct SignalNumber {
    const char* label;
    uint16_t CADSignal::*member;
};
constexpr SignalNumber kNumbers[] = {{"按钮号2", &CADSignal::button2},
                                     {"Btn1地址号", &CADSignal::button1Address},
                                     {"Btn2地址号", &CADSignal::button2Address},
                                     {"Btn3地址号", &CADSignal::button3Address}};

}  // namespace

SignalForm::SignalForm(CADSignal& signal, const FormContext& context)
    : PropertyForm("信号机", context.ui),
      signal_(signal),
      context_(context),
      movedAtOpening_(signal.movedAcross != 0) {
    CADSignal& s = signal;
    BindDecimal(kDevice, "车站号", s.io.station);
    BindRecordFields(kDevice, s.io, "IO名称");
    BindFlag(kDevice, "按钮是否有效", s.buttonValid);
    const DisplayNameGroup group = DisplayNameGroup::Of(signal);
    Add(kDisplayGroup, "显示名称", K::Text).value = ToUtf8(group.text);
    Add(kDisplayGroup, kFollows, K::Check).value = FormatCheckField(group.follows);
    BindField(
        kSignal, "默认灯色", K::List, {"红", "蓝"},
        [&s] { return s.defaultLampColour == kBlue ? "蓝" : "红"; },
        [&s](const FormField& f) { s.defaultLampColour = f.value == "蓝" ? kBlue : kRed; });
    BindFlag(kSignal, "单置", s.singleMounted);
    BindFlag(kSignal, "引导", s.guide);
    BindFlag(kSignal, "信号特开", s.specialOpening);
    BindFlag(kSignal, "自动触发进路", s.autoTriggerRoute);
    BindFlag(kSignal, "自动通过进路", s.autoThroughRoute);
    Add(kSignal, "上下移动", K::Check).value = FormatCheckField(movedAtOpening_);
    BindList(kSignal, "信号机类型",
             std::vector<std::string>(kSignalUsageNames.begin(), kSignalUsageNames.end()),
             s.usageKind);
    for (const SignalNumber& n : kNumbers) BindHex(kSignal, n.label, s.*n.member);
    BindFlag(kSignal, "是否显示延时时间", s.showDelayTime);
    BindList(kSignal, "保护区段类型数", {"0", "1", "2", "3", "4"}, s.overlapTypes);
    Refresh();
}

// The typed name stays: the signal takes it on "确定".
void SignalForm::Refresh() {
    ShowBoundFields();
    F(kDisplayGroup, "显示名称").enabled = !F(kDisplayGroup, kFollows).Checked();
    // The second button number belongs to the kinds with an embedded button.
    F(kSignal, "按钮号2").enabled = CADSignal::HasEmbeddedButton(signal_.usageKind);
}

void SignalForm::Edited(FormField& field) {
    if (&field == &F(kDisplayGroup, kFollows)) {
        DisplayNameGroup group;
        group.SetFollows(field.Checked(), Text(F(kDevice, "IO名称")));
        F(kDisplayGroup, "显示名称").value = ToUtf8(group.text);
        F(kDisplayGroup, "显示名称").enabled = group.TextEnabled();
        return;
    }
    if (&field != &F(kSignal, "信号机类型")) return;
    // A new kind: every value is taken over and the embedded button follows
    // at once.
    const int32_t before = signal_.usageKind;
    TakeBoundFields();
    const int32_t kind = signal_.usageKind;
    signal_.usageKind = before;
    signal_.ChangeUsageKind(kind);
    signal_.NameEmbeddedButton(Text(F(kDisplayGroup, "显示名称")));
    Refresh();
}

bool SignalForm::LookUpField(FormField& field) {
    if (&field != &F(kDevice, "IO名称")) return false;
    CADSignal& s = signal_;
    const std::u16string text = Text(field);
    MatchIoRecord(context_.tables, text, s.io, Said(), &s);
    ShowRecordNumbers(kDevice, s.io);
    F(kSignal, "按钮号2").value = FormatHexField(s.button2);
    if (F(kDisplayGroup, kFollows).Checked()) {
        F(kDisplayGroup, "显示名称").value = ToUtf8(s.io.Name());
    }
    return true;
}

bool SignalForm::Confirm() {
    if (!NameFits(F(kDevice, "IO名称"))) return false;
    CADSignal& s = signal_;
    LabelRefit refit{&s.nameLabel, &s.delayTime, &s.button.nameLabel};
    // (1) values; (4) the second button number, the button addresses and
    // the lamp colour are among them.
    TakeBoundFields();
    // (2) the IO name and the display name.
    const std::u16string ioName = Text(F(kDevice, "IO名称"));
    s.io.SetName(ioName);
    const DisplayNameGroup group{F(kDisplayGroup, kFollows).Checked(),
                                 Text(F(kDisplayGroup, "显示名称"))};
    group.Confirm(s, s.io.Name());
    // (3) across the track when "上下移动" changed.
    const bool moved = F(kSignal, "上下移动").Checked();
    if (moved != movedAtOpening_) s.MoveAcrossTrack(moved);
    const int32_t kind = s.usageKind;
    // (5) 变更 and 终端: the button alone shows the typed name.
    if (kind == 3 || kind == 6) {
        s.io.SetName(u"");
        s.nameLabel.text.clear();
        s.button.nameLabel.text = ioName;
        // The button's own IO name stays empty, so its label must not
        // follow it: a save would otherwise replace the typed name by the
        // empty IO name and the signal would come back nameless.
        s.button.displayNameFollowsIoName = 0;
        s.button.PlaceLabel();
        s.button.nameLabel.textColor = Rgb(255, 255, 255);
        s.button.nameLabel.backgroundColor = Rgb(0, 0, 0);
    }
    // (6) the embedded button's number.
    if (CADSignal::HasEmbeddedButton(kind)) s.button.io.button = s.button2;
    // (7) the delay-time label.
    if (!s.showDelayTime) {
        s.delayTime.DestroyWindow();
    } else if (!s.delayTime.HasWindow()) {
        s.delayTime.CreateWindow(s.delayTimeRect);
        s.delayTime.text = u"000";
    }
    // (8) 列调 and 调列 name their button after the shown name. 变更 and 终端
    // keep the typed name on it.
    if (kind == 2 || kind == 5) s.NameEmbeddedButton(s.nameLabel.text);
    // (9) the labels whose texts changed take their size.
    refit.Apply();
    if (refit.Refitted(s.nameLabel)) s.labelRect = s.nameLabel.GetCanvasRect();
    Refresh();
    return true;
}

}  // namespace velkor
