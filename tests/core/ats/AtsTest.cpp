/*
 * Tests ATS generation on small stations built item by item, checking the text, binary and
 * workbook outputs, the refusal of a second run, the rules for unmatched items and the limits on
 * list length. The AtsStation fixture saves an empty station under /st with a fixed clock and UTC
 * local time, so outputs land in /st/ATS with a known version and time. Add, Signal, Button and
 * AddRow fill the drawing and the IO tables, and File and Lines read results back from the memory
 * store. Derived fixtures convert hand-written text files to binary and run the main-track
 * conversion, and further tests cover the ZedevEzura signal files and stores that refuse writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include "ats/AtsFiles.h"
#include "ats/AtsGeneration.h"
#include "ats/AtsItemTables.h"
#include "ats/AtsLookups.h"
#include "ats/MainTrack.h"
#include "ats/ZedevEzura.h"
#include "common/Bytes.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/Text.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/StationClasses.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "support/FullDisk.h"
#include "support/Kept.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "workbook/Workbook.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::Hex;
using testing::ScriptedInteraction;

constexpr std::time_t kNow = 1765000000;  // 2025-12-06 05:46:40 UTC
const char* const kVersionLine = "V001.002.003.004\t2025-12-06 05:46:40\r\n";

// Turns UTF-8 literals into the GBK bytes the files hold.
std::string G(const char* utf8) { return ToGbk(FromUtf8(utf8)); }

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Str(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// A station in memory, saved under /st so that it has a folder, with a fixed
// clock and local time in UTC.
class AtsStation : public ::testing::Test {
protected:
    AtsStation() {
        testing::UseUtcLocalTime();
        InstallClock([] { return kNow; });
        doc.OnNewDocument();
        // This version appears in every text and binary header below.
        Fixture(doc).Settings().version = {1, 2, 3, 4};
        // Saving gives the station a folder, which generation requires.
        EXPECT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/S.lcp"));
        // Cleared so that each test sees only its own messages.
        ui.log.clear();
    }
    // Restores the clock so later tests do not inherit the fixed time.
    ~AtsStation() override { InstallClock({}); }

    template <typename T>
    T* Add(int code) {
        auto obj = CreateForDeviceType(code);
        T* p = dynamic_cast<T*>(obj.get());
        doc.AddObject(std::move(obj));
        return p;
    }
    // Device type 9 plus variant. Name, address and label take the same text, so lookups by IO
    // name or by label both find the signal.
    CADSignal* Signal(const char* name, uint16_t address, int variant = 0) {
        auto* s = Add<CADSignal>(9 + variant);
        s->io.SetName(FromUtf8(name));
        s->io.address = address;
        s->nameLabel.text = FromUtf8(name);
        return s;
    }
    CADButton* Button(const char* label, uint16_t button, uint16_t address) {
        auto* b = Add<CADButton>(22);
        b->nameLabel.text = FromUtf8(label);
        b->io.button = button;
        b->io.address = address;
        return b;
    }
    // Appends a row with name, address and button number, and returns the copy held by the table
    // so callers can set further fields.
    Row& AddRow(int table, const char* name, uint16_t address, uint16_t button) {
        Row r = IoTables::NewRow(table);
        r.SetName(FromUtf8(name));
        r.SetU16(io::kAddress, address);
        r.SetU16(io::kButton, button);
        Fixture(doc).Io().Append(table, std::move(r));
        return Fixture(doc).Io().Table(table).back();
    }
    // A missing file reads as the text <missing>, so comparisons fail visibly.
    std::string File(const char* name) const {
        const auto it = files.files.find(fs::path(VELKOR_MEMORY_ROOT "/st/ATS") / name);
        return it == files.files.end() ? std::string("<missing>") : Str(it->second);
    }
    // Splits on CRLF after converting GBK to UTF-8; text after the last CRLF is dropped, so every
    // line returned was terminated.
    std::vector<std::string> Lines(const char* name) const {
        const std::string text = FromGbkToUtf8(File(name));
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            out.push_back(text.substr(start, end - start));
        }
        return out;
    }
    static std::string FromGbkToUtf8(const std::string& gbk) { return ToUtf8(FromGbk(gbk)); }

    MemoryFileStore files;
    ScriptedInteraction ui;
    CVelkorDoc doc{ui, files};
};

TEST_F(AtsStation, AnEmptyStationGetsOnlyTheFixedVocabularyThatNeedsNoDevice) {
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    // With no devices only 辅助 is written, whose code 0x0040 comes from no device.
    EXPECT_EQ(File("AtsCmd.txt"),
              "1\r\n" + std::string(kVersionLine) + G("1\t辅助\t9\t0x0040\r\n"));
    EXPECT_EQ(File("AtsShow.txt"),
              "2\r\n" + std::string(kVersionLine) +
                  G("1\t可上电解锁\t10\t0x0000\r\n2\t已解除临时限速\t10\t0x0000\r\n"));
    // No logic sections: only the count 0 and the version line.
    EXPECT_EQ(File("LogicSection.txt"), "0\r\n" + std::string(kVersionLine));
    // Count 1, version 1.2.3.4, the time, then serial 1, 辅助 padded to 20
    // bytes, type 9, code 0x0040.
    std::string expected("\x01\x00\x00\x00\x01\x02\x03\x04", 8);
    for (int i = 0; i < 8; ++i)
        expected += static_cast<char>((static_cast<uint64_t>(kNow) >> (8 * i)) & 0xFF);
    // The record: serial 1, the GBK name zero-padded up to offset 24, type 9, then code 0x0040
    // little-endian.
    std::string record("\x01\x00\x00\x00", 4);
    record += G("辅助");
    record.resize(24, '\0');
    record += std::string("\x09\x40\x00", 3);
    EXPECT_EQ(Hex(Bytes(File("AtsCmd.bin"))), Hex(Bytes(expected + record)));
    // Two 27-byte records follow the 16-byte header.
    EXPECT_EQ(File("AtsShow.bin").size(), 16u + 2 * 27);
    EXPECT_EQ(File("LogicSection.bin").size(), 16u);
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"ATS数据生成完毕！"});
    EXPECT_TRUE(ui.Messages("warning").empty());
}

TEST_F(AtsStation, TheWorkbookShowsTheGroupsUnderTheirTitles) {
    // One button labelled ZDZ2 adds an auxiliary command and an auxiliary indication that matches
    // no button.
    Button("ZDZ2", 0x0851, 7);
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    Status error;
    const auto book = testing::Kept(ReadXls(files.files.at(fs::path(VELKOR_MEMORY_ROOT "/st/ATS") /
                                                           PathFromUtf8("码位表.xls"))),
                                    error);
    ASSERT_TRUE(book) << error.Message();
    std::vector<std::u16string> names;
    for (const auto& s : book->sheets) names.push_back(s.name);
    // Each sheet is added in front of the others, as the helper does.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"逻辑区段码位表", u"控制码位表", u"表示码位表",
                                                  u"Sheet1", u"Sheet2", u"Sheet3"}));
    // Lists rows 1 to 40 as row:A|B, skipping rows with neither cell, so a title with no items
    // shows as row:title|.
    const auto cellsOf = [&](size_t sheet) {
        std::vector<std::string> rows;
        const auto& cells = book->sheets[sheet].cells;
        for (uint32_t r = 1; r <= 40; ++r) {
            const auto a = cells.find({r, 1});
            const auto b = cells.find({r, 2});
            if (a == cells.end() && b == cells.end()) continue;
            rows.push_back(std::to_string(r) + ":" +
                           (a == cells.end() ? "" : ToUtf8(CellText(a->second))) + "|" +
                           (b == cells.end() ? "" : ToUtf8(CellText(b->second))));
        }
        return rows;
    };
    // The auxiliary indication ZDZ2 is named after the button whose number
    // is its provisional code (none: empty), column A empty.
    EXPECT_EQ(cellsOf(2),
              (std::vector<std::string>{"1:序号|名称",     "2:信号机|",      "3:道岔|",
                                        "4:区段|",         "5:表示灯|",      "6:|",
                                        "7:标志|",         "8:1|可上电解锁", "9:2|已解除临时限速",
                                        "10:防淹门|",      "11:站台|",       "12:提示信息|",
                                        "13:1|提示信息1",  "14:2|提示信息2", "15:3|提示信息3",
                                        "16:4|提示信息4",  "17:5|提示信息5", "18:6|提示信息6",
                                        "19:7|提示信息7",  "20:8|提示信息8", "21:9|提示信息9",
                                        "22:10|提示信息10"}));
    // ZDZ2 is the one auxiliary command kept, since a button carries that label, and 辅助 follows as
    // serial 2.
    EXPECT_EQ(cellsOf(1), (std::vector<std::string>{"1:序号|名称", "2:列调按钮|", "3:信号机|",
                                                    "4:道岔|", "5:区段|", "6:防淹门|", "7:站台|",
                                                    "8:按钮|", "9:1|ZDZ2", "10:2|辅助"}));
    EXPECT_EQ(cellsOf(0), (std::vector<std::string>{"1:序号|名称", "2:逻辑区段|"}));
}

TEST_F(AtsStation, RowsNamedLikeRepeatsNoOrNothingTakeNoPart) {
    // Rows named X1F, NO or nothing in all three tables. None of them counts, although a signal
    // sits at address 1.
    for (const char* name : {"X1F", "NO", ""}) {
        AddRow(kSignalTable, name, 1, 0x0010);
        AddRow(kSwitchTable, name, 1, 0x0020);
        AddRow(kSectionTable, name, 1, 0x0030);
    }
    Signal("X1", 1);
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    // Only the fixed items remain: 辅助 among the commands and the two power items among the
    // indications.
    EXPECT_EQ(Lines("AtsCmd.txt")[0], "1");
    EXPECT_EQ(Lines("AtsShow.txt")[0], "2");
}

TEST_F(AtsStation, SignalCommandsTheirButtonsAndUnnamedSignals) {
    AddRow(kSignalTable, "D5", 5, 0x0510);
    AddRow(kSignalTable, "X3", 3, 0x0310);
    AddRow(kSignalTable, "S1", 1, 0x0110);
    AddRow(kSignalTable, "S9", 9, 0x0910);  // no signal, no button at 9
    // D5 and X3 have usage kinds that give button commands: D5 starts with D and takes LA, and X3
    // takes DA.
    auto* d5 = Signal("D5", 5);
    d5->usageKind = 5;  // 调列
    d5->button.io.button = 0x8510;
    auto* x3 = Signal("X3", 3);
    x3->usageKind = 2;  // 列调
    x3->button.io.button = 0x8310;
    auto* s1 = Signal("S1", 1);
    s1->usageKind = 1;
    s1->nameLabel.text.clear();  // the label is empty: the button at 1 names it
    Button("S1按钮", 0x0110, 1);
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    const auto cmd = Lines("AtsCmd.txt");
    ASSERT_GE(cmd.size(), 9u);
    // Two button commands, four signal commands and 辅助 make 7, numbered across the groups.
    EXPECT_EQ(cmd[0], "7");
    EXPECT_EQ(cmd[2], "1\tD5LA\t0\t0x8510");
    EXPECT_EQ(cmd[3], "2\tX3DA\t0\t0x8310");
    EXPECT_EQ(cmd[4], "3\tD5\t1\t0x0510");
    EXPECT_EQ(cmd[5], "4\tX3\t1\t0x0310");
    // S1 has no label, so the button at address 1 names it with type 9; S9 has neither and becomes
    // NULL with type 9.
    EXPECT_EQ(cmd[6], "5\tS1按钮\t9\t0x0110");
    EXPECT_EQ(cmd[7], "6\tNULL\t9\t0x0910");
    EXPECT_EQ(cmd[8], "7\t辅助\t9\t0x0040");
    const auto show = Lines("AtsShow.txt");
    // Only the signals with a label are indications; numbered in their group.
    EXPECT_EQ(show[2], "1\tD5\t1\t0x0005");
    EXPECT_EQ(show[3], "2\tX3\t1\t0x0003");
    EXPECT_EQ(show[4], "1\t可上电解锁\t10\t0x0000");
}

TEST_F(AtsStation, SectionsOfASwitchTakeTheSwitchAndItsLogicSections) {
    Fixture(doc).Settings().hasLogicSections = 1;
    // Two logic sections per switch is what gives types 17 and 18 in the logic list.
    Fixture(doc).Settings().logicSectionsPerSwitch = 2;
    auto* sw = Add<RailSwitch>(1);
    sw->io.SetName(u"1");
    sw->io.address = 0;
    sw->nameLabel.text = u"1#";
    sw->switchSection.SetName(u"1DG");
    sw->logic[0].SetName(u"1DGA");
    // logic[1] gets no address; the table row 1DGB at 12 still links it through its name.
    sw->logic[0].address = 11;
    sw->logic[1].SetName(u"1DGB");
    AddRow(kSwitchTable, "1", 0, 0x0020);
    // No CADSection sits at 4, so the row name 1DG is matched against the switch section and the
    // item takes the switch's label.
    AddRow(kSectionTable, "1DG", 4, 0x0430);
    auto* section = Add<CADSection>(0);
    section->io.SetName(u"3DG");
    section->io.address = 5;
    // Its command takes the section's IO name 3DG, not the row name 3DGA.
    AddRow(kSectionTable, "3DGA", 5, 0x0530);
    AddRow(kLogicSectionTable, "1DGA", 11, 0);
    AddRow(kLogicSectionTable, "1DGB", 12, 0);
    AddRow(kLogicSectionTable, "3DGA", 13, 0);
    AddRow(kLogicSectionTable, "9DGF1", 14, 0);  // F second to last: a repeat
    AddRow(kLogicSectionTable, "NO", 15, 0);
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    // 1DGA sits at logic[0]'s address 11 and gets 17, and 1DGB gets 18, both named after switch 1.
    // 3DGA matches no switch and keeps its name with type 15. 9DGF1 and NO are skipped.
    EXPECT_EQ(
        Lines("LogicSection.txt"),
        (std::vector<std::string>{"3", "V001.002.003.004\t2025-12-06 05:46:40", "1\t1\t17\t0x000B",
                                  "2\t1\t18\t0x000C", "3\t3DGA\t15\t0x000D"}));
    const auto cmd = Lines("AtsCmd.txt");
    // Switch command, then the two section commands: the switch section by
    // the switch's label (type 4), the plain section by its IO name.
    EXPECT_EQ(cmd[2], "1\t1#\t2\t0x0020");
    EXPECT_EQ(cmd[3], "2\t1#\t4\t0x0430");
    EXPECT_EQ(cmd[4], "3\t3DG\t3\t0x0530");
    const auto show = Lines("AtsShow.txt");
    // Indication serials restart per group: the switch is 1 in its group, and the sections are 1
    // and 2 in theirs, coded by address.
    EXPECT_EQ(show[2], "1\t1#\t2\t0x0000");
    EXPECT_EQ(show[3], "1\t1#\t4\t0x0004");
    EXPECT_EQ(show[4], "2\t3DG\t3\t0x0005");
    // The base names, with the logic suffix gone, are in the workbook only.
    const auto book = ReadXls(
        files.files.at(fs::path(VELKOR_MEMORY_ROOT "/st/ATS") / PathFromUtf8("码位表.xls")));
    ASSERT_TRUE(book);
    const auto& shown = book->sheets[2].cells;
    // Row 6 holds the first section base name, after the header, two titles, the switch item and
    // the section title.
    EXPECT_EQ(CellText(shown.at({6, 2})), u"1DG");
    EXPECT_EQ(CellText(shown.at({7, 2})), u"3DG");
}

TEST_F(AtsStation, PlatformsFloodGatesAndTheirDeviceTypes) {
    const auto station = [&](const char* header, const char* name, uint16_t id) {
        Row& r = AddRow(kStationTable, header, 0, 0);
        r.SetText(io::kStationName, io::kStationNameBytes, FromUtf8(name));
        r.SetU16(io::kStation, id);
    };
    auto* both = Add<CADStation>(17);
    both->id = 1;
    // With both doors the lower door decides and gives 13; an upper door alone gives 12; id 3 has
    // no CADStation and gives 204.
    both->upperDoor = both->lowerDoor = 1;
    auto* upper = Add<CADStation>(17);
    upper->id = 2;
    upper->upperDoor = 1;
    upper->lowerDoor = 0;
    // A header of NO does not exclude a platform.
    station("NO", "甲站", 1);
    station("B", "乙站", 2);
    station("C", "丙站", 3);
    station("DF", "丁站", 4);  // header ends in F
    station("E", "戊站F", 5);  // station name ends in F
    // Only FMG1 and the empty label stay, since FMG2F ends in F and NO is excluded; the empty one
    // is written as NULL.
    for (const char* label : {"FMG1", "FMG2F", "NO", ""}) {
        auto* gate = Add<CADAfgDoor>(38);
        gate->nameLabel.text = FromUtf8(label);
        gate->io.address = 0x21;
        gate->io.button = 0x0221;
    }
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    const auto cmd = Lines("AtsCmd.txt");
    // Gates come before platforms. Gate commands use the button number 0x0221, while indications
    // use the address 0x21.
    EXPECT_EQ(std::vector<std::string>(cmd.begin() + 2, cmd.end()),
              (std::vector<std::string>{"1\tFMG1\t11\t0x0221", "2\tNULL\t11\t0x0221",
                                        "3\t甲站\t13\t0x0001", "4\t乙站\t12\t0x0002",
                                        "5\t丙站\t204\t0x0003", "6\t辅助\t9\t0x0040"}));
    const auto show = Lines("AtsShow.txt");
    EXPECT_EQ(std::vector<std::string>(show.begin() + 4, show.end()),
              (std::vector<std::string>{"1\tFMG1\t11\t0x0021", "2\tNULL\t11\t0x0021",
                                        "1\t甲站\t13\t0x0001", "2\t乙站\t12\t0x0002",
                                        "3\t丙站\t204\t0x0003"}));
}

TEST_F(AtsStation, AuxiliaryItemsAreMatchedAgainstTheButtonsOrRemoved) {
    Button("总取消", 0x0645, 9);
    Button("总取消2", 0x0645, 10);  // a second 0x0645: only the first counts
    Button("引导总锁", 0x0745, 1);
    Button("远程", 0x0E42, 2);
    // ZDZ3 is kept because a button carries that label; the other ZDZ names are dropped.
    Button("ZDZ3", 0x0A51, 3);
    Button("其他", 0x2144, 4);  // carries ZDZ3's provisional code
    auto* light = Add<CADDeLight>(21);
    light->nameLabel.text = u"熔丝报警";
    // Builds the item tables directly to see list E before unmatched items are removed.
    const AtsLookups lookups(doc);
    const AtsItemTables fixed(lookups);
    // Before matching: list E's items from the buttons, with their serials.
    std::vector<std::string> provisional;
    for (const auto& item : fixed.auxiliaryCommands) {
        provisional.push_back(std::to_string(item.serial) + " " + ToUtf8(FromGbk(item.name)));
    }
    // The 0x0745 button at address 1 appears twice, once from the fixed numbers and once from the
    // address loop, and the second entry carries code 0x0E42.
    EXPECT_EQ(
        std::vector<std::string>(provisional.begin(), provisional.begin() + 5),
        (std::vector<std::string>{"52 总取消", "53 引导总锁", "61 远程", "63 引导总锁", "1 ZDZ1"}));
    EXPECT_EQ(fixed.auxiliaryCommands[3].ioCode, 0x0E42);

    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    const auto cmd = Lines("AtsCmd.txt");
    // Unmatched names are gone and the serials close up. Each kept item takes the number of the
    // first button labelled with it, so 总取消2 never appears.
    EXPECT_EQ(std::vector<std::string>(cmd.begin() + 2, cmd.end()),
              (std::vector<std::string>{"1\t总取消\t9\t0x0645", "2\t引导总锁\t9\t0x0745",
                                        "3\t远程\t9\t0x0E42", "4\t引导总锁\t9\t0x0745",
                                        "5\tZDZ3\t9\t0x0A51", "6\t辅助\t9\t0x0040"}));
    // 远程 and 引导总锁 both have the provisional code 0x0E42, so both are named after 远程; ZDZ3's 0x2144
    // finds 其他.
    const auto show = Lines("AtsShow.txt");
    // 熔丝报警 only (a light carries its name), then the auxiliary copies
    // renumbered from 65, named after the button with their old code.
    EXPECT_EQ(std::vector<std::string>(show.begin() + 2, show.begin() + 6),
              (std::vector<std::string>{"1\t熔丝报警\t5\t0x0000", "65\t远程\t9\t0x0E42",
                                        "66\t远程\t9\t0x0745", "67\t其他\t9\t0x0A51"}));
}

TEST_F(AtsStation, ASecondRunIsRefusedAndTouchesNothing) {
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    // A snapshot of the store; the later clock would change every header if anything were
    // rewritten.
    const auto before = files.files;
    InstallClock([] { return kNow + 3600; });
    ui.log.clear();
    // Any existing output refuses the run before anything is written, and the warning names
    // AtsCmd.txt first.
    EXPECT_FALSE(Said(GenerateAtsData(doc), doc.UI()));
    // The refusal names the file to delete.
    EXPECT_EQ(
        ui.Messages("warning"),
        std::vector<std::string>{"ATS文件已存在，请先删除文件，才能重新生成！\n" +
                                 PathToUtf8(fs::path(VELKOR_MEMORY_ROOT "/st/ATS/AtsCmd.txt"))});
    EXPECT_TRUE(ui.Messages("info").empty());
    EXPECT_EQ(files.files, before);
    // Only LogicSection.txt left: still refused before anything is written.
    files.files.erase(fs::path(VELKOR_MEMORY_ROOT "/st/ATS/AtsCmd.txt"));
    files.files.erase(fs::path(VELKOR_MEMORY_ROOT "/st/ATS/AtsShow.txt"));
    const auto rest = files.files;
    ui.log.clear();
    EXPECT_FALSE(Said(GenerateAtsData(doc), doc.UI()));
    EXPECT_EQ(files.files, rest);
    ASSERT_EQ(ui.Messages("warning").size(), 1u);
    // With the first two text files gone, the refusal names LogicSection.txt.
    EXPECT_NE(ui.Messages("warning")[0].find("LogicSection.txt"), std::string::npos);
}

TEST(AtsGeneration, NeedsAStationFileAndAnAnswer) {
    ScriptedInteraction ui;
    MemoryFileStore files;
    CVelkorDoc doc(ui, files);
    doc.OnNewDocument();
    // An unsaved document has no folder and is refused with a warning.
    EXPECT_FALSE(Said(GenerateAtsData(doc), doc.UI()));
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"请先打开站场文件！"});
    ui.log.clear();
    // The command asks first; answering no stops it, with only the question logged and nothing
    // written.
    ui.answers = {false};
    EXPECT_FALSE(Said(RunAtsGenerationCommand(&doc, ui), ui));
    EXPECT_EQ(ui.log, (std::vector<ScriptedInteraction::Entry>{
                          {"question", "请确定是否需要重新生成本站ATS数据！"}}));
    EXPECT_TRUE(files.files.empty());
}

TEST(AtsBinary, NamesAreCutToTwentyBytesWithoutATerminator) {
    // A 20-byte name fills its field, leaving no room for a terminator.
    const AtsItem exact{1, std::string(20, 'A'), 3, 0x1234};
    const AtsItem longer{2, G("区段名称很长很长的名字"), 4, 0xABCD};  // 22 GBK bytes
    const AtsItem nul{3, "NULL", 9, 0};
    // Version bytes 9 8 7 6 are written in that order at 4 to 7, and the time little-endian at 8
    // to 15.
    const auto file = AtsBinaryFile({&exact, &longer, &nul}, {9, 8, 7, 6}, 0x0102030405060708);
    ASSERT_EQ(file.size(), 16u + 3 * 27);
    EXPECT_EQ(Hex(file, 0, 16), "03 00 00 00 09 08 07 06 08 07 06 05 04 03 02 01");
    // Records start at 16, 43 and 70, with the name 4 bytes in, the type at 24 and the code at 25.
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 40), std::string(20, 'A'));
    EXPECT_EQ(Hex(file, 40, 3), "03 34 12");
    // The 22-byte name is cut to its first 20 bytes.
    EXPECT_EQ(std::string(file.begin() + 47, file.begin() + 67),
              G("区段名称很长很长的名字").substr(0, 20));
    EXPECT_EQ(Hex(file, 67, 3), "04 CD AB");
    EXPECT_EQ(std::string(file.begin() + 74, file.begin() + 78), "NULL");
    // A short name is zero-padded, so NULL is followed by a 0 byte.
    EXPECT_EQ(file[78], 0);
}

TEST(AtsText, LinesAreReadAsACProgramWouldAndParsedFieldByField) {
    // Each case gives the text, the count from its first line and the items parsed from the lines
    // after the second.
    const struct {
        std::string text;
        int expected;
        std::vector<AtsItem> items;
    } cases[] = {
        {"2\r\nV1\r\n1\tX1\t1\t0x0010\r\n2\tS\t3\t0xABCD",
         2,
         {{1, "X1", 1, 0x10}, {2, "S", 3, 0xABCD}}},
        // The empty line after the items is an item of its own.
        {"1\r\nV\r\n1\tX1\t1\t0x0010\r\n\r\n", 1, {{1, "X1", 1, 0x10}, {}}},
        // Nothing after the final line break is not a line.
        {"1\nV\n7 D5LA 300 0x1", 1, {{7, "D5LA", 44, 1}}},
        // Missing or broken fields stay 0; the name is one token of at most 49 bytes.
        {"3\nV\nabc\n5\tname\n6\t" + std::string(52, 'n') + "\t1\t0x2",
         3,
         {{}, {5, "name", 0, 0}, {6, std::string(49, 'n'), 0, 0}}},
        {"", 0, {}},
        {"0\r\n", 0, {}},
    };
    // Space-separated fields parse too, and a type of 300 is kept in a byte as 44 (300 - 256).
    for (const auto& c : cases) {
        const AtsTextContent read = ParseAtsText(Bytes(c.text));
        EXPECT_EQ(read.expected, c.expected) << c.text;
        EXPECT_EQ(read.items, c.items) << c.text;
        EXPECT_FALSE(read.lineTooLong) << c.text;
    }
    // The line limit: a 103-byte item line is too long and a 94-byte one is not.
    EXPECT_TRUE(ParseAtsText(Bytes("1\nV\n1\t" + std::string(95, 'x') + "\t1\t0x1")).lineTooLong);
    EXPECT_FALSE(ParseAtsText(Bytes("1\nV\n1\t" + std::string(86, 'x') + "\t1\t0x1")).lineTooLong);
}

class AtsConversion : public AtsStation {
protected:
    // Writes a hand-made text file into the station's ATS folder.
    void Put(const char* name, const std::string& text) {
        files.files[fs::path(VELKOR_MEMORY_ROOT "/st/ATS") / name] = Bytes(text);
    }
};

TEST_F(AtsConversion, TextFilesBecomeBinaryFilesWithTheStationsVersion) {
    // The text's own version line is ignored, and the binary takes the station's 1.2.3.4.
    Put("AtsCmd.txt", "0\r\nV009.009.009.009\t1999-01-01 00:00:00\r\n");
    Put("AtsShow.txt", "1\r\nV\r\n65\tNULL\t9\t0x0E42\r\n");
    Put("LogicSection.txt", "0\r\n");
    ASSERT_TRUE(Said(RunAtsTextToBinaryCommand(&doc, ui), ui));
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"ATS文件转换成bin文件，转换完毕！"});
    const std::string cmd = File("AtsCmd.bin");
    ASSERT_EQ(cmd.size(), 16u);
    // Count 0, then the station's version bytes.
    EXPECT_EQ(Hex(Bytes(cmd), 0, 8), "00 00 00 00 01 02 03 04");
    const std::string show = File("AtsShow.bin");
    ASSERT_EQ(show.size(), 16u + 27);
    // The NULL name is written as text followed by a zero pad.
    EXPECT_EQ(show.substr(20, 5), std::string("NULL\0", 5));
}

TEST_F(AtsConversion, ACountThatDisagreesOrAMissingFileWritesNothing) {
    // The command file counts 3, but its trailing empty line is a fourth item. The indication file
    // counts 2 with one item. The logic file has a line that is too long.
    const struct {
        std::string cmd, show, logic;
        const char* message;
    } cases[] = {
        {"3\nV\n1\ta\t1\t0x1\n2\tb\t1\t0x1\n3\tc\t1\t0x1\n\n", "0", "0",
         "命令信息数量读取错误，请核查配置文件AtsCtrl.txt"},
        {"0", "2\nV\n1\ta\t1\t0x1", "0", "表示信息数量读取错误，请核查配置文件AtsShow.txt"},
        {"0", "0", "1\nV\n1\t" + std::string(120, 'x') + "\t1\t0x1",
         "命令信息数量读取错误，请核查配置文件LogicSection.txt"},
    };
    for (const auto& c : cases) {
        files.files.clear();
        ui.log.clear();
        Put("AtsCmd.txt", c.cmd);
        Put("AtsShow.txt", c.show);
        Put("LogicSection.txt", c.logic);
        EXPECT_FALSE(Said(RunAtsTextToBinaryCommand(&doc, ui), ui));
        EXPECT_EQ(ui.Messages("warning"),
                  (std::vector<std::string>{c.message, "ATS文件转换成bin文件，转换失败!"}));
        EXPECT_EQ(files.files.size(), 3u);  // no binary file
    }
    // Removing a text file makes the read fail with the store's ENOENT reason and the path.
    files.files.erase(fs::path(VELKOR_MEMORY_ROOT "/st/ATS/AtsShow.txt"));
    ui.log.clear();
    EXPECT_FALSE(Said(RunAtsTextToBinaryCommand(&doc, ui), ui));
    // The missing file is named, with what the store said of it.
    EXPECT_EQ(ui.Messages("warning"),
              (std::vector<std::string>{
                  "数据读取失败，无法打开文件！\n" + SystemErrorText(ENOENT) + "：" +
                      testing::Shown(VELKOR_MEMORY_ROOT "/st/ATS/AtsShow.txt"),
                  "ATS文件转换成bin文件，转换失败!"}));
    ui.log.clear();
    // Without a document only the overall failure is reported.
    EXPECT_FALSE(Said(RunAtsTextToBinaryCommand(nullptr, ui), ui));
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"ATS文件转换成bin文件，转换失败!"});
}

TEST_F(AtsConversion, GeneratedTextConvertsToTheSameBinaryFiles) {
    AddRow(kSignalTable, "X1", 1, 0x0110);
    Signal("X1", 1);
    ASSERT_TRUE(Said(GenerateAtsData(doc), doc.UI()));
    const std::string cmd = File("AtsCmd.bin"), show = File("AtsShow.bin"),
                      logic = File("LogicSection.bin");
    // Converting the generated text must reproduce each binary byte for byte, so the text keeps
    // everything the binary holds.
    ASSERT_TRUE(Said(ConvertAtsTextToBinary(doc), doc.UI()));
    EXPECT_EQ(File("AtsCmd.bin"), cmd);
    EXPECT_EQ(File("AtsShow.bin"), show);
    EXPECT_EQ(File("LogicSection.bin"), logic);
}

class MainTrackFile : public AtsStation {
protected:
    // Replaces the text, removes any earlier output so that a failed run leaves none, and reports
    // whether the command completed.
    bool Convert(const std::string& text) {
        files.files[fs::path(VELKOR_MEMORY_ROOT "/st/MainTrack/MainTrack.txt")] = Bytes(text);
        files.files.erase(fs::path(VELKOR_MEMORY_ROOT "/st/MainTrack/MainTrack.bin"));
        ui.log.clear();
        return Said(RunMainTrackCommand(&doc, ui), ui).IsDone();
    }
    // Empty when no binary was written.
    std::string Binary() const {
        const auto it =
            files.files.find(fs::path(VELKOR_MEMORY_ROOT "/st/MainTrack/MainTrack.bin"));
        return it == files.files.end() ? std::string() : Str(it->second);
    }
};

TEST_F(MainTrackFile, TracksBecomeRecordsOfTwentySlots) {
    ASSERT_TRUE(Convert("2\n3 1G 2G 3G\n1 IIG"));
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"股道文件转换成bin文件，转换完毕！"});
    const std::string bin = Binary();
    // A 16-byte header and two 322-byte tracks, each a 2-byte name count plus 20 slots of 16
    // bytes.
    ASSERT_EQ(bin.size(), 660u);
    // The station version sits at 0 and the track count at 12.
    EXPECT_EQ(Hex(Bytes(bin), 0, 4), "01 02 03 04");
    EXPECT_EQ(Hex(Bytes(bin), 12, 4), "02 00 00 00");
    EXPECT_EQ(Hex(Bytes(bin), 16, 2), "03 00");
    EXPECT_EQ(bin.substr(18, 16), std::string("1G") + std::string(14, '\0'));
    EXPECT_EQ(bin.substr(34, 16), std::string("2G") + std::string(14, '\0'));
    EXPECT_EQ(bin.substr(50, 16), std::string("3G") + std::string(14, '\0'));
    EXPECT_EQ(bin.substr(66, 16 * 17), std::string(16 * 17, '\0'));
    // The second track starts at 16 + 322.
    EXPECT_EQ(Hex(Bytes(bin), 16 + 322, 2), "01 00");
    EXPECT_EQ(bin.substr(16 + 322 + 2, 4), std::string("IIG\0", 4));
}

TEST_F(MainTrackFile, TheCountMustTakeTheFileToItsEnd) {
    // A trailing newline adds an empty line that counts, so the count must match all the way to
    // the end of the file. A count with missing lines is padded with empty tracks. More than 20
    // names or a 16-byte name fails, while 15 bytes fit.
    const struct {
        const char* text;
        bool ok;
        size_t size;
        const char* message;
    } cases[] = {
        {"2\n3 1G 2G 3G\n1 IIG\n", false, 0, "股道信息数量读取错误，请核查配置文件MainTrack.txt"},
        {"1\n3 1G 2G 3G\n1 IIG", false, 0, "股道信息数量读取错误，请核查配置文件MainTrack.txt"},
        {"0", true, 16, nullptr},
        {"", true, 16, nullptr},
        {"3\n1 IG", true, 16 + 3 * 322, nullptr},  // missing lines: empty tracks
        {"333311110", false, 0, "股道信息数量读取错误，请核查配置文件MainTrack.txt"},
        {"1\n21 a b c d e f g h i j k l m n o p q r s t u", false, 0,
         "股道名称超过20个，请核查配置文件MainTrack.txt"},
        {"1\n1 ABCDEFGHIJKLMNOP", false, 0, "股道名称超过15个字节，请核查配置文件MainTrack.txt"},
        {"1\n1 ABCDEFGHIJKLMNO", true, 16 + 322, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.text), c.ok) << c.text;
        EXPECT_EQ(Binary().size(), c.size) << c.text;
        if (c.message) {
            EXPECT_EQ(ui.Messages("warning"),
                      (std::vector<std::string>{c.message, "股道文件转换成bin文件，转换失败!"}))
                << c.text;
        }
    }
    files.files.clear();
    ui.log.clear();
    // With no text file the command has nothing to open.
    EXPECT_FALSE(Said(RunMainTrackCommand(&doc, ui), ui));
    EXPECT_EQ(ui.Messages("warning"),
              (std::vector<std::string>{"无法打开配置文件MainTrack.txt！",
                                        "股道文件转换成bin文件，转换失败!"}));
}

// A run that cannot write one of its files writes none of them, so the
// next run is not refused with "ATS文件已存在". On a full disk every file
// that cannot be written is named once, with the system's reason, and the
// run is a failure (not a refusal).
TEST_F(AtsStation, ARunThatCannotWriteEveryFileWritesNoneAndDoesNotBlockTheNext) {
    // A second document on a store that can fail, saved at the same path.
    testing::FullDisk full;
    ScriptedInteraction ui2;
    CVelkorDoc other(ui2, full);
    other.OnNewDocument();
    ASSERT_TRUE(other.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/S.lcp"));
    const auto before = full.files;
    const std::vector<std::string> outputs = {
        kAtsCommandText, kAtsIndicationText, kAtsLogicText, "AtsCmd.bin",
        "AtsShow.bin",   "LogicSection.bin", "码位表.xls"};

    // Refuses every file in the ATS folder.
    full.refuses = [](const fs::path& p) {
        return p.parent_path() == VELKOR_MEMORY_ROOT "/st/ATS";
    };
    const Outcome outcome = GenerateAtsData(other);
    // The run is a failure with kIoError, unlike the refusal of a second run, and nothing is
    // written.
    EXPECT_EQ(outcome.GetKind(), Outcome::Kind::kFailed);
    EXPECT_EQ(outcome.GetStatus().GetCode(), Status::Code::kIoError);
    EXPECT_EQ(full.files, before);
    for (const Outcome::Message& m : outcome.Messages()) {
        ASSERT_TRUE(m.warning) << m.text;
        EXPECT_EQ(m.text.rfind(kMsgAtsSaveFailed, 0), 0u) << m.text;
        EXPECT_NE(m.text.find(std::strerror(ENOSPC)), std::string::npos) << m.text;
    }
    // Each of the seven outputs is named in exactly one message.
    for (const std::string& name : outputs) {
        const std::string file = testing::Shown(VELKOR_MEMORY_ROOT "/st/ATS/" + name);
        EXPECT_EQ(std::count_if(outcome.Messages().begin(), outcome.Messages().end(),
                                [&](const Outcome::Message& m) {
                                    return m.text.find(file) != std::string::npos;
                                }),
                  1)
            << name;
    }

    // Refusing only LogicSection.bin must still leave every other output unwritten.
    full.refuses = [](const fs::path& p) { return p.filename() == "LogicSection.bin"; };
    ui2.log.clear();
    EXPECT_FALSE(Said(GenerateAtsData(other), other.UI()));
    EXPECT_EQ(full.files, before);
    EXPECT_TRUE(ui2.Messages("info").empty());

    full.refuses = nullptr;
    ui2.log.clear();
    // With writes allowed the same document generates normally, since the failed runs left no file
    // that would refuse it.
    EXPECT_TRUE(Said(GenerateAtsData(other), other.UI()));
    EXPECT_EQ(ui2.Messages("info"), std::vector<std::string>{kMsgAtsDone});
    for (const std::string& name : outputs) {
        EXPECT_TRUE(full.files.count(fs::path(VELKOR_MEMORY_ROOT "/st/ATS") / PathFromUtf8(name)))
            << name;
    }
}

TEST_F(AtsStation, ZedevEzuraNumbersUpLineThenDownLineSignals) {
    // The signals made with variants 0 and 3 are numbered from 1001, and the one with variant 4
    // from 2001.
    Signal("X2", 0x22, 4);
    Signal("S1", 0x11, 0);
    Signal("S3", 0x13, 3);
    ASSERT_TRUE(Said(WriteZedevEzuraFiles(doc), doc.UI()));
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"vu信号机文件生成完毕！"});
    // The text holds the count, then a number and a name per line, up-line first.
    EXPECT_EQ(Str(files.files.at(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt")),
              "3\r\n1001\tS1\r\n1002\tS3\r\n2001\tX2\r\n");
    const auto bin = files.files.at(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.bin");
    // The binary holds a 32-bit count, then 20 bytes per signal: number, address and a 16-byte
    // name, so 4 + 3 × 20 = 64.
    ASSERT_EQ(bin.size(), 64u);
    // 1001 is E9 03, followed by S1's address 0x11.
    EXPECT_EQ(Hex(bin, 0, 8), "03 00 00 00 E9 03 11 00");
    EXPECT_EQ(std::string(bin.begin() + 8, bin.begin() + 24),
              std::string("S1") + std::string(14, '\0'));
    // The third record, at 44: 2001 as D1 07, then the address 0x22.
    EXPECT_EQ(Hex(bin, 44, 4), "D1 07 22 00");
}

TEST_F(AtsStation, ZedevEzuraWithoutSignalsAndWhenAFileCannotBeWritten) {
    ASSERT_TRUE(Said(WriteZedevEzuraFiles(doc), doc.UI()));
    // No signals: count 0 in the text and a 4-byte count in the binary.
    EXPECT_EQ(Str(files.files.at(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt")), "0\r\n");
    EXPECT_EQ(files.files.at(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.bin").size(), 4u);

    // A store that refuses the binary file: the failure is reported, not success.
    struct Refusing : MemoryFileStore {
        // Stage fails for .bin files only; other files go through the memory store.
        std::optional<Staged> Stage(const fs::path& p, std::span<const uint8_t> b) override {
            if (p.extension() == ".bin") return std::nullopt;
            return MemoryFileStore::Stage(p, b);
        }
    } refusing;
    ScriptedInteraction ui2;
    CVelkorDoc other(ui2, refusing);
    other.OnNewDocument();
    ASSERT_TRUE(other.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/S.lcp"));
    ui2.log.clear();
    EXPECT_FALSE(Said(WriteZedevEzuraFiles(other), other.UI()));
    EXPECT_EQ(ui2.Messages("warning"),
              std::vector<std::string>{
                  "保存ZedevEzura数据失败，无法打开文件：无法写入：" +
                  testing::Shown(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.bin")});
    // Neither file of the run was replaced by half of it.
    EXPECT_FALSE(refusing.files.count(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt"));
    EXPECT_TRUE(ui2.Messages("info").empty());
}

// An ATS file holds at most 65,535 items, and a sheet of the .xls workbook
// 65,536 rows (its header and group titles included): longer lists are
// refused before any file is written.
TEST_F(AtsStation, ListsLongerThanTheFilesHoldAreRefused) {
    {
        Fixture fixture(doc);
        // 65536 logic rows, pushed straight into the table.
        for (int i = 0; i < 65536; ++i) {
            Row r = IoTables::NewRow(kLogicSectionTable);
            r.SetName(FromUtf8("L" + std::to_string(i)));
            fixture.Io().Table(kLogicSectionTable).push_back(std::move(r));
        }
    }
    // Each attempt answers yes and must end with one warning and no file under the ATS folder.
    const auto refused = [&](const char* message) {
        ui.answers = {true};
        ui.log.clear();
        EXPECT_FALSE(Said(RunAtsGenerationCommand(&doc, ui), ui));
        EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{message});
        for (const auto& [path, bytes] : files.files)
            EXPECT_EQ(path.string().find(VELKOR_MEMORY_ROOT "/st/ATS/"), std::string::npos) << path;
    };
    // 65536 items exceed the 65535 that an ATS file holds.
    refused("LogicSection.txt 将有 65536 项，超出 ATS 文件能存的 65535 项，已取消生成。");
    Fixture(doc).Io().Table(kLogicSectionTable).pop_back();
    // 65535 items fit the file, but the logic sheet also needs the header and the title row,
    // making 65537 rows.
    refused(
        "码位表.xls 的工作表“逻辑区段码位表”将有 65537 行，超出 .xls 工作表能存的 65536 "
        "行，已取消生成。");
    // Two more rows removed: 65533 items and 65535 rows, which is accepted.
    Fixture(doc).Io().Table(kLogicSectionTable).pop_back();
    Fixture(doc).Io().Table(kLogicSectionTable).pop_back();
    ui.answers = {true};
    EXPECT_TRUE(Said(RunAtsGenerationCommand(&doc, ui), ui));
}

// Up-line numbers start at 1001, down-line ones at 2001: a 1,001st up-line
// signal would take the first down-line signal's number.
TEST_F(AtsStation, ZedevEzuraRefusesUpLineNumbersThatReachTheDownLine) {
    // 1001 up-line signals: the last one takes 2001, which is allowed while no down-line signal
    // exists.
    for (int i = 0; i < 1001; ++i) Signal(("S" + std::to_string(i)).c_str(), 0x10, 0);
    ASSERT_TRUE(Said(WriteZedevEzuraFiles(doc), doc.UI()));  // no down line: 2001 is free
    const std::string text =
        Str(files.files.at(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt"));
    EXPECT_NE(text.find("\r\n2001\tS1000\r\n"), std::string::npos);

    files.files.erase(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt");
    files.files.erase(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.bin");
    // A down-line signal would also take 2001, so the run is refused and neither file is written.
    Signal("X1", 0x20, 4);
    ui.log.clear();
    EXPECT_FALSE(Said(WriteZedevEzuraFiles(doc), doc.UI()));
    EXPECT_EQ(ui.Messages("warning"),
              std::vector<std::string>{
                  "ZedevEzura 第 1001 行的信号机编号将是 2001，与第一架下行信号机的编号相同（有下行"
                  "信号机时上行信号机最多 1000 架），已取消。"});
    EXPECT_FALSE(files.files.count(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.txt"));
    EXPECT_FALSE(files.files.count(VELKOR_MEMORY_ROOT "/st/ZedevEzura/ZedevEzura.bin"));
}

}  // namespace
}  // namespace velkor
