/*
 * Builds the demo station in a new document, paints every object through a painter that keeps only
 * upright text boxes and ellipses, and then checks the collected shapes against each other. Text
 * boxes come from all objects, lamp ellipses only from signals, and the border only from the
 * station object. Each pair of texts is tested once, and every text is tested against every lamp.
 * Any text that touches the station box must lie strictly inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Painter.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADSignal.h"
#include "devices/Composites.h"
#include "document/CVelkorDoc.h"
#include "document/StationPainting.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

// What a painted object shows: its texts as boxes in canvas coordinates
// (measured as the labels were placed) and its ellipses.
class ShapeCollector : public Painter {
public:
    explicit ShapeCollector(const TextMetrics& metrics) : metrics_(metrics) {}
    void SetOrigin(Point canvasOrigin) override { origin_ = canvasOrigin; }
    void SetPen(const Pen&) override {}
    void SetBrush(const Brush&) override {}
    void Line(Point, Point) override {}
    void Polyline(std::span<const Point>) override {}
    void Polygon(std::span<const Point>) override {}
    // Shifts the box by the origin set for the object being painted, so ellipses from different
    // objects share canvas coordinates.
    void Ellipse(const Rect& box) override { ellipses.push_back(box.Offset(origin_.x, origin_.y)); }
    void Rectangle(const Rect&) override {}
    void FillRect(const Rect&, Color) override {}
    void Text(Point at, std::u16string_view text, const FontDesc& font, Color, Color) override {
        // Turned text (a signal's labels at an angle) has no upright box.
        if (text.empty() || font.escapement != 0) return;
        // Measured with the document's own metrics, so the box matches the one used when the label
        // was placed.
        const Size ext = metrics_.Extent(text, font);
        texts.push_back({Rect::FromOriginSize({origin_.x + at.x, origin_.y + at.y}, ext),
                         ToUtf8(std::u16string(text))});
    }
    struct Shown {
        Rect box;
        std::string text;
    };
    std::vector<Shown> texts;
    std::vector<Rect> ellipses;

private:
    const TextMetrics& metrics_;
    Point origin_{};
};

// Strict comparisons: boxes that only share an edge, such as a.right == b.left == 100, do not
// count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(DemoStation, NoTextRunsIntoAnotherOrIntoALampOrOverTheStationBoxsBorder) {
    testing::ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    BuildDemoStation(doc, {});
    std::vector<ShapeCollector::Shown> texts;
    std::vector<Rect> lamps;
    Rect box{};
    for (const auto& obj : doc.Objects()) {
        // A fresh collector for each object keeps each object's ellipses apart, so only those
        // painted by a signal become lamps.
        ShapeCollector shapes(doc.Drawing().Metrics());
        PaintObjectTree(shapes, *obj);
        texts.insert(texts.end(), shapes.texts.begin(), shapes.texts.end());
        if (dynamic_cast<CADSignal*>(obj))
            lamps.insert(lamps.end(), shapes.ellipses.begin(), shapes.ellipses.end());
        // If the list held several station objects, the last one would set the border.
        if (dynamic_cast<CADStation*>(obj)) box = obj->AbsoluteRect();
    }
    // These guards stop the checks below from passing on an empty or unpainted station.
    ASSERT_GT(texts.size(), 100u);
    ASSERT_FALSE(lamps.empty());
    ASSERT_GT(box.Width(), 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(Overlap(texts[i].box, texts[j].box))
                << texts[i].text << " " << Describe(texts[i].box) << " and " << texts[j].text << " "
                << Describe(texts[j].box);
        }
        for (const Rect& lamp : lamps) {
            EXPECT_FALSE(Overlap(texts[i].box, lamp))
                << texts[i].text << " " << Describe(texts[i].box) << " under a lamp "
                << Describe(lamp);
        }
        // A text touching the station box lies wholly inside it.
        const Rect& t = texts[i].box;
        if (Overlap(t, box)) {
            EXPECT_TRUE(t.left > box.left && t.right < box.right && t.top > box.top &&
                        t.bottom < box.bottom)
                << texts[i].text << " " << Describe(t) << " crosses the box " << Describe(box);
        }
    }
}

}  // namespace
}  // namespace velkor
