// A release folder's name is one that every system can hold, so that a
// release copied from Linux to Windows (or back) keeps its name.
#include <gtest/gtest.h>

#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "release/Release.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"

namespace velkor {
namespace {

TEST(ReleaseName, CharactersWindowsRefusesBecomeUnderscores) {
    struct Case {
        const char* station;
        const char* folder;
    };
    for (const Case& c :
         {Case{"正线站", "正线站-V1.2.3.4"}, Case{"A:B*C?", "A_B_C_-V1.2.3.4"},
          Case{"\"站\" <1>|2", "_站_ _1__2-V1.2.3.4"}, Case{"x/y\\z", "x_y_z-V1.2.3.4"},
          Case{"CON", "CON-V1.2.3.4"}, Case{"站.", "站.-V1.2.3.4"}}) {
        testing::ScriptedInteraction ui;
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        testing::Fixture(doc).Settings().stationName = FromUtf8(c.station);
        testing::Fixture(doc).Settings().version = {1, 2, 3, 4};
        EXPECT_EQ(ReleaseFolderName(doc), c.folder) << c.station;
    }
}

}  // namespace
}  // namespace velkor
