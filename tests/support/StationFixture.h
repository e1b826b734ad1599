#pragma once
#include "devices/CADGraphic.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"

namespace velkor::testing {

// A test station's tables and settings, set up the way any change of them
// is made: through an edit, committed at the end of the statement that uses
// it ("Fixture(doc).Io().Append(...)"), so that the station is marked
// changed as after a designer's edit.
class Fixture {
public:
    explicit Fixture(CVelkorDoc& doc) : edit_(doc, "测试数据") {}
    ~Fixture() { edit_.Commit(); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    IoTables& Io() { return edit_.Io(); }
    CodeTables& Codes() { return edit_.Codes(); }
    StationSettings& Settings() { return edit_.Settings(); }

private:
    SettingsEdit edit_;
};

// Moves the first device by ten pixels as an undoable edit: a change the
// station file holds, so the next save writes it (a save keeps the files
// that hold its bytes already).
inline void MoveADevice(CVelkorDoc& doc) {
    CADGraphic* device = doc.Objects().front();
    ObjectEdit edit(doc, "移动", {device});
    device->OffsetWindow(10, 0);
    edit.Commit();
}

// Runs a generator on the station and says its outcome on the station's
// interaction, as the desktop program and velkor-cli do; true when done.
// For the tests that look at the messages of several generators in turn.
template <auto Generator>
bool RunSaying(CVelkorDoc& doc) {
    return Said(Generator(doc), doc.UI()).IsDone();
}

}  // namespace velkor::testing
