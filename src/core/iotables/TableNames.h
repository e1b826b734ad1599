#pragma once
// The tables of a station declared once: how every command, dialog and
// export names a table, its title, its record description, its dialog's
// grid, and what its dialog lets a user do.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/CodeTables.h"
#include "tables/IoTables.h"
#include "tables/TableId.h"

namespace velkor {

class CVelkorDoc;
class Row;
struct RecordDesc;
struct GridDesc;

// The name `tables` prints above the table and lists first.
std::string TableName(TableId table);

// What a table's dialog offers in its menus, and how it ends; velkor-cli's
// table-export and table-import take the tables whose dialogs export and
// import.
struct TableActions {
    bool build = false;           // 创建码位表
    bool append = false;          // 添加
    bool insert = false;          // 插入
    bool remove = false;          // 删除
    bool exportWorkbook = false;  // 导出Excel
    bool importWorkbook = false;  // 从Excel导入
    // 确定 and 取消 end the dialog; otherwise the close box stores the grid.
    bool confirm = false;
};

struct TableInfo {
    TableId id;
    // Every name a command takes: the first is the one `tables` prints, then
    // the ribbon's Chinese name, the dialog's title, the file stem and the
    // record name, as far as the table has them.
    std::vector<std::string> names;
    const char* title;         // the dialog's title; the relation has no dialog
    const RecordDesc* record;  // its stored rows
    const GridDesc* grid;      // its dialog's columns; null for the relation
    TableActions actions;
};

// Every table in the order `tables` prints them.
const std::vector<TableInfo>& TableRegistry();
const TableInfo& Table(TableId table);
const std::vector<TableId>& AllTables();

// A table by any of its names: the ribbon's Chinese name, the dialog's
// title, the file stem, the record name or the short English name, ASCII
// letters in any case. Nothing for an unknown name.
std::optional<TableId> TableByName(std::string_view name);

// The table's rows in the station (changed through a DocumentEdit), and the
// description of its records.
const std::vector<Row>& TableRows(const CVelkorDoc& doc, TableId table);
const RecordDesc& TableRecord(TableId table);

// "区段/Section, 道岔/Switch, ..." for a refusal that lists the names.
std::string TableNamesHelp();

}  // namespace velkor
