#pragma once
// What a pointer resting on a device in the drawing tells: which device it
// is and the relays it is bound to.

#include <string>

namespace velkor {

class CADDevice;
class IoTables;

// "RailSwitch 1", then the 地址号 and 按钮号 as the grids show them, and for
// a switch the relays of its positions from its row of the switch table
// (headers as the table declares them). Lines end with '\n' between them.
std::string DeviceSummary(const CADDevice& device, const IoTables& tables);

}  // namespace velkor
