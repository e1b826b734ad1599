// Which form each class's dialog is, and the dialogs that need no rules of
// their own beyond their bound fields.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>

#include "common/Text.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "forms/DevicePanel.h"
#include "forms/FormFields.h"
#include "forms/RecordLookups.h"
#include "forms/SectionForm.h"
#include "forms/SignalForm.h"
#include "forms/SwitchForms.h"

namespace velkor {

namespace {

// Warning shown when a point field's text cannot be read; the rejected text is appended to it.
inline constexpr const char* kMsgBadPoint = "坐标无效（应为 x,y）：";

// "x,y" of a point field, and back.
std::string FormatPoint(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// Reads "x,y" by splitting at the first comma and trimming spaces (not tabs) from each side. For
// example, " 12 , -7 " gives (12, -7). "3,4,5" fails because the y text "4,5" is not read to its
// end. "3;4" fails because there is no comma, and "+3,4" fails because from_chars takes a leading
// minus but not a plus.
std::optional<Point> ParsePoint(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    Point p;
    const auto number = [](std::string_view s, int32_t& out) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    if (!number(text.substr(0, comma), p.x) || !number(text.substr(comma + 1), p.y))
        return std::nullopt;
    return p;
}

// The flood gate's dialog "防淹门属性": relay 1 is the device panel under
// "继电器1信息", whose name finds the two paired rows of the gate; relay 2
// stands under "继电器2信息"; then the six colours.
class FloodGateForm : public DevicePanelForm {
public:
    static constexpr const char* kRelay2 = "继电器2信息";

    // The base panel takes relay 1 and its "继电器1信息" group, while relay 2's station number and
    // record fields are added under the kRelay2 group. The gate's colours are split three and the
    // rest, as background and text.
    FloodGateForm(CADAfgDoor& gate, const FormContext& context)
        : DevicePanelForm("防淹门属性", gate, context.tables, context.ui, "继电器1信息"),
          gate_(gate),
          tables_(context.tables) {
        // A name typed in the panel looks up the paired rows and fills relay 1 (io) and relay2
        // together.
        SetLookUp([this](std::u16string_view text) {
            MatchPairedLingsan(tables_, text, gate_.io, gate_.relay2, Said());
        });
        Add(kRelay2, "车站号", FormField::Kind::Decimal).max = FormField::kU16;
        AddRecordFields(kRelay2);
        ShowRelay2();
        AddColours("背景", std::span(gate.colours).first(3));
        AddColours("文本", std::span(gate.colours).subspan(3));
        // Relay 2 after the panel and the colours.
        AfterConfirm([this] {
            // Relay 2 is written back from its own fields only on confirm, while relay 1 is
            // handled by the panel.
            TakeDecimal(*Find("车站号", kRelay2), gate_.relay2.station);
            TakeRecordNumbers(kRelay2, gate_.relay2);
            gate_.relay2.SetName(FromUtf8(Find("名称", kRelay2)->value));
        });
    }

    bool LookUpField(FormField& field) override {
        // Relay 2's name looks up only relay 2's record and shows its numbers. It does not go
        // through the paired lookup.
        if (&field == Find("名称", kRelay2)) {
            const std::u16string text = FromUtf8(field.value);
            MatchIoRecord(tables_, text, gate_.relay2, Said());
            ShowRecordNumbers(kRelay2, gate_.relay2);
            return true;
        }
        // Fields the panel does not look up return false, and relay 2 is left as shown.
        if (!DevicePanelForm::LookUpField(field)) return false;
        ShowRelay2();  // the paired match fills both relays
        return true;
    }

    bool Confirm() override {
        // The && stops at relay 2's name: when it does not fit, the panel's own Confirm does not
        // run.
        return NameFits(*Find("名称", kRelay2)) && DevicePanelForm::Confirm();
    }

private:
    void ShowRelay2() {
        Find("车站号", kRelay2)->value = FormatDecimalField(gate_.relay2.station);
        ShowRecord(kRelay2, gate_.relay2);
    }

    CADAfgDoor& gate_;
    const IoTables& tables_;
};

// "按钮属性": the device panel, whose name finds an input-table row or a
// panel-button function, then the button's own fields. The colours are taken
// before the type, which gives a new type its own colours, and the size after
// it where the user changed it.
std::unique_ptr<PropertyForm> ButtonForm(CADButton& button, const FormContext& context) {
    // The form's Said() is taken by address from the heap object, which stays in place when the
    // unique_ptr is returned.
    auto form = std::make_unique<DevicePanelForm>("按钮属性", button, context.tables, context.ui);
    const IoTables& tables = context.tables;
    form->SetLookUp([&button, &tables, said = &form->Said()](std::u16string_view text) {
        LookUpButtonName(tables, text, button.io, *said);
    });
    form->AddList("密码", {"无", "密码", "双密码"}, button.password);
    form->AddCheck("自复", button.selfReset);
    form->AddColour("背景1", button.background1);
    form->AddColour("背景2", button.background2);
    form->AddColour("文字1", button.text1);
    form->AddColour("文字2", button.text2);
    // SetType runs only for a different type, so keeping the type leaves the button's current
    // colours as they are.
    form->AddList("类型", {"普通", "方形", "圆形"}, button.type, [&button](int32_t type) {
        if (type != button.type) button.SetType(type);
    });
    // The button's rect is its size at origin 0,0. A window that exists is moved to the new size
    // with its canvas top-left kept.
    const auto resize = [&button](int32_t w, int32_t h) {
        button.rect = {0, 0, w, h};
        if (button.HasWindow())
            button.MoveWindow(Rect::FromOriginSize(button.GetCanvasRect().TopLeft(), {w, h}));
    };
    const int32_t width = button.rect.Width();
    const int32_t height = button.rect.Height();
    // width and height are the values shown at opening. A setter resizes only when its value
    // differs from that, using the other side as the rect holds it now. For example, a 40x20
    // button given width 50 becomes resize(50, 20).
    form->AddNumber("宽度", width, [&button, width, resize](int32_t w) {
        if (w != width) resize(w, button.rect.Height());
    });
    form->AddNumber("高度", height, [&button, height, resize](int32_t h) {
        if (h != height) resize(button.rect.Width(), h);
    });
    // After the setters have run, the label is placed against the button's final size.
    form->AfterConfirm([&button] { button.PlaceLabel(); });
    return form;
}

// "车站属性": the name looked up in the station table, the ID it gives, the
// button count, the box's size and its doors.
class StationBoxForm : public PropertyForm {
public:
    StationBoxForm(CADStation& box, const FormContext& context)
        : PropertyForm("车站属性", context.ui),
          box_(box),
          tables_(context.tables),
          width_(box.width),
          height_(box.height),
          upper_(box.upperDoor),
          lower_(box.lowerDoor) {
        // The name field is the one LookUpField answers for; the ID comes from that lookup.
        Add("", "名称", FormField::Kind::Name).value = ToUtf8(box.name);
        FormField& id = Add("", "ID", FormField::Kind::Hex);
        // The ID is shown as four hex digits of its low 16 bits.
        id.value = FormatHexField(static_cast<uint16_t>(box.id));
        id.enabled = false;  // given by the lookup
        AddList("按钮个数", {"0", "1", "2", "3", "4"}, box.buttonCount);
        // Width and height go straight into the box as they are taken. width_ and height_ keep the
        // opening values to compare against on confirm.
        AddNumber("宽度", box.width, [this](int32_t w) { box_.width = w; });
        AddNumber("高度", box.height, [this](int32_t h) { box_.height = h; });
        AddCheck("上侧门", box.upperDoor);
        AddCheck("下侧门", box.lowerDoor);
        AfterConfirm([this] {
            box_.name = FromUtf8(Find("名称")->value);
            // A new size or new doors lay the box out again.
            if (box_.width == width_ && box_.height == height_ && box_.upperDoor == upper_ &&
                box_.lowerDoor == lower_) {
                return;
            }
            if (box_.HasWindow()) {
                box_.MoveWindow(Rect::FromOriginSize(box_.GetCanvasRect().TopLeft(),
                                                     {box_.width, box_.height}));
            }
            box_.Layout();
        });
    }

    bool LookUpField(FormField& field) override {
        // Every other field is left to the caller (false).
        if (&field != Find("名称")) return false;
        // The lookup may rename the box and give it an ID. Both are shown back, the ID again as
        // 16-bit hex.
        LookUpStationBox(tables_, FromUtf8(field.value), box_, Said());
        field.value = ToUtf8(box_.name);
        Find("ID")->value = FormatHexField(static_cast<uint16_t>(box_.id));
        return true;
    }

private:
    CADStation& box_;
    const IoTables& tables_;
    // Snapshot of size and doors at opening; the doors are held as int32_t.
    int32_t width_, height_, upper_, lower_;
};

// "装饰线": width, colour and the two end points ("x,y" on the canvas).
std::unique_ptr<PropertyForm> DecorationLineForm(CADDeLine& line, Interaction& ui) {
    auto form = std::make_unique<PropertyForm>("装饰线", ui);
    form->AddNumber("宽度", line.width, [&line](int32_t w) { line.width = w; });
    form->AddColour("颜色", line.colour);
    // The two end points live in shared storage. Each setter lambda and the confirm lambda hold a
    // copy of the pointer, so the array lasts as long as the form's lambdas.
    auto ends = std::make_shared<std::array<Point, 2>>();
    // Text that ParsePoint cannot read is turned away with a warning naming it.
    const auto accepts = [said = &form->Said()](const std::string& text) {
        if (ParsePoint(text)) return true;
        said->Warning(kMsgBadPoint + text);
        return false;
    };
    const char* labels[] = {"PT1", "PT2"};
    // The fields show the ends in canvas coordinates, converted from the line's own p1 and p2.
    const Point points[] = {line.ToCanvas(line.p1), line.ToCanvas(line.p2)};
    for (size_t i = 0; i < 2; ++i) {
        form->AddText(
            labels[i], FormatPoint(points[i]),
            [ends, i](const std::string& text) { (*ends)[i] = *ParsePoint(text); }, accepts);
    }
    // The line laid out again from its ends, with its new width.
    form->AfterConfirm([&line, ends] {
        // Both ends are set together from the collected points before the shape is rebuilt.
        line.SetDragPoints((*ends)[0], (*ends)[1]);
        line.UpdateShape();
    });
    return form;
}

// "静态文字": text, face, colour, size (the character height) and bold.
std::unique_ptr<PropertyForm> TextForm(Label& label, Interaction& ui) {
    auto form = std::make_unique<PropertyForm>("静态文字", ui);
    form->AddText("文字", ToUtf8(label.text),
                  [&label](const std::string& text) { label.text = FromUtf8(text); });
    form->AddText("字体", ToUtf8(label.font.FaceName()),
                  [&label](const std::string& face) { label.font.SetFaceName(FromUtf8(face)); });
    form->AddColour("颜色", label.textColor);
    // Fonts store the character height negative.
    const int32_t size = std::abs(label.font.height);
    // The size field shows the height's magnitude: a stored -12 shows 12, and entering 14 stores
    // -14. Leaving 12 keeps the stored value, whatever its sign.
    form->AddNumber("大小", size, [&label, size](int32_t h) {
        if (h != size) label.font.height = -h;
    });
    // The check box starts set for a weight of 700 or more. Confirming writes back 700 or 400, so
    // a weight of 600 shows unchecked and becomes 400, and the label is fitted to its text again.
    auto bold = std::make_shared<int32_t>(label.font.weight >= 700 ? 1 : 0);
    form->AddCheck("粗体", *bold);
    form->AfterConfirm([&label, bold] {
        label.font.weight = *bold ? 700 : 400;
        label.FitToText();
    });
    return form;
}

std::unique_ptr<PropertyForm> MakeFormOf(CADGraphic& obj, CVelkorDoc& doc) {
    const FormContext context{doc.Io(), doc.UI(), doc.Settings().hasLogicSections != 0,
                              doc.Settings().logicSectionsPerSwitch};
    // Forms are chosen by the exact runtime class, compared by address. A subclass does not get
    // its parent's form, and a class listed here with no branch gets null.
    const RuntimeClass& cls = obj.GetRuntimeClass();
    const auto is = [&cls](const RuntimeClass& c) { return &cls == &c; };
    if (is(CADSection::Class())) {
        // The section form is given the logic-section flag and the tables directly rather than the
        // context.
        return std::make_unique<SectionForm>(static_cast<CADSection&>(obj), doc.Io(),
                                             context.hasLogicSections, doc.UI());
    }
    if (is(RailSwitch::Class()))
        return std::make_unique<SwitchForm>(static_cast<RailSwitch&>(obj), context);
    if (is(CADThreeSwitch::Class()))
        return std::make_unique<ThreeSwitchForm>(static_cast<CADThreeSwitch&>(obj), context);
    if (is(CADSignal::Class()))
        return std::make_unique<SignalForm>(static_cast<CADSignal&>(obj), context);
    if (is(CADAfgDoor::Class()))
        return std::make_unique<FloodGateForm>(static_cast<CADAfgDoor&>(obj), context);
    if (is(CADButton::Class())) return ButtonForm(static_cast<CADButton&>(obj), context);
    if (is(CADStation::Class()))
        return std::make_unique<StationBoxForm>(static_cast<CADStation&>(obj), context);
    if (is(CADDeLine::Class())) return DecorationLineForm(static_cast<CADDeLine&>(obj), doc.UI());
    if (is(Label::Class())) return TextForm(static_cast<Label&>(obj), doc.UI());
    if (is(Arrow::Class())) {
        return std::make_unique<DevicePanelForm>("箭头属性", static_cast<Arrow&>(obj), doc.Io(),
                                                 doc.UI());
    }
    if (is(ArrowLight::Class())) {
        auto& light = static_cast<ArrowLight&>(obj);
        auto form = std::make_unique<DevicePanelForm>("箭头指示灯属性", light, doc.Io(), doc.UI());
        form->AddColours("背景", light.colours);
        return form;
    }
    if (is(CADDeLight::Class())) {
        auto& lamp = static_cast<CADDeLight&>(obj);
        auto form = std::make_unique<DevicePanelForm>("装饰灯属性", lamp, doc.Io(), doc.UI());
        // The diameter shown is the lamp's width. A new one rebuilds the shape and then places the
        // label against it.
        form->AddNumber("直径", lamp.lamp.Width(), [&lamp](int32_t d) {
            lamp.SetDiameter(d);
            lamp.UpdateShape();
            lamp.PlaceLabel();
        });
        form->AddColours("背景", lamp.colours);
        return form;
    }
    if (is(CADDerailer::Class())) {
        auto& derailer = static_cast<CADDerailer&>(obj);
        auto form = std::make_unique<DevicePanelForm>("脱轨器属性", derailer, doc.Io(), doc.UI());
        form->AddColours("背景", std::span(derailer.colours).first(3));
        form->AddColours("文本", std::span(derailer.colours).subspan(3));
        // The derailer shows "T" whatever its name.
        form->AfterConfirm([&derailer] { derailer.nameLabel.text = u"T"; });
        return form;
    }
    if (is(CADSealCount::Class())) {
        auto& seal = static_cast<CADSealCount&>(obj);
        auto form = std::make_unique<DevicePanelForm>("铅封属性", seal, doc.Io(), doc.UI());
        form->AddColour("背景", seal.background);
        form->AddColour("文字背景", seal.textColour);
        form->AddCheck("是否显示名称", seal.showName);
        return form;
    }
    if (is(CADDoor::Class())) {
        // Point1 and Point2 are the door's ends S0 and S1 in its window; the
        // 30-pixel stubs follow them.
        auto& door = static_cast<CADDoor&>(obj);
        auto form = std::make_unique<DevicePanelForm>("屏蔽门属性", door, doc.Io(), doc.UI());
        form->AddNumber("Point1.X", door.s[0].x, [&door](int32_t v) { door.s[0].x = v; });
        form->AddNumber("Point1.Y", door.s[0].y, [&door](int32_t v) { door.s[0].y = v; });
        form->AddNumber("Point2.X", door.s[1].x, [&door](int32_t v) { door.s[1].x = v; });
        form->AddNumber("Point2.Y", door.s[1].y, [&door](int32_t v) { door.s[1].y = v; });
        form->AfterConfirm([&door] {
            // The stubs run 30 pixels inward along each end's row. With S0 at (10,5) and S1 at
            // (100,5), S2 is (40,5) and S3 is (70,5).
            door.s[2] = {door.s[0].x + 30, door.s[0].y};
            door.s[3] = {door.s[1].x - 30, door.s[1].y};
        });
        return form;
    }
    if (is(NavigableTrack::Class())) {
        auto& track = static_cast<NavigableTrack&>(obj);
        auto form = std::make_unique<PropertyForm>("地航", doc.UI());
        // The spacing shown is the distance between the tops of r1 and r2. Setting it moves the
        // tracks, then the label.
        form->AddNumber("间距", track.r2.top - track.r1.top, [&track](int32_t spacing) {
            track.SetSpacing(spacing);
            track.PlaceLabel();
        });
        return form;
    }
    return nullptr;
}
}  // namespace

std::unique_ptr<PropertyForm> MakePropertyForm(CADGraphic& obj, CVelkorDoc& doc) {
    auto form = MakeFormOf(obj, doc);
    // Only a form that exists records its opening.
    if (form) form->RememberOpening();
    return form;
}

CADGraphic* StationObjectOf(CVelkorDoc& doc, const CADGraphic* window) {
    // The std::function lets the lambda call itself. It walks the parts at any depth and is true
    // when g or any part below it is window.
    const std::function<bool(CADGraphic&)> holds = [&](CADGraphic& g) {
        if (&g == window) return true;
        std::vector<CADGraphic*> parts;
        g.CollectParts(parts);
        return std::any_of(parts.begin(), parts.end(), [&](CADGraphic* p) { return holds(*p); });
    };
    for (const auto& obj : doc.Objects()) {
        // The first top-level object in list order holding window is returned; null when none
        // does.
        if (holds(*obj)) return obj;
    }
    return nullptr;
}

ObjectEdit PropertiesEdit(CVelkorDoc& doc, CADGraphic& obj) {
    CADGraphic* owner = StationObjectOf(doc, &obj);
    // The edit names the top-level object that holds obj, or obj itself when no object of the
    // document holds it.
    return ObjectEdit(doc, "属性", {owner ? owner : &obj});
}

}  // namespace velkor
