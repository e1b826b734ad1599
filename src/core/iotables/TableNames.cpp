#include "iotables/TableNames.h"

#include <cctype>

#include "document/CVelkorDoc.h"
#include "iotables/TableGrid.h"
#include "tables/CodeTables.h"
#include "tables/IoTables.h"

namespace velkor {

namespace {

struct Names {
    TableId id;
    std::vector<std::string> names;  // the first is the one `tables` prints
};

const std::vector<Names>& NameTable() {
    static const std::vector<Names> table = [] {
        std::vector<Names> t;
        static constexpr const char* kShort[kInputTableCount] = {"section", "switch",  "signal",
                                                                 "logic",   "lingsan", "station"};
        static constexpr const char* kRibbon[kInputTableCount] = {
            "区段", "道岔", "信号机", "逻辑区段", "零散信息", "车站信息表"};
        static constexpr const char* kStems[kInputTableCount] = {
            "Section", "Switch", "Signal", "LogicSection", "LingSan", "Station"};
        for (int i = 0; i < kInputTableCount; ++i) {
            t.push_back(
                {{TableId::Kind::Input, i},
                 {kShort[i], kRibbon[i], kStems[i], InputTableTitle(i), InputRecordDesc(i).name}});
        }
        t.push_back({{TableId::Kind::Combination, 0},
                     {"muti", "区段组合", "MutiSection", MutiSectionDesc().name}});
        t.push_back(
            {{TableId::Kind::Relation, 0}, {"relation", "Relation", AddressRelationDesc().name}});
        t.push_back(
            {{TableId::Kind::Code, -1}, {PhysicalSectionCodeDesc().name, CodeGridDesc(-1).title}});
        for (int i = 0; i < kSiemensTableCount; ++i) {
            t.push_back({{TableId::Kind::Code, i}, {CodeTableDesc(i).name, CodeGridDesc(i).title}});
        }
        return t;
    }();
    return table;
}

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

std::string TableId::Name() const {
    for (const Names& n : NameTable()) {
        if (n.id == *this) return n.names.front();
    }
    return {};
}

const std::vector<TableId>& AllTables() {
    static const std::vector<TableId> all = [] {
        std::vector<TableId> ids;
        for (const Names& n : NameTable()) ids.push_back(n.id);
        return ids;
    }();
    return all;
}

std::optional<TableId> TableByName(std::string_view name) {
    for (const Names& n : NameTable()) {
        for (const std::string& candidate : n.names) {
            if (SameName(name, candidate)) return n.id;
        }
    }
    return std::nullopt;
}

const std::vector<Row>& TableRows(const CVelkorDoc& doc, TableId table) {
    switch (table.kind) {
        case TableId::Kind::Input:
            return doc.io.Table(table.index);
        case TableId::Kind::Combination:
            return doc.io.combinations;
        case TableId::Kind::Relation:
            return doc.io.relations;
        case TableId::Kind::Code:
            break;
    }
    return table.index < 0 ? doc.codes.physical : doc.codes.Table(table.index);
}

const RecordDesc& TableRecord(TableId table) {
    switch (table.kind) {
        case TableId::Kind::Input:
            return InputRecordDesc(table.index);
        case TableId::Kind::Combination:
            return MutiSectionDesc();
        case TableId::Kind::Relation:
            return AddressRelationDesc();
        case TableId::Kind::Code:
            break;
    }
    return table.index < 0 ? PhysicalSectionCodeDesc() : CodeTableDesc(table.index);
}

std::string TableNamesHelp() {
    std::string help;
    for (const Names& n : NameTable()) {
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
