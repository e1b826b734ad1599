/*
 * Helpers for tests. They create temporary folders under random names and remove them on
 * destruction, read and write whole files as bytes, and render bytes as hex for failure messages.
 * They also give the system's wording for missing files and folders and show paths as messages do.
 * They run a program as a child process whose stdout and stderr go to files in a temporary folder
 * that are read back once it ends, find a process other than this one, and force local time to
 * UTC.
 */
#include "support/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <tlhelp32.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fstream>
#include <random>
#include <stdexcept>

#include "common/Files.h"
#include "common/Platform.h"

namespace velkor::testing {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // Up to 100 random names are tried: create_directory returns false when the name already
    // exists, so a clash just draws another number, and only 100 clashes in a row reach the throw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = base / ("velkor-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is simply left behind.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    // If the file cannot be opened the stream yields nothing and the result is an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    // Stops at the end of the bytes or after count bytes, whichever comes first, so a start past
    // the end gives "" and the SIZE_MAX default means "to the end"; {0xAB, 0x05} gives "AB 05".
    for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
        if (!s.empty()) s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string NoSuchFileText() {
#ifdef _WIN32
    // Windows error numbers are shifted by kSystemErrorBase before lookup, while POSIX errno
    // values are passed unchanged.
    return SystemErrorText(kSystemErrorBase + ERROR_FILE_NOT_FOUND);
#else
    return SystemErrorText(ENOENT);
#endif
}

std::string NotAFolderText() {
#ifdef _WIN32
    return SystemErrorText(kSystemErrorBase + ERROR_PATH_NOT_FOUND);
#else
    return SystemErrorText(ENOTDIR);
#endif
}

std::string NoSuchFolderText() {
#ifdef _WIN32
    return SystemErrorText(kSystemErrorBase + ERROR_PATH_NOT_FOUND);
#else
    return SystemErrorText(ENOENT);
#endif
}

std::string Shown(const std::string& path) {
    // The bytes are taken as UTF-8 so non-ASCII names survive, and PathToUtf8 gives them back with
    // the separators the system uses.
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    return PathToUtf8(p);
}

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // The output files live here and are read before the folder is removed on return.
    TempDir dir;
    const std::filesystem::path out = dir / "out.txt";
    const std::filesystem::path err = dir / "err.txt";
    ProgramRun run;
#ifdef _WIN32
    // A path the build wrote on the Linux side of a cross build ("/work/...")
    // is on Wine's drive Z:.
    std::filesystem::path exe = program;
    // A path with a root directory but no drive, such as "/work/bin/t", becomes "Z:\work\bin\t".
    if (!exe.has_root_name() && exe.has_root_directory())
        exe = std::filesystem::path("Z:\\") / exe.relative_path();
    exe.make_preferred();
    // The command line as Windows programs split it: each argument quoted,
    // quotes and the backslashes before them escaped.
    auto quoted = [](const std::wstring& arg) {
        std::wstring q = L"\"";
        size_t slashes = 0;
        for (wchar_t c : arg) {
            if (c == L'\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote are doubled plus one to escape it, backslashes before
            // anything else stay as they are, and trailing ones are doubled so the closing quote
            // stays a quote: a\"b becomes "a\\\"b".
            q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
            slashes = 0;
            q += c;
        }
        q.append(2 * slashes, L'\\');
        return q + L"\"";
    };
    std::wstring line = quoted(exe.wstring());
    for (const std::string& a : args) line += L" " + quoted(PathFromUtf8(a).wstring());
    // The files are opened inheritable and CreateProcessW is told to inherit handles, so the child
    // writes straight into them.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto open = [&](const std::filesystem::path& f) {
        return ::CreateFileW(f.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE outFile = open(out);
    HANDLE errFile = open(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    // If the process cannot be started, run.code stays -1 and the outputs are whatever the empty
    // files hold.
    if (::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        run.code = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(outFile);
    ::CloseHandle(errFile);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptors 1 and 2 are opened on the files before the program starts.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv[0] is the program path; argv points into all, which must outlive the spawn.
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal, or a spawn that fails, leaves code at -1.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
    // Read only after the child has ended and the handles are closed, so everything written is
    // there.
    const auto text = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    run.out = text(out);
    run.err = text(err);
    return run;
}

long AnotherRunningProcess() {
#ifdef _WIN32
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    long found = 0;
    // The first process that is neither id 0 nor this one and whose start ticks ProcessStartTicks
    // can report is taken; with none, 0 is returned.
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
         more = ::Process32NextW(snapshot, &entry)) {
        const long pid = static_cast<long>(entry.th32ProcessID);
        if (pid != 0 && pid != CurrentProcessId() && !ProcessStartTicks(pid).empty()) found = pid;
    }
    ::CloseHandle(snapshot);
    return found;
#else
    return static_cast<long>(::getppid());
#endif
}

void UseUtcLocalTime() {
#ifdef _WIN32
    // TZ must be set before tzset, which rereads it for later local-time conversions.
    _putenv_s("TZ", "UTC");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
}

}  // namespace velkor::testing
