/*
 * Builds the interlocking element list from the document's input tables and writes it to an Excel
 * sheet, reads such a sheet back as ElementCode rows, and merges those rows into the document's
 * ElementCode table. ElementLines feeds WriteElementTable. ReadElementWorkbook produces the rows
 * that ImportElements takes, which either creates the table with addresses looked up by kind or
 * copies the Siemens columns into rows already there. Both table changes go through a TablesEdit
 * and take effect only at Commit. WriteCodeTableWorkbook exports any code table's rows, with
 * headers taken from its record description.
 */
#include "siemens/ElementTable.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "common/NameIndex.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "devices/CADSection.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "iotables/TableNames.h"
#include "tables/CodeTables.h"
#include "workbook/ExcelHelper.h"

namespace velkor {

namespace {

// ElementCode fields.
constexpr size_t kSerial = 0;
// Fixed-width GBK text fields; the import accepts at most 63 bytes of name and 15 of kind.
constexpr size_t kElement = 2, kElementBytes = 64;
constexpr size_t kKind = 66, kKindBytes = 16;
// The eleven 16-bit fields of columns C to M lie two bytes apart, so column c sits at 82 +
// 2*(c-3). Column J, for example, is 82 + 14 = 96.
constexpr size_t kKindId = 82;      // columns C .. M: 82, 84 .. 102
constexpr size_t kIxlAddress = 96;  // J
constexpr size_t kIoType = 98;      // K
constexpr size_t kInput = 100;      // L
constexpr size_t kOutput = 102;     // M

bool EndsWithF(const std::u16string& s) { return !s.empty() && s.back() == u'F'; }

// A number cell's text, spaces around it aside.
std::string CellNumberText(const std::u16string& cell) {
    // Example: " 12\t" gives "12". A cell of only spaces and tabs gives an empty text, which the
    // reader takes as an unset number.
    std::string text = ToUtf8(cell);
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The 地址号 of the first row of each name of a table.
class AddressByName {
public:
    // emplace leaves an existing key alone, so a repeated name keeps the address of its first row.
    explicit AddressByName(const std::vector<Row>& table) {
        for (const Row& r : table) addresses_.emplace(r.Name(), r.U16(io::kAddress));
    }
    uint16_t operator()(const std::u16string& name) const {
        const auto it = addresses_.find(name);
        // 0xFFFF is the not-found answer, the same value the import treats as no address found.
        return it == addresses_.end() ? uint16_t{0xFFFF} : it->second;
    }

private:
    std::unordered_map<std::u16string, uint16_t> addresses_;
};

}  // namespace

std::vector<ElementLine> ElementLines(CVelkorDoc& doc) {
    std::vector<ElementLine> lines;
    size_t rows = 0;
    for (int table : {kSwitchTable, kSignalTable, kLogicSectionTable, kSectionTable})
        rows += doc.Io().Table(table).size();
    // Sized for the upper bound; skipped rows only make the list shorter.
    lines.reserve(rows);
    const auto pass = [&](int table, const char* kind, const char* number) {
        for (const Row& r : doc.Io().Table(table)) {
            const std::u16string name = r.Name();
            // In the switch, signal and section passes, empty names and names ending in 'F' are
            // left out.
            if (name.empty() || EndsWithF(name)) continue;
            lines.push_back({name, kind, number});
        }
    };
    pass(kSwitchTable, "weiche", "200");
    pass(kSignalTable, "signal", "201");
    // The logic sections in name order (bytes compared), kept so by the
    // document as an undoable change of the tables; equal names keep their
    // order. A table already in order needs no edit, and no copy of the
    // tables to compare.
    if (!LogicSectionsInNameOrder(doc.Io())) {
        // Rows are moved out of the edit's table into name order and the table is replaced whole
        // before Commit.
        TablesEdit edit(doc, "生成元素表");
        auto& logic = edit.Io().Table(kLogicSectionTable);
        std::vector<Row> sorted;
        sorted.reserve(logic.size());
        for (size_t i : OrderByText(logic, io::kName, io::kNameBytes))
            sorted.push_back(std::move(logic[i]));
        logic = std::move(sorted);
        edit.Commit();
    }
    // The reference is taken after the commit, so the loop reads the sorted table.
    const auto& logic = doc.Io().Table(kLogicSectionTable);
    NameSet switchSections;
    for (const RailSwitch* sw : doc.ObjectsOf<RailSwitch>())
        switchSections.Insert(sw->switchSection.Name());
    for (const Row& r : logic) {
        const std::u16string name = r.Name();
        if (name.empty()) continue;
        // Here a name is skipped when its next-to-last unit is 'F', unlike the other passes, which
        // test the last unit.
        if (name.size() >= 2 && name[name.size() - 2] == u'F') continue;
        const std::u16string section =
            doc.Settings().hasLogicSections ? RemoveLogicSuffix(name) : name;
        if (switchSections.Find(section)) continue;  // a logic section of a switch section
        // A name starting with 'C' becomes a "kreuz" element and any other a "gleis"; both get
        // kind number 207.
        lines.push_back({name, name.front() == u'C' ? "kreuz" : "gleis", "207"});
    }
    // The sections come last, so the list runs switches, signals, logic sections, sections.
    pass(kSectionTable, "freimeldung", "213");
    return lines;
}

bool LogicSectionsInNameOrder(const IoTables& io) {
    const auto& logic = io.Table(kLogicSectionTable);
    // Starting at 1, an empty or single-row table counts as ordered. Equal neighbours pass, so
    // duplicate names do not force a sort.
    for (size_t i = 1; i < logic.size(); ++i) {
        if (logic[i].TextView(io::kName, io::kNameBytes) <
            logic[i - 1].TextView(io::kName, io::kNameBytes))
            return false;
    }
    return true;
}

Outcome WriteElementTable(CVelkorDoc& doc) {
    const std::vector<ElementLine> lines = ElementLines(doc);
    ExcelHelper x(doc.Files());
    x.NewWorkbook(FromUtf8(kElementSheet));
    x.ReserveCells(lines.size() * 3);
    // The kinds and their numbers are a handful of texts, each converted once.
    std::map<const char*, std::u16string> wide;
    // Keyed by the pointer, not the text, so each literal passed in is converted once for the
    // whole sheet.
    const auto Wide = [&wide](const char* text) -> const std::u16string& {
        auto [at, added] = wide.try_emplace(text);
        if (added) at->second = FromUtf8(text);
        return at->second;
    };
    // Lines start in row 2, where ReadElementWorkbook starts reading; columns A to C hold the
    // name, kind text and kind number.
    uint32_t row = 2;
    for (const ElementLine& l : lines) {
        x.SetCell(row, 1, l.name);
        x.SetCell(row, 2, Wide(l.kind));
        x.SetCell(row, 3, Wide(l.number));
        ++row;
    }
    if (!x.SaveAs(doc.Directory() / PathFromUtf8(kElementWorkbook))) {
        return Outcome::Failed(x.LastStatus());
    }
    return std::move(Outcome().Info(kMsgElementsDone));
}

Status ReadElementWorkbook(const fs::path& file, FileStore& files, std::vector<Row>& rows) {
    // Cleared first, so a refusal partway leaves only the rows read before the bad one.
    rows.clear();
    ExcelHelper x(files);
    if (!x.OpenWorkbook(file)) return x.LastStatus();
    if (!x.SelectSheet(FromUtf8(kElementSheet))) return Status::Damaged(kMsgNoElementSheet);
    // Reading stops at the first row whose column A is empty; rows below that gap are not read.
    for (uint32_t r = 2; !x.GetCell(r, 1).empty(); ++r) {
        // Checked before each row is added, so no Serial_Num given passes kLargestNumber.
        if (static_cast<int64_t>(rows.size()) > kLargestNumber)
            return Status::Damaged(NumberTooLarge("ElementCode", rows.size() + 1, "Serial_Num",
                                                  static_cast<int64_t>(rows.size()),
                                                  kLargestNumber));
        Row e = CodeTables::NewRow(kElementCode);
        e.SetU16(kSerial, static_cast<uint16_t>(rows.size()));
        // Names are kept as read here; the import refuses what does not fit.
        const std::u16string name = x.GetCell(r, 1);
        const std::u16string kind = x.GetCell(r, 2);
        // The limits count GBK bytes, not characters: a name of 32 two-byte characters is 64 bytes
        // and is refused.
        if (ToGbk(name).size() >= kElementBytes)
            return Status::Damaged("第 " + std::to_string(r) + " 行 ixl_element 超过 63 个字节：" +
                                   ToUtf8(name));
        if (ToGbk(kind).size() >= kKindBytes)
            return Status::Damaged("第 " + std::to_string(r) + " 行 ixl_ele_kind 超过 15 个字节：" +
                                   ToUtf8(kind));
        e.SetText(kElement, kElementBytes, name);
        e.SetText(kKind, kKindBytes, kind);
        // Columns C (3) to M (13).
        for (uint32_t c = 3; c <= 13; ++c) {
            // An empty cell is an unset number; any other is a decimal
            // number read whole, or the import is refused.
            const std::string text = CellNumberText(x.GetCell(r, c));
            const NumberText number = ReadDecimalNumber(text, 0xFFFF);
            if (!number) {
                // 'A' + c - 1 turns column 3 into 'C' for the message.
                return Status::Damaged("第 " + std::to_string(r) + " 行 " +
                                       static_cast<char>('A' + c - 1) + " 列：" +
                                       NumberFaultText(number, text, false, 0xFFFF));
            }
            // An empty cell stores 0xFFFF. For example, column J (c = 10) lands at offset 96, the
            // IxL地址号.
            e.SetU16(kKindId + 2 * (c - 3),
                     text.empty() ? uint16_t{0xFFFF} : static_cast<uint16_t>(number.value));
        }
        rows.push_back(std::move(e));
    }
    return {};
}

Outcome ImportElements(CVelkorDoc& doc, const std::vector<Row>& read, bool appendMisc) {
    Outcome out;
    TablesEdit edit(doc, "创建码位表");
    auto& table = edit.Codes().Table(kElementCode);
    const auto name = [](const Row& r) { return r.Text(kElement, kElementBytes); };
    const auto kind = [](const Row& r) { return r.Text(kKind, kKindBytes); };
    // An empty table means the import creates it; a table with any row gets an update.
    const bool creating = table.empty();
    if (creating) {
        table = read;
        const AddressByName sectionAddress(doc.Io().Table(kSectionTable));
        const AddressByName switchAddress(doc.Io().Table(kSwitchTable));
        const AddressByName signalAddress(doc.Io().Table(kSignalTable));
        // The running numbers are IxL地址号: past 65,534 the import is
        // refused rather than numbering from 0 again.
        int64_t n207 = 0, n203 = 0, n131 = 0;
        // Counted from 1, so a refusal names the row as the sheet shows it.
        size_t position = 0;
        for (Row& t : table) {
            ++position;
            const std::u16string element = name(t);
            uint16_t found = 0xFFFF;
            std::optional<int64_t> counted;  // a running number
            // The kind number read from column C picks the rule.
            switch (t.U16(kKindId)) {
                case 213:
                    // Kinds 213, 200 and 201 take the address of the first input row with the same
                    // name, or 0xFFFF when there is none.
                    found = sectionAddress(element);
                    break;
                case 200:
                    found = switchAddress(element);
                    break;
                case 201:
                    found = signalAddress(element);
                    break;
                case 207:
                    // Post-increment: the first 207 row gets 0 and the next 1; each kind keeps its
                    // own count.
                    counted = n207++;
                    break;
                case 203:
                    counted = n203++;
                    break;
                case 131:
                    // A name no section row has takes the running number.
                    found = sectionAddress(element);
                    // n131 advances only for names with no section address, so those names are
                    // numbered 0, 1, 2 in turn.
                    if (found == 0xFFFF) counted = n131++;
                    break;
                default:
                    break;
            }
            if (counted) {
                // Returning here skips the Commit below.
                if (!NumberFits(out, "ElementCode", position, "IxL地址号", *counted,
                                kLargestAddress))
                    return out;
                found = static_cast<uint16_t>(*counted);
            }
            // When no address was found, the IxL地址号 read from column J stays as it was.
            if (found != 0xFFFF) t.SetU16(kIxlAddress, found);
            // Every created row gets IO type 0 and unset input and output.
            t.SetU16(kIoType, 0);
            t.SetU16(kInput, 0xFFFF);
            t.SetU16(kOutput, 0xFFFF);
        }
    } else {
        // The last row read of each name and kind ("fm" dropped from the
        // names of freimeldung rows) is the one that stays.
        std::map<std::pair<std::u16string, std::u16string>, const Row*> lastRead;
        for (const Row& r : read) {
            std::u16string key = name(r);
            // rfind at 0 tests for a prefix: a read row "fmG1" of kind freimeldung matches the
            // table row "G1" of the same kind.
            if (kind(r) == u"freimeldung" && key.rfind(u"fm", 0) == 0) key = key.substr(2);
            // A later row under the same key overwrites the earlier one.
            lastRead[{std::move(key), kind(r)}] = &r;
        }
        for (Row& t : table) {
            const auto r = lastRead.find({name(t), kind(t)});
            if (r == lastRead.end()) continue;
            // The Siemens columns; the table keeps its own name, number,
            // address and IO fields.
            for (size_t o = kKindId; o < kIxlAddress; o += 2) t.SetU16(o, r->second->U16(o));
        }
    }
    if (appendMisc) {
        // Created: copies of the rows as created (their addresses and IO
        // fields); updated: the rows as read.
        const std::vector<Row>& source = creating ? std::vector<Row>(table) : read;
        for (const Row& r : source) {
            // Only rows whose kind text is exactly "Initial_element" are appended.
            if (kind(r) == u"Initial_element") table.push_back(r);
        }
    }
    edit.Commit();
    return out;
}

std::optional<int> CodeTableByName(std::string_view name) {
    const auto id = TableByName(name);
    // A name that is not a code table gives nothing, the same as an unknown name.
    if (!id || !id->IsCode()) return std::nullopt;
    return id->index;
}

Status WriteCodeTableWorkbook(const std::vector<Row>& rows, int codeTable, const fs::path& file,
                              FileStore& files) {
    const RecordDesc& desc = CodeTableDesc(codeTable);
    // The dialog's columns, pixels.
    const int width = codeTable == kPhysicalSectionCode ? 120 : 90;
    ExcelHelper x(files);
    x.NewWorkbook();
    const auto columns = static_cast<uint32_t>(desc.fields.size());
    for (uint32_t c = 0; c < columns; ++c) {
        x.SetCell(1, c + 1, FromUtf8(desc.fields[c].header));
        x.SetColumnWidth(c + 1, width / 6);
    }
    x.SetRowHeight(1, 50);
    x.SetBoldVCentered(1, 1, columns);
    std::vector<std::vector<std::u16string>> block;
    for (const Row& r : rows) {
        std::vector<std::u16string> cells;
        for (const FieldDesc& f : desc.fields) {
            // Text fields are written as stored; the others as the decimal value of their 16 bits.
            cells.push_back(f.type == FieldType::Text ? r.Text(f.offset, f.size)
                                                      : FromUtf8(std::to_string(r.U16(f.offset))));
        }
        block.push_back(std::move(cells));
    }
    // An empty table writes the header row only.
    if (!block.empty()) x.SetBlock(2, 1, block);
    if (!x.SaveAs(file)) return x.LastStatus();
    return {};
}

}  // namespace velkor
