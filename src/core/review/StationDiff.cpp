#include "review/StationDiff.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "common/Files.h"
#include "common/Text.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/EditHistory.h"
#include "iotables/TableNames.h"
#include "iotables/TableText.h"
#include "tables/IoTables.h"
#include "workbook/ExcelHelper.h"
#include "workbook/Workbook.h"

namespace velkor {

namespace {

using nlohmann::json;

// ---- devices ----

struct DeviceView {
    size_t index = 0;
    CADGraphic* object = nullptr;
    std::string cls;
    std::string ioName;     // empty for none (or the unset "NO")
    std::string labelText;  // the name label's text, or a text object's own
    json fields;
    Point topLeft;
};

std::string TextAt(const json& j, const char* pointer) {
    const json::json_pointer at(pointer);
    if (!j.contains(at) || !j.at(at).is_string()) return {};
    return j.at(at).get<std::string>();
}

std::vector<DeviceView> Devices(const CVelkorDoc& doc) {
    std::vector<DeviceView> out;
    out.reserve(doc.Objects().size());
    for (size_t i = 0; i < doc.Objects().size(); ++i) {
        CADGraphic& obj = *doc.Objects()[i];
        DeviceView v;
        v.index = i;
        v.object = &obj;
        obj.Describe(v.fields);
        v.cls = obj.GetRuntimeClass().name;
        v.ioName = TextAt(v.fields, "/io/name");
        if (v.ioName == "NO") v.ioName.clear();
        v.labelText = TextAt(v.fields, "/label/text");
        if (v.labelText.empty()) v.labelText = TextAt(v.fields, "/text");
        if (v.labelText == "NO") v.labelText.clear();
        v.topLeft = obj.GetCanvasRect().TopLeft();
        out.push_back(std::move(v));
    }
    return out;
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

enum class Rule { Name, Label, Position };

struct Match {
    size_t before;
    size_t after;
    Rule rule;
};

// Pairs the devices of one rule: the k-th of a key on one side with the k-th
// of the same key on the other.
template <class Key>
void MatchBy(const std::vector<DeviceView>& a, const std::vector<DeviceView>& b,
             std::vector<bool>& usedA, std::vector<bool>& usedB, Rule rule, const Key& key,
             std::vector<Match>& out) {
    using K = decltype(key(a.front()));
    std::map<K, std::vector<size_t>> waiting;
    for (size_t i = 0; i < b.size(); ++i) {
        if (usedB[i]) continue;
        if (auto k = key(b[i])) waiting[*k].push_back(i);
    }
    std::map<K, size_t> taken;
    for (size_t i = 0; i < a.size(); ++i) {
        if (usedA[i]) continue;
        const auto k = key(a[i]);
        if (!k) continue;
        const auto it = waiting.find(*k);
        if (it == waiting.end()) continue;
        size_t& next = taken[*k];
        if (next >= it->second.size()) continue;
        const size_t j = it->second[next++];
        usedA[i] = usedB[j] = true;
        out.push_back({i, j, rule});
    }
}

std::string Subject(const DeviceView& d) {
    if (!d.ioName.empty()) return d.ioName;
    if (!d.labelText.empty()) return d.labelText;
    return "#" + std::to_string(d.index);
}

void CompareDevices(const CVelkorDoc& before, const CVelkorDoc& after,
                    std::vector<Difference>& out) {
    const std::vector<DeviceView> a = Devices(before);
    const std::vector<DeviceView> b = Devices(after);
    std::vector<bool> usedA(a.size()), usedB(b.size());
    std::vector<Match> matches;
    using Key = std::optional<std::pair<std::string, std::string>>;
    MatchBy(
        a, b, usedA, usedB, Rule::Name,
        [](const DeviceView& d) -> Key {
            return d.ioName.empty() ? Key{} : Key{{d.cls, d.ioName}};
        },
        matches);
    MatchBy(
        a, b, usedA, usedB, Rule::Label,
        [](const DeviceView& d) -> Key {
            return d.labelText.empty() ? Key{} : Key{{d.cls, d.labelText}};
        },
        matches);
    using PlaceKey = std::optional<std::tuple<std::string, int32_t, int32_t>>;
    MatchBy(
        a, b, usedA, usedB, Rule::Position,
        [](const DeviceView& d) -> PlaceKey {
            return PlaceKey{{d.cls, d.topLeft.x, d.topLeft.y}};
        },
        matches);

    for (size_t i = 0; i < a.size(); ++i) {
        if (!usedA[i])
            out.push_back({Difference::Kind::Device,
                           Difference::Action::Removed,
                           a[i].cls,
                           Subject(a[i]),
                           {},
                           a[i].index,
                           std::nullopt});
    }
    for (size_t j = 0; j < b.size(); ++j) {
        if (!usedB[j])
            out.push_back({Difference::Kind::Device,
                           Difference::Action::Added,
                           b[j].cls,
                           Subject(b[j]),
                           {},
                           std::nullopt,
                           b[j].index});
    }
    const bool logicBefore = before.hasLogicSections != 0;
    for (const Match& m : matches) {
        const DeviceView& o = a[m.before];
        const DeviceView& n = b[m.after];
        const std::string how = m.rule == Rule::Label      ? " (matched by name label)"
                                : m.rule == Rule::Position ? " (matched by position)"
                                                           : "";
        const auto add = [&](Difference::Action action, std::string detail) {
            out.push_back({Difference::Kind::Device, action, n.cls, Subject(n),
                           std::move(detail) + how, o.index, n.index});
        };
        const int32_t dx = n.topLeft.x - o.topLeft.x;
        const int32_t dy = n.topLeft.y - o.topLeft.y;
        json moved = o.fields;
        if (dx != 0 || dy != 0) {
            add(Difference::Action::Moved,
                "by (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");
            // The old device moved as the editor moves it: its labels and
            // parts go along, so only what else differs is a change.
            auto copy = RestoreObject(SnapshotObject(*o.object, logicBefore), logicBefore,
                                      &before.Drawing());
            MoveWithLabel(*copy, dx, dy);
            moved = json::object();
            copy->Describe(moved);
        }
        if (o.ioName != n.ioName && !o.ioName.empty() && !n.ioName.empty())
            add(Difference::Action::Renamed, o.ioName + " → " + n.ioName);
        std::map<std::string, std::string> was, now;
        Flatten(moved, "", was);
        Flatten(n.fields, "", now);
        for (const auto& [path, value] : now) {
            if (path == "rect" || path == "io.name") continue;  // said as moved or renamed
            const auto it = was.find(path);
            const std::string old = it == was.end() ? std::string("(none)") : it->second;
            if (old != value) add(Difference::Action::Changed, path + ": " + old + " → " + value);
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

void CompareTable(const CVelkorDoc& before, const CVelkorDoc& after, TableId table, int rank,
                  std::vector<Difference>& out) {
    const bool signal = table == TableId{TableId::Kind::Input, kSignalTable};
    const auto& rowsA = TableRows(before, table);
    const auto& rowsB = TableRows(after, table);
    if (rowsA == rowsB) return;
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
    const std::string group = table.Name();
    std::map<std::string, std::vector<size_t>> waiting;
    for (size_t j = 1; j < b.size(); ++j) waiting[key(b[j], j - 1)].push_back(j);
    std::map<std::string, size_t> taken;
    std::vector<bool> usedB(b.size());
    std::vector<size_t> order;  // the matched rows' places on the new side, in old order
    const auto diff = [&](Difference::Action action, std::string subject, std::string detail,
                          std::optional<size_t> o, std::optional<size_t> n) {
        Difference d{Difference::Kind::Table, action, group, std::move(subject),
                     std::move(detail),       o,      n};
        d.groupRank = rank;
        out.push_back(std::move(d));
    };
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
