/*
 * Builds a station comparison and writes it out in two forms. CompareStations runs the device
 * comparison, then each table in AllTables order, then the settings, all appending to one list,
 * and sorts that list once at the end. The sort key orders differences by kind, table rank, group,
 * subject, action and detail. DiffText and DiffJson only walk the list in its current order, using
 * the words from KindName and ActionName, which OutputDiff also uses for its record lines.
 */
#include "review/StationDiff.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

#include "document/CVelkorDoc.h"
#include "iotables/TableNames.h"
#include "review/DiffParts.h"

namespace velkor {

namespace {

using nlohmann::json;

// The kind is compared by enum value, so Device items come before Table, Setting and Output items.
// groupRank is set only for table differences and is 0 for all others, so other items order by
// group name. The indices are not part of the key, so equal keys keep their insertion order
// through stable_sort.
std::tuple<int, int, std::string, std::string, int, std::string> SortKey(const Difference& d) {
    return {static_cast<int>(d.kind),   d.groupRank, d.group, d.subject,
            static_cast<int>(d.action), d.detail};
}

}  // namespace

void SortDifferences(std::vector<Difference>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Difference& x, const Difference& y) {
        return SortKey(x) < SortKey(y);
    });
}

// Each table gets its place in AllTables as its rank, counting from 0. The rank advances for
// tables that have no differences too, so a table's rank is its list position and not a count of
// changed tables.
StationDiff CompareStations(const CVelkorDoc& before, const CVelkorDoc& after) {
    StationDiff diff;
    CompareDevices(before, after, diff.items);
    int rank = 0;
    for (const TableId& t : AllTables()) CompareTable(before, after, t, rank++, diff.items);
    CompareSettings(before, after, diff.items);
    SortDifferences(diff.items);
    return diff;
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
    // This is reached only for a value outside the enum, which then prints as an empty word.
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
        // A side without a row or object is written as null rather than left out, so both keys are
        // on every item.
        item["old"] = d.oldIndex ? json(*d.oldIndex) : json(nullptr);
        item["new"] = d.newIndex ? json(*d.newIndex) : json(nullptr);
        items.push_back(std::move(item));
    }
    // "same" is true exactly when the list is empty.
    return {{"same", diff.Same()}, {"differences", std::move(items)}};
}

}  // namespace velkor
