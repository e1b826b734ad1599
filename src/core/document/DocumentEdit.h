#pragma once
// Edits of a station. Each is a transaction, begun when made and kept by
// Commit(); dropped without it (an error, an early return) it puts back what
// it covers. The kinds differ in what they cover and in whether they become
// an undo step, and each hands out only what it covers: a change outside it
// does not compile.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "document/EditHistory.h"
#include "document/Settings.h"
#include "tables/CodeTables.h"
#include "tables/IoTables.h"
#include "tables/TableId.h"

namespace velkor {

class CADGraphic;
class CVelkorDoc;

// What every kind of edit shares: the transaction.
class DocumentEdit {
public:
    DocumentEdit(DocumentEdit&& other) noexcept;
    DocumentEdit(const DocumentEdit&) = delete;
    DocumentEdit& operator=(const DocumentEdit&) = delete;
    DocumentEdit& operator=(DocumentEdit&&) = delete;
    ~DocumentEdit();

    void Commit();

protected:
    enum class Scope {
        InputTables,        // the input and code tables, undoable
        TablesAndSettings,  // the tables and the station settings
        AllObjects,         // these, and objects outside undo
        // Objects outside undo, the tables and settings untouched: nothing
        // is copied to put back (读取输入板 writes only into the devices).
        DevicesOutsideUndo,
    };
    DocumentEdit(CVelkorDoc& doc, std::string name, const std::vector<CADGraphic*>& objects);
    DocumentEdit(CVelkorDoc& doc, std::string name, Scope scope);
    // Only the one table is kept to put back, so a generator's run on a
    // large station copies no other table.
    DocumentEdit(CVelkorDoc& doc, std::string name, TableId table);
    // A table built anew: `rows` take its place at once and the old rows
    // are kept aside, not copied, to put back.
    DocumentEdit(CVelkorDoc& doc, std::string name, TableId table, std::vector<Row> rows);

    // What the kinds hand out; each throws once the edit is committed or
    // dropped.
    IoTables& Io();
    CodeTables& Codes();
    StationSettings& Settings();
    std::vector<Row>& Table();

private:
    void RollBack();
    // The document, while the edit is open.
    CVelkorDoc& Doc() const;

    CVelkorDoc* doc_;
    std::optional<Scope> scope_;  // none for an object edit
    Edit edit_;
    // The tables and settings as they were, for a change that is dropped.
    std::optional<StationSettings> settingsBefore_;
    std::optional<IoTables> ioBefore_;
    std::optional<CodeTables> codesBefore_;
    // The one table of a table edit, and its rows as they were.
    std::vector<Row>* table_ = nullptr;
    std::optional<std::vector<Row>> tableBefore_;
};

// An undoable edit of these drawing objects: their bytes before and after
// are the undo step. Objects are changed through their own pointers.
class ObjectEdit : public DocumentEdit {
public:
    ObjectEdit(CVelkorDoc& doc, std::string name, const std::vector<CADGraphic*>& objects);
    ObjectEdit(CVelkorDoc& doc, std::string name, std::initializer_list<CADGraphic*> objects)
        : ObjectEdit(doc, std::move(name), std::vector<CADGraphic*>(objects)) {}
};

// An undoable edit of the input and code tables (a table dialog's 确定):
// the rows it changed are the undo step; the settings are not its to change.
class TablesEdit : public DocumentEdit {
public:
    TablesEdit(CVelkorDoc& doc, std::string name);
    using DocumentEdit::Codes;
    using DocumentEdit::Io;
};

// The tables and the station settings changed together, outside undo
// (设置, 版本号): the station is marked changed when something changed.
class SettingsEdit : public DocumentEdit {
public:
    SettingsEdit(CVelkorDoc& doc, std::string name);
    using DocumentEdit::Codes;
    using DocumentEdit::Io;
    using DocumentEdit::Settings;
};

// The tables and settings, and objects rewritten outside undo: committing
// clears the undo history, which could no longer be replayed.
class StationRewrite : public DocumentEdit {
public:
    StationRewrite(CVelkorDoc& doc, std::string name);
    using DocumentEdit::Codes;
    using DocumentEdit::Io;
    using DocumentEdit::Settings;
};

// Devices rewritten outside undo, the tables and settings untouched
// (读取输入板): nothing is copied to put back; committing clears the undo
// history.
class DevicesRewrite : public DocumentEdit {
public:
    DevicesRewrite(CVelkorDoc& doc, std::string name);
};

// One table of the document rewritten by a generator, outside undo.
class TableRewrite : public DocumentEdit {
public:
    TableRewrite(CVelkorDoc& doc, std::string name, TableId table);
    // `rows` take the table's place at once.
    TableRewrite(CVelkorDoc& doc, std::string name, TableId table, std::vector<Row> rows);
    using DocumentEdit::Table;
};

}  // namespace velkor
