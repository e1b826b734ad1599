/*
 * Turns a workbook cell into the text the grids show: text as stored, blanks empty, numbers and
 * booleans as whole numbers, dates as year-month-day hour:minute:second.
 */
#include <cmath>
#include <cstdio>

#include "common/Text.h"
#include "workbook/Workbook.h"

namespace velkor {

std::u16string CellText(const WorkbookCell& cell) {
    char buf[128];
    switch (cell.kind) {
        case WorkbookCell::Kind::Text:
            return cell.text;
        case WorkbookCell::Kind::Blank:
            return {};
        case WorkbookCell::Kind::Number:
        case WorkbookCell::Kind::Boolean:
            // "%.0f" rounds to a whole number, so 12.6 shows as 13 and a boolean as 0 or 1.
            std::snprintf(buf, sizeof buf, "%.0f", cell.number);
            return FromUtf8(buf);
        case WorkbookCell::Kind::Date: {
            // Days since 1899-12-30 (the spreadsheet epoch, leap-year quirk included).
            const double days = std::floor(cell.number);
            // The day's fraction becomes seconds: 0.5 gives 43200, shown as 12:0:0, with no zero
            // padding.
            const long seconds = std::lround((cell.number - days) * 86400.0);
            // Days from 1970-01-01, then the civil date of that day.
            const long z = static_cast<long>(days) - 25569 + 719468;
            // Eras of 146097 days (400 years), each counted from March.
            const long era = (z >= 0 ? z : z - 146096) / 146097;
            const long doe = z - era * 146097;
            const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const long mp = (5 * doy + 2) / 153;
            const long d = doy - (153 * mp + 2) / 5 + 1;
            const long m = mp < 10 ? mp + 3 : mp - 9;
            const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
            std::snprintf(buf, sizeof buf, "%ld-%ld-%ld %ld:%ld:%ld", y, m, d, seconds / 3600,
                          (seconds / 60) % 60, seconds % 60);
            return FromUtf8(buf);
        }
    }
    return {};
}

}  // namespace velkor
