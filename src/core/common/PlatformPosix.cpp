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
#include <string>
#include <vector>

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

namespace {
// The fields of /proc/PID/stat after the program's name, read once:
// "PID (COMM) STATE ...". The name may hold spaces and parentheses, so the
// fields are counted from its last ')'. [0] is the state, [19] the start.
std::vector<std::string> StatFields(long pid) {
    std::vector<std::string> out;
    if (pid <= 0) return out;
    const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return out;
    std::istringstream fields(stat.substr(close + 1));
    for (std::string field; fields >> field;) out.push_back(field);
    return out;
}

std::string StartTicks(const std::vector<std::string>& fields) {
    return fields.size() > 19 ? fields[19] : std::string();
}

std::string StartMark(const std::string& ticks) {
    static const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
    if (ticks.empty() || boot.empty()) return {};
    return ticks + "@" + boot;
}
}  // namespace

std::string ProcessStartTicks(long pid) { return StartTicks(StatFields(pid)); }

std::string ProcessStartMark(long pid) { return StartMark(ProcessStartTicks(pid)); }

bool OtherProcessRunning(long pid, const std::string& startMark) {
    if (pid <= 0 || pid == CurrentProcessId()) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    const std::vector<std::string> fields = StatFields(pid);
    // A program that has ended but whose parent has not yet collected it (a
    // zombie, for a moment after a crash) keeps its id; it holds no file and
    // writes nothing any more.
    if (!fields.empty() && (fields[0] == "Z" || fields[0] == "X")) return false;
    if (startMark.empty()) return true;
    // Compared as precisely as it was written; a start that cannot be read
    // now counts as the same process, so that a running save is never
    // taken for a dead one.
    const std::string ticks = StartTicks(fields);
    const std::string now = startMark.find('@') == std::string::npos ? ticks : StartMark(ticks);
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
