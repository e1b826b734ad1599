#include <gtest/gtest.h>

#include "common/Files.h"
#include "devices/Label.h"
#include "document/CVelkorDoc.h"
#include "document/Recovery.h"
#include "support/ScriptedInteraction.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::ScriptedInteraction;
using testing::TempDir;

// A copy is made without touching the document or the station's own
// folder; the copies of this process are its own and never offered; a
// copy whose replacement a stop cut short is offered whole.
TEST(RecoveryStore, CopiesLeaveTheDocumentAsItWasAndSurviveAnInterruptedReplacement) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    doc.AddObject(std::make_unique<Label>());
    ui.log.clear();

    RecoveryStore store(dir / "recovery");
    ASSERT_TRUE(store.Save(doc, 7, 1000));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.PathName(), dir / "S.lcp");
    EXPECT_TRUE(ui.log.empty());  // no question, no message
    EXPECT_TRUE(store.LeftBehind().empty());

    // The same copy as a process long gone left it (pid above Linux's
    // limit), once as it stands and once cut short between its halves.
    const fs::path mine = dir / "recovery" / (std::to_string(CurrentProcessId()) + "-7");
    fs::rename(mine, dir / "recovery" / "4194305-1.new");
    fs::create_directories(dir / "recovery" / "4194305-1.old");
    auto left = store.LeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].original, PathToUtf8(dir / "S.lcp"));
    EXPECT_EQ(left[0].savedAt, 1000);
    EXPECT_EQ(left[0].folder.filename(), "4194305-1");
    EXPECT_FALSE(fs::exists(dir / "recovery" / "4194305-1.old"));

    CVelkorDoc restored(ui);
    ASSERT_TRUE(restored.OnOpenDocument(left[0].station));
    EXPECT_EQ(restored.Objects().size(), 1u);
    RecoveryStore::Discard(left[0]);
    EXPECT_TRUE(store.LeftBehind().empty());
    EXPECT_TRUE(fs::is_empty(dir / "recovery"));
}

// A copy whose station file was written after it is marked older than the
// disk, also when it was made of a station not yet on disk; the question
// says so and defaults to 放弃.
TEST(RecoveryStore, ACopyKnowsWhetherTheStationWasWrittenAfterIt) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    doc.AddObject(std::make_unique<Label>());
    RecoveryStore store(dir / "recovery");
    const auto leftBehind = [&] {
        // As a process long gone left it (pid above Linux's limit).
        const fs::path mine = dir / "recovery" / (std::to_string(CurrentProcessId()) + "-1");
        if (fs::exists(mine)) fs::rename(mine, dir / "recovery" / "4194305-1");
        auto left = store.LeftBehind();
        EXPECT_EQ(left.size(), 1u);
        return left.empty() ? RecoveryCopy{} : left[0];
    };
    ASSERT_TRUE(store.Save(doc, 1, 1000));
    RecoveryCopy copy = leftBehind();
    EXPECT_TRUE(copy.stationStamp);
    EXPECT_FALSE(copy.olderThanStation);
    const RecoveryQuestion fresh = AskAboutCopy(copy, false);
    EXPECT_FALSE(fresh.discardByDefault);
    EXPECT_EQ(fresh.text.find("没有正常退出"), std::string::npos);
    EXPECT_EQ(AskAboutCopy(copy, true).text.rfind("Velkor 上次没有正常退出。\n找到“", 0), 0u);

    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    copy = leftBehind();
    EXPECT_TRUE(copy.olderThanStation);
    const RecoveryQuestion older = AskAboutCopy(copy, false);
    EXPECT_TRUE(older.discardByDefault);
    EXPECT_NE(older.text.find("恢复后再保存会覆盖较新的内容"), std::string::npos) << older.text;

    // A copy restored and kept again keeps the stamp it was made on.
    fs::remove_all(dir / "recovery");
    ASSERT_TRUE(store.Save(doc, 1, 1000, &copy));
    EXPECT_TRUE(leftBehind().olderThanStation);
}

// A copy made while its station was not on disk compares its own time with
// the station file's once one appears: written after the copy, it is newer.
TEST(RecoveryStore, ACopyOfAStationNotOnDiskIsOlderOnceANewerStationAppears) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    fs::remove(dir / "S.lcp");
    RecoveryStore store(dir / "recovery");
    ASSERT_TRUE(store.Save(doc, 1, std::time(nullptr) - 100));
    fs::rename(dir / "recovery" / (std::to_string(CurrentProcessId()) + "-1"),
               dir / "recovery" / "4194305-1");
    auto left = store.LeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].stationStamp);
    EXPECT_FALSE(left[0].olderThanStation);
    testing::WriteBytes(dir / "S.lcp", {1});
    left = store.LeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].olderThanStation);
}

// A program's mark is its own while it runs; a mark left by a process no
// longer running is reported once.
TEST(RecoveryStore, AProgramThatDidNotEndNormallyIsSaidOnce) {
    TempDir dir;
    RecoveryStore store(dir / "recovery");
    store.BeginSession();
    EXPECT_FALSE(store.ProgramEndedAbnormally());
    testing::WriteBytes(dir / "recovery" / "4194305.session", {});
    EXPECT_TRUE(store.ProgramEndedAbnormally());
    EXPECT_FALSE(store.ProgramEndedAbnormally());
    store.EndSession();
    EXPECT_TRUE(fs::is_empty(dir / "recovery"));
}

// A program given a dead one's process id (after a restart) is not that
// program: the dead one's copies are offered and its end is reported, also
// when the id is this program's own.
TEST(RecoveryStore, AReusedProcessIdDoesNotHideWhatADeadProgramLeft) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    doc.AddObject(std::make_unique<Label>());
    RecoveryStore store(dir / "recovery");
    ASSERT_TRUE(store.Save(doc, 1, 1000));
    const fs::path mine = dir / "recovery" / (std::to_string(CurrentProcessId()) + "-1");
    const auto about = testing::ReadBytes(mine / "recovery.txt");
    const std::string text(about.begin(), about.end());
    ASSERT_NE(text.find("start\t" + ProcessStartMark(CurrentProcessId())), std::string::npos)
        << text;
    EXPECT_TRUE(store.LeftBehind().empty());

    // The same copy, written by an earlier program of this id.
    std::string earlier = text;
    earlier.replace(earlier.find("start\t"), std::string::npos, "start\t1@earlier-boot\n");
    testing::WriteBytes(mine / "recovery.txt",
                        std::vector<uint8_t>(earlier.begin(), earlier.end()));
    auto left = store.LeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].folder, mine);

    // Its session mark likewise.
    store.BeginSession();
    EXPECT_FALSE(store.ProgramEndedAbnormally());
    const std::string mark = "start\t1@earlier-boot\n";
    testing::WriteBytes(dir / "recovery" / (std::to_string(CurrentProcessId()) + ".session"),
                        std::vector<uint8_t>(mark.begin(), mark.end()));
    EXPECT_TRUE(store.ProgramEndedAbnormally());
}

}  // namespace
}  // namespace velkor
