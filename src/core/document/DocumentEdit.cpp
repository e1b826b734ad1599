/*
 * Scopes one change to a station's objects, tables or settings. A constructor keeps copies of what
 * may change, and the caller then changes the document through Io(), Codes(), Settings() or
 * Table(). Commit() records the change or marks the station changed; an edit dropped without
 * Commit() puts the copies back. Object edits keep byte snapshots of the chosen objects by index
 * and record only those whose snapshot differs. Commit() and RollBack() both end the edit by
 * clearing the document pointer, so each edit acts once.
 */
#include "document/DocumentEdit.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "document/CVelkorDoc.h"

namespace velkor {

DocumentEdit::DocumentEdit(CVelkorDoc& doc, std::string name,
                           const std::vector<CADGraphic*>& objects)
    : doc_(&doc) {
    edit_.name = std::move(name);
    // Walks the document rather than the list, so objects outside the document are skipped, a
    // duplicate in the list gives one change, and changes come in drawing order with the index
    // each held when the edit began.
    for (size_t i = 0; i < doc.objects_.size(); ++i) {
        CADGraphic* obj = doc.objects_[i].get();
        if (std::find(objects.begin(), objects.end(), obj) == objects.end()) continue;
        edit_.changes.push_back({i, doc.Snapshot(*obj), {}});
    }
}

DocumentEdit::DocumentEdit(CVelkorDoc& doc, std::string name, Scope scope)
    : doc_(&doc), scope_(scope) {
    edit_.name = std::move(name);
    // This scope copies nothing, so a roll-back leaves its changes in place, and its commit only
    // clears the history and marks the station changed.
    if (scope == Scope::DevicesOutsideUndo) return;
    settingsBefore_.emplace(doc.Settings());
    ioBefore_.emplace(doc.io_);
    codesBefore_.emplace(doc.codes_);
}

namespace {
// The document's own rows of a table.
std::vector<Row>& OwnTable(IoTables& io, CodeTables& codes, TableId table) {
    switch (table.kind) {
        case TableId::Kind::Input:
            return io.Table(table.index);
        case TableId::Kind::Code:
            return codes.Table(table.index);
        case TableId::Kind::Combination:
            return io.combinations;
        case TableId::Kind::Relation:
            return io.relations;
    }
    return io.relations;  // no other kind
}
}  // namespace

DocumentEdit::DocumentEdit(CVelkorDoc& doc, std::string name, TableId table)
    : doc_(&doc),
      scope_(Scope::TablesAndSettings),
      table_(&OwnTable(doc.io_, doc.codes_, table)),
      tableBefore_(*table_) {
    edit_.name = std::move(name);
}

DocumentEdit::DocumentEdit(CVelkorDoc& doc, std::string name, TableId table, std::vector<Row> rows)
    : doc_(&doc),
      scope_(Scope::TablesAndSettings),
      table_(&OwnTable(doc.io_, doc.codes_, table)),
      tableBefore_(std::exchange(*table_, std::move(rows))) {
    edit_.name = std::move(name);
}

DocumentEdit::DocumentEdit(DocumentEdit&& other) noexcept
    : doc_(std::exchange(other.doc_, nullptr)),
      scope_(std::move(other.scope_)),
      edit_(std::move(other.edit_)),
      settingsBefore_(std::move(other.settingsBefore_)),
      ioBefore_(std::move(other.ioBefore_)),
      codesBefore_(std::move(other.codesBefore_)),
      table_(other.table_),
      tableBefore_(std::move(other.tableBefore_)) {}

DocumentEdit::~DocumentEdit() {
    if (!doc_) return;
    try {
        RollBack();
    } catch (...) {
        // A roll-back that fails leaves the edit as it stands; a destructor
        // must not throw.
    }
}

void DocumentEdit::Commit() {
    if (!doc_) return;
    CVelkorDoc& doc = *doc_;
    // Cleared before anything else, so a second Commit(), the destructor and Doc() all treat the
    // edit as ended.
    doc_ = nullptr;
    if (scope_ == Scope::InputTables) {
        // Only a real change becomes a step (and marks the station changed).
        edit_.tables = TablesDelta::Between(*ioBefore_, *codesBefore_, doc.io_, doc.codes_);
        ioBefore_.reset();
        codesBefore_.reset();
        if (edit_.tables.Empty()) return;
        doc.Record(std::move(edit_));
        return;
    }
    if (scope_) {
        if (*scope_ == Scope::AllObjects || *scope_ == Scope::DevicesOutsideUndo) {
            // A whole-station rewrite is no undo step: the steps before it are dropped, and the
            // station is marked changed below.
            doc.history_.Clear();
            doc.undoDropped_ = false;  // nothing before this can be undone now
        } else if (table_ ? *table_ == *tableBefore_
                          : doc.settings_ == *settingsBefore_ && doc.io_ == *ioBefore_ &&
                                doc.codes_ == *codesBefore_) {
            // Settings or tables confirmed as they were: no change to mark.
            return;
        }
        // Settings and single-table edits are not recorded as steps; they only move the revision
        // and mark the station changed.
        ++doc.revision_;
        doc.modified_ = true;
        return;
    }
    std::vector<Edit::Change> changed;
    for (Edit::Change& c : edit_.changes) {
        // An index beyond the current objects, after the list shrank during the edit, is skipped.
        if (c.index >= doc.objects_.size()) continue;
        c.after = doc.Snapshot(*doc.objects_[c.index]);
        // Example: of three objects snapshotted, if one moved, the step holds one change; if none
        // changed, nothing is recorded and the station stays unmarked.
        if (c.after != c.before) changed.push_back(std::move(c));
    }
    if (changed.empty()) return;
    edit_.changes = std::move(changed);
    doc.Record(std::move(edit_));
}

CVelkorDoc& DocumentEdit::Doc() const {
    if (!doc_) throw std::logic_error("DocumentEdit: the edit is committed or dropped");
    return *doc_;
}

IoTables& DocumentEdit::Io() { return Doc().io_; }

CodeTables& DocumentEdit::Codes() { return Doc().codes_; }

StationSettings& DocumentEdit::Settings() { return Doc().settings_; }

std::vector<Row>& DocumentEdit::Table() {
    // Called only for its throw once the edit has ended.
    Doc();
    return *table_;
}

void DocumentEdit::RollBack() {
    CVelkorDoc& doc = *doc_;
    doc_ = nullptr;
    // A single-table edit puts back its rows alone.
    if (table_) {
        *table_ = std::move(*tableBefore_);
        return;
    }
    if (scope_) {
        if (!settingsBefore_) return;  // nothing of the tables or settings was changed
        doc.settings_ = std::move(*settingsBefore_);
        doc.io_ = std::move(*ioBefore_);
        doc.codes_ = std::move(*codesBefore_);
        return;
    }
    // Only what changed is put back: untouched objects keep their identity.
    Edit changed;
    for (Edit::Change& c : edit_.changes) {
        if (c.index >= doc.objects_.size()) continue;
        c.after = doc.Snapshot(*doc.objects_[c.index]);
        if (c.after != c.before) changed.changes.push_back(std::move(c));
    }
    // ApplyEdit with toBefore puts each changed object back from its before snapshot.
    if (!changed.changes.empty()) doc.ApplyEdit(changed, true);
}

// Each named edit picks one scope: ObjectEdit the listed objects, TablesEdit the tables as an undo
// step, SettingsEdit settings and tables without a step, the two rewrites whole-station changes
// that clear the history, and TableRewrite one table.
ObjectEdit::ObjectEdit(CVelkorDoc& doc, std::string name, const std::vector<CADGraphic*>& objects)
    : DocumentEdit(doc, std::move(name), objects) {}

TablesEdit::TablesEdit(CVelkorDoc& doc, std::string name)
    : DocumentEdit(doc, std::move(name), Scope::InputTables) {}

SettingsEdit::SettingsEdit(CVelkorDoc& doc, std::string name)
    : DocumentEdit(doc, std::move(name), Scope::TablesAndSettings) {}

StationRewrite::StationRewrite(CVelkorDoc& doc, std::string name)
    : DocumentEdit(doc, std::move(name), Scope::AllObjects) {}

DevicesRewrite::DevicesRewrite(CVelkorDoc& doc, std::string name)
    : DocumentEdit(doc, std::move(name), Scope::DevicesOutsideUndo) {}

TableRewrite::TableRewrite(CVelkorDoc& doc, std::string name, TableId table)
    : DocumentEdit(doc, std::move(name), table) {}

TableRewrite::TableRewrite(CVelkorDoc& doc, std::string name, TableId table, std::vector<Row> rows)
    : DocumentEdit(doc, std::move(name), table, std::move(rows)) {}

}  // namespace velkor
