/*
 * Builds the hover text for a device. The first line is the class title, falling back to the
 * runtime class name, followed by the IO name. The second line holds the address and button
 * numbers, each formatted by the input tables' own description. A rail switch whose name is found
 * in the switch table gets a third line with its two relay fields from that row.
 */
#include "forms/DeviceSummary.h"

#include "devices/StationClasses.h"

#include <array>

#include "common/Bytes.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "devices/RailSwitch.h"
#include "tables/IoTables.h"
#include "tables/RecordDesc.h"

namespace velkor {

namespace {

// "地址号 18": a number of the device's IO record with the header and in
// the form the input tables declare for its place.
std::string Numbered(size_t offset, uint16_t value) {
    const RecordDesc& desc = InputRecordDesc(kSectionTable);
    // The image is zero-filled and only two bytes at `offset` are written, so `offset` plus two
    // must fit within io::kHeader.
    std::array<uint8_t, io::kHeader> image{};
    PutU16LE(image.data() + offset, value);
    for (const FieldDesc& f : desc.fields) {
        // The first field declared at this offset supplies both the header and the display format;
        // if no field is declared there, the result is empty.
        if (f.offset == offset) return std::string(f.header) + " " + desc.Show(f, image);
    }
    return {};
}

}  // namespace

std::string DeviceSummary(const CADDevice& device, const IoTables& tables) {
    const std::u16string name = device.io.Name();
    const char* title = StationClassTitle(device.GetRuntimeClass().name);
    std::string out = title ? title : device.GetRuntimeClass().name;
    if (!name.empty()) out += " " + ToUtf8(name);
    out += "\n" + Numbered(io::kAddress, device.io.address) + "  " +
           Numbered(io::kButton, device.io.button);
    // A device that is not a switch, or has no name, stops after the numbers line.
    if (dynamic_cast<const RailSwitch*>(&device) == nullptr || name.empty()) return out;
    const Row* row = tables.FindByName(name);
    // A name found in a different table adds no relay line.
    if (row == nullptr || tables.TableOf(row) != kSwitchTable) return out;
    const RecordDesc& desc = InputRecordDesc(kSwitchTable);
    std::string relays;
    for (const FieldDesc& f : desc.fields) {
        // Only the two relay offsets are kept, and they appear in the order the table declares
        // them.
        if (f.offset != io::kSwitchDBJ && f.offset != io::kSwitchFBJ) continue;
        if (!relays.empty()) relays += "  ";
        relays += std::string(f.header) + " " + desc.Show(f, row->Bytes());
    }
    if (!relays.empty()) out += "\n" + relays;
    return out;
}

}  // namespace velkor
