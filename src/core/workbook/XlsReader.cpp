/*
 * Parses a BIFF8 workbook out of a compound file into a Workbook. ReadXls picks the Workbook
 * stream and hands it to ReadBook, which splits it into length-prefixed records and feeds the
 * global ones to Globals: the sheet list, shared strings, number formats, cell formats and date
 * mode. It then reads each sheet's records from its BOUNDSHEET offset through a SheetReader, which
 * fills cells, rows, columns, merges and kept settings. Strings that may run across CONTINUE
 * records are read through Segments. A record cut short throws ShortReadError, other rejections
 * throw StatusError, and ReadXls turns both into the returned status.
 */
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

// A record's type and a view of its body inside the stream, which must outlive it.
struct RawRecord {
    uint16_t type;
    std::span<const uint8_t> body;
};

// The records of a stream from an offset, each length checked.
std::vector<RawRecord> Records(std::span<const uint8_t> s, size_t offset, bool untilEof) {
    std::vector<RawRecord> out;
    size_t pos = offset;
    // Each record is a 2-byte type and a 2-byte body length followed by the body, so a body holds
    // at most 65535 bytes. A length running past the stream throws, while a tail shorter than a
    // header is ignored. With untilEof the walk stops after the first EOF record, which confines a
    // sheet's records to its own substream.
    while (pos + 4 <= s.size()) {
        const uint16_t type = GetU16LE(&s[pos]);
        const uint16_t len = GetU16LE(&s[pos + 2]);
        if (pos + 4 + len > s.size()) throw ShortReadError();
        out.push_back({type, s.subspan(pos + 4, len)});
        pos += 4 + len;
        if (untilEof && type == kEOF) break;
    }
    return out;
}

// Reads across the SST record and its CONTINUE records.
class Segments {
public:
    // The segments are read as one sequence: the position is a segment index and an offset inside
    // it, and stepping past the last segment throws ShortReadError.
    explicit Segments(std::vector<std::span<const uint8_t>> segs) : segs_(std::move(segs)) {}
    bool AtSegmentEnd() const { return pos_ >= Current().size(); }
    void NextSegment() {
        if (seg_ + 1 >= segs_.size()) throw ShortReadError();
        ++seg_;
        pos_ = 0;
    }
    // Empty segments are stepped over before a byte is taken.
    uint8_t U8() {
        while (AtSegmentEnd()) NextSegment();
        return Current()[pos_++];
    }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
    // Skips across segment boundaries without expecting the flags byte of a string continuation;
    // it is used for the rich-text runs and extended data after a string.
    void Skip(size_t n) {
        while (n > 0) {
            while (AtSegmentEnd()) NextSegment();
            const size_t k = std::min(n, Current().size() - pos_);
            pos_ += k;
            n -= k;
        }
    }
    // Characters of a string; a new segment starts with a fresh flags byte.
    std::u16string Chars(size_t count, bool highByte) {
        std::u16string s;
        s.reserve(std::min<size_t>(count, 1 << 16));
        while (s.size() < count) {
            // When a string's characters continue in the next segment, that segment begins with a
            // flags byte whose bit 0 chooses 8- or 16-bit characters for the rest, so a string can
            // switch width midway. The check runs only while characters remain, so a string ending
            // exactly at a segment's end takes no flags byte.
            if (AtSegmentEnd()) {
                NextSegment();
                highByte = (U8() & 1) != 0;
            }
            if (highByte) {
                // A 16-bit character must lie wholly inside one segment; one split across the
                // boundary throws ShortReadError.
                if (Current().size() - pos_ < 2) throw ShortReadError();
                s.push_back(static_cast<char16_t>(Current()[pos_] | (Current()[pos_ + 1] << 8)));
                pos_ += 2;
            } else {
                // Each 8-bit character becomes the code unit of the same value.
                s.push_back(Current()[pos_++]);
            }
        }
        return s;
    }

private:
    std::span<const uint8_t> Current() const { return segs_[seg_]; }
    std::vector<std::span<const uint8_t>> segs_;
    size_t seg_ = 0;
    size_t pos_ = 0;
};

std::u16string UnicodeString(Segments& in) {
    // The layout is a character count, a flags byte, an optional run count (flag 0x08) and
    // extended-data size (flag 0x04), then the characters, the runs and the extended data. The
    // runs and extended data are skipped, so formatting is dropped: with flags 0x09 and 2 runs,
    // the 16-bit characters are followed by 8 skipped bytes.
    const uint16_t cch = in.U16();
    const uint8_t flags = in.U8();
    uint16_t runs = 0;
    uint32_t ext = 0;
    if (flags & 0x08) runs = in.U16();
    if (flags & 0x04) ext = in.U32();
    std::u16string s = in.Chars(cch, (flags & 1) != 0);
    in.Skip(size_t{runs} * 4);
    in.Skip(ext);
    return s;
}

bool IsDateFormat(uint16_t ifmt, const std::map<uint16_t, std::u16string>& formats) {
    // Built-in format indexes 14 to 22 and 45 to 47 are date and time formats; other indexes are
    // judged by their text from FORMAT records, and an index with no text is not a date.
    if ((ifmt >= 14 && ifmt <= 22) || (ifmt >= 45 && ifmt <= 47)) return true;
    auto it = formats.find(ifmt);
    if (it == formats.end()) return false;
    bool quoted = false;
    bool bracket = false;
    // A format counts as a date when it holds a date or time letter outside quoted text and
    // outside square brackets: "yyyy-mm-dd" is a date, while "0.00 \"days\"" and "[Red]0" are not.
    for (char16_t c : it->second) {
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'[') bracket = true;
        if (c == u']') bracket = false;
        if (bracket) continue;
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's' || c == u'D' ||
            c == u'M' || c == u'Y') {
            return true;
        }
    }
    return false;
}

double RkValue(uint32_t rk) {
    double v;
    // An RK value packs a number in 32 bits. With bit 1 set, the upper 30 bits are a signed
    // integer, shifted down with its sign; with it clear, they are the high 30 bits of a double
    // whose other bits are zero. Bit 0 divides the result by 100, so 0x192 (400 >> 2) is 100 and
    // 0x193 is 1.
    if (rk & 2) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

}  // namespace

namespace {

// Shared by the BOF version check and the Book-stream check, so both old-format cases give the
// user the same message.
inline constexpr const char* kMsgOldWorkbook = "BIFF5 或更早版本的工作簿不受支持";

// A failure inside a record: the whole workbook is refused.
[[noreturn]] void Damaged(const char* why) { throw StatusError(Status::Damaged(why)); }

// The workbook globals: sheets, formats, shared strings.
struct Globals {
    // offset is where the sheet's BOF record starts in the workbook stream; visibility takes the
    // two low bits of the BOUNDSHEET flags.
    struct SheetRef {
        uint32_t offset;
        std::u16string name;
        uint8_t visibility;
    };
    std::vector<SheetRef> sheets;
    std::vector<std::u16string> sst;
    // Custom number format texts by index, consulted by IsDateFormat.
    std::map<uint16_t, std::u16string> numberFormats;
    // The number format index of each XF record in file order, so a cell's XF index looks up its
    // number format here.
    std::vector<uint16_t> xfFormats;
    // Raw format records, moved into the Workbook only when complete enough to write back.
    WorkbookFormats kept;
    // Set by DATEMODE; SheetReader::Put shifts dates read under it.
    bool date1904 = false;

    // One short case per record type; `continues` are the CONTINUE records
    // that follow it.
    void Read(const RawRecord& r, std::span<const RawRecord> continues) {
        // ByteReader walks the fixed fields at the start of the body; strings go through Segments
        // because of their width flag and continuations.
        ByteReader in(r.body);
        switch (r.type) {
            case kBOUNDSHEET: {
                // BOUNDSHEET holds a 4-byte stream offset and 2-byte flags, then a short string
                // made of an 8-bit count, a flags byte and the characters; the flags' high byte is
                // the sheet type, and only type 0 is read.
                const uint32_t offset = in.U32();
                const uint16_t flags = in.U16();
                Segments s({r.body.subspan(6)});
                const uint8_t cch = s.U8();
                const std::u16string name = s.Chars(cch, (s.U8() & 1) != 0);
                // Chart and macro sheets are not read.
                if ((flags >> 8) == 0) sheets.push_back({offset, name, uint8_t(flags & 3)});
                break;
            }
            case kFORMAT: {
                const uint16_t ifmt = in.U16();
                // FORMAT holds its 2-byte index and then the format text as a full Unicode string;
                // the raw body is kept as well, so saving again reproduces it.
                Segments s({r.body.subspan(2)});
                numberFormats[ifmt] = UnicodeString(s);
                kept.numberFormats.push_back({r.type, {r.body.begin(), r.body.end()}});
                break;
            }
            case kXF:
                // XF starts with a font index, skipped here, followed by the number format index.
                in.U16();
                xfFormats.push_back(in.U16());
                kept.xfs.emplace_back(r.body.begin(), r.body.end());
                break;
            case kFONT:
                kept.fonts.emplace_back(r.body.begin(), r.body.end());
                break;
            case kDATEMODE:
                // Value 1 selects the 1904 date system; a body under 2 bytes leaves the default.
                date1904 = r.body.size() >= 2 && GetU16LE(r.body.data()) == 1;
                break;
            case kSST: {
                // SST starts with the total and unique string counts (8 bytes), and its strings
                // may run on into the following CONTINUE records, so their bodies join the SST
                // body as further segments. Only the unique count is used, and running out of data
                // before that many strings throws.
                std::vector<std::span<const uint8_t>> segs{r.body.subspan(8)};
                for (const RawRecord& c : continues) segs.push_back(c.body);
                in.U32();
                const uint32_t unique = in.U32();
                Segments s(segs);
                for (uint32_t k = 0; k < unique; ++k) sst.push_back(UnicodeString(s));
                break;
            }
            default:
                if (IsStyleRecord(r.type)) {
                    kept.rest.push_back({r.type, {r.body.begin(), r.body.end()}});
                }
                break;
        }
    }
};

// One sheet's cells and settings.
class SheetReader {
public:
    // uses_ is shared by every sheet, so the last LABELSST anywhere in the workbook that refers to
    // a string takes it; keepsFormats_ decides whether cells and columns keep the file's XF
    // indexes.
    SheetReader(WorkbookSheet& sheet, Globals& g, std::vector<uint32_t>& uses, bool keepsFormats)
        : sheet_(sheet), g_(g), uses_(uses), keepsFormats_(keepsFormats) {}

    // One short case per record type; `next` is the record after it.
    void Read(const RawRecord& r, const RawRecord* next) {
        ByteReader in(r.body);
        switch (r.type) {
            case kLABELSST: {
                // The body is row, column and XF (6 bytes), then a 4-byte index into the shared
                // string table.
                const Cell at = At(in);
                const uint32_t k = in.U32();
                if (k >= g_.sst.size()) Damaged("string index outside the string table");
                WorkbookCell c;
                // The last use of a shared string takes it instead of a copy.
                c.text = --uses_[k] == 0 ? std::move(g_.sst[k]) : g_.sst[k];
                Put(at, std::move(c));
                break;
            }
            case kLABEL: {
                const Cell at = At(in);
                // LABEL carries its text inline after the 6-byte cell header.
                Segments s({r.body.subspan(6)});
                WorkbookCell c;
                c.text = UnicodeString(s);
                Put(at, std::move(c));
                break;
            }
            case kNUMBER: {
                const Cell at = At(in);
                // NUMBER holds an 8-byte IEEE double after the cell header.
                Put(at, Number(std::bit_cast<double>(in.U64())));
                break;
            }
            case kRK: {
                const Cell at = At(in);
                Put(at, Number(RkValue(in.U32())));
                break;
            }
            case kMULRK: {
                const uint16_t row = in.U16(), first = in.U16();
                // MULRK is row, first column, a 6-byte XF-and-RK pair per cell, then a 2-byte last
                // column: three cells make a 24-byte body, and (24 - 6) / 6 = 3. The cells take
                // consecutive columns from the first.
                const size_t n = (r.body.size() - 6) / 6;
                for (size_t k = 0; k < n; ++k) {
                    const uint16_t xf = in.U16();
                    Put({row, uint16_t(first + k), xf}, Number(RkValue(in.U32())));
                }
                break;
            }
            case kBOOLERR: {
                const Cell at = At(in);
                const uint8_t v = in.U8(), isError = in.U8();
                // An error value makes no cell at all.
                if (!isError) Put(at, Boolean(v));
                break;
            }
            case kFORMULA:
                Formula(in, next);
                break;
            case kBLANK:
                Put(At(in), Blank());
                break;
            case kMULBLANK: {
                const uint16_t row = in.U16(), first = in.U16();
                // Same layout with a 2-byte XF per cell, giving (size - 6) / 2 cells; cells at
                // 0-based column 256 or beyond are dropped.
                const size_t n = r.body.size() >= 6 ? (r.body.size() - 6) / 2 : 0;
                for (size_t k = 0; k < n && first + k < 256; ++k) {
                    Put({row, uint16_t(first + k), in.U16()}, Blank());
                }
                break;
            }
            case kCOLINFO: {
                // COLINFO covers the 0-based columns first to last with one width, XF and options;
                // map keys count from 1, so column 0 is stored under 1, and the range stops at
                // 0-based column 255.
                const uint16_t first = in.U16(), last = in.U16();
                WorkbookColumn column;
                column.width = in.U16();
                column.xf = in.U16();
                // Without kept formats the file's XF index would refer to records the Workbook
                // does not carry, so the column falls back to the default 15.
                if (!keepsFormats_) column.xf = 15;
                column.options = in.U16();
                for (uint32_t c = first; c <= last && c < 256; ++c) sheet_.columns[c + 1] = column;
                break;
            }
            case kROW: {
                const uint16_t row = in.U16();
                // ROW is the row index, first and last column (skipped), height in twips, 4 more
                // skipped bytes, then the option flags and the XF word; the row is stored from 1.
                in.Skip(4);
                WorkbookRow info;
                info.height = in.U16();
                in.Skip(4);
                info.options = in.U16();
                info.xfWord = in.U16();
                sheet_.rows[uint32_t{row} + 1] = info;
                break;
            }
            case kMERGEDCELLS:
                Merges(in);
                break;
            default:
                // Page setup and window records are kept raw, split by whether they come before or
                // after the cells in a sheet.
                if (IsSheetSettingBefore(r.type)) {
                    sheet_.settingsBefore.push_back({r.type, {r.body.begin(), r.body.end()}});
                } else if (IsSheetSettingAfter(r.type)) {
                    sheet_.settingsAfter.push_back({r.type, {r.body.begin(), r.body.end()}});
                }
                break;
        }
    }

private:
    struct Cell {
        uint16_t row, col, xf;
    };
    static Cell At(ByteReader& in) {
        const uint16_t row = in.U16(), col = in.U16(), xf = in.U16();
        return {row, col, xf};
    }
    static WorkbookCell Number(double v) {
        WorkbookCell c;
        c.kind = WorkbookCell::Kind::Number;
        c.number = v;
        return c;
    }
    static WorkbookCell Boolean(uint8_t v) {
        WorkbookCell c = Number(v);
        c.kind = WorkbookCell::Kind::Boolean;
        return c;
    }
    static WorkbookCell Blank() {
        WorkbookCell c;
        c.kind = WorkbookCell::Kind::Blank;
        return c;
    }

    // A formula's cached value: a number, a boolean, or a text in the
    // STRING record that follows it.
    void Formula(ByteReader& in, const RawRecord* next) {
        // The 8-byte cached result is a double unless its last two bytes are both 0xFF. In that
        // case byte 0 gives the type: 0 is text in the STRING record that follows, 1 is a boolean
        // in byte 2. Other types leave no cell, as does a text result with no STRING record next.
        const Cell at = At(in);
        uint8_t result[8];
        in.Bytes(result, 8);
        if (result[6] != 0xFF || result[7] != 0xFF) {
            double v;
            std::memcpy(&v, result, 8);
            Put(at, Number(v));
        } else if (result[0] == 0 && next && next->type == kSTRING) {
            Segments s({next->body});
            WorkbookCell c;
            c.text = UnicodeString(s);
            Put(at, std::move(c));
        } else if (result[0] == 1) {
            Put(at, Boolean(result[2]));
        }
    }

    void Merges(ByteReader& in) {
        // MERGEDCELLS is a count, then per range the 0-based first and last row and first and last
        // column; ranges are stored from 1, and one that is reversed or ends past column 256 is
        // dropped.
        const uint16_t n = in.U16();
        for (uint16_t k = 0; k < n; ++k) {
            WorkbookRange a;
            a.firstRow = in.U16() + 1u;
            a.lastRow = in.U16() + 1u;
            a.firstColumn = in.U16() + 1u;
            a.lastColumn = in.U16() + 1u;
            if (a.firstRow <= a.lastRow && a.firstColumn <= a.lastColumn && a.lastColumn <= 256) {
                sheet_.merges.push_back(a);
            }
        }
    }

    void Put(Cell at, WorkbookCell cell) {
        // A number whose XF has a date format becomes a Date, while an XF index past the table
        // leaves it a number. Under the 1904 system 1462 days are added, so dates from both
        // systems count from the same day.
        if (cell.kind == WorkbookCell::Kind::Number && at.xf < g_.xfFormats.size() &&
            IsDateFormat(g_.xfFormats[at.xf], g_.numberFormats)) {
            cell.kind = WorkbookCell::Kind::Date;
            if (g_.date1904) cell.number += 1462;  // kept as days from 1899-12-30
        }
        if (keepsFormats_) cell.xf = at.xf;  // without them, the writer's formats
        // A repeated cell replaces the earlier one.
        sheet_.cells[{uint32_t{at.row} + 1, uint32_t{at.col} + 1}] = std::move(cell);
    }

    WorkbookSheet& sheet_;
    Globals& g_;
    std::vector<uint32_t>& uses_;
    bool keepsFormats_;
};

Workbook ReadBook(std::span<const uint8_t> data) {
    // The global substream starts at offset 0 and ends at its EOF; its first record must be a BOF
    // whose version word is 0x0600 (BIFF8), else the file is refused as an old workbook.
    const auto globalRecords = Records(data, 0, true);
    if (globalRecords.empty() || globalRecords[0].type != kBOF ||
        globalRecords[0].body.size() < 4 || GetU16LE(globalRecords[0].body.data()) != 0x0600) {
        throw StatusError(Status::Unsupported(kMsgOldWorkbook));
    }
    Globals g;
    for (size_t i = 0; i < globalRecords.size(); ++i) {
        // Each record is passed the run of CONTINUE records right behind it; those CONTINUE
        // records are then read on their own turn too, where they reach the default case.
        size_t end = i + 1;
        while (end < globalRecords.size() && globalRecords[end].type == kCONTINUE) ++end;
        g.Read(globalRecords[i],
               std::span<const RawRecord>(globalRecords).subspan(i + 1, end - i - 1));
    }
    Workbook out;
    // The formats are kept only when they are complete enough to write back
    // (every workbook has at least 16 cell formats and one font).
    if (g.kept.xfs.size() >= 16 && !g.kept.fonts.empty()) out.formats = std::move(g.kept);

    // How often each shared string is used: its last use takes the string
    // itself instead of a copy, so a text used once (most of them) is never
    // copied.
    std::vector<std::vector<RawRecord>> sheetRecords;
    // Every sheet's records are split and its LABELSST references counted before any sheet is
    // read, so each count covers the whole workbook before the first string is taken. Offset 6 is
    // the string index after row, column and XF; an index outside the table is not counted, and
    // reading it later is refused as damaged.
    std::vector<uint32_t> uses(g.sst.size(), 0);
    for (const Globals::SheetRef& ref : g.sheets) {
        // A BOUNDSHEET offset at or past the end of the stream is refused.
        if (ref.offset >= data.size()) Damaged("sheet outside the workbook stream");
        sheetRecords.push_back(Records(data, ref.offset, true));
        for (const RawRecord& r : sheetRecords.back()) {
            if (r.type == kLABELSST && r.body.size() >= 10) {
                const uint32_t k = GetU32LE(r.body.data() + 6);
                if (k < uses.size()) ++uses[k];
            }
        }
    }
    for (size_t sheetIndex = 0; sheetIndex < g.sheets.size(); ++sheetIndex) {
        WorkbookSheet sheet;
        sheet.name = g.sheets[sheetIndex].name;
        sheet.visibility = g.sheets[sheetIndex].visibility;
        // XF indexes are kept only when the formats above were kept, so no cell refers to a format
        // that the Workbook does not carry.
        SheetReader reader(sheet, g, uses, out.formats.has_value());
        const auto& recs = sheetRecords[sheetIndex];
        for (size_t i = 0; i < recs.size(); ++i) {
            // Each record is given the one after it, which a FORMULA needs for its STRING result.
            reader.Read(recs[i], i + 1 < recs.size() ? &recs[i + 1] : nullptr);
        }
        out.sheets.push_back(std::move(sheet));
    }
    return out;
}

}  // namespace

StatusOr<Workbook> ReadXls(std::span<const uint8_t> file) {
    // fail only passes its status through as the function's return value.
    const auto fail = [](Status why) { return why; };
    auto streams = ReadCompoundFile(file);
    if (!streams) return streams.GetStatus();
    const CompoundStream* book = nullptr;
    for (const auto& s : *streams) {
        // Book is the stream name of older formats: met before any Workbook stream, it marks the
        // file as an old workbook. With neither stream, the file is not an Excel workbook.
        if (s.name == u"Workbook") book = &s;
        if (s.name == u"Book" && !book) return fail(Status::Unsupported(kMsgOldWorkbook));
    }
    if (!book) return fail(Status::Damaged("not an Excel workbook"));
    try {
        return ReadBook(book->data);
    } catch (const ShortReadError&) {
        return fail(Status::Damaged("damaged workbook: a record is cut short"));
    } catch (const StatusError& e) {
        return fail(e.GetStatus());
    }
}

}  // namespace velkor
