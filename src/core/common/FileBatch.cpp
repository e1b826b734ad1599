// The files of one save put in place together through a journal, the
// recovery of a save that was interrupted, and the view of a folder as that
// recovery would leave it.
#include "common/Files.h"
#include "common/Xxh64.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

namespace velkor {

namespace {
constexpr const char* kJournalHeader = "velkor-journal 1";

// The pauses before each new try at renames the system refused after the
// commit point; the last entry (negative) ends the tries. A quarter of a
// second in all, for a program that holds a file for a moment (the Windows
// store waits a second more itself).
constexpr std::chrono::milliseconds kRetryPauses[] = {
    std::chrono::milliseconds(50), std::chrono::milliseconds(200), std::chrono::milliseconds(-1)};

// A journal names each file by its place under the journal's folder, with
// '/' between folders whatever the system (a station on a shared folder may
// be recovered by another system), or in full when it lies elsewhere.
std::string JournalName(const fs::path& folder, const fs::path& file) {
    const fs::path relative = file.lexically_relative(folder);
    if (!relative.empty() && *relative.begin() != "..") return GenericPathToUtf8(relative);
    return PathToUtf8(fs::absolute(file));
}

fs::path FromJournalName(const fs::path& folder, const std::string& name) {
    const fs::path p = PathFromUtf8(name);
    return p.is_absolute() ? p : folder / p;
}

struct Journal {
    long pid = 0;
    std::string start;  // the writer's ProcessStartMark, where it says
    bool complete = false;
    std::vector<FileStore::Staged> files;
};

Journal ParseJournal(const fs::path& folder, const std::vector<uint8_t>& bytes) {
    Journal j;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(in, line) || line != kJournalHeader) return j;
    while (std::getline(in, line)) {
        if (line.rfind("pid\t", 0) == 0) {
            // "pid\tPID\tMARK"; a journal without the mark names the id alone.
            j.pid = std::atol(line.c_str() + 4);
            if (const size_t tab = line.find('\t', 4); tab != std::string::npos)
                j.start = line.substr(tab + 1);
        } else if (line.rfind("file\t", 0) == 0) {
            const size_t tab = line.find('\t', 5);
            if (tab == std::string::npos) return j;
            const fs::path target = FromJournalName(folder, UnescapeField(line.substr(5, tab - 5)));
            fs::path temp =
                target.parent_path() / PathFromUtf8(UnescapeField(line.substr(tab + 1)));
            j.files.push_back({target, temp});
        } else if (line.rfind("end\t", 0) == 0) {
            j.complete = std::strtoul(line.c_str() + 4, nullptr, 10) == j.files.size();
            return j;
        } else {
            return j;
        }
    }
    return j;
}
}  // namespace

FileBatch::FileBatch(FileStore& under, fs::path journalFolder)
    : under_(under), folder_(std::move(journalFolder)) {}

FileBatch::~FileBatch() { DiscardAll(); }

const FileStore::Staged* FileBatch::Find(const fs::path& target) const {
    for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
        if (it->target == target) return &*it;
    }
    return nullptr;
}

bool FileBatch::Fail(const std::string& error) {
    if (failure_) failure_ = Status::IoError(error);
    lastError_ = error;
    lastErrno_ = under_.LastErrno();
    lastReason_ = under_.LastReason();
    return false;
}

std::optional<std::vector<uint8_t>> FileBatch::Read(const fs::path& path) {
    const Staged* s = Find(path);
    return under_.Read(s ? s->temp : path);
}

std::optional<std::vector<uint8_t>> FileBatch::ReadPrefix(const fs::path& path, size_t limit) {
    const Staged* s = Find(path);
    return under_.ReadPrefix(s ? s->temp : path, limit);
}

void FileBatch::TakeUnderError() {
    lastError_ = under_.LastError();
    lastErrno_ = under_.LastErrno();
    lastReason_ = under_.LastReason();
}

std::unique_ptr<ByteSource> FileBatch::OpenRead(const fs::path& path) {
    const Staged* s = Find(path);
    auto source = under_.OpenRead(s ? s->temp : path);
    if (!source) TakeUnderError();
    return source;
}

std::optional<uint64_t> FileBatch::Size(const fs::path& path) {
    const Staged* s = Find(path);
    auto size = under_.Size(s ? s->temp : path);
    if (!size) TakeUnderError();
    return size;
}

std::optional<FileStore::Staged> FileBatch::Stage(const fs::path& path,
                                                  std::span<const uint8_t> bytes) {
    under_.ClearLastError();
    std::string hash = Xxh64Hex(bytes);
    // A file that holds these bytes already is kept: writing and syncing it
    // again would change nothing but the time the save takes.
    const bool holds = holds_ && holds_(path, hash);
    std::optional<Staged> staged;
    if (holds) {
        staged = Staged{path, {}};
    } else {
        staged = under_.Stage(path, bytes);
        if (!staged) {
            Fail(under_.LastError().empty() ? "无法写入：" + PathToUtf8(path) : under_.LastError());
            return std::nullopt;
        }
    }
    // A file written twice in one batch: the last bytes count.
    auto old = std::find_if(staged_.begin(), staged_.end(),
                            [&](const Staged& s) { return s.target == path; });
    if (old != staged_.end()) {
        under_.Discard(*old);
        staged_.erase(old);
    }
    if (holds) {
        kept_.insert(path);
    } else {
        kept_.erase(path);
        staged_.push_back(*staged);
    }
    written_[path] = {path, bytes.size(), std::move(hash), ++sequence_};
    return staged;
}

std::vector<FileBatch::Written> FileBatch::WrittenSince(uint64_t mark) const {
    std::vector<Written> out;
    for (const auto& [target, w] : written_) {
        if (w.sequence > mark) out.push_back(w);
    }
    return out;
}

std::optional<FileStore::Staged> FileBatch::StageCopy(const fs::path& from, const fs::path& to) {
    under_.ClearLastError();
    auto staged = under_.StageCopy(from, to);
    if (!staged) {
        Fail(under_.LastError().empty() ? "无法写入：" + PathToUtf8(to) : under_.LastError());
        return std::nullopt;
    }
    staged_.push_back(*staged);
    written_[to] = {to, 0, {}, ++sequence_};
    return staged;
}

Status FileBatch::Commit(const Staged& staged) {
    if (Find(staged.target) || kept_.count(staged.target)) return {};
    return Status::IoError("没有暂存的文件：" + PathToUtf8(staged.target));
}

void FileBatch::Discard(const Staged& staged) {
    if (staged.temp.empty()) {
        // A kept file: it is no longer counted as written.
        if (kept_.erase(staged.target)) written_.erase(staged.target);
        return;
    }
    auto it = std::find_if(staged_.begin(), staged_.end(),
                           [&](const Staged& s) { return s.temp == staged.temp; });
    if (it == staged_.end()) return;
    under_.Discard(*it);
    written_.erase(it->target);
    staged_.erase(it);
}

bool FileBatch::MakeDirs(const fs::path& dir) {
    under_.ClearLastError();
    if (under_.MakeDirs(dir)) return true;
    return Fail(under_.LastError().empty() ? "无法建立文件夹：" + PathToUtf8(dir)
                                           : under_.LastError());
}

size_t FileBatch::RemoveStaleTemporaries(const fs::path& folder) {
    return under_.RemoveStaleTemporaries(folder);
}

Status FileBatch::Rename(const fs::path& from, const fs::path& to) {
    return under_.Rename(from, to);
}
Status FileBatch::Remove(const fs::path& path) { return under_.Remove(path); }
void FileBatch::SyncFolder(const fs::path& folder) { under_.SyncFolder(folder); }

FileStore::Entry FileBatch::What(const fs::path& path) {
    return Find(path) ? Entry::kFile : under_.What(path);
}

std::vector<fs::path> FileBatch::List(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const fs::path& entry : under_.List(folder)) {
        // The batch's own staged files are not files of the folder yet.
        const bool staged = std::any_of(staged_.begin(), staged_.end(),
                                        [&](const Staged& s) { return s.temp == entry; });
        if (!staged) out.push_back(entry);
    }
    for (const Staged& s : staged_) {
        if (s.target.parent_path() == folder) out.push_back(s.target);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool FileBatch::RemoveTree(const fs::path& path) { return under_.RemoveTree(path); }

void FileBatch::DiscardAll() {
    for (const Staged& s : staged_) {
        under_.Discard(s);
        written_.erase(s.target);
    }
    staged_.clear();
    for (const fs::path& k : kept_) written_.erase(k);
    kept_.clear();
}

Status FileBatch::CommitAll() {
    if (!failure_) {
        DiscardAll();
        return failure_;
    }
    if (staged_.empty()) return {};
    // A single file needs no journal: its rename is the whole change.
    if (staged_.size() == 1) {
        const Status committed = under_.Commit(staged_.front());
        staged_.clear();
        if (committed) return {};
        Fail(committed.Message());
        return failure_;
    }
    static const std::string self =
        std::to_string(CurrentProcessId()) + "\t" + ProcessStartMark(CurrentProcessId());
    std::string text = std::string(kJournalHeader) + "\npid\t" + self + "\n";
    for (const Staged& s : staged_) {
        text += "file\t" + EscapeField(JournalName(folder_, s.target)) + "\t" +
                EscapeField(PathToUtf8(s.temp.filename())) + "\n";
    }
    text += "end\t" + std::to_string(staged_.size()) + "\n";
    const fs::path journal = folder_ / kJournalName;
    if (!under_.MakeDirs(folder_) ||
        !under_.WriteAtomic(
            journal, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
        Fail(under_.LastError());
        DiscardAll();
        return failure_;
    }
    under_.SyncFolder(folder_);
    // The commit point: from here on the save has happened. Every staged
    // file is put in place; one the system refuses is tried again a few
    // times (a scanner or another program holding a file lets go soon), and
    // what is still refused stays, with the journal, for the next open to
    // finish. A stop before the journal is removed is finished the same way.
    std::set<fs::path> folders;
    std::vector<const Staged*> pending;
    for (const Staged& s : staged_) {
        pending.push_back(&s);
        folders.insert(s.target.parent_path());
    }
    std::vector<std::string> refused;
    for (const auto pause : kRetryPauses) {
        refused.clear();
        std::vector<const Staged*> still;
        for (const Staged* s : pending) {
            const Status renamed = under_.Rename(s->temp, s->target);
            if (renamed) continue;
            still.push_back(s);
            refused.push_back(renamed.Message());
        }
        pending.swap(still);
        if (pending.empty() || pause.count() < 0) break;
        std::this_thread::sleep_for(pause);
    }
    for (const fs::path& f : folders) under_.SyncFolder(f);
    staged_.clear();
    if (!pending.empty()) {
        std::string list;
        for (const std::string& r : refused) list += (list.empty() ? "" : "\n") + r;
        return Status::Recorded(list);
    }
    // A journal that cannot be removed names files that are all in place:
    // the next open only removes it.
    (void)under_.Remove(journal);
    under_.SyncFolder(folder_);
    return {};
}

RecoveredView::RecoveredView(FileStore& under, const fs::path& journalFolder) : under_(under) {
    const auto bytes = under_.ReadPrefix(journalFolder / kJournalName, 16 << 20);
    if (!bytes) return;
    const Journal j = ParseJournal(journalFolder, *bytes);
    if (!j.complete) return;  // the save is undone: the targets stand
    for (const FileStore::Staged& s : j.files) {
        // A file renamed before the stop is its target already.
        if (under_.Size(s.temp)) staged_[s.target] = s.temp;
    }
}

const fs::path& RecoveredView::Source(const fs::path& path) const {
    const auto it = staged_.find(path);
    return it == staged_.end() ? path : it->second;
}

void RecoveredView::TakeUnderError() {
    lastError_ = under_.LastError();
    lastErrno_ = under_.LastErrno();
    lastReason_ = under_.LastReason();
}

FileStore::Entry RecoveredView::What(const fs::path& path) {
    return staged_.count(path) ? Entry::kFile : under_.What(path);
}

std::vector<fs::path> RecoveredView::List(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const fs::path& entry : under_.List(folder)) {
        // What the next writing open removes is not there.
        const std::string name = PathToUtf8(entry.filename());
        if (name.find(".velkor-tmp-") == std::string::npos && name != kJournalName)
            out.push_back(entry);
    }
    for (const auto& [target, temp] : staged_) {
        if (target.parent_path() == folder) out.push_back(target);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool RecoveredView::RemoveTree(const fs::path& path) { return Refuse(path); }

bool RecoveredView::Refuse(const fs::path& path) {
    SetLastError(EROFS, path);
    return false;
}

std::optional<std::vector<uint8_t>> RecoveredView::Read(const fs::path& path) {
    auto bytes = under_.Read(Source(path));
    if (!bytes) TakeUnderError();
    return bytes;
}

std::optional<std::vector<uint8_t>> RecoveredView::ReadPrefix(const fs::path& path, size_t limit) {
    auto bytes = under_.ReadPrefix(Source(path), limit);
    if (!bytes) TakeUnderError();
    return bytes;
}

std::optional<uint64_t> RecoveredView::Size(const fs::path& path) {
    auto size = under_.Size(Source(path));
    if (!size) TakeUnderError();
    return size;
}

std::unique_ptr<ByteSource> RecoveredView::OpenRead(const fs::path& path) {
    auto source = under_.OpenRead(Source(path));
    if (!source) TakeUnderError();
    return source;
}

Status RecoveredView::WriteAtomic(const fs::path& path, std::span<const uint8_t>) {
    Refuse(path);
    return Status::IoError(LastError());
}

std::optional<FileStore::Staged> RecoveredView::Stage(const fs::path& path,
                                                      std::span<const uint8_t>) {
    Refuse(path);
    return std::nullopt;
}

Status RecoveredView::Commit(const Staged& staged) {
    Refuse(staged.target);
    return LastFailure(staged.target);
}

bool RecoveredView::MakeDirs(const fs::path& dir) { return Refuse(dir); }

std::optional<FileStore::Staged> RecoveredView::StageCopy(const fs::path&, const fs::path& to) {
    Refuse(to);
    return std::nullopt;
}

Status RecoveredView::Rename(const fs::path& from, const fs::path&) {
    Refuse(from);
    return LastFailure(from);
}

Status RecoveredView::Remove(const fs::path& path) {
    Refuse(path);
    return LastFailure(path);
}

SaveRecovery RecoverInterruptedSave(FileStore& files, const fs::path& journalFolder,
                                    const std::vector<fs::path>& folders) {
    SaveRecovery result;
    const fs::path journalPath = journalFolder / kJournalName;
    files.ClearLastError();
    const auto bytes = files.ReadPrefix(journalPath, 16 << 20);
    const std::string unread = files.LastError();
    // A journal that is there but cannot be read may be the record of a
    // committed save: its staged files are the only copy of the new ones,
    // and nothing is touched until it can be read.
    if (!bytes && files.What(journalPath) != FileStore::Entry::kNone) {
        result.kind = SaveRecovery::Kind::kIncomplete;
        result.problems.push_back(unread.empty() ? PathToUtf8(journalPath) : unread);
        return result;
    }
    if (bytes) {
        const Journal j = ParseJournal(journalFolder, *bytes);
        // A save still going on in another process; a journal of this
        // process's id is an earlier run's, and so is one whose process id
        // now belongs to a process that started at another time.
        if (j.complete && OtherProcessRunning(j.pid, j.start)) return result;
        std::set<fs::path> touched;
        for (const FileStore::Staged& s : j.files) {
            if (!files.Size(s.temp)) continue;  // renamed before the stop
            if (const Status done =
                    j.complete ? files.Rename(s.temp, s.target) : files.Remove(s.temp)) {
                ++result.files;
                touched.insert(s.target.parent_path());
            } else {
                result.problems.push_back(done.Message());
            }
        }
        for (const fs::path& f : touched) files.SyncFolder(f);
        if (result.problems.empty()) {
            const Status removed = files.Remove(journalPath);
            if (!removed && files.What(journalPath) != FileStore::Entry::kNone)
                result.problems.push_back(removed.Message());
        }
        if (!result.problems.empty()) {
            // Everything stays as it is for the next try, the temporaries
            // of the save included: they are the new files.
            result.kind = SaveRecovery::Kind::kIncomplete;
            return result;
        }
        files.SyncFolder(journalFolder);
        result.kind = j.complete ? SaveRecovery::Kind::kFinished : SaveRecovery::Kind::kUndone;
    }
    size_t removed = 0;
    for (const fs::path& f : folders) removed += files.RemoveStaleTemporaries(f);
    if (removed > 0 && result.kind != SaveRecovery::Kind::kFinished) {
        result.kind = SaveRecovery::Kind::kUndone;
        result.files += removed;
    }
    return result;
}

}  // namespace velkor
