#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Where tests keep stations in a store in memory: a path that is absolute
// on every system (on Windows a path needs its drive to be one), to put
// before "/S.lcp" as a literal.
#ifdef _WIN32
#define VELKOR_MEMORY_ROOT "C:"
#else
#define VELKOR_MEMORY_ROOT ""
#endif

namespace velkor::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // A name inside it, given as UTF-8 text (as every name in the program
    // is) or as a path.
    std::filesystem::path operator/(const std::string& utf8) const {
        return path_ / std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }
    std::filesystem::path operator/(const char* utf8) const { return *this / std::string(utf8); }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Runs with the working folder set, and puts the previous one back.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
// Hex dump "FF FE FF 02" of a byte range, for readable failure messages.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = SIZE_MAX);

// What the system says when a file is not there, when a file stands where
// a folder on the way to it should be, and when that folder is not there:
// the words each system uses, as the messages that carry the system's
// reason show them.
std::string NoSuchFileText();
std::string NotAFolderText();
std::string NoSuchFolderText();

// A path written with '/' as the system shows it in messages.
std::string Shown(const std::string& path);

// Runs a program as a process of its own with the arguments (UTF-8) and
// waits for it: its exit code, with what it wrote to stdout and stderr.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

// Makes this process's local time UTC, so that the times generated files
// write do not depend on the machine's time zone.
void UseUtcLocalTime();

// The id of another process that runs (and stays running) while the test
// does, whose start the system tells: the test runner's parent on POSIX
// systems, another of the session's processes on Windows.
long AnotherRunningProcess();

}  // namespace velkor::testing
