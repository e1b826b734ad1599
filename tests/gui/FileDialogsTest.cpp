// File dialogs start where the station is and save names with their suffix.
#include <gtest/gtest.h>

#include <QDir>

#include "AppTest.h"
#include "document/CVelkorDoc.h"
#include "shell/QtInteraction.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

TEST(FileDialogs, ASavedNameWithoutSuffixTakesTheFilters) {
    struct Case {
        const char* file;
        const char* filter;
        const char* saved;
    };
    for (const Case& c : {
             Case{"/d/section-export", "Excel 工作簿 (*.xls)", "/d/section-export.xls"},
             Case{"/d/a", "Excel文件 (*.xls *.xlsx);;All Files (*)", "/d/a.xls"},
             Case{"/d/a.xlsx", "Excel 工作簿 (*.xls)", "/d/a.xlsx"},
             Case{"/d.v/a", "车站文件 (*.lcp)", "/d.v/a.lcp"},
             Case{"/d/a", "All Files (*)", "/d/a"},
             Case{"/d/newdir/", "车站文件 (*.lcp)", "/d/newdir/"},
         }) {
        EXPECT_EQ(
            QtInteraction::WithFilterSuffix(QString::fromUtf8(c.file), QString::fromUtf8(c.filter))
                .toStdString(),
            c.saved);
    }
}

// The folder file dialogs start in is the active station's.
TEST_F(AppTest, FileDialogsStartInTheStationsFolder) {
    EXPECT_TRUE(app->StationFolder().isEmpty());  // a new station has none
    velkor::testing::TempDir dir;
    ASSERT_TRUE(doc().OnSaveDocument(dir / "Demo.lcp"));
    EXPECT_EQ(QDir(app->StationFolder()).canonicalPath(),
              QDir(QString::fromStdString(dir.Path().string())).canonicalPath());
}

}  // namespace
}  // namespace velkor::gui
