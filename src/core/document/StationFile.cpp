// A station on disk: opening it (with the recovery of an interrupted save
// and the check of what changed on disk since), saving it whole or not at
// all under the station lock, and copying it.
#include "document/CVelkorDoc.h"

#include <stdexcept>
#include <utility>

#include "archive/Archive.h"
#include "common/Bytes.h"

#include "devices/StationClasses.h"
#include "document/OutputBatch.h"

namespace velkor {

std::string SaveRecordedMessage(const std::string& refused) {
    return std::string(kMsgSaveRecorded) + "\n" + refused + "\n" + kMsgSaveRecordedHow;
}

void CVelkorDoc::MakeFolders(const StationDir& dir) {
    // Failures are left to the file operations that follow, which report their own.
    for (const fs::path& p : {dir.X86(), dir.Ppc(), dir.PpcAtp(), dir.X86Atp(), dir.Ats()}) {
        Files().MakeDirs(p);
    }
}

void CVelkorDoc::RunTableFiles(const StationDir& dir, bool storing, Outcome& said) {
    for (const TableFileStep& step : tableSteps_) {
        // Reading takes every table whatever the station's setting says.
        if (storing && step.onlyWithLogicSections && !settings_.hasLogicSections) continue;
        const TableFileContext context{io_,     codes_, settings_.hasLogicSections != 0,
                                       Files(), said,   tableTroubles};
        step.run(context, dir, storing);
    }
}

namespace {

// A member set to another value for a scope and put back when the scope
// ends, whichever way it ends.
template <typename T>
class ForNow {
public:
    ForNow(T& member, T value) : member_(member), was_(member) { member_ = value; }
    ~ForNow() { member_ = was_; }
    ForNow(const ForNow&) = delete;
    ForNow& operator=(const ForNow&) = delete;
    T Was() const { return was_; }

private:
    T& member_;
    T was_;
};

// A file that is no station: which file, and what was found in it.
Status BadFormat(const fs::path& path, const std::string& found) {
    return Status::Damaged(WithCause(kMsgBadFormat, PathToUtf8(path) + "：" + found));
}

// What reading a station file found where it stopped, for the user.
std::string ArchiveFinding(ArchiveErrorKind kind, size_t at) {
    const std::string where = "第 " + std::to_string(at) + " 字节处";
    switch (kind) {
        case ArchiveErrorKind::EndOfFile:
            return "读到" + where + "时文件已结束";
        case ArchiveErrorKind::BadIndex:
            return where + "的对象编号无效";
        case ArchiveErrorKind::BadClass:
            return where + "不是车站对象的类";
        case ArchiveErrorKind::BadSchema:
            return where + "的类版本不符";
    }
    return where + "无法读取";
}

}  // namespace

Outcome CVelkorDoc::OnOpenDocument(const fs::path& given, OpenParts parts) {
    const fs::path path = StationFilePath(given);
    OnNewDocument();
    Outcome said;
    // A station that did not open says why and is left empty.
    const auto Fail = [this, &said](const Status& status) {
        OnNewDocument();
        return std::move(said.Fail(status));
    };
    path_ = path;
    const StationDir dir = StationDir::ForStationFile(path);
    // A writing open holds the folder while it finishes an interrupted save
    // and reads, so that it never reads a save half done by another writer.
    std::optional<StatusOr<StationLock>> lock;
    if (!onlyToRead_) {
        lock.emplace(baseFiles_->LockStation(dir.root));
        if (!*lock) return Fail(lock->GetStatus());
    }
    // A save that was stopped part way is finished or undone first, so the
    // folder holds the files of one save, old or new; a document that only
    // reads sees the folder as that would leave it.
    if (onlyToRead_) {
        view_ = std::make_unique<RecoveredView>(*baseFiles_, dir.root);
        files_ = view_.get();
    } else if (Status recovered = RecoverInterrupted(dir, said); !recovered) {
        return Fail(recovered);
    }
    // The station file first: a file that is no station (a companion file,
    // anything else) is one message, and nothing is read or made beside it.
    // Every file is stamped as it is first read: a change made after that
    // is one this document did not see, which its save must not overwrite.
    StampingReader stamping(*files_);
    const ForNow<FileStore*> reading(files_, &stamping);
    files_->ClearLastError();
    const StatusOr<uint64_t> size = StationFileSize(path);
    if (!size) return Fail(size.GetStatus());
    auto source = files_->OpenRead(path);
    if (!source) return Fail(Status::IoError(WithCause(kMsgOpenFailed, files_->LastError())));
    // The station file is read a piece at a time as its objects are built,
    // so a large station is never in memory twice, as bytes and as objects.
    std::optional<ByteReader> in;
    try {
        in.emplace(*source, *size);
        Load(*in);
    } catch (const ArchiveError& e) {
        return Fail(BadFormat(path, ArchiveFinding(e.Kind(), in ? in->Position() : 0)));
    } catch (const FileReadError& e) {
        return Fail(Status::IoError(WithCause(kMsgOpenFailed, e.what())));
    } catch (const std::exception&) {
        return Fail(Status::Damaged(kMsgOpenFailed));
    }
    source.reset();
    storedBytes_ = *size;
    if (parts == OpenParts::StationFileOnly) {
        stationFileOnly_ = true;
        modified_ = false;
        seen_ = std::move(stamping.seen);
        return said;
    }
    // Opening only reads: the station's folders are made when it is saved.
    // The logic-section table and the address relation are read whatever
    // the station file says; a station without logic sections is not told
    // that they are missing, as it is saved without them.
    RunTableFiles(dir, false, said);
    modified_ = false;
    // The files a save writes without reading them (the companion, the
    // big-endian copies) are stamped too: all the files in the station's
    // own folders.
    stamping.See(dir.CompanionFile());
    for (const fs::path& folder : {dir.X86(), dir.Ppc(), dir.X86Atp(), dir.PpcAtp()}) {
        for (const fs::path& file : reading.Was()->List(folder)) {
            if (reading.Was()->IsFile(file)) stamping.See(file);
        }
    }
    seen_ = std::move(stamping.seen);
    // A folder whose files are not those its last save wrote is said, with
    // the files, and opens all the same: the designer decides.
    // A table file already said to be missing or damaged is not said twice.
    std::vector<fs::path> told;
    for (const TableTrouble& t : tableTroubles) told.push_back(t.file);
    unlikeLastSave_ = FilesUnlikeLastSave(*reading.Was(), path, *seen_, told);
    if (!unlikeLastSave_.empty()) said.Warning(UnlikeLastSaveMessage(unlikeLastSave_));
    return said;
}

std::vector<std::string> CVelkorDoc::ChangedOnDisk() const {
    if (!seen_ || path_.empty()) return {};
    return ChangedSinceSeen(*baseFiles_, *seen_, Directory().root);
}

void CVelkorDoc::SeeSaved(const fs::path& path, bool sameFile) {
    SeenFiles seen;
    if (sameFile && seen_) seen = std::move(*seen_);
    for (auto& [file, was] : seen) was.stamp = baseFiles_->Stamp(file);
    for (const FileBatch::Written& w : written_) {
        if (w.hash.empty()) continue;
        seen[w.target] = {baseFiles_->Stamp(w.target), w.hash};
    }
    seen[path].stamp = baseFiles_->Stamp(path);
    seen_ = std::move(seen);
}

Status CVelkorDoc::RecoverInterrupted(const StationDir& dir, Outcome& said) {
    const SaveRecovery recovery = RecoverInterruptedSave(*files_, dir.root, dir.Folders());
    if (recovery.kind != SaveRecovery::Kind::kIncomplete) {
        ReportRecovery(recovery, said);
        return {};
    }
    std::string message = "上次保存在完成之前中断，完成这次保存时，系统拒绝了：";
    for (const std::string& problem : recovery.problems) message += "\n" + problem;
    message +=
        "\n这次保存已记录在车站文件夹中，新的文件都已保留；解决上述问题后再打开车站"
        "（或运行 velkor-cli recover）即可完成这次保存。";
    return Status::IoError(message);
}

void CVelkorDoc::ReportRecovery(const SaveRecovery& recovery, Outcome& said) {
    using Kind = SaveRecovery::Kind;
    if (recovery.kind == Kind::kFinished && recovery.files == 0) {
        // Every file was in place already; only the journal was left.
        said.Info("上次保存在完成之前中断：这次保存的文件都已就位，已完成这次保存。");
    } else if (recovery.kind == Kind::kFinished) {
        said.Info("上次保存在完成之前中断：已完成这次保存（" + std::to_string(recovery.files) +
                  " 个文件）。");
    } else if (recovery.kind == Kind::kUndone) {
        said.Info("上次保存在完成之前中断：已撤销未完成的保存，车站保持保存之前的内容（清除了 " +
                  std::to_string(recovery.files) + " 个临时文件）。");
    }
}

StatusOr<uint64_t> CVelkorDoc::StationFileSize(const fs::path& path) {
    // The header names the object count, which bounds the file: a file far
    // larger than its objects can fill is refused without being read.
    constexpr uint64_t kHeader = 16;
    constexpr uint64_t kTrailer = 12;
    const auto size = files_->Size(path);
    const auto head = size ? files_->ReadPrefix(path, kHeader) : std::nullopt;
    if (!head) return Status::IoError(WithCause(kMsgOpenFailed, files_->LastError()));
    if (head->size() == kHeader) {
        const int64_t count = GetI32LE(head->data() + 12);
        if (count < 0 || count > kMaxStationObjects) {
            return BadFormat(path, "对象数为 " + std::to_string(count) + "，超过上限 " +
                                       std::to_string(kMaxStationObjects));
        }
        const uint64_t largest =
            kHeader + static_cast<uint64_t>(count) * kMaxObjectBytes + kTrailer;
        if (*size > largest) {
            return BadFormat(path, "文件有 " + std::to_string(*size) + " 个字节，" +
                                       std::to_string(count) + " 个对象的车站文件最多 " +
                                       std::to_string(largest) + " 个字节");
        }
    }
    return *size;
}

void CVelkorDoc::Load(ByteReader& in) {
    Archive ar(in, StationClassRegistry());
    StationContext context;
    ar.SetContext(&context);
    DataVersion v;
    ar.Byte(v.high);
    ar.Byte(v.middle);
    ar.Byte(v.low);
    ar.Byte(v.build);
    int32_t logic = 0;
    int32_t perSwitch = 0;
    int32_t count = 0;
    ar.Int(logic);
    ar.Int(perSwitch);
    ar.Int(count);
    context.hasLogicSections = logic != 0;

    std::vector<std::unique_ptr<CADGraphic>> loaded;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ArchiveObject> created;
        ar.ReadObject(CADGraphic::Class(), created);
        Rect rect;
        ar.Rectangle(rect);
        // A null entry or a reference back to an object already read adds
        // nothing: every object is owned once, at its first place.
        if (!created) continue;
        std::unique_ptr<CADGraphic> obj(dynamic_cast<CADGraphic*>(created.get()));
        if (!obj) throw ArchiveError(ArchiveErrorKind::BadClass);
        created.release();
        obj->SetDrawingContext(drawing_);
        obj->CreateWindow(rect);
        obj->UpdateShape();
        obj->AfterLoad(logic != 0);
        loaded.push_back(std::move(obj));
    }
    // The trailing display values are not read back: the document keeps its
    // defaults, and a file whose trailer was cut off still opens.
    if (in.Remaining() >= 12) {
        fileTrailer = {in.I32(), in.I32(), in.I32()};
    }
    settings_.version = v;
    settings_.hasLogicSections = logic;
    settings_.logicSectionsPerSwitch = perSwitch;
    SetObjects(std::move(loaded));
}

std::vector<uint8_t> CVelkorDoc::Store(std::vector<uint8_t>& companionOut) const {
    std::array<std::vector<CADGraphic*>, kStationFileGroupCount> groups;
    int32_t total = 0;
    for (const auto& obj : objects_) {
        const int group = StationFileGroup(obj->GetRuntimeClass().name);
        if (group < 0 || obj->IsDegenerate()) continue;
        groups[static_cast<size_t>(group)].push_back(obj.get());
        ++total;
    }

    ByteWriter out;
    out.Reuse(std::move(storeBuffer_));
    ByteWriter companion;
    companion.Reuse(std::move(companionBuffer_));
    // A station file is about as large as at its last save (or as read);
    // a new one takes about half a kilobyte an object. Growing the buffer
    // by doubling would copy it many times over on a large station. The
    // companion file, which repeats every label with its text, is as large
    // as at its last save, or a little larger than the station file.
    out.Reserve(storedBytes_ ? storedBytes_ + storedBytes_ / 16 : objects_.size() * 512 + 64);
    companion.Reserve(storedCompanionBytes_ ? storedCompanionBytes_ + storedCompanionBytes_ / 16
                                            : out.Data().capacity() + out.Data().capacity() / 4);
    for (ByteWriter* w : {&out, &companion}) {
        w->U8(settings_.version.high);
        w->U8(settings_.version.middle);
        w->U8(settings_.version.low);
        w->U8(settings_.version.build);
        w->I32(settings_.hasLogicSections);
        w->I32(settings_.logicSectionsPerSwitch);
    }
    out.I32(total);

    Archive ar(out, StationClassRegistry());
    StationContext context;
    context.hasLogicSections = settings_.hasLogicSections != 0;
    ar.SetContext(&context);
    ar.SetCompanion(&companion);
    for (const auto& group : groups) {
        companion.I32(static_cast<int32_t>(group.size()));
        for (CADGraphic* obj : group) {
            ar.WriteObject(obj);
            Rect rect = obj->GetCanvasRect();
            ar.Rectangle(rect);
        }
    }
    for (ByteWriter* w : {&out, &companion}) {
        w->I32(settings_.displayWidth);
        w->I32(settings_.displayHeight);
        w->I32(settings_.displayCount);
    }
    storedCompanionBytes_ = companion.Size();
    companionOut = std::move(companion.Data());
    storedBytes_ = out.Size();
    return std::move(out.Data());
}

Outcome CVelkorDoc::OnSaveDocument(const fs::path& given, IfChanged ifChanged) {
    const fs::path path = StationFilePath(given);
    // Its tables were never read: saving would write empty ones.
    if (stationFileOnly_) return Outcome::Failed(Status::Unsupported(kMsgStationFileOnly));
    const bool sameFile = !path_.empty() && path == path_;
    if (readOnly_ && sameFile) return Outcome::Failed(Status::Unsupported(kMsgReadOnly));
    // One writer at a time: from the look at what is on disk to the last
    // rename, no other program saves this station.
    const auto lock = baseFiles_->LockStation(StationDir::ForStationFile(path).root);
    if (!lock) return Outcome::Failed(lock.GetStatus());
    if (const auto changed = sameFile && ifChanged != IfChanged::Overwrite
                                 ? ChangedOnDisk()
                                 : std::vector<std::string>{};
        !changed.empty()) {
        std::string message = kMsgChangedOnDisk + PathToUtf8(path) + "\n" + kMsgChangedFiles;
        for (size_t i = 0; i < changed.size(); ++i) message += (i ? "、" : "") + changed[i];
        return Outcome::Failed(Status::Changed(message));
    }
    // A reminder only: both answers go on with the save.
    (void)ui_->AskYesNo(kVersionQuestion);
    // The miscellaneous buttons are saved raised and the address relation
    // as the logic-section table gives it; the document takes the same
    // rows, as edits, so that what it shows is what was saved (and a save
    // that fails leaves it changed).
    TableRewrite lingsan(*this, "杂项按钮号", TableId::Input(kLingsanTable),
                         RaisedLingsanRows(io_.Table(kLingsanTable)));
    lingsan.Commit();
    if (settings_.hasLogicSections) {
        TableRewrite relation(*this, "地址关系", TableId::Relation(), RelationsOf(io_));
        relation.Commit();
    }
    Outcome written = WriteStation(path);
    if (!written && !written.GetStatus().Recorded()) return written;
    tableTroubles.clear();
    if (!sameFile) readOnly_ = false;
    SeeSaved(path, sameFile);
    path_ = path;
    modified_ = false;
    unlikeLastSave_.clear();
    history_.MarkSavePoint();
    return written;
}

Status CVelkorDoc::SaveCopy(const fs::path& given) {
    const fs::path path = StationFilePath(given);
    // A document open only to read writes its copy straight to disk.
    const ForNow<FileStore*> writable(files_, view_ && files_ == view_.get() ? baseFiles_ : files_);
    const Outcome written = WriteStation(path);
    if (written) return {};
    // A copy is read back at once: one that is not all in place has
    // failed. Its status names the first thing that went wrong.
    for (const Outcome::Message& m : written.Messages()) {
        if (m.warning) return Status::IoError(m.text);
    }
    return Status::IoError(written.GetStatus().Message());
}

Outcome CVelkorDoc::WriteStation(const fs::path& path) {
    const StationDir dir = StationDir::ForStationFile(path);
    Outcome said;
    const auto Fail = [&said](std::string message) {
        return std::move(said.Fail(Status::IoError(std::move(message))));
    };
    // A table file that is there but cannot be read would be replaced by
    // tables this station never held: no save goes ahead over it.
    for (const TableTrouble& t : tableTroubles) {
        if (t.kind == TableTrouble::Kind::kUnreadable && dir.root == Directory().root) {
            return Fail(std::string(kMsgSaveFailed) + "\n" + "无法读取 " + t.name + "（" + t.cause +
                        "），保存会替换它，已取消保存。");
        }
    }
    // What an interrupted save left behind goes before this one. A save
    // that joins a batch already open (a command's outputs and the save
    // put in place together) comes after the recovery its opener made: a
    // recovery now would take the batch's own staged files for leftovers.
    if (!batch_) {
        // A save over a recovery that could not finish would replace its
        // journal: the station's new files would be lost.
        if (Status recovered = RecoverInterrupted(dir, said); !recovered)
            return Fail(recovered.Message());
    }

    // Every file of the save is staged before the first one replaces its
    // predecessor; a failure anywhere leaves the previous station whole.
    OutputBatch batch(*this, dir.root);
    const uint64_t mark = batch_->Sequence();
    // A file that holds what this save would write (the same bytes as this
    // document last read or wrote, and untouched since, by its stamp) is
    // kept: a save of a few changes writes and syncs only the files they
    // changed.
    if (seen_) {
        batch_->KeepFilesThatHoldAlready([this](const fs::path& file, const std::string& hash) {
            const auto it = seen_->find(file);
            // The hash given is never empty; a stamp is empty for no file.
            return it != seen_->end() && it->second.hash == hash && !it->second.stamp.empty() &&
                   baseFiles_->Stamp(file) == it->second.stamp;
        });
    }
    MakeFolders(dir);
    // A damaged table file is kept beside the one that replaces it.
    std::vector<std::string> kept;
    if (dir.root == Directory().root) {
        for (const TableTrouble& t : tableTroubles) {
            if (t.kind != TableTrouble::Kind::kDamaged) continue;
            fs::path copy = t.file;
            copy += ".damaged";
            if (Files().StageCopy(t.file, copy)) kept.push_back(t.name + ".damaged");
        }
    }
    RunTableFiles(dir, true, said);

    std::vector<uint8_t> station;
    std::vector<uint8_t> companion;
    try {
        station = Store(companion);
    } catch (const std::exception&) {
        return Fail(kMsgSaveFailed);
    }
    // The buffers are kept for the next save: a fresh one of a large
    // station costs a page fault every few kilobytes as it is first written.
    const Status companionPlaced = Files().WriteAtomic(dir.CompanionFile(), companion);
    companionBuffer_ = std::move(companion);
    if (!companionPlaced) {
        return Fail(WithCause(kMsgCompanionFailed, batch.Failure().Message()));
    }
    const auto keep = [this, &station] { storeBuffer_ = std::move(station); };
    const Status placed = Files().WriteAtomic(path, station);
    keep();
    if (!placed) return Fail(WithCause(kMsgSaveFailed, batch.Failure().Message()));
    // What this save wrote, recorded beside it and put in place with it.
    written_ = batch_->WrittenSince(mark);
    const std::string record = FormatSaveRecord(path, written_);
    if (!Files().WriteAtomic(
            dir.root / kSaveRecordName,
            std::span(reinterpret_cast<const uint8_t*>(record.data()), record.size()))) {
        return Fail(WithCause(kMsgSaveFailed, batch.Failure().Message()));
    }
    const Status committed = batch.Commit(kMsgSaveFailed);
    if (!committed && !committed.Recorded()) return Fail(committed.Message());
    for (const std::string& name : kept) said.Info("损坏的表文件已另存为 " + name + "。");
    // Recorded: the save has happened, and says what is left to finish.
    if (committed.Recorded()) said.Fail(committed);
    return said;
}

}  // namespace velkor
