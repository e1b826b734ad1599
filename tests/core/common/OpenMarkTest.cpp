// A station open in a desktop program is marked beside its station file:
// another program sees who has it open, a mark whose program ended is none.
#include "common/OpenMark.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Files.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using velkor::testing::TempDir;

// The marks in the cases carry this machine's name. The buffer keeps its last byte zero, so the
// name stays terminated even when it is cut.
std::string HostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// Writes a mark's text where OpenMark keeps it, the way another program would. A failed ASSERT
// here ends only this helper, not the calling test.
void WriteMark(const fs::path& station, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(OpenMark::FileFor(station),
                                std::vector<uint8_t>(text.begin(), text.end())));
}

// A process of this machine that lives until it is ended.
struct Sleeper {
    // fork runs before the constructor body. In the child, pid is 0 and the child waits in pause
    // until it is killed, never returning into the test. In the parent, pid is the child's id.
    pid_t pid = ::fork();
    Sleeper() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // pid <= 0 covers a failed fork and the child itself. waitpid collects the killed child.
    void End() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ~Sleeper() { End(); }
};

TEST(OpenMark, ThisProgramsMarkIsNoOtherOpenerAndGoesWithIt) {
    TempDir dir;
    const fs::path station = dir / "Demo.lcp";
    {
        auto mark = OpenMark::Claim(station);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->File(), dir / ".Demo.lcp.velkor-open");
        EXPECT_TRUE(fs::exists(mark->File()));
        // A mark this program holds does not count as another opener.
        EXPECT_FALSE(OpenMark::OtherOpener(station));
    }
    // Leaving the scope destroys the mark, and its file goes with it.
    EXPECT_FALSE(fs::exists(dir / ".Demo.lcp.velkor-open"));
}

TEST(OpenMark, AnotherProgramsMarkIsToldWhileItsProgramRuns) {
    TempDir dir;
    const fs::path station = dir / "Demo.lcp";
    Sleeper other;
    // Tells this run of the pid from a later program given the same id. A mark carrying a
    // different start is taken as stale.
    const std::string start = ProcessStartMark(other.pid);
    struct Case {
        const char* what;
        std::string mark;
        bool told;
    };
    // Fields are separated by tabs: tag, user, host, pid, start and time. A mark from another host
    // is told, because its process cannot be looked up here. An unknown tag or a pid that is not a
    // number counts as no mark.
    const Case cases[] = {
        {"live program here",
         "velkor-open\tli\t" + HostName() + "\t" + std::to_string(other.pid) + "\t" + start +
             "\t2026-12-13 15:40\n",
         true},
        {"its id taken by a later program",
         "velkor-open\tli\t" + HostName() + "\t" + std::to_string(other.pid) + "\t1@another-boot" +
             "\t2026-12-13 15:40\n",
         false},
        {"another machine's, which cannot be looked up",
         "velkor-open\twang\tyard-pc\t1\t5@x\t2026-12-01 08:00\n", true},
        {"no mark of ours", "lock\tli\n", false},
        {"a bad process id", "velkor-open\tli\th\tabc\t\t2026\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMark(station, c.mark);
        EXPECT_EQ(OpenMark::OtherOpener(station).has_value(), c.told);
    }

    WriteMark(station, cases[0].mark);
    const auto opener = OpenMark::OtherOpener(station);
    ASSERT_TRUE(opener);
    EXPECT_EQ(DescribeOpener(*opener), "用户 li，主机 " + HostName() + "，自 2026-12-13 15:40 起");
    // Once its program has ended, the mark is left over and means nothing:
    // already while the ended program waits to be collected (a zombie), and
    // after.
    ::kill(other.pid, SIGKILL);
    siginfo_t info{};
    // WNOWAIT leaves the killed child unreaped as a zombie, so the next check sees a program that
    // has ended but has not been collected.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other.pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(OpenMark::OtherOpener(station));
    other.End();
    EXPECT_FALSE(OpenMark::OtherOpener(station));
}

TEST(OpenMark, AMarkAnotherProgramWroteOverOursStaysWhenWeClose) {
    TempDir dir;
    const fs::path station = dir / "Demo.lcp";
    const std::string theirs = "velkor-open\twang\tyard-pc\t1\t5@x\t2026-12-01 08:00\n";
    {
        auto mark = OpenMark::Claim(station);
        ASSERT_TRUE(mark);
        // Another program overwrites the mark while this one still holds it.
        WriteMark(station, theirs);
    }
    // On close the mark is removed only while it is still ours, so the other program's text is
    // left whole.
    const auto left = ReadWholeFile(OpenMark::FileFor(station));
    ASSERT_TRUE(left);
    EXPECT_EQ(std::string(left->begin(), left->end()), theirs);
}

}  // namespace
}  // namespace velkor
