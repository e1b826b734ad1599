#pragma once
// The name lookups of the device dialogs: a typed name finds its input-table
// row, whose numbers the device takes; a name found nowhere is said in
// `said`, for the dialog to show.
#include <string>

#include "common/Outcome.h"
#include "devices/IORecord.h"
#include "tables/IoTables.h"

namespace velkor {

class CADSignal;
class CADThreeSwitch;
class CADStation;
class RailSwitch;

inline constexpr const char* kMsgNoMatchingName = "IO表中没有名称 %s 匹配的设备";
inline constexpr const char* kMsgNoMatchingDevice = "IO表中没有名称匹配的设备";
// Name-matching services of the device dialogs.
// The record takes the name and the four numbers of the row of that name;
// a signal with a second button also its 按钮号2 (from a signal row). Not
// found: numbers unset and "IO表中没有名称匹配的设备".
bool MatchIoRecord(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said,
                   CADSignal* signal = nullptr);
// As MatchIoRecord with the message naming the name.
bool MatchNamedRecord(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said);
// The three-way switch dialog: the IO record under the text, then logic
// record k (k < logic sections per switch) under "text_A", "text_B" ...
bool MatchThreeWayLogicSections(const IoTables& t, std::u16string_view text, CADThreeSwitch& sw,
                                int perSwitch, Outcome& said);
// The two-way switch dialog: each of the first logic records under its own
// name, then the switch-section record under the text.
bool MatchTwoWaySwitchRecords(const IoTables& t, std::u16string_view text, RailSwitch& sw,
                              int perSwitch, Outcome& said);
// The two miscellaneous rows whose names, cut at "_" (or "-"), equal the
// text fill the two records; both empty and the message when not two.
bool MatchPairedLingsan(const IoTables& t, std::u16string_view text, IORecord& first,
                        IORecord& second, Outcome& said);
// The 车站ID of the first station row of that station name, or 0xFFFF.
uint16_t MatchStation(const IoTables& t, std::u16string_view text);

inline constexpr const char* kMsgButtonNameMismatch = "按钮名称不匹配，请检查按钮名";

// The station box dialog's name lookup: the first station row of that
// station name gives the box its name, row (from 1) and ID; otherwise
// "车站信息表中没有名称匹配的车站" and nothing changes.
bool LookUpStationBox(const IoTables& t, std::u16string_view text, CADStation& box, Outcome& said);
// The button dialog's name lookup: an input-table row of that name gives the
// IO record; else a panel function gives its code as button number; else
// "按钮名称不匹配，请检查按钮名".
bool LookUpButtonName(const IoTables& t, std::u16string_view text, IORecord& rec, Outcome& said);

}  // namespace velkor
