/*
 * Helpers behind the table dialogs: reading a grid cell as a 16-bit hex or decimal number, turning
 * a 类型 name into its signal type index, building a new row with its relays unset, and rebuilding
 * the section combinations from a grid of names. The station version of ConfirmSectionCombinations
 * wraps the table version in a TablesEdit and commits only after every grid row has resolved, so a
 * refused grid leaves the combination list as it was and commits nothing.
 */
#include "iotables/TableEditing.h"

#include <cctype>

#include "common/Numbers.h"
#include "common/Text.h"
#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"

#include <algorithm>

namespace velkor {

std::optional<uint16_t> ParseHexField(std::string_view text) {
    // The reader is given 0xFFFF as its limit, so any value it accepts fits the cast to uint16_t
    // below without loss.
    const NumberText read = ReadHexNumber(text, 0xFFFF);
    if (!read) return std::nullopt;
    return static_cast<uint16_t>(read.value);
}

std::optional<uint16_t> ParseDecimalField(std::string_view text) {
    const NumberText read = ReadDecimalNumber(text, 0xFFFF);
    if (!read) return std::nullopt;
    return static_cast<uint16_t>(read.value);
}

uint16_t SignalTypeFromName(std::u16string_view name) {
    // Each entry is converted from UTF-8 and compared whole; the first equal entry's index is the
    // type, and 0xFFFF means no entry matched.
    for (size_t i = 0; i < kSignalTypeNames.size(); ++i) {
        if (FromUtf8(kSignalTypeNames[i]) == name) return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}

Row NewEditorRow(int table, uint16_t n) {
    Row r = IoTables::NewRow(table);
    r.SetName(u"");
    r.SetU16(io::kStation, 0);
    // Marks each listed field offset as unset with 0xFFFF; which fields are listed depends on the
    // table, and the other tables keep the defaults NewRow gave them.
    const auto unset = [&r](std::initializer_list<size_t> offsets) {
        for (size_t o : offsets) r.SetU16(o, 0xFFFF);
    };
    switch (table) {
        case kSectionTable:
            unset({io::kSectionGJ, io::kSectionFWZTJ});
            break;
        case kSwitchTable:
            unset({io::kSwitchDBJ, io::kSwitchFBJ, io::kSwitchSJ});
            break;
        case kLogicSectionTable:
            unset({io::kLogicPhysicalAddress});
            break;
        case kLingsanTable:
            unset({io::kLingsanRelay});
            break;
        default:
            break;
    }
    // Only the station table carries a station name text, and it is cleared here like the row
    // name.
    if (table == kStationTable) r.SetText(io::kStationName, io::kStationNameBytes, u"");
    // AssignAddresses runs after the defaults are written, numbering the row for position n.
    AssignAddresses(table, r, n);
    return r;
}

Status ConfirmSectionCombinations(IoTables& t,
                                  const std::vector<std::array<std::u16string, 3>>& grid,
                                  size_t* failedRow) {
    // Every row is resolved before the list changes, so a name that is in
    // no table leaves the list as it was.
    std::vector<Row> built;
    const IoNameIndex names(t);
    for (size_t r = 0; r < grid.size(); ++r) {
        const auto& cells = grid[r];
        // Up to three names per combination; empty cells are skipped, so {"1G", "", "3G"} gives
        // count 2 with names in slots 0 and 2.
        Row e(MutiSectionDesc().size);
        uint32_t count = 0;
        for (size_t j = 0; j < 3; ++j) {
            if (cells[j].empty()) continue;
            ++count;
            e.SetText(io::kComboNames + io::kNameBytes * j, io::kNameBytes, cells[j]);
            const Row* row = names.Find(cells[j]);
            // Returning here happens before t is touched, because the new rows are only gathered
            // in built.
            if (!row) {
                if (failedRow) *failedRow = r;
                return Status::Refused(kMsgCombinationNotFound);
            }
            // The combination copies the found row's address and GJ relay into the slot matching
            // the name's column.
            e.SetU16(io::kComboAddresses + 2 * j, row->U16(io::kAddress));
            e.SetU16(io::kComboGJ + 2 * j, row->U16(io::kSectionGJ));
        }
        e.SetU32(io::kComboCount, count);
        built.push_back(std::move(e));
    }
    // Reached only when every grid row resolved; the whole list is replaced, so rows missing from
    // the grid are gone.
    t.combinations = std::move(built);
    return {};
}

Status ConfirmSectionCombinations(CVelkorDoc& doc,
                                  const std::vector<std::array<std::u16string, 3>>& grid,
                                  size_t* failedRow) {
    TablesEdit edit(doc, "区段组合");
    // On refusal the function returns before Commit, so the edit is not committed.
    if (Status s = ConfirmSectionCombinations(edit.Io(), grid, failedRow); !s) return s;
    edit.Commit();
    return {};
}

}  // namespace velkor
