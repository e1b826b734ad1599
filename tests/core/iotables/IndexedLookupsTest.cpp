// The generators look rows and devices up through indexes built once per
// run. Each index must answer exactly as the plain walk it replaces: the
// first match in table or list order. Random tables with many clashes, and a
// large demo station, are run both ways here.
#include <gtest/gtest.h>

#include <random>

#include "common/Files.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/RailSwitch.h"
#include "document/CVelkorDoc.h"
#include "iotables/Generators.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::ScriptedInteraction;

// Names drawn from a small pool, so that most of them repeat, with the
// switch-row forms a lookup must see through: pairs, empty parts, dashes
// at either end.
const std::vector<std::u16string> kNames = {
    u"1",  u"3",  u"1-3", u"3-5",  u"1--3", u"-", u"5-",   u"-7",   u"1DG",   u"3DG",
    u"X1", u"X3", u"NO",  u"5DGA", u"5DGB", u"",  u"7DGA", u"7DGB", u"1DG-1", u"总取消"};

// Random tables: names from the pool, numbers and relays from a small range
// so that conflicts of every kind occur, in random places.
IoTables RandomTables(std::mt19937& rng, int rows, int valueRange) {
    IoTables t;
    std::uniform_int_distribution<size_t> name(0, kNames.size() - 1);
    std::uniform_int_distribution<int> value(0, valueRange);
    std::uniform_int_distribution<int> type(0, 19);
    // Each input table draws its own row count from 0 to rows, so empty tables and single-row
    // tables come up as well as full ones.
    for (int i = 0; i < kInputTableCount; ++i) {
        std::uniform_int_distribution<int> count(0, rows);
        const int n = count(rng);
        for (int r = 0; r < n; ++r) {
            Row row = IoTables::NewRow(i);
            row.SetName(kNames[name(rng)]);
            // Mostly continuous numbering with a clash now and then.
            row.SetU16(io::kAddress,
                       static_cast<uint16_t>(value(rng) < valueRange / 8 ? value(rng) : r + 100));
            // Offsets from 18 up to but not past 60 are filled two bytes at a time, and o + 2 <=
            // size keeps every write inside the row. Signal rows get every such offset from 18,
            // but their type offset is skipped here and set below from the 0..19 type range. Other
            // tables get only offsets from 26 up.
            const size_t size = row.Size();
            for (size_t o = 18; o + 2 <= size && o < 60; o += 2) {
                if (i == kSignalTable && o == io::kSignalType) continue;
                if (o >= 26 || i == kSignalTable) row.SetU16(o, static_cast<uint16_t>(value(rng)));
            }
            if (i == kSignalTable) row.SetU16(io::kSignalType, static_cast<uint16_t>(type(rng)));
            // Section GJ and the three switch relays are drawn from 1000..1000+valueRange instead
            // of 0..valueRange. With a range of 4000, as the validation test uses, they can still
            // meet values written by the loop above.
            if (i == kSectionTable)
                row.SetU16(io::kSectionGJ, static_cast<uint16_t>(value(rng) + 1000));
            if (i == kSwitchTable) {
                for (size_t o : {io::kSwitchDBJ, io::kSwitchFBJ, io::kSwitchSJ})
                    row.SetU16(o, static_cast<uint16_t>(value(rng) + 1000));
            }
            if (i == kLogicSectionTable) {
                // Two separate draws are made. If the first draw is not a multiple of 3 (about two
                // rows in three), the second draw modulo 4 gives an address from 0 to 3. Otherwise
                // the address is 0xFFFF. For example, draws 5 then 7 give 3, and a first draw of 6
                // gives 0xFFFF.
                row.SetU16(io::kLogicPhysicalAddress,
                           static_cast<uint16_t>(value(rng) % 3 ? value(rng) % 4 : 0xFFFF));
            }
            t.Append(i, std::move(row));
        }
    }
    return t;
}

// The fixed seed makes each run see the same 200 tables. Every pool name must come back from the
// index as the same row the table walk returns, including when that answer is no row.
TEST(IndexedLookups, NameIndexFindsWhatTheWalkFinds) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const IoTables t = RandomTables(rng, 12, 40);
        const IoNameIndex index(t);
        for (const std::u16string& probe : kNames) {
            EXPECT_EQ(index.Find(probe), t.FindByName(probe)) << ToUtf8(probe);
        }
        // These probes are not in the pool, but they appear inside pool entries such as 3-5, 5-,
        // -7 and 1DG, and one of them has three parts. The index must also agree with the walk on
        // these misses and partial forms.
        for (const std::u16string probe : {u"5", u"7", u"DG", u"1-3-5"}) {
            EXPECT_EQ(index.Find(probe), t.FindByName(probe)) << ToUtf8(probe);
        }
    }
}

// The validation as a plain walk: every row against every later row.
std::vector<std::string> PlainValidation(IoTables& t) {
    // The gap notice does not end the walk. Each later check returns at its first find, so the
    // list holds either one ending message or the gap notice followed by one ending message. The
    // last entry is always the ending.
    std::vector<std::string> out;
    const auto name = [](const Row& r) { return ToUtf8(r.Name()); };
    // Only relay slots that the signal's type marks as present count. Slot i is the u16 at
    // kSignalRelays + 2i.
    const auto signalMatches = [](const Row& g, uint16_t v) {
        for (int i = 0; i < 8; ++i) {
            if (SignalTypeHasRelay(g.U16(io::kSignalType), i) &&
                g.U16(io::kSignalRelays + 2 * static_cast<size_t>(i)) == v)
                return true;
        }
        return false;
    };
    const size_t relays[3] = {io::kSwitchDBJ, io::kSwitchFBJ, io::kSwitchSJ};
    const auto switchUses = [&](const Row& w, uint16_t v) {
        return w.U16(relays[0]) == v || w.U16(relays[1]) == v || w.U16(relays[2]) == v;
    };
    for (int i = 0; i < kInputTableCount; ++i) {
        const auto& rows = t.Table(i);
        bool gap = false;
        // Both sides are widened to int, so 0xFFFF followed by 0 counts as a gap (65535 + 1 is
        // 65536, not 0) rather than wrapping round.
        for (size_t r = 1; r < rows.size(); ++r)
            gap |= int{rows[r].U16(io::kAddress)} != int{rows[r - 1].U16(io::kAddress)} + 1;
        // Only the first table with a gap is reported, and the remaining checks still run.
        if (gap) {
            out.push_back("IO表地址存在不连续号码，请点击重新整理IO表，使得IO表地址连续！");
            break;
        }
    }
    // Returning the list lets each clash site end the whole walk with a single return of two(...).
    const auto two = [&](const Row& a, const Row& b) {
        out.push_back("两个设备继电器地址冲突 " + name(a) + ", " + name(b));
        return out;
    };
    for (int i = 0; i < kInputTableCount; ++i) {
        const auto& rows = t.Table(i);
        for (size_t a = 0; a < rows.size(); ++a) {
            for (size_t b = a + 1; b < rows.size(); ++b) {
                // Names are compared as their GBK name field, up to kNameBytes bytes, not as
                // UTF-16. The distance is how many rows apart the two are: rows 2 and 5 give 3.
                if (rows[b].TextGbk(io::kName, io::kNameBytes) ==
                    rows[a].TextGbk(io::kName, io::kNameBytes)) {
                    out.push_back("设备名称冲突：" + name(rows[a]) + "，冲突距离：" +
                                  std::to_string(b - a));
                    return out;
                }
            }
        }
    }
    const auto& sections = t.Table(kSectionTable);
    const auto& switches = t.Table(kSwitchTable);
    const auto& signals = t.Table(kSignalTable);
    // A section's GJ is checked against the sections after it, but against every switch and every
    // signal, because those belong to other tables.
    for (size_t a = 0; a < sections.size(); ++a) {
        const uint16_t v = sections[a].U16(io::kSectionGJ);
        for (size_t b = a + 1; b < sections.size(); ++b) {
            if (sections[b].U16(io::kSectionGJ) == v) return two(sections[a], sections[b]);
        }
        for (const Row& w : switches) {
            if (switchUses(w, v)) return two(sections[a], w);
        }
        for (const Row& g : signals) {
            if (signalMatches(g, v)) return two(sections[a], g);
        }
    }
    // For each relay f, the switch is checked first against later switches, then against every
    // signal, and only then against its own later relays. So with equal values, a clash between
    // two devices is reported before a clash inside one device.
    for (size_t a = 0; a < switches.size(); ++a) {
        for (size_t f = 0; f < 3; ++f) {
            const uint16_t v = switches[a].U16(relays[f]);
            for (size_t b = a + 1; b < switches.size(); ++b) {
                if (switchUses(switches[b], v)) return two(switches[a], switches[b]);
            }
            for (const Row& g : signals) {
                if (signalMatches(g, v)) return two(switches[a], g);
            }
            // Only fields after f are compared, so each pair inside the row is tested once.
            for (size_t g = f + 1; g < 3; ++g) {
                if (switches[a].U16(relays[g]) == v) {
                    out.push_back("设备内继电器地址冲突 " + name(switches[a]));
                    return out;
                }
            }
        }
    }
    // Only slots present in this signal's type supply v. The inner loop at j compares the row's
    // later slots without asking the type.
    for (size_t a = 0; a < signals.size(); ++a) {
        for (int i = 0; i < 8; ++i) {
            if (!SignalTypeHasRelay(signals[a].U16(io::kSignalType), i)) continue;
            const uint16_t v = signals[a].U16(io::kSignalRelays + 2 * static_cast<size_t>(i));
            for (size_t b = a + 1; b < signals.size(); ++b) {
                if (signalMatches(signals[b], v)) return two(signals[a], signals[b]);
            }
            for (int j = i + 1; j < 8; ++j) {
                if (signals[a].U16(io::kSignalRelays + 2 * static_cast<size_t>(j)) == v) {
                    out.push_back("设备内继电器地址冲突 " + name(signals[a]));
                    return out;
                }
            }
        }
    }
    // The message gives the first row's address, not the second's.
    const auto addressClash = [&](const Row& a, size_t distance) {
        out.push_back("设备地址冲突：" + std::to_string(a.U16(io::kAddress)) + "，冲突距离：" +
                      std::to_string(distance));
        return out;
    };
    // Addresses repeat only within one table to count here. The same address in two different
    // tables is not reported.
    for (int i = 0; i < kInputTableCount; ++i) {
        const auto& rows = t.Table(i);
        for (size_t a = 0; a < rows.size(); ++a) {
            for (size_t b = a + 1; b < rows.size(); ++b) {
                if (rows[b].U16(io::kAddress) == rows[a].U16(io::kAddress))
                    return addressClash(rows[a], b - a);
            }
        }
    }
    const auto& logic = t.Table(kLogicSectionTable);
    // The stem drops the last UTF-16 unit, so 5DGA and 5DGB share the stem 5DG, and an empty name
    // stays empty. Logic sections with one stem must share a physical address, and the first pair
    // that differs is reported as an address clash.
    const auto stem = [](const Row& r) {
        std::u16string n = r.Name();
        if (!n.empty()) n.pop_back();
        return n;
    };
    for (size_t a = 0; a < logic.size(); ++a) {
        for (size_t b = a + 1; b < logic.size(); ++b) {
            if (stem(logic[b]) == stem(logic[a]) &&
                logic[b].U16(io::kLogicPhysicalAddress) != logic[a].U16(io::kLogicPhysicalAddress))
                return addressClash(logic[a], b - a);
        }
    }
    // This line is reached only when no check returned early.
    out.push_back(kMsgValidationOk);
    return out;
}

// Every message of a validation run, in order.
std::vector<std::string> Validation(const IoTables& tables) {
    // A fresh document with a scripted UI receives a copy of the tables. The validation status is
    // said through the document's UI, and the logged texts come back in the order they were said.
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Fixture(doc).Io() = tables;
    Say(ValidateInputTables(doc), doc.UI());
    std::vector<std::string> out;
    for (const auto& e : ui.log) out.push_back(e.text);
    return out;
}

TEST(IndexedLookups, ValidationReportsWhatThePlainWalkReports) {
    // Wide value ranges let the walk get past the early checks; narrow ones
    // make every check find something.
    std::mt19937 rng(11);
    std::map<std::string, int> seen;
    for (int range : {6, 40, 400, 4000}) {
        for (int round = 0; round < 150; ++round) {
            IoTables t = RandomTables(rng, 10, range);
            // Names made unique now and then, so the later checks run.
            if (round % 2) {
                for (int i = 0; i < kInputTableCount; ++i) {
                    auto& rows = t.Table(i);
                    for (size_t r = 0; r < rows.size(); ++r)
                        rows[r].SetName(u"N" + FromUtf8(std::to_string(r)));
                }
            }
            // PlainValidation takes a non-const reference, so it gets its own copy and t reaches
            // Validation as generated.
            IoTables plain = t;
            const auto expected = PlainValidation(plain);
            EXPECT_EQ(Validation(t), expected) << "range " << range << " round " << round;
            // The key is the first 9 bytes of the ending message. In UTF-8 that is three Chinese
            // characters, such as 设备名. The kind list below expects the ok message to begin with
            // (^_^).
            seen[expected.back().substr(0, 9)]++;
        }
    }
    // The rounds reached every kind of ending.
    for (const char* kind : {"设备名", "两个设", "设备内", "设备地", "(^_^)"}) {
        bool found = false;
        // rfind(kind, 0) == 0 is a starts-with test on each seen key.
        for (const auto& [k, n] : seen) found |= k.rfind(kind, 0) == 0;
        EXPECT_TRUE(found) << kind;
    }
}

// The relation table as a plain walk.
std::vector<Row> PlainRelations(const std::vector<Row>& logic) {
    // The walk makes one entry per distinct physical address, in order of first appearance. Field
    // 0 holds the physical address, field 2 the count, field 4 the first row's address, and
    // further addresses go at 4 + 2·count, up to 10 addresses. Rows with 0xFFFF get one entry with
    // count 1. For example, physical addresses [2, 0xFFFF, 2, 0xFFFF] on rows 0..3 give {2, count
    // 2, addresses 0 and 2} and {0xFFFF, count 1, address 1}.
    std::vector<Row> out;
    std::vector<uint16_t> handled;
    for (size_t i = 0; i < logic.size(); ++i) {
        const uint16_t phys = logic[i].U16(io::kLogicPhysicalAddress);
        if (std::find(handled.begin(), handled.end(), phys) != handled.end()) continue;
        handled.push_back(phys);
        Row e(AddressRelationDesc().size);
        e.SetU16(0, phys);
        e.SetU16(4, logic[i].U16(io::kAddress));
        uint16_t count = 1;
        for (size_t j = i + 1; phys != 0xFFFF && j < logic.size() && count < 10; ++j) {
            if (logic[j].U16(io::kLogicPhysicalAddress) != phys) continue;
            e.SetU16(4 + 2 * size_t{count}, logic[j].U16(io::kAddress));
            ++count;
        }
        e.SetU16(2, count);
        out.push_back(std::move(e));
    }
    return out;
}

TEST(IndexedLookups, RelationsAreThoseOfThePlainWalk) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> phys(0, 6);
    for (int round = 0; round < 100; ++round) {
        IoTables t;
        // Up to 30 rows over a few physical sections: some hold more than ten.
        for (int r = 0; r < round % 31; ++r) {
            Row row = IoTables::NewRow(kLogicSectionTable);
            row.SetU16(io::kAddress, static_cast<uint16_t>(r));
            const int p = phys(rng);
            row.SetU16(io::kLogicPhysicalAddress, static_cast<uint16_t>(p == 6 ? 0xFFFF : p));
            t.Append(kLogicSectionTable, std::move(row));
        }
        // The result is stored in t.relations before comparing, which is where the tables keep it.
        t.relations = RelationsOf(t);
        EXPECT_EQ(t.relations, PlainRelations(t.Table(kLogicSectionTable))) << round;
    }
}

// 读取输入板 on a large station, with names that are found twice, found
// through switch pairs, and not found: the indexed run and a run through the
// plain walk leave the same devices and say the same things.
TEST(IndexedLookups, TransferOfALargeStationIsThatOfThePlainWalk) {
    // Both runs build the same station with the same edits. Only the lookup differs: the plain run
    // passes a function that walks doc.Io().FindByName.
    const auto run = [](bool plain) {
        ScriptedInteraction ui;
        MemoryFileStore files;
        CVelkorDoc doc(ui, files);
        doc.OnNewDocument();
        BuildDemoStation(doc, {1000, 2, true});
        {
            Fixture fixture(doc);
            fixture.Settings().hasLogicSections = 1;
            fixture.Settings().logicSectionsPerSwitch = 2;
            auto& sections = fixture.Io().Table(kSectionTable);
            auto& switches = fixture.Io().Table(kSwitchTable);
            // Some rows lost, some renamed to pairs, some duplicated in an
            // earlier table.
            for (size_t i = 0; i < sections.size(); i += 7) sections[i].SetName(u"gone");
            // i steps by 5, so row i + 1 has not been renamed yet when its name is joined to row
            // i. The bound keeps i + 1 inside the table.
            for (size_t i = 1; i + 1 < switches.size(); i += 5) {
                switches[i].SetName(switches[i].Name() + u"-" + switches[i + 1].Name());
            }
            // Each copy keeps its switch's name, so that name is now found both in the section
            // table and in the switch table.
            for (size_t i = 0; i < switches.size(); i += 9) {
                Row copy = switches[i];
                copy.SetU16(io::kAddress, 4000);
                sections.push_back(copy);
            }
        }
        if (plain) {
            Say(TransferInputTablesInto(
                    doc, std::vector<bool>(6, true),
                    [&doc](std::u16string_view name) { return doc.Io().FindByName(name); }),
                ui);
        } else {
            Say(TransferInputTablesInto(doc, std::vector<bool>(6, true)), ui);
        }
        const auto messages = ui.log;
        // The saved file's bytes are compared below, so every field of every device must match
        // between the two runs, not just the messages.
        EXPECT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/s/Demo.lcp"));
        return std::make_pair(*files.Read(VELKOR_MEMORY_ROOT "/s/Demo.lcp"), messages);
    };
    const auto indexed = run(false);
    const auto plain = run(true);
    EXPECT_EQ(indexed.first, plain.first);
    EXPECT_EQ(indexed.second, plain.second);
    // More than ten messages are expected because every seventh section was renamed to gone.
    EXPECT_GT(indexed.second.size(), 10u);  // the lost rows were reported
}

}  // namespace
}  // namespace velkor
