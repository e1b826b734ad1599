#include "review/StationDiff.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "common/Files.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "devices/Fields.h"
#include "devices/Label.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/EditHistory.h"
#include "iotables/TableNames.h"
#include "iotables/TableText.h"
#include "tables/IoTables.h"
#include "tables/TableFiles.h"
#include "workbook/ExcelHelper.h"
#include "workbook/Workbook.h"

namespace velkor {

namespace {

using nlohmann::json;

// ---- devices ----

struct DeviceView {
    size_t index = 0;
    CADGraphic* object = nullptr;
    const RuntimeClass* cls = nullptr;
    // Views into the objects, which outlive the comparison.
    std::string_view ioName;        // GBK; empty for none (or the unset "NO")
    std::u16string_view labelText;  // the name label's text, or a text object's own
    Point topLeft;
};

// The device of an object (also a part that is a device, such as a
// signal's embedded button), the cast decided once per class.
CADDevice* DeviceOf(CADGraphic& obj) {
    thread_local std::unordered_map<const RuntimeClass*, bool> isDevice;
    const auto [at, added] = isDevice.try_emplace(&obj.GetRuntimeClass(), false);
    if (added) at->second = AsDevice(&obj) != nullptr;
    return at->second ? static_cast<CADDevice*>(&obj) : nullptr;
}
Label* LabelOf(CADGraphic& obj) {
    return &obj.GetRuntimeClass() == &Label::Class() ? static_cast<Label*>(&obj) : nullptr;
}

// What matching needs, read from the objects directly: describing every
// object of a large station would cost more than opening it.
std::vector<DeviceView> Devices(const CVelkorDoc& doc) {
    std::vector<DeviceView> out;
    out.reserve(doc.Objects().size());
    for (size_t i = 0; i < doc.Objects().size(); ++i) {
        CADGraphic& obj = *doc.Objects()[i];
        DeviceView v;
        v.index = i;
        v.object = &obj;
        v.cls = &obj.GetRuntimeClass();
        if (const CADDevice* d = DeviceOf(obj)) {
            const auto* name = reinterpret_cast<const char*>(d->io.name.data());
            v.ioName = std::string_view(name, strnlen(name, d->io.name.size()));
            v.labelText = d->nameLabel.text;
        } else if (const Label* label = LabelOf(obj)) {
            v.labelText = label->text;
        }
        if (v.ioName == "NO") v.ioName = {};
        if (v.labelText == u"NO") v.labelText = {};
        v.topLeft = obj.GetCanvasRect().TopLeft();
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
    // The bytes of one object; the buffers are kept for the next.
    std::span<const uint8_t> Bytes(CADGraphic& obj) {
        size_ = 0;
        Of(obj, 0);
        return {out_.data(), size_};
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
    void Font(const char*, FontDesc& f) override {
        for (int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) Raw(v);
        for (uint8_t v : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision,
                          f.clipPrecision, f.quality, f.pitchAndFamily})
            Raw(v);
        Raw(f.face);
    }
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
        if (size_ + n > out_.size()) out_.resize(std::max(out_.size() * 2, size_ + n + 4096));
        std::memcpy(out_.data() + size_, data, n);
        size_ += n;
    }
    // A fixed size, so that the copy is a few moves rather than a call.
    template <class T>
    void Raw(const T& v) {
        if (size_ + sizeof v > out_.size()) out_.resize(std::max(out_.size() * 2, size_ + 4096));
        std::memcpy(out_.data() + size_, &v, sizeof v);
        size_ += sizeof v;
    }
    std::vector<uint8_t> out_;
    size_t size_ = 0;
    std::vector<std::vector<CADGraphic*>> parts_;
};

bool SameFields(CADGraphic& a, CADGraphic& b, FieldBytes& x, FieldBytes& y) {
    const auto one = x.Bytes(a);
    const auto other = y.Bytes(b);
    return std::equal(one.begin(), one.end(), other.begin(), other.end());
}

json Described(CADGraphic& obj) {
    json j = json::object();
    obj.Describe(j);
    return j;
}

// The leaves of a described object as "path" -> compact value; arrays are
// one leaf each (a polyline changes as a whole).
void Flatten(const json& j, const std::string& path, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            Flatten(value, path.empty() ? key : path + "." + key, out);
        }
        return;
    }
    out[path] = j.is_string() ? j.get<std::string>() : j.dump();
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
    bool operator==(const MatchKey&) const = default;
};
struct MatchKeyHash {
    size_t operator()(const MatchKey& k) const {
        return std::hash<std::string_view>()(k.bytes) ^ std::hash<const void*>()(k.cls);
    }
};

MatchKey KeyOf(const DeviceView& d, const void* bytes, size_t n) {
    return {d.cls, std::string_view(static_cast<const char*>(bytes), n)};
}

// Pairs the devices of one rule: the k-th of a key on one side with the k-th
// of the same key on the other. A key without bytes matches nothing.
template <class Key>
void MatchBy(const std::vector<DeviceView>& a, const std::vector<DeviceView>& b,
             std::vector<bool>& usedA, std::vector<bool>& usedB, Rule rule, const Key& key,
             std::vector<Match>& out) {
    std::unordered_map<MatchKey, std::pair<std::vector<size_t>, size_t>, MatchKeyHash> waiting;
    waiting.reserve(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        if (usedB[i]) continue;
        if (const MatchKey k = key(b[i]); !k.bytes.empty()) waiting[k].first.push_back(i);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (usedA[i]) continue;
        const MatchKey k = key(a[i]);
        if (k.bytes.empty()) continue;
        const auto it = waiting.find(k);
        if (it == waiting.end()) continue;
        auto& [rows, next] = it->second;
        if (next >= rows.size()) continue;
        const size_t j = rows[next++];
        usedA[i] = usedB[j] = true;
        out.push_back({i, j, rule});
    }
}

std::string Subject(const DeviceView& d) {
    if (!d.ioName.empty()) return ToUtf8(FromGbk(d.ioName));
    if (!d.labelText.empty()) return ToUtf8(d.labelText);
    return "#" + std::to_string(d.index);
}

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
        [](const DeviceView& d) { return KeyOf(d, d.ioName.data(), d.ioName.size()); }, matches);
    MatchBy(
        a, b, usedA, usedB, Rule::Label,
        [](const DeviceView& d) {
            return KeyOf(d, d.labelText.data(), d.labelText.size() * sizeof(char16_t));
        },
        matches);
    MatchBy(
        a, b, usedA, usedB, Rule::Position,
        [](const DeviceView& d) { return KeyOf(d, &d.topLeft, sizeof d.topLeft); }, matches);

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
    const bool logicBefore = before.hasLogicSections != 0;
    const bool logicAfter = after.hasLogicSections != 0;
    // Which matched pairs store the same: the bulk of the work, split over
    // two threads (each with its own buffers).
    std::vector<char> same(matches.size());
    const auto check = [&](size_t from, size_t to) {
        FieldBytes x, y;
        for (size_t k = from; k < to; ++k) {
            const DeviceView& o = a[matches[k].before];
            const DeviceView& n = b[matches[k].after];
            same[k] = o.topLeft == n.topLeft && SameFields(*o.object, *n.object, x, y);
        }
    };
    const size_t half = matches.size() / 2;
    std::thread second(check, half, matches.size());
    check(0, half);
    second.join();
    for (size_t k = 0; k < matches.size(); ++k) {
        if (same[k]) continue;
        const Match& m = matches[k];
        const DeviceView& o = a[m.before];
        const DeviceView& n = b[m.after];
        // What the station file would store decides: a station in memory
        // holds state that a file does not keep (a part's window before it
        // was laid out), which is no difference between two versions.
        if (o.topLeft == n.topLeft &&
            SnapshotObject(*o.object, logicBefore) == SnapshotObject(*n.object, logicAfter))
            continue;
        const std::string how = m.rule == Rule::Label      ? " (matched by name label)"
                                : m.rule == Rule::Position ? " (matched by position)"
                                                           : "";
        const auto add = [&](Difference::Action action, std::string detail) {
            out.push_back({Difference::Kind::Device, action, n.cls->name, Subject(n),
                           std::move(detail) + how, o.index, n.index});
        };
        const int32_t dx = n.topLeft.x - o.topLeft.x;
        const int32_t dy = n.topLeft.y - o.topLeft.y;
        json moved = Described(*o.object);
        if (dx != 0 || dy != 0) {
            add(Difference::Action::Moved,
                "by (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");
            // The old device moved as the editor moves it: its labels and
            // parts go along, so only what else differs is a change.
            auto copy = RestoreObject(SnapshotObject(*o.object, logicBefore), logicBefore,
                                      &before.Drawing());
            MoveWithLabel(*copy, dx, dy);
            moved = Described(*copy);
        }
        if (o.ioName != n.ioName && !o.ioName.empty() && !n.ioName.empty())
            add(Difference::Action::Renamed,
                ToUtf8(FromGbk(o.ioName)) + " → " + ToUtf8(FromGbk(n.ioName)));
        std::map<std::string, std::string> was, now;
        Flatten(moved, "", was);
        Flatten(Described(*n.object), "", now);
        for (const auto& [path, value] : now) {
            if (path == "rect" || path == "io.name") continue;  // said as moved or renamed
            const auto it = was.find(path);
            const std::string old = it == was.end() ? std::string("(none)") : it->second;
            if (old == value || (it != was.end() && ShiftedBy(old, value, dx, dy))) continue;
            add(Difference::Action::Changed, path + ": " + old + " → " + value);
        }
        for (const auto& [path, value] : was) {
            if (!now.count(path))
                add(Difference::Action::Changed, path + ": " + value + " → (none)");
        }
    }
}

// ---- tables ----

std::vector<std::vector<std::string>> SplitTable(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        lines.push_back(std::move(cells));
    }
    return lines;
}

// The rows of two versions of one table, matched by name: added, removed,
// changed cells (as the grid shows them), and a changed order. Each
// difference is handed to `diff`.
using RowDiffSink = std::function<void(Difference::Action, std::string subject, std::string detail,
                                       std::optional<size_t> before, std::optional<size_t> after)>;
void CompareRows(TableId table, const std::vector<Row>& rowsA, const std::vector<Row>& rowsB,
                 const RowDiffSink& diff) {
    const bool signal = table == TableId{TableId::Kind::Input, kSignalTable};
    const RecordDesc& desc = TableRecord(table);
    const auto a = SplitTable(TableAsText(desc, rowsA, signal));
    const auto b = SplitTable(TableAsText(desc, rowsB, signal));
    if (a.empty() || b.empty()) return;
    const std::vector<std::string>& header = a.front();
    // Rows are named by their first text column; a table without one by
    // the row's place.
    int nameColumn = -1;
    for (size_t i = 0; i < desc.fields.size() && nameColumn < 0; ++i) {
        if (desc.fields[i].type == FieldType::Text) nameColumn = static_cast<int>(i);
    }
    const auto key = [&](const std::vector<std::string>& row, size_t index) {
        if (nameColumn >= 0 && static_cast<size_t>(nameColumn) < row.size())
            return row[static_cast<size_t>(nameColumn)];
        return "#" + std::to_string(index);
    };
    std::map<std::string, std::vector<size_t>> waiting;
    for (size_t j = 1; j < b.size(); ++j) waiting[key(b[j], j - 1)].push_back(j);
    std::map<std::string, size_t> taken;
    std::vector<bool> usedB(b.size());
    std::vector<size_t> order;  // the matched rows' places on the new side, in old order
    for (size_t i = 1; i < a.size(); ++i) {
        const std::string name = key(a[i], i - 1);
        const auto it = waiting.find(name);
        size_t& next = taken[name];
        if (it == waiting.end() || next >= it->second.size()) {
            diff(Difference::Action::Removed, name, {}, i - 1, std::nullopt);
            continue;
        }
        const size_t j = it->second[next++];
        usedB[j] = true;
        order.push_back(j);
        for (size_t c = 0; c < header.size(); ++c) {
            const std::string& was = c < a[i].size() ? a[i][c] : std::string();
            const std::string& now = c < b[j].size() ? b[j][c] : std::string();
            if (was != now)
                diff(Difference::Action::Changed, name, header[c] + ": " + was + " → " + now, i - 1,
                     j - 1);
        }
    }
    for (size_t j = 1; j < b.size(); ++j) {
        if (!usedB[j]) diff(Difference::Action::Added, key(b[j], j - 1), {}, std::nullopt, j - 1);
    }
    if (!std::is_sorted(order.begin(), order.end()))
        diff(Difference::Action::Order, {}, "the rows are in another order", std::nullopt,
             std::nullopt);
}

void CompareTable(const CVelkorDoc& before, const CVelkorDoc& after, TableId table, int rank,
                  std::vector<Difference>& out) {
    const auto& rowsA = TableRows(before, table);
    const auto& rowsB = TableRows(after, table);
    if (rowsA == rowsB) return;
    const std::string group = table.Name();
    CompareRows(table, rowsA, rowsB,
                [&](Difference::Action action, std::string subject, std::string detail,
                    std::optional<size_t> o, std::optional<size_t> n) {
                    Difference d{Difference::Kind::Table, action, group, std::move(subject),
                                 std::move(detail),       o,      n};
                    d.groupRank = rank;
                    out.push_back(std::move(d));
                });
}

// ---- settings ----

void CompareSettings(const CVelkorDoc& before, const CVelkorDoc& after,
                     std::vector<Difference>& out) {
    const auto setting = [&out](const char* name, const std::string& was, const std::string& now) {
        if (was != now)
            out.push_back({Difference::Kind::Setting, Difference::Action::Changed, "settings", name,
                           was + " → " + now, std::nullopt, std::nullopt});
    };
    const auto n = [](int32_t v) { return std::to_string(v); };
    setting("数据版本", FormatDataVersion(before.version), FormatDataVersion(after.version));
    setting("是否包含逻辑区段", n(before.hasLogicSections), n(after.hasLogicSections));
    setting("道岔包含的逻辑区段个数", n(before.logicSectionsPerSwitch),
            n(after.logicSectionsPerSwitch));
    setting("显示器宽度", n(before.displayWidth), n(after.displayWidth));
    setting("显示器高度", n(before.displayHeight), n(after.displayHeight));
    setting("显示器个数", n(before.displayCount), n(after.displayCount));
    setting("缓冲区宽度", n(before.bufferWidth), n(after.bufferWidth));
    setting("缓冲区高度", n(before.bufferHeight), n(after.bufferHeight));
}

// ---- generated files ----

namespace fs = std::filesystem;

// The generated files under a station folder, by path relative to it.
std::map<std::string, fs::path> GeneratedFiles(const fs::path& root) {
    static const char* const kFolders[] = {"x86",   "ppc",        "ATS",      "CheckIOExcel",
                                           "ZC_CI", "ZedevEzura", "MainTrack"};
    std::map<std::string, fs::path> files;
    std::error_code ec;
    for (const char* folder : kFolders) {
        for (auto it = fs::recursive_directory_iterator(root / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string name = PathToUtf8(it->path().filename());
            // A save's staged files and journal are no output.
            if (name.find(".velkor-tmp-") != std::string::npos) continue;
            files[PathToUtf8(fs::relative(it->path(), root, ec))] = it->path();
        }
    }
    const fs::path elements = root / PathFromUtf8("元素表.xls");
    if (fs::is_regular_file(elements, ec)) files["元素表.xls"] = elements;
    return files;
}

// The table a little-endian table file of the station folder holds:
// x86/<input table>.le, x86/MutiSection.le, x86/Relation.le and the code
// tables in x86/ATP.
std::optional<TableId> TableOfFile(const std::string& relative) {
    const fs::path p = PathFromUtf8(relative);
    const std::string stem = PathToUtf8(p.stem());
    const std::string folder = PathToUtf8(p.parent_path());
    if (folder == "x86") {
        for (int i = 0; i < kInputTableCount; ++i) {
            if (PathToUtf8(fs::path(InputTableLeName(i)).stem()) == stem)
                return TableId{TableId::Kind::Input, i};
        }
        if (stem == "MutiSection") return TableId{TableId::Kind::Combination, 0};
        if (stem == "Relation") return TableId{TableId::Kind::Relation, 0};
    } else if (folder == "x86/ATP") {
        for (const TableId& t : AllTables()) {
            if (t.kind == TableId::Kind::Code && TableRecord(t).name == stem) return t;
        }
    }
    return std::nullopt;
}

// "A", "B", ... "AA" for the 1-based column.
std::string ColumnLetters(uint32_t column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    // The station's text files are GBK; shown as UTF-8.
    text = ToUtf8(FromGbk(text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void CompareWorkbooks(const fs::path& a, const fs::path& b,
                      const std::function<void(std::string)>& changed) {
    ExcelHelper x, y;
    if (!x.OpenWorkbook(a) || !y.OpenWorkbook(b)) {
        changed("(a workbook cannot be read: the bytes differ)");
        return;
    }
    std::map<std::string, std::map<std::pair<uint32_t, uint32_t>, std::u16string>> cells[2];
    const Workbook* books[2] = {x.Book(), y.Book()};
    for (int side = 0; side < 2; ++side) {
        for (const WorkbookSheet& sheet : books[side]->sheets) {
            auto& mine = cells[side][ToUtf8(sheet.name)];
            for (const auto& [pos, cell] : sheet.cells) {
                std::u16string text = CellText(cell);
                if (!text.empty()) mine[pos] = std::move(text);
            }
        }
    }
    bool any = false;
    for (const auto& [sheet, _] : cells[0]) {
        if (!cells[1].count(sheet)) changed("sheet " + sheet + " removed"), any = true;
    }
    for (const auto& [sheet, now] : cells[1]) {
        const auto it = cells[0].find(sheet);
        if (it == cells[0].end()) {
            changed("sheet " + sheet + " added");
            any = true;
            continue;
        }
        std::map<std::pair<uint32_t, uint32_t>, std::pair<std::u16string, std::u16string>> both;
        for (const auto& [pos, text] : it->second) both[pos].first = text;
        for (const auto& [pos, text] : now) both[pos].second = text;
        for (const auto& [pos, texts] : both) {
            if (texts.first == texts.second) continue;
            any = true;
            changed(sheet + "!" + ColumnLetters(pos.second) + std::to_string(pos.first) + ": " +
                    ToUtf8(texts.first) + " → " + ToUtf8(texts.second));
        }
    }
    if (!any) changed("the same cells; formats or layout differ");
}

std::tuple<int, int, std::string, std::string, int, std::string> SortKey(const Difference& d) {
    return {static_cast<int>(d.kind),   d.groupRank, d.group, d.subject,
            static_cast<int>(d.action), d.detail};
}

}  // namespace

StationDiff CompareStations(const CVelkorDoc& before, const CVelkorDoc& after) {
    StationDiff diff;
    CompareDevices(before, after, diff.items);
    int rank = 0;
    for (const TableId& t : AllTables()) CompareTable(before, after, t, rank++, diff.items);
    CompareSettings(before, after, diff.items);
    std::stable_sort(
        diff.items.begin(), diff.items.end(),
        [](const Difference& x, const Difference& y) { return SortKey(x) < SortKey(y); });
    return diff;
}

void CompareOutputs(const fs::path& before, const fs::path& after, StationDiff& diff) {
    const auto a = GeneratedFiles(before);
    const auto b = GeneratedFiles(after);
    const auto add = [&diff](Difference::Action action, const std::string& file,
                             std::string detail) {
        diff.items.push_back({Difference::Kind::Output, action, "file", file, std::move(detail),
                              std::nullopt, std::nullopt});
    };
    for (const auto& [name, path] : a) {
        if (!b.count(name)) add(Difference::Action::Removed, name, {});
    }
    for (const auto& [name, path] : b) {
        const auto it = a.find(name);
        if (it == a.end()) {
            add(Difference::Action::Added, name, {});
            continue;
        }
        const auto was = ReadWholeFile(it->second);
        const auto now = ReadWholeFile(path);
        if (!was || !now) {
            add(Difference::Action::Changed, name, "(cannot be read)");
            continue;
        }
        if (*was == *now) continue;
        const std::string ext = PathToUtf8(path.extension());
        const auto changed = [&](std::string detail) {
            add(Difference::Action::Changed, name, std::move(detail));
        };
        if (ext == ".xls" || ext == ".xlsx") {
            CompareWorkbooks(it->second, path, changed);
        } else if (const auto table = TableOfFile(name); table && ext == ".le") {
            // A table file by its records, as the tables show them.
            std::vector<Row> x, y;
            const RecordDesc& desc = TableRecord(*table);
            if (!DecodeTableFile(desc, *was, x) || !DecodeTableFile(desc, *now, y)) {
                changed("(a table file cannot be read whole: the bytes differ)");
            } else {
                CompareRows(*table, x, y,
                            [&](Difference::Action action, std::string subject, std::string detail,
                                std::optional<size_t>, std::optional<size_t>) {
                                std::string line = std::string("record ") + ActionName(action);
                                if (!subject.empty()) line += " " + subject;
                                if (!detail.empty()) line += ": " + detail;
                                changed(std::move(line));
                            });
            }
        } else if (ext == ".txt") {
            const auto x = Lines(*was);
            const auto y = Lines(*now);
            for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
                const std::string old = i < x.size() ? x[i] : "(none)";
                const std::string fresh = i < y.size() ? y[i] : "(none)";
                if (old != fresh)
                    changed("line " + std::to_string(i + 1) + ": " + old + " → " + fresh);
            }
        } else {
            size_t at = 0;
            while (at < was->size() && at < now->size() && (*was)[at] == (*now)[at]) ++at;
            changed(std::to_string(was->size()) + " → " + std::to_string(now->size()) +
                    " bytes, first difference at byte " + std::to_string(at));
        }
    }
    std::stable_sort(
        diff.items.begin(), diff.items.end(),
        [](const Difference& x, const Difference& y) { return SortKey(x) < SortKey(y); });
}

const char* KindName(Difference::Kind kind) {
    switch (kind) {
        case Difference::Kind::Device:
            return "device";
        case Difference::Kind::Table:
            return "table";
        case Difference::Kind::Setting:
            return "setting";
        case Difference::Kind::Output:
            return "output";
    }
    return "";
}

const char* ActionName(Difference::Action action) {
    switch (action) {
        case Difference::Action::Added:
            return "added";
        case Difference::Action::Removed:
            return "removed";
        case Difference::Action::Moved:
            return "moved";
        case Difference::Action::Renamed:
            return "renamed";
        case Difference::Action::Changed:
            return "changed";
        case Difference::Action::Order:
            return "order";
    }
    return "";
}

std::string DiffText(const StationDiff& diff) {
    std::string text;
    for (const Difference& d : diff.items) {
        text += std::string(KindName(d.kind)) + '\t' + ActionName(d.action) + '\t' + d.group;
        if (!d.subject.empty()) text += ' ' + d.subject;
        if (!d.detail.empty()) text += '\t' + d.detail;
        text += '\n';
    }
    return text;
}

nlohmann::json DiffJson(const StationDiff& diff) {
    json items = json::array();
    for (const Difference& d : diff.items) {
        json item = {{"kind", KindName(d.kind)},
                     {"action", ActionName(d.action)},
                     {"group", d.group},
                     {"subject", d.subject},
                     {"detail", d.detail}};
        item["old"] = d.oldIndex ? json(*d.oldIndex) : json(nullptr);
        item["new"] = d.newIndex ? json(*d.newIndex) : json(nullptr);
        items.push_back(std::move(item));
    }
    return {{"same", diff.Same()}, {"differences", std::move(items)}};
}

}  // namespace velkor
