/*
 * Turns drawing objects into self-contained byte snapshots and back, works out which rows an edit
 * changed in each list of a station's tables, and keeps the resulting edits on a bounded undo
 * stack. RestoreObject reads exactly what SnapshotWriter::Append writes, in the same order, so the
 * two must change together. RowsDelta::Between trims the common head and tail, then diffs the
 * middle by Myers' algorithm, falling back to whole runs when too many rows differ. TablesDelta
 * does that for every list in the order RowLists gives. EditHistory keeps a cursor and a save
 * point into its deque of edits, and drops the oldest edits to stay within kMaxBytes and
 * kMaxEdits.
 */
#include "document/EditHistory.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "archive/Archive.h"
#include "devices/CADDevice.h"
#include "devices/StationClasses.h"

namespace velkor {

std::vector<uint8_t> SnapshotObject(const CADGraphic& obj, bool hasLogicSections) {
    ByteWriter w;
    SnapshotWriter(w, hasLogicSections).Append(obj);
    return std::move(w.Data());
}

SnapshotWriter::SnapshotWriter(ByteWriter& w, bool hasLogicSections)
    : w_(w),
      ar_(std::make_unique<Archive>(w, StationClassRegistry())),
      ctx_(std::make_unique<StationContext>()) {
    // RestoreObject sets the same two flags; bytes read under other flags would not match what was
    // written.
    ctx_->hasLogicSections = hasLogicSections;
    ctx_->snapshot = true;
    ar_->SetContext(ctx_.get());
}

SnapshotWriter::~SnapshotWriter() = default;

void SnapshotWriter::Append(const CADGraphic& obj) {
    // Each snapshot is an archive of its own, read back alone.
    ar_->StartAgain();
    ar_->WriteObject(&obj);
    Rect r = obj.GetCanvasRect();
    ar_->Rectangle(r);
    const CADDevice* device = AsDevice(&obj);
    // A non-device writes 0, so every snapshot ends in the same two ints that RestoreObject reads
    // back.
    w_.I32(device ? device->displayNameFollowsIoName : 0);
    w_.I32(obj.HasWindow() ? 1 : 0);
}

std::unique_ptr<CADGraphic> RestoreObject(const std::vector<uint8_t>& bytes, bool hasLogicSections,
                                          const DrawingContext* drawing) {
    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    StationContext ctx;
    ctx.hasLogicSections = hasLogicSections;
    ctx.snapshot = true;
    ar.SetContext(&ctx);
    std::unique_ptr<ArchiveObject> created;
    // Anything read that is not a CADGraphic makes the dynamic_cast below yield null, and the
    // function returns nullptr.
    ar.ReadObject(CADGraphic::Class(), created);
    Rect rect;
    ar.Rectangle(rect);
    std::unique_ptr<CADGraphic> obj(dynamic_cast<CADGraphic*>(created.release()));
    if (!obj) return nullptr;
    // Set before the window is made and the shape updated, so the object joins the drawing before
    // it is laid out.
    obj->SetDrawingContext(drawing);
    // Both ints are read even when unused, in the order Append wrote them after the rectangle.
    const int32_t follows = r.I32();
    const int32_t hadWindow = r.I32();
    // Only an object that had a window when snapshotted gets one back, at the rectangle written
    // with it.
    if (hadWindow) {
        obj->CreateWindow(rect);
        obj->UpdateShape();
    }
    if (CADDevice* device = AsDevice(obj.get())) device->displayNameFollowsIoName = follows;
    return obj;
}

namespace {
// The rows of `a` and `b` that a shortest edit script keeps, by Myers'
// difference algorithm; nothing when more than `maxEdits` rows differ (the
// caller then keeps the whole range). Rows are compared whole, so most
// comparisons end at the first bytes.
std::optional<std::pair<std::vector<bool>, std::vector<bool>>> Kept(std::span<const Row> a,
                                                                    std::span<const Row> b,
                                                                    long maxEdits) {
    const long n = static_cast<long>(a.size());
    const long m = static_cast<long>(b.size());
    // v holds, for each diagonal k = x - y, the furthest x reached. Round d writes k in [-d, d]
    // and reads k±1, so k stays within ±(maxEdits+1), and offset shifts it to a valid index.
    const long offset = maxEdits + 1;
    std::vector<long> v(static_cast<size_t>(2 * offset + 1), 0);
    std::vector<std::vector<long>> trace;
    const auto at = [&](long k) -> long& { return v[static_cast<size_t>(k + offset)]; };
    long found = -1;
    for (long d = 0; d <= maxEdits && found < 0; ++d) {
        // The v from before each round is kept so the path can be walked back. With
        // kMaxSearchedEdits 256 that is at most 257 copies of 515 entries.
        trace.push_back(v);
        for (long k = -d; k <= d; k += 2) {
            // Moves down from diagonal k+1 (a row of b inserted) when that diagonal reached
            // further, else right from k-1 (a row of a removed). At the edges only one neighbour
            // exists.
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
            // Both ends are reached, so d is the length of a shortest edit script.
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return std::nullopt;
    std::vector<bool> keptA(a.size(), false), keptB(b.size(), false);
    long x = n, y = m;
    for (long d = found; d >= 0; --d) {
        // Restores v as it stood at the end of round d-1, so the same rule as in the forward pass
        // tells which neighbour this step came from.
        v = trace[static_cast<size_t>(d)];
        const long k = x - y;
        long prevK = 0;
        long startX = 0;
        if (d > 0) {
            prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
            // startX is where round d's non-diagonal move landed. At d = 0 it is 0, so the walk
            // below marks the common start down to (0, 0).
            startX = prevK == k + 1 ? at(prevK) : at(prevK) + 1;
        }
        // The diagonal from the end of the previous step to (x, y) keeps rows.
        while (x > startX && y > startX - k) {
            --x;
            --y;
            keptA[static_cast<size_t>(x)] = true;
            keptB[static_cast<size_t>(y)] = true;
        }
        if (d > 0) {
            // Continues from the end of round d-1 on the neighbouring diagonal.
            x = at(prevK);
            y = x - prevK;
        }
    }
    return std::make_pair(std::move(keptA), std::move(keptB));
}
}  // namespace

RowsDelta RowsDelta::Between(const std::vector<Row>& before, const std::vector<Row>& after) {
    RowsDelta delta;
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    size_t tail = 0;
    // Tail counts only rows below the head, so the two never count the same row. With before
    // [A,B,A] and after [A], head is 1 and tail is 0.
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    const size_t beforeEnd = before.size() - tail;
    const size_t afterEnd = after.size() - tail;
    // Equal lists give an empty delta.
    if (head == beforeEnd && head == afterEnd) return delta;
    const auto take = [](const std::vector<Row>& rows, size_t from, size_t to) {
        return std::vector<Row>(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                rows.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const std::span<const Row> a(before.data() + head, beforeEnd - head);
    const std::span<const Row> b(after.data() + head, afterEnd - head);
    std::vector<bool> keptA, keptB;
    // With before [A,B,C] and after [A,X,C], head and tail are 1. Kept then finds that [B] and [X]
    // share no row after two edits, and the loop below makes one hunk {1, 1, [B], [X]}.
    if (auto kept = Kept(a, b, kMaxSearchedEdits)) {
        std::tie(keptA, keptB) = std::move(*kept);
    } else if (a.size() == b.size()) {
        // Too many differences to search: rows changed in place, each run
        // kept apart.
        keptA.resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) keptA[i] = a[i] == b[i];
        keptB = keptA;
    } else {
        // Lists of different lengths cannot be paired row by row, so the whole middle becomes one
        // hunk.
        delta.hunks.push_back(
            {head, head, take(before, head, beforeEnd), take(after, head, afterEnd)});
        return delta;
    }
    // The kept rows pair up in order; what lies between two pairs is a hunk.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Kept rows are marked in equal numbers and in the same order on both sides, so the two
        // indices reach them together.
        if (i < a.size() && j < b.size() && keptA[i] && keptB[j]) {
            ++i;
            ++j;
            continue;
        }
        // Places count from the start of the whole list: the trimmed head plus the place in the
        // middle.
        Hunk hunk{head + i, head + j, {}, {}};
        while (i < a.size() && !keptA[i]) hunk.before.push_back(a[i++]);
        while (j < b.size() && !keptB[j]) hunk.after.push_back(b[j++]);
        delta.hunks.push_back(std::move(hunk));
    }
    return delta;
}

void RowsDelta::Apply(std::vector<Row>& rows, bool toBefore) const {
    // From the back, so that the rows before each hunk are still where they
    // were when it was recorded.
    for (auto it = hunks.rbegin(); it != hunks.rend(); ++it) {
        const std::vector<Row>& from = toBefore ? it->after : it->before;
        const std::vector<Row>& to = toBefore ? it->before : it->after;
        const size_t place = toBefore ? it->atAfter : it->atBefore;
        // Only checks that the span fits in the list, not that its rows equal `from`.
        if (place + from.size() > rows.size()) {
            throw std::logic_error("RowsDelta: the rows are not those the edit changed");
        }
        const auto at = rows.begin() + static_cast<std::ptrdiff_t>(place);
        const size_t common = std::min(from.size(), to.size());
        // Overwrites as many rows as the two sides share in count, then inserts the rest of `to`
        // or erases the surplus of `from`. A hunk of rows changed in place therefore costs no
        // insert or erase.
        std::copy_n(to.begin(), common, at);
        if (to.size() > from.size()) {
            rows.insert(at + static_cast<std::ptrdiff_t>(common),
                        to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
        } else {
            rows.erase(at + static_cast<std::ptrdiff_t>(common),
                       at + static_cast<std::ptrdiff_t>(from.size()));
        }
    }
}

// Counts each hunk and its rows at their type sizes; this is the measure the history's memory
// bound uses.
size_t RowsDelta::Bytes() const {
    size_t n = 0;
    for (const Hunk& h : hunks)
        n += sizeof(Hunk) + (h.before.size() + h.after.size()) * sizeof(Row);
    return n;
}

namespace {
// Every list of rows of a station's tables, each with its place.
template <typename Io, typename Codes>
auto RowLists(Io& io, Codes& codes) {
    using List = std::conditional_t<std::is_const_v<Io>, const std::vector<Row>, std::vector<Row>>;
    // This order fixes each list's index in TablesDelta::lists, so Between and Apply must see
    // tables with the same lists in the same places.
    std::vector<List*> lists;
    for (auto& table : io.tables) lists.push_back(&table);
    lists.push_back(&io.combinations);
    lists.push_back(&io.relations);
    lists.push_back(&codes.physical);
    for (auto& table : codes.tables) lists.push_back(&table);
    return lists;
}
}  // namespace

TablesDelta TablesDelta::Between(const IoTables& ioBefore, const CodeTables& codesBefore,
                                 const IoTables& ioAfter, const CodeTables& codesAfter) {
    const auto before = RowLists(ioBefore, codesBefore);
    const auto after = RowLists(ioAfter, codesAfter);
    TablesDelta delta;
    // Lists are paired by index, so the after tables must have at least as many lists as the
    // before ones.
    for (size_t i = 0; i < before.size(); ++i) {
        RowsDelta rows = RowsDelta::Between(*before[i], *after[i]);
        // Only lists with changes are kept, each with its index.
        if (!rows.Empty()) delta.lists.emplace_back(i, std::move(rows));
    }
    return delta;
}

void TablesDelta::Apply(IoTables& io, CodeTables& codes, bool toBefore) const {
    const auto rows = RowLists(io, codes);
    // at() throws when an index names no list in these tables.
    for (const auto& [list, delta] : lists) delta.Apply(*rows.at(list), toBefore);
}

size_t TablesDelta::Bytes() const {
    size_t n = 0;
    for (const auto& list : lists) n += sizeof(list) + list.second.Bytes();
    return n;
}

// The name, the snapshot bytes and the table delta are summed as the edit's weight against
// kMaxBytes.
size_t Edit::Bytes() const {
    size_t n = name.size();
    for (const Change& c : changes) n += c.before.size() + c.after.size() + sizeof(Change);
    return n + tables.Bytes();
}

size_t EditHistory::Push(Edit edit) {
    // A new edit ends the redo branch.
    while (edits_.size() > cursor_) {
        bytes_ -= edits_.back().Bytes();
        edits_.pop_back();
    }
    // The save point lay in the redo branch just removed. It becomes -1, which no cursor equals,
    // so AtSavePoint stays false until the next MarkSavePoint.
    if (savePoint_ > static_cast<long>(cursor_)) savePoint_ = -1;
    bytes_ += edit.Bytes();
    edits_.push_back(std::move(edit));
    ++cursor_;
    size_t dropped = 0;
    // The new edit always stays, even when it alone is over kMaxBytes. With 500 edits and the
    // cursor at their end, a 501st drops the oldest and the cursor returns to 500.
    while ((bytes_ > kMaxBytes || edits_.size() > kMaxEdits) && edits_.size() > 1) {
        bytes_ -= edits_.front().Bytes();
        edits_.pop_front();
        --cursor_;
        --savePoint_;  // may reach -1: that state can no longer be undone to
        ++dropped;
    }
    return dropped;
}

void EditHistory::Clear() {
    edits_.clear();
    cursor_ = 0;
    // savePoint_ 0 equals cursor 0, so AtSavePoint is true after Clear until an edit is pushed.
    savePoint_ = 0;
    bytes_ = 0;
}

}  // namespace velkor
