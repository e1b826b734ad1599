#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include "common/Files.h"

#include "common/Status.h"

namespace velkor {

namespace fs = std::filesystem;

class CVelkorDoc;

// A station copy the desktop program kept while it had unsaved changes.
struct RecoveryCopy {
    fs::path folder;       // the copy's own folder
    fs::path station;      // the copy's station file
    std::string original;  // the station's own file (UTF-8); "" for a station never saved
    std::time_t savedAt = 0;
    // The station's own file as it was when the copy was made (its time of
    // last writing, in nanoseconds); none when it did not exist.
    std::optional<long long> stationStamp;
    // The station's own file was written after the copy was made: the copy
    // is older than what is on disk.
    bool olderThanStation = false;
};

// The start-up question for a copy, and whether 放弃 is its default
// answer (a copy older than the station file on disk). `abnormalEnd`: a
// program using the recovery folder ended without closing normally.
struct RecoveryQuestion {
    std::string text;
    bool discardByDefault = false;
};
RecoveryQuestion AskAboutCopy(const RecoveryCopy& copy, bool abnormalEnd);

// The copies of changed stations that the desktop program saves every few
// minutes, each into a folder of its own under `root` (in the user's data
// folder), never over the user's files. A normal close removes a station's
// copy; the copies of a program that ended otherwise stay for its next
// start to offer.
class RecoveryStore {
public:
    explicit RecoveryStore(fs::path root);

    // Saves the document as copy `slot` of this process, replacing the
    // previous copy only once the new one is complete. `keptFrom`: a copy
    // being restored, whose station stamp the new copy keeps, so that a
    // restored copy older than the disk stays marked as such.
    Status Save(CVelkorDoc& doc, int slot, std::time_t now, const RecoveryCopy* keptFrom = nullptr);
    // Removes copy `slot` of this process.
    void Remove(int slot);
    // The copies of processes no longer running, newest first. A copy that
    // was being replaced when its program stopped is first made whole again.
    std::vector<RecoveryCopy> LeftBehind();
    // Removes a copy that was restored or turned down.
    static void Discard(const RecoveryCopy& copy);

    const fs::path& Root() const { return root_; }

    // A program using the folder marks it while it runs and unmarks it when
    // it ends normally; a mark left by a process no longer running means
    // that program did not end normally. ProgramEndedAbnormally() tells
    // whether such a mark is there and removes it (said once).
    void BeginSession();
    void EndSession();
    bool ProgramEndedAbnormally();

private:
    fs::path SlotFolder(int slot) const;
    fs::path SessionMark() const;
    void MendInterruptedCopies();

    fs::path root_;
    // The user's data folder is on disk, whatever store the stations use.
    SystemFileStore disk_;
};

}  // namespace velkor
