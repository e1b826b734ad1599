// A data release: every output in one folder, put in place whole, with a
// manifest whose hashes match the files and a report a checker can read.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "CliRun.h"
#include "PdfReport.h"
#include "common/Files.h"
#include "common/Sha256.h"
#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "iotables/TableExchange.h"
#include "iotables/TableNames.h"
#include "release/Release.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"

namespace velkor::cli {
namespace {

using velkor::testing::Cli;
using velkor::testing::CliRun;
using velkor::testing::Fixture;
using velkor::testing::ScriptedInteraction;
using velkor::testing::TempDir;

// What a command prints on stdout.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::string Quoted(const fs::path& p) { return "'" + PathToUtf8(p) + "'"; }

// Every file under `folder` with its bytes, by relative path.
std::map<std::string, std::vector<uint8_t>> Files(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        out[PathToUtf8(fs::relative(e.path(), folder).generic_u8string())] =
            *ReadWholeFile(e.path());
    }
    return out;
}

nlohmann::json Manifest(const fs::path& release) {
    const auto bytes = *ReadWholeFile(release / kManifestJsonName);
    return nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
}

// SOURCE_DATE_EPOCH for one scope.
class ReleaseTime {
public:
    explicit ReleaseTime(const char* epoch) { ::setenv("SOURCE_DATE_EPOCH", epoch, 1); }
    ~ReleaseTime() { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

class Release : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Cli({"demo", PathToUtf8(dir / "D"), "--tables"}).code, 0);
        station = dir / "D" / "Demo.lcp";
    }
    CliRun Run(const fs::path& out, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"release", PathToUtf8(station), PathToUtf8(out)};
        args.insert(args.end(), more.begin(), more.end());
        return Cli(args);
    }
    // The station with a validation fault: its first section twice.
    void AddFault() {
        ScriptedInteraction ui;
        CVelkorDoc doc(ui);
        ASSERT_TRUE(doc.OnOpenDocument(station));
        Fixture(doc).Io().Append(kSectionTable, doc.Io().Table(kSectionTable)[0]);
        ASSERT_TRUE(doc.OnSaveDocument(station));
    }
    TempDir dir;
    fs::path station;
};

TEST_F(Release, WritesEveryOutputWithAManifestThatMatchesAndLeavesTheStationAsItWas) {
    const auto before = Files(dir / "D");
    const CliRun run = Run(dir / "out");
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path release = dir / "out" / "Demo-V0.0.0.0";
    EXPECT_NE(run.err.find("发布完成：" + PathToUtf8(release)), std::string::npos) << run.err;
    EXPECT_EQ(Files(dir / "D"), before);
    // Nothing beside the release folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);

    const auto files = Files(release);
    for (const char* expected :
         {"Demo.lcp", "LCPData.lcp", "x86/Section.le", "ppc/Section.be", "x86/ATP/SwitchCode.le",
          "ATS/AtsCmd.txt", "ATS/AtsShow.bin", "ATS/码位表.xls", "CheckIOExcel/IO信息输入表.xls",
          "CheckIOExcel/西门子信息表.xls", "元素表.xls", "ZedevEzura/ZedevEzura.txt",
          "ZedevEzura/ZedevEzura.bin", "报告.pdf", "MANIFEST.txt", "manifest.json"}) {
        EXPECT_TRUE(files.count(expected)) << expected;
    }
    EXPECT_EQ(files.at("Demo.lcp"), before.at("Demo.lcp"));
    EXPECT_EQ(files.at("x86/Section.le"), before.at("x86/Section.le"));

    // Every file but the manifests is listed, with its size and hash.
    const nlohmann::json manifest = Manifest(release);
    std::map<std::string, nlohmann::json> listed;
    for (const auto& f : manifest["files"]) listed[f["path"].get<std::string>()] = f;
    EXPECT_EQ(listed.size(), files.size() - 2);
    for (const auto& [path, bytes] : files) {
        if (path == kManifestTextName || path == kManifestJsonName) continue;
        SCOPED_TRACE(path);
        ASSERT_TRUE(listed.count(path));
        EXPECT_EQ(listed[path]["size"].get<uint64_t>(), bytes.size());
        EXPECT_EQ(listed[path]["sha256"].get<std::string>(), Sha256::Hex(bytes));
    }
    EXPECT_EQ(manifest["dataVersion"], "V0.0.0.0");
    // One station name and one count of files everywhere.
    EXPECT_EQ(manifest["station"], "Demo");
    EXPECT_NE(run.err.find("（" + std::to_string(files.size()) + " 个文件）"), std::string::npos)
        << run.err;
    EXPECT_EQ(manifest["operator"], CurrentUserName());
    EXPECT_EQ(manifest["velkorVersion"], VELKOR_VERSION);
    // The text manifest lists the same hashes.
    const std::string text(files.at("MANIFEST.txt").begin(), files.at("MANIFEST.txt").end());
    EXPECT_NE(text.find(listed["Demo.lcp"]["sha256"].get<std::string>() + "\t" +
                        std::to_string(files.at("Demo.lcp").size()) + "\tDemo.lcp\n"),
              std::string::npos);

    // A step without its input is recorded as not run, with the reason.
    std::map<std::string, nlohmann::json> steps;
    for (const auto& s : manifest["steps"]) steps[s["name"].get<std::string>()] = s;
    EXPECT_TRUE(steps["ATS数据生成"]["run"].get<bool>());
    EXPECT_FALSE(steps["股道文本转换成二进制"]["run"].get<bool>());
    EXPECT_EQ(steps["股道文本转换成二进制"]["reason"], "车站没有 MainTrack/MainTrack.txt");
    EXPECT_FALSE(steps["生成CI-ZC接口表"]["run"].get<bool>());
    EXPECT_NE(steps["生成CI-ZC接口表"]["reason"].get<std::string>().find("ZC_CI"),
              std::string::npos);

    // A release already there is not replaced.
    const CliRun again = Run(dir / "out");
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("发布文件夹已存在："), std::string::npos) << again.err;
    EXPECT_EQ(Files(release), files);
}

TEST_F(Release, TwoReleasesDifferOnlyInTheFieldsThatHoldTheTime) {
    {
        const ReleaseTime t("1700000000");
        ASSERT_EQ(Run(dir / "a").code, 0);
    }
    {
        const ReleaseTime t("1700003600");
        ASSERT_EQ(Run(dir / "b").code, 0);
    }
    const fs::path a = dir / "a" / "Demo-V0.0.0.0";
    const fs::path b = dir / "b" / "Demo-V0.0.0.0";
    const nlohmann::json manifest = Manifest(a);
    std::set<std::string> timed;
    for (const auto& f : manifest["timeFields"]) timed.insert(f["file"].get<std::string>());
    EXPECT_TRUE(timed.count("ATS/AtsCmd.txt"));
    EXPECT_TRUE(timed.count("报告.pdf"));
    const auto filesA = Files(a);
    const auto filesB = Files(b);
    ASSERT_EQ(filesA.size(), filesB.size());
    size_t differing = 0;
    for (const auto& [path, bytes] : filesA) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(filesB.count(path));
        if (bytes != filesB.at(path)) {
            ++differing;
            EXPECT_TRUE(timed.count(path)) << "differs but holds no time";
        }
    }
    EXPECT_GT(differing, 0u);  // the times differ, so the files that hold them do
    // The manifests differ only in the time and the hashes of those files.
    nlohmann::json ma = manifest;
    nlohmann::json mb = Manifest(b);
    EXPECT_NE(ma["generated"], mb["generated"]);
    for (nlohmann::json* m : {&ma, &mb}) {
        m->erase("generated");
        for (auto& f : (*m)["files"]) {
            if (timed.count(f["path"].get<std::string>())) f.erase("sha256"), f.erase("size");
        }
    }
    EXPECT_EQ(ma, mb);
}

TEST_F(Release, AStationWithFaultsIsRefusedUnlessForcedAndThenTheReportListsThem) {
    AddFault();
    const CliRun refused = Run(dir / "out");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("区段输入表 第 "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("设备名称冲突"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("未发布"), std::string::npos) << refused.err;
    EXPECT_TRUE(!fs::exists(dir / "out") || fs::is_empty(dir / "out"));

    const CliRun forced = Run(dir / "out", {"--force"});
    ASSERT_EQ(forced.code, 0) << forced.err;
    const fs::path release = dir / "out" / "Demo-V0.0.0.0";
    const nlohmann::json manifest = Manifest(release);
    ASSERT_FALSE(manifest["faults"].empty());
    EXPECT_NE(manifest["faults"].dump().find("设备名称冲突"), std::string::npos)
        << manifest["faults"];
    EXPECT_EQ(manifest["options"][0], "--force");
    const std::string report = Output("pdftotext -layout " + Quoted(release / "报告.pdf") + " -");
    EXPECT_NE(report.find("设备名称冲突"), std::string::npos);
    EXPECT_NE(report.find("强制发布"), std::string::npos);
}

TEST_F(Release, TheReportAndThePlanReadBackWithTheirPagesAndTexts) {
    ASSERT_EQ(Run(dir / "out").code, 0);
    const fs::path report = dir / "out" / "Demo-V0.0.0.0" / "报告.pdf";
    const std::string info = Output("pdfinfo " + Quoted(report));
    EXPECT_NE(info.find("(A3)"), std::string::npos) << info;
    EXPECT_NE(info.find("1191 x 842 pts"), std::string::npos) << info;  // landscape
    const std::string fonts = Output("pdffonts " + Quoted(report));
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;  // embedded
    const std::string text = Output("pdftotext -layout " + Quoted(report) + " -");
    for (const char* expected :
         {"数据发布报告", "Demo", "V0.0.0.0", "设计", "复核", "审核", "车站平面图", "区段输入表",
          "道岔输入表", "信号机输入表", "逻辑区段输入表", "零散信息输入表", "车站信息表",
          "文件清单", "ATS/AtsCmd.txt", "(^_^)"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // Nothing cut: every hash whole, the reason of a step that did not run
    // whole, the count of the folder's files and the station's name as the
    // manifest gives them.
    const nlohmann::json manifest = Manifest(dir / "out" / "Demo-V0.0.0.0");
    for (const auto& f : manifest["files"]) {
        if (f["path"] == "报告.pdf") continue;  // written before its own hash is known
        EXPECT_NE(text.find(f["sha256"].get<std::string>()), std::string::npos) << f["path"];
    }
    EXPECT_EQ(text.find("…"), std::string::npos);
    const auto files = Files(dir / "out" / "Demo-V0.0.0.0");
    EXPECT_NE(text.find("文件           " + std::to_string(files.size())), std::string::npos);
    EXPECT_NE(text.find("车站           " + manifest["station"].get<std::string>()),
              std::string::npos);
    // A row of every input table: its first cell as the dialog shows it.
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(station));
    for (int t = 0; t < kInputTableCount; ++t) {
        TableGrid grid(GridDescOf(TableId::Input(t)), ui);
        grid.Load(doc.Io().Table(t));
        const TextTable texts = GridTexts(grid);
        ASSERT_GT(texts.size(), 1u) << t;
        EXPECT_NE(text.find(texts[1][0]), std::string::npos) << texts[1][0];
    }

    // The plan alone, on the asked page, over tiles when asked; a device's
    // name is in the drawing.
    struct Case {
        std::vector<std::string> options;
        const char* size;
        const char* pages;
    };
    const Case cases[] = {
        {{}, "1191 x 842 pts (A3)", "Pages:           1"},
        {{"--page", "a4"}, "842 x 595 pts (A4)", "Pages:           1"},
        {{"--page", "A1", "--tiles", "2x1"}, "2384 x 1684 pts (A1)", "Pages:           2"},
    };
    for (const Case& c : cases) {
        const fs::path plan = dir / "plan.pdf";
        std::vector<std::string> args{"render", PathToUtf8(station), "-o", PathToUtf8(plan)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Cli(args).code, 0);
        const std::string planInfo = Output("pdfinfo " + Quoted(plan));
        EXPECT_NE(planInfo.find(c.size), std::string::npos) << planInfo;
        EXPECT_NE(planInfo.find(c.pages), std::string::npos) << planInfo;
        const std::string planText = Output("pdftotext " + Quoted(plan) + " -");
        EXPECT_NE(planText.find("X1"), std::string::npos);
        EXPECT_NE(planText.find("车站平面图"), std::string::npos);
    }
    EXPECT_EQ(
        Cli({"render", PathToUtf8(station), "-o", PathToUtf8(dir / "p.pdf"), "--page", "B5"}).code,
        2);
    EXPECT_EQ(
        Cli({"render", PathToUtf8(station), "-o", PathToUtf8(dir / "p.pdf"), "--tiles", "0x2"})
            .code,
        2);
}

// A station too large for one legible sheet has its plan over several.
TEST_F(Release, TheReportSpreadsALargePlanOverSeveralSheets) {
    ASSERT_EQ(Run(dir / "small").code, 0);
    const std::string small =
        Output("pdftotext " + Quoted(dir / "small" / "Demo-V0.0.0.0" / "报告.pdf") + " -");
    EXPECT_NE(small.find("车站平面图"), std::string::npos);
    EXPECT_EQ(small.find("车站平面图（1 / "), std::string::npos);

    ASSERT_EQ(Cli({"demo", PathToUtf8(dir / "L"), "--objects", "2000"}).code, 0);
    ASSERT_EQ(
        Cli({"release", PathToUtf8(dir / "L" / "Demo.lcp"), PathToUtf8(dir / "large"), "--force"})
            .code,
        0);
    const std::string large =
        Output("pdftotext " + Quoted(dir / "large" / "Demo-V0.0.0.0" / "报告.pdf") + " -");
    EXPECT_NE(large.find("车站平面图（1 / "), std::string::npos) << large.substr(0, 400);
    EXPECT_NE(large.find("车站平面图（2 / "), std::string::npos);
}

// With the previous release named, the report lists what changed since.
TEST_F(Release, TheReportListsTheDifferencesFromThePreviousRelease) {
    ASSERT_EQ(Run(dir / "v1").code, 0);
    ASSERT_EQ(Cli({"props", PathToUtf8(station), "0", "--group", "设备信息", "--set", "地址号=0x12",
                   "--save"})
                  .code,
              0);
    ASSERT_EQ(Cli({"version", PathToUtf8(station), "--set", "编译号=1", "--save"}).code, 0);
    const fs::path previous = dir / "v1" / "Demo-V0.0.0.0";
    const CliRun run = Run(dir / "v2", {"--previous", PathToUtf8(previous)});
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path release = dir / "v2" / "Demo-V0.0.0.1";
    const nlohmann::json manifest = Manifest(release);
    EXPECT_EQ(manifest["options"][0], "--previous " + PathToUtf8(previous));
    const std::string text = Output("pdftotext -layout " + Quoted(release / "报告.pdf") + " -");
    EXPECT_NE(text.find("与上次发布（Demo-V0.0.0.0）的差别"), std::string::npos);
    EXPECT_NE(text.find("io.address"), std::string::npos) << text.substr(text.rfind("差别"));

    // A folder that holds no release is refused, and nothing is written.
    const CliRun wrong = Run(dir / "v3", {"--previous", PathToUtf8(dir / "v2")});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_NE(wrong.err.find("上次发布的文件夹中没有车站文件"), std::string::npos) << wrong.err;
    EXPECT_TRUE(fs::is_empty(dir / "v3"));
}

// A hand-written input in the station folder is released with what it
// makes; the station's own copy of it is not changed.
TEST_F(Release, AStepWhoseInputIsThereRunsOnTheReleasedCopy) {
    const std::string tracks = "2\n3 1G 2G 3G\n1 IIG";
    fs::create_directories(dir / "D" / "MainTrack");
    velkor::testing::WriteBytes(dir / "D" / "MainTrack" / "MainTrack.txt",
                                std::vector<uint8_t>(tracks.begin(), tracks.end()));
    const CliRun run = Run(dir / "out");
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path release = dir / "out" / "Demo-V0.0.0.0";
    EXPECT_TRUE(fs::exists(release / "MainTrack" / "MainTrack.txt"));
    EXPECT_TRUE(fs::exists(release / "MainTrack" / "MainTrack.bin"));
    EXPECT_FALSE(fs::exists(dir / "D" / "MainTrack" / "MainTrack.bin"));
    const nlohmann::json manifest = Manifest(release);
    for (const auto& s : manifest["steps"]) {
        if (s["name"] == "股道文本转换成二进制") {
            EXPECT_TRUE(s["run"].get<bool>());
        }
    }
}

// Run where the session sets no runtime folder (a container, a cron job),
// the program's only words are its own: a release and a drawing say nothing
// but the release's last line.
TEST_F(Release, TheProgramAddsNoWordOfItsToolkitWithoutARuntimeFolder) {
    const std::string cli = std::string("env -u XDG_RUNTIME_DIR ") + VELKOR_CLI_PROGRAM;
    EXPECT_EQ(Output(cli + " render " + Quoted(station) + " -o " + Quoted(dir / "p.pdf") + " 2>&1"),
              "");
    const std::string said =
        Output(cli + " release " + Quoted(station) + " " + Quoted(dir / "out") + " 2>&1");
    EXPECT_EQ(said.rfind("发布完成：", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A release stopped part way leaves no release folder: cancelled, or
// killed (what it had begun is removed by the next release there).
TEST_F(Release, AStopPartWayLeavesNoReleaseFolder) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(station));
    const fs::path out = dir / "out";
    ReleaseOptions options;
    options.outDir = out;
    ReleaseHooks hooks;
    hooks.writeReport = WriteReleaseReport;
    for (const char* stop : {"复制车站", "ATS数据生成", "报告", "清单"}) {
        SCOPED_TRACE(stop);
        hooks.progress = [stop](const std::string& step) { return step != stop; };
        const Outcome cancelled = MakeRelease(doc, options, hooks);
        EXPECT_EQ(cancelled.GetKind(), Outcome::Kind::kCancelled);
        EXPECT_TRUE(fs::is_empty(out));
    }

    // Killed while writing its report: the child ends on the spot.
    const pid_t child = ::fork();
    if (child == 0) {
        ReleaseHooks dying = hooks;
        dying.progress = [](const std::string& step) {
            if (step == "报告") ::_exit(9);
            return true;
        };
        (void)MakeRelease(doc, options, dying);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_FALSE(fs::exists(out / "Demo-V0.0.0.0"));
    hooks.progress = {};
    ASSERT_TRUE(MakeRelease(doc, options, hooks));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(out / "Demo-V0.0.0.0" / "报告.pdf"));
}

}  // namespace
}  // namespace velkor::cli
