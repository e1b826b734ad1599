/*
 * Tests of the document's undo history and of the edit objects that change it. Each state is
 * compared byte for byte through Drawing, which joins the snapshots of all objects in list order.
 * The tests cover undo and redo of placements, moves and deletes, and the modified flag measured
 * against the saved state. They also check that the per-class object lists follow every change,
 * and that edits dropped without Commit put everything back. Further checks cover which edits
 * leave an undo step, what each kind of edit exposes at compile time, RowsDelta, the memory taken
 * by table steps, and the notice given when old steps are dropped.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include <stdexcept>

#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/RailSwitch.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "document/EditMenu.h"
#include "document/Placing.h"
#include "iotables/TableGrid.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::FixedTextMetrics;
using testing::ScriptedInteraction;
using testing::TempDir;

// The whole drawing as the station file would hold it.
std::vector<uint8_t> Drawing(CVelkorDoc& doc) {
    // Two results compare equal only when the document holds the same objects, in the same order,
    // with the same snapshot bytes, so the order of the list counts as well as its contents.
    std::vector<uint8_t> all;
    for (const auto& obj : doc.Objects()) {
        const auto bytes = SnapshotObject(*obj, true);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// Each test builds its own document from the scripted interaction and points that document's
// drawing at these metrics before doing anything else.
class Undo : public ::testing::Test {
protected:
    FixedTextMetrics metrics{7, 12};
    ScriptedInteraction ui;
};

TEST_F(Undo, PlaceMoveDeleteAndBackAgain) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    EXPECT_FALSE(doc.CanUndo());
    const auto empty = Drawing(doc);
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    PlaceObject(doc, {9, {500, 300}, {0, 0}, 2});
    const auto placed = Drawing(doc);
    EXPECT_TRUE(doc.IsModified());

    // One call moves every object and records a single step, as the single Undo at the move shows.
    MoveAll(doc, 20, 0);
    const auto moved = Drawing(doc);
    EXPECT_NE(moved, placed);

    EditMenu menu(doc);
    menu.SetObject(doc.Objects()[0]);
    menu.Delete();
    ASSERT_EQ(doc.Objects().size(), 1u);

    ASSERT_TRUE(doc.Undo());  // the delete
    EXPECT_EQ(doc.Objects().size(), 2u);
    EXPECT_EQ(Drawing(doc), moved);
    ASSERT_TRUE(doc.Undo());  // the move
    EXPECT_EQ(Drawing(doc), placed);
    // These two undos remove the two placements, the second one first.
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Drawing(doc), empty);
    EXPECT_FALSE(doc.Undo());
    EXPECT_FALSE(doc.IsModified());  // back at the opened state

    // Three redos replay both placements and the move, which gives the moved drawing; the fourth
    // redoes the delete.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(Drawing(doc), moved);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Objects().size(), 1u);
    EXPECT_FALSE(doc.Redo());
}

// The objects of one class as the document lists them for the generators,
// against a walk over every object, after each kind of change of the list.
TEST_F(Undo, TheObjectsOfAClassFollowEveryChangeOfTheDrawing) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    // The lists are built by dynamic_cast over the document's list in order, so ObjectsOf must
    // keep document order and include every object of that class or of a class derived from it.
    const auto agree = [&doc](const char* step) {
        SCOPED_TRACE(step);
        std::vector<CADSection*> sections;
        std::vector<RailSwitch*> switches;
        std::vector<CADSignal*> signals;
        for (const auto& obj : doc.Objects()) {
            if (auto* s = dynamic_cast<CADSection*>(obj)) sections.push_back(s);
            if (auto* s = dynamic_cast<RailSwitch*>(obj)) switches.push_back(s);
            if (auto* s = dynamic_cast<CADSignal*>(obj)) signals.push_back(s);
        }
        EXPECT_FALSE(sections.empty());
        EXPECT_EQ(doc.ObjectsOf<CADSection>(), sections);
        EXPECT_EQ(doc.ObjectsOf<RailSwitch>(), switches);
        EXPECT_EQ(doc.ObjectsOf<CADSignal>(), signals);
    };
    agree("built");
    std::vector<CADGraphic*> some;
    // Collected before any delete, so indices 0, 3, 6 and so on refer to the list as built.
    for (size_t i = 0; i < doc.Objects().size(); i += 3) some.push_back(doc.Objects()[i]);
    doc.DeleteObjects(some);
    agree("deleted every third object");
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    PlaceObject(doc, {9, {500, 300}, {0, 0}, 2});
    agree("placed");
    // The three undos take back the second placement, the first placement and the delete, in that
    // order.
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    agree("undone");
    MoveAll(doc, 20, 0);
    // Undo and redo of a move put restored objects in place of the moved ones.
    ASSERT_TRUE(doc.Undo());
    agree("move undone");
    ASSERT_TRUE(doc.Redo());
    agree("move redone");
    {
        // The rewrite is dropped without Commit at the closing brace, so objects 0 and 5 come
        // back; this needs at least six objects in the list.
        StationRewrite dropped(doc, "x");
        doc.DeleteObjects({doc.Objects()[0], doc.Objects()[5]});
    }
    agree("a dropped edit put back");
    const TempDir dir;
    ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "Demo.lcp"));
    CVelkorDoc reopened(ui);
    ASSERT_TRUE(reopened.OnOpenDocument(dir.Path() / "Demo.lcp"));
    // The section count must survive a save and a reopen.
    EXPECT_EQ(reopened.ObjectsOf<CADSection>().size(), doc.ObjectsOf<CADSection>().size());
    doc.OnNewDocument();
    EXPECT_TRUE(doc.ObjectsOf<CADSection>().empty());
}

TEST_F(Undo, SavedStateIsTheUnmodifiedOne) {
    TempDir dir;
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    // Saving marks the current step as the unmodified one.
    ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));
    EXPECT_FALSE(doc.IsModified());
    MoveAll(doc, 0, 20);
    EXPECT_TRUE(doc.IsModified());
    // Undoing the move returns to the saved step.
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    doc.Undo();  // before the save
    EXPECT_TRUE(doc.IsModified());
    // A new edit after undoing drops the redo branch.
    PlaceObject(doc, {0, {100, 400}, {300, 400}});
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(Undo, AnEditThatChangesNothingRecordsNothing) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    // Committed with no object changed, so no step is added and the one Undo below takes back the
    // placement.
    ObjectEdit edit(doc, "移动", {doc.Objects()[0]});
    edit.Commit();
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.Objects().empty());
}

TEST_F(Undo, SnapshotsKeepWhatIsShownAndRestoreEveryClass) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    // A derailer shows "T" until it is saved; a snapshot must not change that.
    auto* derailer = PlaceObject(doc, {37, {50, 60}, {50, 60}});
    ASSERT_NE(derailer, nullptr);
    // The placed derailer shows "T" before the snapshots below are taken.
    EXPECT_EQ(AsDevice(derailer)->nameLabel.text, u"T");
    // A section whose logic suffix is in memory keeps it through undo.
    auto* s = dynamic_cast<CADSection*>(PlaceObject(doc, {0, {100, 800}, {300, 800}}));
    s->io.SetName(u"5DGA");
    const auto before = Drawing(doc);
    MoveAll(doc, 20, 20);
    // The move is undone, and the section is read back from the last object, the one that undo put
    // in place.
    doc.Undo();
    EXPECT_EQ(Drawing(doc), before);
    auto* back = dynamic_cast<CADSection*>(doc.Objects().back());
    EXPECT_EQ(back->io.Name(), u"5DGA");
    EXPECT_TRUE(doc.Objects().back()->IsVisible());
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Reuses the metrics and interaction of the Undo fixture.
class Edits : public Undo {};

TEST_F(Edits, AnObjectEditDroppedWithoutCommitPutsTheObjectsBack) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    PlaceObject(doc, {0, {100, 300}, {300, 300}});
    const auto before = Drawing(doc);
    CADGraphic* untouched = doc.Objects()[1];
    int told = 0;
    // Counts replacements, so that dropping the edit and the later undo can each be seen to notify
    // exactly once.
    doc.SetObjectsReplacedListener([&] { ++told; });
    {
        ObjectEdit edit(doc, "移动", {doc.Objects()[0], untouched});
        // Only the first object is moved; the second is listed in the edit but left unchanged.
        doc.Objects()[0]->OffsetWindow(40, 40);
        // Dropped here, as by an error before Commit.
    }
    EXPECT_EQ(Drawing(doc), before);
    EXPECT_EQ(doc.Objects()[1], untouched);  // only what changed is replaced
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(doc.Undo());  // the placement, not the dropped move
    EXPECT_EQ(doc.Objects().size(), 1u);
    EXPECT_EQ(told, 2);
}

TEST_F(Edits, TableChangesMarkTheStationOnlyWhenCommitted) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    {
        // Settings, an input table and the code tables are all changed and then dropped without
        // Commit.
        SettingsEdit edit(doc, "设置");
        edit.Settings().displayCount = 7;
        edit.Io().Table(kSectionTable).push_back(IoTables::NewRow(kSectionTable));
        edit.Codes().physical.push_back(CodeTables::NewPhysicalRow());
    }
    // Two is the value a new document starts with, as the test expects; none of the dropped
    // changes survive.
    EXPECT_EQ(doc.Settings().displayCount, 2);
    EXPECT_TRUE(doc.Io().Table(kSectionTable).empty());
    EXPECT_TRUE(doc.Codes().physical.empty());
    EXPECT_FALSE(doc.IsModified());

    SettingsEdit edit(doc, "设置");
    edit.Settings().displayCount = 7;
    edit.Commit();
    EXPECT_EQ(doc.Settings().displayCount, 7);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());  // tables and settings are not undone
}

TEST_F(Edits, ATableBuiltAnewReplacesTheRowsOnlyWhenCommitted) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    // A reference into the document's rows, so the checks below see each later write.
    const auto& table = doc.Codes().Table(kSwitchCode);
    Row old = CodeTables::NewRow(kSwitchCode);
    old.SetU16(0, 7);
    // Written through the fixture, and the modified flag is then cleared, so that the check after
    // the dropped rewrite sees only that rewrite's effect.
    Fixture(doc).Codes().Table(kSwitchCode) = {old, old};
    doc.DiscardChanges();
    const auto built = [] {
        Row r = CodeTables::NewRow(kSwitchCode);
        r.SetU16(0, 9);
        return std::vector<Row>{r};
    };
    { TableRewrite dropped(doc, "创建码位表", TableId::Code(kSwitchCode), built()); }
    EXPECT_EQ(table, (std::vector<Row>{old, old}));
    EXPECT_FALSE(doc.IsModified());

    // Committed at once on a temporary; the rows take effect and the document is marked modified,
    // but no undo step is added.
    TableRewrite(doc, "创建码位表", TableId::Code(kSwitchCode), built()).Commit();
    EXPECT_EQ(table, built());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
}

// An edit hands out only what it puts back when dropped and records when
// committed: asking it for more does not compile.
template <class E>
concept HandsOutIo = requires(E e) {
    e.Io();
};
template <class E>
concept HandsOutCodes = requires(E e) {
    e.Codes();
};
template <class E>
concept HandsOutSettings = requires(E e) {
    e.Settings();
};
template <class E>
concept HandsOutTable = requires(E e) {
    e.Table();
};
static_assert(!HandsOutIo<ObjectEdit> && !HandsOutSettings<ObjectEdit> &&
              !HandsOutTable<ObjectEdit>);
static_assert(!HandsOutCodes<DevicesRewrite> && !HandsOutSettings<DevicesRewrite>);
// The undo step of a table edit holds the tables alone.
static_assert(HandsOutIo<TablesEdit> && HandsOutCodes<TablesEdit> && !HandsOutSettings<TablesEdit>);
static_assert(HandsOutSettings<SettingsEdit> && HandsOutSettings<StationRewrite>);
static_assert(HandsOutTable<TableRewrite> && !HandsOutIo<TableRewrite>);
// Nothing but the kinds opens an edit.
static_assert(!std::is_constructible_v<DocumentEdit, CVelkorDoc&, std::string, TableId>);

// Once committed, an edit hands out nothing more.
TEST_F(Edits, ACommittedEditHandsOutNothingMore) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    SettingsEdit committed(doc, "设置");
    committed.Commit();
    EXPECT_THROW(committed.Settings(), std::logic_error);
    TableRewrite table(doc, "创建码位表", TableId::Code(kSwitchCode));
    // A TableRewrite opened without rows still hands out its table before Commit.
    EXPECT_NO_THROW(table.Table());
    table.Commit();
    EXPECT_THROW(table.Table(), std::logic_error);
}

TEST_F(Edits, AChangeOfObjectsOutsideUndoEndsTheHistory) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    PlaceObject(doc, {0, {100, 200}, {300, 200}});
    ASSERT_TRUE(doc.CanUndo());
    { StationRewrite edit(doc, "读取输入板"); }
    EXPECT_TRUE(doc.CanUndo());  // dropped: the history stays
    StationRewrite edit(doc, "读取输入板");
    // A committed rewrite clears the undo history and marks the document modified.
    edit.Commit();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.IsModified());
    // Discarding changes clears the modified flag without undoing anything.
    doc.DiscardChanges();
    EXPECT_FALSE(doc.IsModified());
}

// Rows named by a letter each, so that a case reads as two strings.
std::vector<Row> Rows(std::string_view names) {
    std::vector<Row> rows;
    for (char c : names) {
        // Rows made from the same letter compare equal, so repeated letters count as repeated
        // rows.
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(std::u16string(1, static_cast<char16_t>(c)));
        rows.push_back(row);
    }
    return rows;
}

TEST(RowsDelta, TurnsEitherSideIntoTheOtherAndKeepsOnlyTheChangedRows) {
    struct Case {
        const char* before;
        const char* after;
        size_t keptRows;  // rows the delta holds, both sides together
    };
    // Worked example: "abcdef" to "Xbcdeg" keeps a and X in one hunk and f and g in another, four
    // rows in all; "abcdefgh" to "XbcdefghY" keeps a, X and the added Y, three rows.
    const Case cases[] = {
        {"abcdef", "abcdef", 0},
        {"abcdef", "abXdef", 2},
        {"abcdef", "Xbcdeg", 4},
        {"abcdef", "abcXdef", 1},
        {"abcdef", "abdef", 1},
        {"abc", "abcXY", 2},
        {"", "abc", 3},
        {"abc", "", 3},
        {"abcdef", "fedcba", 10},
        {"aaaa", "aaa", 1},
        {"abcdef", "aXcdeY", 4},
        {"abcabc", "abcXabc", 1},
        // A row changed near the start and one added at the end: the rows
        // between are not kept.
        {"abcdefgh", "XbcdefghY", 3},
        {"abcdefgh", "abdefgXh", 2},
        {"abcdefgh", "Yabcdefgh", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const std::vector<Row> before = Rows(c.before);
        const std::vector<Row> after = Rows(c.after);
        const RowsDelta delta = RowsDelta::Between(before, after);
        size_t kept = 0;
        // Both sides of every hunk are counted, removed rows and added rows alike.
        for (const RowsDelta::Hunk& h : delta.hunks) kept += h.before.size() + h.after.size();
        EXPECT_EQ(kept, c.keptRows);
        std::vector<Row> rows = before;
        // Applying with false turns before into after, and applying with true turns it back.
        delta.Apply(rows, false);
        EXPECT_TRUE(rows == after);
        delta.Apply(rows, true);
        EXPECT_TRUE(rows == before);
    }
    // Rows that are not the ones the delta was made from are refused, not
    // written past the end.
    std::vector<Row> shorter = Rows("ab");
    // A delta made from six rows is applied to two; the test expects a logic_error.
    EXPECT_THROW(RowsDelta::Between(Rows("abcdef"), Rows("abcdeX")).Apply(shorter, false),
                 std::logic_error);
}

TEST_F(Edits, AHundredTableEditsOfALargeStationAllUndoInLittleMemory) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {.objects = 3000, .tables = true});
    // Committing the rewrite clears the history, so that the undo count below counts only the
    // table edits.
    StationRewrite(doc, "读取输入板").Commit();  // a history of its own
    const IoTables original = doc.Io();
    ASSERT_GT(original.Table(kSectionTable).size(), 100u);
    for (uint16_t i = 0; i < 100; ++i) {
        std::vector<Row> rows = doc.Io().Table(kSectionTable);
        // Only rows 0 to 9 are written; the erase at step 50 removes row 20 and the push_back at
        // 70 appends a row, so neither moves rows 0 to 9.
        rows[i % 10].SetU16(io::kWord, 1000 + i);  // one cell of one of ten rows
        if (i == 50) rows.erase(rows.begin() + 20);
        if (i == 70) rows.push_back(IoTables::NewRow(kSectionTable));
        StoreInputTable(doc, kSectionTable, std::move(rows));
    }
    // Each step holds about the row it changed, not the station's tables.
    EXPECT_LT(doc.UndoBytes(), 100 * 4 * sizeof(Row));
    // A hundred steps must not reach the history's limit.
    EXPECT_FALSE(doc.TakeUndoDroppedNotice());
    int undone = 0;
    while (doc.Undo()) ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_TRUE(doc.Io() == original);
    while (doc.Redo()) {
    }
    // Row 9 was last written at i = 99, so it holds 1000 + 99 = 1099.
    EXPECT_EQ(doc.Io().Table(kSectionTable)[9].U16(io::kWord), 1099);
    // One row removed and one added leave the count unchanged.
    EXPECT_EQ(doc.Io().Table(kSectionTable).size(), original.Table(kSectionTable).size());
}

TEST_F(Edits, TheUserIsToldOnceWhenTheOldestStepsAreDropped) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    const auto edit = [&](uint16_t word) {
        std::vector<Row> rows{IoTables::NewRow(kSectionTable)};
        rows[0].SetU16(io::kWord, word);
        StoreInputTable(doc, kSectionTable, std::move(rows));
    };
    // The new document starts with an empty history, so this fills it exactly to the limit and
    // nothing has been dropped yet.
    for (size_t i = 0; i < EditHistory::kMaxEdits; ++i) edit(static_cast<uint16_t>(i));
    EXPECT_FALSE(doc.TakeUndoDroppedNotice());
    // One step past the limit drops the oldest step and raises the notice; taking the notice
    // clears it.
    edit(0xFFF0);
    EXPECT_TRUE(doc.TakeUndoDroppedNotice());
    // A further drop raises no second notice, so the user is told only once.
    edit(0xFFF1);
    EXPECT_FALSE(doc.TakeUndoDroppedNotice());
    int undone = 0;
    while (doc.Undo()) ++undone;
    // After all the drops, the history still holds exactly kMaxEdits steps.
    EXPECT_EQ(static_cast<size_t>(undone), EditHistory::kMaxEdits);
}

}  // namespace
}  // namespace velkor
