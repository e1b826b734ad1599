#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "common/Bytes.h"
#include "common/Text.h"
#include "workbook/CompoundFile.h"
#include "workbook/Workbook.h"

#include "workbook/XlsRecords.h"

namespace velkor {

using namespace xls;

namespace {

void Record(ByteWriter& w, uint16_t type, const std::vector<uint8_t>& body) {
    w.U16(type);
    w.U16(static_cast<uint16_t>(body.size()));
    w.Bytes(body);
}

struct Body {
    ByteWriter w;
    Body& U8(uint8_t v) {
        w.U8(v);
        return *this;
    }
    Body& U16(uint16_t v) {
        w.U16(v);
        return *this;
    }
    Body& U32(uint32_t v) {
        w.U32(v);
        return *this;
    }
    // A short Unicode string: count byte, flags byte 1, UTF-16 characters.
    Body& Short(const std::u16string& s) {
        w.U8(static_cast<uint8_t>(s.size()));
        w.U8(1);
        for (char16_t c : s) w.U16(c);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return w.Data(); }
};

std::vector<uint8_t> Bof(uint16_t type) {
    Body b;
    b.U16(0x0600).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    return b.Data();
}

std::vector<uint8_t> Font(bool bold) {
    Body b;
    b.U16(200).U16(0).U16(0x7FFF).U16(bold ? 700 : 400).U16(0).U8(0).U8(0).U8(134).U8(0);
    b.Short(u"宋体");
    return b.Data();
}

std::vector<uint8_t> Xf(uint16_t font, uint16_t format, bool style, uint8_t align) {
    Body b;
    b.U16(font).U16(format).U16(style ? 0xFFF5 : 0x0001).U8(align).U8(0).U8(0);
    b.U8(style ? 0x00 : 0xF8);  // which attributes the cell sets itself
    b.U32(0).U32(0).U16(0x20C0);
    return b.Data();
}

// Which cell format each kind of written cell takes.
struct XfPlan {
    uint16_t normal = 15, bold = 16, vcenter = 17, date = 18;
    size_t count = 19;  // formats in the file; a cell's own format must be below this
    // A workbook read from a file gets the writer's three formats behind its
    // own only when a cell needs one, so that opening and saving it again
    // and again does not make it grow.
    uint16_t extrasFrom = 0;  // 0: the writer's own set
    bool extrasUsed = false;
};

constexpr uint16_t kDateFormat = 22;  // built-in "m/d/yy h:mm"

XfPlan PlanFormats(const Workbook& book) {
    XfPlan plan;
    if (!book.formats) return plan;
    const auto base = static_cast<uint16_t>(book.formats->xfs.size());
    plan.bold = base;
    plan.vcenter = static_cast<uint16_t>(base + 1);
    plan.date = static_cast<uint16_t>(base + 2);
    plan.count = base;
    plan.extrasFrom = base;
    return plan;
}

// The font, number-format, cell-format and style records of the globals:
// a workbook read from a file keeps its own (and gets the writer's behind
// them when its cells used them); a new one gets the writer's set.
void WriteFormats(ByteWriter& g, const Workbook& book, const XfPlan& plan) {
    if (!book.formats) {
        // Five fonts (index 4 is never used by readers), the sixth bold.
        for (int i = 0; i < 5; ++i) Record(g, kFONT, Font(false));
        Record(g, kFONT, Font(true));
        for (int i = 0; i < 15; ++i) Record(g, kXF, Xf(0, 0, true, 0x20));
        Record(g, kXF, Xf(0, 0, false, 0x20));            // 15: normal
        Record(g, kXF, Xf(6, 0, false, 0x10));            // 16: bold, vertically centred
        Record(g, kXF, Xf(0, 0, false, 0x10));            // 17: vertically centred
        Record(g, kXF, Xf(0, kDateFormat, false, 0x20));  // 18: date and time
        Record(g, kSTYLE, {0x00, 0x80, 0x00, 0xFF});
        return;
    }
    const WorkbookFormats& f = *book.formats;
    for (const auto& font : f.fonts) Record(g, kFONT, font);
    // Font index 4 does not exist: the fifth font record is index 5.
    const auto boldFont =
        static_cast<uint16_t>(f.fonts.size() < 4 ? f.fonts.size() : f.fonts.size() + 1);
    if (plan.extrasUsed) Record(g, kFONT, Font(true));
    for (const auto& r : f.numberFormats) Record(g, r.type, r.body);
    for (const auto& xf : f.xfs) Record(g, kXF, xf);
    if (plan.extrasUsed) {
        Record(g, kXF, Xf(boldFont, 0, false, 0x10));
        Record(g, kXF, Xf(0, 0, false, 0x10));
        Record(g, kXF, Xf(0, kDateFormat, false, 0x20));
    }
    for (const auto& r : f.rest) Record(g, r.type, r.body);
}

// The shared string table, split into CONTINUE records so that no body is
// longer than 8,224 bytes. A string cut at a record boundary goes on in the
// next record behind a fresh option-flags byte; its header is never cut.
void WriteSst(ByteWriter& out, const std::vector<std::u16string_view>& strings, uint32_t total) {
    std::vector<uint8_t>& w = out.Data();
    size_t recordAt = w.size();  // where the current record's header is
    const auto open = [&](uint16_t type) {
        recordAt = w.size();
        const uint8_t header[4] = {static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), 0,
                                   0};
        w.insert(w.end(), header, header + 4);
    };
    const auto close = [&] {
        PutU16LE(w.data() + recordAt + 2, static_cast<uint16_t>(w.size() - recordAt - 4));
    };
    const auto room = [&] { return kMaxBody - (w.size() - recordAt - 4); };
    open(kSST);
    uint8_t counts[8];
    PutU32LE(counts, total);
    PutU32LE(counts + 4, static_cast<uint32_t>(strings.size()));
    w.insert(w.end(), counts, counts + 8);
    for (const std::u16string_view s : strings) {
        if (room() < 3 + 2) {  // header and one character together
            close();
            open(kCONTINUE);
        }
        const uint8_t header[3] = {static_cast<uint8_t>(s.size()),
                                   static_cast<uint8_t>(s.size() >> 8), 0x01};
        w.insert(w.end(), header, header + 3);
        size_t i = 0;
        while (i < s.size()) {
            if (room() < 2) {
                close();
                open(kCONTINUE);
                w.push_back(0x01);  // the continued string's flags again
            }
            const size_t n = std::min(s.size() - i, room() / 2);
            const size_t at = w.size();
            w.resize(at + 2 * n);
            for (size_t k = 0; k < n; ++k) PutU16LE(w.data() + at + 2 * k, s[i + k]);
            i += n;
        }
    }
    close();
}

uint16_t XfOf(const WorkbookCell& cell, XfPlan& plan) {
    uint16_t xf = plan.normal;
    if (cell.bold) {
        xf = plan.bold;
    } else if (cell.vcenter) {
        xf = plan.vcenter;
    } else if (cell.xf >= 0 && static_cast<size_t>(cell.xf) < plan.count) {
        return static_cast<uint16_t>(cell.xf);
    } else if (cell.kind == WorkbookCell::Kind::Date) {
        xf = plan.date;
    }
    if (plan.extrasFrom != 0 && xf >= plan.extrasFrom) plan.extrasUsed = true;
    return xf;
}

// One cell record, written straight into the stream: a workbook holds
// hundreds of thousands of them.
void WriteCell(std::vector<uint8_t>& w, uint16_t row, uint16_t col, const WorkbookCell& cell,
               uint16_t xf, uint32_t sstIndex) {
    uint8_t rec[4 + 14];
    uint16_t type = kLABELSST;
    size_t len = 6;
    PutU16LE(rec + 4, row);
    PutU16LE(rec + 6, col);
    PutU16LE(rec + 8, xf);
    switch (cell.kind) {
        case WorkbookCell::Kind::Text:
            PutU32LE(rec + 10, sstIndex);
            len += 4;
            break;
        case WorkbookCell::Kind::Blank:
            type = kBLANK;
            break;
        case WorkbookCell::Kind::Boolean:
            type = kBOOLERR;
            rec[10] = cell.number != 0 ? 1 : 0;
            rec[11] = 0;
            len += 2;
            break;
        case WorkbookCell::Kind::Number:
        case WorkbookCell::Kind::Date: {
            type = kNUMBER;
            uint64_t bits;
            std::memcpy(&bits, &cell.number, 8);
            for (int i = 0; i < 8; ++i) rec[10 + i] = static_cast<uint8_t>(bits >> (8 * i));
            len += 8;
            break;
        }
    }
    PutU16LE(rec, type);
    PutU16LE(rec + 2, static_cast<uint16_t>(len));
    w.insert(w.end(), rec, rec + 4 + len);
}

// The shared strings in order of first use; the texts stay in the book.
// A repeated text is found through a direct-mapped table of recent hashes
// rather than a full index: the format allows a text to appear twice in the
// table, so a text whose slot another text took is simply stored again,
// and the writer stays linear and cache-friendly on sheets of hundreds of
// thousands of distinct texts while the common repeats (是, 否, the device
// kinds) are still shared.
class SharedStrings {
public:
    // The table stays within about a megabyte so that it lives in the cache.
    explicit SharedStrings(size_t cells) {
        size_t n = 1 << 10;
        while (n < cells && n < (1u << 17)) n <<= 1;
        slots_.assign(n, Slot{});
    }
    static size_t Hash(std::u16string_view s) { return std::hash<std::u16string_view>{}(s); }
    // Asks for the slot of a text to come: on a large sheet each slot is a
    // cache miss, and asked for a few cells ahead they overlap.
    void Prefetch(size_t h) const { __builtin_prefetch(&slots_[h & (slots_.size() - 1)]); }
    // `h` is Hash(s).
    uint32_t Add(std::u16string_view s, size_t h) {
        ++total;
        Slot& slot = slots_[h & (slots_.size() - 1)];
        const auto tag = static_cast<uint32_t>(h >> 32);
        if (slot.indexPlusOne != 0 && slot.tag == tag && strings[slot.indexPlusOne - 1] == s) {
            return slot.indexPlusOne - 1;
        }
        strings.push_back(s);
        slot = {tag, static_cast<uint32_t>(strings.size())};
        return slot.indexPlusOne - 1;
    }
    std::vector<std::u16string_view> strings;
    uint32_t total = 0;

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t indexPlusOne = 0;  // 0: empty
    };
    std::vector<Slot> slots_;
};

// One sheet's substream, its cells walked once: a sheet may hold hundreds of
// thousands of them.
std::vector<uint8_t> SheetStream(const WorkbookSheet& sheet, bool first, XfPlan& plan,
                                 SharedStrings& sst) {
    ByteWriter w;
    w.Data().reserve(sheet.cells.size() * 18 + 1024);
    Record(w, kBOF, Bof(0x0010));
    for (const auto& r : sheet.settingsBefore) Record(w, r.type, r.body);
    // Columns in runs of equal attributes.
    for (auto it = sheet.columns.begin(); it != sheet.columns.end();) {
        const uint32_t firstCol = it->first;
        const WorkbookColumn c = it->second;
        uint32_t lastCol = firstCol;
        auto next = std::next(it);
        while (next != sheet.columns.end() && next->first == lastCol + 1 &&
               next->second.width == c.width && next->second.xf == c.xf &&
               next->second.options == c.options) {
            lastCol = next->first;
            ++next;
        }
        it = next;
        if (firstCol > 256) continue;
        Body b;
        b.U16(static_cast<uint16_t>(firstCol - 1))
            .U16(static_cast<uint16_t>(std::min<uint32_t>(lastCol, 256) - 1));
        b.U16(c.width).U16(c.xf).U16(c.options).U16(0);
        Record(w, kCOLINFO, b.Data());
    }
    // The used range is known only after the cells: the record is filled in then.
    const size_t dimensionsAt = w.Size() + 4;
    Record(w, kDIMENSIONS, std::vector<uint8_t>(14, 0));
    uint32_t rowMin = UINT32_MAX, rowMax = 0, colMin = UINT32_MAX, colMax = 0;

    // Rows in blocks of 32: the ROW records of a block, then its cells.
    const auto writeRows = [&](auto& row, uint32_t upTo) {
        for (; row != sheet.rows.end() && row->first <= upTo; ++row) {
            if (row->first > 65536) continue;
            uint16_t lo = 0, hi = 0;
            auto firstCell = sheet.cells.lower_bound({row->first, 0});
            if (firstCell != sheet.cells.end() && firstCell->first.first == row->first) {
                lo = static_cast<uint16_t>(firstCell->first.second - 1);
                auto last = std::prev(sheet.cells.lower_bound({row->first + 1, 0}));
                hi = static_cast<uint16_t>(last->first.second);
            }
            Body r;
            r.U16(static_cast<uint16_t>(row->first - 1)).U16(lo).U16(hi).U16(row->second.height);
            r.U16(0).U16(0).U16(row->second.options).U16(row->second.xfWord);
            Record(w, kROW, r.Data());
        }
    };
    auto row = sheet.rows.begin();
    uint32_t blockEnd = 0;
    // The hashes of the texts of the next cells, their slots asked for.
    constexpr size_t kAhead = 16;
    std::array<size_t, kAhead> ahead{};
    const auto cells = sheet.cells.begin();
    const size_t count = sheet.cells.size();
    const auto hashAhead = [&](size_t i) {
        const WorkbookCell& c = cells[static_cast<std::ptrdiff_t>(i)].second;
        if (c.kind != WorkbookCell::Kind::Text) return;
        ahead[i % kAhead] = SharedStrings::Hash(c.text);
        sst.Prefetch(ahead[i % kAhead]);
    };
    for (size_t i = 0; i < std::min(kAhead, count); ++i) hashAhead(i);
    for (size_t i = 0; i < count; ++i) {
        const auto& [pos, cell] = cells[static_cast<std::ptrdiff_t>(i)];
        const size_t hash = ahead[i % kAhead];
        if (i + kAhead < count) hashAhead(i + kAhead);
        if (pos.first > blockEnd) {
            blockEnd = ((pos.first - 1) / 32 + 1) * 32;  // last row of the block, from 1
            writeRows(row, blockEnd);
        }
        rowMin = std::min(rowMin, pos.first - 1);
        rowMax = pos.first;
        colMin = std::min(colMin, pos.second - 1);
        colMax = std::max(colMax, pos.second);
        const uint32_t index = cell.kind == WorkbookCell::Kind::Text ? sst.Add(cell.text, hash) : 0;
        WriteCell(w.Data(), static_cast<uint16_t>(pos.first - 1),
                  static_cast<uint16_t>(pos.second - 1), cell, XfOf(cell, plan), index);
    }
    writeRows(row, UINT32_MAX);
    if (!sheet.cells.empty()) {
        uint8_t* dim = w.Data().data() + dimensionsAt;
        PutU32LE(dim, rowMin);
        PutU32LE(dim + 4, rowMax);
        PutU16LE(dim + 8, static_cast<uint16_t>(colMin));
        PutU16LE(dim + 10, static_cast<uint16_t>(colMax));
    }
    const bool ownWindow = std::none_of(sheet.settingsAfter.begin(), sheet.settingsAfter.end(),
                                        [](const WorkbookRecord& r) { return r.type == kWINDOW2; });
    if (ownWindow) {
        // Only the first sheet is selected; selecting them all would group them.
        Body win;
        win.U16(first ? 0x06B6 : 0x00B6).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0);
        Record(w, kWINDOW2, win.Data());
    }
    for (const auto& r : sheet.settingsAfter) Record(w, r.type, r.body);
    std::vector<WorkbookRange> merges;
    for (const WorkbookRange& a : sheet.merges) {
        if (a.firstRow >= 1 && a.firstColumn >= 1 && a.lastRow <= 65536 && a.lastColumn <= 256)
            merges.push_back(a);
    }
    // At most 1,026 areas fit in one record.
    for (size_t i = 0; i < merges.size(); i += 1026) {
        const size_t n = std::min<size_t>(1026, merges.size() - i);
        Body m;
        m.U16(static_cast<uint16_t>(n));
        for (size_t k = i; k < i + n; ++k) {
            const WorkbookRange& a = merges[k];
            m.U16(static_cast<uint16_t>(a.firstRow - 1)).U16(static_cast<uint16_t>(a.lastRow - 1));
            m.U16(static_cast<uint16_t>(a.firstColumn - 1))
                .U16(static_cast<uint16_t>(a.lastColumn - 1));
        }
        Record(w, kMERGEDCELLS, m.Data());
    }
    Record(w, kEOF, {});
    return std::move(w.Data());
}

}  // namespace

std::vector<uint8_t> WriteXls(const Workbook& book) {
    size_t cells = 0;
    for (const WorkbookSheet& sheet : book.sheets) cells += sheet.cells.size();
    SharedStrings sst(cells);
    ByteWriter g;
    Record(g, kBOF, Bof(0x0005));
    Record(g, kCODEPAGE, {0xB0, 0x04});  // 1200: Unicode
    Body win;
    win.U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258);
    Record(g, kWINDOW1, win.Data());
    // The sheets first: they tell which of the writer's formats are used.
    XfPlan plan = PlanFormats(book);
    std::vector<std::vector<uint8_t>> sheetStreams;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        sheetStreams.push_back(SheetStream(book.sheets[i], i == 0, plan, sst));
    }
    WriteFormats(g, book, plan);
    std::vector<size_t> offsetsAt;
    for (const WorkbookSheet& s : book.sheets) {
        Body b;
        b.U32(0).U16(s.visibility & 3).Short(s.name.substr(0, 31));
        offsetsAt.push_back(g.Size() + 4);
        Record(g, kBOUNDSHEET, b.Data());
    }
    WriteSst(g, sst.strings, sst.total);
    Record(g, kEOF, {});
    // Each sheet's BOUNDSHEET names where its stream starts.
    size_t offset = g.Size();
    for (size_t i = 0; i < sheetStreams.size(); ++i) {
        PutU32LE(g.Data().data() + offsetsAt[i], static_cast<uint32_t>(offset));
        offset += sheetStreams[i].size();
    }
    // The globals and the sheets go into the container as pieces of one
    // stream, each copied once.
    std::vector<CompoundPieces> streams(1);
    streams[0].name = u"Workbook";
    streams[0].pieces.emplace_back(g.Data());
    for (const auto& s : sheetStreams) streams[0].pieces.emplace_back(s);
    return WriteCompoundFile(streams);
}

}  // namespace velkor
