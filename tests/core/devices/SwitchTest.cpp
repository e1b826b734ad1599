/*
 * Exercises the two-way rail switch: how its lengths are derived, and where its nine points,
 * outline and joint marks lie for each variant code. It checks how the connection point,
 * stretching, normalizing and rotation move those points, and how the switch is serialized,
 * labelled and painted. Most cases build a switch through Placed at a pressed point such as
 * (300,200) and compare canvas coordinates. In the expected points the toe sits 30 and the far
 * ends 60 along the straight leg, and the diverging end sits 52 off it.
 */
#include <gtest/gtest.h>

#include "devices/CADSection.h"
#include "devices/DrawingValues.h"
#include "devices/RailSwitch.h"
#include "devices/StationClasses.h"
#include "document/CVelkorDoc.h"
#include "document/EditMenu.h"
#include "support/CanvasPoints.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::FixedTextMetrics;
using testing::Hex;
using testing::MeasuredBy;
using testing::ScriptedInteraction;

using testing::Canvas;

// The drawing context and marked point are set before SetDragPoints, which lays the switch out
// using them; the connection point decides how the window is shifted. A drag from a point to
// itself places the switch at that point.
std::unique_ptr<RailSwitch> Placed(int code, Point at, int connection = 0,
                                   const DrawingContext* drawing = nullptr) {
    auto sw = std::make_unique<RailSwitch>(code);
    sw->SetDrawingContext(drawing);
    sw->markedPoint = connection;
    sw->SetDragPoints(at, at);
    return sw;
}

TEST(Switch, DerivedLengthsFromHeightAndAngle) {
    const SwitchLengths l = SwitchLengths::Derive(52, 60);
    EXPECT_EQ(l.b, 30);
    EXPECT_EQ(l.dy, 8);
    EXPECT_EQ(l.dx, 5);
    const SwitchLengths flat = SwitchLengths::Derive(40, 45);
    EXPECT_EQ(flat.b, 40);
    EXPECT_EQ(flat.dy, 7);  // 400 / int(56.57)
    EXPECT_EQ(flat.dx, 6);  // int(sqrt(51)) - 1
}

TEST(Switch, VariantZeroPointsOutlineAndJoints) {
    // Code 1 at (300,200): q[0] and q[1] lie on the pressed point, the toe q[2] 30 to the left,
    // the straight end q[3]/q[4] 60 to the left, and the diverging end q[6]/q[7] 52 above that.
    // The canvas rect is the point span 240..300 by 148..200, widened by 10 on each side.
    auto sw = Placed(1, {300, 200});
    EXPECT_EQ(Canvas(*sw, sw->q), (std::vector<Point>{{300, 200},
                                                      {300, 200},
                                                      {270, 200},
                                                      {240, 200},
                                                      {240, 200},
                                                      {260, 200},
                                                      {240, 148},
                                                      {240, 148},
                                                      {265, 192}}));
    EXPECT_EQ(Canvas(*sw, sw->outline), (std::vector<Point>{{300, 204},
                                                            {300, 196},
                                                            {270, 196},
                                                            {271, 196},
                                                            {268, 190},
                                                            {243, 146},
                                                            {237, 150},
                                                            {262, 194},
                                                            {263, 196},
                                                            {260, 196},
                                                            {240, 196},
                                                            {240, 204},
                                                            {260, 204},
                                                            {270, 204}}));
    // One pair of joint marks per leg end, each 4 either side of the track line, as in the
    // outline.
    EXPECT_EQ(Canvas(*sw, sw->joints),
              (std::vector<Point>{
                  {300, 204}, {300, 196}, {240, 196}, {240, 204}, {243, 146}, {237, 150}}));
    EXPECT_EQ(sw->GetCanvasRect(), (Rect{230, 138, 310, 210}));
}

TEST(Switch, EveryVariantOpensIntoItsQuadrant) {
    // With v = code - 1, v % 4 below 2 puts the toe left of the pressed point, and an even v sends
    // the diverging end up. Code 6, for example, has v = 5, so the toe is at 470 and the diverging
    // end at 552.
    for (int code = 1; code <= 8; ++code) {
        auto sw = Placed(code, {500, 500});
        const Point toe = sw->ToCanvas(sw->q[2]);
        const Point diverging = sw->ToCanvas(sw->q[6]);
        const int v = code - 1;
        EXPECT_EQ(toe.x, v % 4 < 2 ? 470 : 530) << code;
        EXPECT_EQ(diverging.y, v % 2 == 0 ? 448 : 552) << code;
    }
}

TEST(Switch, ConnectionPointShiftsTheWindow) {
    struct Case {
        int code;
        int connection;
        Point shift;
    };
    // Connection 1 puts the straight far end on the pressed point and connection 2 the diverging
    // end, so the window moves by the leg's 60 and 52. A right-opening code moves it the other
    // way.
    for (const Case& c : {Case{1, 1, {60, 0}}, Case{1, 2, {60, 52}}, Case{4, 2, {-60, -52}},
                          Case{3, 1, {-60, 0}}}) {
        auto base = Placed(c.code, {300, 200}, 0);
        auto moved = Placed(c.code, {300, 200}, c.connection);
        EXPECT_EQ(moved->GetCanvasRect(), base->GetCanvasRect().Offset(c.shift.x, c.shift.y))
            << c.code << "/" << c.connection;
    }
    // With the diverging end chosen, that end lies on the pressed point.
    auto sw = Placed(1, {300, 200}, 2);
    EXPECT_EQ(sw->ToCanvas(sw->q[6]), (Point{300, 200}));
}

TEST(Switch, NoConnectionChoiceShowsTheMessage) {
    ScriptedInteraction ui;
    DrawingContext drawing;
    drawing.messages = &ui;
    // Connection -1 is refused with a warning, and the switch is laid out as for connection 0, as
    // the rect shows.
    auto sw = Placed(1, {300, 200}, -1, &drawing);
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"道岔连接点选择错误"});
    EXPECT_EQ(sw->GetCanvasRect(), (Rect{230, 138, 310, 210}));
}

TEST(Switch, StretchModesOnTheStraightLeg) {
    auto sw = Placed(1, {300, 200});
    // With 1 as the third argument ExtendTo drags the straight leg: kNoStretch moves only its end
    // q[3], kMovePoint1 moves q[4], and kStretch moves both while q[5] stays at 260.
    sw->stretchMode = RailSwitch::kNoStretch;
    sw->ExtendTo(200, 200, 1);
    EXPECT_EQ(sw->ToCanvas(sw->q[3]), (Point{200, 200}));
    EXPECT_EQ(sw->ToCanvas(sw->q[4]), (Point{240, 200}));

    sw->stretchMode = RailSwitch::kMovePoint1;
    sw->ExtendTo(220, 200, 1);
    EXPECT_EQ(sw->ToCanvas(sw->q[4]), (Point{220, 200}));

    sw->stretchMode = RailSwitch::kStretch;
    sw->ExtendTo(150, 200, 1);
    EXPECT_EQ(sw->ToCanvas(sw->q[3]), (Point{150, 200}));
    EXPECT_EQ(sw->ToCanvas(sw->q[4]), (Point{150, 200}));
    EXPECT_EQ(sw->ToCanvas(sw->q[5]), (Point{260, 200}));

    sw->ExtendTo(200, 100, 2);  // diverging leg to a new height
    EXPECT_EQ(sw->ToCanvas(sw->q[6]), (Point{200, 100}));
    // q[8] keeps its place at (265,192) when only the diverging end moves.
    EXPECT_EQ(sw->ToCanvas(sw->q[8]), (Point{265, 192}));
}

TEST(Switch, NormalizingBeforeSaveOrdersTheLegEnds) {
    auto left = Placed(1, {300, 200});
    left->q[1].x = left->q[0].x + 5;  // inner point beyond the end
    left->q[4].x = left->q[3].x - 5;
    // Normalizing puts each inner point that overshoots back exactly on its leg end, for left- and
    // right-opening codes alike.
    left->NormalizeLegs();
    EXPECT_EQ(left->q[1].x, left->q[0].x);
    EXPECT_EQ(left->q[4].x, left->q[3].x);
    auto right = Placed(3, {300, 200});
    right->q[1].x = right->q[0].x - 5;
    right->q[4].x = right->q[3].x + 5;
    right->NormalizeLegs();
    EXPECT_EQ(right->q[1].x, right->q[0].x);
    EXPECT_EQ(right->q[4].x, right->q[3].x);
}

TEST(Switch, RotationTurnsEveryPointAboutTheToe) {
    auto sw = Placed(1, {300, 200});
    // A quarter turn about the toe at (270,200): q[0], 30 to its right, ends up 30 below it, and
    // pendingRotation is cleared afterwards.
    sw->Rotate(3.14159265358979 / 2);
    EXPECT_EQ(sw->ToCanvas(sw->q[2]), (Point{270, 200}));
    EXPECT_EQ(sw->ToCanvas(sw->q[0]), (Point{270, 230}));
    // cos(pi/2) is not quite zero: 270 - 1.8e-15 truncates to 269, as it
    // always has for rotated switches.
    EXPECT_EQ(sw->ToCanvas(sw->q[3]), (Point{269, 170}));
    EXPECT_EQ(sw->pendingRotation, 0);
}

TEST(Switch, EditMenuCommandsActOnlyOnAContextSwitch) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    doc.AddObject(Placed(1, {300, 200}));
    doc.AddObject(std::make_unique<CADSection>());
    auto* sw = dynamic_cast<RailSwitch*>(doc.Objects()[0]);
    EditMenu menu(doc);
    // With a section as the context object, the stretch and rotate commands leave the switch's
    // stretchMode at 0.
    menu.SetObject(doc.Objects()[1]);
    menu.SetStretchMode(1);
    menu.RotateSwitch(1.0);
    EXPECT_EQ(sw->stretchMode, 0);
    menu.SetObject(sw);
    menu.SetStretchMode(2);
    EXPECT_EQ(sw->stretchMode, 2);
}

TEST(Switch, LogicSuffixOfNamesOnReading) {
    RailSwitch sw(1);
    sw.io.SetName(u"9A");
    sw.switchSection.SetName(u"9DGA");
    ByteWriter w;
    {
        Archive ar(w, StationClassRegistry());
        sw.Serialize(ar);
    }
    // 710 bytes in all; the same bytes are read twice, once for each setting of the station's
    // logic sections.
    EXPECT_EQ(w.Size(), 116u + 4 + 4 + 16 + 26 + 440 + 104);
    for (bool logic : {true, false}) {
        ByteReader r(w.Data());
        Archive ar(r, StationClassRegistry());
        StationContext ctx;
        ctx.hasLogicSections = logic;
        ar.SetContext(&ctx);
        RailSwitch back;
        back.Serialize(ar);
        // With logic sections the trailing A is cut from both names; without them the names are
        // read as written.
        EXPECT_EQ(back.switchSection.Name(), logic ? u"9DG" : u"9DGA");
        EXPECT_EQ(back.io.Name(), logic ? u"9" : u"9A");
    }
}

TEST(Switch, LabelsBesideTheLegs) {
    FixedTextMetrics metrics(10, 12);
    const DrawingContext drawing = MeasuredBy(metrics);
    auto sw = Placed(1, {300, 200}, 0, &drawing);
    sw->io.SetName(u"1");
    sw->nameLabel.text = u"1";
    sw->PlaceLabel();
    // Along Q1-Q4 (300,200)-(240,200): x = (540 - 10) / 2 = 265, y = 206; then (+15, -22).
    EXPECT_EQ(sw->nameLabel.GetCanvasRect(), (Rect{280, 184, 290, 196}));
    EXPECT_EQ(sw->labelRect, sw->nameLabel.GetCanvasRect());
}

TEST(Switch, PaintsLegsClosingStrokeAndJoints) {
    auto sw = Placed(5, {300, 200});  // diverging route drawn: closes Q2-Q8
    testing::RecordingPainter p;
    p.SetOrigin(sw->AbsoluteOrigin());
    sw->Paint(p);
    ASSERT_GE(p.calls.size(), 5u);
    // p.calls[1] draws q[0], q[1] and q[2] of the straight leg; p.calls[4] is the stroke from the
    // toe to q[8].
    EXPECT_EQ(p.calls[1], "polyline (300,200)(300,200)(270,200)");
    EXPECT_EQ(p.calls[4], "line (270,200)(265,192)");
}

}  // namespace
}  // namespace velkor
