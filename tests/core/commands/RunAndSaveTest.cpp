#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "iotables/Generators.h"
#include "siemens/ElementTable.h"
#include "support/FullDisk.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::FullDisk;
using testing::MoveADevice;
using testing::ScriptedInteraction;

// 生成元素表 with --save sorts the logic-section table and writes the
// workbook: the workbook and the station's files go in place together, or
// none of them when any one cannot be written.
TEST(RunAndSave, ACommandsOutputAndTheSaveGoInPlaceTogether) {
    const CommandInfo* elements = FindCommand(cmd::kElementTable);
    ASSERT_NE(elements, nullptr);
    const fs::path workbook = fs::path(VELKOR_MEMORY_ROOT "/st") / PathFromUtf8(kElementWorkbook);
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> refuses;
        bool done;
    };
    const std::vector<Case> cases = {
        {"the station file",
         [](const fs::path& p) { return p == VELKOR_MEMORY_ROOT "/st/Demo.lcp"; }, false},
        {"a table file", [](const fs::path& p) { return p.filename() == "LogicSection.be"; },
         false},
        {"the workbook", [&](const fs::path& p) { return p == workbook; }, false},
        {"nothing", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDisk disk;
        ScriptedInteraction ui;
        CVelkorDoc doc(ui, disk);
        doc.OnNewDocument();
        BuildDemoStation(doc, {});
        {
            // Out of name order, so the command sorts the table.
            TablesEdit reverse(doc, "reverse");
            auto& logic = reverse.Io().Table(kLogicSectionTable);
            std::reverse(logic.begin(), logic.end());
            reverse.Commit();
        }
        ASSERT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/Demo.lcp"));
        MoveADevice(doc);
        const auto before = disk.files;
        disk.refuses = c.refuses;
        const Outcome outcome = RunAndSave(doc, ui, elements->run);
        EXPECT_EQ(outcome.IsDone(), c.done);
        if (c.done) {
            EXPECT_TRUE(disk.files.count(workbook));
            EXPECT_FALSE(disk.files == before);
        } else {
            EXPECT_EQ(outcome.GetKind(), Outcome::Kind::kFailed);
            // No workbook beside the old station, nothing of the new one.
            EXPECT_FALSE(disk.files.count(workbook));
            EXPECT_TRUE(disk.files == before);
        }
    }
}

// Files in memory where the system refuses to rename over the files
// `refuses` names (held by another program, a folder turned read-only).
struct RefusingRenames : MemoryFileStore {
    std::function<bool(const fs::path&)> refuses;
    Status Rename(const fs::path& from, const fs::path& to) override {
        if (!refuses || !refuses(to)) return MemoryFileStore::Rename(from, to);
        SetLastError(EBUSY, to);
        return LastFailure(to);
    }
};

// Past the commit point a save has happened: a file the system will not
// let into place is not a failure that a second run would repeat, but a
// save recorded for the next open to finish, said as such.
TEST(RunAndSave, ASaveTheSystemKeepsFromFinishingIsRecordedNotFailed) {
    RefusingRenames disk;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui, disk);
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    const fs::path station = VELKOR_MEMORY_ROOT "/st/Demo.lcp";
    ASSERT_TRUE(doc.OnSaveDocument(station));
    const fs::path workbook = fs::path(VELKOR_MEMORY_ROOT "/st") / PathFromUtf8(kElementWorkbook);
    disk.refuses = [&](const fs::path& p) { return p == workbook; };
    const Outcome outcome = RunAndSave(doc, ui, FindCommand(cmd::kElementTable)->run);
    EXPECT_TRUE(outcome.GetStatus().Recorded());
    ASSERT_FALSE(outcome.Messages().empty());
    const std::string& said = outcome.Messages().back().text;
    EXPECT_EQ(said, SaveRecordedMessage(SystemErrorText(EBUSY) + "：" + PathToUtf8(workbook)));
    EXPECT_EQ(said.find(kMsgSaveFailed), std::string::npos);
    EXPECT_TRUE(disk.files.count(fs::path(VELKOR_MEMORY_ROOT "/st") / kJournalName));
    EXPECT_FALSE(disk.files.count(workbook));

    // Once the system lets go, the next open puts the workbook in place.
    disk.refuses = nullptr;
    CVelkorDoc next(ui, disk);
    ASSERT_TRUE(next.OnOpenDocument(station));
    EXPECT_TRUE(disk.files.count(workbook));
    EXPECT_FALSE(disk.files.count(fs::path(VELKOR_MEMORY_ROOT "/st") / kJournalName));
}

// A run whose save fails does not also say that it was done.
TEST(RunAndSave, AFailedSaveIsNotAlsoCalledDone) {
    FullDisk disk;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui, disk);
    doc.OnNewDocument();
    BuildDemoStation(doc, {.objects = 0, .seed = 1, .tables = true});
    ASSERT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/Demo.lcp"));
    MoveADevice(doc);
    disk.refuses = [](const fs::path& p) { return p.filename() == "Demo.lcp"; };
    ui.answers = {true};
    const Outcome outcome = RunAndSave(doc, ui, FindCommand(cmd::kReadInputBoard)->run);
    EXPECT_EQ(outcome.GetKind(), Outcome::Kind::kFailed);
    for (const Outcome::Message& m : outcome.Messages()) EXPECT_NE(m.text, kMsgTransferDone);
}

// A command that is not done is not saved.
TEST(RunAndSave, ARefusedCommandSavesNothing) {
    MemoryFileStore disk;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui, disk);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(VELKOR_MEMORY_ROOT "/st/S.lcp"));
    const auto before = disk.files;
    ui.answers = {false};  // no to the question
    const Outcome outcome = RunAndSave(doc, ui, FindCommand(cmd::kRepeatSectionIo)->run);
    EXPECT_EQ(outcome.GetKind(), Outcome::Kind::kCancelled);
    EXPECT_TRUE(disk.files == before);
}

}  // namespace
}  // namespace velkor
