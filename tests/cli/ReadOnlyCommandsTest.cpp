// The commands that only read a station change nothing in its folder, not
// even what an interrupted save left there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliRun.h"
#include "common/Files.h"
#include "devices/Label.h"
#include "document/CVelkorDoc.h"
#include "support/ScriptedInteraction.h"
#include "support/StoppingStore.h"
#include "support/TestFiles.h"

namespace velkor::cli {
namespace {

namespace fs = std::filesystem;
using velkor::testing::Cli;
using velkor::testing::ReadBytes;
using velkor::testing::ScriptedInteraction;
using velkor::testing::StoppingStore;
using velkor::testing::TempDir;

// Every file of the folder with its bytes.
std::map<fs::path, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), folder)] = ReadBytes(e.path());
    }
    return files;
}

// A save stopped after the first of its renames leaves the folder mixed, with
// its journal and staged files. info, dump, tables, validate, render and
// diff read the station as the finished save and leave every file as it
// was, and so does release, which copies it; recover, as every writing command does first, finishes
// the save.
TEST(ReadOnlyCommands, AnInterruptedSaveIsReadAsFinishedAndLeftAsItIs) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--objects", "300", "--tables"}).code, 0);
    const std::string station = PathToUtf8(dir / "Demo.lcp");
    size_t objects = 0;
    {
        ScriptedInteraction ui;
        ui.answers = {true, true, true};
        // The new label changes the station file and its companion; the
        // other files hold their bytes already and are kept.
        StoppingStore stopping(1);
        CVelkorDoc doc(ui, stopping);
        ASSERT_TRUE(doc.OnOpenDocument(dir / "Demo.lcp"));
        auto label = std::make_unique<Label>();
        label->text = u"新";
        label->SetDragPoints({40, 30}, {40, 30});
        doc.AddObject(std::move(label));
        objects = doc.Objects().size();
        EXPECT_THROW(doc.OnSaveDocument(doc.PathName()), StoppingStore::Stopped);
    }
    ASSERT_TRUE(fs::exists(dir / kJournalName));
    const auto before = Snapshot(dir.Path());

    TempDir out;
    const std::string picture = PathToUtf8(out / "plan.svg");
    const std::vector<std::vector<std::string>> reading = {
        {"info", station},
        {"dump", station},
        {"tables", station},
        {"validate", station},
        {"validate", station, "--all"},
        {"render", station, "-o", picture},
        {"diff", station, station},
        {"release", station, PathToUtf8(out / "released"), "--force"}};
    for (const auto& args : reading) {
        SCOPED_TRACE(args[0]);
        const auto run = Cli(args);
        EXPECT_NE(run.code, 2) << run.err;
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    const auto info = Cli({"info", station});
    EXPECT_NE(info.out.find("对象总数: " + std::to_string(objects) + "\n"), std::string::npos)
        << info.out;
    EXPECT_EQ(Cli({"diff", station, station}).code, 0);

    const auto recovered = Cli({"recover", station});
    ASSERT_EQ(recovered.code, 0);
    EXPECT_NE(recovered.err.find("已完成这次保存"), std::string::npos) << recovered.err;
    EXPECT_FALSE(fs::exists(dir / kJournalName));
    EXPECT_NE(Snapshot(dir.Path()), before);
    EXPECT_NE(Cli({"info", station}).out.find("对象总数: " + std::to_string(objects) + "\n"),
              std::string::npos);
}

}  // namespace
}  // namespace velkor::cli
