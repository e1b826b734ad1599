/*
 * Tests the switch, three-way switch, section and signal property forms over a new document that
 * holds a few named IO rows. A lookup changes the device at once and stays after the form is
 * dropped without confirming. Confirm keeps a refused number and takes the other fields over in
 * the dialog's order. Accept instead refuses a bad number before taking any field, and reports
 * which field it refused. Changing a signal's kind through Edited makes or removes its embedded
 * button and takes the other typed values over at once.
 */
#include <gtest/gtest.h>

#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/Fields.h"
#include "devices/RailSwitch.h"
#include "devices/StationClasses.h"
#include "document/CVelkorDoc.h"
#include "document/EditHistory.h"
#include "document/Placing.h"
#include "forms/PropertyForm.h"
#include "iotables/TableEditing.h"
#include "support/RecordingPainter.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;
using testing::Warnings;

// A new station with a few named rows, and the forms of placed devices.
class TrackDialogs : public ::testing::Test {
protected:
    TrackDialogs() {
        doc.OnNewDocument();
        AddRow(kSwitchTable, u"9", 0x30);
        AddRow(kSectionTable, u"9DG", 0x31);
        AddRow(kSectionTable, u"9DGA", 0x32);
        AddRow(kSwitchTable, u"21", 0x40);
        AddRow(kSectionTable, u"21_A", 0x41);
        // X1 also carries a second button number, 0x0777, which the signal lookups are expected to
        // copy.
        Row& signal = AddRow(kSignalTable, u"X1", 0x50);
        signal.SetU16(io::kSignalButton2, 0x0777);
    }
    // Returns the copy stored in the table rather than the local row, so the signal row's second
    // button set above lands in the table.
    Row& AddRow(int table, std::u16string_view name, uint16_t address) {
        Row row = IoTables::NewRow(table);
        row.SetName(name);
        row.SetU16(io::kAddress, address);
        row.SetU16(io::kButton, 1);
        row.SetU16(io::kWord, 2);
        row.SetU16(io::kBit, 3);
        Fixture(doc).Io().Table(table).push_back(row);
        return Fixture(doc).Io().Table(table).back();
    }
    template <class T>
    T& Place(int code, Point at, int choice = 0) {
        CADGraphic* obj = PlaceObject(doc, {code, at, at, choice});
        EXPECT_NE(obj, nullptr);
        return dynamic_cast<T&>(*obj);
    }
    std::string& Set(PropertyForm& form, const char* label, const char* group = "") {
        FormField* f = form.Find(label, group);
        EXPECT_NE(f, nullptr) << label;
        return f->value;
    }
    // A check box or list changed as a click changes it.
    void Click(PropertyForm& form, const char* label, const char* value) {
        FormField* f = form.Find(label);
        ASSERT_NE(f, nullptr) << label;
        f->value = value;
        // Edited runs after the new value is in place, as it would after a click.
        form.Edited(*f);
    }

    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

// Both switch kinds, 1 and 30, store the button-valid flag, read back through FindI32Field by its
// name.
TEST_F(TrackDialogs, ButtonValidIsStoredByBothSwitchKinds) {
    for (const int code : {1, 30}) {
        for (const auto& [ticked, stored] : {std::pair{"0", 0}, std::pair{"1", 1}}) {
            SCOPED_TRACE(::testing::Message() << code << " " << ticked);
            CADGraphic* sw = PlaceObject(doc, {code, {300, 300}, {300, 300}});
            ASSERT_NE(sw, nullptr);
            auto form = MakePropertyForm(*sw, doc);
            EXPECT_EQ(form->Title(), code == 1 ? "道岔属性" : "Dialog");
            Set(*form, "按钮是否有效", "设备信息") = ticked;
            ASSERT_TRUE(form->Confirm());
            EXPECT_EQ(*FindI32Field(*sw, "buttonValid"), stored);
        }
    }
}

// Confirm takes the IO name over before the display name, so the label follows the new name 9 and
// not OLD.
TEST_F(TrackDialogs, SwitchConfirmTakesTheFieldsOverInItsOrder) {
    auto& sw = Place<RailSwitch>(1, {300, 300});
    sw.io.SetName(u"OLD");
    auto form = MakePropertyForm(sw, doc);
    // A new switch has no front position, so the field is empty.
    EXPECT_EQ(Set(*form, "位置", "前方道岔"), "");  // no front position yet
    Set(*form, "IO名称", "设备信息") = "9";
    Set(*form, "名称", "有岔区段") = "9DG";
    Set(*form, "名称", "逻辑区段1") = "9DGA";
    Set(*form, "名称", "前方道岔") = "11";
    // The front-switch address is typed as hex, so "0x21" stores 0x21.
    Set(*form, "地址", "前方道岔") = "0x21";
    Set(*form, "斜股", "绝缘结") = "超限";
    Set(*form, "是否显示延时时间") = "0";
    ASSERT_TRUE(form->Confirm());
    EXPECT_TRUE(ui.Messages("warning").empty());
    EXPECT_EQ(sw.io.Name(), u"9");
    // The IO name is taken before the display name, which follows it.
    EXPECT_EQ(sw.nameLabel.text, u"9");
    EXPECT_EQ(sw.switchSection.Name(), u"9DG");
    EXPECT_EQ(sw.extra.sectionName.text, u"9DG");
    EXPECT_TRUE(sw.extra.sectionName.HasWindow());
    EXPECT_FALSE(sw.extra.delayTime.HasWindow());
    EXPECT_EQ(sw.logic[0].Name(), u"9DGA");
    EXPECT_EQ(sw.frontSwitch.Name(), u"11");
    EXPECT_EQ(sw.frontSwitch.address, 0x21);
    // An empty 位置 is stored as -1, and choosing 定位 later stores 1.
    EXPECT_EQ(sw.frontPosition, -1);  // left without a choice
    EXPECT_EQ(sw.divergingJoint, 1);

    auto again = MakePropertyForm(sw, doc);
    Set(*again, "位置", "前方道岔") = "定位";
    ASSERT_TRUE(again->Confirm());
    EXPECT_EQ(sw.frontPosition, 1);
}

// With logic sections, the switch-section lookup also fills the logic records named in their own
// fields.
TEST_F(TrackDialogs, SwitchLookUpsChangeTheSwitchAtOnce) {
    auto& sw = Place<RailSwitch>(1, {300, 300});
    auto form = MakePropertyForm(sw, doc);
    // With logic sections the switch section finds its logic records too.
    Set(*form, "名称", "逻辑区段1") = "9DGA";
    Set(*form, "名称", "有岔区段") = "9DG";
    ASSERT_TRUE(form->LookUp(*form->Find("名称", "有岔区段")));
    EXPECT_EQ(sw.switchSection.address, 0x31);
    EXPECT_EQ(sw.logic[0].address, 0x32);
    EXPECT_EQ(Set(*form, "地址号", "有岔区段"), "0X0031");
    EXPECT_EQ(Set(*form, "地址号", "逻辑区段1"), "0X0032");
    Set(*form, "IO名称", "设备信息") = "9";
    form->LookUp(*form->Find("IO名称"));
    EXPECT_EQ(sw.io.address, 0x30);
    EXPECT_EQ(Set(*form, "显示名称"), "9");
    // Failed: the message names the name and the numbers are unset.
    Set(*form, "名称", "有岔区段") = "XX";
    form->LookUp(*form->Find("名称", "有岔区段"));
    EXPECT_EQ(Warnings(form->Said()), std::vector<std::string>{"IO表中没有名称 XX 匹配的设备"});
    EXPECT_EQ(sw.switchSection.address, 0xFFFF);
    // The failed name stays in the field while the switch-section address is reset to 0xFFFF.
    EXPECT_EQ(Set(*form, "名称", "有岔区段"), "XX");
    // "取消": the form is dropped; the looked-up numbers stay.
    form.reset();
    EXPECT_EQ(sw.io.address, 0x30);
    EXPECT_EQ(sw.logic[0].address, 0x32);
}

// The three-way switch has no display-name group; its single name is both the IO name and the
// label text.
TEST_F(TrackDialogs, ThreeWaySwitchNameIsLabelAndIoName) {
    auto& sw = Place<CADThreeSwitch>(30, {300, 300});
    auto form = MakePropertyForm(sw, doc);
    EXPECT_EQ(form->Find("显示名称"), nullptr);  // no display-name group
    Set(*form, "名称", "设备信息") = "21";
    ASSERT_TRUE(form->LookUp(*form->Find("名称", "设备信息")));
    EXPECT_EQ(sw.io.address, 0x40);
    EXPECT_EQ(sw.logic[0].address, 0x41);  // 21_A, one logic section per switch
    Set(*form, "下斜股", "绝缘节") = "无";
    Set(*form, "位置", "前方道岔") = "反位";
    ASSERT_TRUE(form->Confirm());
    EXPECT_EQ(sw.nameLabel.text, u"21");
    EXPECT_EQ(sw.io.Name(), u"21");
    // 下斜股 set to 无 is stored as jointKinds[3] = 2.
    EXPECT_EQ(sw.jointKinds[3], 2);
    EXPECT_EQ(sw.frontPosition, 1);
    // Without logic sections the name matches the IO record alone.
    Fixture(doc).Settings().hasLogicSections = 0;
    sw.logic[0].address = 0xFFFF;
    auto plain = MakePropertyForm(sw, doc);
    plain->LookUp(*plain->Find("名称", "设备信息"));
    EXPECT_EQ(sw.logic[0].address, 0xFFFF);
}

// 确定 refits a label only when what it shows changed: a label whose text is
// as it was keeps its rectangle (as another program may have sized it), so
// confirming a changed number makes no difference in the labels.
TEST_F(TrackDialogs, ConfirmRefitsOnlyLabelsWhoseTextsChanged) {
    auto& section = dynamic_cast<CADSection&>(*PlaceObject(doc, {0, {100, 200}, {300, 200}}));
    auto& signal = Place<CADSignal>(9, {300, 300}, 2);
    struct Case {
        CADGraphic& device;
        Label& name;
        Rect& labelRect;
    };
    // Runs the same checks on a section and on a signal, since each has its own form and name
    // label.
    for (const Case& c : {Case{section, section.nameLabel, section.labelRect},
                          Case{signal, signal.nameLabel, signal.labelRect}}) {
        SCOPED_TRACE(c.device.GetRuntimeClass().name);
        // Sized wider than its text, as a file written elsewhere may have it.
        Rect wide = c.name.GetCanvasRect();
        wide.right += 17;
        c.name.MoveWindow(wide);
        c.labelRect = wide;
        auto form = MakePropertyForm(c.device, doc);
        Set(*form, "字号", "设备信息") = "0x7";
        // Only a number changed, so Accept leaves both the label and its remembered rectangle at
        // the wider size.
        ASSERT_TRUE(form->Accept());
        EXPECT_EQ(c.name.GetCanvasRect(), wide);
        EXPECT_EQ(c.labelRect, wide);
        // A new shown name is fitted.
        form = MakePropertyForm(c.device, doc);
        // The two dialogs word the box differently.
        FormField* follows = form->Find("显示名称是否与IO名称一致");
        if (follows == nullptr) follows = form->Find("显示名称与IO名称是否一致");
        ASSERT_NE(follows, nullptr);
        follows->value = "0";
        Set(*form, "显示名称") = "1DG";
        ASSERT_TRUE(form->Accept());
        EXPECT_EQ(c.name.text, u"1DG");
        // A changed text is fitted: the label's width becomes its text extent and labelRect
        // follows it.
        EXPECT_EQ(c.name.GetCanvasRect().Width(), c.name.TextExtent().cx);
        EXPECT_EQ(c.labelRect, c.name.GetCanvasRect());
    }
}

class SignalDialog : public TrackDialogs {
protected:
    // Choice 2: a signal at angle 0.
    SignalDialog() : signal(Place<CADSignal>(9, {300, 300}, 2)) {
        signal.io.SetName(u"X1");
        signal.nameLabel.text = u"X1";
    }
    CADSignal& signal;
};

// 列调 makes a square button named after the signal plus "DA", placed 2 to the right of the signal,
// and enables 按钮号2, which starts unset at 0XFFFF.
TEST_F(SignalDialog, UsageKindMakesAndRemovesTheEmbeddedButton) {
    ASSERT_TRUE(signal.UpLine());
    auto form = MakePropertyForm(signal, doc);
    EXPECT_FALSE(form->Find("按钮号2")->enabled);
    Click(*form, "信号机类型", "列调");
    ASSERT_TRUE(signal.button.HasWindow());
    EXPECT_EQ(signal.button.type, CADButton::kSquare);
    EXPECT_EQ(signal.button.io.Name(), u"X1DA");
    EXPECT_EQ(signal.button.GetCanvasRect().left, signal.GetCanvasRect().right + 2);
    EXPECT_TRUE(form->Find("按钮号2")->enabled);
    EXPECT_EQ(form->Find("按钮号2")->value, "0XFFFF");
    // The lookup fills the second button number of a kind that has one.
    form->LookUp(*form->Find("IO名称"));
    // The lookup copies the row's second button number, 0x0777, which Confirm then stores as the
    // embedded button's own button number.
    EXPECT_EQ(signal.button2, 0x0777);
    EXPECT_EQ(form->Find("按钮号2")->value, "0X0777");
    ASSERT_TRUE(form->Confirm());
    EXPECT_EQ(signal.button.io.button, 0x0777);
    EXPECT_EQ(signal.button.nameLabel.text, u"X1DA");

    auto back = MakePropertyForm(signal, doc);
    Click(*back, "信号机类型", "列车");
    // Going back to 列车 removes the button and disables 按钮号2 again.
    EXPECT_FALSE(signal.button.HasWindow());
    EXPECT_FALSE(back->Find("按钮号2")->enabled);
}

TEST_F(SignalDialog, ChangeOfKindTakesTheOtherValuesOverAtOnce) {
    auto form = MakePropertyForm(signal, doc);
    Set(*form, "默认灯色") = "蓝";
    Set(*form, "地址号", "设备信息") = "0x44";
    // Clicking the kind takes the typed lamp colour and address over straight away, and renames
    // the button with "LA".
    Click(*form, "信号机类型", "调列");
    // "取消" now: what the change took over stays.
    form.reset();
    EXPECT_EQ(signal.usageKind, 5);
    // The colour 蓝 is stored as 0xFF0000.
    EXPECT_EQ(signal.defaultLampColour, 0xFF0000u);
    EXPECT_EQ(signal.io.address, 0x44);
    EXPECT_EQ(signal.button.io.Name(), u"X1LA");
}

// Moving to the other side shifts the signal's rectangle down 27 while its p0 stays on the same
// canvas point; confirming with the flag unchanged moves it no further.
TEST_F(SignalDialog, UpDownMoveCrossesTheTrackAndBack) {
    const Rect before = signal.GetCanvasRect();
    const Point p0 = signal.ToCanvas(signal.p0);
    auto form = MakePropertyForm(signal, doc);
    Set(*form, "上下移动") = "1";
    ASSERT_TRUE(form->Confirm());
    EXPECT_EQ(signal.GetCanvasRect(), before.Offset(0, 27));
    EXPECT_EQ(signal.ToCanvas(signal.p0), p0);
    // A later dialog shows the flag, and confirming unchanged moves nothing.
    auto unchanged = MakePropertyForm(signal, doc);
    EXPECT_EQ(unchanged->Find("上下移动")->value, "1");
    ASSERT_TRUE(unchanged->Confirm());
    EXPECT_EQ(signal.GetCanvasRect(), before.Offset(0, 27));
    auto back = MakePropertyForm(signal, doc);
    Set(*back, "上下移动") = "0";
    ASSERT_TRUE(back->Confirm());
    EXPECT_EQ(signal.GetCanvasRect(), before);
    EXPECT_EQ(signal.ToCanvas(signal.p0), p0);
}

TEST_F(SignalDialog, ChangeKindLeavesTheTypedNameOnTheButton) {
    auto form = MakePropertyForm(signal, doc);
    Click(*form, "信号机类型", "变更");
    // The 变更 kind hides the signal itself.
    EXPECT_FALSE(signal.IsVisible());
    Set(*form, "IO名称") = "X9";
    ASSERT_TRUE(form->Confirm());
    // The typed IO name goes to the button's label, while the signal's IO name and label are left
    // empty.
    EXPECT_EQ(signal.io.Name(), u"");
    EXPECT_EQ(signal.nameLabel.text, u"");
    EXPECT_EQ(signal.button.nameLabel.text, u"X9");

    // Saved and read again, the signal keeps the name on its button and
    // shows nothing but the button.
    ByteWriter w;
    Archive out(w, StationClassRegistry());
    signal.Serialize(out);
    ByteReader r(w.Data());
    Archive in(r, StationClassRegistry());
    CADSignal back;
    back.Serialize(in);
    // Windows are created after reading, so the visibility of each part can be checked.
    back.CreateWindow(signal.GetCanvasRect());
    EXPECT_EQ(back.button.nameLabel.text, u"X9");
    EXPECT_TRUE(back.button.IsVisible());
    EXPECT_FALSE(back.IsVisible());
    EXPECT_FALSE(back.delayTime.IsVisible());
    EXPECT_FALSE(back.nameLabel.IsVisible());
}

TEST_F(SignalDialog, ConfirmKeepsARefusedNumberAndTakesTheRest) {
    signal.io.address = 0x10;
    auto form = MakePropertyForm(signal, doc);
    Set(*form, "地址号", "设备信息") = "12G";
    // 按钮号 is hex, so "12" stores 0x12.
    Set(*form, "按钮号", "设备信息") = "12";
    Set(*form, "保护区段类型数") = "3";
    Set(*form, "是否显示延时时间") = "0";
    Set(*form, "信号特开") = "1";
    Set(*form, "Btn2地址号") = "0x1a";
    ASSERT_TRUE(form->Confirm());
    EXPECT_EQ(
        Warnings(form->Said()),
        std::vector<std::string>{"输入的十六进制数无效：设备信息 › 地址号 “12G”不是十六进制数"});
    EXPECT_EQ(signal.io.address, 0x10);
    EXPECT_EQ(signal.io.button, 0x12);
    EXPECT_EQ(signal.overlapTypes, 3);
    EXPECT_EQ(signal.specialOpening, 1);
    EXPECT_EQ(signal.button2Address, 0x1A);
    EXPECT_FALSE(signal.delayTime.HasWindow());
    // After Confirm the field shows the stored value in the hex form, "0X001A".
    EXPECT_EQ(form->Find("Btn2地址号")->value, "0X001A");
}

// 确定 is all or nothing: a typed number the field cannot take is refused,
// with the field named and chosen, before any field is taken over.
TEST_F(SignalDialog, AcceptRefusesABadNumberBeforeTakingAnything) {
    // Each case refuses one field's text; the signal's serialised snapshot shows that neither the
    // valid 字号 nor 保护区段类型数 was taken.
    struct Case {
        const char* label;
        const char* group;
        const char* typed;
        const char* refusal;
    };
    for (const Case& c : {
             Case{"位号", "设备信息", "12x",
                  "输入的十六进制数无效：设备信息 › 位号 “12x”不是十六进制数"},
             Case{"地址号", "设备信息", "10000",
                  "输入的十六进制数无效：设备信息 › 地址号 “10000”超过 0XFFFF"},
             Case{"车站号", "设备信息", "70000",
                  "输入的十进制数据无效：设备信息 › 车站号 “70000”超过 65535"},
         }) {
        SCOPED_TRACE(c.typed);
        // The log is cleared so that the warnings of an earlier case are not counted in this one.
        ui.log.clear();
        signal.io.word = 0x10;
        signal.overlapTypes = 1;
        auto form = MakePropertyForm(signal, doc);
        const std::vector<uint8_t> before = SnapshotObject(signal, false);
        Set(*form, "字号", "设备信息") = "0x7";
        Set(*form, "保护区段类型数") = "3";
        Set(*form, c.label, c.group) = c.typed;
        EXPECT_FALSE(form->Accept());
        EXPECT_EQ(Warnings(form->TakeSaid()), std::vector<std::string>{c.refusal});
        EXPECT_EQ(SnapshotObject(signal, false), before);
        ASSERT_TRUE(form->RefusedField());
        // RefusedField is an index into Fields() that points at the same field Find returns.
        EXPECT_EQ(&form->Fields()[*form->RefusedField()], form->Find(c.label, c.group));
        // Typed again, the whole dialog is taken.
        Set(*form, c.label, c.group) = "5";
        ui.log.clear();
        EXPECT_TRUE(form->Accept());
        EXPECT_TRUE(Warnings(form->Said()).empty());
        EXPECT_EQ(signal.io.word, 0x7);
        EXPECT_EQ(signal.overlapTypes, 3);
    }
}

}  // namespace
}  // namespace velkor
