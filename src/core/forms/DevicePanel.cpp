/*
 * Builds the device panel that several property dialogs share: the IO record's station, name and
 * hexadecimal numbers, a button-valid check box and the display-name pair, all in one group.
 * Refresh loads the panel from the device, Edited keeps the display text in step with the follows
 * box, and LookUpField reloads the panel after a name lookup while keeping the dialog's display
 * choice. Confirm checks the name and then every bound field before it writes anything back.
 * DisplayNameGroup carries the follows flag and text between the dialog and the device.
 */
#include "forms/DevicePanel.h"

#include <cstdio>

#include "common/Text.h"
#include "forms/FormFields.h"
#include "forms/FormNames.h"
#include "forms/RecordLookups.h"

namespace velkor {

using form_names::kFollows;

namespace {
constexpr const char* kStation = "车站号";
constexpr const char* kName = "名称";
constexpr const char* kButtonValid = "按钮是否有效";
constexpr const char* kDisplay = "显示名称";
}  // namespace

DisplayNameGroup DisplayNameGroup::Of(const CADDevice& device) {
    // Any nonzero flag counts as following; the text is whatever the name label holds now.
    return {device.displayNameFollowsIoName != 0, device.nameLabel.text};
}

void DisplayNameGroup::SetFollows(bool ticked, std::u16string_view nameField,
                                  std::u16string_view clearedText) {
    follows = ticked;
    // Ticked with the name field "D1", the text becomes "D1"; cleared with the default
    // `clearedText`, it becomes empty.
    text = ticked ? nameField : clearedText;
}

void DisplayNameGroup::Confirm(CADDevice& device, std::u16string_view followedName) const {
    device.displayNameFollowsIoName = follows ? 1 : 0;
    // While following, the label takes `followedName` and the group's own text is ignored.
    device.nameLabel.text = follows ? std::u16string(followedName) : text;
}

DevicePanelForm::DevicePanelForm(std::string title, CADDevice& device, const IoTables& tables,
                                 Interaction& ui, std::string group)
    : PropertyForm(std::move(title), ui),
      device_(device),
      tables_(tables),
      buttonValidField_(FindI32Field(device, "buttonValid")),
      group_(std::move(group)) {
    using K = FormField::Kind;
    // The station is bound as a decimal field, while the record's address, button, word and bit
    // numbers are bound as hexadecimal by BindRecordFields.
    BindDecimal(group_, kStation, device.io.station);
    BindRecordFields(group_, device.io);
    BindField(
        group_, kButtonValid, K::Check, {},
        [this] { return FormatCheckField(buttonValidField_ && *buttonValidField_); },
        [this](const FormField& f) {
            // With no member to write, the box's state is dropped.
            if (buttonValidField_) *buttonValidField_ = f.Checked() ? 1 : 0;
        })
        .enabled = buttonValidField_ != nullptr;
    Add(group_, kFollows, K::Check);
    Add(group_, kDisplay, K::Text);
    // The follows and display fields are only added, not bound, so they stay empty until this call
    // fills them.
    Refresh();
}

void DevicePanelForm::Refresh() {
    ShowBoundFields(group_);
    // The name field has no show function of its own, so it is set by hand after the bound fields
    // are shown.
    Panel(kName).value = ToUtf8(device_.io.Name());
    const DisplayNameGroup group = DisplayNameGroup::Of(device_);
    Panel(kFollows).value = group.follows ? "1" : "0";
    Panel(kDisplay).value = ToUtf8(group.text);
    Panel(kDisplay).enabled = group.TextEnabled();
}

void DevicePanelForm::Edited(FormField& field) {
    // Only the follows box is handled here; every other edit leaves the panel as it is.
    if (&field != &Panel(kFollows)) return;
    DisplayNameGroup group;
    // The name is taken as typed, not from the device, so the display shows a name that has not
    // yet been confirmed.
    group.SetFollows(field.Checked(), FromUtf8(Panel(kName).value));
    Panel(kDisplay).value = ToUtf8(group.text);
    Panel(kDisplay).enabled = group.TextEnabled();
}

bool DevicePanelForm::LookUpField(FormField& field) {
    if (&field != &Panel(kName)) return false;
    const std::string typed = field.value;
    const std::u16string nameBefore = device_.io.Name();
    if (lookUp_) {
        lookUp_(FromUtf8(field.value));
    } else {
        MatchIoRecord(tables_, FromUtf8(field.value), device_.io, Said());
    }
    device_.PlaceLabel();
    // The numbers show the device again; the display-name group keeps what
    // the dialog shows, a following name taking the looked-up one.
    const std::string follows = Panel(kFollows).value;
    const std::string display = Panel(kDisplay).value;
    Refresh();
    // A lookup that gave the record no new name leaves the typed one.
    if (device_.io.Name().empty() || device_.io.Name() == nameBefore) Panel(kName).value = typed;
    Panel(kFollows).value = follows;
    Panel(kDisplay).enabled = follows != "1";
    // A following display copies the name field after the line above, so it shows either the
    // looked-up name or the typed one.
    Panel(kDisplay).value = follows == "1" ? Panel(kName).value : display;
    return true;
}

bool DevicePanelForm::Confirm() {
    // The name and all bound fields are checked before any member is written, so a refusal leaves
    // the device untouched.
    if (!NameFits(Panel(kName))) return false;
    if (!BoundFieldsAccepted()) return false;
    IORecord& io = device_.io;
    // The name is set first so that the group's Confirm receives the new name as the followed one.
    io.SetName(FromUtf8(Panel(kName).value));
    DisplayNameGroup group{Panel(kFollows).Checked(), FromUtf8(Panel(kDisplay).value)};
    group.Confirm(device_, io.Name());
    // The panel's numbers and button-valid flag, then the host's own fields.
    TakeBoundFields();
    return true;
}

}  // namespace velkor
