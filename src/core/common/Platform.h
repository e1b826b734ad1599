#pragma once
// What Velkor asks of the operating system besides files: who and where it
// runs, which other processes run, the local time and the system's words
// for an error. One implementation per system (PlatformPosix.cpp,
// PlatformWindows.cpp); no other file of the program includes a system
// header.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace velkor {

// This process's id.
long CurrentProcessId();

// When a process started: "TICKS@BOOT" (the start's count since the
// system's boot, and the boot's id). With its id it names one process for
// good, where an id alone is given again to later processes (after a
// restart, or once the ids wrap). Empty when it cannot be told.
std::string ProcessStartMark(long pid);
// The count alone, which the names of temporary files carry.
std::string ProcessStartTicks(long pid);
// Whether a process other than this one runs with that id and, when
// `startMark` is given (a mark or ticks alone), that start: a process that
// took a dead one's id is not it. A file naming this process's own id was
// left by an earlier process that had the same id, or by this one; each
// caller says which it means.
bool OtherProcessRunning(long pid, const std::string& startMark = {});

// The name of the user this program runs as ("li"), or the user's number
// where the system has no name for it.
std::string CurrentUserName();
// This machine's name; empty when the system does not tell.
std::string HostName();

// The local time of `t`; false when the system cannot convert it.
bool LocalTime(std::time_t t, std::tm& local);

// What the system says of the error number `error` (an errno value, or on
// Windows a system error code above kSystemErrorBase), in the user's
// language where the system has it.
std::string SystemErrorText(int error);
// System error codes of Windows travel as kSystemErrorBase + code, so that
// they never meet an errno value of the same number.
inline constexpr int kSystemErrorBase = 1 << 20;

// Makes standard output and error carry the program's bytes as they are:
// no line end is changed on the way (a dump stays byte for byte the same)
// and a console shows UTF-8 text as such.
void PrepareStandardStreams();

// A window program started from a console (velkor --help) writes to that
// console; one whose output is redirected writes where it was sent. Nothing
// to do where every program has its standard streams.
void UseParentConsole();

// The faces that show Chinese text on this system, most wanted first: a
// face a station names that is missing falls back to them.
const std::vector<std::string>& ChineseFaces();

// Marks a file as hidden where the system keeps such a mark (files whose
// names begin with a dot are hidden by name elsewhere).
void HideFile(const std::filesystem::path& file);

// Gives the memory freed by the program back to the system: after a large
// station is closed, the program's size falls again instead of staying at
// its peak.
void ReturnFreeMemory();

}  // namespace velkor
