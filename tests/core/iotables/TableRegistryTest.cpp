#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandRegistry.h"
#include "iotables/TableGrid.h"
#include "iotables/TableNames.h"
#include "tables/RecordDesc.h"

namespace velkor {
namespace {

// Every table is declared once: each of its names leads back to it, its
// dialog's grid and record are its own, and the one command that opens its
// dialog is the registry's.
TEST(TableDeclarations, EveryNameDialogAndCommandLeadsToItsOwnTable) {
    ASSERT_EQ(TableRegistry().size(), AllTables().size());
    for (const TableInfo& t : TableRegistry()) {
        SCOPED_TRACE(t.names.front());
        EXPECT_EQ(&Table(t.id), &t);
        EXPECT_EQ(TableName(t.id), t.names.front());
        for (const std::string& name : t.names) {
            const auto found = TableByName(name);
            ASSERT_TRUE(found.has_value()) << name;
            EXPECT_EQ(*found, t.id) << name;
        }
        EXPECT_EQ(&TableRecord(t.id), t.record);
        const long opening = std::count_if(Commands().begin(), Commands().end(),
                                           [&t](const CommandInfo& c) { return c.table == t.id; });
        if (t.grid) {
            EXPECT_EQ(t.grid->table, t.id);
            EXPECT_EQ(&GridDescOf(t.id), t.grid);
            EXPECT_STREQ(t.grid->title, t.title);
            EXPECT_EQ(opening, 1);
        } else {
            EXPECT_EQ(opening, 0) << "a command opens a table that has no dialog";
        }
    }
}

}  // namespace
}  // namespace velkor
