// Autosave and recovery: a desktop program killed after an edit loses at
// most the minutes since its last recovery copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "demo/DemoStation.h"
#include "devices/Label.h"
#include "shell/CMainFrame.h"
#include "shell/CVelkorApp.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::ScriptedInteraction;
using velkor::testing::TempDir;

bool CopyWritten(const fs::path& root) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (fs::exists(it->path() / "recovery.txt")) return true;
    }
    return false;
}

// No copy folder left in the recovery folder (a running program's mark
// is not a copy).
bool NoCopyLeft(const fs::path& root) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) return false;
    }
    return true;
}

void SaveDemo(const fs::path& station) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    ASSERT_TRUE(doc.OnSaveDocument(station));
}

// Runs RecoveryProgram.RunsUntilKilled (this test program started again)
// on the station until `until` holds, then kills it.
void RunProgramAndKill(const fs::path& station, const fs::path& recovery, bool saveAfterCopy,
                       const std::function<bool()>& until) {
    std::fflush(nullptr);
    const pid_t program = ::fork();
    if (program == 0) {
        ::setenv("VELKOR_RECOVERY_STATION", station.c_str(), 1);
        ::setenv("VELKOR_RECOVERY_FOLDER", recovery.c_str(), 1);
        if (saveAfterCopy) ::setenv("VELKOR_RECOVERY_SAVE_AFTER_COPY", "1", 1);
        // The one test, whatever share of the tests this run was given.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        const char* args[] = {"velkor_gui_tests", "--gtest_filter=RecoveryProgram.RunsUntilKilled",
                              nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(args));
        ::_exit(127);
    }
    ASSERT_GT(program, 0);
    QElapsedTimer waited;
    waited.start();
    while (!until() && waited.elapsed() < 60000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(program, SIGKILL);
    int status = 0;
    ::waitpid(program, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended by itself: " << status;
}

TEST(Recovery, AKilledProgramsEditIsOfferedAtTheNextStartAndANormalCloseLeavesNoCopy) {
    TempDir dir;
    const fs::path station = dir / "S.lcp";
    const fs::path recovery = dir / "recovery";
    SaveDemo(station);
    const auto saved = ReadBytes(station);

    // The program opens the station, makes an edit and runs until it is
    // killed, autosaving every second.
    RunProgramAndKill(station, recovery, false, [&] { return CopyWritten(recovery); });
    ASSERT_TRUE(CopyWritten(recovery));
    // The station's own file was never touched.
    EXPECT_EQ(ReadBytes(station), saved);

    // The next start offers the copy with its station and time, and restores it.
    ScriptedInteraction ui;
    CVelkorApp app(&ui);
    app.UseRecoveryFolder(recovery);
    std::vector<RecoveryCopy> offered;
    std::vector<RecoveryQuestion> asked;
    app.askRecovery = [&](const RecoveryCopy& copy, const RecoveryQuestion& question) {
        offered.push_back(copy);
        asked.push_back(question);
        return 1;
    };
    app.MainFrame().show();
    app.OfferRecoveries();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].original, PathToUtf8(station));
    EXPECT_GT(offered[0].savedAt, 0);
    EXPECT_FALSE(offered[0].olderThanStation);
    EXPECT_EQ(asked[0].text.rfind("Velkor 上次没有正常退出。", 0), 0u) << asked[0].text;
    EXPECT_FALSE(asked[0].discardByDefault);
    CChildFrame* child = app.MainFrame().ActiveChild();
    ASSERT_NE(child, nullptr);
    CVelkorDoc& doc = child->Doc();
    EXPECT_EQ(doc.PathName(), station);
    EXPECT_TRUE(doc.IsModified());
    const auto edited = std::find_if(doc.Objects().begin(), doc.Objects().end(), [](const auto& o) {
        const auto* label = dynamic_cast<const Label*>(o);
        return label && label->text == u"杀死之前的修改";
    });
    EXPECT_NE(edited, doc.Objects().end()) << "the edit before the kill is lost";
    // Restored copies are not offered twice.
    offered.clear();
    app.OfferRecoveries();
    EXPECT_TRUE(offered.empty());

    // Saved to its own file, then closed normally: no copy is left.
    ASSERT_TRUE(child->Save());
    EXPECT_NE(ReadBytes(station), saved);
    app.MainFrame().close();
    EXPECT_TRUE(NoCopyLeft(recovery));
}

// Autosave, another edit, 保存, kill: the copy made before the save holds
// older work than the disk and is not offered.
TEST(Recovery, ASaveRemovesTheCopyItMadeOlderThanTheDisk) {
    TempDir dir;
    const fs::path station = dir / "S.lcp";
    const fs::path recovery = dir / "recovery";
    SaveDemo(station);
    const auto before = ReadBytes(station);
    RunProgramAndKill(station, recovery, true, [&] { return fs::exists(dir / "saved"); });
    ASSERT_TRUE(fs::exists(dir / "saved"));
    ASSERT_NE(ReadBytes(station), before);
    EXPECT_TRUE(NoCopyLeft(recovery));

    ScriptedInteraction ui;
    CVelkorApp app(&ui);
    app.UseRecoveryFolder(recovery);
    int offers = 0;
    app.askRecovery = [&](const RecoveryCopy&, const RecoveryQuestion&) { return ++offers, 1; };
    app.MainFrame().show();
    app.OfferRecoveries();
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(app.MainFrame().Children().empty());
}

// A copy put off with 以后再说 is offered at the next start again, but after
// a normal quit it is not said that the program ended abnormally; a copy
// older than the station file on disk is offered with 放弃 as the default.
TEST(Recovery, APutOffCopyIsAskedAgainWithoutSayingTheProgramFailed) {
    TempDir dir;
    const fs::path station = dir / "S.lcp";
    const fs::path recovery = dir / "recovery";
    SaveDemo(station);
    RunProgramAndKill(station, recovery, false, [&] { return CopyWritten(recovery); });
    std::vector<RecoveryQuestion> asked;
    const auto start = [&](int answer) {
        ScriptedInteraction ui;
        CVelkorApp app(&ui);
        app.UseRecoveryFolder(recovery);
        app.askRecovery = [&](const RecoveryCopy&, const RecoveryQuestion& question) {
            asked.push_back(question);
            return answer;
        };
        app.OfferRecoveries();
    };  // each start ends normally
    start(-1);
    start(-1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].text.find("上次没有正常退出"), std::string::npos);
    EXPECT_EQ(asked[1].text.find("没有正常退出"), std::string::npos) << asked[1].text;
    EXPECT_FALSE(asked[1].discardByDefault);

    // Another program writes the station file: the copy is now older.
    {
        ScriptedInteraction ui;
        CVelkorDoc doc(ui);
        ASSERT_TRUE(doc.OnOpenDocument(station));
        ASSERT_FALSE(doc.Objects().empty());
        testing::MoveADevice(doc);
        ASSERT_TRUE(doc.OnSaveDocument(station));
    }
    start(0);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[2].discardByDefault);
    EXPECT_NE(asked[2].text.find("副本可能比磁盘上的车站旧"), std::string::npos) << asked[2].text;
    EXPECT_TRUE(NoCopyLeft(recovery));
}

// The program that the test above kills; it runs only when started by it.
TEST(RecoveryProgram, RunsUntilKilled) {
    const char* station = std::getenv("VELKOR_RECOVERY_STATION");
    const char* recovery = std::getenv("VELKOR_RECOVERY_FOLDER");
    if (!station || !recovery) GTEST_SKIP() << "started by the recovery test only";
    ScriptedInteraction ui;
    CVelkorApp app(&ui);
    app.UseRecoveryFolder(recovery);
    app.SetAutosaveMinutes(1.0 / 60);
    app.MainFrame().show();
    ASSERT_TRUE(app.OpenDocument(QString::fromUtf8(station)));
    ASSERT_EQ(app.MainFrame().Children().size(), 1u);
    auto label = std::make_unique<Label>();
    label->text = u"杀死之前的修改";
    label->SetDragPoints({40, 30}, {40, 30});
    CChildFrame* child = app.MainFrame().Children().front();
    child->Doc().AddObject(std::move(label));
    // Asked by the test: once the first copy is written, another edit and
    // 保存, then a mark beside the station for the test to kill on.
    QTimer poll;
    if (std::getenv("VELKOR_RECOVERY_SAVE_AFTER_COPY")) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!CopyWritten(recovery)) return;
            poll.stop();
            auto second = std::make_unique<Label>();
            second->text = u"保存之前的修改";
            second->SetDragPoints({80, 30}, {80, 30});
            child->Doc().AddObject(std::move(second));
            if (!child->Save()) ::_exit(4);
            velkor::testing::WriteBytes(fs::path(station).parent_path() / "saved", {});
        });
        poll.start(20);
    }
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    ::_exit(3);  // not killed in a minute: the test reports it
}

}  // namespace
}  // namespace velkor::gui
