// Devices of two versions of a station, matched by class and IO name, then
// by name label, then by position.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>

#include "common/Text.h"
#include "devices/CADDevice.h"
#include "devices/Fields.h"
#include "devices/Label.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/EditHistory.h"
#include "review/DiffParts.h"

namespace velkor {

namespace {

using nlohmann::json;

struct DeviceView {
    size_t index = 0;
    const CADGraphic* object = nullptr;
    const RuntimeClass* cls = nullptr;
    // The IO name (GBK; empty for none or the unset "NO") is copied, so
    // that matching by name leaves the objects alone.
    std::array<char, IORecord::kNameBytes> name{};
    uint8_t nameLength = 0;
    std::string_view IoName() const { return {name.data(), nameLength}; }
    // A view into the object, which outlives the comparison.
    std::u16string_view labelText;  // the name label's text, or a text object's own
    Point topLeft;
    // The three matching keys' hashes, taken while the object is at hand.
    size_t nameHash = 0;
    size_t labelHash = 0;
    size_t placeHash = 0;
};

size_t HashOf(const RuntimeClass* cls, const void* bytes, size_t n) {
    return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(bytes), n)) ^
           (reinterpret_cast<uintptr_t>(cls) * 0x9E3779B97F4A7C15ULL);
}

// The device of an object (also a part that is a device, such as a
// signal's embedded button), the cast decided once per class.
CADDevice* DeviceOf(CADGraphic& obj) {
    // A few dozen classes: a small open-addressed table of this thread's
    // answers, asked once for every object of both stations.
    struct Answer {
        const RuntimeClass* cls = nullptr;
        bool device = false;
    };
    thread_local std::array<Answer, 128> answers;
    const RuntimeClass* cls = &obj.GetRuntimeClass();
    size_t at = (reinterpret_cast<uintptr_t>(cls) >> 4) % answers.size();
    for (size_t probes = 0; answers[at].cls != nullptr && answers[at].cls != cls; ++probes) {
        if (probes == answers.size()) return AsDevice(&obj);  // never with today's classes
        at = (at + 1) % answers.size();
    }
    if (answers[at].cls == nullptr) answers[at] = {cls, AsDevice(&obj) != nullptr};
    return answers[at].device ? static_cast<CADDevice*>(&obj) : nullptr;
}
Label* LabelOf(CADGraphic& obj) {
    return &obj.GetRuntimeClass() == &Label::Class() ? static_cast<Label*>(&obj) : nullptr;
}
// The same for an object only read. Deciding the class changes nothing.
const CADDevice* DeviceOf(const CADGraphic& obj) { return DeviceOf(const_cast<CADGraphic&>(obj)); }
const Label* LabelOf(const CADGraphic& obj) { return LabelOf(const_cast<CADGraphic&>(obj)); }

// The objects lie apart on the heap and a large station's do not stay in
// the cache between walks: the first kilobyte of an object (most devices
// with their name label) is asked for sixteen objects ahead. On the
// 20,000-object station this takes about a fifth off the comparison.
constexpr size_t kPrefetchAhead = 16;
void Prefetch(const void* object) {
    const auto* bytes = static_cast<const char*>(object);
    for (size_t line = 0; line < 16; ++line) __builtin_prefetch(bytes + line * 64);
}

// What matching needs, read from the objects directly: describing every
// object of a large station would cost more than opening it.
std::vector<DeviceView> Devices(const CVelkorDoc& doc) {
    std::vector<DeviceView> out;
    out.reserve(doc.Objects().size());
    for (size_t i = 0; i < doc.Objects().size(); ++i) {
        if (i + kPrefetchAhead < doc.Objects().size()) Prefetch(doc.Objects()[i + kPrefetchAhead]);
        const CADGraphic& obj = *doc.Objects()[i];
        DeviceView v;
        v.index = i;
        v.object = &obj;
        v.cls = &obj.GetRuntimeClass();
        if (const CADDevice* d = DeviceOf(obj)) {
            std::memcpy(v.name.data(), d->io.name.data(), v.name.size());
            v.nameLength = static_cast<uint8_t>(strnlen(v.name.data(), v.name.size()));
            if (v.IoName() == "NO") v.nameLength = 0;
            v.labelText = d->nameLabel.text;
        } else if (const Label* label = LabelOf(obj)) {
            v.labelText = label->text;
        }
        if (v.labelText == u"NO") v.labelText = {};
        v.topLeft = obj.GetCanvasRect().TopLeft();
        v.nameHash = HashOf(v.cls, v.name.data(), v.nameLength);
        v.labelHash = HashOf(v.cls, v.labelText.data(), v.labelText.size() * sizeof(char16_t));
        v.placeHash = HashOf(v.cls, &v.topLeft, sizeof v.topLeft);
        out.push_back(std::move(v));
    }
    return out;
}

// What an object stores, and everything `Describe` shows of it, as raw
// bytes: its window, its fields, a device's record, label rectangle and
// follow flag, a text object's text, and the same of every part (labels,
// embedded buttons). A cheap equality test that needs no archive and no
// JSON: two objects with the same bytes here describe the same.
class FieldBytes : public FieldVisitor {
public:
    // The bytes of one object; the buffers are kept for the next. The
    // fields are walked through the one visitor interface that reads and
    // writes them; this visitor only reads.
    std::span<const uint8_t> Bytes(const CADGraphic& obj) {
        reference_ = {};
        comparing_ = false;
        size_ = 0;
        Of(const_cast<CADGraphic&>(obj), 0);
        return {out_.data(), size_};
    }
    // Whether an object has exactly these bytes: read against them as they
    // come rather than written out and compared afterwards.
    bool Matches(const CADGraphic& obj, std::span<const uint8_t> bytes) {
        reference_ = bytes;
        comparing_ = true;
        differs_ = false;
        size_ = 0;
        Of(const_cast<CADGraphic&>(obj), 0);
        return !differs_ && size_ == reference_.size();
    }
    void Of(CADGraphic& obj, size_t depth) {
        Raw(obj.HasWindow());
        Raw(obj.GetCanvasRect());
        obj.Fields(*this);
        if (CADDevice* device = DeviceOf(obj)) {
            Record(nullptr, device->io, false);
            Raw(device->labelRect);
            Raw(device->displayNameFollowsIoName);
        } else if (Label* label = LabelOf(obj)) {
            Text(nullptr, label->text);
        }
        // One list of parts per depth, kept for the next object.
        if (parts_.size() <= depth) parts_.resize(depth + 1);
        parts_[depth].clear();
        obj.CollectParts(parts_[depth]);
        for (size_t i = 0; i < parts_[depth].size(); ++i) Of(*parts_[depth][i], depth + 1);
    }
    void I32(const char*, int32_t& v) override { Raw(v); }
    void U32(const char*, uint32_t& v) override { Raw(v); }
    void U16(const char*, uint16_t& v) override { Raw(v); }
    void U8(const char*, uint8_t& v) override { Raw(v); }
    void F32(const char*, float& v) override { Raw(v); }
    void Colour(const char*, Color& c) override { Raw(c); }
    void CanvasPoint(const char*, Point& p) override { Raw(p); }
    void CanvasRect(const char*, Rect& r) override { Raw(r); }
    void WindowPoint(const char*, Point& p) override { Raw(p); }
    void WindowRect(const char*, Rect& r) override { Raw(r); }
    void WindowPoints(const char*, std::span<Point> pts) override {
        for (const Point& p : pts) Raw(p);
    }
    void Io(const char*, IORecord& r) override { Record(nullptr, r, false); }
    // Every field of a font in one block: it has no padding (checked below).
    void Font(const char*, FontDesc& f) override { Raw(f); }
    void Text(const char*, std::u16string& text) override {
        Raw(text.size());
        Append(text.data(), text.size() * sizeof(char16_t));
    }
    void Skip(size_t) override {}
    void Record(const char*, IORecord& r, bool) override {
        Raw(r.name);
        for (uint16_t v : {r.address, r.button, r.word, r.bit, r.station}) Raw(v);
    }

private:
    void Append(const void* data, size_t n) {
        if (comparing_) {
            Against(data, n);
            return;
        }
        if (size_ + n > out_.size()) out_.resize(std::max(out_.size() * 2, size_ + n + 4096));
        std::memcpy(out_.data() + size_, data, n);
        size_ += n;
    }
    // A fixed size, so that the copy is a few moves rather than a call.
    template <class T>
    void Raw(const T& v) {
        if (comparing_) {
            // A fixed size here too, which the compiler compares inline.
            if (!differs_)
                differs_ = size_ + sizeof v > reference_.size() ||
                           std::memcmp(reference_.data() + size_, &v, sizeof v) != 0;
            size_ += sizeof v;
            return;
        }
        if (size_ + sizeof v > out_.size()) out_.resize(std::max(out_.size() * 2, size_ + 4096));
        std::memcpy(out_.data() + size_, &v, sizeof v);
        size_ += sizeof v;
    }
    void Against(const void* data, size_t n) {
        if (!differs_)
            differs_ = size_ + n > reference_.size() ||
                       std::memcmp(reference_.data() + size_, data, n) != 0;
        size_ += n;
    }
    std::vector<uint8_t> out_;
    size_t size_ = 0;
    std::span<const uint8_t> reference_;
    bool comparing_ = false;
    bool differs_ = false;
    std::vector<std::vector<CADGraphic*>> parts_;
};

static_assert(std::has_unique_object_representations_v<FontDesc>, "a font's bytes are its fields");

bool SameFields(const CADGraphic& a, const CADGraphic& b, FieldBytes& x, FieldBytes& y) {
    return y.Matches(b, x.Bytes(a));
}

json Described(const CADGraphic& obj) {
    json j = json::object();
    obj.Describe(j);
    return j;
}

// A described value as a difference shows it: a text as it stands,
// anything else as compact JSON.
std::string Shown(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// Every leaf of a described object below `path` ("a.b"); arrays are one
// leaf each (a polyline changes as a whole).
template <class Sink>
void Leaves(const json& j, std::string& path, const Sink& sink) {
    if (!j.is_object()) {
        sink(path, j);
        return;
    }
    const size_t length = path.size();
    for (const auto& [key, value] : j.items()) {
        if (length > 0) path += '.';
        path += key;
        Leaves(value, path, sink);
        path.resize(length);
    }
}

// The leaves that differ between two described objects, walked together so
// that equal branches cost one comparison: `changed(path, was, now)` with
// null for a leaf on one side only.
template <class Sink>
void ChangedLeaves(const json* was, const json* now, std::string& path, const Sink& changed) {
    if (was && now && *was == *now) return;
    const bool wasObject = was && was->is_object();
    const bool nowObject = now && now->is_object();
    if (!wasObject && !nowObject) {
        changed(path, was, now);
        return;
    }
    if (!wasObject || !nowObject) {
        // A leaf against a branch: each leaf stands alone.
        if (was)
            Leaves(*was, path,
                   [&](const std::string& p, const json& v) { changed(p, &v, nullptr); });
        if (now)
            Leaves(*now, path,
                   [&](const std::string& p, const json& v) { changed(p, nullptr, &v); });
        return;
    }
    const size_t length = path.size();
    const auto descend = [&](const std::string& key, const json* x, const json* y) {
        if (length > 0) path += '.';
        path += key;
        ChangedLeaves(x, y, path, changed);
        path.resize(length);
    };
    for (const auto& [key, value] : now->items()) {
        const auto it = was->find(key);
        descend(key, it == was->end() ? nullptr : &*it, &value);
    }
    for (const auto& [key, value] : was->items()) {
        if (!now->contains(key)) descend(key, &value, nullptr);
    }
}

// A rectangle or point that went along with a move: [l,t,r,b] or [x,y]
// shifted by (dx, dy).
bool ShiftedBy(const std::string& was, const std::string& now, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return false;
    const json a = json::parse(was, nullptr, false);
    const json b = json::parse(now, nullptr, false);
    if (!a.is_array() || !b.is_array() || a.size() != b.size() || a.empty() || a.size() % 2)
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number_integer() || !b[i].is_number_integer()) return false;
        if (b[i].get<int64_t>() != a[i].get<int64_t>() + (i % 2 == 0 ? dx : dy)) return false;
    }
    return true;
}

enum class Rule { Name, Label, Position };

struct Match {
    size_t before;
    size_t after;
    Rule rule;
};

// A device's class and some of its bytes (a name, a text, a place), as a
// key that points into the device views instead of copying.
struct MatchKey {
    const RuntimeClass* cls = nullptr;
    std::string_view bytes;
    size_t hash = 0;
    bool operator==(const MatchKey& k) const {
        return hash == k.hash && cls == k.cls && bytes == k.bytes;
    }
};

MatchKey KeyOf(const DeviceView& d, const void* bytes, size_t n, size_t hash) {
    return {d.cls, std::string_view(static_cast<const char*>(bytes), n), hash};
}

// A key of one rule and the first device of the other side that waits
// for it.
struct KeySlot {
    static constexpr size_t kNone = SIZE_MAX;
    MatchKey key;
    size_t head = kNone;
};

// Pairs the devices of one rule: the k-th of a key on one side with the k-th
// of the same key on the other. A key without bytes matches nothing.
// The waiting devices of a key form a chain in their order (`next`), its
// head in an open-addressed table: no allocation per key.
template <class Key>
void MatchBy(const std::vector<DeviceView>& a, const std::vector<DeviceView>& b,
             std::vector<bool>& usedA, std::vector<bool>& usedB, Rule rule, const Key& key,
             std::vector<Match>& out) {
    constexpr size_t kNone = KeySlot::kNone;
    using Slot = KeySlot;
    // Only what earlier rules left over waits for this one.
    size_t waiting = 0;
    for (size_t i = 0; i < b.size(); ++i) waiting += usedB[i] ? 0 : 1;
    if (waiting == 0) return;
    size_t capacity = 16;
    while (capacity < waiting * 2) capacity *= 2;
    std::vector<Slot> slots(capacity);
    std::vector<size_t> next(b.size(), kNone);
    const auto find = [&](const MatchKey& k) -> Slot& {
        size_t at = k.hash & (capacity - 1);
        while (slots[at].head != kNone && !(slots[at].key == k)) at = (at + 1) & (capacity - 1);
        return slots[at];
    };
    // From the last to the first, so that each chain runs in order.
    for (size_t i = b.size(); i-- > 0;) {
        if (usedB[i]) continue;
        const MatchKey k = key(b[i]);
        if (k.bytes.empty()) continue;
        Slot& slot = find(k);
        if (slot.head == kNone) slot.key = k;
        next[i] = slot.head;
        slot.head = i;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (usedA[i]) continue;
        const MatchKey k = key(a[i]);
        if (k.bytes.empty()) continue;
        Slot& slot = find(k);
        // An emptied chain keeps its slot (with its key) so that later
        // probes still pass over it.
        if (slot.head == kNone || slot.head == kNone - 1) continue;
        const size_t j = slot.head;
        slot.head = next[j] == kNone ? kNone - 1 : next[j];
        usedA[i] = usedB[j] = true;
        out.push_back({i, j, rule});
    }
}

std::string Subject(const DeviceView& d) {
    if (d.nameLength > 0) return ToUtf8(FromGbk(d.IoName()));
    if (!d.labelText.empty()) return ToUtf8(d.labelText);
    return "#" + std::to_string(d.index);
}

// The differences of one matched pair whose bytes differ: moved, renamed
// and each changed field, as `Describe` shows them.
void DescribePair(const CVelkorDoc& before, const CVelkorDoc& after, const DeviceView& o,
                  const DeviceView& n, Rule rule, std::vector<Difference>& out) {
    const bool logicBefore = before.Settings().hasLogicSections != 0;
    const bool logicAfter = after.Settings().hasLogicSections != 0;
    // What the station file would store decides: a station in memory
    // holds state that a file does not keep (a part's window before it
    // was laid out), which is no difference between two versions.
    if (o.topLeft == n.topLeft &&
        SnapshotObject(*o.object, logicBefore) == SnapshotObject(*n.object, logicAfter))
        return;
    const std::string how = rule == Rule::Label      ? " (matched by name label)"
                            : rule == Rule::Position ? " (matched by position)"
                                                     : "";
    const std::string subject = Subject(n);
    const auto add = [&](Difference::Action action, std::string detail) {
        out.push_back({Difference::Kind::Device, action, n.cls->name, subject,
                       std::move(detail) + how, o.index, n.index});
    };
    const int32_t dx = n.topLeft.x - o.topLeft.x;
    const int32_t dy = n.topLeft.y - o.topLeft.y;
    json was;
    if (dx != 0 || dy != 0) {
        add(Difference::Action::Moved,
            "by (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");
        // The old device moved as the editor moves it: its labels and
        // parts go along, so only what else differs is a change.
        auto copy =
            RestoreObject(SnapshotObject(*o.object, logicBefore), logicBefore, &before.Drawing());
        MoveWithLabel(*copy, dx, dy);
        was = Described(*copy);
    } else {
        was = Described(*o.object);
    }
    if (o.IoName() != n.IoName() && o.nameLength > 0 && n.nameLength > 0)
        add(Difference::Action::Renamed,
            ToUtf8(FromGbk(o.IoName())) + " → " + ToUtf8(FromGbk(n.IoName())));
    const json now = Described(*n.object);
    std::string path;
    ChangedLeaves(&was, &now, path, [&](const std::string& p, const json* x, const json* y) {
        // Said as moved or renamed.
        if (y && (p == "rect" || p == "io.name")) return;
        const std::string old = x ? Shown(*x) : std::string("(none)");
        const std::string value = y ? Shown(*y) : std::string("(none)");
        if (x && y && ShiftedBy(old, value, dx, dy)) return;
        add(Difference::Action::Changed, p + ": " + old + " → " + value);
    });
}

}  // namespace

void CompareDevices(const CVelkorDoc& before, const CVelkorDoc& after,
                    std::vector<Difference>& out) {
    // The two sides are read at once, one on a thread of its own.
    std::vector<DeviceView> a;
    std::thread readBefore([&] { a = Devices(before); });
    const std::vector<DeviceView> b = Devices(after);
    readBefore.join();
    std::vector<bool> usedA(a.size()), usedB(b.size());
    std::vector<Match> matches;
    matches.reserve(std::min(a.size(), b.size()));
    MatchBy(
        a, b, usedA, usedB, Rule::Name,
        [](const DeviceView& d) { return KeyOf(d, d.name.data(), d.nameLength, d.nameHash); },
        matches);
    MatchBy(
        a, b, usedA, usedB, Rule::Label,
        [](const DeviceView& d) {
            return KeyOf(d, d.labelText.data(), d.labelText.size() * sizeof(char16_t), d.labelHash);
        },
        matches);
    MatchBy(
        a, b, usedA, usedB, Rule::Position,
        [](const DeviceView& d) { return KeyOf(d, &d.topLeft, sizeof d.topLeft, d.placeHash); },
        matches);

    for (size_t i = 0; i < a.size(); ++i) {
        if (!usedA[i])
            out.push_back({Difference::Kind::Device,
                           Difference::Action::Removed,
                           a[i].cls->name,
                           Subject(a[i]),
                           {},
                           a[i].index,
                           std::nullopt});
    }
    for (size_t j = 0; j < b.size(); ++j) {
        if (!usedB[j])
            out.push_back({Difference::Kind::Device,
                           Difference::Action::Added,
                           b[j].cls->name,
                           Subject(b[j]),
                           {},
                           std::nullopt,
                           b[j].index});
    }
    // Which matched pairs store the same, and what differs in those that do
    // not: the bulk of the work, on two threads (each with its own buffers)
    // taking runs of pairs in turn. A moved device is placed again on this
    // thread only, afterwards, as placing may measure text through the
    // program's own metrics or warn.
    std::vector<std::vector<Difference>> found(matches.size());
    std::vector<char> moved(matches.size());
    constexpr size_t kRun = 512;
    std::atomic<size_t> nextRun{0};
    const auto check = [&] {
        FieldBytes x, y;
        for (size_t from; (from = nextRun.fetch_add(kRun)) < matches.size();) {
            const size_t to = std::min(matches.size(), from + kRun);
            for (size_t k = from; k < to; ++k) {
                if (k + kPrefetchAhead < to) {
                    Prefetch(a[matches[k + kPrefetchAhead].before].object);
                    Prefetch(b[matches[k + kPrefetchAhead].after].object);
                }
                const Match& m = matches[k];
                const DeviceView& o = a[m.before];
                const DeviceView& n = b[m.after];
                if (!(o.topLeft == n.topLeft))
                    moved[k] = 1;
                else if (!SameFields(*o.object, *n.object, x, y))
                    DescribePair(before, after, o, n, m.rule, found[k]);
            }
        }
    };
    std::thread second(check);
    check();
    second.join();
    for (size_t k = 0; k < matches.size(); ++k) {
        if (moved[k])
            DescribePair(before, after, a[matches[k].before], b[matches[k].after], matches[k].rule,
                         found[k]);
    }
    for (auto& list : found) std::move(list.begin(), list.end(), std::back_inserter(out));
}

}  // namespace velkor
