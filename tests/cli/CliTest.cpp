/*
 * Drives velkor-cli in-process through Cli, which calls cli::RunCli and returns the exit code with
 * everything written to stdout and stderr. Each test gets its own TempDir. It builds a station
 * there, either with the demo or new command or by filling a CVelkorDoc in memory and saving it.
 * It then runs commands and checks their text, their exit codes and the bytes they leave on disk.
 * Across the tests, 0 is success, 1 is a failure or a refused value, and 2 is wrong usage.
 * Snapshots of file bytes taken before a command show that reading or refused commands change
 * nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRun.h"
#include "Commands.h"
#include "common/Files.h"
#include "devices/IORecord.h"
#include "devices/Label.h"
#include "document/CVelkorDoc.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor::cli {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::TempDir;
using velkor::testing::WriteBytes;

using velkor::testing::Cli;
using velkor::testing::CliRun;
using velkor::testing::Fixture;

TEST(Cli, NewInfoDumpAndResaveWorkTogether) {
    TempDir dir;
    // An empty station: its companion is the header alone.
    const std::string empty = PathToUtf8(dir / "空" / "空.lcp");
    std::filesystem::create_directories(dir / "空");
    ASSERT_EQ(Cli({"new", empty}).code, 0);
    EXPECT_NE(Cli({"info", empty}).out.find("对象总数: 0"), std::string::npos);
    // LCPData.lcp is written beside the station in the same folder, and for an empty station it
    // must be exactly 80 bytes long.
    EXPECT_EQ(ReadBytes(dir / "空" / "LCPData.lcp").size(), 80u);

    // With --demo, the demo station under the name given.
    const std::string station = PathToUtf8(dir / "演示.lcp");
    ASSERT_EQ(Cli({"new", station, "--demo"}).code, 0);
    const CliRun info = Cli({"info", station});
    ASSERT_EQ(info.code, 0) << info.err;
    // A freshly made station shows zero in each version part, in the same spaced layout the
    // version command prints.
    EXPECT_NE(info.out.find("V  0.  0.  0, Build号：  0."), std::string::npos) << info.out;

    const CliRun dump = Cli({"dump", station});
    ASSERT_EQ(dump.code, 0) << dump.err;
    // nlohmann::json::parse throws if stdout holds anything besides one JSON document, so stray
    // printing by dump would fail the test here.
    const auto j = nlohmann::json::parse(dump.out);
    EXPECT_GT(j["header"]["objectCount"].get<int>(), 100);
    // The title is matched on both class and text, so another Label, or another object with the
    // same text, does not count.
    const auto title = std::find_if(j["objects"].begin(), j["objects"].end(), [](const auto& o) {
        return o["class"] == "Label" && o["text"] == "Velkor 示例车站";
    });
    ASSERT_NE(title, j["objects"].end());
    EXPECT_EQ((*title)["font"]["face"], "宋体");
    EXPECT_EQ(j["trailer"]["displayWidth"], 1600);
    // demo writes Demo.lcp into the folder it is given, and its objects must equal those from new
    // --demo, so the two commands build the same station whatever the file is called.
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir / "demo")}).code, 0);
    const auto demo =
        nlohmann::json::parse(Cli({"dump", PathToUtf8(dir / "demo" / "Demo.lcp")}).out);
    EXPECT_EQ(j["objects"], demo["objects"]);

    // resave must reproduce the station byte for byte and still exit 0, while warning on stderr
    // about the version number.
    const auto before = ReadBytes(dir / "演示.lcp");
    const CliRun resave = Cli({"resave", station});
    ASSERT_EQ(resave.code, 0) << resave.err;
    EXPECT_NE(resave.err.find("请确定版本号是否更新！"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "演示.lcp"), before);
}

TEST(Cli, DamagedOrMissingStationFailsWithTheMessage) {
    TempDir dir;
    // A handful of bytes that open as a file but do not parse; each of the three readers must
    // refuse them with the same format message and exit 1.
    WriteBytes(dir / "bad.lcp", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF});
    for (const char* cmd : {"info", "dump", "resave"}) {
        const CliRun r = Cli({cmd, PathToUtf8(dir / "bad.lcp")});
        EXPECT_EQ(r.code, 1) << cmd;
        EXPECT_NE(r.err.find("意外的文件格式。"), std::string::npos) << cmd << r.err;
    }
    // An absent file fails at opening, with a different message from the damaged one but the same
    // exit code.
    const CliRun missing = Cli({"info", PathToUtf8(dir / "none.lcp")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("打开文档失败。"), std::string::npos);
}

TEST(Cli, HelpForEveryCommandAndUsageErrors) {
    for (const char* cmd : {"info", "dump", "resave", "new"}) {
        const CliRun r = Cli({cmd, "--help"});
        EXPECT_EQ(r.code, 0) << cmd;
        // Each command's help starts from "velkor-cli " plus the command, for example "velkor-cli
        // dump", and help exits 0 rather than 2.
        EXPECT_NE(r.out.find(std::string("velkor-cli ") + cmd), std::string::npos) << r.out;
    }
    EXPECT_EQ(Cli({"--help"}).code, 0);
    // No arguments at all, or a command without its station, counts as usage (2), the same as an
    // unknown command.
    EXPECT_EQ(Cli({}).code, 2);
    EXPECT_EQ(Cli({"info"}).code, 2);
    const CliRun unknown = Cli({"frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command"), std::string::npos);
}

TEST(Cli, OptionsAreTheOnesACommandDeclares) {
    // A mistyped option is refused by name instead of being ignored.
    const CliRun typo = Cli({"transfer", "x.lcp", "--yse"});
    EXPECT_EQ(typo.code, 2);
    EXPECT_NE(typo.err.find("yse"), std::string::npos) << typo.err;
    EXPECT_EQ(Cli({"info", "x.lcp", "--save"}).code, 2);  // info takes no --save
    EXPECT_EQ(Cli({"demo", "x", "--objects"}).code, 2);   // a value is missing
    const CliRun help = Cli({"transfer", "--help"});
    // The help text lists each option with its value placeholder, such as "--classes LIST".
    EXPECT_NE(help.out.find("--classes LIST"), std::string::npos) << help.out;
    // A value given with "=" or as the next argument.
    TempDir dir;
    // Each form mixes "--name=value" with "--name value", so both spellings are proven for both
    // options.
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--objects=120", "--seed", "2"},
          std::vector<std::string>{"--objects", "120", "--seed=2"}}) {
        // The second pass writes into the same folder as the first, so demo must also succeed
        // where a Demo.lcp already exists.
        std::vector<std::string> args = {"demo", PathToUtf8(dir.Path())};
        args.insert(args.end(), form.begin(), form.end());
        ASSERT_EQ(Cli(args).code, 0);
        const CliRun info = Cli({"info", PathToUtf8(dir / "Demo.lcp")});
        const std::string label = "对象总数: ";
        const auto at = info.out.find(label);
        ASSERT_NE(at, std::string::npos) << info.out;
        // std::stoi reads the digits after the label and stops at the newline; the demo may hold
        // more than the 120 objects asked for, but never fewer.
        EXPECT_GE(std::stoi(info.out.substr(at + label.size())), 120) << info.out;
    }
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

TEST(CliPictures, DemoStationRendersAsSvgAndPng) {
    velkor::testing::TempDir dir;
    const CliRun demo = Cli({"demo", PathToUtf8(dir.Path())});
    ASSERT_EQ(demo.code, 0) << demo.err;
    const auto station = dir / "Demo.lcp";
    ASSERT_TRUE(std::filesystem::exists(station));

    // The output's extension picks the format: s.svg gives SVG here and s.png gives PNG below, and
    // "-o" and "--output" are both accepted.
    const CliRun svg = Cli({"render", PathToUtf8(station), "-o", PathToUtf8(dir / "s.svg")});
    ASSERT_EQ(svg.code, 0) << svg.err;
    const auto bytes = velkor::testing::ReadBytes(dir / "s.svg");
    const std::string text(bytes.begin(), bytes.end());
    // The picture is the drawing: the demo's objects lie on the first of
    // its two displays, and the empty second one is left out.
    const auto at = text.find("viewBox=\"");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of viewBox=" so the stream starts at the first number; the four values are
    // then read as space-separated longs.
    std::istringstream box(text.substr(at + 9));
    long left = 0, top = 0, width = 0, height = 0;
    box >> left >> top >> width >> height;
    // A positive left and top show the picture is cropped to the drawn objects instead of starting
    // at the display origin.
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_GT(width, 1000);
    // Right and bottom edges stay within 1600 by 900, so the empty second display adds nothing to
    // the area.
    EXPECT_LE(left + width, 1600);
    EXPECT_LE(top + height, 900);
    EXPECT_NE(text.find(">IG</text>"), std::string::npos);      // a section's label
    EXPECT_NE(text.find(">总取消</text>"), std::string::npos);  // a button's name
    EXPECT_NE(text.find("stroke=\"#5578b6\" stroke-width=\"3\""), std::string::npos);  // track

    const CliRun png = Cli({"render", PathToUtf8(station), "--output", PathToUtf8(dir / "s.png")});
    ASSERT_EQ(png.code, 0) << png.err;
    const auto pngBytes = velkor::testing::ReadBytes(dir / "s.png");
    ASSERT_GT(pngBytes.size(), 8u);
    // Hex prints bytes 0 to 3 as spaced uppercase pairs; 89 50 4E 47 is how every PNG file begins.
    EXPECT_EQ(velkor::testing::Hex(pngBytes, 0, 4), "89 50 4E 47");
}

// A station with a title far outside the display frames, up and to the right.
std::filesystem::path StationWithFarTitle(const velkor::testing::TempDir& dir, Point at) {
    SilentInteraction ui;
    CVelkorDoc doc(ui);
    // OnNewDocument runs before any AddObject so the labels go into a blank station.
    doc.OnNewDocument();
    auto near = std::make_unique<Label>();
    near->text = u"近处";
    // Both drag points are the same, so the label is anchored at the single point (40, 30), the
    // leftmost object of the station.
    near->SetDragPoints({40, 30}, {40, 30});
    doc.AddObject(std::move(near));
    auto far = std::make_unique<Label>();
    far->text = u"远处";
    far->SetDragPoints(at, at);
    doc.AddObject(std::move(far));
    const auto path = dir / "Far.lcp";
    // EXPECT_TRUE, not ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
    // returning void and this one returns the path.
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
}

// The four numbers of the SVG's view box.
std::array<long, 4> ViewBox(const std::string& svg) {
    const auto at = svg.find("viewBox=\"");
    std::istringstream in(svg.substr(at + 9));
    std::array<long, 4> box{};
    // The box's four values are read in order: left, top, width, height.
    for (long& v : box) in >> v;
    return box;
}

TEST(CliPictures, ThePictureCoversTheWholeStationOrTheDisplays) {
    velkor::testing::TempDir dir;
    // {5000, -1500} puts the far title right of the displays and, with y growing downward, above
    // them.
    const auto station = PathToUtf8(StationWithFarTitle(dir, {5000, -1500}));
    // Each call overwrites the same p.svg and reads it back, so every result reflects only the
    // arguments of that call; EXPECT is used because the lambda returns a string.
    const auto svgOf = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"render", station, "-o", PathToUtf8(dir / "p.svg")};
        args.insert(args.end(), more.begin(), more.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 0) << run.err;
        const auto bytes = velkor::testing::ReadBytes(dir / "p.svg");
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string whole = svgOf({});
    EXPECT_NE(whole.find(">远处</text>"), std::string::npos);
    EXPECT_NE(whole.find(">近处</text>"), std::string::npos);
    const auto box = ViewBox(whole);
    EXPECT_LE(box[1], -1500);          // top
    EXPECT_GE(box[0] + box[2], 5000);  // right
    // The near label at x = 40 is the leftmost object, so the default area begins at 40, not at
    // the display's 0.
    EXPECT_EQ(box[0], 40);             // the nearest object starts the picture, not the displays
    // The SVG's width attribute equals the view box width, so one unit of the drawing is one unit
    // of the picture.
    EXPECT_NE(whole.find("width=\"" + std::to_string(box[2]) + "\""), std::string::npos);

    // The display frames only: the view box leaves the far title out.
    const std::string displays = svgOf({"--area", "display"});
    const auto frames = ViewBox(displays);
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[1], 0);
    EXPECT_LT(frames[2], 5000);

    // An --area value the command does not take is usage, 2, not a failure.
    EXPECT_EQ(Cli({"render", station, "-o", PathToUtf8(dir / "p.svg"), "--area", "all"}).code, 2);

    // As a PNG the whole station is a picture of the same size.
    const CliRun png = Cli({"render", station, "-o", PathToUtf8(dir / "p.png")});
    ASSERT_EQ(png.code, 0) << png.err;
    const auto bytes = velkor::testing::ReadBytes(dir / "p.png");
    ASSERT_GT(bytes.size(), 24u);
    // Reads four bytes as one big-endian number, as PNG stores them: bytes 00 00 06 40 give 1600.
    const auto be32 = [&](size_t at) {
        return long{bytes[at]} << 24 | long{bytes[at + 1]} << 16 | long{bytes[at + 2]} << 8 |
               long{bytes[at + 3]};
    };
    // A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so width sits at byte 16 and height at byte 20.
    EXPECT_EQ(be32(16), box[2]);  // IHDR width
    EXPECT_EQ(be32(20), box[3]);  // IHDR height
}

TEST(CliPictures, APictureTooLargeForPngIsRefusedUpFront) {
    velkor::testing::TempDir dir;
    // Both coordinates fit in a 32-bit int, but the area reaching them is far larger than the PNG
    // limit, so render must refuse it with exit 1 before creating p.png.
    const auto station = PathToUtf8(StationWithFarTitle(dir, {2000000000, 1500000000}));
    const CliRun png = Cli({"render", station, "-o", PathToUtf8(dir / "p.png")});
    EXPECT_EQ(png.code, 1);
    EXPECT_NE(png.err.find("more than a PNG picture here may have"), std::string::npos) << png.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
    // The SVG is only numbers, and the displays alone fit.
    EXPECT_EQ(Cli({"render", station, "-o", PathToUtf8(dir / "p.svg")}).code, 0);
    // The same station rendered with --area display keeps to the small display frames and is
    // accepted as a PNG.
    EXPECT_EQ(Cli({"render", station, "-o", PathToUtf8(dir / "p.png"), "--area", "display"}).code,
              0);
}

TEST(CliPictures, UsageErrors) {
    velkor::testing::TempDir dir;
    // Without -o, render is refused as usage before it notices that x.lcp does not exist; with -o,
    // the missing file then gives 1.
    EXPECT_EQ(Cli({"render", PathToUtf8(dir / "x.lcp")}).code, 2);  // no -o
    // A --objects value that is not a number is usage, 2.
    EXPECT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--objects", "many"}).code, 2);
    EXPECT_EQ(Cli({"render", PathToUtf8(dir / "none.lcp"), "-o", PathToUtf8(dir / "a.svg")}).code,
              1);
}

TEST(CliPictures, LargeDemoHoldsAtLeastTheObjectsAsked) {
    velkor::testing::TempDir dir;
    const CliRun demo = Cli({"demo", PathToUtf8(dir.Path()), "--objects", "400", "--seed", "3"});
    ASSERT_EQ(demo.code, 0) << demo.err;
    const CliRun info = Cli({"info", PathToUtf8(dir / "Demo.lcp")});
    ASSERT_EQ(info.code, 0);
    const auto at = info.out.find("对象总数: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::stoi(info.out.substr(at + std::string("对象总数: ").size())), 400);
}

}  // namespace
}  // namespace velkor::cli

#include "document/CVelkorDoc.h"
#include "support/ScriptedInteraction.h"
#include "tables/IoTables.h"
#include "workbook/ExcelHelper.h"

namespace velkor::cli {
namespace {

TEST(CliTables, PrintsRowsWithTheGridFormats) {
    velkor::testing::TempDir dir;
    velkor::testing::ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    // One section row and one signal row are built in memory and saved, then read back only
    // through the CLI.
    Row section = IoTables::NewRow(kSectionTable);
    section.SetName(u"1DG");
    // Only the section row gets addresses; the numbers the tables command prints for it follow
    // from the base 37.
    AssignAddresses(kSectionTable, section, 37);
    // Fixture(doc).Io() reaches the document's IO tables; Append adds a row to the table named by
    // its first argument.
    Fixture(doc).Io().Append(kSectionTable, section);
    Row signal = IoTables::NewRow(kSignalTable);
    signal.SetName(u"X1");
    signal.SetU16(io::kSignalType, 0);  // 一显: DJ, DDJ and SGJ only
    Fixture(doc).Io().Append(kSignalTable, signal);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));

    const CliRun sections = Cli({"tables", PathToUtf8(dir / "s.lcp"), "section"});
    ASSERT_EQ(sections.code, 0) << sections.err;
    // The output is a header line, then one tab-separated line per row; 地址号 shows in decimal while
    // the other numbers show as 0X with four hex digits.
    EXPECT_EQ(sections.out,
              "名称\t地址号\t按钮号\t字号\t位号\tGJ\tFWZTJ\n"
              "1DG\t37\t0X0532\t0X0004\t0X000A\t0X0000\t0X0000\n");
    const CliRun signals = Cli({"tables", PathToUtf8(dir / "s.lcp"), "signal"});
    // Only the X1 line is matched; where the section row shows assigned numbers, this row, which
    // got no AssignAddresses call, shows 65535 and 0XFFFF.
    EXPECT_NE(
        signals.out.find(
            "X1\t65535\t0XFFFF\t0XFFFF\t0XFFFF\t0\t0X0000\t\t\t\t\t\t\t0XFFFF\t\t0XFFFF\t0XFFFF\n"),
        std::string::npos)
        << signals.out;
    // An unknown table name is usage, 2.
    EXPECT_EQ(Cli({"tables", PathToUtf8(dir / "s.lcp"), "nope"}).code, 2);
}

// tables, table-export and table-import take the same names for a table:
// the ribbon's, the dialog title, the file stem, the record name and the
// short name, ASCII letters in any case.
TEST(CliTables, EveryCommandTakesEveryNameOfATable) {
    velkor::testing::TempDir dir;
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string signals = Cli({"tables", station, "signal"}).out;
    ASSERT_NE(signals.find("X1"), std::string::npos) << signals;
    // Every name in the list must print exactly what "signal" printed, so they all resolve to the
    // one table.
    for (const char* name : {"Signal", "信号机", "SIGNAL", "信号机输入表", "SignalIO"}) {
        const CliRun shown = Cli({"tables", station, name});
        EXPECT_EQ(shown.code, 0) << name << shown.err;
        EXPECT_EQ(shown.out, signals) << name;
        // Each name exports to its own file and imports that same file back; both must exit 0.
        const std::string file = PathToUtf8(dir / (std::string("s-") + name + ".xls"));
        const CliRun exported = Cli({"table-export", station, name, file});
        EXPECT_EQ(exported.code, 0) << name << exported.err;
        const CliRun imported = Cli({"table-import", station, name, file});
        EXPECT_EQ(imported.code, 0) << name << imported.err;
    }
    // Names of other tables resolve too: three for the combination table, and mixed-case ASCII
    // such as "trackSECTIONcode".
    for (const char* name : {"muti", "MutiSection", "区段组合", "relation", "trackSECTIONcode",
                             "西门子物理区段码位表"}) {
        EXPECT_EQ(Cli({"tables", station, name}).code, 0) << name;
    }
    EXPECT_EQ(Cli({"table-export", station, "switchcode", PathToUtf8(dir / "c.xls")}).code, 0);
    // A table the command cannot take is refused as such, before the station is read.
    const CliRun combination =
        Cli({"table-import", station, "区段组合", PathToUtf8(dir / "c.xls")});
    EXPECT_EQ(combination.code, 2);
    EXPECT_NE(combination.err.find("table-import takes one of the six input tables"),
              std::string::npos)
        << combination.err;
    // "信号" is only the start of a name and is not taken; the error lists the accepted names, such
    // as "信号机/signal".
    const CliRun unknown = Cli({"table-export", station, "信号", PathToUtf8(dir / "c.xls")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("信号机/signal"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

TEST(CliGenerators, TransferNeedsYesAndValidateReports) {
    velkor::testing::TempDir dir;
    velkor::testing::ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Row section = IoTables::NewRow(kSectionTable);
    section.SetName(u"1DG");
    // The section's addresses are assigned from 0, and validate later reports the duplicated
    // address 0.
    AssignAddresses(kSectionTable, section, 0);
    Fixture(doc).Io().Append(kSectionTable, section);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));
    const std::string station = PathToUtf8(dir / "s.lcp");

    // transfer without --yes exits 2 and does nothing.
    EXPECT_EQ(Cli({"transfer", station}).code, 2);
    // --classes takes a comma-separated list; with --save the generated tables are kept in the
    // station.
    const CliRun run = Cli({"transfer", station, "--yes", "--classes=section,light", "--save"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("输入表数据生成完毕!"), std::string::npos);
    // "lamp" is not a class transfer takes, so the call is usage, 2.
    EXPECT_EQ(Cli({"transfer", station, "--yes", "--classes=lamp"}).code, 2);

    const CliRun ok = Cli({"validate", station});
    EXPECT_EQ(ok.code, 0) << ok.err;
    // A clean validate reports success on stderr with "(^_^)" and exits 0.
    EXPECT_NE(ok.err.find("(^_^)"), std::string::npos);
    // Appending the same row again gives the table two rows with the same name and address, which
    // validate must catch.
    Fixture(doc).Io().Append(kSectionTable, section);  // the same name and number twice
    // Over what transfer --save wrote since this document read the station.
    ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp", CVelkorDoc::IfChanged::Overwrite));
    const CliRun bad = Cli({"validate", station});
    // Without --all, validate exits 1 and prints its first fault to stderr.
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("设备名称冲突：1DG，冲突距离：1"), std::string::npos) << bad.err;
    // --all: every fault, one per line, with its row and the row it meets.
    const CliRun all = Cli({"validate", station, "--all"});
    EXPECT_EQ(all.code, 1);
    // Lines run "table row N (name)", a tab, the message, and for a fault between two rows, "with"
    // and the other row; rows count from 1.
    EXPECT_EQ(
        all.out,
        "section row 2 (1DG)\tIO表地址存在不连续号码，请点击重新整理IO表，使得IO表地址连续！\n"
        "section row 1 (1DG)\t设备名称冲突：1DG，冲突距离：1\twith section row 2 (1DG)\n"
        "section row 1 (1DG)\t两个设备继电器地址冲突 1DG, 1DG\twith section row 2 (1DG)\n"
        "section row 1 (1DG)\t设备地址冲突：0，冲突距离：1\twith section row 2 (1DG)\n");
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

TEST(CliGenerators, LogicTablesFromTheCommandLine) {
    velkor::testing::TempDir dir;
    const std::string station = PathToUtf8(dir.Path() / "Demo.lcp");
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    // The demo's input tables are complete and sound.
    const CliRun valid = Cli({"validate", station});
    EXPECT_EQ(valid.code, 0) << valid.err;
    EXPECT_NE(valid.err.find("(^_^)"), std::string::npos);
    // Without a choice of which virtual logic table to build, the command is usage, 2, even with
    // --yes.
    EXPECT_EQ(Cli({"virtual-logic-table", station, "--yes"}).code, 2);  // which one?
    EXPECT_EQ(Cli({"logic-table", station}).code, 2);                   // no --yes
    // --halde picks the table to build, --yes answers the confirmation, and --save keeps the
    // result.
    const CliRun run = Cli({"virtual-logic-table", station, "--halde", "--yes", "--save"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("虚拟逻辑区段表数据生成完毕！"), std::string::npos);
    const CliRun logic = Cli({"tables", station, "logic"});
    ASSERT_EQ(logic.code, 0);
    // The demo's sections carry their own names as logic names: a row each.
    EXPECT_NE(logic.out.find("\nIG\t"), std::string::npos) << logic.out;
    EXPECT_EQ(Cli({"repeat-io", station, "--yes"}).code, 0);
    EXPECT_EQ(Cli({"logic-table", station, "--yes"}).code, 0);
    // PhysicalSectionCode is built from TrackSectionCode, which the demo's
    // empty ElementCode leaves empty: nothing to build, and the command says so.
    const CliRun empty = Cli({"build-codes", station, "PhysicalSectionCode", "--yes"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_NE(empty.err.find("TrackSectionCode 中没有记录，无法创建物理区段码位表"),
              std::string::npos)
        << empty.err;
    // Each of these three tables builds and is saved; build-codes exits 0 for all of them.
    for (const char* table : {"TrackSectionCode", "CrossCode", "SwitchCode"}) {
        EXPECT_EQ(Cli({"build-codes", station, table, "--yes", "--save"}).code, 0) << table;
    }
    // ElementCode is not a table build-codes makes, so the call is usage, 2.
    EXPECT_EQ(Cli({"build-codes", station, "ElementCode", "--yes"}).code, 2);
    const CliRun switches = Cli({"tables", station, "SwitchCode"});
    // rfind with position 0 finds only a match at the very start, so this checks that the output
    // begins with the SwitchCode header.
    EXPECT_EQ(switches.out.rfind("Switch编号\tSwitch名称", 0), 0u) << switches.out;
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

// The two options answer the command's two file prompts: given, the
// prompt is not said; missing, it is said as a cancelled choice.
// The demo station in the folder, and a workbook whose one cell reads 编号,
// open in `x` to be saved under any name.
class CliCiZc : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each TEST_F, so every test starts with a fresh demo station and a new
        // workbook.
        ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
        x.NewWorkbook();
        x.SetCell(1, 1, u"编号");
    }
    velkor::testing::TempDir dir;
    // station is built from dir when the fixture is constructed, so dir must stay declared above
    // it: members are initialized in declaration order.
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    ExcelHelper x;
};

TEST_F(CliCiZc, TheOptionsAnswerThePrompts) {
    // The same one-cell workbook is saved under two names, one for each option.
    ASSERT_TRUE(x.SaveAs(dir / "codes.xls"));
    ASSERT_TRUE(x.SaveAs(dir / "devices.xls"));
    const CliRun both = Cli({"cizc", station, "--codes", PathToUtf8(dir / "codes.xls"), "--devices",
                             PathToUtf8(dir / "devices.xls")});
    EXPECT_EQ(both.code, 1);  // the station has no interface workbook to fill
    EXPECT_NE(both.err.find("缺少接口码位表"), std::string::npos) << both.err;
    // With both options given, no "请先选择" prompt is printed at all.
    EXPECT_EQ(both.err.find("请先选择"), std::string::npos) << both.err;
    const CliRun one = Cli({"cizc", station, "--codes", PathToUtf8(dir / "codes.xls")});
    // With only --codes, the codes prompt stays silent and the devices prompt appears, marked as a
    // cancel.
    EXPECT_EQ(one.err.find("请先选择“CI_ZC接口码位数据”"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("请先选择“设备编号”！（没有 --devices，按取消处理）"), std::string::npos)
        << one.err;
}

// An input workbook that cannot be read stops cizc before the interface
// workbook is touched: exit 1, the file and the cause named.
TEST_F(CliCiZc, AnUnreadableInputWorkbookWritesNothing) {
    ASSERT_TRUE(x.SaveAs(dir / "good.xls"));
    std::filesystem::create_directories(dir / "ZC_CI");
    // The interface workbook goes in the station's ZC_CI folder; its bytes are kept so any write
    // to it can be seen.
    const auto interface = dir / "ZC_CI" / PathFromUtf8("码位及配置数据格式定义.xls");
    ASSERT_TRUE(x.SaveAs(interface));
    const auto before = ReadBytes(interface);
    // Plain text with an .xls name, which the workbook reader cannot open.
    WriteBytes(dir / "damaged.xls", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'});
    const std::string good = PathToUtf8(dir / "good.xls");
    const std::string damaged = PathToUtf8(dir / "damaged.xls");
    const std::string missing = PathToUtf8(dir / "missing.xls");
    // Each input in turn is damaged or missing while the other is good, covering all four mixes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {damaged, good}, {good, damaged}, {missing, good}, {good, missing}};
    for (const auto& [codes, devices] : cases) {
        const CliRun run = Cli({"cizc", station, "--codes", codes, "--devices", devices});
        // The file named in the error is whichever input is not the good one: for {good, damaged}
        // it is damaged.
        const std::string& bad = codes == good ? devices : codes;
        EXPECT_EQ(run.code, 1) << codes << " " << devices;
        EXPECT_NE(run.err.find("无法读取工作簿“" + bad + "”："), std::string::npos) << run.err;
        // The Halde stage message must not appear, so the command stopped before reaching the
        // interface workbook.
        EXPECT_EQ(run.err.find("生成Halde逻辑区段表"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(interface), before) << codes << " " << devices;
    }
    // Readable inputs go on to fill it.
    const CliRun filled = Cli({"cizc", station, "--codes", good, "--devices", good});
    EXPECT_EQ(filled.code, 0) << filled.err;
    EXPECT_NE(filled.err.find("生成Halde逻辑区段表"), std::string::npos) << filled.err;
}

// diff's exit codes are diff(1)'s: 0 the same, 1 different, 2 trouble.
TEST(CliDiff, ExitCodesTextAndJson) {
    velkor::testing::TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir / "a")}).code, 0);
    // Copying the folder recursively gives b the same station and table files, so the two compare
    // equal.
    std::filesystem::copy(dir / "a", dir / "b", std::filesystem::copy_options::recursive);
    const std::string a = PathToUtf8(dir / "a" / "Demo.lcp");
    const std::string b = PathToUtf8(dir / "b" / "Demo.lcp");
    const CliRun same = Cli({"diff", a, b});
    EXPECT_EQ(same.code, 0) << same.err;
    // Equal stations print nothing and exit 0.
    EXPECT_EQ(same.out, "");
    // Object 3 is given 地址号 0x12 in group 设备信息, which diff reports as 18.
    ASSERT_EQ(Cli({"props", b, "3", "--group", "设备信息", "--set", "地址号=0x12", "--save"}).code,
              0);
    const CliRun changed = Cli({"diff", a, b});
    EXPECT_EQ(changed.code, 1);
    // A text line reads kind, change, the object's class and name, then the field and "old → new":
    // here 3 → 18.
    EXPECT_NE(changed.out.find("device\tchanged\tCADSection IG\tio.address: 3 → 18\n"),
              std::string::npos)
        << changed.out;
    const CliRun json = Cli({"diff", a, b, "--json"});
    EXPECT_EQ(json.code, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_FALSE(parsed["same"].get<bool>());
    // The one change is on IG, so it is the first and only difference listed.
    EXPECT_EQ(parsed["differences"][0]["subject"], "IG");
    // A missing station is trouble, 2, for diff, where the other readers use 1.
    EXPECT_EQ(Cli({"diff", a, PathToUtf8(dir / "none.lcp")}).code, 2);
    // Reading both writes nothing into either folder.
    const auto files = [&dir] {
        // Snapshot of every regular file under dir, keyed by path and holding its bytes, used to
        // show diff writes nothing.
        std::map<std::string, std::vector<uint8_t>> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
            if (e.is_regular_file()) all[e.path().string()] = ReadBytes(e.path());
        }
        return all;
    };
    const auto before = files();
    EXPECT_EQ(Cli({"diff", a, b}).code, 1);
    EXPECT_EQ(files(), before);
}

TEST(CliWorkbook, DumpPrintsEveryCellEscaped) {
    velkor::testing::TempDir dir;
    ExcelHelper x;
    x.NewWorkbook();
    // The sheet name holds a tab, so escaping must apply to sheet names as well as to cell text.
    x.AddSheet(u"表\t1");
    x.SetCell(1, 2, u"a\\b\nc");
    x.SetCell(3, 1, u"站");
    ASSERT_TRUE(x.SaveAs(dir / "w.xls"));
    const CliRun r = Cli({"workbook", "dump", PathToUtf8(dir / "w.xls")});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each cell prints as sheet, its two SetCell numbers and its text, tab-separated, with tab,
    // backslash and newline escaped: "a\b", newline, "c" prints as a\\b\nc.
    EXPECT_EQ(r.out, "表\\t1\t1\t2\ta\\\\b\\nc\n表\\t1\t3\t1\t站\n");
    EXPECT_EQ(Cli({"workbook", "dump", PathToUtf8(dir / "none.xls")}).code, 1);
    // list does not exist as a workbook subcommand, so it is usage, 2.
    EXPECT_EQ(Cli({"workbook", "list", "x"}).code, 2);
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

TEST(CliAts, GenerationConversionAndFieldFilesFromTheCommandLine) {
    velkor::testing::TempDir dir;
    const std::string station = PathToUtf8(dir.Path() / "Demo.lcp");
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);

    // Without --yes, ats exits 2 and must not create any of its files.
    EXPECT_EQ(Cli({"ats", station}).code, 2);  // asks: needs --yes
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ATS" / "AtsCmd.txt"));
    const CliRun ats = Cli({"ats", station, "--yes"});
    EXPECT_EQ(ats.code, 0) << ats.err;
    EXPECT_NE(ats.err.find("ATS数据生成完毕！"), std::string::npos) << ats.err;
    for (const char* f : {"AtsCmd.txt", "AtsShow.txt", "LogicSection.txt", "AtsCmd.bin",
                          "AtsShow.bin", "LogicSection.bin"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "ATS" / f)) << f;
    }
    // A second run finds its files already present and refuses with 1, so generation never writes
    // over existing output.
    const CliRun again = Cli({"ats", station, "--yes"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("ATS文件已存在，请先删除文件，才能重新生成！"), std::string::npos)
        << again.err;

    // AtsShow.bin is kept so the conversion can be compared with what ats wrote.
    const auto before = ReadBytes(dir.Path() / "ATS" / "AtsShow.bin");
    const CliRun bin = Cli({"ats-bin", station});
    EXPECT_EQ(bin.code, 0) << bin.err;
    EXPECT_NE(bin.err.find("ATS文件转换成bin文件，转换完毕！"), std::string::npos);
    const auto after = ReadBytes(dir.Path() / "ATS" / "AtsShow.bin");
    ASSERT_EQ(after.size(), before.size());
    // The same records; only the time in the header may differ.
    EXPECT_TRUE(std::equal(after.begin() + 16, after.end(), before.begin() + 16));

    // maintrack needs MainTrack/MainTrack.txt and exits 1 with this message while it is absent.
    const CliRun noTrack = Cli({"maintrack", station});
    EXPECT_EQ(noTrack.code, 1);
    EXPECT_NE(noTrack.err.find("无法打开配置文件MainTrack.txt！"), std::string::npos)
        << noTrack.err;
    // The file lists 2, then a line of three names after 3 and a line of one name after 1.
    const std::string tracks = "2\n3 1G 2G 3G\n1 IIG";
    WriteBytes(dir.Path() / "MainTrack" / "MainTrack.txt",
               std::vector<uint8_t>(tracks.begin(), tracks.end()));
    EXPECT_EQ(Cli({"maintrack", station}).code, 0);
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "MainTrack" / "MainTrack.bin"), 660u);

    const CliRun zedev = Cli({"zedev", station});
    EXPECT_EQ(zedev.code, 0) << zedev.err;
    EXPECT_NE(zedev.err.find("vu信号机文件生成完毕！"), std::string::npos);
    const auto text = ReadBytes(dir.Path() / "ZedevEzura" / "ZedevEzura.txt");
    // std::stoi reads the leading number of ZedevEzura.txt as the count of records.
    const auto count = std::stoi(std::string(text.begin(), text.end()));
    EXPECT_GT(count, 0);
    // The binary is 4 bytes plus 20 per record: a count of 5 gives 104 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "ZedevEzura" / "ZedevEzura.bin"),
              4u + 20u * count);
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::TempDir;

// velkor-cli props on the demo station's first arrow light: list, show,
// set with "确定", and a refused value that leaves the station file as it was.
TEST(CliProps, ListShowSetAndRefuse) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const CliRun list = Cli({"props", station, "--list"});
    ASSERT_EQ(list.code, 0);
    // --list prints one line per object, its index, a tab, then its class; this finds the first
    // arrow light.
    const auto at = list.out.find("\tArrowLight\t");
    ASSERT_NE(at, std::string::npos) << list.out;
    // The index runs from the start of that line to the tab: for "12\tArrowLight\t…" it is "12".
    // If the match sat on the first line, rfind would give npos, and npos + 1 wraps to 0.
    const std::string index =
        list.out.substr(list.out.rfind('\n', at) + 1, at - list.out.rfind('\n', at) - 1);

    const CliRun show = Cli({"props", station, index});
    ASSERT_EQ(show.code, 0) << show.err;
    // The first line of the output is the title of the object's property dialog.
    EXPECT_EQ(show.out.substr(0, show.out.find('\n')), "箭头指示灯属性");
    // Lines read group, field and value, tab-separated; an unset address shows 0XFFFF.
    EXPECT_NE(show.out.find("设备信息\t地址号\t0XFFFF\n"), std::string::npos) << show.out;

    // Several --set options apply in one run; 地址号 is read as hex, so 12 shows as 0X0012, and
    // colours are taken as #RRGGBB.
    const CliRun set =
        Cli({"props", station, index, "--set", "地址号=12", "--set", "背景1=#00FF00", "--save"});
    ASSERT_EQ(set.code, 0) << set.err;
    const CliRun again = Cli({"props", station, index});
    EXPECT_NE(again.out.find("设备信息\t地址号\t0X0012\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("\t背景1\t#00FF00\n"), std::string::npos) << again.out;

    const auto before = ReadBytes(dir / "Demo.lcp");
    // "12G" is not hex, so the run exits 1 and --save writes nothing: the file matches the
    // snapshot.
    const CliRun refused = Cli({"props", station, index, "--set", "字号=12G", "--save"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("输入的十六进制数无效"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(dir / "Demo.lcp"), before);
    // A field name the dialog does not have is usage, 2, not a refused value.
    EXPECT_EQ(Cli({"props", station, index, "--set", "没有=1"}).code, 2);
    // A check box takes 1 or 0 and a list one of its entries; anything else
    // is refused before the dialog takes it, and nothing changes.
    const auto signalAt = list.out.find("\tCADSignal\t");
    ASSERT_NE(signalAt, std::string::npos);
    const size_t signalLine = list.out.rfind('\n', signalAt) + 1;
    const std::string signal = list.out.substr(signalLine, signalAt - signalLine);
    // A value that is not one of the list's entries is refused with 1 and a message naming the
    // field.
    const CliRun badList = Cli({"props", station, signal, "--set", "信号机类型=调车X", "--save"});
    // A refused value exits 1 wherever it is refused; 2 is wrong usage.
    EXPECT_EQ(badList.code, 1);
    EXPECT_NE(badList.err.find("\"信号机类型\" takes one of "), std::string::npos) << badList.err;
    // The check box takes 1 or 0 only, so 2 is refused with 1.
    EXPECT_EQ(Cli({"props", station, signal, "--set", "单置=2", "--save"}).code, 1);
    // The four-byte UTF-8 sequence is a character GBK cannot represent, so the name is refused.
    const CliRun badName =
        Cli({"props", station, signal, "--set", "IO名称=X\xF0\x9F\x9A\x86", "--save"});
    EXPECT_EQ(badName.code, 1);
    EXPECT_NE(badName.err.find("含有 GBK 无法表示的字符"), std::string::npos) << badName.err;
    // After all of these refusals the file still matches the snapshot taken before the first one.
    EXPECT_EQ(ReadBytes(dir / "Demo.lcp"), before);
    // A class without a dialog: the block panel.
    const auto box = list.out.find("\tCADSemiAutoBlock\t");
    ASSERT_NE(box, std::string::npos);
    const size_t boxLine = list.out.rfind('\n', box) + 1;
    // Asking for the properties of an object without a dialog is a failure, 1.
    EXPECT_EQ(Cli({"props", station, list.out.substr(boxLine, box - boxLine)}).code, 1);
}

// The data version and the station settings from a script: set and kept in
// the station file, a refused value or a disabled field changing nothing.
TEST(CliSettings, VersionAndSettingsAreSetAsTheirDialogsSetThem) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const CliRun shown = Cli({"version", station});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // A field the dialog disables is printed with "(disabled)" after its value.
    EXPECT_NE(shown.out.find("\t版本号\tV  0.  0.  0, Build号：  0.\t(disabled)\n"),
              std::string::npos)
        << shown.out;
    const CliRun set = Cli({"version", station, "--set", "高位=2", "--set", "编译号=17", "--save"});
    ASSERT_EQ(set.code, 0) << set.err;
    // The version line shows the parts just set: 2 first and 17 as the build.
    EXPECT_NE(set.out.find("\t版本号\tV  2.  0.  0, Build号： 17."), std::string::npos) << set.out;
    const auto stationBytes = ReadBytes(dir / "Demo.lcp");
    ASSERT_GE(stationBytes.size(), 4u);
    // The station file's first four bytes hold the version parts, so setting 高位=2 and 编译号=17 gives
    // {2, 0, 0, 17}.
    EXPECT_EQ(std::vector<uint8_t>(stationBytes.begin(), stationBytes.begin() + 4),
              (std::vector<uint8_t>{2, 0, 0, 17}));

    // One refused call: its arguments, the exit code it must give and a piece of text its stderr
    // must contain.
    struct Refused {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    // The cases are a value out of range, a disabled field, a count above 4, a count that is not a
    // number (the message naming the field as 显示器 › 个数), and a field disabled earlier in the same
    // call.
    const Refused refused[] = {
        {{"version", station, "--set", "低位=256", "--save"}, 1, "低位"},
        {{"version", station, "--set", "版本号=V9", "--save"}, 1, "is disabled"},
        {{"settings", station, "--set", "道岔包含的逻辑区段个数（不超过4）：=5", "--save"},
         1,
         "请输入一个 0 至 4 之间的整数。"},
        {{"settings", station, "--set", "个数=two", "--save"}, 1, "显示器 › 个数"},
        {{"settings", station, "--set", "是否包含逻辑区段=0", "--set",
          "道岔包含的逻辑区段个数（不超过4）：=2", "--save"},
         1,
         "is disabled"},
    };
    for (const Refused& r : refused) {
        // args[2] and args[3] are "--set" and the first assignment, which is enough to tell the
        // cases apart in a failure.
        SCOPED_TRACE(r.args[2] + " " + r.args[3]);
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.code, r.code);
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
        // Every refusal leaves the station as the successful set above left it.
        EXPECT_EQ(ReadBytes(dir / "Demo.lcp"), stationBytes);
    }

    // The setting that disabled the count above is accepted when given alone, and info then shows
    // it.
    const CliRun logic = Cli({"settings", station, "--set", "是否包含逻辑区段=0", "--save"});
    ASSERT_EQ(logic.code, 0) << logic.err;
    const CliRun info = Cli({"info", station});
    EXPECT_NE(info.out.find("是否包含逻辑区段: 0\n"), std::string::npos) << info.out;
}

// A signal edited from a script: a typed name looked up, values set in a
// group, a kind that makes the embedded button; the record is in the file.
TEST(CliProps, SignalLookUpKindAndSavedRecord) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const CliRun list = Cli({"props", station, "--list"});
    const auto at = list.out.find("\tCADSignal\t");
    ASSERT_NE(at, std::string::npos);
    const size_t line = list.out.rfind('\n', at) + 1;
    const std::string index = list.out.substr(line, at - line);

    // The section name 5DG, typed and looked up, gives its row's numbers.
    const CliRun looked = Cli({"props", station, index, "--set", "IO名称=5DG", "--lookup", "IO名称",
                               "--group", "设备信息"});
    ASSERT_EQ(looked.code, 0) << looked.err;
    EXPECT_NE(looked.out.find("设备信息\t按钮号\t0X0230\n"), std::string::npos) << looked.out;
    // A name no row has gets this message; the exit code is not checked here.
    const CliRun missing =
        Cli({"props", station, index, "--set", "IO名称=NOSUCH", "--lookup", "IO名称"});
    EXPECT_NE(missing.err.find("IO表中没有名称匹配的设备"), std::string::npos) << missing.err;

    // The numbers are set as text: 地址号 with a 0x prefix, the others without one.
    const CliRun set = Cli({"props", station, index, "--set", "IO名称=X7", "--set", "地址号=0x1234",
                            "--set", "按钮号=21", "--set", "字号=3", "--set", "位号=55", "--set",
                            "车站号=2", "--set", "信号机类型=列调", "--save"});
    ASSERT_EQ(set.code, 0) << set.err;
    IORecord expected;
    expected.SetName(u"X7");
    expected.address = 0x1234;
    // Hex fields read their text as hexadecimal, so 按钮号=21 gives 0x21 and 位号=55 gives 0x55, while
    // 字号=3 and 车站号=2 give 3 and 2.
    expected.button = 0x21;
    expected.word = 3;
    expected.bit = 0x55;
    expected.station = 2;
    // Store writes the record's kBytes bytes, and std::search must find exactly that sequence
    // somewhere in the saved station.
    std::array<uint8_t, IORecord::kBytes> bytes{};
    expected.Store(bytes);
    const auto file = ReadBytes(dir / "Demo.lcp");
    EXPECT_NE(std::search(file.begin(), file.end(), bytes.begin(), bytes.end()), file.end());
    const CliRun again = Cli({"props", station, index});
    EXPECT_NE(again.out.find("信号机属性\t信号机类型\t列调\n"), std::string::npos);
    EXPECT_NE(again.out.find("信号机属性\t按钮号2\t0XFFFF\n"), std::string::npos);
    const auto j = nlohmann::json::parse(Cli({"dump", station}).out);
    // The object's position in the dump equals its --list index, and the embedded button's IO name
    // is the signal's name X7 followed by DA.
    EXPECT_EQ(j["objects"][std::stoi(index)]["button"]["io"]["name"], "X7DA");
}

}  // namespace
}  // namespace velkor::cli

namespace velkor::cli {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::TempDir;
using velkor::testing::WriteBytes;

// The table files of a station folder, by name.
std::map<std::string, std::vector<uint8_t>> TableFiles(const TempDir& dir) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const char* sub : {"x86", "ppc"}) {
        // The key is the file name followed by the folder, so a file present in both x86 and ppc
        // gives two entries, such as "LogicSection.lex86".
        for (const auto& e : std::filesystem::directory_iterator(dir / sub)) {
            if (e.is_regular_file())
                out[PathToUtf8(e.path().filename()) + sub] = ReadBytes(e.path());
        }
    }
    return out;
}

// Every table exported and imported again leaves the table files as they
// were; a refused cell and an unknown table change nothing.
TEST(CliTables, ExportImportAndCombine) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const auto before = TableFiles(dir);
    // Each of the six input tables is exported and imported with --save; taken together the round
    // trips must leave every table file unchanged.
    for (const char* table :
         {"区段", "Switch", "信号机", "LogicSection", "零散信息", "车站信息表"}) {
        SCOPED_TRACE(table);
        const std::string file = PathToUtf8(dir / (std::string(table) + ".xls"));
        const CliRun out = Cli({"table-export", station, table, file});
        ASSERT_EQ(out.code, 0) << out.err;
        const CliRun in = Cli({"table-import", station, table, file, "--save"});
        ASSERT_EQ(in.code, 0) << in.err;
    }
    EXPECT_EQ(TableFiles(dir), before);

    // The header is row 1, so "1DG,0" is row 2 and "3DG,x1" is row 3, whose 地址号 x1 is not a
    // decimal number.
    const std::string csv = "名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n1DG,0\n3DG,x1\n";
    WriteBytes(dir / "bad.csv", std::vector<uint8_t>(csv.begin(), csv.end()));
    const auto station0 = ReadBytes(dir / "Demo.lcp");
    const CliRun bad =
        Cli({"table-import", station, "区段", PathToUtf8(dir / "bad.csv"), "--save"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("第 3 行第 2 列（地址号）：输入的十进制数据无效"), std::string::npos)
        << bad.err;
    // "区" is not a table name, so the call is usage, 2; neither call may change the station or its
    // tables.
    EXPECT_EQ(Cli({"table-import", station, "区", PathToUtf8(dir / "bad.csv")}).code, 2);
    EXPECT_EQ(ReadBytes(dir / "Demo.lcp"), station0);
    EXPECT_EQ(TableFiles(dir), before);

    // Combinations: a name in no table changes nothing; then two entries.
    const std::string wrong = "1DG\t5DG\nNOSUCH\n";
    WriteBytes(dir / "wrong.tsv", std::vector<uint8_t>(wrong.begin(), wrong.end()));
    const CliRun refused = Cli({"combine", station, PathToUtf8(dir / "wrong.tsv"), "--save"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
    EXPECT_EQ(TableFiles(dir), before);
    // The first line fills two slots; the second leaves two empty and names only 7DG in its third
    // slot.
    const std::string grid = "1DG\t5DG\n\t\t7DG\n";
    WriteBytes(dir / "grid.tsv", std::vector<uint8_t>(grid.begin(), grid.end()));
    ASSERT_EQ(Cli({"combine", station, PathToUtf8(dir / "grid.tsv"), "--save"}).code, 0);
    const auto muti = ReadBytes(dir / "x86" / "MutiSection.le");
    ASSERT_EQ(muti.size(), 4u + 2 * 64);  // the entry count, then the entries
    EXPECT_EQ(muti[0], 2);
    EXPECT_EQ(muti[4], 2);       // count of the first entry
    EXPECT_EQ(muti[4 + 64], 1);  // the second names only its third slot
    // The second entry's 7DG is read from bytes 36 to 38 of that entry.
    EXPECT_EQ(std::string(muti.begin() + 4 + 64 + 36, muti.begin() + 4 + 64 + 39), "7DG");
}

// The check picture flags the device renamed to a name no table has, and
// velkor-cli checks writes the three workbooks.
TEST(CliChecks, CheckPictureFlagsAnUnmatchedDeviceAndChecksWritesTheFiles) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const std::string picture = PathToUtf8(dir / "check.svg");
    // --check lists flagged objects on stdout as index, class, name and reason; before the rename,
    // object 0 is not among them.
    const CliRun before = Cli({"render", station, "-o", picture, "--check"});
    ASSERT_EQ(before.code, 0) << before.err;
    EXPECT_EQ(before.out.find("0\tCADSection"), std::string::npos) << before.out;
    // Object 0 is a CADSection; renaming it to a name no input table has makes it a device the
    // check flags.
    ASSERT_EQ(
        Cli({"props", station, "0", "--set", "名称=NOSUCH", "--group", "设备信息", "--save"}).code,
        0);
    const CliRun after = Cli({"render", station, "-o", picture, "--check"});
    EXPECT_NE(after.out.find("0\tCADSection\tNOSUCH\t输入表中无NOSUCH\n"), std::string::npos)
        << after.out;
    const auto svg = ReadBytes(dir / "check.svg");
    // The same reason is written into the picture, not only to stdout.
    EXPECT_NE(std::string(svg.begin(), svg.end()).find("输入表中无NOSUCH"), std::string::npos);

    const CliRun checks = Cli({"checks", station});
    EXPECT_EQ(checks.code, 0) << checks.err;
    EXPECT_NE(checks.err.find("IO校验表生成完毕！"), std::string::npos);
    for (const char* f : {"IO信息输入表.xls", "站场信息IO表.xls", "西门子信息表.xls"})
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "CheckIOExcel" / PathFromUtf8(f))) << f;
}

// Commands that only read leave the file system as it was, even for a
// station that is not there; a command that completes with warnings on the
// way is a success.
TEST(CliExitCodes, ReadersWriteNothingAndWarningsAreSuccess) {
    TempDir dir;
    const std::string missing = PathToUtf8(dir / "none" / "S.lcp");
    // Every reader fails with 1 on a station that is not there.
    for (std::vector<std::string> args : {std::vector<std::string>{"info", missing},
                                          {"dump", missing},
                                          {"tables", missing},
                                          {"validate", missing},
                                          {"render", missing, "-o", PathToUtf8(dir / "x.svg")}}) {
        EXPECT_EQ(Cli(args).code, 1) << args[0];
    }
    // Neither the missing folder nor any other file may appear: TempDir's folder stays empty.
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    // The renamed section is in no input table, which makes transfer warn while still completing.
    ASSERT_EQ(
        Cli({"props", station, "0", "--set", "名称=NOSUCH", "--group", "设备信息", "--save"}).code,
        0);
    const CliRun transfer = Cli({"transfer", station, "--yes", "--save"});
    EXPECT_EQ(transfer.code, 0) << transfer.err;
    // The warning and the completion message both appear, and the exit code stays 0.
    EXPECT_NE(transfer.err.find("输入表中无此设备：NOSUCH"), std::string::npos) << transfer.err;
    EXPECT_NE(transfer.err.find("输入表数据生成完毕!"), std::string::npos);
}

// A command that writes outputs and saves with --save puts both in place in
// one batch: afterwards the folder holds the outputs and the saved station,
// and no staged file or journal of the batch is left.
TEST(CliExitCodes, OutputsAndTheSaveOfOneCommandLeaveNothingBehind) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--tables"}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    const auto leftovers = [&dir] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
            const std::string name = PathToUtf8(e.path().filename());
            // Staged files carry ".velkor-tmp-" in their names and the batch journal is named
            // kJournalName; none may remain after a command.
            if (name.find(".velkor-tmp-") != std::string::npos || name == kJournalName)
                found.push_back(name);
        }
        return found;
    };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"elements", station, "--save"},
          {"transfer", station, "--yes", "--save"},
          {"repeat-io", station, "--yes", "--save"},
          {"virtual-logic-table", station, "--halde", "--yes", "--save"}}) {
        // Taken before each command, so a change can be pinned to that command alone.
        const auto before = ReadBytes(dir / "x86" / "LogicSection.le");
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 0) << args[0] << ": " << run.err;
        // The message about an interrupted save must never appear, so each command found the
        // previous one's batch completed.
        EXPECT_EQ(run.err.find("上次保存在完成之前中断"), std::string::npos) << args[0];
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << args[0];
        // elements also writes 元素表.xls beside the station, and the logic sections it sorts change
        // LogicSection.le.
        if (args[0] == "elements") {
            EXPECT_TRUE(std::filesystem::exists(dir / PathFromUtf8("元素表.xls")));
            // The logic sections sorted on the way are saved with it.
            EXPECT_NE(ReadBytes(dir / "x86" / "LogicSection.le"), before);
        }
    }
}

TEST(CliNameFont, AppliesFaceAndHeightToTrackNameLabels) {
    velkor::testing::TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    // --face is required, so --height alone is usage, 2.
    EXPECT_EQ(Cli({"name-font", station, "--height", "16"}).code, 2);  // no face
    ASSERT_EQ(Cli({"name-font", station, "--face", "黑体", "--height", "16", "--save"}).code, 0);
    const auto j = nlohmann::json::parse(Cli({"dump", station}).out);
    int sections = 0, lamps = 0;
    for (const auto& o : j["objects"]) {
        if (o["class"] == "CADSection") {
            ++sections;
            EXPECT_EQ(o["label"]["font"]["face"], "黑体");
            // A height of 16 is stored and dumped as -16.
            EXPECT_EQ(o["label"]["font"]["height"], -16);
        } else if (o["class"] == "CADDeLight") {
            ++lamps;
            // The lamp labels keep another face: only the section name labels take the new font.
            EXPECT_NE(o["label"]["font"]["face"], "黑体");
        }
    }
    // Both counts must be positive so the loop above truly checked labels of each kind.
    EXPECT_GT(sections, 0);
    EXPECT_GT(lamps, 0);
}

}  // namespace
}  // namespace velkor::cli
