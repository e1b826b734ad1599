/*
 * Holds the document's objects with a parallel list of their runtime classes, a revision counter
 * and an undo history of edits. Every change to the list goes through InsertObject, ReplaceObject,
 * EraseObject or SetObjects, which keep both lists in step and move the revision on; the station
 * index is rebuilt on demand once its revision or size no longer matches. Edits hold byte
 * snapshots of objects before and after, made and restored under the current logic-section setting
 * and drawing context, and ApplyEdit plays them in either direction for undo and redo.
 */
#include "document/CVelkorDoc.h"

#include <algorithm>
#include <utility>

#include "devices/CADDevice.h"
#include "devices/StationClasses.h"
#include "document/StationIndex.h"

namespace velkor {

// files_ and baseFiles_ both point at the store owned by the document, created just before them.
CVelkorDoc::CVelkorDoc(Interaction& ui)
    : ui_(&ui),
      ownFiles_(std::make_unique<SystemFileStore>()),
      files_(ownFiles_.get()),
      baseFiles_(files_),
      tableSteps_(DefaultTableFileSteps()) {
    ownDrawing_.messages = &ui;
}

// This overload uses the caller's store, which must outlive the document; no store is owned.
CVelkorDoc::CVelkorDoc(Interaction& ui, FileStore& files)
    : ui_(&ui), files_(&files), baseFiles_(&files), tableSteps_(DefaultTableFileSteps()) {
    ownDrawing_.messages = &ui;
}

void CVelkorDoc::ShareDrawing(DrawingContext& drawing) {
    drawing_ = &drawing;
    // Objects already present switch to the shared context; objects added later receive it in
    // AddObject and AddObjects.
    for (const auto& obj : objects_) obj->SetDrawingContext(drawing_);
}

CVelkorDoc::~CVelkorDoc() = default;

const StationIndex* CVelkorDoc::CurrentIndex() const {
    // Every change of the objects moves the revision on; an object count
    // unlike the index's is a change too.
    const bool current = index_ && !indexStale_ && indexRevision_ == revision_ &&
                         index_->Entries().size() == objects_.size();
    return current ? index_.get() : nullptr;
}

const StationIndex& CVelkorDoc::Index() const {
    if (const StationIndex* current = CurrentIndex()) return *current;
    // Built again in the memory of the last one.
    if (index_) {
        index_->Rebuild(*this);
    } else {
        index_ = std::make_unique<StationIndex>(*this);
    }
    indexRevision_ = revision_;
    indexStale_ = false;
    return *index_;
}

void CVelkorDoc::OnNewDocument() {
    // Every piece of per-file state is reset so that nothing from the last file carries into the
    // new one; the history is cleared together with the object list, so no edit refers to removed
    // objects.
    stationFileOnly_ = false;
    seen_.reset();
    written_.clear();
    unlikeLastSave_.clear();
    SetObjects({});
    modified_ = false;
    history_.Clear();
    io_ = IoTables{};
    codes_ = CodeTables{};
    path_.clear();
    settings_ = StationSettings{};
    fileTrailer.reset();
    tableTroubles.clear();
}

std::vector<uint8_t> CVelkorDoc::Snapshot(const CADGraphic& obj) const {
    // The snapshot form depends on whether the station has logic sections, so Snapshot and Restore
    // must run under the same setting.
    return SnapshotObject(obj, settings_.hasLogicSections != 0);
}

std::unique_ptr<CADGraphic> CVelkorDoc::Restore(const std::vector<uint8_t>& snapshot) const {
    return RestoreObject(snapshot, settings_.hasLogicSections != 0, drawing_);
}

namespace {
// The name of a class whose objects the station file does not keep, or null.
const char* UnsavedClassName(const CADGraphic& obj) {
    const std::string_view cls = obj.GetRuntimeClass().name;
    // Classes with a file group are saved; of the others only these two have a name to report, and
    // the rest return null.
    if (StationFileGroup(cls) >= 0) return nullptr;
    if (cls == "TurnTable") return "转盘";
    if (cls == "NavigableTrack") return "地航";
    return nullptr;
}

}  // namespace

std::string NotSavedMessage(const CADGraphic& obj) {
    const char* name = UnsavedClassName(obj);
    if (!name) return {};
    std::string message = kMsgNotSavedPlaced;
    message.replace(message.find("%s"), 2, name);
    return message;
}

std::string CVelkorDoc::UnsavedObjects() const {
    // A vector rather than a map keeps names in first-seen order; example: two turntables then one
    // navigable track give "2 个转盘、1 个地航".
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& obj : objects_) {
        const char* name = UnsavedClassName(*obj);
        if (!name) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [name](const auto& c) { return c.first == name; });
        if (it == counts.end()) {
            counts.emplace_back(name, 1);
        } else {
            ++it->second;
        }
    }
    std::string out;
    for (const auto& [name, n] : counts) {
        if (!out.empty()) out += "、";
        out += std::to_string(n) + " 个" + name;
    }
    return out;
}

void CVelkorDoc::AddObject(std::unique_ptr<CADGraphic> obj) {
    CADGraphic* raw = obj.get();
    InsertObject(objects_.size(), std::move(obj));
    raw->SetDrawingContext(drawing_);
    raw->UpdateShape();
    // Only a single placed declared device gets its label placed; AddObjects leaves the labels of
    // its objects as they come.
    if (IsDeclaredDevice(*raw)) raw->PlaceLabel();
    Edit edit;
    edit.name = "放置";
    // The change has no before bytes, so undoing it erases the object at the last index.
    edit.changes.push_back({objects_.size() - 1, {}, Snapshot(*raw)});
    Record(std::move(edit));
}

void CVelkorDoc::AddObjects(std::vector<std::unique_ptr<CADGraphic>> objs, std::string name) {
    if (objs.empty()) return;
    Edit edit;
    edit.name = std::move(name);
    for (auto& obj : objs) {
        CADGraphic* raw = obj.get();
        InsertObject(objects_.size(), std::move(obj));
        raw->SetDrawingContext(drawing_);
        raw->UpdateShape();
        edit.changes.push_back({objects_.size() - 1, {}, Snapshot(*raw)});
    }
    Record(std::move(edit));
}

void CVelkorDoc::ApplyEdit(const Edit& edit, bool toBefore) {
    // The revision moves on even for an edit that changes only the tables.
    ++revision_;
    edit.tables.Apply(io_, codes_, toBefore);
    if (edit.changes.empty()) return;
    ObjectsReplaced();
    const auto from = [toBefore](const Edit::Change& c) -> const std::vector<uint8_t>& {
        return toBefore ? c.after : c.before;
    };
    const auto to = [toBefore](const Edit::Change& c) -> const std::vector<uint8_t>& {
        return toBefore ? c.before : c.after;
    };
    // Objects changed in place first, then the removed ones from the back and
    // the inserted ones from the front, so that each index names the place
    // the object had when the edit was recorded.
    for (const Edit::Change& c : edit.changes) {
        // A change with both snapshots replaces an object in place; indexes beyond the list are
        // skipped.
        if (from(c).empty() || to(c).empty() || c.index >= objects_.size()) continue;
        objects_[c.index]->DestroyWindow();
        ReplaceObject(c.index, Restore(to(c)));
    }
    // Removals run from the back so an erasure never shifts a later index: erasing index 2 first
    // would move the object at 5 to 4.
    for (auto it = edit.changes.rbegin(); it != edit.changes.rend(); ++it) {
        if (!to(*it).empty() || it->index >= objects_.size()) continue;
        objects_[it->index]->DestroyWindow();
        EraseObject(it->index);
    }
    for (const Edit::Change& c : edit.changes) {
        // Insertions run front to back, and an index equal to the size appends.
        if (!from(c).empty() || to(c).empty() || c.index > objects_.size()) continue;
        InsertObject(c.index, Restore(to(c)));
    }
}

void CVelkorDoc::SetObjects(std::vector<std::unique_ptr<CADGraphic>> objects) {
    ++revision_;
    objects_ = std::move(objects);
    classes_.clear();
    classes_.reserve(objects_.size());
    for (const auto& obj : objects_) classes_.push_back(&obj->GetRuntimeClass());
}

void CVelkorDoc::InsertObject(size_t index, std::unique_ptr<CADGraphic> obj) {
    ++revision_;
    classes_.insert(classes_.begin() + static_cast<long>(index), &obj->GetRuntimeClass());
    objects_.insert(objects_.begin() + static_cast<long>(index), std::move(obj));
}

void CVelkorDoc::ReplaceObject(size_t index, std::unique_ptr<CADGraphic> obj) {
    ++revision_;
    classes_[index] = &obj->GetRuntimeClass();
    objects_[index] = std::move(obj);
}

void CVelkorDoc::EraseObject(size_t index) {
    ++revision_;
    classes_.erase(classes_.begin() + static_cast<long>(index));
    objects_.erase(objects_.begin() + static_cast<long>(index));
}

bool CVelkorDoc::Step(bool back) {
    // Undo plays the edit toward its before state and then moves the history back; redo plays it
    // forward and moves the history on.
    const Edit* edit = back ? history_.NextUndo() : history_.NextRedo();
    if (!edit) return false;
    ApplyEdit(*edit, back);
    if (back) {
        history_.StepBack();
    } else {
        history_.StepForward();
    }
    return true;
}

bool CVelkorDoc::Contains(const CADGraphic* obj) const {
    // A null pointer is never contained.
    return obj && std::any_of(objects_.begin(), objects_.end(),
                              [obj](const auto& o) { return o.get() == obj; });
}

void CVelkorDoc::DeleteObject(CADGraphic* obj) { DeleteObjects({obj}); }

void CVelkorDoc::DeleteObjects(const std::vector<CADGraphic*>& objs, std::string name) {
    // Changes in list order: undo puts them back from the front, redo takes
    // them out from the back, so every index names the place it had.
    Edit edit;
    edit.name = std::move(name);
    // Scanning the document rather than objs puts changes in list order, and ignores duplicates
    // and objects the document does not hold.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (std::find(objs.begin(), objs.end(), objects_[i].get()) == objs.end()) continue;
        edit.changes.push_back({i, Snapshot(*objects_[i]), {}});
    }
    if (edit.changes.empty()) return;
    // Erasing from the back keeps each recorded index valid while earlier objects are still
    // present.
    for (auto it = edit.changes.rbegin(); it != edit.changes.rend(); ++it) {
        objects_[it->index]->DestroyWindow();
        EraseObject(it->index);
    }
    Record(std::move(edit));
}

}  // namespace velkor
