#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "common/Files.h"
#include "common/Xxh64.h"
#include "document/CVelkorDoc.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"
#include "support/StoppingStore.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".velkor-tmp-") != std::string::npos || name == kJournalName)
            out.push_back(name);
    }
    return out;
}

using testing::StoppingStore;

class FileBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "x86");
        for (const auto& [name, byte] : files) WriteBytes(dir.Path() / name, {byte});
    }
    // Writes the new bytes (the old ones + 10) of every file into `store`.
    void StageAll(FileStore& store) {
        for (const auto& [name, byte] : files) {
            const uint8_t b = static_cast<uint8_t>(byte + 10);
            ASSERT_TRUE(store.WriteAtomic(dir.Path() / name, std::span(&b, 1)));
        }
    }
    // 1 when every file holds its old bytes, 2 when every one holds the new.
    int Generation() {
        int old = 0, now = 0;
        for (const auto& [name, byte] : files) {
            const auto bytes = ReadBytes(dir.Path() / name);
            if (bytes == std::vector<uint8_t>{byte}) ++old;
            if (bytes == std::vector<uint8_t>{static_cast<uint8_t>(byte + 10)}) ++now;
        }
        if (old == static_cast<int>(files.size())) return 1;
        if (now == static_cast<int>(files.size())) return 2;
        return 0;  // a mix
    }
    std::vector<fs::path> Folders() { return {dir.Path(), dir.Path() / "x86"}; }

    TempDir dir;
    const std::vector<std::pair<std::string, uint8_t>> files = {
        {"S.lcp", 1}, {"LCPData.lcp", 2}, {"x86/Section.le", 3}, {"x86/Switch.le", 4}};
};

TEST_F(FileBatchTest, FilesGoInPlaceTogetherAndReadsSeeWhatIsStaged) {
    SystemFileStore disk;
    FileBatch batch(disk, dir.Path());
    StageAll(batch);
    // Staged, not yet in place: the batch reads its own bytes, the disk the old.
    EXPECT_EQ(batch.Read(dir / "S.lcp"), std::vector<uint8_t>{11});
    EXPECT_EQ(batch.Size(dir / "x86/Switch.le"), 1u);
    EXPECT_EQ(Generation(), 1);
    ASSERT_TRUE(batch.CommitAll());
    EXPECT_EQ(Generation(), 2);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A file staged with the bytes it holds already is left as it is, yet
// counted as written; staged twice, its last bytes decide.
TEST_F(FileBatchTest, AFileThatHoldsItsBytesAlreadyIsKept) {
    const uint8_t same = 1, other = 21;
    struct Case {
        const char* name;
        std::vector<uint8_t> stages;  // the bytes of S.lcp, staged in turn
        bool kept;
    };
    const std::vector<Case> cases = {
        {"the same bytes", {same}, true},
        {"new bytes", {other}, false},
        {"new bytes, then the same", {other, same}, true},
        {"the same bytes, then new", {same, other}, false},
    };
    const fs::path station = dir / "S.lcp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(station, {same});
        SystemFileStore disk;
        const std::string stamp = disk.Stamp(station);
        FileBatch batch(disk, dir.Path());
        const std::string held = Xxh64Hex(std::vector<uint8_t>{same});
        batch.KeepFilesThatHoldAlready([&](const fs::path& p, const std::string& hash) {
            return p == station && hash == held;
        });
        for (uint8_t b : c.stages) ASSERT_TRUE(batch.WriteAtomic(station, std::span(&b, 1)));
        const uint8_t section = 13;
        ASSERT_TRUE(batch.WriteAtomic(dir / "x86/Section.le", std::span(&section, 1)));
        ASSERT_TRUE(batch.CommitAll());
        EXPECT_EQ(ReadBytes(station), std::vector<uint8_t>{c.stages.back()});
        EXPECT_EQ(ReadBytes(dir / "x86/Section.le"), std::vector<uint8_t>{section});
        EXPECT_EQ(disk.Stamp(station) == stamp, c.kept);
        const auto written = batch.WrittenSince(0);
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].target, station);
        EXPECT_EQ(written[0].hash, Xxh64Hex(std::vector<uint8_t>{c.stages.back()}));
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }
}

TEST_F(FileBatchTest, AFailedWriteOrADroppedBatchLeavesTheOldFilesAndNoTemporaries) {
    // A folder where the last file should be: its staging fails with the
    // system's reason and the file's name.
    fs::remove(dir / "x86/Switch.le");
    fs::create_directory(dir / "x86/Switch.le");
    {
        SystemFileStore disk;
        FileBatch batch(disk, dir.Path());
        for (const auto& [name, byte] : files) {
            const uint8_t b = static_cast<uint8_t>(byte + 10);
            // Only the file whose place a folder takes fails.
            EXPECT_EQ(batch.WriteAtomic(dir.Path() / name, std::span(&b, 1)).IsOk(),
                      name != "x86/Switch.le")
                << name;
        }
        EXPECT_EQ(batch.Failure().GetCode(), Status::Code::kIoError);
        EXPECT_EQ(batch.Failure().Message(),
                  "Is a directory：" + PathToUtf8(dir.Path() / "x86" / "Switch.le"));
        EXPECT_FALSE(batch.CommitAll());
    }
    EXPECT_EQ(ReadBytes(dir / "S.lcp"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadBytes(dir / "x86/Section.le"), std::vector<uint8_t>{3});
    EXPECT_TRUE(Leftovers(dir.Path()).empty());

    fs::remove(dir / "x86/Switch.le");
    WriteBytes(dir / "x86/Switch.le", {4});
    {
        SystemFileStore disk;
        FileBatch batch(disk, dir.Path());
        StageAll(batch);
    }  // dropped without CommitAll
    EXPECT_EQ(Generation(), 1);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A save stopped at every point of its renames: the next open leaves the
// new files when the journal was in place, else the old ones, never a mix.
TEST_F(FileBatchTest, AStopAtAnyRenameIsFinishedByTheNextOpen) {
    for (int renames = 0; renames <= static_cast<int>(files.size()); ++renames) {
        SCOPED_TRACE(renames);
        SetUp();
        {
            StoppingStore stopping(renames);
            FileBatch batch(stopping, dir.Path());
            StageAll(batch);
            try {
                static_cast<void>(batch.CommitAll());  // stopped part-way, on purpose
            } catch (const StoppingStore::Stopped&) {
            }
        }
        const bool stopped = renames < static_cast<int>(files.size());
        EXPECT_EQ(fs::exists(dir / kJournalName), stopped);
        SystemFileStore disk;
        {
            // Seen only to read, the folder already holds the new files, and
            // looking (or trying to write) changes nothing in it.
            const auto leftovers = Leftovers(dir.Path());
            std::vector<std::vector<uint8_t>> bytes;
            for (const auto& [name, byte] : files) bytes.push_back(ReadBytes(dir.Path() / name));
            RecoveredView view(disk, dir.Path());
            for (const auto& [name, byte] : files) {
                EXPECT_EQ(view.Read(dir.Path() / name),
                          std::vector<uint8_t>{static_cast<uint8_t>(byte + 10)})
                    << name;
            }
            const uint8_t b = 99;
            EXPECT_FALSE(view.WriteAtomic(dir.Path() / "S.lcp", std::span(&b, 1)));
            EXPECT_FALSE(view.Remove(dir.Path() / "S.lcp"));
            EXPECT_EQ(view.RemoveStaleTemporaries(dir.Path()), 0u);
            EXPECT_EQ(Leftovers(dir.Path()), leftovers);
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ(ReadBytes(dir.Path() / files[i].first), bytes[i]);
        }
        const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
        EXPECT_EQ(Generation(), 2);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
        EXPECT_EQ(r.kind, stopped ? SaveRecovery::Kind::kFinished : SaveRecovery::Kind::kNone);
        EXPECT_EQ(r.files, stopped ? files.size() - static_cast<size_t>(renames) : 0u);
    }
}

// A store on which the system refuses to rename into some folders (a
// read-only folder, another user's, a file held by another program).
class RefusingStore : public SystemFileStore {
public:
    std::function<bool(const fs::path&)> refuses;
    int error = EACCES;
    Status Rename(const fs::path& from, const fs::path& to) override {
        if (refuses && refuses(to)) {
            SetLastError(error, to);
            return LastFailure(to);
        }
        return SystemFileStore::Rename(from, to);
    }
};

// After the commit point a rename the system refuses is tried again: one
// refused for a moment goes in place with the rest; one still refused, at
// any step and for any reason, is left staged with the journal, and the save
// is Recorded, not failed: the folder reads as the new station and the next
// open completes it.
TEST_F(FileBatchTest, ARenameRefusedAfterTheCommitPointIsTriedAgainThenRecorded) {
    struct Case {
        int error;
        size_t file;  // the file refused, in the order of `files`
        int refusals;
    };
    std::vector<Case> cases = {{EBUSY, 3, 1}};
    for (const int error : {EACCES, EBUSY, EROFS}) {
        for (size_t file = 0; file < files.size(); ++file) cases.push_back({error, file, 1000});
    }
    for (const Case& c : cases) {
        const std::string name = files[c.file].first;
        SCOPED_TRACE(name + " " + SystemErrorText(c.error) + " " + std::to_string(c.refusals));
        SetUp();
        RefusingStore refusing;
        refusing.error = c.error;
        int left = c.refusals;
        refusing.refuses = [&](const fs::path& p) {
            return p == dir.Path() / PathFromUtf8(name) && left-- > 0;
        };
        FileBatch batch(refusing, dir.Path());
        StageAll(batch);
        const Status committed = batch.CommitAll();
        if (c.refusals == 1) {
            EXPECT_TRUE(committed) << committed.Message();
            EXPECT_EQ(Generation(), 2);
            EXPECT_TRUE(Leftovers(dir.Path()).empty());
            continue;
        }
        EXPECT_TRUE(committed.Recorded());
        EXPECT_EQ(committed.Message(),
                  SystemErrorText(c.error) + "：" + PathToUtf8(dir.Path() / PathFromUtf8(name)));
        EXPECT_EQ(Leftovers(dir.Path()).size(), 2u);  // the journal and the file's new bytes
        SystemFileStore disk;
        RecoveredView view(disk, dir.Path());
        for (const auto& [file, byte] : files) {
            EXPECT_EQ(view.Read(dir.Path() / file),
                      std::vector<uint8_t>{static_cast<uint8_t>(byte + 10)});
        }
        const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
        EXPECT_EQ(r.kind, SaveRecovery::Kind::kFinished);
        EXPECT_EQ(Generation(), 2);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }
}

// A journal that is there but cannot be read is no leave to remove the
// staged files it may name: nothing is touched and the recovery says why.
TEST_F(FileBatchTest, AJournalThatCannotBeReadLeavesEverything) {
    {
        StoppingStore stopping(1);
        FileBatch batch(stopping, dir.Path());
        StageAll(batch);
        EXPECT_THROW(batch.CommitAll(), StoppingStore::Stopped);
    }
    const auto staged = Leftovers(dir.Path());
    struct Unreadable : SystemFileStore {
        std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& p, size_t limit) override {
            if (p.filename() != kJournalName) return SystemFileStore::ReadPrefix(p, limit);
            SetLastError(EACCES, p);
            return std::nullopt;
        }
    } unreadable;
    const SaveRecovery r = RecoverInterruptedSave(unreadable, dir.Path(), Folders());
    EXPECT_EQ(r.kind, SaveRecovery::Kind::kIncomplete);
    EXPECT_EQ(r.problems, std::vector<std::string>{SystemErrorText(EACCES) + "：" +
                                                   PathToUtf8(dir.Path() / kJournalName)});
    EXPECT_EQ(Leftovers(dir.Path()), staged);
}

// A recovery that the system refuses, wholly or in part, finishes what it
// can and keeps the journal and the staged files (the only copy of the new
// ones): the next try, once the system allows it, finishes the save, and
// the folder is never left half old, half new for good.
TEST_F(FileBatchTest, ARecoveryTheSystemRefusesKeepsTheJournalAndTheNewFiles) {
    {
        testing::StoppingStore stopping(1);  // S.lcp is renamed, the rest staged
        FileBatch batch(stopping, dir.Path());
        StageAll(batch);
        EXPECT_THROW(batch.CommitAll(), testing::StoppingStore::Stopped);
    }
    const auto staged = Leftovers(dir.Path());
    RefusingStore refusing;
    for (const bool everything : {true, false}) {
        refusing.refuses = [&](const fs::path& p) {
            return everything || p.parent_path().filename() == "x86";
        };
        const SaveRecovery r = RecoverInterruptedSave(refusing, dir.Path(), Folders());
        EXPECT_EQ(r.kind, SaveRecovery::Kind::kIncomplete);
        EXPECT_EQ(r.files, everything ? 0u : 1u);  // LCPData.lcp
        ASSERT_EQ(r.problems.size(), everything ? 3u : 2u);
        EXPECT_EQ(r.problems.back(),
                  SystemErrorText(EACCES) + "：" + PathToUtf8(dir.Path() / "x86" / "Switch.le"));
        EXPECT_TRUE(fs::exists(dir / kJournalName));
        EXPECT_EQ(ReadBytes(dir / "x86/Section.le"), std::vector<uint8_t>{3});  // still old
    }
    // With the system's leave the save is finished, whole.
    SystemFileStore disk;
    const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
    EXPECT_EQ(r.kind, SaveRecovery::Kind::kFinished);
    EXPECT_EQ(r.files, 2u);
    EXPECT_EQ(Generation(), 2);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
    EXPECT_EQ(staged.size(), 4u);  // three staged files and the journal
}

// A station whose interrupted save cannot be finished does not open (nor
// save over it, which would replace its journal): the refusal names what
// the system refused and says that the save is kept for the next try.
TEST(InterruptedSave, AStationWhoseSaveCannotBeFinishedIsNotOpenedNorSavedOver) {
    TempDir dir;
    testing::ScriptedInteraction ui;
    {
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        ASSERT_TRUE(Said(doc.OnSaveDocument(dir / "S.lcp"), ui));
        // Without the record of the last save no file is known to hold what
        // the save writes: it writes them all, the table files among them.
        fs::remove(dir / kSaveRecordName);
        testing::StoppingStore stopping(2);
        CVelkorDoc again(ui, stopping);
        ASSERT_TRUE(Said(again.OnOpenDocument(dir / "S.lcp"), ui));
        EXPECT_THROW((void)Said(again.OnSaveDocument(dir / "S.lcp"), ui),
                     testing::StoppingStore::Stopped);
    }
    ASSERT_TRUE(fs::exists(dir / kJournalName));
    RefusingStore refusing;
    refusing.refuses = [](const fs::path& p) { return p.parent_path().filename() == "x86"; };
    ui.log.clear();
    CVelkorDoc blocked(ui, refusing);
    EXPECT_FALSE(Said(blocked.OnOpenDocument(dir / "S.lcp"), ui));
    const auto warnings = ui.Messages("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("上次保存在完成之前中断，完成这次保存时，系统拒绝了：\n", 0), 0u)
        << warnings[0];
    EXPECT_NE(warnings[0].find(SystemErrorText(EACCES)), std::string::npos) << warnings[0];
    EXPECT_TRUE(fs::exists(dir / kJournalName));
    ui.log.clear();
    EXPECT_FALSE(Said(blocked.OnSaveDocument(dir / "S.lcp"), ui));
    EXPECT_TRUE(fs::exists(dir / kJournalName));

    CVelkorDoc free(ui);
    ui.log.clear();
    EXPECT_TRUE(Said(free.OnOpenDocument(dir / "S.lcp"), ui));
    EXPECT_FALSE(fs::exists(dir / kJournalName));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A save of the document that the system keeps from finishing is saved all
// the same: not changed any more, said as recorded (never as failed), and
// completed by the next open.
TEST(InterruptedSave, ARecordedSaveLeavesTheDocumentSavedAndIsCompletedByTheNextOpen) {
    TempDir dir;
    testing::ScriptedInteraction ui;
    ui.answers = {true, true};
    RefusingStore refusing;
    CVelkorDoc doc(ui, refusing);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    const fs::path held = dir / "x86" / "Section.le";
    refusing.error = EBUSY;
    refusing.refuses = [&](const fs::path& p) { return p == held; };
    doc.AdoptPath(dir / "S.lcp");
    ASSERT_TRUE(doc.IsModified());
    ui.log.clear();
    const Outcome saved = doc.OnSaveDocument(dir / "S.lcp");
    EXPECT_TRUE(saved.GetStatus().Recorded());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(testing::Warnings(saved), std::vector<std::string>{SaveRecordedMessage(
                                            SystemErrorText(EBUSY) + "：" + PathToUtf8(held))});
    EXPECT_TRUE(fs::exists(dir / kJournalName));
    refusing.refuses = nullptr;
    CVelkorDoc next(ui);
    ASSERT_TRUE(next.OnOpenDocument(dir / "S.lcp"));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
    EXPECT_TRUE(next.UnlikeLastSave().empty());
}

TEST_F(FileBatchTest, WhatTheNextOpenUndoesAndWhatItLeavesAlone) {
    const auto StopInRenames = [&] {
        StoppingStore stopping(1);
        FileBatch batch(stopping, dir.Path());
        StageAll(batch);
        EXPECT_THROW(batch.CommitAll(), StoppingStore::Stopped);
    };
    SystemFileStore disk;

    {
        // A save killed while staging leaves temporaries and no journal:
        // those of a dead process (pid above Linux's limit) go, the old
        // files stand.
        WriteBytes(dir / "x86/Section.le.velkor-tmp-4194305-2", {13});
        WriteBytes(dir / "S.lcp.velkor-tmp-4194305-3", {11});
        const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
        EXPECT_EQ(r.kind, SaveRecovery::Kind::kUndone);
        EXPECT_EQ(r.files, 2u);
        EXPECT_EQ(Generation(), 1);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }

    // A journal cut short is no promise: its staged files are removed.
    StopInRenames();
    {
        auto journal = ReadBytes(dir / kJournalName);
        journal.resize(journal.size() - 4);
        WriteBytes(dir / kJournalName, journal);
        const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
        EXPECT_EQ(r.kind, SaveRecovery::Kind::kUndone);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
        // The one file renamed before the stop is new; no open can undo it,
        // which is why a complete journal is always finished instead.
        EXPECT_EQ(ReadBytes(dir / "S.lcp"), std::vector<uint8_t>{11});
        EXPECT_EQ(ReadBytes(dir / "LCPData.lcp"), std::vector<uint8_t>{2});
    }

    // The journal of a save still running (its process is alive, with the
    // start the journal names, or a journal that names the id alone) is
    // left to it. One whose id now belongs to a process that started at
    // another time (the writer died, its id was given again) is finished.
    const std::string parent = std::to_string(testing::AnotherRunningProcess());
    const std::string start = ProcessStartMark(testing::AnotherRunningProcess());
    ASSERT_FALSE(start.empty());
    struct Case {
        std::string writer;
        SaveRecovery::Kind kind;
    };
    for (const Case& c : {Case{parent, SaveRecovery::Kind::kNone},
                          Case{parent + "\t" + start, SaveRecovery::Kind::kNone},
                          Case{parent + "\t1" + start, SaveRecovery::Kind::kFinished}}) {
        SCOPED_TRACE(c.writer);
        SetUp();
        StopInRenames();
        auto journal = ReadBytes(dir / kJournalName);
        std::string text(journal.begin(), journal.end());
        const size_t pid = text.find("pid\t") + 4;
        text.replace(pid, text.find('\n', pid) - pid, c.writer);
        WriteBytes(dir / kJournalName, std::vector<uint8_t>(text.begin(), text.end()));
        const SaveRecovery r = RecoverInterruptedSave(disk, dir.Path(), Folders());
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == SaveRecovery::Kind::kNone) {
            EXPECT_TRUE(fs::exists(dir / kJournalName));
            EXPECT_EQ(ReadBytes(dir / "LCPData.lcp"), std::vector<uint8_t>{2});
        } else {
            EXPECT_TRUE(Leftovers(dir.Path()).empty());
            EXPECT_EQ(Generation(), 2);
        }
    }
}

}  // namespace
}  // namespace velkor
