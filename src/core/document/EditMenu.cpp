/*
 * Acts on the menu's object: deletes it, realigns a device's label, rotates a rail switch, or sets
 * a switch's stretch mode. Label alignment and rotation are each one undo step.
 */
#include "document/EditMenu.h"

#include "devices/CADDevice.h"
#include "devices/RailSwitch.h"
#include "document/DocumentEdit.h"

namespace velkor {

void EditMenu::Delete() {
    if (CADGraphic* obj = Live()) doc_.DeleteObject(obj);
    object_ = nullptr;
}

void EditMenu::AlignName() {
    CADGraphic* obj = Live();
    if (!obj || !AsDevice(obj)) return;
    ObjectEdit edit(doc_, "名字对齐", {obj});
    obj->PlaceLabel();
    edit.Commit();
}

void EditMenu::SetStretchMode(int mode) {
    // Set without an ObjectEdit, so it is not an undo step.
    if (auto* sw = dynamic_cast<RailSwitch*>(Live())) sw->stretchMode = mode;
}

void EditMenu::RotateSwitch(double radians) {
    auto* sw = dynamic_cast<RailSwitch*>(Live());
    if (!sw) return;
    ObjectEdit edit(doc_, "旋转", {sw});
    sw->Rotate(radians);
    edit.Commit();
}

}  // namespace velkor
