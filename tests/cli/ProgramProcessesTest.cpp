// velkor-cli run as a user runs it, as a process of its own: on a station
// another program holds, and on every station of the corpus in a folder
// named in Chinese. On Windows (under Wine with code page 936) these are
// the tests of the program's arguments, its file store and its lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/Files.h"
#include "common/StationLock.h"
#include "support/TestFiles.h"

namespace velkor::program_processes {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;

const fs::path kProgram = VELKOR_CLI_PROGRAM;

std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) files[PathToUtf8(fs::relative(e.path(), root))] = ReadBytes(e);
    }
    return files;
}

// The copy keeps the corpus read-only as it is: the copy is made writable.
fs::path CopyStation(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from))
        fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(to))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    return to / "station.lcp";
}

std::vector<fs::path> Corpus() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const fs::path& root :
         {fs::path(VELKOR_FIXTURES_DIR) / "corpus", fs::path(VELKOR_SHARED_CORPUS_DIR)}) {
        if (!fs::is_directory(root, ec)) continue;
        for (const auto& e : fs::directory_iterator(root)) {
            if (fs::exists(e.path() / "station.lcp")) out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A station held by another program: the program waits, then refuses
// naming the folder, and changes nothing; once the folder is free it saves.
TEST(Processes, AStationAnotherProgramHoldsIsRefusedAfterTheWait) {
    TempDir dir;
    const auto stations = Corpus();
    ASSERT_FALSE(stations.empty());
    const fs::path folder = dir / "车站 甲";
    const fs::path station = CopyStation(stations.front(), folder);
    const auto before = FilesUnder(folder);
    {
        auto held = StationLock::Take(folder, StationLockWait());
        ASSERT_TRUE(held) << held.GetStatus().Message();
        const auto run = RunProgram(kProgram, {"resave", PathToUtf8(station)});
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("车站正在被另一个程序修改："), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("车站 甲"), std::string::npos) << run.err;
        EXPECT_EQ(FilesUnder(folder), before);
    }
    const auto run = RunProgram(kProgram, {"resave", PathToUtf8(station)});
    EXPECT_EQ(run.code, 0) << run.err;
}

// Every corpus station, in a folder named in Chinese, opened and saved by
// the program without an edit: every file keeps its bytes, and the dump of
// the station file names its objects.
TEST(Processes, EveryCorpusStationIsResavedByteForByte) {
    TempDir dir;
    const auto stations = Corpus();
    ASSERT_FALSE(stations.empty());
    for (size_t i = 0; i < stations.size(); ++i) {
        const fs::path& from = stations[i];
        SCOPED_TRACE(PathToUtf8(from));
        const fs::path folder =
            dir / ("站场 " + std::to_string(i) + " " + PathToUtf8(from.filename()));
        const fs::path station = CopyStation(from, folder);
        const auto before = FilesUnder(folder);
        const auto run = RunProgram(kProgram, {"resave", PathToUtf8(station)});
        ASSERT_EQ(run.code, 0) << run.err;
        const auto after = FilesUnder(folder);
        for (const auto& [name, bytes] : before) {
            const auto it = after.find(name);
            ASSERT_NE(it, after.end()) << name;
            EXPECT_TRUE(it->second == bytes) << name << " changed";
        }
        const auto dump = RunProgram(kProgram, {"dump", PathToUtf8(station)});
        EXPECT_EQ(dump.code, 0) << dump.err;
        EXPECT_NE(dump.out.find("\"objects\""), std::string::npos);
        // Output as it was written: no line end turned into CR LF.
        EXPECT_EQ(dump.out.find('\r'), std::string::npos);
    }
}

}  // namespace
}  // namespace velkor::program_processes
