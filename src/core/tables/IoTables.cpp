/*
 * Defines the record layouts of the six input tables, the section combination and the address
 * relation, along with the operations the generators and dialogs share on their rows. Row keeps a
 * record's bytes inline and reads and writes them through bounds-checked accessors, which every
 * other routine here uses. IoTables builds default rows and searches by name across the tables in
 * index order; IoNameIndex gives the same answer from an index built once. AssignAddresses numbers
 * a row from its address number, NumberFits guards such numbers before they are written, and
 * RelationsOf derives the relation rows from the logic-section table.
 */
#include "tables/IoTables.h"

#include <algorithm>

#include "common/Bytes.h"
#include "common/Interaction.h"
#include "common/Text.h"

namespace velkor {

namespace {

using namespace record_fields;

// The header shared by every input-table row.
std::vector<FieldDesc> Header(bool showButton = true) {
    // The 26 header bytes follow the io:: offsets. The station number is hidden in every table,
    // and showButton false also hides 按钮号, which only LogicSectionIO asks for.
    return {F{0, T, 16, "名称", Txt, false},
            F{16, W, 2, "地址号", Dec, true},
            F{18, W, 2, "按钮号", showButton ? Hex : Hid, true},
            F{20, W, 2, "字号", Hex, true},
            F{22, W, 2, "位号", Hex, true},
            F{24, W, 2, "车站号", Hid, true}};
}

std::vector<FieldDesc> With(std::vector<FieldDesc> a, std::initializer_list<FieldDesc> more) {
    a.insert(a.end(), more);
    return a;
}

const std::array<RecordDesc, kInputTableCount>& InputDescs() {
    // Positions follow TableIndex, since InputRecordDesc indexes the array directly. Each size is
    // the end of the last field: SectionIO's FWZTJ at 28 plus 2 gives 30. StationInfo lists its
    // 100-byte name at 26 before its ID at 24, so the field order here is not offset order.
    static const std::array<RecordDesc, kInputTableCount> descs = {
        RecordDesc{"SectionIO", 30,
                   With(Header(), {F{26, W, 2, "GJ", Hex, true}, F{28, W, 2, "FWZTJ", Hex, true}})},
        RecordDesc{"SwitchIO", 32,
                   With(Header(), {F{26, W, 2, "DBJ", Hex, true}, F{28, W, 2, "FBJ", Hex, true},
                                   F{30, W, 2, "SJ", Hex, true}})},
        RecordDesc{
            "SignalIO", 50,
            With(Header(), {F{26, W, 2, "类型", Dec, true}, F{28, W, 2, "按钮号2", Hex, true},
                            F{30, W, 2, "LXJ", Hex, true}, F{32, W, 2, "ZXJ", Hex, true},
                            F{34, W, 2, "DXJ", Hex, true}, F{36, W, 2, "TXJ", Hex, true},
                            F{38, W, 2, "LUXJ", Hex, true}, F{40, W, 2, "YXJ", Hex, true},
                            F{42, W, 2, "DJ", Hex, true}, F{44, W, 2, "2DJ", Hex, true},
                            F{46, W, 2, "DDJ", Hex, true}, F{48, W, 2, "SGJ", Hex, true}})},
        RecordDesc{"LogicSectionIO", 46,
                   With(Header(false), {F{26, W, 2, "物理区段地址号", Hex, true},
                                        F{28, T, 16, "物理区段名称", Txt, false},
                                        F{44, W, 2, "方向", Dec, true}})},
        RecordDesc{"LingsanIO", 28, With(Header(), {F{26, W, 2, "继电器", Hex, true}})},
        // The station table shows only its station name and ID. Its 地址号
        // stays little-endian in Station.be: the exchange common to every
        // table is undone for it by the table's own exchange.
        RecordDesc{"StationInfo",
                   126,
                   {F{0, T, 16, "设备名称", Hid, false}, F{16, W, 2, "地址号", Hid, false},
                    F{18, W, 2, "按钮号", Hid, true}, F{20, W, 2, "字号", Hid, true},
                    F{22, W, 2, "位号", Hid, true}, F{26, T, 100, "名称", Txt, false},
                    F{24, W, 2, "车站ID", Dec, true}}},
    };
    return descs;
}

// Relay matrix of the eighteen signal types: LXJ ZXJ DXJ TXJ LUXJ YXJ DJ 2DJ DDJ SGJ.
constexpr uint16_t kRelayMatrix[18] = {
    0b0000001011, 0b0010001011, 0b0010001011, 0b1000001011, 0b1000001011, 0b1010001011,
    0b1000011111, 0b1000011111, 0b1000011111, 0b1110001111, 0b1100011111, 0b1101011111,
    0b1110011111, 0b1101111111, 0b1111011111, 0b1111111111, 0b1110101111, 0b0000000011,
};

}  // namespace

const RecordDesc& InputRecordDesc(int index) { return InputDescs()[static_cast<size_t>(index)]; }

const RecordDesc& MutiSectionDesc() {
    // The 64 bytes are a four-byte count, three 16-byte names from 4 to 51, three addresses from
    // 52 and three GJ relays from 58 to 63.
    static const RecordDesc desc{
        "MutiSectionEntry",
        64,
        {F{io::kComboCount, D, 4, "个数", Dec, true},
         F{io::kComboNames, T, io::kNameBytes, "区段-1", Txt, false},
         F{io::kComboNames + 16, T, io::kNameBytes, "区段-2", Txt, false},
         F{io::kComboNames + 32, T, io::kNameBytes, "区段-3", Txt, false},
         F{io::kComboAddresses, W, 2, "地址号1", Dec, true},
         F{io::kComboAddresses + 2, W, 2, "地址号2", Dec, true},
         F{io::kComboAddresses + 4, W, 2, "地址号3", Dec, true},
         F{io::kComboGJ, W, 2, "GJ1", Hex, true}, F{io::kComboGJ + 2, W, 2, "GJ2", Hex, true},
         F{io::kComboGJ + 4, W, 2, "GJ3", Hex, true}}};
    return desc;
}

const RecordDesc& AddressRelationDesc() {
    // Built once by the lambda: the physical address and count, then ten address slots at 4, 6 and
    // on up to 22, so 4 + 2 × 10 = 24 bytes.
    static const RecordDesc desc = [] {
        RecordDesc d{"AddressRelation",
                     24,
                     {F{0, W, 2, "物理区段地址号", Hex, true}, F{2, W, 2, "个数", Dec, true}}};
        static const char* names[10] = {"逻辑区段1", "逻辑区段2", "逻辑区段3", "逻辑区段4",
                                        "逻辑区段5", "逻辑区段6", "逻辑区段7", "逻辑区段8",
                                        "逻辑区段9", "逻辑区段10"};
        for (size_t i = 0; i < 10; ++i) d.fields.push_back(F{4 + 2 * i, W, 2, names[i], Dec, true});
        return d;
    }();
    return desc;
}

const char* InputTableTitle(int index) {
    static const char* titles[kInputTableCount] = {"区段输入表",     "道岔输入表",
                                                   "信号机输入表",   "逻辑区段输入表",
                                                   "零散信息输入表", "车站信息表"};
    return titles[index];
}

bool SignalTypeHasRelay(int type, int relay) {
    if (type < 0 || type >= 18 || relay < 0 || relay >= 10) return false;
    // The relays are the low ten bits with LXJ highest: relay r is bit 9 - r, so SGJ (relay 9) is
    // bit 0. A type or relay out of range counts as no relay.
    return (kRelayMatrix[type] >> (9 - relay)) & 1;
}

// Each accessor checks its span against the record size, not the 128-byte buffer. A read past the
// end gives 0 or empty text, and a write past it is dropped: on a 30-byte SectionIO row, U16(28)
// reads FWZTJ but U16(29) gives 0.
uint16_t Row::U16(size_t o) const { return o + 2 <= size_ ? GetU16LE(&bytes_[o]) : 0; }
void Row::SetU16(size_t o, uint16_t v) {
    if (o + 2 <= size_) PutU16LE(&bytes_[o], v);
}
uint32_t Row::U32(size_t o) const { return o + 4 <= size_ ? GetU32LE(&bytes_[o]) : 0; }
void Row::SetU32(size_t o, uint32_t v) {
    if (o + 4 <= size_) PutU32LE(&bytes_[o], v);
}
std::u16string Row::Text(size_t o, size_t n) const { return FromGbk(TextGbk(o, n)); }
std::string_view Row::TextView(size_t o, size_t n) const {
    if (o + n > size_) return {};
    return FixedTextView(std::span<const uint8_t>(&bytes_[o], n));
}
void Row::SetText(size_t o, size_t n, std::u16string_view text) {
    if (o + n <= size_) StoreFixedText(std::span<uint8_t>(&bytes_[o], n), text);
}

size_t IoTables::Bytes() const {
    size_t n = 0;
    const auto add = [&n](const std::vector<Row>& rows) { n += rows.size() * sizeof(Row); };
    for (const auto& t : tables) add(t);
    add(combinations);
    add(relations);
    return n;
}

Row IoTables::NewRow(int index) {
    Row row(InputRecordDesc(index).size);
    row.SetName(u"NO");
    // Address, button, word and bit start unset as 0xFFFF; the station number starts at 0.
    for (size_t o : {io::kAddress, io::kButton, io::kWord, io::kBit}) row.SetU16(o, 0xFFFF);
    row.SetU16(io::kStation, 0);
    if (index == kSignalTable) {
        for (size_t i = 0; i < 10; ++i) row.SetU16(io::kSignalRelays + 2 * i, 0xFFFF);
    }
    // The station name sits at 26, after the header, so both the header name and the station name
    // start as "NO".
    if (index == kStationTable) row.SetText(io::kStationName, io::kStationNameBytes, u"NO");
    return row;
}

namespace {
bool NameMatches(int index, const Row& row, std::u16string_view name) {
    const std::u16string rowName = row.Name();
    if (rowName == name) return true;
    if (index != kSwitchTable) return false;
    const auto parts = SwitchNameParts(rowName);
    return std::find(parts.begin(), parts.end(), name) != parts.end();
}
}  // namespace

const Row* IoTables::FindByName(std::u16string_view name) const {
    for (int i = 0; i < kInputTableCount; ++i) {
        for (const Row& row : Table(i)) {
            // The first table in index order and the first row within it win, so a section and a
            // switch sharing a name resolve to the section.
            if (NameMatches(i, row, name)) return &row;
        }
    }
    return nullptr;
}

Row* IoTables::FindByName(std::u16string_view name) {
    // The search never writes, so this overload reuses the const one and returns the same row as
    // mutable.
    return const_cast<Row*>(static_cast<const IoTables*>(this)->FindByName(name));
}

int IoTables::TableOf(const Row* row) const {
    for (int i = 0; i < kInputTableCount; ++i) {
        const auto& t = Table(i);
        // Compares the address with each table's current storage. A copy of a row, or a pointer
        // kept across a reallocation of its vector, gives -1.
        if (!t.empty() && row >= t.data() && row < t.data() + t.size()) return i;
    }
    return -1;
}

std::vector<std::u16string_view> SwitchNameParts(std::u16string_view name) {
    // Traces: "1-3" gives "1" and "3"; a name with no dash gives itself; "1-" gives "1" and an
    // empty part; an empty name gives one empty part. The views point into `name`.
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dash = name.find(u'-', start);
        const size_t end = dash == std::u16string_view::npos ? name.size() : dash;
        parts.push_back(name.substr(start, end - start));
        if (dash == std::u16string_view::npos) return parts;
        start = dash + 1;
    }
}

std::vector<size_t> OrderByText(const std::vector<Row>& rows, size_t offset, size_t n) {
    std::vector<std::pair<std::string_view, size_t>> keyed;
    keyed.reserve(rows.size());
    // The views point into the rows themselves, so no text is copied; the rows must stay unchanged
    // until the order is built.
    for (size_t i = 0; i < rows.size(); ++i) keyed.emplace_back(rows[i].TextView(offset, n), i);
    // Texts compare their bytes as unsigned char.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<size_t> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

std::string NumberTooLarge(std::string_view table, size_t row, std::string_view field,
                           int64_t value, int64_t largest) {
    return std::string(table) + " 第 " + std::to_string(row) + " 行的" + std::string(field) +
           "将是 " + std::to_string(value) + "，超出该字段能存的范围（最大 " +
           std::to_string(largest) + "），已取消，表未改变。";
}

bool NumberFits(Outcome& out, std::string_view table, size_t row, std::string_view field,
                int64_t value, int64_t largest) {
    // Only the upper bound is checked, and a value equal to largest fits: 地址号 65,534 passes
    // kLargestAddress, while 65,535 is refused.
    if (value <= largest) return true;
    out.Refuse(NumberTooLarge(table, row, field, value, largest));
    return false;
}

IoNameIndex::IoNameIndex(const IoTables& t) {
    size_t rows = 0;
    for (int i = 0; i < kInputTableCount; ++i) rows += t.Table(i).size();
    // Reserves one key per row plus two per switch row, the parts of a two-part name such as
    // "1-3".
    rows_.Reserve(rows + 2 * t.Table(kSwitchTable).size());
    for (int i = 0; i < kInputTableCount; ++i) {
        for (const Row& row : t.Table(i)) {
            // Insert keeps the first row of a name.
            const std::u16string name = row.Name();
            rows_.Insert(name, &row);
            if (i != kSwitchTable) continue;
            // A switch name with no dash yields itself as its only part, and that second Insert
            // keeps the row already stored.
            for (std::u16string_view part : SwitchNameParts(name)) rows_.Insert(part, &row);
        }
    }
}

const Row* IoNameIndex::Find(std::u16string_view name) const {
    const Row* const* row = rows_.Find(name);
    return row ? *row : nullptr;
}

const Row* IoNameIndex::Find(std::u16string_view name, Cursor& cursor) const {
    const Row* const* row = rows_.Find(name, cursor);
    return row ? *row : nullptr;
}

void AssignAddresses(int index, Row& row, uint16_t n) {
    const auto button = [n](uint16_t base) {
        // The low four bits of n go to the high byte and n / 16 to the low byte, plus the table's
        // base. For n = 20 in SectionIO this gives 4 × 256 + 1 + 0x30 = 0x431. Even n = 65,534
        // stays below 0x2000, so the value never wraps.
        return static_cast<uint16_t>((n % 16) * 256 + n / 16 + base);
    };
    row.SetU16(io::kAddress, n);
    if (index == kSignalTable) {
        const uint16_t b = button(0x10);
        row.SetU16(io::kButton, b);
        // A signal's second button is its first one with the top bit set, so n = 20 gives 0x411
        // and 0x8411. Its 字号 is n itself and its 位号 is 0.
        row.SetU16(io::kSignalButton2, static_cast<uint16_t>(b + 0x8000));
        row.SetU16(io::kWord, n);
        row.SetU16(io::kBit, 0);
        return;
    }
    static constexpr uint16_t kBase[kInputTableCount] = {0x30, 0x23, 0x10, 0x80, 0x50, 0x60};
    row.SetU16(io::kButton, button(kBase[index]));
    row.SetU16(io::kWord, static_cast<uint16_t>(n / 8));
    // Eight rows share a word, with bits two apart: n = 20 gives 字号 2 and 位号 8.
    row.SetU16(io::kBit, static_cast<uint16_t>((n % 8) * 2));
}

std::vector<Row> RelationsOf(const IoTables& t) {
    std::vector<Row> relations;
    // The relation of each physical address, by the address: one pass over
    // the logic sections however many there are.
    std::vector<int32_t> relationOf(0x10000, -1);
    for (const Row& logic : t.Table(kLogicSectionTable)) {
        const uint16_t phys = logic.U16(io::kLogicPhysicalAddress);
        int32_t& index = relationOf[phys];
        // The first logic row of an address opens its relation with count 1 and puts its own 地址号
        // in the first slot, at offset 4.
        if (index < 0) {
            index = static_cast<int32_t>(relations.size());
            Row e(AddressRelationDesc().size);
            e.SetU16(0, phys);
            e.SetU16(2, 1);
            e.SetU16(4, logic.U16(io::kAddress));
            relations.push_back(std::move(e));
            continue;
        }
        // Rows without a physical section (0xFFFF) share one relation of
        // one. A relation holds ten logic sections; a physical section with
        // more keeps the first ten.
        Row& e = relations[static_cast<size_t>(index)];
        const uint16_t count = e.U16(2);
        if (phys == 0xFFFF || count == 10) continue;
        // The next slot follows the filled ones: offset 6 at count 1, and offset 22, the last of
        // the 24 bytes, at count 9. For example, rows with physical address 0x12 and 地址号 5 then 7
        // give the relation 0x12, 2, 5, 7.
        e.SetU16(4 + 2 * size_t{count}, logic.U16(io::kAddress));
        e.SetU16(2, static_cast<uint16_t>(count + 1));
    }
    return relations;
}

}  // namespace velkor
