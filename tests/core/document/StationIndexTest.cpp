#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "demo/DemoStation.h"
#include "devices/Label.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "document/StationIndex.h"
#include "document/StationPainting.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

using testing::RecordingPainter;
using testing::ScriptedInteraction;

std::unique_ptr<Label> MakeLabel(Rect rect) {
    auto l = std::make_unique<Label>();
    l->text = u"X";
    l->CreateWindow(rect);
    return l;
}

// The demo station with objects a damaged or unusual file may hold: a
// window millions of pixels wide, one at negative coordinates, a hidden one
// and an empty one.
struct IndexedStation {
    ScriptedInteraction ui;
    CVelkorDoc doc{ui};
    IndexedStation() {
        doc.OnNewDocument();
        BuildDemoStation(doc, {1500, 4});
        std::vector<std::unique_ptr<CADGraphic>> odd;
        odd.push_back(MakeLabel({-2000000000, 500, 2000000000, 520}));
        odd.push_back(MakeLabel({-700, -900, -650, -880}));
        auto hidden = MakeLabel({300, 300, 340, 320});
        hidden->Show(false);
        odd.push_back(std::move(hidden));
        odd.push_back(MakeLabel({400, 400, 400, 430}));
        doc.AddObjects(std::move(odd), "odd");
    }
};

// Every object whose painted bounds meet the area, by looking at them all.
std::vector<uint32_t> MeetingByWalk(const StationIndex& index, const Rect& area) {
    std::vector<uint32_t> out;
    if (area.Width() <= 0 || area.Height() <= 0) return out;
    for (uint32_t i = 0; i < index.Entries().size(); ++i) {
        const Rect& b = index.Entries()[i].bounds;
        if (b.Width() > 0 && b.Height() > 0 && RectanglesIntersect(b, area)) out.push_back(i);
    }
    return out;
}

// What a click takes, by trying every object from the top down.
const CADGraphic* ObjectAtByWalk(const CVelkorDoc& doc, Point p) {
    const auto objects = doc.Objects();
    for (size_t i = objects.size(); i-- > 0;) {
        std::vector<const CADGraphic*> parts;
        CollectPartsToRead(*objects[i], parts);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if ((*part)->HitTest(p)) return *part;
        }
        if (objects[i]->HitTest(p)) return objects[i];
    }
    return nullptr;
}

TEST(StationIndex, FindsWhatALookAtEveryObjectFinds) {
    IndexedStation s;
    const StationIndex& index = s.doc.Index();
    ASSERT_EQ(index.Entries().size(), s.doc.Objects().size());
    const Rect all = index.Bounds();
    std::mt19937 random(7);
    std::vector<Rect> areas = {
        {0, 0, 1920, 1080},    // a view at full size
        {-1000, -1000, 0, 0},  // only the object at negative coordinates
        {350, 390, 450, 440},  // the empty window alone: nothing
        {0, 0, 0, 100},        // an empty area meets nothing
        all,                   // the whole plan
        {-2100000000, 0, 2100000000, 2000},
    };
    for (int i = 0; i < 200; ++i) {
        const int32_t x = static_cast<int32_t>(random() % 40000) - 2000;
        const int32_t y = static_cast<int32_t>(random() % 8000) - 1000;
        const int32_t w = 1 + static_cast<int32_t>(random() % (i % 2 ? 60 : 3000));
        const int32_t h = 1 + static_cast<int32_t>(random() % (i % 2 ? 60 : 2000));
        areas.push_back({x, y, x + w, y + h});
    }
    std::vector<uint32_t> found;
    for (const Rect& area : areas) {
        index.Query(area, found);
        EXPECT_EQ(found, MeetingByWalk(index, area))
            << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
    // The huge window is met everywhere along its row, the hidden one nowhere.
    index.Query({123456, 505, 123457, 506}, found);
    ASSERT_EQ(found.size(), 1u);
    index.Query({300, 300, 340, 320}, found);
    for (uint32_t i : found) EXPECT_TRUE(s.doc.Objects()[i]->IsVisible());
}

TEST(StationIndex, ClickAndPaintAgreeWithAWalkOverEveryObject) {
    IndexedStation s;
    std::mt19937 random(11);
    const Rect all = s.doc.Index().Bounds();
    int hits = 0;
    const auto objects = s.doc.Objects();
    for (int i = 0; i < 800; ++i) {
        // Near an object, where objects lie over one another.
        const Rect near = objects[random() % objects.size()]->AbsoluteRect().Inflate(8);
        const Point p{near.left + static_cast<int32_t>(random() % 64),
                      near.top + static_cast<int32_t>(random() % 32)};
        const CADGraphic* hit = ObjectAt(s.doc, p);
        ASSERT_EQ(hit, ObjectAtByWalk(s.doc, p)) << p.x << "," << p.y;
        hits += hit != nullptr;
    }
    EXPECT_GT(hits, 300);
    // A painting of part of the plan is the painting of every object
    // limited to that part, object by object in list order.
    for (const Rect& area : {Rect{0, 0, 1920, 1080}, Rect{2500, 200, 4100, 900}, all}) {
        RecordingPainter indexed, walked;
        PaintObjects(indexed, s.doc, &area);
        for (const auto& obj : s.doc.Objects()) PaintObjectTree(walked, *obj, &area);
        EXPECT_GT(indexed.calls.size(), 100u);
        EXPECT_EQ(indexed.calls, walked.calls);
    }
}

TEST(StationIndex, FollowsEditsUndoAndObjectsMovedByHand) {
    IndexedStation s;
    auto label = MakeLabel({50000, 50000, 50040, 50020});
    CADGraphic* moved = label.get();
    s.doc.AddObject(std::move(label));
    ASSERT_EQ(ObjectAt(s.doc, {50010, 50010}), moved);
    {
        ObjectEdit edit(s.doc, "移动", {moved});
        MoveWithLabel(*moved, 1000, 0);
        edit.Commit();
    }
    EXPECT_EQ(ObjectAt(s.doc, {50010, 50010}), nullptr);
    EXPECT_EQ(ObjectAt(s.doc, {51010, 50010}), moved);
    ASSERT_TRUE(s.doc.Undo());
    // The undo put a restored object in the moved one's place.
    const CADGraphic* back = ObjectAt(s.doc, {50010, 50010});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCanvasRect(), (Rect{50000, 50000, 50040, 50020}));
    EXPECT_EQ(ObjectAt(s.doc, {51010, 50010}), nullptr);
    // A window moved by the pointer before its edit is recorded.
    CADGraphic* dragged = ObjectAt(s.doc, {50010, 50010});
    dragged->OffsetWindow(0, 700);
    s.doc.ObjectsMoved();
    EXPECT_EQ(ObjectAt(s.doc, {50010, 50710}), dragged);
    EXPECT_EQ(s.doc.Index().Extent().cy, 50720);
    const Rect area{49000, 50600, 51000, 50800};
    RecordingPainter painted;
    PaintObjects(painted, s.doc, &area);
    EXPECT_FALSE(painted.calls.empty());
}

}  // namespace
}  // namespace velkor
