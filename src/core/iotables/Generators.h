#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Outcome.h"

namespace velkor {

class CVelkorDoc;
class Row;

inline constexpr const char* kAskTransfer =
    "如果本站包含逻辑区段，请确认已经输入逻辑IO表，该功能不可逆，请保存好数据！";
inline constexpr const char* kTransferOptionsTitle = "输入表属性";
inline constexpr const char* kMsgNoTransferOptions = "请先设置输入板属性！";
inline constexpr const char* kMsgTransferDone = "输入表数据生成完毕!";
inline constexpr const char* kMsgValidationOk = "(^_^)";

// "读取输入板": copies the relay addresses of the input tables into the
// devices of the classes the person ticks, reporting devices not found.
// Cancelled when the person stopped it before it ran; the devices not
// found are its warnings.
Outcome TransferInputTables(CVelkorDoc& doc);
// The transfer itself, for the classes ticked in the six boxes (信号机, 区段,
// 道岔, 表示灯, 按钮, 车站), without questions: the devices not found.
Outcome TransferInputTablesInto(CVelkorDoc& doc, const std::vector<bool>& boxes);
// The same with the row lookup given: any lookup that finds what
// IoTables::FindByName finds gives the same result.
using RowLookup = std::function<const Row*(std::u16string_view name)>;
Outcome TransferInputTablesInto(CVelkorDoc& doc, const std::vector<bool>& boxes,
                                const RowLookup& names);

// "校验数据": reports the table files that were missing or damaged when the
// station was opened, else the first fault of the input tables (after the
// continuity message, which does not stop it) or "(^_^)". Done when the
// tables are sound (no fault at all), else refused with the faults said.
Outcome ValidateInputTables(CVelkorDoc& doc);
// The fault of a file the open found unlike the station's last save.
inline constexpr const char* kMsgFileUnlikeLastSave = "车站文件与上次保存时写下的不同：";

// One fault that "校验数据" finds: its message as the message box says it,
// the row it concerns and the row it conflicts with (input-table index and
// row), where there are such rows.
struct ValidationFault {
    struct Place {
        int table;
        size_t row;
        bool operator==(const Place&) const = default;
    };
    std::string message;
    std::optional<Place> where;
    std::optional<Place> partner;
    // False for the address gap, which is said and gone past.
    bool stops = true;
    // A value held by more rows than two (a name, an address, a relay):
    // every row that holds it, in table order, and the value said once
    // ("设备名称冲突：NO").
    std::vector<Place> holders;
    std::string value;
    // The value is one across every table (a relay address), not one per
    // table (a name, an address number).
    bool acrossTables = false;
};
// Every fault, not only the first, in the order "校验数据" looks for them.
// A value that more than two rows hold is one fault listing all of them
// ("设备名称冲突：NO（527 行）"), not a chain of pairs.
std::vector<ValidationFault> FindValidationFaults(CVelkorDoc& doc);

}  // namespace velkor
