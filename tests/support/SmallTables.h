#pragma once
#include "tables/IoTables.h"

namespace velkor::testing {

// A few input-table rows of every kind the name lookups and the section
// combinations look in: signal X1, switch 5, the lingsan rows FMG_1, FMG-2,
// FMG_3 and FMGX, the station 东站 (ID 12) and section 3DG.
inline IoTables SmallTables() {
    IoTables t;
    Row signal = IoTables::NewRow(kSignalTable);
    signal.SetName(u"X1");
    AssignAddresses(kSignalTable, signal, 5);
    t.Append(kSignalTable, signal);
    Row sw = IoTables::NewRow(kSwitchTable);
    sw.SetName(u"5");
    AssignAddresses(kSwitchTable, sw, 2);
    sw.SetU16(io::kSwitchDBJ, 0x0203);
    t.Append(kSwitchTable, sw);
    for (const char16_t* name : {u"FMG_1", u"FMG-2", u"FMG_3", u"FMGX"}) {
        Row misc = IoTables::NewRow(kLingsanTable);
        misc.SetName(name);
        AssignAddresses(kLingsanTable, misc, static_cast<uint16_t>(t.Table(kLingsanTable).size()));
        t.Append(kLingsanTable, misc);
    }
    Row station = IoTables::NewRow(kStationTable);
    station.SetText(io::kStationName, io::kStationNameBytes, u"东站");
    station.SetU16(io::kStation, 12);
    t.Append(kStationTable, station);
    Row section = IoTables::NewRow(kSectionTable);
    section.SetName(u"3DG");
    AssignAddresses(kSectionTable, section, 7);
    section.SetU16(io::kSectionGJ, 0x0101);
    t.Append(kSectionTable, section);
    return t;
}

}  // namespace velkor::testing
