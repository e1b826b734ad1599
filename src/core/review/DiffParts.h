#pragma once
// The parts of a station comparison, one file each: devices
// (DeviceDiff.cpp), table rows and settings (TableDiff.cpp), generated files
// (OutputDiff.cpp); StationDiff.cpp joins them and writes them out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "review/StationDiff.h"
#include "tables/IoTables.h"
#include "tables/TableId.h"

namespace velkor {

class CVelkorDoc;

void CompareDevices(const CVelkorDoc& before, const CVelkorDoc& after,
                    std::vector<Difference>& out);
// One table of both stations; `rank` is its place in the table list.
void CompareTable(const CVelkorDoc& before, const CVelkorDoc& after, TableId table, int rank,
                  std::vector<Difference>& out);
void CompareSettings(const CVelkorDoc& before, const CVelkorDoc& after,
                     std::vector<Difference>& out);

// The rows of two versions of one table, matched by name: added, removed,
// changed cells (as the grid shows them), and a changed order. Each
// difference is handed to `diff`.
using RowDiffSink = std::function<void(Difference::Action, std::string subject, std::string detail,
                                       std::optional<size_t> before, std::optional<size_t> after)>;
void CompareRows(TableId table, const std::vector<Row>& rowsA, const std::vector<Row>& rowsB,
                 const RowDiffSink& diff);

// In the order every run lists them: by kind, table, group, subject.
void SortDifferences(std::vector<Difference>& items);

}  // namespace velkor
