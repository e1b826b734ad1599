#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Files.h"
#include "common/Interaction.h"
#include "common/Outcome.h"
#include "common/StationDir.h"
#include "common/Status.h"
#include "devices/CADGraphic.h"
#include "document/EditHistory.h"
#include "document/SaveRecord.h"
#include "document/Settings.h"
#include "tables/CodeTables.h"
#include "tables/IoTables.h"
#include "tables/TableFiles.h"

namespace velkor {

class CVelkorDoc;
class StationIndex;

inline constexpr const char* kMsgBadFormat = "意外的文件格式。";
inline constexpr const char* kMsgOpenFailed = "打开文档失败。";
inline constexpr const char* kMsgSaveFailed = "保存文档失败。";
inline constexpr const char* kMsgSaveRecorded =
    "已保存，但系统暂时不让以下文件放到位，这次保存还没有全部完成：";
inline constexpr const char* kMsgSaveRecordedHow =
    "新的文件已记录在车站文件夹中；解决上述问题后再打开车站（或运行 velkor-cli "
    "recover）即可完成这次保存。请勿重做这次操作。";
inline constexpr const char* kMsgCompanionFailed = "打开二进制文件失败";
inline constexpr const char* kMsgStationFileOnly =
    "保存文档失败。\n这个车站只读取了车站文件，没有读取表文件，保存会用空表替换它们，已取消保存。";
inline constexpr const char* kMsgChangedOnDisk =
    "车站在打开之后已被另一个程序保存，保存会覆盖那些更改：";
inline constexpr const char* kMsgChangedFiles = "已更改的文件：";

inline constexpr const char* kMsgReadOnly =
    "这个车站以只读方式打开，不保存到原来的文件：请用“另存为”保存到另一个文件。";
inline constexpr const char* kMsgNotSavedPlaced =
    "%s不能保存到车站文件中：保存并重新打开车站后它将消失。";
// What a person placing `obj` is told when the station file has no place
// for it (a turntable): nothing a user draws is lost without a word. Empty
// for every object the station file keeps.
std::string NotSavedMessage(const CADGraphic& obj);
// The largest station: a million objects, none of which takes more than
// 64 KiB in the station file.
inline constexpr int64_t kMaxStationObjects = 1'000'000;
inline constexpr uint64_t kMaxObjectBytes = 64 * 1024;
inline constexpr const char* kDocumentFilter = "Velkor Files (*.lcp)";

// The station's objects in drawing order, as `T` (const CADGraphic through
// a const document, so that a reader cannot change the station around an
// edit).
template <typename T>
class ObjectList {
public:
    using Owned = std::vector<std::unique_ptr<CADGraphic>>;
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;
        Iterator() = default;
        explicit Iterator(Owned::const_iterator it) : it_(it) {}
        T* operator*() const { return it_->get(); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(it_++); }
        Iterator& operator--() {
            --it_;
            return *this;
        }
        Iterator operator--(int) { return Iterator(it_--); }
        bool operator==(const Iterator&) const = default;

    private:
        Owned::const_iterator it_;
    };
    explicit ObjectList(const Owned& owned) : owned_(&owned) {}
    size_t size() const { return owned_->size(); }
    bool empty() const { return owned_->empty(); }
    T* operator[](size_t i) const { return (*owned_)[i].get(); }
    T* front() const { return owned_->front().get(); }
    T* back() const { return owned_->back().get(); }
    Iterator begin() const { return Iterator(owned_->begin()); }
    Iterator end() const { return Iterator(owned_->end()); }
    std::reverse_iterator<Iterator> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<Iterator> rend() const { return std::reverse_iterator(begin()); }

private:
    const Owned* owned_;
};

// One of the table-file routines that run around the station file: given the
// station directory and the direction, it writes or reads its files.
struct TableFileStep {
    const char* name;
    bool onlyWithLogicSections;
    std::function<void(const TableFileContext&, const StationDir&, bool storing)> run;
};

// The routines in their fixed order: input tables, section combinations, the
// physical-section code table, the other code tables, then the address
// relation (only while the station has logic sections).
std::vector<TableFileStep> DefaultTableFileSteps();

// One open station: its drawing, settings and tables. The settings and
// tables are read through Settings(), Io() and Codes() and changed only
// through a DocumentEdit, which marks the station changed, records what is
// undone and puts back what a dropped change touched.
class CVelkorDoc {
public:
    // A document reads and writes the files on disk through a store of its
    // own, or through the store given (a test's memory, a failing store).
    explicit CVelkorDoc(Interaction& ui);
    CVelkorDoc(Interaction& ui, FileStore& files);
    ~CVelkorDoc();
    CVelkorDoc(const CVelkorDoc&) = delete;
    CVelkorDoc& operator=(const CVelkorDoc&) = delete;

    // Resets every member to its default and empties the drawing.
    void OnNewDocument();
    // Reads the station at `path` into this document, which starts afresh.
    // The outcome says what the open found on the way (an interrupted save
    // finished, a table file missing or damaged, files unlike the last
    // save's); its caller says it. On failure the document is left empty
    // and the caller discards it, as a station that did not open has no
    // window.
    //
    // A command that reads only the drawing (a dump, a count of objects)
    // opens the station file alone: the tables are not read, and the
    // document holds empty tables that must not be saved over the station's.
    enum class OpenParts { Everything, StationFileOnly };
    // Only reading: the open finishes or undoes no interrupted save and
    // removes no leftover file; it reads the folder as that recovery would
    // leave it, and every write (a save included) is refused.
    void OpenOnlyToRead() { onlyToRead_ = true; }
    Outcome OnOpenDocument(const fs::path& path, OpenParts parts = OpenParts::Everything);
    // Writes the station to `path`; the outcome says what the save has to
    // say and its caller says it. On failure the previous station file and
    // companion file are as they were. A save the system kept from
    // finishing after its commit point fails with a Recorded status: it has
    // happened, the document is saved, and the next open puts the files
    // left over in place.
    //
    // A save over the station this document was read from holds the folder
    // for one writer at a time (StationLock) and first looks whether
    // another program saved the station since: by default it then refuses
    // (a kChanged status), as it would drop that program's edit; a caller
    // may ask the person and save again with `Overwrite`.
    enum class IfChanged { Refuse, Overwrite };
    Outcome OnSaveDocument(const fs::path& path, IfChanged ifChanged = IfChanged::Refuse);
    // Whether the station on disk is still what this document read or last
    // saved, every file of it (always true for a document of no file).
    bool UnchangedOnDisk() const { return ChangedOnDisk().empty(); }
    // The files that changed since, by their names in the station's folder.
    std::vector<std::string> ChangedOnDisk() const;
    // The files the open found unlike what the station's last save wrote
    // (each with why), said to the user then: a station whose files come
    // from different saves, or that another program changed.
    const std::vector<std::string>& UnlikeLastSave() const { return unlikeLastSave_; }
    // Read-only: the document may change, but is never saved over the file
    // it was read from (another program has it open); a save elsewhere
    // makes it that file's document.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsReadOnly() const { return readOnly_; }

    // Appends a newly placed object, lays it out and, for a declared device,
    // places its name label.
    void AddObject(std::unique_ptr<CADGraphic> obj);
    // Appends objects already laid out (copies being pasted) as one
    // undoable step named `name`; their labels stay where they are.
    void AddObjects(std::vector<std::unique_ptr<CADGraphic>> objs, std::string name);
    // Removes an object of the station, recorded for undo.
    void DeleteObject(CADGraphic* obj);
    // The objects the station file has no place for (turntables, navigable
    // tracks), as "2 个转盘、1 个地航"; empty when there are none.
    std::string UnsavedObjects() const;
    // Deletes these objects of the list as one undoable step; others are
    // ignored.
    void DeleteObjects(const std::vector<CADGraphic*>& objs, std::string name = "删除");
    bool Contains(const CADGraphic* obj) const;

    ObjectList<const CADGraphic> Objects() const { return ObjectList<const CADGraphic>(objects_); }
    ObjectList<CADGraphic> Objects() { return ObjectList<CADGraphic>(objects_); }
    // Object `index` as a T when its class is T, else null, told from the
    // array of classes without reading the object: walks over every object
    // of a large station read the objects they treat and no other.
    // Through a const document the objects are const.
    template <typename T>
    T* ObjectAs(size_t index) {
        return const_cast<T*>(std::as_const(*this).ObjectAs<T>(index));
    }
    template <typename T>
    const T* ObjectAs(size_t index) const {
        static_assert(std::is_final_v<T>);
        return classes_[index] == &T::Class() ? static_cast<const T*>(objects_[index].get())
                                              : nullptr;
    }
    template <typename T>
    std::vector<T*> ObjectsOf() {
        return OfClass<T>(*this);
    }
    template <typename T>
    std::vector<const T*> ObjectsOf() const {
        return OfClass<const T>(*this);
    }

    // Unsaved changes to the drawing, the tables or the settings since the
    // last open or save. Undoing back to the saved drawing makes the station
    // unchanged again. Changes become unsaved by committing a DocumentEdit,
    // and by placing and deleting objects.
    bool IsModified() const { return modified_ || !history_.AtSavePoint(); }
    // Counts the changes of the objects and tables (an edit, an undo or redo,
    // an object placed or removed): views keep what they derive from the
    // station until it moves on.
    uint64_t Revision() const { return revision_; }
    // Where the objects lie, for painting and hit-testing: built when first
    // asked after the objects changed, and kept until they change again.
    const StationIndex& Index() const;
    // The index when it is up to date, else null: for a question a walk
    // answers as quickly as a new index would.
    const StationIndex* CurrentIndex() const;
    // Objects were moved outside an edit (a label dragged by the pointer,
    // recorded when it is let go): the index is built again when next asked.
    void ObjectsMoved() { indexStale_ = true; }
    // Drops the unsaved state: the user chose to discard the changes.
    void DiscardChanges() {
        modified_ = false;
        history_.MarkSavePoint();
    }

    // Undo and redo of the drawing edits.
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    bool Undo() { return Step(true); }
    bool Redo() { return Step(false); }
    // True once, after the history first dropped its oldest steps to stay
    // within its memory bound: the user is told that the earliest edits can
    // no longer be undone.
    bool TakeUndoDroppedNotice() {
        if (!undoDropped_ || undoDroppedTold_) return false;
        undoDroppedTold_ = true;
        return true;
    }
    // The memory the undo history holds.
    size_t UndoBytes() const { return history_.Bytes(); }

    // Told before objects are replaced or removed by undo, redo or a
    // rolled-back edit, so that a view lets go of the objects it points at.
    void SetObjectsReplacedListener(std::function<void()> listener) {
        objectsReplaced_ = std::move(listener);
    }

    // Writes the station with its table files to `path` (a recovery copy)
    // without asking, without telling, and without making it the
    // document's file: the document stays as changed as it was. On failure
    // the status says what went wrong. A document open only to read makes
    // copies too (a release of a station it must not change).
    Status SaveCopy(const fs::path& path);
    // Makes `path` the document's file and the document changed: a station
    // recovered from a copy is saved where it came from.
    void AdoptPath(const fs::path& path) {
        path_ = path;
        modified_ = true;
        // What is on disk there was not read by this document: saving
        // over it is what adopting means.
        seen_.reset();
    }

    const fs::path& PathName() const { return path_; }
    StationDir Directory() const { return StationDir::ForStationFile(path_); }
    Interaction& UI() const { return *ui_; }
    FileStore& Files() const { return *files_; }

    // The drawing values and editing state the objects of this station
    // consult. A document has its own until it is given one to share (the
    // desktop program shares one among all its stations).
    DrawingContext& Drawing() const { return *drawing_; }
    void ShareDrawing(DrawingContext& drawing);

    // Replaces the table-file routines (tests watch their order with it).
    void SetTableFileSteps(std::vector<TableFileStep> steps) { tableSteps_ = std::move(steps); }

    // The station settings (name, number, display, data version).
    const StationSettings& Settings() const { return settings_; }
    // The input tables, section combinations and address relation.
    const IoTables& Io() const { return io_; }
    // The six code tables.
    const CodeTables& Codes() const { return codes_; }

    // The display values found after the objects of the file last opened, for
    // inspection only: the document keeps its defaults (see Load).
    std::optional<std::array<int32_t, 3>> fileTrailer;

    // The table files that were missing, damaged or unreadable when the
    // station was opened (cleared by a save that replaced them).
    std::vector<TableTrouble> tableTroubles;

private:
    // The objects of class T (const or not, as the document is) in drawing
    // order.
    template <typename T, typename Doc>
    static std::vector<T*> OfClass(Doc& doc) {
        using Class = std::remove_const_t<T>;
        std::vector<T*> out;
        if constexpr (std::is_final_v<Class>) {
            // From the array of classes: the objects of other classes are
            // not read at all.
            for (size_t i = 0; i < doc.classes_.size(); ++i) {
                if (doc.classes_[i] == &Class::Class())
                    out.push_back(static_cast<T*>(doc.objects_[i].get()));
            }
        } else {
            for (const auto& o : doc.objects_) {
                if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
            }
        }
        return out;
    }
    friend class DocumentEdit;
    friend class OutputBatch;

    // Undoes (back) or redoes the next edit.
    bool Step(bool back);
    // Puts the objects of one side of an edit in place.
    void ApplyEdit(const Edit& edit, bool toBefore);
    void Record(Edit edit) {
        ++revision_;
        if (history_.Push(std::move(edit)) != 0) undoDropped_ = true;
    }
    std::unique_ptr<CADGraphic> Restore(const std::vector<uint8_t>& snapshot) const;
    std::vector<uint8_t> Snapshot(const CADGraphic& obj) const;
    void ObjectsReplaced() {
        if (objectsReplaced_) objectsReplaced_();
    }

    void MakeFolders(const StationDir& dir);
    // Finishes or undoes a save that was interrupted, and says so; the
    // refusal, naming what the system refused, when it cannot (everything
    // is then left for the next try, and nothing may be read or saved).
    Status RecoverInterrupted(const StationDir& dir, Outcome& said);
    void ReportRecovery(const SaveRecovery& recovery, Outcome& said);
    // The files of a save into `path`, all or none; the document's own
    // state is left to the caller.
    Outcome WriteStation(const fs::path& path);
    // The station file's size; an IoError when it cannot be read, Damaged
    // when it is larger than its object count allows.
    StatusOr<uint64_t> StationFileSize(const fs::path& path);
    void RunTableFiles(const StationDir& dir, bool storing, Outcome& said);
    // Throws ArchiveError or ShortReadError for a damaged station file.
    void Load(ByteReader& in);
    std::vector<uint8_t> Store(std::vector<uint8_t>& companion) const;
    // The sizes of the station file and its companion last read or
    // written: what the next Store makes room for; and the buffers of the
    // last save, which the next one writes into.
    mutable size_t storedBytes_ = 0;
    mutable size_t storedCompanionBytes_ = 0;
    mutable std::vector<uint8_t> storeBuffer_;
    mutable std::vector<uint8_t> companionBuffer_;

    Interaction* ui_;
    StationSettings settings_;
    std::unique_ptr<FileStore> ownFiles_;
    FileStore* files_;
    // The store given or owned, under a read-only view.
    FileStore* baseFiles_;
    std::unique_ptr<FileStore> view_;
    bool onlyToRead_ = false;
    FileBatch* batch_ = nullptr;  // the output batch open on this document
    DrawingContext ownDrawing_;
    DrawingContext* drawing_ = &ownDrawing_;
    std::vector<std::unique_ptr<CADGraphic>> objects_;
    // The class of each object, index for index: a walk for the objects of
    // one class reads this small array instead of the memory of every
    // object of a large station. Changed only with objects_, through the
    // functions below.
    std::vector<const RuntimeClass*> classes_;
    void SetObjects(std::vector<std::unique_ptr<CADGraphic>> objects);
    void InsertObject(size_t index, std::unique_ptr<CADGraphic> obj);
    void ReplaceObject(size_t index, std::unique_ptr<CADGraphic> obj);
    void EraseObject(size_t index);
    bool modified_ = false;
    uint64_t revision_ = 0;
    // The index and the revision it was built at.
    mutable std::unique_ptr<StationIndex> index_;
    mutable uint64_t indexRevision_ = 0;
    mutable bool indexStale_ = false;
    bool stationFileOnly_ = false;  // opened without its tables
    bool readOnly_ = false;
    // Every file of the station on disk as this document read or last
    // saved it, stamped when first read; nothing when the document has no
    // file on disk to compare.
    std::optional<SeenFiles> seen_;
    // The files the last WriteStation wrote, for what it saw.
    std::vector<FileBatch::Written> written_;
    // The files found unlike the last save's record when the station was read.
    std::vector<std::string> unlikeLastSave_;
    // The files written and those seen before, stamped as they are now.
    void SeeSaved(const fs::path& path, bool sameFile);
    EditHistory history_;
    bool undoDropped_ = false;
    bool undoDroppedTold_ = false;
    std::function<void()> objectsReplaced_;
    fs::path path_;
    std::vector<TableFileStep> tableSteps_;
    IoTables io_;
    CodeTables codes_;
};

// What a Recorded save says: the files the system refused, one a line,
// between the fact and what completes it.
std::string SaveRecordedMessage(const std::string& refused);

}  // namespace velkor
