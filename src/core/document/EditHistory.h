#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "devices/CADGraphic.h"
#include "tables/CodeTables.h"
#include "tables/IoTables.h"

namespace velkor {

// An object as bytes: class, payload, window rectangle and the in-memory
// state a station file does not keep (whether the label follows the IO
// name), enough to put the object back exactly as it was.
std::vector<uint8_t> SnapshotObject(const CADGraphic& obj, bool hasLogicSections);
// Writes the snapshots of objects one after another at the end of `w` (a
// copy of a whole station), reusing what each one needs.
class SnapshotWriter {
public:
    SnapshotWriter(ByteWriter& w, bool hasLogicSections);
    ~SnapshotWriter();
    void Append(const CADGraphic& obj);

private:
    ByteWriter& w_;
    std::unique_ptr<Archive> ar_;
    std::unique_ptr<StationContext> ctx_;
};
// The restored object joins `drawing` before it is laid out.
std::unique_ptr<CADGraphic> RestoreObject(const std::vector<uint8_t>& bytes, bool hasLogicSections,
                                          const DrawingContext* drawing = nullptr);

// What one edit changed in a list of rows: each hunk puts the rows `after`
// in place of the rows `before`, found at `atBefore` in the list before the
// edit and at `atAfter` after it. An edit of a few cells keeps only the
// rows it changed, so that the history of a large station holds hundreds
// of table edits in little memory.
struct RowsDelta {
    struct Hunk {
        size_t atBefore = 0;
        size_t atAfter = 0;
        std::vector<Row> before;
        std::vector<Row> after;
    };
    // Beyond this many rows inserted and removed, the rows between the first
    // and the last difference are kept whole instead of searched further.
    static constexpr long kMaxSearchedEdits = 256;
    // The rows inserted, removed or changed, each run apart.
    static RowsDelta Between(const std::vector<Row>& before, const std::vector<Row>& after);
    // Turns the rows of one side into those of the other.
    void Apply(std::vector<Row>& rows, bool toBefore) const;
    bool Empty() const { return hunks.empty(); }
    size_t Bytes() const;

    std::vector<Hunk> hunks;
};

// What one edit changed in the input tables, combinations, relations and
// code tables, list by list.
struct TablesDelta {
    static TablesDelta Between(const IoTables& ioBefore, const CodeTables& codesBefore,
                               const IoTables& ioAfter, const CodeTables& codesAfter);
    void Apply(IoTables& io, CodeTables& codes, bool toBefore) const;
    bool Empty() const { return lists.empty(); }
    size_t Bytes() const;

    // The changed lists by their place among all the lists of rows.
    std::vector<std::pair<size_t, RowsDelta>> lists;
};

// One undoable change of the drawing or of the tables. Objects are named by
// their place in the object list; each change keeps the bytes before and
// after (empty for an object that did not exist on that side). An edit of
// the tables keeps the rows it changed, before and after.
struct Edit {
    struct Change {
        size_t index;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    std::string name;
    std::vector<Change> changes;
    TablesDelta tables;
    size_t Bytes() const;
};

// The undo and redo stacks of a document, bounded in memory.
class EditHistory {
public:
    static constexpr size_t kMaxBytes = size_t{64} << 20;
    static constexpr size_t kMaxEdits = 500;

    // Returns how many of the oldest steps were dropped to keep within the
    // bounds.
    size_t Push(Edit edit);
    size_t Bytes() const { return bytes_; }
    bool CanUndo() const { return cursor_ > 0; }
    bool CanRedo() const { return cursor_ < edits_.size(); }
    const Edit* NextUndo() const { return CanUndo() ? &edits_[cursor_ - 1] : nullptr; }
    const Edit* NextRedo() const { return CanRedo() ? &edits_[cursor_] : nullptr; }
    void StepBack() { --cursor_; }
    void StepForward() { ++cursor_; }
    // Whether the drawing is as it was when last saved or opened.
    bool AtSavePoint() const { return savePoint_ == static_cast<long>(cursor_); }
    void MarkSavePoint() { savePoint_ = static_cast<long>(cursor_); }
    void Clear();

private:
    std::deque<Edit> edits_;
    size_t cursor_ = 0;  // edits before it are applied
    long savePoint_ = 0;
    size_t bytes_ = 0;
};

}  // namespace velkor
