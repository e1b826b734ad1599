// The ATS generation end to end on the demo station: every output file and
// the workbook's cells against an expectation derived here, straight from
// the rules, by plain walks over the drawing and the tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ats/AtsGeneration.h"
#include "common/Bytes.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "support/Kept.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "workbook/Workbook.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

// Bit flags for rowsOf: kSerial puts the serial in column A, and kNull shows an unnamed item as
// NULL.
constexpr int kSerial = 1, kNull = 2;

// One expected item: serial, name (empty is written as NULL in the files), type and code, in the
// order the text and binary files write them.
struct Expected {
    int serial;
    std::u16string name;
    int type;
    int code;
};

// Read-only queries over the drawing that derive the expectation without the generation's indexes;
// each query scans every object in document order.
class DemoAts {
public:
    explicit DemoAts(const CVelkorDoc& doc) : doc_(doc) {}

    template <typename T>
    std::vector<const T*> All() const {
        std::vector<const T*> out;
        for (const auto& o : doc_.Objects()) {
            if (auto* t = dynamic_cast<const T*>(o)) out.push_back(t);
        }
        return out;
    }
    // Returns the first match in document order, so when several objects qualify the earliest
    // wins; nullptr when none does.
    template <typename T, typename P>
    const T* FirstOf(P pred) const {
        for (const T* t : All<T>()) {
            if (pred(*t)) return t;
        }
        return nullptr;
    }
    // Removes the logic suffix only when the station has logic sections; otherwise the text is
    // kept as is.
    std::u16string Strip(std::u16string s) const {
        return doc_.Settings().hasLogicSections ? RemoveLogicSuffix(s) : s;
    }
    // Finds the switch whose switch-section name equals the stripped text; the switch's own
    // section name is compared without stripping.
    const RailSwitch* SwitchBySection(const std::u16string& text) const {
        const std::u16string key = Strip(text);
        return FirstOf<RailSwitch>(
            [&](const RailSwitch& w) { return w.switchSection.Name() == key; });
    }
    // A table row takes part only if its name is non-empty, does not end in F and is not NO; X1F,
    // NO and an empty name are all skipped.
    static bool Takes(const Row& r) {
        const std::u16string n = r.Name();
        return !n.empty() && n.back() != u'F' && n != u"NO";
    }
    // These three lookups return an empty name when no device sits at the address, and the files
    // then write that name as NULL.
    std::u16string SignalLabel(uint16_t a) const {
        auto* s = FirstOf<CADSignal>([&](const CADSignal& x) { return x.io.address == a; });
        return s ? s->nameLabel.text : u"";
    }
    std::u16string SwitchLabel(uint16_t a) const {
        auto* s = FirstOf<RailSwitch>([&](const RailSwitch& x) { return x.io.address == a; });
        return s ? s->nameLabel.text : u"";
    }
    std::u16string SectionName(uint16_t a) const {
        auto* s = FirstOf<CADSection>([&](const CADSection& x) { return x.io.address == a; });
        return s ? s->io.Name() : u"";
    }
    const CADButton* ButtonLabelled(const std::u16string& l) const {
        return FirstOf<CADButton>([&](const CADButton& b) { return b.nameLabel.text == l; });
    }
    // Gives 13 when the station has a lower door, otherwise 12 with an upper door, otherwise 204;
    // it is also 204 when no CADStation has the id.
    int PlatformType(uint16_t id) const {
        auto* st = FirstOf<CADStation>([&](const CADStation& s) { return s.id == id; });
        return !st ? 204 : st->lowerDoor ? 13 : st->upperDoor ? 12 : 204;
    }

    const CVelkorDoc& doc_;
};

// Text form: the item count, a version line, then one tab-separated line per item with the code as
// 0x and four upper-case hex digits, so {1, empty, 9, 0x40} becomes 1, NULL, 9, 0x0040. The demo
// station is expected to carry an all-zero version.
std::string Text(const std::vector<Expected>& items) {
    std::string out =
        std::to_string(items.size()) + "\r\nV000.000.000.000\t2025-12-06 05:46:40\r\n";
    for (const Expected& e : items) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", e.code);
        out += std::to_string(e.serial) + "\t" + ToGbk(e.name.empty() ? u"NULL" : e.name) + "\t" +
               std::to_string(e.type) + "\t" + code + "\r\n";
    }
    return out;
}

// Binary form: a 16-byte header holding the count as 32-bit little-endian at 0, zero version bytes
// at 4 to 7 and the time as 64-bit little-endian at 8. Then a 27-byte record per item: serial at
// 0, the GBK name cut or zero-padded to 20 bytes at 4, a type byte at 24 and the code as 16-bit
// little-endian at 25.
std::vector<uint8_t> Binary(const std::vector<Expected>& items, std::time_t now) {
    std::vector<uint8_t> out(16, 0);
    PutU32LE(out.data(), static_cast<uint32_t>(items.size()));
    for (int i = 0; i < 8; ++i)
        out[8 + i] = static_cast<uint8_t>(static_cast<uint64_t>(now) >> (8 * i));
    for (const Expected& e : items) {
        uint8_t rec[27] = {};
        PutU32LE(rec, static_cast<uint32_t>(e.serial));
        const std::string name = ToGbk(e.name.empty() ? u"NULL" : e.name);
        std::copy_n(name.begin(), std::min<size_t>(name.size(), 20), rec + 4);
        rec[24] = static_cast<uint8_t>(e.type);
        PutU16LE(rec + 25, static_cast<uint16_t>(e.code));
        out.insert(out.end(), rec, rec + 27);
    }
    return out;
}

// One parameter set: its name, the options passed to BuildDemoStation, and whether logic sections
// are turned on, with one per switch, before generation.
struct AtsDemoCase {
    const char* name;
    DemoOptions options;
    int32_t logicSections;  // 有逻辑区段
};

class AtsDemo : public ::testing::TestWithParam<AtsDemoCase> {};

// The believable station, and a large one of copies with full tables and
// logic sections, whose lookups run through the generation's indexes.
INSTANTIATE_TEST_SUITE_P(Stations, AtsDemo,
                         ::testing::Values(AtsDemoCase{"Demo", {}, 0},
                                           AtsDemoCase{"Copies1000", {1000, 3, true}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AtsDemo, EveryFileAndTheWorkbookMatchTheRules) {
    // A fixed clock and UTC local time make the time written in the files predictable.
    testing::UseUtcLocalTime();
    constexpr std::time_t kNow = 1765000000;
    InstallClock([] { return kNow; });
    MemoryFileStore files;
    testing::ScriptedInteraction ui;
    CVelkorDoc doc(ui, files);
    doc.OnNewDocument();
    BuildDemoStation(doc, GetParam().options);
    if (GetParam().logicSections) {
        Fixture(doc).Settings().hasLogicSections = GetParam().logicSections;
        Fixture(doc).Settings().logicSectionsPerSwitch = 1;
    }
    // Generation needs a saved station file, whose folder receives the ATS folder.
    ASSERT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/demo/Demo.lcp"));
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    // The clock is reset once the run is over, so nothing after it depends on the fixed time.
    InstallClock({});

    const DemoAts d(doc);
    // Commands, one running number.
    std::vector<Expected> buttonCmds, signalCmds, switchCmds, sectionCmds, sectionIoCmds, gateCmds,
        platformCmds, auxCmds;
    // One running serial, c, spans all command groups in file order; only the indication groups
    // restart at 1.
    int c = 1;
    for (const Row& r : doc.Io().Table(kSignalTable)) {
        if (!DemoAts::Takes(r)) continue;
        auto* s = d.FirstOf<CADSignal>([&](const CADSignal& x) { return x.io.Name() == r.Name(); });
        // Usage kinds 2 and 5 get a button command. A name starting with D takes LA and any other
        // takes DA, coded with the signal's button number.
        if (s && (s->usageKind == 2 || s->usageKind == 5)) {
            buttonCmds.push_back({c++, s->io.Name() + (s->io.Name()[0] == u'D' ? u"LA" : u"DA"), 0,
                                  s->button.io.button});
        }
    }
    for (const Row& r : doc.Io().Table(kSignalTable)) {
        if (!DemoAts::Takes(r)) continue;
        const uint16_t a = r.U16(io::kAddress);
        // Named after the signal label at the row's address, with type 1. With no such label the
        // button at that address names it with type 9, and with neither the name stays empty.
        Expected e{c++, d.SignalLabel(a), 1, r.U16(io::kButton)};
        if (e.name.empty()) {
            auto* b = d.FirstOf<CADButton>([&](const CADButton& x) { return x.io.address == a; });
            e = {e.serial, b ? b->nameLabel.text : u"", 9, e.code};
        }
        signalCmds.push_back(e);
    }
    for (const Row& r : doc.Io().Table(kSwitchTable)) {
        if (DemoAts::Takes(r))
            switchCmds.push_back({c++, d.SwitchLabel(r.U16(io::kAddress)), 2, r.U16(io::kButton)});
    }
    for (const Row& r : doc.Io().Table(kSectionTable)) {
        if (!DemoAts::Takes(r)) continue;
        // Both section lists share one serial: cmd goes to the text files and ioCmd only to the
        // workbook's control sheet.
        Expected cmd{c, d.SectionName(r.U16(io::kAddress)), 3, r.U16(io::kButton)};
        Expected ioCmd{c++, r.Name(), 3, r.U16(io::kButton)};
        // With no section at the address the row name is used. If that names a switch's section,
        // the item becomes the switch's label with type 4, and the workbook entry becomes the
        // stripped switch-section name.
        if (const RailSwitch* w = d.SwitchBySection(cmd.name.empty() ? r.Name() : cmd.name)) {
            cmd = {cmd.serial, w->nameLabel.text, 4, cmd.code};
            ioCmd = {ioCmd.serial, d.Strip(w->switchSection.Name()), 4, ioCmd.code};
        }
        sectionCmds.push_back(cmd);
        sectionIoCmds.push_back(ioCmd);
    }
    // Flood gates in document order. A label ending in F or equal to NO is skipped; an empty one
    // is kept and written as NULL.
    for (const CADAfgDoor* g : d.All<CADAfgDoor>()) {
        const std::u16string n = g->nameLabel.text;
        if ((!n.empty() && n.back() == u'F') || n == u"NO") continue;
        gateCmds.push_back({c++, n, 11, g->io.button});
    }
    for (const Row& r : doc.Io().Table(kStationTable)) {
        const std::u16string name = r.Text(io::kStationName, io::kStationNameBytes);
        // A station row is skipped when its header or its station name is empty or ends in F; a
        // header of NO is still taken.
        if (r.Name().empty() || r.Name().back() == u'F' || name.empty() || name.back() == u'F')
            continue;
        platformCmds.push_back(
            {c++, name, d.PlatformType(r.U16(io::kStation)), r.U16(io::kStation)});
    }
    // Fixed button numbers, each contributing the label of the first button that carries it.
    const uint16_t commandButtons[] = {0x0645, 0x0745, 0x0C45, 0x0D45, 0x0945, 0x0A45, 0x0B45};
    std::vector<std::u16string> auxNames;
    for (uint16_t number : commandButtons) {
        if (auto* b =
                d.FirstOf<CADButton>([&](const CADButton& x) { return x.io.button == number; })) {
            auxNames.push_back(b->nameLabel.text);
        }
    }
    // Next come buttons numbered 0x0E42 at addresses 1 to 3 and 0x0745 at addresses 1 to 2, then
    // the names ZDZ1 to ZDZ16.
    for (uint16_t j = 1; j <= 3; ++j) {
        if (auto* b = d.FirstOf<CADButton>(
                [&](const CADButton& x) { return x.io.button == 0x0E42 && x.io.address == j; })) {
            auxNames.push_back(b->nameLabel.text);
        }
    }
    for (uint16_t k = 1; k <= 2; ++k) {
        if (auto* b = d.FirstOf<CADButton>(
                [&](const CADButton& x) { return x.io.button == 0x0745 && x.io.address == k; })) {
            auxNames.push_back(b->nameLabel.text);
        }
    }
    for (int z = 1; z <= 16; ++z) auxNames.push_back(u"ZDZ" + FromUtf8(std::to_string(z)));
    // A name stays only if some button carries it as its label. The code is the number of the
    // first button with that label, which need not be the button the name came from.
    for (const auto& n : auxNames) {
        if (const CADButton* b = d.ButtonLabelled(n)) auxCmds.push_back({c++, n, 9, b->io.button});
    }
    // The fixed item ends the commands; c is not advanced because nothing follows it.
    auxCmds.push_back({c, u"辅助", 9, 0x0040});

    // Indications, numbered per group.
    std::vector<Expected> signalShow, switchShow, sectionShow, baseShow, lightShow, auxShow,
        gateShow, platformShow;
    // Indication serials restart at 1 for each group.
    int n = 1;
    for (const Row& r : doc.Io().Table(kSignalTable)) {
        if (!DemoAts::Takes(r)) continue;
        const std::u16string name = d.SignalLabel(r.U16(io::kAddress));
        // Unlabelled signals make no indication, unlike in the commands.
        if (!name.empty()) signalShow.push_back({n++, name, 1, r.U16(io::kAddress)});
    }
    n = 1;
    for (const Row& r : doc.Io().Table(kSwitchTable)) {
        if (DemoAts::Takes(r))
            switchShow.push_back({n++, d.SwitchLabel(r.U16(io::kAddress)), 2, r.U16(io::kAddress)});
    }
    n = 1;
    for (const Row& r : doc.Io().Table(kSectionTable)) {
        if (!DemoAts::Takes(r)) continue;
        Expected s{n, d.SectionName(r.U16(io::kAddress)), 3, r.U16(io::kAddress)};
        // The base name, used only by the workbook, strips the logic suffix from the section's
        // name.
        Expected b{n++, s.name.empty() ? u"" : d.Strip(s.name), 3, s.code};
        // Here the switch is looked up by the row name, not by the section's name.
        if (const RailSwitch* w = d.SwitchBySection(r.Name())) {
            s = {s.serial, w->nameLabel.text, 4, s.code};
            b = {b.serial, d.Strip(w->switchSection.Name()), 4, b.code};
        }
        sectionShow.push_back(s);
        baseShow.push_back(b);
    }
    const char* equipment[][2] = {{"1", "熔丝报警"},  {"2", "灯丝报警"},  {"3", "电源报警"},
                                  {"4", "一路电源"},  {"5", "二路电源"},  {"7", "I系"},
                                  {"8", "I系"},       {"9", "II系"},      {"10", "II系"},
                                  {"11", "DA-FAN"},   {"12", "DA-ON"},    {"13", "板卡状态"},
                                  {"14", "维修机"},   {"15", "DA-RE"},    {"17", "ATP-A网"},
                                  {"18", "ATP-B网"},  {"19", "试车请求"}, {"20", "试车同意"},
                                  {"21", "试车开始"}, {"22", "通信状态"}, {"23", "维修点灯"}};
    // Serials come from the table, not from a counter, and lights absent from the drawing are
    // skipped. The type is 5 for 1 and 15, 7 for 8 and 10, and 6 otherwise; the code is 0.
    for (const auto& e : equipment) {
        const std::u16string name = FromUtf8(e[1]);
        const int serial = std::atoi(e[0]);
        const int type = serial == 1 || serial == 15 ? 5 : (serial == 8 || serial == 10 ? 7 : 6);
        if (d.FirstOf<CADDeLight>([&](const CADDeLight& l) { return l.nameLabel.text == name; })) {
            lightShow.push_back({serial, name, type, 0});
        }
    }
    std::vector<std::pair<std::u16string, uint16_t>> auxB;  // name, provisional code
    for (uint16_t j = 1; j <= 3; ++j) {
        if (auto* b = d.FirstOf<CADButton>(
                [&](const CADButton& x) { return x.io.button == 0x0E42 && x.io.address == j; })) {
            auxB.push_back({b->nameLabel.text, 0x0E42});
        }
    }
    for (uint16_t k = 1; k <= 2; ++k) {
        if (auto* b = d.FirstOf<CADButton>(
                [&](const CADButton& x) { return x.io.button == 0x0745 && x.io.address == k; })) {
            auxB.push_back({b->nameLabel.text, 0x0E42});
        }
    }
    // ZDZ n gets the provisional code ((n-1) << 12) | 0x0144; ZDZ3, for example, gets 0x2144.
    for (int z = 0; z < 16; ++z)
        auxB.push_back(
            {u"ZDZ" + FromUtf8(std::to_string(z + 1)), static_cast<uint16_t>((z << 12) | 0x0144)});
    // Each kept auxiliary indication is numbered from 65 in list order. It is named after the
    // first button whose number is the provisional code (empty when there is none) and coded with
    // the labelled button's number.
    for (size_t i = 0; i < auxB.size(); ++i) {
        const CADButton* b = d.ButtonLabelled(auxB[i].first);
        if (!b) continue;
        auto* byNumber =
            d.FirstOf<CADButton>([&](const CADButton& x) { return x.io.button == auxB[i].second; });
        auxShow.push_back({65 + static_cast<int>(auxShow.size()),
                           byNumber ? byNumber->nameLabel.text : u"", 9, b->io.button});
    }
    n = 1;
    for (const Row& r : doc.Io().Table(kStationTable)) {
        const std::u16string name = r.Text(io::kStationName, io::kStationNameBytes);
        if (r.Name().empty() || r.Name().back() == u'F' || name.empty() || name.back() == u'F')
            continue;
        platformShow.push_back(
            {n++, name, d.PlatformType(r.U16(io::kStation)), r.U16(io::kStation)});
    }
    n = 1;
    for (const CADAfgDoor* g : d.All<CADAfgDoor>()) {
        const std::u16string name = g->nameLabel.text;
        if ((!name.empty() && name.back() == u'F') || name == u"NO") continue;
        gateShow.push_back({n++, name, 11, g->io.address});
    }
    // Two fixed indications, present whatever the drawing holds.
    const std::vector<Expected> power = {{1, u"可上电解锁", 10, 0}, {2, u"已解除临时限速", 10, 0}};

    // The logic-section list.
    std::vector<Expected> logic;
    n = 1;
    for (const Row& r : doc.Io().Table(kLogicSectionTable)) {
        const std::u16string name = r.Name();
        // Logic rows named NO, or with F second to last as in 9DGF1, are skipped.
        if (name == u"NO" || (name.size() >= 2 && name[name.size() - 2] == u'F')) continue;
        const uint16_t a = r.U16(io::kAddress);
        // The owning switch is the one whose first logicSectionsPerSwitch logic sections, at most
        // 4, name a table row at this address.
        auto* w = d.FirstOf<RailSwitch>([&](const RailSwitch& x) {
            for (int i = 0; i < doc.Settings().logicSectionsPerSwitch && i < 4; ++i) {
                const Row* found = doc.Io().FindByName(x.logic[static_cast<size_t>(i)].Name());
                if (found && found->U16(io::kAddress) == a) return true;
            }
            return false;
        });
        // A switch's logic section takes the switch name. With two per switch the type is 17 for
        // the one at logic[0]'s address and 18 for the other; otherwise it is 16. An unmatched row
        // keeps its own name with type 15.
        logic.push_back(w ? Expected{n++, w->io.Name(),
                                     doc.Settings().logicSectionsPerSwitch == 2
                                         ? (a == w->logic[0].address ? 17 : 18)
                                         : 16,
                                     a}
                          : Expected{n++, name, 15, a});
    }

    const auto join = [](std::initializer_list<const std::vector<Expected>*> groups) {
        std::vector<Expected> out;
        for (auto* g : groups) out.insert(out.end(), g->begin(), g->end());
        return out;
    };
    // Order in the command files: buttons, signals, switches, sections, gates, platforms,
    // auxiliary; sectionIoCmds is left out.
    const auto commands = join(
        {&buttonCmds, &signalCmds, &switchCmds, &sectionCmds, &gateCmds, &platformCmds, &auxCmds});
    // The power items come before gates and platforms, baseShow is left out, and lightShow and
    // auxShow keep their own serials.
    const auto indications = join({&signalShow, &switchShow, &sectionShow, &lightShow, &auxShow,
                                   &power, &gateShow, &platformShow});
    // The demo has something in the groups this test is about.
    EXPECT_FALSE(buttonCmds.empty());
    EXPECT_FALSE(gateCmds.empty());
    EXPECT_FALSE(platformCmds.empty());
    EXPECT_GT(
        std::count_if(logic.begin(), logic.end(), [](const Expected& e) { return e.type == 16; }),
        0);
    EXPECT_GT(std::count_if(sectionCmds.begin(), sectionCmds.end(),
                            [](const Expected& e) { return e.type == 4; }),
              0);

    // A missing file gives an empty vector, so the comparisons below fail instead of throwing.
    const auto file = [&](const char* name) {
        const auto it =
            files.files.find(fs::path(VELKOR_MEMORY_ROOT "/demo/ATS") / PathFromUtf8(name));
        return it == files.files.end() ? std::vector<uint8_t>() : it->second;
    };
    const auto str = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    EXPECT_EQ(str(file("AtsCmd.txt")), Text(commands));
    EXPECT_EQ(str(file("AtsShow.txt")), Text(indications));
    EXPECT_EQ(str(file("LogicSection.txt")), Text(logic));
    // The binary files are built from the same lists, so text and binary must agree item for item.
    EXPECT_EQ(file("AtsCmd.bin"), Binary(commands, kNow));
    EXPECT_EQ(file("AtsShow.bin"), Binary(indications, kNow));
    EXPECT_EQ(file("LogicSection.bin"), Binary(logic, kNow));

    // The workbook: the groups under their titles; NULL where the text files
    // named an item so, except the auxiliary indications (the files had copies).
    Status error;
    const auto book = testing::Kept(ReadXls(file("码位表.xls")), error);
    ASSERT_TRUE(book) << error.Message();
    // The three generated sheets plus three others.
    ASSERT_EQ(book->sheets.size(), 6u);
    // Covers rows 1 through the last used row, giving the text of columns A and B. An absent cell
    // reads as empty so that gaps still line up, and since the cell map is ordered by row then
    // column, its last key gives the last row.
    const auto sheetRows = [&](size_t sheet) {
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        const auto& cells = book->sheets[sheet].cells;
        uint32_t last = cells.empty() ? 0 : cells.rbegin()->first.first;
        for (uint32_t r = 1; r <= last; ++r) {
            const auto a = cells.find({r, 1}), b = cells.find({r, 2});
            rows.push_back({a == cells.end() ? u"" : CellText(a->second),
                            b == cells.end() ? u"" : CellText(b->second)});
        }
        return rows;
    };
    using Rows = std::vector<std::pair<std::u16string, std::u16string>>;
    // Builds the expected sheet: the header row, a title row per group unless the title is empty,
    // then one row per item.
    const auto rowsOf = [](std::initializer_list<
                            std::pair<const char*, std::pair<const std::vector<Expected>*, int>>>
                               groups) {
        Rows rows{{u"序号", u"名称"}};
        for (const auto& [title, g] : groups) {
            if (*title) rows.push_back({FromUtf8(title), u""});
            for (const Expected& e : *g.first) {
                // kSerial: column A shows the serial; kNull: the group's items
                // went to a text file, where an unnamed one became "NULL".
                const std::u16string name = e.name.empty() && (g.second & kNull) ? u"NULL" : e.name;
                rows.push_back(
                    {(g.second & kSerial) ? FromUtf8(std::to_string(e.serial)) : u"", name});
            }
        }
        return rows;
    };
    // Ten fixed prompt items, which appear only in the workbook.
    const std::vector<Expected> prompts = [] {
        std::vector<Expected> p;
        for (int i = 1; i <= 10; ++i)
            p.push_back({i, u"提示信息" + FromUtf8(std::to_string(i)), 14, 0});
        return p;
    }();
    // The workbook's base names were never written to a text file: no NULL.
    EXPECT_EQ(book->sheets[2].name, u"表示码位表");
    EXPECT_EQ(sheetRows(2), rowsOf({{"信号机", {&signalShow, kSerial | kNull}},
                                    {"道岔", {&switchShow, kSerial | kNull}},
                                    {"区段", {&baseShow, kSerial}},
                                    {"表示灯", {&lightShow, kNull}},
                                    {"", {&auxShow, 0}},
                                    {"标志", {&power, kSerial | kNull}},
                                    {"防淹门", {&gateShow, kSerial | kNull}},
                                    {"站台", {&platformShow, kSerial | kNull}},
                                    {"提示信息", {&prompts, kSerial}}}));
    EXPECT_EQ(book->sheets[1].name, u"控制码位表");
    constexpr int kBoth = kSerial | kNull;
    // In the control sheet only the section group uses the workbook names, with serials and
    // without NULL.
    EXPECT_EQ(sheetRows(1), rowsOf({{"列调按钮", {&buttonCmds, kBoth}},
                                    {"信号机", {&signalCmds, kBoth}},
                                    {"道岔", {&switchCmds, kBoth}},
                                    {"区段", {&sectionIoCmds, kSerial}},
                                    {"防淹门", {&gateCmds, kBoth}},
                                    {"站台", {&platformCmds, kBoth}},
                                    {"按钮", {&auxCmds, kBoth}}}));
    EXPECT_EQ(book->sheets[0].name, u"逻辑区段码位表");
    Rows logicRows = rowsOf({{"逻辑区段", {&logic, kSerial | kNull}}});
    EXPECT_EQ(sheetRows(0), logicRows);
}

}  // namespace
}  // namespace velkor
