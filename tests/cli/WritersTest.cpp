// Two writers on one station take turns: a writing command waits for the
// one that holds the station and then reads what that one saved, or refuses
// after a while, naming who holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "CliRun.h"
#include "common/Files.h"
#include "common/StationLock.h"
#include "document/CVelkorDoc.h"
#include "support/LockHolder.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"

namespace velkor::cli {
namespace {

using velkor::testing::Cli;
using velkor::testing::CliRun;
using velkor::testing::Fixture;
using velkor::testing::LockHolder;
using velkor::testing::ReadBytes;
using velkor::testing::ScriptedInteraction;
using velkor::testing::TempDir;

// A writer's wait for the station, shortened so that a test of the refusal
// does not sit out the five seconds a designer gets.
class ShortLockWait {
public:
    ShortLockWait() { ::setenv("VELKOR_LOCK_WAIT", "300", 1); }
    ~ShortLockWait() { ::unsetenv("VELKOR_LOCK_WAIT"); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;
};

TEST(Writers, TheWaitIsFiveSecondsUnlessTheEnvironmentSaysHowLong) {
    struct Case {
        const char* value;
        long long ms;
    };
    for (const Case& c : std::vector<Case>{{nullptr, 5000},
                                           {"300", 300},
                                           {"0", 0},
                                           {"600000", 600000},
                                           {"600001", 5000},
                                           {"-1", 5000},
                                           {"3s", 5000},
                                           {"", 5000}}) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) {
            ::setenv("VELKOR_LOCK_WAIT", c.value, 1);
        } else {
            ::unsetenv("VELKOR_LOCK_WAIT");
        }
        EXPECT_EQ(StationLockWait().count(), c.ms);
    }
    ::unsetenv("VELKOR_LOCK_WAIT");
}

TEST(Writers, ASecondWriterWaitsAndThenReadsWhatTheFirstSaved) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--tables"}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    // Another program holds the station and, while it holds it, changes a
    // table and saves.
    LockHolder holder(dir.Path(), [&] {
        ScriptedInteraction ui;
        CVelkorDoc doc(ui);
        if (!doc.OnOpenDocument(station)) return;
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(u"HOLDER");
        Fixture(doc).Io().Append(kSectionTable, row);
        (void)doc.OnSaveDocument(station);
    });
    ASSERT_TRUE(holder.Held());

    // The command starts while the station is held: it waits.
    CliRun run{};
    std::thread second([&] {
        run = Cli({"props", PathToUtf8(station), "0", "--set", "名称=ZZZ", "--group", "设备信息",
                   "--save"});
    });
    holder.Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.Release();
    second.join();
    EXPECT_EQ(run.code, 0) << run.err;

    // Both edits are in the station.
    ScriptedInteraction ui;
    CVelkorDoc after(ui);
    ASSERT_TRUE(after.OnOpenDocument(station));
    EXPECT_NE(after.Io().FindByName(u"HOLDER"), nullptr);
    const CliRun props = Cli({"props", PathToUtf8(station), "0"});
    EXPECT_NE(props.out.find("ZZZ"), std::string::npos) << props.out;
}

TEST(Writers, AWriterRefusesAfterAWhileNamingWhoHoldsTheStation) {
    const ShortLockWait wait;
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    const auto before = ReadBytes(station);
    LockHolder holder(dir.Path());
    ASSERT_TRUE(holder.Held());

    const auto start = std::chrono::steady_clock::now();
    const CliRun run = Cli({"resave", PathToUtf8(station)});
    EXPECT_GE(std::chrono::steady_clock::now() - start, StationLockWait());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("车站正在被另一个程序修改：" + PathToUtf8(dir.Path())),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("；等待 0.3 秒后仍未结束，已取消。"), std::string::npos) << run.err;
    // The holder's process is named.
    EXPECT_NE(run.err.find("进程 " + std::to_string(holder.Pid())), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(station), before);

    // Readers do not wait for writers.
    EXPECT_EQ(Cli({"info", PathToUtf8(station)}).code, 0);
    holder.Release();
    EXPECT_EQ(Cli({"resave", PathToUtf8(station)}).code, 0);
}

TEST(Writers, ASaveOverAStationAnotherProgramSavedSinceItWasReadIsRefused) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--tables"}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(station));
    Row row = IoTables::NewRow(kSectionTable);
    row.SetName(u"DESK");
    Fixture(doc).Io().Append(kSectionTable, row);
    EXPECT_TRUE(doc.UnchangedOnDisk());

    // Another program saves the station while the document is open.
    ASSERT_EQ(Cli({"props", PathToUtf8(station), "0", "--set", "名称=ZZZ", "--group", "设备信息",
                   "--save"})
                  .code,
              0);
    const auto theirs = ReadBytes(station);
    EXPECT_FALSE(doc.UnchangedOnDisk());

    // By default the save refuses and says why; nothing is written.
    const Outcome refused = doc.OnSaveDocument(station);
    EXPECT_EQ(refused.GetStatus().GetCode(), Status::Code::kChanged);
    // The files it changed are named: the station file and its companion
    // (the tables it wrote again hold the same bytes).
    const std::string expected =
        kMsgChangedOnDisk + PathToUtf8(station) + "\n" + kMsgChangedFiles + "Demo.lcp、LCPData.lcp";
    EXPECT_EQ(refused.GetStatus().Message(), expected);
    EXPECT_EQ(testing::Warnings(refused), std::vector<std::string>{expected});
    EXPECT_EQ(ReadBytes(station), theirs);
    EXPECT_TRUE(doc.IsModified());

    // Keeping both: a save elsewhere is no conflict.
    ASSERT_TRUE(doc.OnSaveDocument(dir / "Mine.lcp"));
    EXPECT_EQ(ReadBytes(station), theirs);

    // Overwriting is asked for; afterwards the document matches the disk.
    CVelkorDoc again(ui);
    ASSERT_TRUE(again.OnOpenDocument(station));
    ASSERT_EQ(Cli({"props", PathToUtf8(station), "0", "--set", "名称=YYY", "--group", "设备信息",
                   "--save"})
                  .code,
              0);
    EXPECT_FALSE(again.UnchangedOnDisk());
    ASSERT_TRUE(again.OnSaveDocument(station, CVelkorDoc::IfChanged::Overwrite));
    EXPECT_TRUE(again.UnchangedOnDisk());
    EXPECT_TRUE(again.OnSaveDocument(station));
}

TEST(Writers, ADesktopSaveWaitsForAWriterAndThenRefusesNamingIt) {
    const ShortLockWait wait;
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(station));
    const auto before = ReadBytes(station);

    LockHolder holder(dir.Path());
    ASSERT_TRUE(holder.Held());
    const auto start = std::chrono::steady_clock::now();
    const Status saved = doc.OnSaveDocument(station).GetStatus();
    EXPECT_GE(std::chrono::steady_clock::now() - start, StationLockWait());
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.Message().find("车站正在被另一个程序修改："), std::string::npos)
        << saved.Message();
    EXPECT_NE(saved.Message().find("进程 " + std::to_string(holder.Pid())), std::string::npos)
        << saved.Message();
    EXPECT_EQ(ReadBytes(station), before);

    holder.Release();
    EXPECT_TRUE(doc.OnSaveDocument(station));
}

TEST(Writers, AStationOpenedReadOnlyIsSavedOnlyElsewhere) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    const auto before = ReadBytes(station);
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.SetReadOnly(true);
    ASSERT_TRUE(doc.OnOpenDocument(station));
    EXPECT_TRUE(doc.IsReadOnly());

    const Outcome refused = doc.OnSaveDocument(station);
    EXPECT_EQ(refused.GetStatus().GetCode(), Status::Code::kUnsupported);
    EXPECT_EQ(testing::Warnings(refused), std::vector<std::string>{kMsgReadOnly});
    EXPECT_EQ(ReadBytes(station), before);

    // Saved elsewhere, it is that file's document, and no longer read-only.
    const fs::path copy = dir / "copy" / "Demo.lcp";
    fs::create_directories(copy.parent_path());
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    EXPECT_FALSE(doc.IsReadOnly());
    EXPECT_TRUE(doc.OnSaveDocument(copy));
}

}  // namespace
}  // namespace velkor::cli
