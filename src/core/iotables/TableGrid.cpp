/*
 * Builds the column layouts of the table dialogs once, on first use, from the record descriptions,
 * and implements TableGrid, the editable copy of a table's rows. Load turns each record into UTF-8
 * cell texts through FromRecord. The in-place editor and the relay dialog change those texts
 * through Edit and SetRelay, and Records turns them back into records through ToRecord, starting
 * from each row's own record so fields the grid does not show keep their values. Insert and Delete
 * act on `current` and then renumber the following rows through Renumber, which sends each row
 * through ToRecord and FromRecord. The free functions at the end check the new-row dialogs and
 * store finished rows into the document.
 */
#include "iotables/TableGrid.h"

#include <cstdio>

#include "common/Numbers.h"
#include "common/Text.h"
#include "devices/CADSignal.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "iotables/TableEditing.h"
#include "iotables/TableNames.h"
#include "tables/CodeTables.h"

namespace velkor {

namespace {

using Kind = GridColumn::Kind;

// The signal relay headers in the order of their relay index 0..9, which MakeDesc stores in
// GridColumn::relay and SignalTypeHasRelay receives; for example, "DJ" is index 6.
constexpr const char* kSignalRelayHeaders[10] = {"LXJ", "ZXJ", "DXJ", "TXJ", "LUXJ",
                                                 "YXJ", "DJ",  "2DJ", "DDJ", "SGJ"};

// The columns of a dialog by header, in its order, from the table's record
// description; `relays` lists the relay columns.
GridDesc MakeDesc(int table, int width, std::vector<const char*> headers,
                  std::vector<const char*> relays, int firstWidth = 80) {
    const RecordDesc& record = InputRecordDesc(table);
    GridDesc d{TableId::Input(table), InputTableTitle(table), width, {}};
    for (const char* h : headers) {
        const FieldDesc* f = record.Field(h);
        // The field's format picks Text, Decimal or Hex. A header listed in `relays` becomes
        // Relay, and in the signal table it also gets its index in kSignalRelayHeaders, while "类型"
        // there becomes SignalType. Every header must name a field of the record, since `f` is
        // dereferenced.
        Kind kind = f->format == FieldFormat::Text      ? Kind::Text
                    : f->format == FieldFormat::Decimal ? Kind::Decimal
                                                        : Kind::Hex;
        int relay = -1;
        for (const char* r : relays) {
            if (std::string_view(r) == h) kind = Kind::Relay;
        }
        if (table == kSignalTable && kind == Kind::Relay) {
            for (int i = 0; i < 10; ++i) {
                if (std::string_view(kSignalRelayHeaders[i]) == h) relay = i;
            }
        }
        if (table == kSignalTable && std::string_view(h) == "类型") kind = Kind::SignalType;
        // Only the first column takes firstWidth (240 for the station table); the others are 80
        // wide.
        d.columns.push_back({h, f, kind, relay, d.columns.empty() ? firstWidth : 80});
    }
    return d;
}

// Formats one number with a printf pattern; 16 bytes hold the longest result used here, "0XFFFF"
// or five decimal digits.
std::string Format(const char* pattern, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

// A relay column of the signal table, the only kind whose cells depend on the row's signal type;
// relay columns of other tables keep relay -1.
bool IsSignalRelay(const GridColumn& c) { return c.kind == Kind::Relay && c.relay >= 0; }

}  // namespace

// Built on the first call and shared by every grid, which keeps a reference to it. descs[table]
// and d[kSignalTable] pick by position, so the initializer's order has to match the input table
// indexes, and `table` must lie in 0..kInputTableCount-1.
const GridDesc& InputGridDesc(int table) {
    static const std::array<GridDesc, kInputTableCount> descs = [] {
        std::array<GridDesc, kInputTableCount> d{
            MakeDesc(kSectionTable, 604,
                     {"名称", "地址号", "按钮号", "字号", "位号", "GJ", "FWZTJ"}, {"GJ", "FWZTJ"}),
            MakeDesc(kSwitchTable, 684,
                     {"名称", "地址号", "按钮号", "字号", "位号", "DBJ", "FBJ", "SJ"},
                     {"DBJ", "FBJ", "SJ"}),
            MakeDesc(kSignalTable, 1404,
                     {"名称", "地址号", "按钮号", "字号", "位号", "按钮号2", "类型", "LXJ", "ZXJ",
                      "DXJ", "TXJ", "LUXJ", "YXJ", "DJ", "2DJ", "DDJ", "SGJ"},
                     {"LXJ", "ZXJ", "DXJ", "TXJ", "LUXJ", "YXJ", "DJ", "2DJ", "DDJ", "SGJ"}),
            MakeDesc(kLogicSectionTable, 524,
                     {"名称", "地址号", "字号", "位号", "物理区段地址号", "物理区段名称"}, {}),
            MakeDesc(kLingsanTable, 524, {"名称", "地址号", "按钮号", "字号", "位号", "继电器"},
                     {"继电器"}),
            MakeDesc(kStationTable, 364, {"名称", "车站ID"}, {}, 240),
        };
        // The signal type's names are wider.
        d[kSignalTable].columns[6].width = 90;
        return d;
    }();
    return descs[static_cast<size_t>(table)];
}

// Three text columns named after the combination record's fields, with window width 0. Load fills
// their cells straight from the record rather than through FromRecord.
const GridDesc& CombinationGridDesc() {
    static const GridDesc desc = [] {
        const RecordDesc& record = MutiSectionDesc();
        GridDesc d{TableId::Combinations(), "区段组合", 0, {}};
        for (const char* h : {"区段-1", "区段-2", "区段-3"})
            d.columns.push_back({h, record.Field(h), Kind::Text, -1, 60});
        return d;
    }();
    return desc;
}

// One array holds the physical-section code grid in slot 0 and code table i in slot i + 1. Each
// grid shows every record field, text fields as Text and all others as Decimal. The lookup
// subtracts kPhysicalSectionCode from `codeTable`.
const GridDesc& CodeGridDesc(int codeTable) {
    static const std::array<GridDesc, kSiemensTableCount + 1> descs = [] {
        static constexpr const char* kTitles[kSiemensTableCount] = {
            "西门子逻辑区段码位表", "西门子元素码位表", "西门子Cross码位表", "西门子Switch码位表",
            "西门子道岔区段码位表"};
        static constexpr int kWidths[kSiemensTableCount] = {674, 1664, 674, 854, 854};
        std::array<GridDesc, kSiemensTableCount + 1> d;
        const auto make = [](const RecordDesc& record, const char* title, int width, int column,
                             int code) {
            GridDesc g{TableId::Code(code), title, width, {}};
            for (const FieldDesc& f : record.fields) {
                g.columns.push_back({f.header, &f,
                                     f.type == FieldType::Text ? Kind::Text : Kind::Decimal, -1,
                                     column});
            }
            return g;
        };
        d[0] =
            make(PhysicalSectionCodeDesc(), "西门子物理区段码位表", 524, 120, kPhysicalSectionCode);
        for (int i = 0; i < kSiemensTableCount; ++i)
            d[static_cast<size_t>(i + 1)] = make(CodeTableDesc(i), kTitles[i], kWidths[i], 90, i);
        return d;
    }();
    return descs[static_cast<size_t>(codeTable - kPhysicalSectionCode)];
}

// Code tables first, then input tables; any other id, the relation included, yields the
// combination layout.
const GridDesc& GridDescOf(TableId table) {
    if (table.IsCode()) return CodeGridDesc(table.index);
    return table.IsInput() ? InputGridDesc(table.index) : CombinationGridDesc();
}

// -1 both for an unknown name and for the name of a table that is not an input table.
int InputTableByName(std::string_view name) {
    const auto id = TableByName(name);
    return id && id->IsInput() ? id->index : -1;
}

namespace {
// The number field of a code table's rows.
size_t CodeNumberOffset(int codeTable) {
    return codeTable == kPhysicalSectionCode ? code::kPhysicalNumber : code::kNumber;
}
}  // namespace

// Reads the type from the text in the 类型 cell (column 6 of the signal grid) rather than from the
// record, so the colours follow an edit of that cell before the row is stored.
int TableGrid::SignalTypeOf(const GridRow& row) const {
    return SignalTypeFromName(FromUtf8(row.cells[6]));
}

// Only relay columns are coloured. For example, a signal row whose type lacks DJ shows that column
// black; OpensRelayDialog is then false, and the in-place editor takes the cell.
TableGrid::Colour TableGrid::CellColour(size_t row, size_t column) const {
    const GridColumn& c = desc_.columns[column];
    if (c.kind != Kind::Relay) return Colour::White;
    if (IsSignalRelay(c) && !SignalTypeHasRelay(SignalTypeOf(rows_[row]), c.relay))
        return Colour::Black;
    return Colour::Green;
}

// Fills every cell from the record: text fields converted to UTF-8, decimals as plain digits, hex
// and relay fields as 0X%04X. A signal relay the type lacks is left as an empty cell, and a type
// outside kSignalTypeNames shows an empty 类型 cell. The record is kept in the row for ToRecord.
void TableGrid::FromRecord(const Row& record, GridRow& row) const {
    row.record = record;
    row.cells.assign(desc_.columns.size(), {});
    // -1 outside the signal table; there IsSignalRelay is false for every column, so the type is
    // never consulted.
    const int type = desc_.table.IsInput(kSignalTable) ? record.U16(io::kSignalType) : -1;
    for (size_t i = 0; i < desc_.columns.size(); ++i) {
        const GridColumn& c = desc_.columns[i];
        const FieldDesc& f = *c.field;
        switch (c.kind) {
            case Kind::Text:
                row.cells[i] = ToUtf8(record.Text(f.offset, f.size));
                break;
            case Kind::Decimal:
                row.cells[i] = Format("%u", record.U16(f.offset));
                break;
            case Kind::SignalType:
                row.cells[i] = type >= 0 && static_cast<size_t>(type) < kSignalTypeNames.size()
                                   ? kSignalTypeNames[static_cast<size_t>(type)]
                                   : "";
                break;
            case Kind::Relay:
                if (IsSignalRelay(c) && !SignalTypeHasRelay(type, c.relay)) break;
                [[fallthrough]];
            case Kind::Hex:
                row.cells[i] = Format("0X%04X", record.U16(f.offset));
                break;
        }
    }
}

// Writes each cell back over a copy of the row's own record. A decimal or hex text that does not
// parse leaves the old value in place, with a warning into said_ only when `report` is set;
// Renumber passes false. A signal relay is checked against the type already written back, because
// 类型 comes before the relays in the column order.
Row TableGrid::ToRecord(const GridRow& row, bool report) {
    Row record = row.record;
    for (size_t i = 0; i < desc_.columns.size(); ++i) {
        const GridColumn& c = desc_.columns[i];
        const FieldDesc& f = *c.field;
        const std::string& text = row.cells[i];
        switch (c.kind) {
            case Kind::Text: {
                const std::u16string value = FromUtf8(text);
                // A text that does not fit its field is stored empty.
                const bool fits = ToGbk(value).size() < f.size;
                // For example, a 16-byte field takes at most 15 GBK bytes, the same limit
                // TextRefusal applies with size - 1.
                record.SetText(f.offset, f.size, fits ? value : u"");
                break;
            }
            case Kind::Decimal:
                if (const auto v = ParseDecimalField(text)) {
                    record.SetU16(f.offset, *v);
                } else if (report) {
                    said_.Warning(kMsgBadGridDecimal);
                }
                break;
            case Kind::SignalType:
                record.SetU16(f.offset, SignalTypeFromName(FromUtf8(text)));
                break;
            case Kind::Relay:
                // A relay the row's type lacks stays unset.
                if (IsSignalRelay(c) && !SignalTypeHasRelay(record.U16(io::kSignalType), c.relay)) {
                    // 0xFFFF is written whatever the cell holds.
                    record.SetU16(f.offset, 0xFFFF);
                    break;
                }
                [[fallthrough]];
            case Kind::Hex:
                if (const auto v = ParseHexField(text)) {
                    record.SetU16(f.offset, *v);
                } else if (report) {
                    said_.Warning(kMsgBadHex);
                }
                break;
        }
    }
    return record;
}

// Replaces all rows and clears `current`. The combination grid is filled here directly; every
// other grid goes through FromRecord.
void TableGrid::Load(const std::vector<Row>& records) {
    rows_.clear();
    current = -1;
    if (desc_.table == TableId::Combinations()) {
        // A combination shows as many of its names as it counts.
        for (const Row& entry : records) {
            GridRow row{std::vector<std::string>(3), entry};
            // For example, count 2 fills cells 0 and 1 and leaves cell 2 empty; count 0 still
            // shows the first name.
            const uint32_t count = entry.U32(io::kComboCount);
            for (size_t k = 0; k < 3; ++k) {
                if (k == 0 || k < count) {
                    const FieldDesc& f = *desc_.columns[k].field;
                    row.cells[k] = ToUtf8(entry.Text(f.offset, f.size));
                }
            }
            rows_.push_back(std::move(row));
        }
        return;
    }
    for (const Row& record : records) {
        GridRow row;
        FromRecord(record, row);
        rows_.push_back(std::move(row));
    }
}

// Warnings for numbers that do not parse collect in said_, to be read with TakeSaid.
std::vector<Row> TableGrid::Records() {
    std::vector<Row> out;
    out.reserve(rows_.size());
    for (const GridRow& row : rows_) out.push_back(ToRecord(row, true));
    return out;
}

// Meant for the combination grid, whose rows have three cells; the names come from the cells, not
// from the records.
std::vector<std::array<std::u16string, 3>> TableGrid::CombinationNames() const {
    std::vector<std::array<std::u16string, 3>> out;
    for (const GridRow& row : rows_) {
        out.push_back({FromUtf8(row.cells[0]), FromUtf8(row.cells[1]), FromUtf8(row.cells[2])});
    }
    return out;
}

bool TableGrid::OpensRelayDialog(size_t row, size_t column) const {
    return CellColour(row, column) == Colour::Green;
}

// Empty for text and signal-type columns, and for a signal relay shown black. Decimal and hex
// columns must read as a number up to 0xFFFF; otherwise the message joins the column's fault with
// NumberFaultText.
std::string TableGrid::NumberRefusal(size_t row, size_t column, std::string_view text) const {
    const GridColumn& c = desc_.columns[column];
    bool hex = false;
    switch (c.kind) {
        case Kind::Decimal:
            break;
        case Kind::Relay:
            // A relay the row lacks is never stored: any text may stand there.
            if (!OpensRelayDialog(row, column)) return {};
            [[fallthrough]];
        case Kind::Hex:
            hex = true;
            break;
        case Kind::Text:
        case Kind::SignalType:
            return {};
    }
    const NumberText read = hex ? ReadHexNumber(text, 0xFFFF) : ReadDecimalNumber(text, 0xFFFF);
    if (read) return {};
    return std::string(hex ? kMsgBadHex : kMsgBadDecimal) + "：" +
           NumberFaultText(read, text, hex, 0xFFFF);
}

// Checks StoredTextProblem first, then the GBK length against the field size less one. For
// example, a 16-byte field allows 15 bytes, which ToRecord also keeps with `< f.size`.
std::string TableGrid::TextRefusal(size_t column, std::string_view text) const {
    const GridColumn& c = desc_.columns[column];
    if (c.kind != Kind::Text) return {};
    if (const std::string problem = StoredTextProblem(text); !problem.empty()) {
        return problem + "：" + std::string(text);
    }
    const size_t limit = c.field->size - 1;
    if (ToGbk(FromUtf8(text)).size() <= limit) return {};
    char message[512];
    std::snprintf(message, sizeof message, kMsgCellTooLong, static_cast<int>(limit),
                  std::string(text).c_str());
    return message;
}

// Text checks run before number checks, and only a text that passes both reaches the cell. A
// number is rewritten from its parsed value, so Records later parses exactly what the grid shows.
Status TableGrid::Edit(size_t row, size_t column, std::string_view text) {
    const GridColumn& c = desc_.columns[column];
    if (std::string refused = TextRefusal(column, text); !refused.empty()) {
        return Status::Refused("第 " + std::to_string(row + 1) + " 行“" + c.header + "”" + refused);
    }
    if (std::string refused = NumberRefusal(row, column, text); !refused.empty()) {
        return Status::Refused(refused + "（第 " + std::to_string(row + 1) + " 行“" + c.header +
                               "”）");
    }
    // A number shows as the grid writes it ("0x5" becomes 0X0005), as it
    // will when the table is opened again.
    const bool hex =
        c.kind == Kind::Hex || (c.kind == Kind::Relay && OpensRelayDialog(row, column));
    if (hex) {
        rows_[row].cells[column] = Format("0X%04X", ReadHexNumber(text, 0xFFFF).value);
    } else if (c.kind == Kind::Decimal) {
        rows_[row].cells[column] = std::to_string(ReadDecimalNumber(text, 0xFFFF).value);
    } else {
        rows_[row].cells[column] = std::string(text);
    }
    return {};
}

std::string TableGrid::RelayTitle(size_t row, size_t column) const {
    return rows_[row].cells[0] + " : " + desc_.columns[column].header;
}

// Splits the 16-bit cell into its high and low byte: 0X0305 gives board 3, position 5. A cell that
// does not parse reads as 0, 0.
std::pair<uint16_t, uint16_t> TableGrid::Relay(size_t row, size_t column) const {
    const uint16_t v = ParseHexField(rows_[row].cells[column]).value_or(0);
    return {static_cast<uint16_t>(v / 256), static_cast<uint16_t>(v % 256)};
}

// The inverse of Relay: board 3, position 5 give 3*256+5 = 773, written 0X0305. Bits above 16 are
// masked off.
void TableGrid::SetRelay(size_t row, size_t column, uint16_t board, uint16_t position) {
    rows_[row].cells[column] =
        Format("0X%04X", static_cast<unsigned>((board * 256 + position) & 0xFFFF));
}

bool TableGrid::NewRowNeedsDialog() const {
    return desc_.table.IsInput(kSwitchTable) || desc_.table.IsInput(kSignalTable);
}

// Positions past the end append. Code rows start from the CodeTables defaults with their number
// set to the position. Combination rows are blank, with a record sized to MutiSectionDesc. Input
// rows come from NewEditorRow; switch and signal rows also take the dialog's name, and signal rows
// its type as well.
void TableGrid::InsertRow(size_t position, const NewRow& input) {
    if (position > rows_.size()) position = rows_.size();
    GridRow row;
    if (desc_.IsCodeTable()) {
        // A code row of the dialog's defaults, numbered by its position.
        const int code = desc_.table.index;
        Row record = code == kPhysicalSectionCode ? CodeTables::NewPhysicalRow()
                                                  : CodeTables::NewDialogRow(code);
        record.SetU16(CodeNumberOffset(code), static_cast<uint16_t>(position));
        FromRecord(record, row);
    } else if (!desc_.table.IsInput()) {
        row.cells.assign(3, {});
        row.record = Row(MutiSectionDesc().size);
    } else {
        Row record = NewEditorRow(desc_.table.index, static_cast<uint16_t>(position));
        // The logic-section grid shows no 按钮号: its new rows have none.
        if (desc_.table.IsInput(kLogicSectionTable)) record.SetU16(io::kButton, 0xFFFF);
        if (NewRowNeedsDialog()) record.SetName(input.name);
        if (desc_.table.IsInput(kSignalTable)) record.SetU16(io::kSignalType, input.signalType);
        FromRecord(record, row);
    }
    rows_.insert(rows_.begin() + static_cast<long>(position), std::move(row));
}

// Each row is rebuilt from its cells without warnings, shifted, and shown again, so a cell whose
// text fails to parse reverts to its record's value. Code tables shift their number field. Input
// tables get new addresses through AssignAddresses; for example, 地址号 12 with delta +1 is assigned
// 13.
void TableGrid::Renumber(size_t first, int delta) {
    if (desc_.IsCodeTable()) {
        const size_t o = CodeNumberOffset(desc_.table.index);
        for (size_t i = first; i < rows_.size(); ++i) {
            Row record = ToRecord(rows_[i], false);
            record.SetU16(o, static_cast<uint16_t>(record.U16(o) + delta));
            FromRecord(record, rows_[i]);
        }
        return;
    }
    for (size_t i = first; i < rows_.size(); ++i) {
        Row record = ToRecord(rows_[i], false);
        const uint16_t button = record.U16(io::kButton);
        AssignAddresses(desc_.table.index, record,
                        static_cast<uint16_t>(record.U16(io::kAddress) + delta));
        // The 按钮号 saved before AssignAddresses is put back for logic sections, whose grid does not
        // show it and whose new rows hold 0xFFFF there.
        if (desc_.table.IsInput(kLogicSectionTable)) record.SetU16(io::kButton, button);
        FromRecord(record, rows_[i]);
    }
}

// For example, in ElementCode with current row 4 numbered 7, the new row goes in at 4 and gets 7
// instead of 4. Rows from 5 on, the old row 4 included, then go up by one, so that row becomes 8.
// The combination grid is not renumbered.
bool TableGrid::Insert(const NewRow& input) {
    if (current < 0 || static_cast<size_t>(current) >= rows_.size()) return false;
    const size_t at = static_cast<size_t>(current);
    current = -1;
    // An ElementCode row takes the number of the row it goes before.
    const bool element = desc_.table.IsCode(kElementCode);
    const uint16_t selected = element ? ToRecord(rows_[at], false).U16(code::kNumber) : 0;
    InsertRow(at, input);
    if (element) {
        Row record = ToRecord(rows_[at], false);
        record.SetU16(code::kNumber, selected);
        FromRecord(record, rows_[at]);
    }
    if (desc_.table != TableId::Combinations()) Renumber(at + 1, +1);
    return true;
}

// `current` is cleared before the question is asked, so declining the delete also drops the
// selection. Combination rows go without asking.
bool TableGrid::Delete() {
    if (current < 0 || static_cast<size_t>(current) >= rows_.size()) return false;
    const size_t at = static_cast<size_t>(current);
    current = -1;
    if (desc_.table == TableId::Combinations()) {
        rows_.erase(rows_.begin() + static_cast<long>(at));
        return true;
    }
    if (!ui_.AskYesNo(kMsgConfirmDelete)) return false;
    rows_.erase(rows_.begin() + static_cast<long>(at));
    // SwitchCode and ElementCode keep the numbers of the rows after it.
    if (desc_.IsCodeTable() && !desc_.table.IsCode(kSwitSectCode)) return true;
    // For example, deleting a row of the section grid moves every later row's address down by one.
    Renumber(at, -1);
    return true;
}

// A kind with sub-kinds takes the types firstType to firstType + (number of sub-kinds - 1), as
// NewSignalType adds the sub-kind index.
const std::vector<NewSignalKind>& NewSignalKinds() {
    static const std::vector<NewSignalKind> kinds = {
        {"一显", {}, 0},
        {"两显", {"蓝白", "红白", "红黄", "红绿"}, 1},
        {"三显", {"红绿白", "红绿引导", "红黄引导", "红黄引导白"}, 5},
        {"四显", {"红绿2绿调车白", "红绿黄引导"}, 9},
        {"五显", {"双黄", "调白"}, 11},
        {"六显", {"1黄绿红双黄引导白", "1黄绿红双黄引导白调车"}, 13},
        {"七显", {}, 15},
        {"三方向出站", {}, 16},
        {"虚拟", {}, 17},
    };
    return kinds;
}

namespace {
// Name checks shared by the new-row dialogs: StoredTextProblem first, then the GBK size must stay
// below io::kNameBytes. A refusal is said as a warning, with the name put in place of %s.
bool RowNameFits(std::u16string_view name, Outcome& said) {
    if (const std::string problem = StoredTextProblem(ToUtf8(name)); !problem.empty()) {
        said.Warning("名称" + problem + "：" + ToUtf8(name));
        return false;
    }
    if (ToGbk(name).size() < io::kNameBytes) return true;
    std::string message = kMsgRowNameTooLong;
    message.replace(message.find("%s"), 2, ToUtf8(name));
    said.Warning(message);
    return false;
}
}  // namespace

// The length is counted in UTF-16 units. For example, kind 1 (两显) with sub-kind 2 gives 1 + 2 = 3,
// while a kind without sub-kinds ignores subKind and gives its firstType.
std::optional<uint16_t> NewSignalType(std::u16string_view name, int kind, int subKind,
                                      Outcome& said) {
    if (name.empty() || name.size() > 16) {
        said.Warning(kMsgNewSignalName);
        return std::nullopt;
    }
    if (!RowNameFits(name, said)) return std::nullopt;
    const auto& kinds = NewSignalKinds();
    if (kind < 0 || static_cast<size_t>(kind) >= kinds.size()) {
        said.Warning(kMsgNewSignalKind);
        return std::nullopt;
    }
    const NewSignalKind& k = kinds[static_cast<size_t>(kind)];
    if (k.subKinds.empty()) return k.firstType;
    if (subKind < 0 || static_cast<size_t>(subKind) >= k.subKinds.size()) {
        said.Warning(kMsgNewSignalSubKind);
        return std::nullopt;
    }
    return static_cast<uint16_t>(k.firstType + subKind);
}

// For example, "5" double-acting with "7" yields "5-7"; the length check applies to the joined
// name.
std::optional<std::u16string> NewSwitchName(std::u16string_view name, bool doubleActing,
                                            std::u16string_view second, Outcome& said) {
    std::u16string out(name);
    if (doubleActing) out += u"-" + std::u16string(second);
    if (!RowNameFits(out, said)) return std::nullopt;
    return out;
}

// The rows are moved into the document's code table inside a TablesEdit named after the grid's
// title, and Commit ends the step.
void StoreCodeTable(CVelkorDoc& doc, int codeTable, std::vector<Row> rows) {
    TablesEdit edit(doc, CodeGridDesc(codeTable).title);
    edit.Codes().Table(codeTable) = std::move(rows);
    edit.Commit();
}

// As StoreCodeTable, but for the input table, with the edit named after the input table's title.
void StoreInputTable(CVelkorDoc& doc, int table, std::vector<Row> rows) {
    TablesEdit edit(doc, InputTableTitle(table));
    edit.Io().Table(table) = std::move(rows);
    edit.Commit();
}

}  // namespace velkor
