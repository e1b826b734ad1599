// The system's answers on Windows. Wide (UTF-16) calls throughout: the
// narrow ones speak the ANSI code page, which cannot hold every name.
// The build defines NOMINMAX and WIN32_LEAN_AND_MEAN for <windows.h>.
#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Platform.h"
#include "common/Text.h"

namespace velkor {

namespace {
std::string Utf8(const wchar_t* text, size_t n) {
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
}

// A process's creation time in 100 ns since 1601: a moment, so no later
// process shares it, whatever the boots between.
std::string CreationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
    const unsigned long long t =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(t);
}

// The creation time is a moment on the calendar, which names one process
// for good on its own; the boot part of a mark is kept for the mark's
// shape.
constexpr const char* kBootPart = "windows";
}  // namespace

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

std::string ProcessStartTicks(long pid) {
    if (pid <= 0) return {};
    if (pid == CurrentProcessId()) return CreationTime(::GetCurrentProcess());
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return {};
    const std::string t = CreationTime(process);
    ::CloseHandle(process);
    return t;
}

std::string ProcessStartMark(long pid) {
    const std::string ticks = ProcessStartTicks(pid);
    if (ticks.empty()) return {};
    return ticks + "@" + kBootPart;
}

bool OtherProcessRunning(long pid, const std::string& startMark) {
    if (pid <= 0 || pid == CurrentProcessId()) return false;
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        // No such process; a process this user may not look at runs.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    const std::string start = running ? CreationTime(process) : std::string();
    ::CloseHandle(process);
    if (!running) return false;
    if (startMark.empty() || start.empty()) return true;
    const std::string ticks = startMark.substr(0, startMark.find('@'));
    return ticks == start;
}

std::string CurrentUserName() {
    wchar_t name[257] = {};
    DWORD n = 257;
    if (::GetUserNameW(name, &n) && n > 0) return Utf8(name, n - 1);
    return {};
}

std::string HostName() {
    wchar_t name[256] = {};
    DWORD n = 256;
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &n)) return {};
    return Utf8(name, n);
}

bool LocalTime(std::time_t t, std::tm& local) { return localtime_s(&local, &t) == 0; }

std::string SystemErrorText(int error) {
    if (error < kSystemErrorBase) return std::strerror(error);
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error - kSystemErrorBase), 0, reinterpret_cast<LPWSTR>(&text),
        0, nullptr);
    if (n == 0 || !text) return "系统错误 " + std::to_string(error - kSystemErrorBase);
    std::string out = Utf8(text, n);
    ::LocalFree(text);
    // The system's sentence ends in a full stop and a line break; the
    // message it goes into goes on after it.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    if (out.ends_with("。")) out.resize(out.size() - std::strlen("。"));
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

void PrepareStandardStreams() {
    // Text mode would add a carriage return before every line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

void HideFile(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    ::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

void ReturnFreeMemory() { ::_heapmin(); }

void UseParentConsole() {
    // A window program has no standard streams unless they were handed to
    // it (a redirection) or it takes its parent's console.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN)
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (std::freopen("CONOUT$", "w", stdout) == nullptr) return;
    if (std::freopen("CONOUT$", "w", stderr) == nullptr) return;
}

const std::vector<std::string>& ChineseFaces() {
    // Windows' own faces first; those of Linux for a Windows that has them
    // (or Wine).
    static const std::vector<std::string> faces = {
        "Microsoft YaHei", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Segoe UI"};
    return faces;
}

}  // namespace velkor
