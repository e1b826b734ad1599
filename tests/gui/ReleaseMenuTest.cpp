// 文件 › 发布数据... and 文件 › 导出 PDF... from the desktop program.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "document/Placing.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::TempDir;

using ReleaseMenu = AppTest;

TEST_F(ReleaseMenu, AnUnsavedStationIsSavedFirstAndThenReleasedIntoTheChosenFolder) {
    TempDir dir;
    PlaceObject(doc(), {0, {100, 200}, {300, 200}});
    ASSERT_TRUE(frame().State(cmd::kRelease).enabled);

    // Declining to save releases nothing.
    ui.answers = {false};
    frame().Execute(cmd::kRelease);
    EXPECT_TRUE(ui.Messages("folder").empty());
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    ui.answers = {true, true};  // save first; the version reminder
    // Chinese names as UTF-8 on every system (a narrow literal would be
    // read in the system's code page on Windows).
    ui.files = {PathToUtf8(dir / "S" / PathFromUtf8("东站.lcp")), PathToUtf8(dir / "out")};
    fs::create_directories(dir / "S");
    frame().Execute(cmd::kRelease);
    EXPECT_FALSE(doc().IsModified());
    const fs::path release = dir / "out" / PathFromUtf8("东站-V0.0.0.0");
    EXPECT_TRUE(fs::exists(release / PathFromUtf8("东站.lcp")));
    EXPECT_TRUE(fs::exists(release / "manifest.json"));
    const auto report = ReadBytes(release / PathFromUtf8("报告.pdf"));
    ASSERT_GT(report.size(), 4u);
    EXPECT_EQ(std::string(report.begin(), report.begin() + 4), "%PDF");
    bool told = false;
    for (const std::string& m : ui.Messages("info"))
        told = told || m.find("发布完成：" + PathToUtf8(release)) != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(ReleaseMenu, ThePlanIsExportedAsAPdf) {
    TempDir dir;
    PlaceObject(doc(), {0, {100, 200}, {300, 200}});
    ui.files = {PathToUtf8(dir / "plan")};
    frame().Execute(cmd::kExportPdf);
    const auto pdf = ReadBytes(dir / "plan.pdf");
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
    // Cancelled: nothing written, nothing said.
    ui.log.clear();
    frame().Execute(cmd::kExportPdf);
    EXPECT_TRUE(ui.Messages("warning").empty());
}

}  // namespace
}  // namespace velkor::gui
