#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "common/Files.h"
#include "support/TestFiles.h"

// The README's command-line examples run as they stand, in the folder of
// the demo station, one after the other.
namespace velkor::cli {
namespace {

namespace fs = std::filesystem;

// The indented lines of the README that start with "velkor-cli ", split at
// spaces (the examples need no quoting).
std::vector<std::vector<std::string>> ReadmeExamples() {
    std::ifstream in(VELKOR_README);
    std::vector<std::vector<std::string>> out;
    std::string line;
    const std::string prefix = "    velkor-cli ";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size()));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        out.push_back(std::move(args));
    }
    return out;
}

TEST(Readme, CommandLineExamplesRunAsWrittenInTheStationFolder) {
    const auto examples = ReadmeExamples();
    ASSERT_GE(examples.size(), 10u) << "the README's examples were not found";
    velkor::testing::TempDir dir;
    std::ostringstream out, err;
    ASSERT_EQ(RunCli({"demo", PathToUtf8(dir.Path())}, out, err), 0) << err.str();
    velkor::testing::InFolder in(dir.Path());
    for (const auto& args : examples) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        std::ostringstream o, e;
        EXPECT_EQ(RunCli(args, o, e), 0) << shown << "\n" << e.str();
    }
    // The outputs are in the station's folder.
    EXPECT_TRUE(fs::exists(dir / "ATS" / "AtsCmd.txt"));
    EXPECT_TRUE(fs::exists(dir / "元素表.xls"));
}

}  // namespace
}  // namespace velkor::cli
