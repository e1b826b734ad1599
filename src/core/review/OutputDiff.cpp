// The generated files of two station folders.
#include <algorithm>
#include <map>
#include <string_view>

#include "common/Files.h"
#include "common/Text.h"
#include "iotables/TableNames.h"
#include "review/DiffParts.h"
#include "tables/TableFiles.h"
#include "workbook/ExcelHelper.h"
#include "workbook/Workbook.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// The generated files under a station folder, by path relative to it.
std::map<std::string, fs::path> GeneratedFiles(FileStore& store, const fs::path& root) {
    // Only these folders are scanned, plus the element workbook at the root (see below). Each file
    // is keyed by its path relative to the station folder, so files with the same name in
    // different folders stay apart.
    static const char* const kFolders[] = {"x86",   "ppc",        "ATS",      "CheckIOExcel",
                                           "ZC_CI", "ZedevEzura", "MainTrack"};
    std::map<std::string, fs::path> files;
    for (const char* folder : kFolders) {
        for (const fs::path& file : store.FilesUnder(root / folder)) {
            // Only the file's own name is tested for the staging marker, not the folders above it.
            const std::string name = PathToUtf8(file.filename());
            // A save's staged files and journal are no output.
            if (name.find(".velkor-tmp-") != std::string::npos) continue;
            // Named with '/' on every system, so that a comparison reads
            // the same wherever it was made.
            files[GenericPathToUtf8(file.lexically_relative(root))] = file;
        }
    }
    // The element workbook lies directly in the station folder, outside the scanned folders, so it
    // is looked up on its own and keyed by its bare name.
    const fs::path elements = root / PathFromUtf8("元素表.xls");
    if (store.IsFile(elements)) files["元素表.xls"] = elements;
    return files;
}

// The table a little-endian table file of the station folder holds:
// x86/<input table>.le, x86/MutiSection.le, x86/Relation.le and the code
// tables in x86/ATP.
std::optional<TableId> TableOfFile(const std::string& relative) {
    // `relative` is a key from GeneratedFiles, with '/' separators. A file nested deeper, such as
    // under x86/ATP/sub, matches neither folder and yields no table.
    const fs::path p = PathFromUtf8(relative);
    const std::string stem = PathToUtf8(p.stem());
    const std::string folder = PathToUtf8(p.parent_path());
    if (folder == "x86") {
        for (int i = 0; i < kInputTableCount; ++i) {
            // An input table is recognised by the stem of its .le file name, and the first index
            // that matches wins.
            if (PathToUtf8(fs::path(InputTableLeName(i)).stem()) == stem) return TableId::Input(i);
        }
        if (stem == "MutiSection") return TableId::Combinations();
        if (stem == "Relation") return TableId::Relation();
    } else if (folder == "x86/ATP") {
        for (const TableId& t : AllTables()) {
            // Only code tables qualify, and their record name must equal the file stem exactly.
            if (t.IsCode() && TableRecord(t).name == stem) return t;
        }
    }
    return std::nullopt;
}

// "A", "B", ... "AA" for the 1-based column.
std::string ColumnLetters(uint32_t column) {
    // Bijective base 26: for 28, (27 % 26) gives 'B' and 27 / 26 leaves 1, which gives 'A', so the
    // result is "AB". For 26 the result is "Z", and 0 gives an empty string.
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    // The station's text files are GBK; shown as UTF-8.
    text = ToUtf8(FromGbk(text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A trailing '\r' is dropped, so CRLF and LF files compare equal. A final newline does not add
    // an empty last line.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Both workbooks are opened through the same FileStore. If either one cannot be opened, a single
// line is reported for the pair.
void CompareWorkbooks(FileStore& files, const fs::path& a, const fs::path& b,
                      const std::function<void(std::string)>& changed) {
    ExcelHelper x(files), y(files);
    if (!x.OpenWorkbook(a) || !y.OpenWorkbook(b)) {
        changed("(a workbook cannot be read: the bytes differ)");
        return;
    }
    // Cells are kept per sheet by (row, column), and only non-empty text is kept, so an empty cell
    // and an absent cell compare equal. Two sheets with the same name share one map.
    std::map<std::string, std::map<std::pair<uint32_t, uint32_t>, std::u16string>> cells[2];
    const Workbook* books[2] = {x.Book(), y.Book()};
    for (int side = 0; side < 2; ++side) {
        for (const WorkbookSheet& sheet : books[side]->sheets) {
            auto& mine = cells[side][ToUtf8(sheet.name)];
            for (const auto& [pos, cell] : sheet.cells) {
                std::u16string text = CellText(cell);
                if (!text.empty()) mine[pos] = std::move(text);
            }
        }
    }
    // This runs only for files whose bytes differ. If no sheet or cell difference was reported,
    // the closing line says the difference lies outside the cell text.
    bool any = false;
    for (const auto& [sheet, _] : cells[0]) {
        if (!cells[1].count(sheet)) changed("sheet " + sheet + " removed"), any = true;
    }
    for (const auto& [sheet, now] : cells[1]) {
        const auto it = cells[0].find(sheet);
        if (it == cells[0].end()) {
            changed("sheet " + sheet + " added");
            any = true;
            continue;
        }
        // Positions from both sides are merged, and a side without the cell has empty text. A cell
        // present only on the new side therefore reads like "Sheet1!B3:  → 5", with the row number
        // printed as stored.
        std::map<std::pair<uint32_t, uint32_t>, std::pair<std::u16string, std::u16string>> both;
        for (const auto& [pos, text] : it->second) both[pos].first = text;
        for (const auto& [pos, text] : now) both[pos].second = text;
        for (const auto& [pos, texts] : both) {
            if (texts.first == texts.second) continue;
            any = true;
            changed(sheet + "!" + ColumnLetters(pos.second) + std::to_string(pos.first) + ": " +
                    ToUtf8(texts.first) + " → " + ToUtf8(texts.second));
        }
    }
    if (!any) changed("the same cells; formats or layout differ");
}

}  // namespace

void CompareOutputs(FileStore& files, const fs::path& before, const fs::path& after,
                    StationDiff& diff) {
    // The removed files are reported first and then the added or changed ones, each in map order.
    // The final sort below sets the order the reader sees.
    const auto a = GeneratedFiles(files, before);
    const auto b = GeneratedFiles(files, after);
    const auto add = [&diff](Difference::Action action, const std::string& file,
                             std::string detail) {
        diff.items.push_back({Difference::Kind::Output, action, "file", file, std::move(detail),
                              std::nullopt, std::nullopt});
    };
    for (const auto& [name, path] : a) {
        if (!b.count(name)) add(Difference::Action::Removed, name, {});
    }
    for (const auto& [name, path] : b) {
        const auto it = a.find(name);
        if (it == a.end()) {
            add(Difference::Action::Added, name, {});
            continue;
        }
        // Both files are read whole. If either side fails, one "(cannot be read)" line is reported
        // and no content comparison is made.
        const auto was = files.Read(it->second);
        const auto now = files.Read(path);
        if (!was || !now) {
            add(Difference::Action::Changed, name, "(cannot be read)");
            continue;
        }
        // Identical bytes give no difference whatever the file type.
        if (*was == *now) continue;
        // The extension is compared exactly as written, so a file such as ".XLS" goes to the byte
        // comparison at the end.
        const std::string ext = PathToUtf8(path.extension());
        const auto changed = [&](std::string detail) {
            add(Difference::Action::Changed, name, std::move(detail));
        };
        if (ext == ".xls" || ext == ".xlsx") {
            CompareWorkbooks(files, it->second, path, changed);
        } else if (const auto table = TableOfFile(name); table && ext == ".le") {
            // A table file by its records, as the tables show them.
            std::vector<Row> x, y;
            // Both sides are decoded with the same record description. Each difference from
            // CompareRows becomes one line and its row indices are dropped, for example "record
            // added S1" or "record changed S1: field: 3 → 5".
            const RecordDesc& desc = TableRecord(*table);
            if (!DecodeTableFile(desc, *was, x) || !DecodeTableFile(desc, *now, y)) {
                changed("(a table file cannot be read whole: the bytes differ)");
            } else {
                CompareRows(*table, x, y,
                            [&](Difference::Action action, std::string subject, std::string detail,
                                std::optional<size_t>, std::optional<size_t>) {
                                std::string line = std::string("record ") + ActionName(action);
                                if (!subject.empty()) line += " " + subject;
                                if (!detail.empty()) line += ": " + detail;
                                changed(std::move(line));
                            });
            }
        } else if (ext == ".txt") {
            // Lines are compared by position, not aligned. One inserted line makes every following
            // line report as changed, and lines past the end of the shorter file show as "(none)".
            const auto x = Lines(*was);
            const auto y = Lines(*now);
            for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
                const std::string old = i < x.size() ? x[i] : "(none)";
                const std::string fresh = i < y.size() ? y[i] : "(none)";
                if (old != fresh)
                    changed("line " + std::to_string(i + 1) + ": " + old + " → " + fresh);
            }
        } else {
            // `at` ends at the length of the common prefix. For a 100-byte file that grows to 104
            // bytes with the same first 100 bytes, the line reads "100 → 104 bytes, first
            // difference at byte 100".
            size_t at = 0;
            while (at < was->size() && at < now->size() && (*was)[at] == (*now)[at]) ++at;
            changed(std::to_string(was->size()) + " → " + std::to_string(now->size()) +
                    " bytes, first difference at byte " + std::to_string(at));
        }
    }
    // The whole list is sorted, including items already in `diff`. Output items therefore follow
    // the device, table and setting items, because Output is the last kind.
    SortDifferences(diff.items);
}

}  // namespace velkor
