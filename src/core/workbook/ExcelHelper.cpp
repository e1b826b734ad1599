/*
 * Implements the helper that keeps one workbook in memory with a current sheet. OpenWorkbook and
 * NewWorkbook fill book_, SelectSheet and AddSheet move current_, the cell and layout setters
 * write into the current sheet's maps, and SaveAs serialises the whole book through WriteXls and
 * the file store. Each call that replaces the workbook goes through CloseWorkbook first, so book_,
 * path_ and current_ start again together. Open and save failures land in status_ with the
 * workbook's path in the message, while most setters simply do nothing when there is no current
 * sheet.
 */
#include "workbook/ExcelHelper.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "common/Text.h"

namespace velkor {

// Accumulates decimal digits until the first non-digit, reducing modulo 65536 at each step so the
// 32-bit total never overflows: "123abc" gives 123, "70000" gives 70000 - 65536 = 4464, and an
// empty text or one that starts with a non-digit gives 0.
uint16_t CellLeadingNumber(std::u16string_view text) {
    uint32_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        v = (v * 10 + static_cast<uint32_t>(c - u'0')) % 65536;
    }
    return static_cast<uint16_t>(v);
}

namespace {

// What the system said about the store's last failure, without the file the
// message names already.
std::string SystemReason(const FileStore& files) {
    // A reason the store recorded takes precedence over its last error; when both are empty a
    // fixed message stands in, so the text after the workbook's name is never empty.
    if (!files.LastReason().empty()) return files.LastReason();
    return files.LastError().empty() ? "读写失败" : files.LastError();
}

}  // namespace

bool ExcelHelper::OpenWorkbook(const fs::path& path) {
    // Reopening the path already open keeps the workbook in memory, unsaved edits included, and
    // does not read the file again; NewWorkbook and CloseWorkbook clear path_, so after them the
    // same path is read afresh.
    if (book_ && !path_.empty() && path_ == path) return true;
    // Closing first means every failure below leaves the helper without a workbook, as HasWorkbook
    // then reports.
    CloseWorkbook();
    const auto bytes = ReadAtMost(*files_, path, kLargestWorkbookFile);
    // Every failure names the workbook: the user may have chosen several.
    const std::string named = "无法读取工作簿“" + PathToUtf8(path) + "”：";
    if (!bytes) {
        // An Unsupported status from the read is passed on as it stands; any other read failure
        // becomes an I/O error naming the workbook and the system's reason.
        status_ = bytes.GetStatus().GetCode() == Status::Code::kUnsupported
                      ? bytes.GetStatus()
                      : Status::IoError(named + SystemReason(*files_));
        return false;
    }
    auto book = ReadWorkbook(*bytes);
    if (!book) {
        // Parse failures keep their own status, prefixed with the workbook's name.
        status_ = book.GetStatus().WithContext(named);
        return false;
    }
    book_ = std::move(*book);
    path_ = path;
    current_ = 0;
    return true;
}

void ExcelHelper::NewWorkbook() {
    CloseWorkbook();
    book_ = Workbook{};
    for (const char16_t* name : {u"Sheet1", u"Sheet2", u"Sheet3"}) {
        WorkbookSheet s;
        s.name = name;
        book_->sheets.push_back(std::move(s));
    }
    current_ = 0;
}

void ExcelHelper::NewWorkbook(std::u16string_view onlySheet) {
    CloseWorkbook();
    book_ = Workbook{};
    WorkbookSheet s;
    s.name = std::u16string(onlySheet);
    book_->sheets.push_back(std::move(s));
    current_ = 0;
}

void ExcelHelper::AddSheet(std::u16string_view name) {
    if (!book_) NewWorkbook();
    WorkbookSheet s;
    s.name = std::u16string(name);
    // Inserting at the front shifts every existing sheet's index by one, so current_ is reset to
    // the new sheet; without a workbook the three default sheets are made first, giving four
    // sheets.
    book_->sheets.insert(book_->sheets.begin(), std::move(s));
    current_ = 0;
}

bool ExcelHelper::SelectSheet(size_t index) {
    // The public index counts from 1 and current_ from 0, so SelectSheet(1) selects sheets[0]; 0
    // and anything past the count are refused and the current sheet stays as it was.
    if (!book_ || index == 0 || index > book_->sheets.size()) return false;
    current_ = index - 1;
    return true;
}

bool ExcelHelper::SelectSheet(std::u16string_view name) {
    if (!book_) return false;
    // Names are compared exactly; with duplicate names the first match wins.
    for (size_t i = 0; i < book_->sheets.size(); ++i) {
        if (book_->sheets[i].name == name) {
            current_ = i;
            return true;
        }
    }
    return false;
}

std::u16string ExcelHelper::CurrentSheetName() const {
    return book_ && current_ < book_->sheets.size() ? book_->sheets[current_].name
                                                    : std::u16string();
}

WorkbookSheet* ExcelHelper::Current() {
    return book_ && current_ < book_->sheets.size() ? &book_->sheets[current_] : nullptr;
}

void ExcelHelper::SetCell(uint32_t row, uint32_t column, std::u16string_view text) {
    WorkbookSheet* s = Current();
    // Rows and columns count from 1, so a 0 in either is ignored rather than stored.
    if (!s || row == 0 || column == 0) return;
    // A cell that is there keeps its format; only its value changes.
    WorkbookCell& c = s->cells[{row, column}];
    c.kind = WorkbookCell::Kind::Text;
    c.text = std::u16string(text);
}

void ExcelHelper::ReserveCells(size_t more) {
    if (WorkbookSheet* s = Current()) s->cells.reserve(s->cells.size() + more);
}

std::u16string ExcelHelper::GetCell(uint32_t row, uint32_t column) const {
    if (!book_ || current_ >= book_->sheets.size()) return {};
    // Find never merges the out-of-order tree, so this const read leaves the sheet's storage as it
    // is; a missing cell reads as an empty string, and other kinds go through CellText.
    const WorkbookCell* cell = book_->sheets[current_].cells.Find({row, column});
    return cell ? CellText(*cell) : std::u16string();
}

bool ExcelHelper::SaveAs(const fs::path& path) {
    if (!book_) return false;
    // A legacy workbook holds 65,536 rows of 256 columns; a cell beyond them
    // (from an .xlsx read earlier) would be lost, so nothing is written.
    for (const WorkbookSheet& s : book_->sheets) {
        // cells is ordered by (row, column), so its last entry carries the largest row; the
        // largest column can sit in any row and needs the full scan. A cell at (10, 300) or
        // (70000, 1) refuses the save, and walking the map merges any out-of-order cells first.
        if (!s.cells.empty() && (s.cells.rbegin()->first.first > 65536 ||
                                 std::any_of(s.cells.begin(), s.cells.end(),
                                             [](const auto& c) { return c.first.second > 256; }))) {
            status_ = Status::Unsupported("无法写入工作簿“" + PathToUtf8(path) + "”：工作表“" +
                                          ToUtf8(s.name) + "”超出 .xls 工作簿的 65536 行、256 列");
            return false;
        }
    }
    if (!files_->WriteAtomic(path, WriteXls(*book_))) {
        // The workbook is named already: the system's reason alone follows.
        status_ =
            Status::IoError("无法写入工作簿“" + PathToUtf8(path) + "”：" + SystemReason(*files_));
        return false;
    }
    // path_ follows the file last written, so a later OpenWorkbook of this path keeps the
    // in-memory workbook.
    path_ = path;
    return true;
}

void ExcelHelper::CloseWorkbook() {
    book_.reset();
    path_.clear();
    current_ = 0;
}

void ExcelHelper::SetColumnWidth(uint32_t column, double characters) {
    if (WorkbookSheet* s = Current(); s && column > 0) {
        // Widths are stored in 1/256 of a character: 10 characters give 2560, and the clamp to 255
        // keeps the product (65280) inside 16 bits; fractions of a unit are truncated.
        s->columns[column].width = static_cast<uint16_t>(std::clamp(characters, 0.0, 255.0) * 256);
    }
}

void ExcelHelper::SetRowHeight(uint32_t row, double points) {
    if (WorkbookSheet* s = Current(); s && row > 0) {
        WorkbookRow& r = s->rows[row];
        // Heights are stored in twips, 20 per point: 15 points give 300, and the 409-point ceiling
        // gives 8180.
        r.height = static_cast<uint16_t>(std::clamp(points, 0.0, 409.0) * 20);
        r.options |= 0x0140;  // a height of its own
    }
}

void ExcelHelper::SetBoldVCentered(uint32_t row, uint32_t first, uint32_t last) {
    WorkbookSheet* s = Current();
    if (!s) return;
    // Missing cells in the range are created as empty text cells so the formatting has somewhere
    // to live; a first column after the last does nothing.
    for (uint32_t c = first; c <= last; ++c) {
        WorkbookCell& cell = s->cells[{row, c}];
        cell.bold = true;
        cell.vcenter = true;
    }
}

void ExcelHelper::SetBlock(uint32_t row, uint32_t column,
                           const std::vector<std::vector<std::u16string>>& cells) {
    // Counting first lets one reserve cover the whole block; cells are then set row by row, left
    // to right, the order in which CellMap appends to its array, with cells[0][0] landing at (row,
    // column).
    size_t count = 0;
    for (const auto& r : cells) count += r.size();
    ReserveCells(count);
    for (size_t r = 0; r < cells.size(); ++r) {
        for (size_t c = 0; c < cells[r].size(); ++c) {
            SetCell(row + static_cast<uint32_t>(r), column + static_cast<uint32_t>(c), cells[r][c]);
        }
    }
}

}  // namespace velkor
