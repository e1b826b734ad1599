/*
 * Shorthands that build text and number workbook cells for tests, setting kind and value together.
 */
#pragma once
#include <string>

#include "workbook/Workbook.h"

namespace velkor::testing {

inline WorkbookCell TextCell(std::u16string t) {
    return WorkbookCell{WorkbookCell::Kind::Text, std::move(t)};
}

inline WorkbookCell NumberCell(double v) {
    WorkbookCell c;
    c.kind = WorkbookCell::Kind::Number;
    c.number = v;
    return c;
}

}  // namespace velkor::testing
