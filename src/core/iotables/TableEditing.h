#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Status.h"
#include "tables/IoTables.h"

namespace velkor {

class CVelkorDoc;

inline constexpr const char* kMsgBadDecimal = "输入的十进制数据无效";
inline constexpr const char* kMsgBadHex = "输入的十六进制数据无效";
inline constexpr const char* kMsgConfirmDelete = "确认删除这个设备？";
inline constexpr const char* kMsgCombinationNotFound =
    "输入表中没有找到对应的设备，请确认区段输入表中数据！";

// A 16-bit field's number as the grids read it (see ReadHexNumber and
// ReadDecimalNumber): an empty text is 0; nothing for a text that is not a
// number or a number over 0xFFFF.
std::optional<uint16_t> ParseHexField(std::string_view text);
std::optional<uint16_t> ParseDecimalField(std::string_view text);

// The signal type of a 类型 cell: the index of the equal type name, or
// 0xFFFF when it is none of the eighteen.
uint16_t SignalTypeFromName(std::u16string_view name);

// A row as a table dialog adds it: empty name, station 0, every relay (and
// a logic section's physical address) unset, numbered for position n.
Row NewEditorRow(int tableIndex, uint16_t n);

// "区段组合" confirmed: rebuilds every combination from the grid's names.
// Refused when a name is in no table: `failedRow` names the row and the
// list is left as it was.
Status ConfirmSectionCombinations(IoTables& t,
                                  const std::vector<std::array<std::u16string, 3>>& grid,
                                  size_t* failedRow = nullptr);
// The same on the station, as one undoable step "区段组合" (the dialog's
// 确定 and velkor-cli combine).
Status ConfirmSectionCombinations(CVelkorDoc& doc,
                                  const std::vector<std::array<std::u16string, 3>>& grid,
                                  size_t* failedRow = nullptr);

}  // namespace velkor
