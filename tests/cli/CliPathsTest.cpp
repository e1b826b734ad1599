#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "CliRun.h"
#include "Commands.h"
#include "common/Files.h"
#include "document/SaveRecord.h"
#include "support/TestFiles.h"

// A station named as a user types it: a bare file name in the station's
// folder, a path with "..", a folder reached through a symbolic link, a
// station file that is a link, folder names with spaces and Chinese.
namespace velkor::cli {
namespace {

namespace fs = std::filesystem;
using velkor::testing::InFolder;
using velkor::testing::TempDir;

using velkor::testing::Cli;
using velkor::testing::CliRun;

class CliPaths : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Cli({"demo", PathToUtf8(folder), "--tables"}).code, 0); }
    TempDir dir;
    const fs::path folder = dir / "车站 甲";
};

TEST_F(CliPaths, WritingCommandsTakeABareFileName) {
    InFolder in(folder);
    const std::vector<std::vector<std::string>> commands = {
        {"resave", "Demo.lcp"},
        {"transfer", "Demo.lcp", "--yes", "--save"},
        {"ats", "Demo.lcp", "--yes"},
        {"checks", "Demo.lcp"},
        {"zedev", "Demo.lcp"},
        {"elements", "Demo.lcp", "--save"},
        {"name-font", "Demo.lcp", "--face", "宋体", "--height", "12", "--save"},
        {"new", "New.lcp", "--demo"},
    };
    for (const auto& args : commands) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    }
    for (const char* file :
         {"ATS/AtsCmd.txt", "ATS/AtsCmd.bin", "ATS/码位表.xls", "CheckIOExcel/IO信息输入表.xls",
          "ZedevEzura/ZedevEzura.bin", "元素表.xls", "New.lcp", "x86/Section.le", "LCPData.lcp"}) {
        EXPECT_TRUE(fs::exists(folder / PathFromUtf8(file))) << file;
    }
}

// A station path that names a folder or a pipe is refused at once, naming
// the path and what it is, by the commands that read and those that write.
TEST_F(CliPaths, AFolderOrAPipeNamedAsTheStationIsSaidToBeOne) {
    fs::create_directory(folder / "folder.lcp");
    ASSERT_EQ(::mkfifo((folder / "pipe.lcp").c_str(), 0600), 0);
    struct Case {
        const char* file;
        std::string what;
    };
    for (const Case& c :
         {Case{"folder.lcp", SystemErrorText(EISDIR)}, Case{"pipe.lcp", kNotARegularFile}}) {
        for (const char* command : {"info", "resave"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            const std::string path = PathToUtf8(folder / c.file);
            const CliRun r = Cli({command, path});
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find(c.what + "：" + path), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliPaths, RelativePathsWithDotsAndLinkedFolders) {
    fs::create_directory(dir / "work");
    fs::create_directory_symlink(folder, dir / "linked");
    InFolder in(dir / "work");
    for (const char* station :
         {"../车站 甲/Demo.lcp", "../linked/Demo.lcp", "./../linked/../车站 甲/Demo.lcp"}) {
        const CliRun r = Cli({"ats", station, "--yes"});
        EXPECT_EQ(r.code, 0) << station << ": " << r.err;
        EXPECT_EQ(Cli({"resave", station}).code, 0) << station;
        fs::remove_all(folder / "ATS");
    }
    // Nothing was written where the command ran.
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

TEST_F(CliPaths, AStationFileThatIsALinkSavesTheFileItLinksTo) {
    fs::create_symlink(folder / "Demo.lcp", dir / "Link.lcp");
    // A save puts a new file in place: the station file's inode tells that
    // the save reached it.
    const auto Inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = Inode(folder / "Demo.lcp");
    // Without the record of its last save no file is known to hold what the
    // save writes, so the save writes every file anew.
    fs::remove(folder / kSaveRecordName);
    InFolder in(dir.Path());
    const CliRun r = Cli({"resave", "Link.lcp"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "Link.lcp"));
    EXPECT_NE(Inode(folder / "Demo.lcp"), before);
    // The tables went beside the station, not beside the link.
    EXPECT_FALSE(fs::exists(dir / "x86"));
    EXPECT_FALSE(fs::exists(dir / "LCPData.lcp"));
}

}  // namespace
}  // namespace velkor::cli
