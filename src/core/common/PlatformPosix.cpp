// The system's answers on Linux and other POSIX systems: /proc for the
// start of a process, the password database for user names.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/Platform.h"

namespace velkor {

namespace {
std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

long CurrentProcessId() { return static_cast<long>(::getpid()); }

std::string ProcessStartTicks(long pid) {
    if (pid <= 0) return {};
    // "PID (COMM) STATE ...": the name may hold spaces and parentheses, so
    // the fields are counted from its last ')'. The start is the 22nd field,
    // the 20th after the name.
    const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < 20; ++i) {
        if (!(fields >> field)) return {};
    }
    return field;
}

std::string ProcessStartMark(long pid) {
    static const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
    const std::string ticks = ProcessStartTicks(pid);
    if (ticks.empty() || boot.empty()) return {};
    return ticks + "@" + boot;
}

bool OtherProcessRunning(long pid, const std::string& startMark) {
    if (pid <= 0 || pid == CurrentProcessId()) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    // A program that has ended but whose parent has not yet collected it (a
    // zombie, for a moment after a crash) keeps its id; it holds no file and
    // writes nothing any more.
    const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
    if (const size_t close = stat.rfind(") ");
        close != std::string::npos && close + 2 < stat.size()) {
        const char state = stat[close + 2];
        if (state == 'Z' || state == 'X') return false;
    }
    if (startMark.empty()) return true;
    // Compared as precisely as it was written; a start that cannot be read
    // now counts as the same process, so that a running save is never
    // taken for a dead one.
    const std::string now =
        startMark.find('@') == std::string::npos ? ProcessStartTicks(pid) : ProcessStartMark(pid);
    return now.empty() || now == startMark;
}

std::string CurrentUserName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool LocalTime(std::time_t t, std::tm& local) { return ::localtime_r(&t, &local) != nullptr; }

std::string SystemErrorText(int error) { return std::strerror(error); }

void PrepareStandardStreams() {}

void HideFile(const std::filesystem::path&) {}

void UseParentConsole() {}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

const std::vector<std::string>& ChineseFaces() {
    static const std::vector<std::string> faces = {"WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                                   "Noto Sans CJK", "DejaVu Sans"};
    return faces;
}

}  // namespace velkor
