// One station, two programs: a save over a station another program saved
// asks first, and a station open in another desktop program is told and
// can be opened read-only.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppTest.h"
#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "common/OpenMark.h"
#include "document/Placing.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

using velkor::testing::ReadBytes;
using velkor::testing::ScriptedInteraction;
using velkor::testing::TempDir;

class SharedStation : public AppTest {
protected:
    // A station on disk with one object.
    static fs::path MakeStation(const TempDir& dir) {
        ScriptedInteraction quiet;
        CVelkorDoc station(quiet);
        station.OnNewDocument();
        PlaceObject(station, {0, {100, 200}, {300, 200}});
        const fs::path path = dir / "Demo.lcp";
        EXPECT_TRUE(station.OnSaveDocument(path));
        return path;
    }
    // Another program reads the station, adds `count` objects and saves.
    static void SaveElsewhere(const fs::path& path, int count) {
        ScriptedInteraction quiet;
        CVelkorDoc other(quiet);
        ASSERT_TRUE(other.OnOpenDocument(path));
        for (int i = 0; i < count; ++i) PlaceObject(other, {0, {100, 300 + 50 * i}, {300, 300}});
        ASSERT_TRUE(other.OnSaveDocument(path));
    }
    CChildFrame* Open(const fs::path& path) {
        if (!app->OpenDocument(QString::fromStdString(PathToUtf8(path)))) return nullptr;
        return frame().ActiveChild();
    }
};

TEST_F(SharedStation, ASaveOverAnotherProgramsSaveAsksWhatToDo) {
    struct Case {
        const char* what;
        std::optional<size_t> answer;  // 另存为... / 重新载入 / 覆盖 / cancel
        size_t objectsOnDisk;          // in Demo.lcp afterwards
        size_t objectsInWindow;
        bool stillModified;
    };
    // The window's station has 2 objects, the other program's 4.
    const Case cases[] = {
        {"save as another file", 0, 4, 2, false},
        {"reload", 1, 4, 4, false},
        {"overwrite", 2, 2, 2, false},
        {"cancel", std::nullopt, 4, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = MakeStation(dir);
        CChildFrame* child = Open(path);
        ASSERT_NE(child, nullptr);
        PlaceObject(child->Doc(), {0, {100, 500}, {300, 500}});
        SaveElsewhere(path, 3);
        const auto theirs = ReadBytes(path);

        ui.log.clear();
        ui.choices = {c.answer};
        ui.files = {PathToUtf8(dir / "Mine.lcp")};
        frame().Execute(cmd::kFileSave);
        QApplication::processEvents();
        const auto choices = ui.Messages("choice");
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_NE(choices[0].find(kMsgChangedOnDisk + PathToUtf8(path)), std::string::npos);
        EXPECT_NE(choices[0].find("[另存为...] [重新载入] [覆盖]"), std::string::npos);

        ScriptedInteraction quiet;
        CVelkorDoc onDisk(quiet);
        ASSERT_TRUE(onDisk.OnOpenDocument(path));
        EXPECT_EQ(onDisk.Objects().size(), c.objectsOnDisk);
        if (c.objectsOnDisk == 4) {
            EXPECT_EQ(ReadBytes(path), theirs);
        }
        CChildFrame* now = frame().ActiveChild();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->Doc().Objects().size(), c.objectsInWindow);
        EXPECT_EQ(now->Doc().IsModified(), c.stillModified);
        if (c.answer == 0u) {
            EXPECT_EQ(now->Doc().PathName(), dir / "Mine.lcp");
        }
        // Whatever was chosen, the window and the disk agree from here on
        // or the window still holds unsaved work; closing leaves no mark.
        for (CChildFrame* w : frame().Children()) {
            if (w->Doc().PathName().parent_path() == dir.Path()) w->CloseDiscarding();
        }
        QApplication::processEvents();
        EXPECT_FALSE(fs::exists(OpenMark::FileFor(path)));
    }
}

TEST_F(SharedStation, AStationOpenInAnotherDesktopProgramIsToldAndOpensReadOnlyIfAsked) {
    TempDir dir;
    const fs::path path = MakeStation(dir);
    const std::string theirs = "velkor-open\twang\tyard-pc\t1\t5@x\t2026-12-01 08:00\n";
    const auto writeTheirs = [&] {
        ASSERT_TRUE(WriteFileAtomic(OpenMark::FileFor(path),
                                    std::vector<uint8_t>(theirs.begin(), theirs.end())));
    };
    writeTheirs();
    const size_t windows = frame().Children().size();

    // Cancelled: nothing opens.
    ui.choices = {std::nullopt};
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(frame().Children().size(), windows);
    const auto asked = ui.Messages("choice");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("“Demo.lcp”已在另一个 Velkor 中打开（用户 wang，主机 yard-pc，自 "
                            "2026-12-01 08:00 起）"),
              std::string::npos)
        << asked[0];
    EXPECT_NE(asked[0].find("[只读打开] [仍然打开]"), std::string::npos);

    // Read-only: the title says so, the other program's mark stays and a
    // save asks for another file instead of writing over the station.
    ui.choices = {0};
    CChildFrame* child = Open(path);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->Doc().IsReadOnly());
    EXPECT_TRUE(child->windowTitle().contains(QStringLiteral("（只读）")));
    const auto before = ReadBytes(path);
    PlaceObject(child->Doc(), {0, {100, 500}, {300, 500}});
    ui.log.clear();
    frame().Execute(cmd::kFileSave);
    EXPECT_EQ(ui.Messages("save").size(), 1u);
    EXPECT_EQ(ReadBytes(path), before);
    ASSERT_TRUE(OpenMark::OtherOpener(path));
    child->CloseDiscarding();
    QApplication::processEvents();
    ASSERT_TRUE(OpenMark::OtherOpener(path));

    // Opened anyway: the station is marked as this program's, and the mark
    // goes when the window closes.
    ui.choices = {1};
    child = Open(path);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->Doc().IsReadOnly());
    EXPECT_FALSE(OpenMark::OtherOpener(path));
    EXPECT_TRUE(fs::exists(OpenMark::FileFor(path)));
    child->CloseDiscarding();
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(OpenMark::FileFor(path)));
}

}  // namespace
}  // namespace velkor::gui
