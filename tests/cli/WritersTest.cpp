// Two writers on one station take turns: a writing command waits for the
// one that holds the station and then reads what that one saved, or refuses
// after a while, naming who holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CliRun.h"
#include "common/Files.h"
#include "common/StationLock.h"
#include "document/CVelkorDoc.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"

namespace velkor::cli {
namespace {

using velkor::testing::Cli;
using velkor::testing::CliRun;
using velkor::testing::Fixture;
using velkor::testing::ReadBytes;
using velkor::testing::ScriptedInteraction;
using velkor::testing::TempDir;

TEST(Writers, ASecondWriterWaitsAndThenReadsWhatTheFirstSaved) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path()), "--tables"}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    std::string refusal;
    auto held = StationLock::Take(dir.Path(), kStationLockWait, refusal);
    ASSERT_TRUE(held) << refusal;

    // The command starts while the station is held: it waits.
    CliRun run{};
    std::thread second([&] {
        run = Cli({"props", PathToUtf8(station), "0", "--set", "名称=ZZZ", "--group", "设备信息",
                   "--save"});
    });
    // Meanwhile the holder changes a table and saves.
    ScriptedInteraction ui;
    {
        CVelkorDoc doc(ui);
        ASSERT_TRUE(doc.OnOpenDocument(station));
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(u"HOLDER");
        Fixture(doc).Io().Append(kSectionTable, row);
        ASSERT_TRUE(doc.OnSaveDocument(station));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held.reset();
    second.join();
    EXPECT_EQ(run.code, 0) << run.err;

    // Both edits are in the station.
    CVelkorDoc after(ui);
    ASSERT_TRUE(after.OnOpenDocument(station));
    EXPECT_NE(after.Io().FindByName(u"HOLDER"), nullptr);
    const CliRun props = Cli({"props", PathToUtf8(station), "0"});
    EXPECT_NE(props.out.find("ZZZ"), std::string::npos) << props.out;
}

TEST(Writers, AWriterRefusesAfterAWhileNamingWhoHoldsTheStation) {
    TempDir dir;
    ASSERT_EQ(Cli({"demo", PathToUtf8(dir.Path())}).code, 0);
    const fs::path station = dir / "Demo.lcp";
    const auto before = ReadBytes(station);
    std::string refusal;
    auto held = StationLock::Take(dir.Path(), kStationLockWait, refusal);
    ASSERT_TRUE(held) << refusal;

    const auto start = std::chrono::steady_clock::now();
    const CliRun run = Cli({"resave", PathToUtf8(station)});
    EXPECT_GE(std::chrono::steady_clock::now() - start, kStationLockWait);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("车站正在被另一个程序修改：" + PathToUtf8(dir.Path())),
              std::string::npos)
        << run.err;
    // This test program holds it: its process is named.
    EXPECT_NE(run.err.find("进程 " + std::to_string(::getpid())), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(station), before);

    // Readers do not wait for writers.
    EXPECT_EQ(Cli({"info", PathToUtf8(station)}).code, 0);
    held.reset();
    EXPECT_EQ(Cli({"resave", PathToUtf8(station)}).code, 0);
}

}  // namespace
}  // namespace velkor::cli
