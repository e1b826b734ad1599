/*
 * Builds stations, saves them, reopens them and saves again, checking that objects come back in
 * order and that the second save writes the same bytes as the first. The fixture gives each test
 * fixed text metrics, a temporary folder and a scripted interaction. Each document has its drawing
 * pointed at the fixture's metrics before it opens or builds anything. Other tests cover objects
 * that the station file cannot hold, section names under the logic-section setting, names with GBK
 * user-defined codes, placing rules, and the labels of rotated signals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/PanelObjects.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::FixedTextMetrics;
using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;

class RoundTrip : public ::testing::Test {
protected:
    // One measurement for every document of a test, so text laid out in the saving document and in
    // the reopened one measures the same and byte-for-byte comparisons do not depend on the
    // machine.
    FixedTextMetrics metrics{7, 12};
    TempDir dir;
    ScriptedInteraction ui;
};

// Collapses each run of one class into a single entry, so A,A,B,A gives A,B,A; a class listed
// twice in the result means its objects were not read back together.
std::vector<std::string> ClassOrder(const CVelkorDoc& doc) {
    std::vector<std::string> order;
    for (const auto& o : doc.Objects()) {
        const std::string name = o->GetRuntimeClass().name;
        if (order.empty() || order.back() != name) order.push_back(name);
    }
    return order;
}

// Builds the demo station with default options and checks that the station file and the
// LCPData.lcp companion written beside it come out the same after a reopen and a second save over
// the same path.
TEST_F(RoundTrip, DemoStationSavesOpensAndSavesByteForByte) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    const size_t placed = doc.Objects().size();
    // Guards against a demo so small that the comparison would prove little.
    ASSERT_GT(placed, 100u);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "Demo.lcp"));
    const auto first = ReadBytes(dir / "Demo.lcp");
    const auto firstCompanion = ReadBytes(dir / "LCPData.lcp");

    CVelkorDoc again(ui);

    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(dir / "Demo.lcp"));
    EXPECT_EQ(again.Objects().size(), placed);
    // Read back in class-group order, each class once.
    EXPECT_EQ(ClassOrder(again),
              (std::vector<std::string>{"CADSection", "CADSignal", "RailSwitch", "CADThreeSwitch",
                                        "CADButton", "CADDeLight", "Label", "CADDeLine",
                                        "CADSemiAutoBlock", "CADStation", "ArrowLight",
                                        "CADSealCount", "CADDerailer", "CADAfgDoor"}));
    ASSERT_TRUE(again.OnSaveDocument(dir / "Demo.lcp"));
    EXPECT_EQ(ReadBytes(dir / "Demo.lcp"), first);
    EXPECT_EQ(ReadBytes(dir / "LCPData.lcp"), firstCompanion);
    // The open and both saves must not have warned about anything.
    EXPECT_TRUE(ui.Messages("warning").empty());
}

// Adds to a larger generated station every palette code from 0 to 38, four times each. Only codes
// 9 to 16 get the choice as their variant; the others are placed four times with variant 0.
TEST_F(RoundTrip, LargeGeneratedStationWithEveryVariant) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {1500, 7});
    // Every palette code that places a saved object, once more with each variant.
    for (int code = 0; code <= 38; ++code) {
        for (int choice = 0; choice < 4; ++choice) {
            // Each code has its own column and each choice its own row, e.g. code 10 with choice 3
            // lands at (800, 5360) and is dragged 40 to the right.
            const Point at{200 + code * 60, 5000 + choice * 120};
            PlaceObject(doc, {code, at, {at.x + 40, at.y}, code >= 9 && code <= 16 ? choice : 0});
        }
    }
    ASSERT_GE(doc.Objects().size(), 1500u);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "Big.lcp"));
    const auto first = ReadBytes(dir / "Big.lcp");
    CVelkorDoc again(ui);
    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(dir / "Big.lcp"));
    ASSERT_TRUE(again.OnSaveDocument(dir / "Big.lcp"));
    // Only the bytes are compared here, since several codes place objects that a save leaves out.
    EXPECT_EQ(ReadBytes(dir / "Big.lcp"), first);
}

// Turntable (28), navigable (29), a door and an arrow are all kept in the document while it is
// open, but only the section survives a save and reopen.
TEST_F(RoundTrip, ObjectsOutsideTheGroupsAreLeftOut) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    const CADGraphic* turntable = PlaceObject(doc, {28, {0, 0}, {30, 40}});
    const CADGraphic* navigable = PlaceObject(doc, {29, {0, 100}, {200, 100}});
    auto door = std::make_unique<CADDoor>();
    door->SetDragPoints({0, 300}, {100, 300});
    doc.AddObject(std::move(door));
    auto arrow = std::make_unique<Arrow>();
    arrow->SetDragPoints({0, 400}, {0, 400});
    doc.AddObject(std::move(arrow));
    // A code 19 drag of 5 by 8 places nothing, so five objects are counted, not six.
    PlaceObject(doc, {19, {100, 100}, {105, 108}});  // too short: not even placed
    PlaceObject(doc, {0, {100, 500}, {300, 500}});
    EXPECT_EQ(doc.Objects().size(), 5u);
    // The user is told when placing them, and the station can say so later.
    ASSERT_TRUE(turntable && navigable);
    EXPECT_EQ(NotSavedMessage(*turntable),
              "转盘不能保存到车站文件中：保存并重新打开车站后它将消失。");
    EXPECT_EQ(NotSavedMessage(*navigable),
              "地航不能保存到车站文件中：保存并重新打开车站后它将消失。");
    // The last object is the section, which is saved, so it has no message.
    EXPECT_EQ(NotSavedMessage(*doc.Objects().back()), "");
    // Only the turntable and the navigable are counted in the summary, as the expected text shows;
    // the door and the arrow are not named.
    EXPECT_EQ(doc.UnsavedObjects(), "1 个转盘、1 个地航");
    ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));
    CVelkorDoc again(ui);
    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(dir / "s.lcp"));
    ASSERT_EQ(again.Objects().size(), 1u);
    EXPECT_STREQ(again.Objects()[0]->GetRuntimeClass().name, "CADSection");
}

// With logic sections on, the reopened IO name is "5DG" and the label shows the logic name
// "5DG-L". With them off, both stay "5DGA". In both cases the display name is marked as following
// the IO name.
TEST_F(RoundTrip, SectionNamesFollowTheStationsLogicSetting) {
    for (int logic : {0, 1}) {
        CVelkorDoc doc(ui);
        doc.Drawing().metrics = &metrics;
        doc.OnNewDocument();
        Fixture(doc).Settings().hasLogicSections = logic;
        auto* s = dynamic_cast<CADSection*>(PlaceObject(doc, {0, {100, 200}, {300, 200}}));
        ASSERT_NE(s, nullptr);
        s->io.SetName(u"5DGA");
        s->logic.SetName(u"5DG-L");
        ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));
        CVelkorDoc again(ui);
        again.Drawing().metrics = &metrics;
        ASSERT_TRUE(again.OnOpenDocument(dir / "s.lcp"));
        auto* back = dynamic_cast<CADSection*>(again.Objects()[0]);
        EXPECT_EQ(back->io.Name(), logic ? u"5DG" : u"5DGA");
        // The label followed the logic name with logic sections, the IO name without.
        EXPECT_EQ(back->nameLabel.text, logic ? u"5DG-L" : u"5DGA");
        EXPECT_EQ(back->displayNameFollowsIoName, 1);
    }
}

// A name holding codes of GBK's user-defined areas (characters made on
// Windows) is kept: the station file holds the same bytes after it is
// opened and saved again, and the name reads as Windows shows it.
TEST_F(RoundTrip, NamesWithUserDefinedGbkCodesAreSavedAgainByteForByte) {
    // The raw name bytes, handed to the section through FromGbk; the block below lets the first
    // document go before the file is read.
    const std::string gbk = "1\xAA\xA1\xFE\xFE\xA1\x40G";
    {
        CVelkorDoc doc(ui);
        doc.Drawing().metrics = &metrics;
        doc.OnNewDocument();
        auto* s = dynamic_cast<CADSection*>(PlaceObject(doc, {0, {100, 200}, {300, 200}}));
        ASSERT_NE(s, nullptr);
        s->io.SetName(FromGbk(gbk));
        ASSERT_TRUE(doc.OnSaveDocument(dir / "s.lcp"));
    }
    const auto first = ReadBytes(dir / "s.lcp");
    const std::vector<uint8_t> bytes(gbk.begin(), gbk.end());
    // The name's bytes must appear unchanged somewhere in the saved station file, found by a
    // subsequence search.
    ASSERT_NE(std::search(first.begin(), first.end(), bytes.begin(), bytes.end()), first.end());
    CVelkorDoc again(ui);
    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(dir / "s.lcp"));
    // The name as read back is the fixed UTF-16 string given, and the second save must reproduce
    // the first file exactly.
    EXPECT_EQ(dynamic_cast<CADSection*>(again.Objects()[0])->io.Name(), u"1\uE000\uE4C5\uE4C6G");
    ASSERT_TRUE(again.OnSaveDocument(dir / "s.lcp"));
    EXPECT_EQ(ReadBytes(dir / "s.lcp"), first);
}

TEST(Placing, ShortDragsAndClockPlaceNothing) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    // A diagonal 9 by 9 section drag is too short, while the straight drag of 10 below is enough;
    // code 28 with a long vertical drag and code 20 with a long diagonal one place nothing either.
    EXPECT_EQ(PlaceObject(doc, {0, {100, 100}, {109, 109}}), nullptr);
    EXPECT_EQ(PlaceObject(doc, {28, {100, 100}, {109, 300}}), nullptr);
    EXPECT_EQ(PlaceObject(doc, {20, {100, 100}, {300, 300}}), nullptr);
    EXPECT_NE(PlaceObject(doc, {0, {100, 100}, {110, 100}}), nullptr);
    EXPECT_EQ(doc.Objects().size(), 1u);
    // Index 0 of the signal angles is pi/3, and rotation index 7 is -pi/2.
    EXPECT_FLOAT_EQ(SignalAngleOfIndex(0), static_cast<float>(3.14159265358979 / 3));
    EXPECT_FLOAT_EQ(RotationOfIndex(7), static_cast<float>(-3.14159265358979 / 2));
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// The labels of rotated signals land where placing put them, after a save
// and after reopening: window, text position and angle.
TEST_F(RoundTrip, RotatedSignalLabelsKeepTheirPlaces) {
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    // By the signal's window, which a reopened station keeps.
    const auto key = [](const CADSignal& s) {
        const Rect r = s.GetCanvasRect();
        return std::tuple{r.left, r.top, r.right, r.bottom};
    };
    // What a label paints: its window, its text's origin and its font.
    const auto look = [](const Label& l) {
        return std::tuple{l.GetCanvasRect(), l.textOrigin, l.font.escapement, l.font.height,
                          l.text};
    };
    using Look = decltype(look(Label{}));
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::pair<Look, Look>> placed;
    for (const auto& o : doc.Objects()) {
        if (auto* s = dynamic_cast<CADSignal*>(o); s && s->angle != 0) {
            placed[key(*s)] = {look(s->nameLabel), look(s->delayTime)};
        }
    }
    ASSERT_FALSE(placed.empty());
    ASSERT_TRUE(doc.OnSaveDocument(dir / "Demo.lcp"));
    CVelkorDoc again(ui);
    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(dir / "Demo.lcp"));
    // The saved document is checked as well as the reopened one, so a save that moved a label
    // would be caught even if reopening then restored it.
    for (CVelkorDoc* d : {&doc, &again}) {
        for (const auto& o : d->Objects()) {
            auto* s = dynamic_cast<CADSignal*>(o);
            if (!s || s->angle == 0) continue;
            SCOPED_TRACE(ToUtf8(s->io.Name()));
            ASSERT_EQ(placed.count(key(*s)), 1u);
            EXPECT_TRUE(look(s->nameLabel) == placed[key(*s)].first);
            const auto& delay = s->delayTime.textOrigin;
            // On failure, prints where the delay-time text landed against where placing had put
            // it.
            EXPECT_TRUE(look(s->delayTime) == placed[key(*s)].second)
                << "delay time text at " << delay.x << "," << delay.y << " instead of "
                << std::get<1>(placed[key(*s)].second).x << ","
                << std::get<1>(placed[key(*s)].second).y;
        }
    }
}

}  // namespace
}  // namespace velkor
