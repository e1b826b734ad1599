/*
 * Builds code tables from other tables of a station. The physical-section table is built into a
 * caller's grid from the track-section code rows, one row per run of consecutive rows with the
 * same physical name, and is written later by TakePhysicalSectionCode. The track-section and cross
 * tables are rebuilt from element-code rows of one kind id, and the switch table from the switch
 * IO rows, with types taken from the switch objects. Each write goes through
 * TableRewrite(...).Commit() under the same edit label. The physical build reads the track-section
 * code table, so it reflects the last track-section build that was committed.
 */
#include "siemens/CodeBuilds.h"

#include "common/NameIndex.h"
#include "common/Text.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "tables/CodeTables.h"

namespace velkor {

namespace {}  // namespace

Outcome BuildPhysicalSectionCode(const CVelkorDoc& doc, std::vector<Row>& grid) {
    // The grid is emptied first, so a refusal or an overflow leaves it empty.
    grid.clear();
    // Nothing to build from: a table of one row of zeros would look built.
    if (doc.Codes().Table(kTrackSectionCode).empty()) {
        return Outcome::Refused(kMsgNoTrackSectionCodes);
    }
    Outcome out;
    // A rebuild gives about as many rows as the table has.
    grid.reserve(doc.Codes().physical.size() + 1);
    Row pending(PhysicalSectionCodeDesc().size);  // empty name, numbers 0
    // Only consecutive rows join a run, and a name that comes back after another name starts a new
    // row. With P1 (number 10, address 4), P1, P2 (number 12), the result is P1 with number 4 and
    // range 10..11, then P2 with range 12..12.
    for (const Row& t : doc.Codes().Table(kTrackSectionCode)) {
        const std::string physical = t.TextGbk(code::kTrackPhysicalName, code::kNameBytes);
        const std::string pendingName = pending.TextGbk(code::kPhysicalName, code::kNameBytes);
        if (physical != pendingName) {
            // A pending row with an empty name is not pushed, which drops the initial blank row.
            if (!pendingName.empty()) grid.push_back(pending);
            // A fresh row is used so that no field carries over from the previous run.
            pending = Row(PhysicalSectionCodeDesc().size);
            StoreFixedTextGbk(pending.Bytes().subspan(code::kPhysicalName, code::kNameBytes),
                              physical);
            pending.SetU16(code::kPhysicalNumber, t.U16(code::kTrackPhysicalAddress));
            pending.SetU16(code::kPhysicalFirst, t.U16(code::kNumber));
            pending.SetU16(code::kPhysicalLast, t.U16(code::kNumber));
        } else {
            // Also for the first, empty pending row: the run counts rows.
            const int64_t end = int64_t{pending.U16(code::kPhysicalLast)} + 1;
            // When NumberFits rejects the value, the grid is emptied and `out` is returned as
            // NumberFits left it. The row is reported as the grid size plus one.
            if (!NumberFits(out, "PhysicalSectionCode", grid.size() + 1, "终止编号", end,
                            kLargestNumber)) {
                grid.clear();
                return out;
            }
            pending.SetU16(code::kPhysicalLast, static_cast<uint16_t>(end));
        }
    }
    // The final run is always pushed, even if its name is empty.
    grid.push_back(pending);
    return out;
}

void TakePhysicalSectionCode(CVelkorDoc& doc, std::vector<Row> rows) {
    TableRewrite(doc, "创建码位表", TableId::Code(kPhysicalSectionCode), std::move(rows)).Commit();
}

void BuildTrackSectionCode(CVelkorDoc& doc) {
    auto& table = doc.Codes().Table(kTrackSectionCode);
    std::vector<Row> rows;
    // The reserve uses the old track-section table's size, and `table` is used for nothing else.
    rows.reserve(table.size());
    // The 地址号 of the first section row of each name.
    NameIndex<uint16_t> sectionAddress;
    sectionAddress.Reserve(doc.Io().Table(kSectionTable).size());
    for (const Row& s : doc.Io().Table(kSectionTable))
        sectionAddress.Insert(s.Name(), s.U16(io::kAddress));
    for (const Row& e : doc.Codes().Table(kElementCode)) {
        // Only element rows with kind id 207 are used.
        if (e.U16(code::kElementKindId) != 207) continue;
        Row r = CodeTables::NewRow(kTrackSectionCode);
        const std::u16string name = e.Text(code::kName, code::kElementNameBytes);
        // The physical name is the element name with its last character dropped, so "T12A" gives
        // "T12". An empty name stays empty.
        const std::u16string physical = name.empty() ? name : name.substr(0, name.size() - 1);
        r.SetU16(code::kNumber, e.U16(code::kElementAddress));
        r.SetText(code::kName, code::kNameBytes, name);
        r.SetU16(code::kTrackElementClass, 207);
        r.SetU16(code::kTrackElementIndex, 0);
        r.SetText(code::kTrackPhysicalName, code::kNameBytes, physical);
        const uint16_t* section = sectionAddress.Find(physical);
        // If no section row has that physical name, the address is 0xFFFF.
        r.SetU16(code::kTrackPhysicalAddress, section ? *section : uint16_t{0xFFFF});
        r.SetU16(code::kTrackDirection, 0);
        rows.push_back(std::move(r));
    }
    TableRewrite(doc, "创建码位表", TableId::Code(kTrackSectionCode), std::move(rows)).Commit();
}

void BuildCrossCode(CVelkorDoc& doc) {
    auto& table = doc.Codes().Table(kCrossCode);
    std::vector<Row> rows;
    rows.reserve(table.size());
    for (const Row& e : doc.Codes().Table(kElementCode)) {
        // The same pattern as the track-section build: only kind id 203 is used, and only the
        // address and name are copied.
        if (e.U16(code::kElementKindId) != 203) continue;
        Row r = CodeTables::NewRow(kCrossCode);
        r.SetU16(code::kNumber, e.U16(code::kElementAddress));
        r.SetText(code::kName, code::kNameBytes, e.Text(code::kName, code::kElementNameBytes));
        rows.push_back(std::move(r));
    }
    TableRewrite(doc, "创建码位表", TableId::Code(kCrossCode), std::move(rows)).Commit();
}

Outcome BuildSwitchCode(CVelkorDoc& doc) {
    // Built apart: a refusal leaves the table as it was.
    Outcome out;
    std::vector<Row> built;
    // The last two-way switch of each exact IO name decides the type.
    NameIndex<uint16_t> typeByName;
    for (const RailSwitch* sw : doc.ObjectsOf<RailSwitch>()) {
        const std::u16string name = sw->io.Name();
        // The type is always in 0..3.
        const auto type = static_cast<uint16_t>(sw->variant % 4);
        if (uint16_t* known = typeByName.Find(name)) {
            *known = type;
        } else {
            typeByName.Insert(name, type);
        }
    }
    const auto& rows = doc.Io().Table(kSwitchTable);
    built.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Row r = CodeTables::NewRow(kSwitchCode);
        const std::u16string name = rows[i].Name();
        // The number is the 0-based row index. It is checked before use and reported against row
        // i+1, and a failure returns before anything is committed.
        if (!NumberFits(out, "SwitchCode", i + 1, "Switch编号", static_cast<int64_t>(i),
                        kLargestNumber))
            return out;
        r.SetU16(code::kNumber, static_cast<uint16_t>(i));
        r.SetText(code::kName, code::kNameBytes, name);
        // A switch row with no object of that name keeps whatever NewRow put in the type field.
        if (const uint16_t* type = typeByName.Find(name)) r.SetU16(code::kSwitchType, *type);
        built.push_back(std::move(r));
    }
    TableRewrite(doc, "创建码位表", TableId::Code(kSwitchCode), std::move(built)).Commit();
    return out;
}

}  // namespace velkor
