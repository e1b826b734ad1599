/*
 * Moves text tables between table grids and files in both directions. Going out, a grid becomes a
 * header row plus its cell texts, which is written as the single sheet of a new workbook. Coming
 * in, a CSV, TSV or TXT file, or else a workbook's first sheet, is read into rows of text under
 * the row, column and cell-size limits, with trailing empty rows dropped. The first row is then
 * matched against the grid's column headers, and each later row is applied through the grid's own
 * refusal checks and edits.
 */
#include "iotables/TableExchange.h"

#include <algorithm>

#include "common/Text.h"
#include "iotables/TableEditing.h"
#include "workbook/ExcelHelper.h"

namespace velkor {

namespace {

// Only spaces and tabs are trimmed at the front; a trailing CR is trimmed as well, so a header
// from a CR LF line still compares equal.
std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

std::string TooManyRows() {
    return "文件超过 " + std::to_string(kMostTextRows) + " 行（表头和 " +
           std::to_string(kMostTextRows - 1) + " 行数据），表格存不下";
}

std::string TooManyColumns(size_t row) {
    return "第 " + std::to_string(row) + " 行超过 " + std::to_string(kMostTextColumns) + " 列";
}

std::string CellTooLong(size_t row) {
    return "第 " + std::to_string(row) + " 行有超过 " + std::to_string(kLongestTextCell) +
           " 个字节的单元格";
}

// The rows of a text table as they are read: empty rows are held back
// until a row with text follows them, so that empty lines at the end cost
// nothing and a row past the limit is refused before it is stored.
class RowSink {
public:
    explicit RowSink(TextTable& out) : out_(out) {}
    // False when the row would pass kMostTextRows.
    bool Add(std::vector<std::string> row) {
        // Example: rows A, empty, empty, B are stored as A, two empty rows, B; empty rows after
        // the last text row are never stored.
        if (std::all_of(row.begin(), row.end(), [](const std::string& s) { return s.empty(); })) {
            ++empty_;
            return true;
        }
        // Pending empty rows count toward the limit because they are stored together with this
        // row.
        if (out_.size() + empty_ + 1 > kMostTextRows) return false;
        out_.resize(out_.size() + empty_);
        empty_ = 0;
        out_.push_back(std::move(row));
        return true;
    }

private:
    TextTable& out_;
    size_t empty_ = 0;
};

// Comma- or tab-separated text with quoted fields ("" for a quote). A
// quote left open at the end of the text would swallow every line after
// it into one cell: the text is refused with the line where it opened.
Status ParseDelimited(std::string_view text, TextTable& out) {
    // A UTF-8 byte order mark is dropped before the separator is chosen.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    // Tab is chosen only when the first line has a tab and no comma; "a\tb,c" is read as
    // comma-separated.
    const char sep = firstLine.find('\t') != std::string_view::npos &&
                             firstLine.find(',') == std::string_view::npos
                         ? '\t'
                         : ',';
    out.clear();
    RowSink sink(out);
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    size_t line = 1;       // the line being read
    size_t quoteLine = 0;  // the line where the open quote began
    size_t rowLine = 1;    // the line where the row being read began
    // Every refusal clears out, so a failed parse never leaves partial rows behind.
    const auto refuse = [&out](std::string why) {
        out.clear();
        return Status::Unsupported(std::move(why));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The length is checked as each next character arrives, and once more after the loop for
        // the last field.
        if (field.size() > kLongestTextCell) return refuse(CellTooLong(rowLine));
        // Lines are counted even inside quotes, so quoteLine and rowLine are lines of the file,
        // not rows of the table.
        if (c == '\n') ++line;
        if (quoted) {
            // A doubled quote inside a quoted stretch yields one quote character.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // A quote opens quoting anywhere in a field: ab"c,d"e is the single field abc,de.
            quoted = true;
            quoteLine = line;
        } else if (c == sep) {
            // Each separator starts one more field, so a row holds at most kMostTextColumns
            // fields; with a limit of 3, the third separator is refused.
            if (row.size() + 1 >= kMostTextColumns) return refuse(TooManyColumns(rowLine));
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            // Only a CR just before the newline is dropped; a CR inside quotes stays in the field.
            if (!field.empty() && field.back() == '\r') field.pop_back();
            row.push_back(std::move(field));
            field.clear();
            if (!sink.Add(std::move(row))) return refuse(TooManyRows());
            row.clear();
            // line was already advanced for this newline, so the next row starts on the following
            // line.
            rowLine = line;
        } else {
            field += c;
        }
    }
    // An unclosed quote is reported as Damaged with the line where it opened, not as Unsupported
    // like the size limits.
    if (quoted) {
        out.clear();
        return Status::Damaged("第 " + std::to_string(quoteLine) + " 行的引号没有结束");
    }
    if (field.size() > kLongestTextCell) return refuse(CellTooLong(rowLine));
    // A last line without a newline is still stored; a text ending in a newline adds nothing here.
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        if (!sink.Add(std::move(row))) return refuse(TooManyRows());
    }
    return {};
}

bool IsEmptyRow(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& s) { return s.empty(); });
}

}  // namespace

// The header row comes first and then every cell as the grid shows it, the layout TakeTextTable
// expects back.
TextTable GridTexts(const TableGrid& grid) {
    TextTable out;
    std::vector<std::string> header;
    for (const GridColumn& c : grid.Desc().columns) header.emplace_back(c.header);
    out.push_back(std::move(header));
    for (size_t r = 0; r < grid.Rows(); ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < grid.Columns(); ++c) row.push_back(grid.Cell(r, c));
        out.push_back(std::move(row));
    }
    return out;
}

Status WriteTableWorkbook(const TextTable& table, std::u16string_view sheet, const fs::path& file,
                          FileStore& files) {
    ExcelHelper x(files);
    x.NewWorkbook(sheet);
    for (size_t r = 0; r < table.size(); ++r) {
        for (size_t c = 0; c < table[r].size(); ++c) {
            // Empty cells are not written, so the sheet holds only filled cells; rows and columns
            // are 1-based.
            if (table[r][c].empty()) continue;
            x.SetCell(static_cast<uint32_t>(r + 1), static_cast<uint32_t>(c + 1),
                      FromUtf8(table[r][c]));
        }
    }
    // Widths are set for the header row's columns only; an empty table sets none.
    for (size_t c = 0; !table.empty() && c < table[0].size(); ++c)
        x.SetColumnWidth(static_cast<uint32_t>(c + 1), 12);
    if (!x.SaveAs(file)) return x.LastStatus();
    return {};
}

Status ReadTextTable(const fs::path& file, FileStore& files, TextTable& out) {
    out.clear();
    // The extension is lowercased, so ".CSV" is read as text; every other extension is opened as a
    // workbook.
    std::string ext = PathToUtf8(file.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".csv" || ext == ".tsv" || ext == ".txt") {
        const auto bytes = ReadAtMost(files, file, kLargestWorkbookFile);
        if (!bytes) {
            // An Unsupported status from the read is passed on as it is; any other failure becomes
            // an IoError naming the file.
            return bytes.GetStatus().GetCode() == Status::Code::kUnsupported
                       ? bytes.GetStatus()
                       : Status::IoError("cannot read " + PathToUtf8(file));
        }
        const Status parsed = ParseDelimited(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), out);
        if (!parsed) return parsed.WithContext(PathToUtf8(file) + "：");
    } else {
        ExcelHelper x(files);
        if (!x.OpenWorkbook(file)) return x.LastStatus();
        const Workbook* book = x.Book();
        if (!book || book->sheets.empty()) return Status::Damaged("工作簿中没有工作表");
        x.SelectSheet(1);
        // Only the cells the sheet holds are looked at, in row order: the
        // rows and columns between them are filled in, up to the limits,
        // whatever coordinates a cell claims.
        for (const auto& [at, cell] : book->sheets[0].cells) {
            // Coordinates are 1-based: a lone cell at row 3, column 2 gives three rows, the third
            // with an empty first cell.
            const auto [r, c] = at;
            std::string text = ToUtf8(x.GetCell(r, c));
            if (text.empty()) continue;
            const auto refuse = [&out, &file](std::string why) {
                out.clear();
                return Status::Unsupported(PathToUtf8(file) + "：" + why);
            };
            // The limits are checked before resizing, so a cell claiming a huge coordinate is
            // refused rather than allocated.
            if (r > kMostTextRows) return refuse(TooManyRows());
            if (c > kMostTextColumns) return refuse(TooManyColumns(r));
            if (text.size() > kLongestTextCell) return refuse(CellTooLong(r));
            if (out.size() < r) out.resize(r);
            std::vector<std::string>& row = out[r - 1];
            if (row.size() < c) row.resize(c);
            row[c - 1] = std::move(text);
        }
    }
    while (!out.empty() && IsEmptyRow(out.back())) out.pop_back();
    return {};
}

Status TakeTextTable(const TextTable& table, TableGrid& grid) {
    const GridDesc& desc = grid.Desc();
    // An empty table gives an empty header, which fails on the first expected column.
    const std::vector<std::string> header = table.empty() ? std::vector<std::string>{} : table[0];
    for (size_t c = 0; c < desc.columns.size(); ++c) {
        const std::string found = c < header.size() ? Trimmed(header[c]) : std::string();
        if (found != desc.columns[c].header) {
            return Status::Damaged("表头与“" + std::string(desc.title) + "”的列不符：第 " +
                                   std::to_string(c + 1) + " 列应为“" + desc.columns[c].header +
                                   "”，而不是“" + found + "”");
        }
    }
    const size_t rows = table.size() - 1;
    // More rows than addresses would number the rest from 0 again.
    if (desc.table.IsInput() && rows > io::kMaxRows) {
        return Status::Unsupported("“" + std::string(desc.title) + "”最多 " +
                                   std::to_string(io::kMaxRows) + " 行，文件中有 " +
                                   std::to_string(rows) + " 行");
    }
    // Rows from the file's count onward are dropped before the remaining rows are edited in place.
    grid.DropRowsFrom(rows);
    for (size_t r = 0; r < rows; ++r) {
        const std::vector<std::string>& cells = table[r + 1];
        const auto text = [&cells](size_t c) {
            return c < cells.size() ? Trimmed(cells[c]) : std::string();
        };
        // Rows beyond the grid's current count are appended before their cells are set.
        if (r >= grid.Rows()) {
            // A new row takes its name (and a signal its type) at once, as
            // the dialogs for new switches and signals give them.
            TableGrid::NewRow input{FromUtf8(text(0)), 0xFFFF};
            // For signals, column 6 is read as the type name; an unknown name gives 0xFFFF, as
            // does every other table.
            if (desc.table.IsInput(kSignalTable))
                input.signalType = SignalTypeFromName(FromUtf8(text(6)));
            grid.Append(input);
        }
        for (size_t c = 0; c < desc.columns.size(); ++c) {
            const std::string value = text(c);
            // An empty or unchanged cell is skipped, so a blank in the file never clears a value;
            // messages give r + 2 because rows are 1-based after the header.
            if (value.empty() || value == grid.Cell(r, c)) continue;
            const auto where = [&] {
                return "第 " + std::to_string(r + 2) + " 行第 " + std::to_string(c + 1) + " 列（" +
                       desc.columns[c].header + "）：";
            };
            // The text check, the number check and the edit run in order; the first refusal stops
            // the import, and rows edited before it keep their edits.
            if (std::string refused = grid.TextRefusal(c, value); !refused.empty())
                return Status::Damaged(where() + refused);
            if (std::string refused = grid.NumberRefusal(r, c, value); !refused.empty())
                return Status::Damaged(where() + refused);
            if (const Status edited = grid.Edit(r, c, value); !edited)
                return Status::Damaged(where() + edited.Message());
        }
    }
    return {};
}

}  // namespace velkor
