/*
 * Tests the property forms end to end: the hex and decimal field helpers, the display-name group,
 * the device panel form, the dialogs that MakePropertyForm builds on it, the section dialog and
 * the smaller dialogs. Each form is built over a device, the IO tables and a ScriptedInteraction,
 * and a test finds a field by label (and group where a label repeats), types its text and then
 * calls Edited, LookUp or Confirm. LookUp copies a matching table row into the device at once, and
 * what it copies stays even if the form is never confirmed. Confirm takes the typed fields over
 * into the device. A refused hex number only keeps its member as it was, but a long name, a bad
 * colour or a bad point makes Confirm return false before any field is taken. The warnings each
 * call raises are read back through Said().
 */
#include <gtest/gtest.h>

#include <functional>

#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "forms/DevicePanel.h"
#include "forms/FormFields.h"
#include "forms/RecordLookups.h"
#include "forms/SectionForm.h"
#include "support/RecordingPainter.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "tables/IoTables.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::FixedTextMetrics;
using testing::MeasuredBy;
using testing::ScriptedInteraction;
using testing::Warnings;

// Hex fields show as "0X" plus four upper-case digits, and a taken text may carry a 0x or 0X
// prefix in either case; an empty text stores 0.
TEST(FormFields, HexFieldsShowAndTakeOverAsTheDialogsDo) {
    EXPECT_EQ(FormatHexField(0x12), "0X0012");
    EXPECT_EQ(FormatHexField(0xFFFF), "0XFFFF");
    EXPECT_EQ(FormatDecimalField(7), "7");
    struct Case {
        const char* text;
        uint16_t stored;
        const char* refusal;  // what follows the field's name, or nothing
    };
    // "10000" is 0x10000, one past 0xFFFF, so it is refused with the limit named rather than cut
    // down to 0x0000.
    for (const Case& c :
         {Case{"12", 0x0012, nullptr}, Case{"0x1a", 0x001A, nullptr},
          Case{"0X00FF", 0x00FF, nullptr}, Case{"", 0, nullptr},
          Case{"12G", 0x0777, "“12G”不是十六进制数"}, Case{"12x", 0x0777, "“12x”不是十六进制数"},
          Case{"10000", 0x0777, "“10000”超过 0XFFFF"}}) {
        SCOPED_TRACE(c.text);
        Outcome said;
        // The member starts at 0x0777 so that a refused case shows up as a member left unchanged.
        uint16_t member = 0x0777;
        // The group and label make up the warning's prefix, "继电器2信息 › 地址号", after the fixed
        // refusal text.
        const FormField field{"继电器2信息", "地址号", FormField::Kind::Hex, {}, c.text};
        // TakeHexField returns true exactly when the text was accepted and stored.
        EXPECT_EQ(TakeHexField(field, member, said), c.refusal == nullptr);
        EXPECT_EQ(member, c.stored);
        EXPECT_EQ(
            Warnings(said),
            c.refusal
                ? std::vector<std::string>{std::string(
                                               "输入的十六进制数无效：继电器2信息 › 地址号 ") +
                                           c.refusal}
                : std::vector<std::string>{});
    }
    // A decimal field is refused past its member's width, never wrapped.
    Outcome said;
    // The member is a uint8_t, so 255 is the largest value a decimal field can store in it.
    uint8_t gate = 9;
    FormField field{"", "防淹门ID1", FormField::Kind::Decimal, {}, "300"};
    // 300 is over 255 and is refused with the limit named; the gate keeps 9 instead of taking 300
    // - 256 = 44.
    EXPECT_FALSE(TakeDecimalField(field, gate, said));
    field.value = "3a";
    // "3a" is no decimal number, so it is refused and gate is still 9.
    EXPECT_FALSE(TakeDecimalField(field, gate, said));
    field.value = "255";
    EXPECT_TRUE(TakeDecimalField(field, gate, said));
    EXPECT_EQ(gate, 255);
    // The field's group is empty, so the message carries no group and no "›" before the label.
    EXPECT_EQ(Warnings(said),
              (std::vector<std::string>{"输入的十进制数据无效：防淹门ID1 “300”超过 255",
                                        "输入的十进制数据无效：防淹门ID1 “3a”不是十进制数"}));
}

// Of reads the lamp's follow flag and label text, SetFollows switches between showing the IO name
// and showing the group's own text, and Confirm writes the flag and text back into the lamp.
TEST(DisplayNameGroup, FollowsTheNameFieldOrTakesItsOwnText) {
    CADDeLight lamp;
    lamp.nameLabel.text = u"灯1";
    lamp.displayNameFollowsIoName = 0;
    DisplayNameGroup group = DisplayNameGroup::Of(lamp);
    EXPECT_FALSE(group.follows);
    EXPECT_TRUE(group.TextEnabled());
    EXPECT_EQ(group.text, u"灯1");
    // While following, the text shows the IO name passed in and cannot be edited.
    group.SetFollows(true, u"D5");
    EXPECT_FALSE(group.TextEnabled());
    EXPECT_EQ(group.text, u"D5");
    group.SetFollows(false, u"D5", u"A");  // the section dialog's last logic character
    // Cleared with a third argument, the text takes that argument instead of the IO name.
    EXPECT_EQ(group.text, u"A");
    group.text = u"显示";
    // Not following, Confirm writes the typed text into the label and ignores the name argument.
    group.Confirm(lamp, u"D5");
    EXPECT_EQ(lamp.displayNameFollowsIoName, 0);
    EXPECT_EQ(lamp.nameLabel.text, u"显示");
    group.SetFollows(true, u"D5");
    group.Confirm(lamp, u"D6");  // the label takes the name confirmed with it
    EXPECT_EQ(lamp.displayNameFollowsIoName, 1);
    EXPECT_EQ(lamp.nameLabel.text, u"D6");
}

// Gives one kLingsanTable row, D5, with address 0x12, button 0x34, word 2 and bit 5, and an arrow
// light placed at a single point with fixed text metrics, so a lookup and the label it places can
// be checked.
class Panel : public ::testing::Test {
protected:
    Panel() {
        Row row = IoTables::NewRow(kLingsanTable);
        row.SetName(u"D5");
        row.SetU16(io::kAddress, 0x12);
        row.SetU16(io::kButton, 0x34);
        row.SetU16(io::kWord, 2);
        row.SetU16(io::kBit, 5);
        tables.Table(kLingsanTable).push_back(row);
        // FixedTextMetrics{10, 12} makes each character 10 wide, so a three-character name such as
        // "OLD" measures 30.
        light.SetDrawingContext(&drawing);
        light.SetDragPoints({100, 100}, {100, 100});
        // The prefix "背景" gives one colour field per entry of light.colours, numbered from 1 (背景1
        // to 背景3 here), in the empty group after the device fields.
        form.AddColours("背景", light.colours);
    }
    // Returns a reference to the field's text, so a test types by assigning to it.
    std::string& Value(const char* label) { return form.Find(label)->value; }

    FixedTextMetrics metrics{10, 12};
    DrawingContext drawing = MeasuredBy(metrics);
    IoTables tables;
    ScriptedInteraction ui;
    ArrowLight light{23};
    // Members are initialised in declaration order, so light and tables already exist when the
    // form is built over them.
    DevicePanelForm form{"箭头指示灯属性", light, tables, ui};
};

TEST_F(Panel, FieldsInTheDialogsOrderAndForm) {
    std::vector<std::string> labels;
    for (const FormField& f : form.Fields()) labels.push_back(f.group + "/" + f.label);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "设备信息/车站号", "设备信息/名称", "设备信息/地址号", "设备信息/按钮号",
                          "设备信息/字号", "设备信息/位号", "设备信息/按钮是否有效",
                          "设备信息/显示名称与IO名称是否一致", "设备信息/显示名称", "/背景1",
                          "/背景2", "/背景3"}));
    // Colours show as #RRGGBB, so the first background colour reads "#FF0000".
    EXPECT_EQ(Value("背景1"), "#FF0000");
    // An unset address shows as 0XFFFF, while the station number is shown in decimal.
    EXPECT_EQ(Value("地址号"), "0XFFFF");
    EXPECT_EQ(Value("车站号"), "0");
    EXPECT_EQ(Value("按钮是否有效"), "1");
    EXPECT_FALSE(form.Find("显示名称")->enabled);  // follows the IO name
}

TEST_F(Panel, ALookUpChangesTheDeviceAtOnceAndStaysWithoutConfirm) {
    Value("名称") = "D5";
    // LookUp on the name field finds the D5 row and copies its numbers into the device, returning
    // true.
    ASSERT_TRUE(form.LookUp(*form.Find("名称")));
    // A field without a lookup makes LookUp return false and changes nothing.
    EXPECT_FALSE(form.LookUp(*form.Find("地址号")));  // no lookup there
    // The device has the row's numbers; the fields show them.
    EXPECT_EQ(light.io.address, 0x12);
    EXPECT_EQ(light.io.Name(), u"D5");
    EXPECT_EQ(Value("地址号"), "0X0012");
    // The row's bit 5 is shown in the hex form, as "0X0005".
    EXPECT_EQ(Value("位号"), "0X0005");
    EXPECT_EQ(Value("显示名称"), "D5");  // following the name
    // The label was placed: above the arrow, its rectangle remembered.
    EXPECT_GT(light.labelRect.Width(), 0);
    EXPECT_LT(light.labelRect.top, light.GetCanvasRect().top);
    EXPECT_EQ(light.labelRect, light.nameLabel.GetCanvasRect());
    // Not confirmed: the looked-up numbers stay.
    EXPECT_EQ(light.io.button, 0x34);

    // A name with no row raises the generic warning and resets the looked-up numbers, so the
    // address becomes IORecord::kUnset instead of staying 0x12.
    Value("名称") = "NONE";
    form.LookUp(*form.Find("名称"));
    EXPECT_EQ(Warnings(form.Said()), std::vector<std::string>{"IO表中没有名称匹配的设备"});
    EXPECT_EQ(light.io.address, IORecord::kUnset);
}

// One refused hex field does not stop Confirm: that member keeps its old value and every other
// field is taken over.
TEST_F(Panel, ConfirmTakesTheFieldsOverAndKeepsARefusedNumber) {
    light.io.address = 0x40;
    form.Refresh();
    Value("车站号") = "3";
    Value("名称") = "D9";
    Value("地址号") = "12G";
    // "0x1a" is taken as hex, so word becomes 0x001A.
    Value("字号") = "0x1a";
    Value("按钮是否有效") = "0";
    Value("显示名称与IO名称是否一致") = "0";
    // Clearing the follow box through Edited enables the display-name text; the panel has no logic
    // name to fall back to, so the text is empty.
    form.Edited(*form.Find("显示名称与IO名称是否一致"));
    EXPECT_TRUE(form.Find("显示名称")->enabled);
    EXPECT_EQ(Value("显示名称"), "");
    Value("显示名称") = "九";
    Value("背景2") = "#00FF00";
    // Confirm still returns true even though 地址号 is refused.
    ASSERT_TRUE(form.Confirm());
    EXPECT_EQ(
        Warnings(form.Said()),
        std::vector<std::string>{"输入的十六进制数无效：设备信息 › 地址号 “12G”不是十六进制数"});
    EXPECT_EQ(light.io.address, 0x40);  // refused: as it was
    EXPECT_EQ(light.io.word, 0x001A);
    EXPECT_EQ(light.io.station, 3);
    EXPECT_EQ(light.io.Name(), u"D9");
    EXPECT_EQ(light.buttonValid, 0);
    EXPECT_EQ(light.displayNameFollowsIoName, 0);
    EXPECT_EQ(light.nameLabel.text, u"九");
    EXPECT_EQ(light.colours[1], Rgb(0, 255, 0));
}

// A name over 15 bytes or a colour not written as #RRGGBB fails the whole Confirm, so no field is
// taken, not even the valid station number.
TEST_F(Panel, ALongNameOrABadColourIsRefusedBeforeAnythingIsTakenOver) {
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // Seven of these characters plus one letter fit in 15 bytes but eight characters do not, so
    // each of these characters counts as two bytes.
    for (const Case& c :
         {Case{"名称", "一二三四五六七八", "“名称”的名称超过 15 个字节，请缩短：一二三四五六七八"},
          Case{"背景1", "red", "颜色无效（应为 #RRGGBB）：背景1 red"}}) {
        SCOPED_TRACE(c.field);
        // Each case gets its own interaction and form, so Said() holds only that case's warning.
        ScriptedInteraction told;
        DevicePanelForm fresh("箭头指示灯属性", light, tables, told);
        fresh.AddColours("背景", light.colours);
        fresh.Find("车站号")->value = "9";
        fresh.Find(c.field)->value = c.value;
        EXPECT_FALSE(fresh.Confirm());
        EXPECT_EQ(Warnings(fresh.Said()), std::vector<std::string>{c.message});
        // Station 9 was typed but never taken, so the station number is still 0.
        EXPECT_EQ(light.io.station, 0);
    }
    // Fifteen bytes fit.
    Value("名称") = "一二三四五六七A";
    EXPECT_TRUE(form.Confirm());
    EXPECT_EQ(light.io.Name(), u"一二三四五六七A");
}

// A lamp has nowhere to store the button-valid flag, so its field is disabled and a value typed
// into it is ignored.
TEST(PropertyForms, ALampHasNoButtonValidFlag) {
    ScriptedInteraction ui;
    IoTables tables;
    CADDeLight lamp;
    DevicePanelForm form("装饰灯属性", lamp, tables, ui);
    EXPECT_FALSE(form.Find("按钮是否有效")->enabled);
    form.Find("按钮是否有效")->value = "1";
    // Confirm succeeds and the lamp's IO name stays "NO", since nothing in its other fields was
    // changed.
    EXPECT_TRUE(form.Confirm());  // nothing to store it in, nothing else touched
    EXPECT_EQ(lamp.io.Name(), u"NO");
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// The dialogs built on the device panel: their titles, host fields and what
// "确定" does with them.
TEST(PropertyForms, PanelHostsTakeTheirOwnFieldsAfterThePanel) {
    // Places one device per case on a new document, opens its form through MakePropertyForm, types
    // the case's fields, confirms, and runs the case's check on the device.
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    struct Case {
        int code;
        const char* title;
        // Label and typed text pairs, typed in this order before Confirm.
        std::vector<std::pair<const char*, const char*>> set;
        std::function<void(CADGraphic&)> check;
    };
    const std::vector<Case> cases = {
        {21,
         "装饰灯属性",
         {{"直径", "20"}, {"背景3", "#0000FF"}},
         [](CADGraphic& g) {
             auto& lamp = dynamic_cast<CADDeLight&>(g);
             // 直径 20 resizes the lamp: its canvas is 20 wide and its lamp rectangle is 0, 0, 20,
             // 20 in its own coordinates.
             EXPECT_EQ(lamp.GetCanvasRect().Width(), 20);
             EXPECT_EQ(lamp.lamp, (Rect{0, 0, 20, 20}));
             EXPECT_EQ(lamp.colours[2], Rgb(0, 0, 255));
             // The label is centred below the resized lamp again.
             EXPECT_GE(lamp.nameLabel.GetCanvasRect().top, lamp.GetCanvasRect().bottom);
         }},
        {23,
         "箭头指示灯属性",
         {{"背景1", "#123456"}},
         [](CADGraphic& g) {
             EXPECT_EQ(dynamic_cast<ArrowLight&>(g).colours[0], Rgb(0x12, 0x34, 0x56));
         }},
        {36,
         "铅封属性",
         {{"是否显示名称", "0"}, {"文字背景", "#000000"}},
         [](CADGraphic& g) {
             auto& seal = dynamic_cast<CADSealCount&>(g);
             EXPECT_EQ(seal.showName, 0);
             EXPECT_EQ(seal.textColour, Rgb(0, 0, 0));
         }},
        {37,
         "脱轨器属性",
         {{"名称", "T3"}, {"文本2", "#00FF00"}},
         [](CADGraphic& g) {
             auto& derailer = dynamic_cast<CADDerailer&>(g);
             EXPECT_EQ(derailer.io.Name(), u"T3");
             EXPECT_EQ(derailer.nameLabel.text, u"T");  // "T" again whatever its name
             // The derailer's 文本2 colour is stored at colours[4].
             EXPECT_EQ(derailer.colours[4], Rgb(0, 255, 0));
         }},
        {22,
         "按钮属性",
         {{"类型", "圆形"}, {"密码", "双密码"}, {"自复", "0"}},
         [](CADGraphic& g) {
             auto& button = dynamic_cast<CADButton&>(g);
             EXPECT_EQ(button.type, CADButton::kRound);
             EXPECT_EQ(button.GetCanvasRect().Width(), 20);  // the new type's size
             EXPECT_EQ(button.text1, Rgb(255, 255, 255));    // and its colours
             EXPECT_EQ(button.password, 2);
             EXPECT_EQ(button.selfReset, 0);
         }},
        {22,
         "按钮属性",
         {{"宽度", "100"}, {"文字1", "#00FF00"}},
         [](CADGraphic& g) {
             auto& button = dynamic_cast<CADButton&>(g);
             // 宽度 100 changes only the width: the rectangle is 100 wide and keeps its height of
             // 30.
             EXPECT_EQ(button.rect, (Rect{0, 0, 100, 30}));
             EXPECT_EQ(button.GetCanvasRect().Width(), 100);
             EXPECT_EQ(button.text1, Rgb(0, 255, 0));
         }},
        {17,
         "车站属性",
         {{"上侧门", "1"}, {"下侧门", "0"}, {"宽度", "150"}, {"按钮个数", "2"}},
         [](CADGraphic& g) {
             auto& box = dynamic_cast<CADStation&>(g);
             // The station box takes the typed width of 150.
             EXPECT_EQ(box.GetCanvasRect().Width(), 150);
             EXPECT_EQ(box.buttonCount, 2);
             // With 按钮个数 2, buttons[1] gets a window and buttons[2] has none.
             EXPECT_TRUE(box.buttons[1].HasWindow());
             EXPECT_FALSE(box.buttons[2].HasWindow());
             // 下侧门 "0" leaves the lower door without a window.
             EXPECT_FALSE(box.doors[1].HasWindow());
             // The upper door spans the new width.
             EXPECT_EQ(box.doors[0].GetCanvasRect().Width(), 150 - 6);
         }},
        {19,
         "装饰线",
         {{"PT2", "400, 180"}, {"宽度", "5"}, {"颜色", "#010203"}},
         [](CADGraphic& g) {
             auto& line = dynamic_cast<CADDeLine&>(g);
             // Points are typed as "x, y" in canvas coordinates and stored in the line's own
             // coordinates, so ToCanvas gives back (400, 180).
             EXPECT_EQ(line.ToCanvas(line.p2), (Point{400, 180}));
             EXPECT_EQ(line.width, 5);
             EXPECT_EQ(line.colour, Rgb(1, 2, 3));
         }},
        {18,
         "静态文字",
         {{"文字", "站台"}, {"大小", "16"}, {"粗体", "1"}, {"字体", "黑体"}},
         [](CADGraphic& g) {
             auto& label = dynamic_cast<Label&>(g);
             EXPECT_EQ(label.text, u"站台");
             // Size 16 is stored as font height -16, and bold "1" as weight 700.
             EXPECT_EQ(label.font.height, -16);
             EXPECT_EQ(label.font.weight, 700);
             EXPECT_EQ(label.font.FaceName(), u"黑体");
             // The label's width is fitted to its new text extent.
             EXPECT_EQ(label.GetCanvasRect().Width(), label.TextExtent().cx);
         }},
        {29,
         "地航",
         {{"间距", "40"}},
         [](CADGraphic& g) {
             auto& track = dynamic_cast<NavigableTrack&>(g);
             EXPECT_EQ(track.r2.top - track.r1.top, 40);
             // The canvas height is the spacing plus 16, so a spacing of 40 gives 56.
             EXPECT_EQ(track.GetCanvasRect().Height(), 56);
         }},
    };
    // Each device is placed 100 lower than the one before, dragged from x 100 to x 300.
    int y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CADGraphic* obj = PlaceObject(doc, {c.code, {100, y}, {300, y}});
        y += 100;
        ASSERT_NE(obj, nullptr);
        // MakePropertyForm picks the dialog from the placed object's class, and the title shows
        // which one it chose.
        const auto form = MakePropertyForm(*obj, doc);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Title(), c.title);
        for (const auto& [label, value] : c.set) {
            FormField* f = form->Find(label);
            ASSERT_NE(f, nullptr) << label;
            f->value = value;
        }
        // Every value typed above is valid, so Confirm must succeed before the check runs.
        ASSERT_TRUE(form->Confirm());
        c.check(*obj);
    }
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Gives a station row 东站 with number 7, two kLingsanTable rows FMG1_A at 0x35 and FMG1_B at
// 0x0136, and a section row 3DG at 0x44, plus a section dragged from (100, 200) to (300, 200).
class SectionDialog : public ::testing::Test {
protected:
    SectionDialog() {
        Row station = IoTables::NewRow(kStationTable);
        station.SetText(io::kStationName, io::kStationNameBytes, u"东站");
        station.SetU16(io::kStation, 7);
        tables.Table(kStationTable).push_back(station);
        for (const auto& [name, address] :
             {std::pair{u"FMG1_A", 0x35}, std::pair{u"FMG1_B", 0x0136}}) {
            Row gate = IoTables::NewRow(kLingsanTable);
            gate.SetName(name);
            gate.SetU16(io::kAddress, static_cast<uint16_t>(address));
            tables.Table(kLingsanTable).push_back(gate);
        }
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(u"3DG");
        row.SetU16(io::kAddress, 0x44);
        tables.Table(kSectionTable).push_back(row);
        section.SetDrawingContext(&drawing);
        section.SetDragPoints({100, 200}, {300, 200});
        // The section gets its window and a placed label before any form is opened over it.
        section.CreateWindow(section.GetCanvasRect());
        section.PlaceLabel();
    }
    FixedTextMetrics metrics{10, 12};
    DrawingContext drawing = MeasuredBy(metrics);
    IoTables tables;
    ScriptedInteraction ui;
    CADSection section;
};

TEST_F(SectionDialog, OpensWithStationAndFloodGateNames) {
    section.upStation = 7;
    section.floodGate1 = 0x35;
    // The third argument is true, so this form has logic-section fields.
    SectionForm form(section, tables, true, ui);
    EXPECT_EQ(form.Title(), "区段");
    EXPECT_EQ(form.Find("上行车站名称")->value, "东站");
    EXPECT_EQ(form.Find("下行车站名称")->value, "");  // 0xFFFF: no such station
    // The flood gate shows as FMG1, the name of the row at 0x35 without its "_A".
    EXPECT_EQ(form.Find("防淹门名称")->value, "FMG1");
    EXPECT_EQ(form.Find("无岔区段")->value, "1");
    EXPECT_EQ(form.Find("左")->value, "普通");
    // Two groups each have a 名称 field, so tests that mean one of them pass the group to Find.
    EXPECT_TRUE(form.IsAmbiguous("名称"));
    EXPECT_FALSE(form.Note().empty());
}

TEST_F(SectionDialog, ClearingTheFollowFlagWithLogicSectionsKeepsTheLastLogicCharacter) {
    SectionForm form(section, tables, true, ui);
    // With logic sections, clearing the follow flag leaves the last character of the logic name,
    // "A" of "3DGA".
    form.Find("名称", "逻辑信息")->value = "3DGA";
    FormField& follows = *form.Find("显示名称是否与IO名称一致");
    follows.value = "0";
    form.Edited(follows);
    EXPECT_EQ(form.Find("显示名称")->value, "A");
    EXPECT_TRUE(form.Find("显示名称")->enabled);
    follows.value = "1";
    form.Edited(follows);
    // Ticked again, the display name shows the logic name typed, "3DGA".
    EXPECT_EQ(form.Find("显示名称")->value, "3DGA");
    // Without logic sections, cleared is empty.
    SectionForm plain(section, tables, false, ui);
    plain.Find("显示名称是否与IO名称一致")->value = "0";
    plain.Edited(*plain.Find("显示名称是否与IO名称一致"));
    EXPECT_EQ(plain.Find("显示名称")->value, "");
}

TEST_F(SectionDialog, LookUpsFillStationsFloodGateAndRecords) {
    SectionForm form(section, tables, false, ui);
    form.Find("上行车站名称")->value = "东站";
    // The station name lookup stores the row's number, 7, which the 上行车站号 field shows as "0X0007".
    ASSERT_TRUE(form.LookUp(*form.Find("上行车站名称")));
    EXPECT_EQ(section.upStation, 7);
    EXPECT_EQ(form.Find("上行车站号")->value, "0X0007");
    form.Find("防淹门名称")->value = "FMG1";
    form.LookUp(*form.Find("防淹门名称"));
    EXPECT_EQ(section.floodGate1, 0x35);
    // FMG1 finds both of its rows; the second gate number keeps only the low byte of 0x0136, which
    // is 0x36.
    EXPECT_EQ(section.floodGate2, 0x36);
    form.Find("防淹门名称")->value = "FMG9";
    form.LookUp(*form.Find("防淹门名称"));
    // An unmatched gate name sets both gate numbers to 255.
    EXPECT_EQ(section.floodGate1, 255);
    EXPECT_EQ(section.floodGate2, 255);
    form.Find("名称", "设备信息")->value = "3DG";
    form.LookUp(*form.Find("名称", "设备信息"));
    EXPECT_EQ(section.io.address, 0x44);
    EXPECT_EQ(form.Find("显示名称")->value, "3DG");  // follows, no logic sections
}

// Confirm takes the fields over in the dialog's order, so the display label is worked out from the
// IO name as it was before this Confirm.
TEST_F(SectionDialog, ConfirmInTheDialogsOrder) {
    section.io.SetName(u"OLD");
    SectionForm form(section, tables, false, ui);
    form.Find("名称", "设备信息")->value = "5DG";
    form.Find("名称", "逻辑信息")->value = "5DGA";
    form.Find("地址号", "逻辑信息")->value = "0x20";
    form.Find("股道")->value = "1";
    // Edited is called on 股道 as a click would, before the form is confirmed.
    form.Edited(*form.Find("股道"));
    form.Find("是否显示延时时间")->value = "0";
    form.Find("右")->value = "超限";
    form.Find("防淹门ID2")->value = "12";
    ASSERT_TRUE(form.Confirm());
    EXPECT_TRUE(ui.Messages("warning").empty());
    EXPECT_EQ(section.io.Name(), u"5DG");
    EXPECT_EQ(section.logic.Name(), u"5DGA");
    EXPECT_EQ(section.logic.address, 0x20);
    // The display name is computed with the IO name as it was before.
    EXPECT_EQ(section.nameLabel.text, u"OLD");
    EXPECT_EQ(section.nameLabel.GetCanvasRect().Width(), 30);  // resized to "OLD"
    // The section-name label shows the new IO name and has a window, while the delay-time label
    // loses its window because 是否显示延时时间 is "0".
    EXPECT_EQ(section.extra.sectionName.text, u"5DG");
    EXPECT_TRUE(section.extra.sectionName.HasWindow());
    EXPECT_FALSE(section.extra.delayTime.HasWindow());
    EXPECT_EQ(section.sectionKind, 0);
    // 右 set to 超限 is stored as joint kind 1.
    EXPECT_EQ(section.rightJoint, 1);
    EXPECT_EQ(section.floodGate2, 12);
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// The lookups of the smaller dialogs and what they refuse.
class SmallDialogs : public ::testing::Test {
protected:
    // Opens a new document and adds the same two flood-gate rows and the 东站 station row to its
    // tables.
    SmallDialogs() {
        doc.OnNewDocument();
        for (const auto& [name, address] :
             {std::pair{u"FMG1_A", 0x35}, std::pair{u"FMG1_B", 0x0136}}) {
            Row gate = IoTables::NewRow(kLingsanTable);
            gate.SetName(name);
            gate.SetU16(io::kAddress, static_cast<uint16_t>(address));
            Fixture(doc).Io().Table(kLingsanTable).push_back(gate);
        }
        Row station = IoTables::NewRow(kStationTable);
        station.SetText(io::kStationName, io::kStationNameBytes, u"东站");
        station.SetU16(io::kStation, 7);
        Fixture(doc).Io().Table(kStationTable).push_back(station);
    }
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

TEST_F(SmallDialogs, FloodGateNameFindsBothRelays) {
    auto& gate = dynamic_cast<CADAfgDoor&>(*PlaceObject(doc, {38, {200, 100}, {200, 100}}));
    auto form = MakePropertyForm(gate, doc);
    EXPECT_EQ(form->Title(), "防淹门属性");
    form->Find("名称", "继电器1信息")->value = "FMG1";
    // A relay-1 name of FMG1 fills both relays: FMG1_A goes to io, and FMG1_B with its full name
    // and address goes to relay2.
    ASSERT_TRUE(form->LookUp(*form->Find("名称", "继电器1信息")));
    EXPECT_EQ(gate.io.address, 0x35);
    EXPECT_EQ(gate.relay2.address, 0x0136);
    EXPECT_EQ(form->Find("地址号", "继电器2信息")->value, "0X0136");
    EXPECT_EQ(form->Find("名称", "继电器2信息")->value, "FMG1_B");
    // 位号 is a hex field, so "9" stores bit 9.
    form->Find("位号", "继电器2信息")->value = "9";
    form->Find("文本3")->value = "#00FF00";
    ASSERT_TRUE(form->Confirm());
    EXPECT_EQ(gate.relay2.Name(), u"FMG1_B");
    EXPECT_EQ(gate.relay2.bit, 9);
    // The gate's 文本3 colour is stored at colours[5].
    EXPECT_EQ(gate.colours[5], Rgb(0, 255, 0));
}

TEST_F(SmallDialogs, ButtonAndStationNamesFindTheirCodes) {
    auto& button = dynamic_cast<CADButton&>(*PlaceObject(doc, {22, {10, 10}, {10, 10}}));
    auto form = MakePropertyForm(button, doc);
    // The button's own fields as typed before the lookup: it shows the panel
    // again and leaves them.
    std::string& selfReset = form->Find("自复")->value;
    // The self-reset flag is flipped from whatever it was, so the test can tell that the lookup
    // leaves the typed value in place.
    selfReset = selfReset == "1" ? "0" : "1";
    const std::string typedSelfReset = selfReset;
    form->Find("密码")->value = "双密码";
    form->Find("名称")->value = "闭塞";
    form->LookUp(*form->Find("名称"));
    // The name 闭塞 yields button number 0x0E43, and the field shows it at once.
    EXPECT_EQ(button.io.button, 0x0E43);
    EXPECT_EQ(form->Find("按钮号")->value, "0X0E43");
    EXPECT_EQ(form->Find("自复")->value, typedSelfReset);
    EXPECT_EQ(form->Find("密码")->value, "双密码");
    form->Find("名称")->value = "XYZ";
    form->LookUp(*form->Find("名称"));
    // An unmatched button name raises only kMsgButtonNameMismatch.
    EXPECT_EQ(Warnings(form->Said()), std::vector<std::string>{kMsgButtonNameMismatch});

    auto& box = dynamic_cast<CADStation&>(*PlaceObject(doc, {17, {300, 10}, {300, 10}}));
    auto station = MakePropertyForm(box, doc);
    // The station ID cannot be typed; only the name lookup sets it.
    EXPECT_FALSE(station->Find("ID")->enabled);
    station->Find("名称")->value = "东站";
    station->LookUp(*station->Find("名称"));
    EXPECT_EQ(box.id, 7);
    EXPECT_EQ(box.stationRow, 1);
    EXPECT_EQ(station->Find("ID")->value, "0X0007");
}

// A point must be typed as "x, y"; "10;10" makes Confirm fail before the typed width is taken, so
// the line keeps its placed width of 3.
TEST_F(SmallDialogs, ABadPointIsRefusedBeforeAnythingIsTakenOver) {
    auto& line = dynamic_cast<CADDeLine&>(*PlaceObject(doc, {19, {10, 10}, {200, 10}}));
    auto form = MakePropertyForm(line, doc);
    form->Find("宽度")->value = "7";
    form->Find("PT1")->value = "10;10";
    EXPECT_FALSE(form->Confirm());
    EXPECT_EQ(Warnings(form->Said()).size(), 1u);
    EXPECT_EQ(line.width, 3);
}

}  // namespace
}  // namespace velkor
