#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace velkor {

// The desktop program that has a station open to edit it: who, where and
// since when, as its open mark tells.
struct StationOpener {
    std::string user;
    std::string host;
    std::string since;  // local time, "2026-12-13 15:40"
    long pid = 0;
    std::string startMark;
};

// "用户 li，主机 yard-pc，自 2026-12-13 15:40 起" for a message.
std::string DescribeOpener(const StationOpener& opener);

// A station open in a desktop program is marked by a small hidden file
// beside its station file, so that a second desktop program opening it can
// say who has it open before two people edit one station apart. The mark is
// written when a desktop program opens a station to edit it and removed
// when it closes it; a mark whose program is gone (on this machine: no such
// process any more, or one started later under its id) is no mark. Command
// runs take the station's lock instead and leave no mark.
class OpenMark {
public:
    // The mark of `station`: ".Demo.lcp.velkor-open" beside "Demo.lcp".
    static std::filesystem::path FileFor(const std::filesystem::path& station);
    // The other desktop program that has `station` open, or nothing: no
    // mark, a mark of this program, or one whose program on this machine
    // has ended.
    static std::optional<StationOpener> OtherOpener(const std::filesystem::path& station);
    // Marks `station` open in this program. Nothing when the mark cannot be
    // written (a folder that is read-only to this user): the station then
    // opens unmarked, as a mark is a courtesy to other people, not a lock.
    static std::optional<OpenMark> Claim(const std::filesystem::path& station);

    OpenMark(OpenMark&& other) noexcept : file_(std::move(other.file_)) { other.file_.clear(); }
    OpenMark& operator=(OpenMark&& other) noexcept;
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;
    // Removes the mark when it is still this program's.
    ~OpenMark();

    const std::filesystem::path& File() const { return file_; }

private:
    explicit OpenMark(std::filesystem::path file) : file_(std::move(file)) {}
    void Remove();
    std::filesystem::path file_;
};

}  // namespace velkor
