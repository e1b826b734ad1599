/*
 * Tests the input table generators. TransferInputTables matches placed devices by name to IO table
 * rows, copies their numbers and reports devices that have no row. ValidateInputTables and
 * FindValidationFaults look for address gaps, duplicate names, relay clashes and address
 * conflicts. The Transfer and Validate fixtures each pair a new document with scripted dialogs,
 * and their Run helpers clear the log first so only that run's messages are checked. Named builds
 * a numbered row through AssignAddresses, so tests can set a row's number without writing each
 * field.
 */
#include <gtest/gtest.h>

#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "iotables/Generators.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"

#include <functional>

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;

// The row's numbers come from AssignAddresses for n; in the section table, n = 3 gives address 3
// and button 0x0330, as the first Transfer test expects.
Row Named(int table, const char16_t* name, uint16_t n) {
    Row r = IoTables::NewRow(table);
    r.SetName(name);
    AssignAddresses(table, r, n);
    return r;
}

class Transfer : public ::testing::Test {
protected:
    Transfer() { doc.OnNewDocument(); }
    // Yes to the question, then the six boxes.
    void Run(std::vector<bool> boxes) {
        ui.answers = {true};
        ui.options = {boxes};
        ui.log.clear();
        ASSERT_TRUE(Said(TransferInputTables(doc), doc.UI()));
    }
    template <typename T>
    T* Place(int code, Point a, Point b = {0, 0}, int choice = 0) {
        return dynamic_cast<T*>(
            PlaceObject(doc, {code, a, b.x ? b : Point{a.x + 100, a.y}, choice}));
    }
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

// All six boxes ticked.
const std::vector<bool> kAll{true, true, true, true, true, true};

TEST_F(Transfer, DevicesTakeTheirRowsNumbersOrAreReported) {
    Fixture(doc).Io().Append(kSectionTable, Named(kSectionTable, u"1DG", 3));
    Fixture(doc).Io().Append(kLogicSectionTable, Named(kLogicSectionTable, u"1DG-1", 9));
    auto* s = Place<CADSection>(0, {100, 100});
    s->io.SetName(u"1DG");
    s->logic.SetName(u"1DG-1");
    auto* lost = Place<CADSection>(0, {100, 300});
    lost->io.SetName(u"9DG");
    // An empty shown name, so the warning names the device by its IO name, 9DG.
    lost->nameLabel.text = u"";  // a shown name that differs: the IO name is told
    lost->logic.address = 5;
    auto* skipped = Place<CADSection>(0, {100, 500});  // IO name "NO"
    skipped->io.address = 77;
    Run(kAll);
    EXPECT_EQ(s->io.address, 3);
    EXPECT_EQ(s->io.button, 0x0330);
    EXPECT_EQ(s->logic.address, 9);
    EXPECT_EQ(lost->io.Name(), u"9DG");
    // A device whose name has no row gets 0xFFFF in both its IO address and its logic address.
    EXPECT_EQ(lost->io.address, 0xFFFF);
    EXPECT_EQ(lost->logic.address, 0xFFFF);
    // A device still named "NO" is skipped: its address stays 77 and no warning names it.
    EXPECT_EQ(skipped->io.address, 77);
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"输入表中无此设备：9DG"});
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"输入表数据生成完毕!"});
}

// Even with nothing ticked the lamp's button goes from 0x0243 to 0x0253, while its address becomes
// 0xFFFF although an L1 row exists in the section table.
TEST_F(Transfer, NothingTickedStillRaisesLampButtons) {
    auto* lamp = Place<CADDeLight>(21, {10, 10});
    lamp->io.button = 0x0243;
    Fixture(doc).Io().Append(kSectionTable, Named(kSectionTable, u"L1", 1));
    lamp->io.SetName(u"L1");
    Run(std::vector<bool>(6, false));
    EXPECT_EQ(lamp->io.button, 0x0253);
    EXPECT_EQ(lamp->io.address, 0xFFFF);
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"输入表数据生成完毕!"});
}

TEST_F(Transfer, SwitchPairsSectionsAndLogicSections) {
    Fixture(doc).Settings().logicSectionsPerSwitch = 1;
    Fixture(doc).Io().Append(kSwitchTable, Named(kSwitchTable, u"1-3", 4));
    Fixture(doc).Io().Append(kSectionTable, Named(kSectionTable, u"7DG", 6));
    Fixture(doc).Io().Append(kLogicSectionTable, Named(kLogicSectionTable, u"7DG-1", 11));
    auto* sw = Place<RailSwitch>(1, {300, 200});
    sw->io.SetName(u"3");
    sw->switchSection.SetName(u"7DGA");
    sw->logic[0].SetName(u"7DG-1");
    sw->logic[1].SetName(u"7DG-2");
    sw->logic[1].address = 42;
    Run(kAll);
    EXPECT_EQ(sw->io.address, 4);
    // The switch named 3 takes the numbers of row "1-3"; the switch section and the first logic
    // section take theirs by name.
    EXPECT_EQ(sw->switchSection.address, 6);  // looked up as 7DG
    EXPECT_EQ(sw->logic[0].address, 11);
    EXPECT_EQ(sw->logic[1].address, 42);  // only the first is looked up
    EXPECT_TRUE(ui.Messages("warning").empty());

    // The second run has no 8DG row to match: a warning is given, and both the switch section and
    // the first logic section end up named "NO".
    sw->switchSection.SetName(u"8DG");
    Run(kAll);
    EXPECT_EQ(ui.Messages("warning"),
              std::vector<std::string>{"输入表中没有找到道岔区段：8DG，所属道岔：NO"});
    EXPECT_EQ(sw->switchSection.Name(), u"NO");
    EXPECT_EQ(sw->logic[0].Name(), u"NO");
}

TEST_F(Transfer, SignalSecondButtonComesFromASignalRowOnly) {
    Row row = Named(kSignalTable, u"X3", 7);
    Fixture(doc).Io().Append(kSignalTable, row);
    auto* g = Place<CADSignal>(9, {500, 300});
    g->io.SetName(u"X3");
    // Usage kind 2 is set before the run, which copies the second button from the signal row.
    g->ChangeUsageKind(2);
    Run(kAll);
    EXPECT_EQ(g->button2, row.U16(io::kSignalButton2));
}

TEST_F(Transfer, StoppedByNoOrCancel) {
    // Answering no stops the run; a cancelled options dialog (nullopt) stops it too and warns.
    ui.answers = {false};
    EXPECT_FALSE(Said(TransferInputTables(doc), doc.UI()));
    ui.answers = {true};
    ui.options = {std::nullopt};
    EXPECT_FALSE(Said(TransferInputTables(doc), doc.UI()));
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"请先设置输入板属性！"});
}

class Validate : public ::testing::Test {
public:
    Validate() { doc.OnNewDocument(); }
    // Returns every logged text in order, whatever its kind.
    std::vector<std::string> Run() {
        ui.log.clear();
        Say(ValidateInputTables(doc), doc.UI());
        std::vector<std::string> out;
        for (const auto& e : ui.log) out.push_back(e.text);
        return out;
    }
    void Add(int table, const char16_t* name, uint16_t n) {
        Fixture(doc).Io().Append(table, Named(table, name, n));
    }
    // A reference to the table's last row, so a test can set fields right after Add.
    Row& Last(int table) { return Fixture(doc).Io().Table(table).back(); }
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
};

TEST_F(Validate, EmptyTablesAndGapsOnly) {
    // Empty tables give only "(^_^)", the text of a clean run.
    EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
    // Addresses 0, 1 and 3 leave a gap at 2. The gap is reported but does not stop the run, and
    // distinct relays keep other checks quiet.
    for (uint16_t n : {0, 1, 3}) {
        Add(kLingsanTable, (u"L" + std::u16string(1, char16_t(u'0' + n))).c_str(), n);
        Last(kLingsanTable).SetU16(io::kLingsanRelay, n);
    }
    EXPECT_EQ(Run(),
              (std::vector<std::string>{
                  "IO表地址存在不连续号码，请点击重新整理IO表，使得IO表地址连续！", "(^_^)"}));
}

// 校验数据 brings the address relation up to the logic sections as a
// rewrite of that table: a relation that no longer matches (read from older
// files) is refreshed and the station marked to be saved; one that matches
// leaves the station as it was.
TEST_F(Validate, AStaleRelationIsRefreshedAndMarkedToBeSaved) {
    // Two logic sections share physical address 7, which yields one relation that counts them
    // both.
    for (uint16_t n : {0, 1}) {
        Add(kLogicSectionTable, n == 0 ? u"1DGA" : u"1DGB", n);
        Last(kLogicSectionTable).SetU16(io::kLogicPhysicalAddress, 7);
    }
    // Clears the modified flag, so IsModified afterwards shows only what validation changed.
    doc.DiscardChanges();
    ASSERT_TRUE(doc.Io().relations.empty());
    EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
    ASSERT_EQ(doc.Io().relations.size(), 1u);
    EXPECT_EQ(doc.Io().relations, RelationsOf(doc.Io()));
    EXPECT_EQ(doc.Io().relations[0].U16(2), 2);  // both logic sections
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());  // derived data: no undo step

    // A second run over a relation that already matches must leave the station unmodified.
    doc.DiscardChanges();
    EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Validate, FaultsInOrder) {
    struct Case {
        const char* what;
        std::function<void(Validate&)> build;
        std::string message;
    };
    // Each case builds a fresh document and checks the last message: the first fault that stops
    // validation.
    const std::vector<Case> cases = {
        {"names three apart",
         [](Validate& v) {
             v.Add(kSectionTable, u"1DG", 0);
             // GJ values 1, 2, 3 and the default differ, so the only clash is the name 1DG in rows
             // 0 and 3, three apart.
             v.Last(kSectionTable).SetU16(io::kSectionGJ, 1);
             for (uint16_t n = 1; n <= 2; ++n) {
                 v.Add(kSectionTable, n == 1 ? u"2DG" : u"3DG", n);
                 v.Last(kSectionTable).SetU16(io::kSectionGJ, static_cast<uint16_t>(n + 1));
             }
             v.Add(kSectionTable, u"1DG", 3);
         },
         "设备名称冲突：1DG，冲突距离：3"},
        {"two new sections share GJ 0xFFFF",
         [](Validate& v) {
             Fixture(v.doc).Io().Append(kSectionTable, IoTables::NewRow(kSectionTable));
             v.Last(kSectionTable).SetName(u"A");
             v.Last(kSectionTable).SetU16(io::kAddress, 0);
             v.Last(kSectionTable).SetU16(io::kSectionGJ, 0xFFFF);
             Fixture(v.doc).Io().Append(kSectionTable, IoTables::NewRow(kSectionTable));
             v.Last(kSectionTable).SetName(u"B");
             v.Last(kSectionTable).SetU16(io::kAddress, 1);
             v.Last(kSectionTable).SetU16(io::kSectionGJ, 0xFFFF);
         },
         "两个设备继电器地址冲突 A, B"},
        {"a switch using one relay twice",
         [](Validate& v) {
             v.Add(kSwitchTable, u"1", 0);
             v.Last(kSwitchTable).SetU16(io::kSwitchDBJ, 0x0101);
             v.Last(kSwitchTable).SetU16(io::kSwitchFBJ, 0x0102);
             v.Last(kSwitchTable).SetU16(io::kSwitchSJ, 0x0101);
         },
         "设备内继电器地址冲突 1"},
        {"a logic section disagreeing about its physical section",
         [](Validate& v) {
             v.Add(kLogicSectionTable, u"5DGA", 4);
             // Physical addresses 7 and 8 for 5DGA and 5DGB disagree, and the fault is reported at
             // address 4, one row apart.
             v.Last(kLogicSectionTable).SetU16(io::kLogicPhysicalAddress, 7);
             v.Add(kLogicSectionTable, u"5DGB", 5);
             v.Last(kLogicSectionTable).SetU16(io::kLogicPhysicalAddress, 8);
         },
         "设备地址冲突：4，冲突距离：1"},
        {"equal address numbers",
         [](Validate& v) {
             v.Add(kLingsanTable, u"M1", 2);
             v.Last(kLingsanTable).SetU16(io::kLingsanRelay, 1);
             v.Add(kLingsanTable, u"M2", 2);
         },
         "设备地址冲突：2，冲突距离：1"},
    };
    for (const Case& c : cases) {
        doc.OnNewDocument();
        c.build(*this);
        const auto out = Run();
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(out.back(), c.message) << c.what;
    }
}

// Several independent faults: each is found once, in the order of the
// checks, with its row and the row it conflicts with; the message box
// still shows the first only.
TEST_F(Validate, EveryFaultAtOnce) {
    for (uint16_t n = 0; n < 3; ++n) {
        // Rows 0 to 2 are 1DG, 2DG and 1DG, so the name clash lies two rows apart; the 零散 rows
        // numbered 2 with nothing before them make the gap.
        Add(kSectionTable, n == 1 ? u"2DG" : u"1DG", n);
        Last(kSectionTable).SetU16(io::kSectionGJ, static_cast<uint16_t>(n + 1));
    }
    Add(kSwitchTable, u"1", 0);
    Last(kSwitchTable).SetU16(io::kSwitchDBJ, 0x0101);
    Last(kSwitchTable).SetU16(io::kSwitchFBJ, 0x0102);
    Last(kSwitchTable).SetU16(io::kSwitchSJ, 0x0101);
    Add(kLingsanTable, u"M1", 2);
    Last(kLingsanTable).SetU16(io::kLingsanRelay, 1);
    Add(kLingsanTable, u"M2", 2);
    Last(kLingsanTable).SetU16(io::kLingsanRelay, 2);
    const auto faults = FindValidationFaults(doc);
    std::vector<std::string> messages;
    for (const ValidationFault& f : faults) messages.push_back(f.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "IO表地址存在不连续号码，请点击重新整理IO表，使得IO表地址连续！",
                            "设备名称冲突：1DG，冲突距离：2", "设备内继电器地址冲突 1",
                            "设备地址冲突：2，冲突距离：1"}));
    ASSERT_EQ(faults.size(), 4u);
    // The gap does not stop validation, and it carries no row.
    EXPECT_FALSE(faults[0].stops);
    ASSERT_TRUE(faults[1].where && faults[1].partner);
    EXPECT_EQ(faults[1].where->table, kSectionTable);
    EXPECT_EQ(faults[1].where->row, 0u);
    EXPECT_EQ(faults[1].partner->row, 2u);
    EXPECT_EQ(faults[3].where->table, kLingsanTable);
    // 校验数据 itself: the gap, then the first fault that stops it.
    EXPECT_EQ(Run(), (std::vector<std::string>{messages[0], messages[1]}));
}

// A value many rows hold is one line naming every row, not a chain of
// pairs; a value two rows hold keeps the message 校验数据 shows.
TEST_F(Validate, AValueManyRowsHoldIsOneFaultListingThemAll) {
    for (uint16_t n = 0; n < 5; ++n) {
        // Rows 0, 1, 3 and 4 are named NO, and they give one fault whose where is the first
        // holder.
        Add(kStationTable, n == 2 ? u"ST" : u"NO", n);
        Last(kStationTable).SetU16(io::kStation, static_cast<uint16_t>(n + 1));
    }
    // A relay four section rows and a switch share: one value across the
    // tables, unlike names and address numbers.
    for (uint16_t n = 0; n < 4; ++n) {
        Add(kSectionTable, (u"S" + std::u16string(1, char16_t(u'0' + n))).c_str(), n);
        Last(kSectionTable).SetU16(io::kSectionGJ, 0x0102);
    }
    Add(kSwitchTable, u"W1", 0);
    Last(kSwitchTable).SetU16(io::kSwitchDBJ, 0x0102);
    Last(kSwitchTable).SetU16(io::kSwitchFBJ, 0x0400);
    Last(kSwitchTable).SetU16(io::kSwitchSJ, 0x0401);
    // And a name two 零散 rows share: a pair keeps its own message.
    Add(kLingsanTable, u"M1", 0);
    Last(kLingsanTable).SetU16(io::kLingsanRelay, 0x0300);
    Add(kLingsanTable, u"M1", 1);
    Last(kLingsanTable).SetU16(io::kLingsanRelay, 0x0301);
    const auto faults = FindValidationFaults(doc);
    std::vector<std::string> messages;
    for (const ValidationFault& f : faults) messages.push_back(f.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"设备名称冲突：M1，冲突距离：1", "设备名称冲突：NO（4 行）",
                                        "继电器地址冲突：0X0102（5 行）"}));
    ASSERT_EQ(faults.size(), 3u);
    // A pair is reported through where and partner, with no holder list.
    EXPECT_TRUE(faults[0].holders.empty());
    const std::vector<ValidationFault::Place> no = {
        {kStationTable, 0}, {kStationTable, 1}, {kStationTable, 3}, {kStationTable, 4}};
    EXPECT_EQ(faults[1].holders, no);
    EXPECT_EQ(faults[1].where, no[0]);
    EXPECT_EQ(faults[2].holders.size(), 5u);
    EXPECT_EQ(faults[2].holders.back(), (ValidationFault::Place{kSwitchTable, 0}));
    // 校验数据 itself still stops at the first pair, as it says it.
    EXPECT_EQ(Run(), std::vector<std::string>{"设备名称冲突：M1，冲突距离：1"});
}

// The demo station with tables, at any size, is a sound station.
TEST_F(Validate, AGeneratedStationWithTablesValidatesClean) {
    // Zero objects and 2000 objects; the demo's generated tables must hold no fault at either
    // size.
    for (int objects : {0, 2000}) {
        SCOPED_TRACE(objects);
        doc.OnNewDocument();
        BuildDemoStation(doc, {.objects = objects, .tables = true});
        // The streamed message is evaluated only when the expectation fails, so the first fault is
        // read only when one exists.
        EXPECT_TRUE(FindValidationFaults(doc).empty()) << FindValidationFaults(doc)[0].message;
        EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
    }
}

// The same name in the section and 零散 tables is no fault, and neither is the relay value 0x0101
// the two rows share.
TEST_F(Validate, NamesAreComparedWithinOneTableOnly) {
    Add(kSectionTable, u"1DG", 0);
    Last(kSectionTable).SetU16(io::kSectionGJ, 0x0101);
    Add(kLingsanTable, u"1DG", 0);
    Last(kLingsanTable).SetU16(io::kLingsanRelay, 0x0101);
    EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
}

TEST_F(Validate, VirtualSignalsTakePartInNoRelayCheck) {
    Add(kSignalTable, u"X1", 0);
    // Type 17 takes part in no relay check, so its default 0xFFFF relays clash with no one.
    Last(kSignalTable).SetU16(io::kSignalType, 17);
    Add(kSectionTable, u"1DG", 0);
    Last(kSectionTable).SetU16(io::kSectionGJ, 0xFFFF);  // the signal's relays are 0xFFFF too
    EXPECT_EQ(Run(), std::vector<std::string>{"(^_^)"});
    Add(kSignalTable, u"X2", 1);
    Last(kSignalTable).SetU16(io::kSignalType, 3);
    Last(kSignalTable).SetU16(io::kSignalRelays, 0x0A00);       // LXJ
    // The relays are 2-byte fields in the order LXJ, ZXJ, DXJ, TXJ, LUXJ, YXJ, DJ; DJ is the
    // seventh, so its offset is 6 × 2 = 12.
    Last(kSignalTable).SetU16(io::kSignalRelays + 12, 0x0A00);  // DJ
    EXPECT_EQ(Run().back(), "设备内继电器地址冲突 X2");
}

}  // namespace
}  // namespace velkor
