#pragma once
// One vocabulary for naming a table on the command line or in a test: every
// command that takes a table takes the same names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

class CVelkorDoc;
class Row;
struct RecordDesc;

struct TableId {
    enum class Kind { Input, Combination, Relation, Code };
    Kind kind = Kind::Input;
    // The input table (Kind::Input) or the code table, -1 for
    // PhysicalSectionCode (Kind::Code); 0 otherwise.
    int index = 0;

    // The name `tables` prints above the table and lists first.
    std::string Name() const;
    bool operator==(const TableId&) const = default;
};

// Every table in the order `tables` prints them.
const std::vector<TableId>& AllTables();

// A table by any of its names: the ribbon's Chinese name, the dialog's
// title, the file stem, the record name or the short English name, ASCII
// letters in any case. Nothing for an unknown name.
std::optional<TableId> TableByName(std::string_view name);

// The table's rows in the station, and the description of its records.
const std::vector<Row>& TableRows(const CVelkorDoc& doc, TableId table);
const RecordDesc& TableRecord(TableId table);

// "区段/Section, 道岔/Switch, ..." for a refusal that lists the names.
std::string TableNamesHelp();

}  // namespace velkor
