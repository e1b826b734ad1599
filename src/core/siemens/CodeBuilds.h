#pragma once
#include <optional>
#include <vector>

#include "common/Outcome.h"
#include "tables/IoTables.h"

namespace velkor {

class CVelkorDoc;

inline constexpr const char* kAskBuildCodes = "是否确定创建码位表？";
inline constexpr const char* kAskBuildCodesCaption = "提示";
inline constexpr const char* kMsgNoTrackSectionCodes =
    "TrackSectionCode 中没有记录，无法创建物理区段码位表";

// "创建码位表" of the code tables that are derived from other data.
// PhysicalSectionCode: runs of TrackSectionCode rows with one physical name.
// Fills `rows`; the dialog keeps them in its grid until it is closed.
// Refused, with no rows, when TrackSectionCode is empty or a 终止编号 would
// pass 65,535.
Outcome BuildPhysicalSectionCode(const CVelkorDoc& doc, std::vector<Row>& rows);
// Takes the rows of a closed PhysicalSectionCode grid into the document.
void TakePhysicalSectionCode(CVelkorDoc& doc, std::vector<Row> rows);
// The others change the document's table at once.
void BuildTrackSectionCode(CVelkorDoc& doc);  // ElementCode rows of kind 207
void BuildCrossCode(CVelkorDoc& doc);         // ElementCode rows of kind 203
// The switch input table and the drawing; refused, with the table
// unchanged, when a Switch编号 would pass 65,535.
Outcome BuildSwitchCode(CVelkorDoc& doc);

}  // namespace velkor
