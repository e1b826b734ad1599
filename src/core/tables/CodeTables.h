#pragma once
#include <array>
#include <vector>

#include "tables/IoTables.h"

namespace velkor {

struct StationDir;
struct TableFileContext;

// The five Siemens code tables by code-table index; PhysicalSectionCode
// stands apart with its own routine and rows.
enum CodeTableIndex : int {
    kPhysicalSectionCode = -1,
    kTrackSectionCode = 0,
    kElementCode = 1,
    kCrossCode = 2,
    kSwitchCode = 3,
    kSwitSectCode = 4,
};
inline constexpr int kSiemensTableCount = 5;

// Where the fields of the code tables' rows lie. The record descriptions
// place their fields here, and every generator and dialog writes and reads
// rows through these names.
namespace code {
inline constexpr size_t kNameBytes = 16;  // the names of every table but ElementCode
inline constexpr size_t kNumber = 0;      // the row's number in every Siemens table
inline constexpr size_t kName = 2;
// PhysicalSectionCode
inline constexpr size_t kPhysicalName = 0;
inline constexpr size_t kPhysicalNumber = 16;  // 物理区段编号
inline constexpr size_t kPhysicalFirst = 18;   // 起始编号
inline constexpr size_t kPhysicalLast = 20;    // 终止编号
// TrackSectionCode
inline constexpr size_t kTrackElementClass = 18;  // 元素类
inline constexpr size_t kTrackElementIndex = 20;  // 元素索引
inline constexpr size_t kTrackPhysicalName = 22;  // 物理区段名称
inline constexpr size_t kTrackPhysicalAddress = 38;
inline constexpr size_t kTrackDirection = 40;
// ElementCode
inline constexpr size_t kElementNameBytes = 64;  // ixl_element
inline constexpr size_t kElementKind = 66;       // ixl_ele_kind, 16 bytes
inline constexpr size_t kElementKindId = 82;     // ixl_elekind_id
inline constexpr size_t kElementAddress = 96;    // IxL地址号
inline constexpr size_t kElementIoType = 98;     // IO类型
inline constexpr size_t kElementInput = 100;     // 输入地址
inline constexpr size_t kElementOutput = 102;    // 输出地址
// CrossCode: the addresses of switches A to D, then the section's.
inline constexpr size_t kCrossSwitches = 18;
inline constexpr size_t kCrossSection = 26;
// SwitchCode
inline constexpr size_t kSwitchType = 18;      // 道岔类型
inline constexpr size_t kSwitchElements = 20;  // A, B, C: element class and address
// SwitSectCode
inline constexpr size_t kSwitSectAddress = 18;   // 道岔区段地址号
inline constexpr size_t kSwitSectElements = 20;  // A, B, C: element type and address
}  // namespace code

inline constexpr const char* kMsgSaveCodesFailed = "保存码位失败，无法打开文件";
inline constexpr const char* kMsgReadCodesFailed = "读取码位失败，无法打开文件";

const RecordDesc& PhysicalSectionCodeDesc();
// A code table's record description, kPhysicalSectionCode included.
const RecordDesc& CodeTableDesc(int codeTableIndex);

// The six code tables of a station.
struct CodeTables {
    std::vector<Row> physical;  // PhysicalSectionCode
    std::array<std::vector<Row>, kSiemensTableCount> tables;

    // A code table's rows by index, kPhysicalSectionCode included.
    std::vector<Row>& Table(int index) {
        return index == kPhysicalSectionCode ? physical : tables[static_cast<size_t>(index)];
    }
    const std::vector<Row>& Table(int index) const {
        return index == kPhysicalSectionCode ? physical : tables[static_cast<size_t>(index)];
    }
    void Clear(int index) { Table(index).clear(); }
    // Rows with their defaults.
    static Row NewPhysicalRow();
    static Row NewRow(int codeTableIndex);
    // The row a code-table dialog adds: a SwitSectCode row starts with the
    // SwitchCode pattern of unset addresses.
    static Row NewDialogRow(int codeTableIndex);
    size_t Bytes() const;

    friend bool operator==(const CodeTables&, const CodeTables&) = default;
};

// The code-table file routines: PhysicalSectionCode first, then the five
// Siemens tables in index order; .le files under x86/ATP, .be under ppc/ATP.
void SerializePhysicalSectionCode(const TableFileContext& doc, const StationDir& dir, bool storing);
void SerializeCodeTables(const TableFileContext& doc, const StationDir& dir, bool storing);

}  // namespace velkor
