/*
 * Keeps a registry of the tables, built once on first use. Each entry pairs a TableId with the
 * names it can be found by, a title, its record description, its grid layout (none for the
 * relation) and the context-menu actions it offers. Lookup by id, lookup by name and the help text
 * all walk this registry in one order: input tables, combinations, the relation, then the code
 * tables.
 */
#include "iotables/TableNames.h"

#include <cctype>
#include <utility>

#include "document/CVelkorDoc.h"
#include "iotables/TableGrid.h"
#include "tables/CodeTables.h"
#include "tables/IoTables.h"

namespace velkor {

namespace {

// Input tables get five names: short name, ribbon label, file stem, dialog title and record name.
// names[0] is what TableName returns, and names[1] is the first of the pair TableNamesHelp shows.
std::vector<TableInfo> Build() {
    std::vector<TableInfo> t;
    static constexpr const char* kShort[kInputTableCount] = {"section", "switch",  "signal",
                                                             "logic",   "lingsan", "station"};
    static constexpr const char* kRibbon[kInputTableCount] = {"区段",     "道岔",     "信号机",
                                                              "逻辑区段", "零散信息", "车站信息表"};
    static constexpr const char* kStems[kInputTableCount] = {"Section",      "Switch",  "Signal",
                                                             "LogicSection", "LingSan", "Station"};
    // An input table's rows are added, inserted and deleted from the context
    // menu, which also exchanges them with a workbook.
    const TableActions input{.append = true,
                             .insert = true,
                             .remove = true,
                             .exportWorkbook = true,
                             .importWorkbook = true};
    for (int i = 0; i < kInputTableCount; ++i) {
        const TableId id = TableId::Input(i);
        t.push_back(
            {id,
             {kShort[i], kRibbon[i], kStems[i], InputTableTitle(i), InputRecordDesc(i).name},
             InputTableTitle(i),
             &InputRecordDesc(i),
             &GridDescOf(id),
             input});
    }
    t.push_back({TableId::Combinations(),
                 {"muti", "区段组合", "MutiSection", MutiSectionDesc().name},
                 "区段组合",
                 &MutiSectionDesc(),
                 &CombinationGridDesc(),
                 {.append = true, .remove = true, .confirm = true}});
    t.push_back({TableId::Relation(),
                 {"relation", "Relation", AddressRelationDesc().name},
                 "",
                 &AddressRelationDesc(),
                 nullptr,
                 {}});
    // The code tables keep the menu items of their own dialogs: SwitSectCode
    // is not built but edited, ElementCode is built and edited, SwitchCode's
    // rows can be deleted.
    for (int code = kPhysicalSectionCode; code < kSiemensTableCount; ++code) {
        const TableId id = TableId::Code(code);
        // Only SwitSectCode is never built, only SwitSectCode and ElementCode take new rows, and
        // SwitchCode may also delete rows.
        const bool edited = code == kSwitSectCode || code == kElementCode;
        t.push_back({id,
                     {CodeTableDesc(code).name, CodeGridDesc(code).title},
                     CodeGridDesc(code).title,
                     &CodeTableDesc(code),
                     &GridDescOf(id),
                     {.build = code != kSwitSectCode,
                      .append = edited,
                      .insert = edited,
                      .remove = edited || code == kSwitchCode,
                      .exportWorkbook = true}});
    }
    return t;
}

// For example, "Signal" equals "SIGNAL", but a different length, or any differing byte at or above
// 0x80, fails.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters fold; the bytes of Chinese names compare as they are.
        if (x != y && (x >= 0x80 || y >= 0x80 || std::tolower(x) != std::tolower(y))) return false;
    }
    return true;
}

}  // namespace

// Built on the first call, which also builds the grid layouts through GridDescOf and CodeGridDesc.
const std::vector<TableInfo>& TableRegistry() {
    static const std::vector<TableInfo> tables = Build();
    return tables;
}

// An id missing from the registry gets the first entry, the first input table's.
const TableInfo& Table(TableId table) {
    for (const TableInfo& t : TableRegistry()) {
        if (t.id == table) return t;
    }
    return TableRegistry().front();
}

std::string TableName(TableId table) { return Table(table).names.front(); }

const std::vector<TableId>& AllTables() {
    static const std::vector<TableId> all = [] {
        std::vector<TableId> ids;
        for (const TableInfo& t : TableRegistry()) ids.push_back(t.id);
        return ids;
    }();
    return all;
}

// The first entry in registry order with any matching name wins; nullopt when none matches.
std::optional<TableId> TableByName(std::string_view name) {
    for (const TableInfo& n : TableRegistry()) {
        for (const std::string& candidate : n.names) {
            if (SameName(name, candidate)) return n.id;
        }
    }
    return std::nullopt;
}

// Code ids leave the switch and are read from the document's code tables.
const std::vector<Row>& TableRows(const CVelkorDoc& doc, TableId table) {
    switch (table.kind) {
        case TableId::Kind::Input:
            return doc.Io().Table(table.index);
        case TableId::Kind::Combination:
            return doc.Io().combinations;
        case TableId::Kind::Relation:
            return doc.Io().relations;
        case TableId::Kind::Code:
            break;
    }
    return doc.Codes().Table(table.index);
}

const RecordDesc& TableRecord(TableId table) { return *Table(table).record; }

// For example, the help begins "区段/section, 道岔/switch", and the combinations appear as
// "区段组合/muti".
std::string TableNamesHelp() {
    std::string help;
    for (const TableInfo& n : TableRegistry()) {
        if (!help.empty()) help += ", ";
        // An input table and the combinations by their Chinese and short
        // names; the others by their file stems.
        const bool chinese =
            n.id.kind == TableId::Kind::Input || n.id.kind == TableId::Kind::Combination;
        help += chinese ? n.names[1] + "/" + n.names[0] : n.names[0];
    }
    return help;
}

}  // namespace velkor
