// Table rows and station settings of two versions of a station.
#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>

#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "iotables/TableNames.h"
#include "iotables/TableText.h"
#include "review/DiffParts.h"
#include "tables/IoTables.h"

namespace velkor {

namespace {

// Each line splits at its tabs, so n tabs give n+1 cells and an empty line gives one empty cell.
std::vector<std::vector<std::string>> SplitTable(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        lines.push_back(std::move(cells));
    }
    return lines;
}

}  // namespace

void CompareRows(TableId table, const std::vector<Row>& rowsA, const std::vector<Row>& rowsB,
                 const RowDiffSink& diff) {
    // Only the signal input table passes true as the last argument of TableAsText.
    const bool signal = table == TableId::Input(kSignalTable);
    const RecordDesc& desc = TableRecord(table);
    const auto a = SplitTable(TableAsText(desc, rowsA, signal));
    const auto b = SplitTable(TableAsText(desc, rowsB, signal));
    // If either text has no lines, not even a header, nothing is reported. The header comes from
    // the old side, and only that many columns are compared.
    if (a.empty() || b.empty()) return;
    const std::vector<std::string>& header = a.front();
    // Rows are named by their first text column; a table without one by
    // the row's place.
    int nameColumn = -1;
    // The index of the first Text field is used as a column index into the text, so the fields and
    // the text columns are taken to line up.
    for (size_t i = 0; i < desc.fields.size() && nameColumn < 0; ++i) {
        if (desc.fields[i].type == FieldType::Text) nameColumn = static_cast<int>(i);
    }
    // The fallback key uses the 0-based data row, the text line minus the header, so the third row
    // is "#2". A row too short to reach the name column is named this way too.
    const auto key = [&](const std::vector<std::string>& row, size_t index) {
        if (nameColumn >= 0 && static_cast<size_t>(nameColumn) < row.size())
            return row[static_cast<size_t>(nameColumn)];
        return "#" + std::to_string(index);
    };
    std::map<std::string, std::vector<size_t>> waiting;
    // The new-side lines for each name are kept in order, and `taken` counts how many of them have
    // been matched. Duplicate names therefore pair up in order: the second old "S1" meets the
    // second new "S1", and an extra old "S1" is Removed.
    for (size_t j = 1; j < b.size(); ++j) waiting[key(b[j], j - 1)].push_back(j);
    std::map<std::string, size_t> taken;
    std::vector<bool> usedB(b.size());
    std::vector<size_t> order;  // the matched rows' places on the new side, in old order
    for (size_t i = 1; i < a.size(); ++i) {
        const std::string name = key(a[i], i - 1);
        const auto it = waiting.find(name);
        size_t& next = taken[name];
        if (it == waiting.end() || next >= it->second.size()) {
            diff(Difference::Action::Removed, name, {}, i - 1, std::nullopt);
            continue;
        }
        const size_t j = it->second[next++];
        usedB[j] = true;
        order.push_back(j);
        // Cells missing at the end of a row compare as empty text. The detail reads like header[c]
        // + ": 3 → 5", with one difference per changed cell.
        for (size_t c = 0; c < header.size(); ++c) {
            const std::string& was = c < a[i].size() ? a[i][c] : std::string();
            const std::string& now = c < b[j].size() ? b[j][c] : std::string();
            if (was != now)
                diff(Difference::Action::Changed, name, header[c] + ": " + was + " → " + now, i - 1,
                     j - 1);
        }
    }
    for (size_t j = 1; j < b.size(); ++j) {
        // New rows that no old row claimed are reported as Added, keyed as on the new side.
        if (!usedB[j]) diff(Difference::Action::Added, key(b[j], j - 1), {}, std::nullopt, j - 1);
    }
    // With old A, B, C and new B, A, C, the order is [2, 1, 3], so one Order difference with no
    // subject is added. Removals and additions alone leave the order ascending and are not
    // reported here.
    if (!std::is_sorted(order.begin(), order.end()))
        diff(Difference::Action::Order, {}, "the rows are in another order", std::nullopt,
             std::nullopt);
}

void CompareTable(const CVelkorDoc& before, const CVelkorDoc& after, TableId table, int rank,
                  std::vector<Difference>& out) {
    // Equal row vectors are skipped before any text conversion.
    const auto& rowsA = TableRows(before, table);
    const auto& rowsB = TableRows(after, table);
    if (rowsA == rowsB) return;
    const std::string group = TableName(table);
    CompareRows(table, rowsA, rowsB,
                [&](Difference::Action action, std::string subject, std::string detail,
                    std::optional<size_t> o, std::optional<size_t> n) {
                    // Every difference takes the table's name as its group and the table's rank
                    // from CompareStations, so table items sort in table-list order.
                    Difference d{Difference::Kind::Table, action, group, std::move(subject),
                                 std::move(detail),       o,      n};
                    d.groupRank = rank;
                    out.push_back(std::move(d));
                });
}

void CompareSettings(const CVelkorDoc& before, const CVelkorDoc& after,
                     std::vector<Difference>& out) {
    // A field is reported only when its text form differs. The subject is the field's label, the
    // group is "settings", and there are no indices.
    const auto setting = [&out](const char* name, const std::string& was, const std::string& now) {
        if (was != now)
            out.push_back({Difference::Kind::Setting, Difference::Action::Changed, "settings", name,
                           was + " → " + now, std::nullopt, std::nullopt});
    };
    const auto n = [](int32_t v) { return std::to_string(v); };
    // The version is compared through FormatDataVersion, and the other fields through their
    // decimal text.
    setting("数据版本", FormatDataVersion(before.Settings().version),
            FormatDataVersion(after.Settings().version));
    setting("是否包含逻辑区段", n(before.Settings().hasLogicSections),
            n(after.Settings().hasLogicSections));
    setting("道岔包含的逻辑区段个数", n(before.Settings().logicSectionsPerSwitch),
            n(after.Settings().logicSectionsPerSwitch));
    setting("显示器宽度", n(before.Settings().displayWidth), n(after.Settings().displayWidth));
    setting("显示器高度", n(before.Settings().displayHeight), n(after.Settings().displayHeight));
    setting("显示器个数", n(before.Settings().displayCount), n(after.Settings().displayCount));
    setting("缓冲区宽度", n(before.Settings().bufferWidth), n(after.Settings().bufferWidth));
    setting("缓冲区高度", n(before.Settings().bufferHeight), n(after.Settings().bufferHeight));
}

}  // namespace velkor
