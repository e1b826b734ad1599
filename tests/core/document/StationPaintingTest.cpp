#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "document/StationPainting.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

using testing::RecordingPainter;
using testing::ScriptedInteraction;

// A painter of a zoomed-out view.
class ZoomedPainter : public RecordingPainter {
public:
    explicit ZoomedPainter(double scale) : scale_(scale) {}
    double Scale() const override { return scale_; }

private:
    double scale_;
};

// Zoomed far out, objects smaller than two device pixels are one dot per
// device pixel they fall on, in the order met; their labels are not drawn;
// at full size every object paints itself.
TEST(StationPainting, ObjectsTooSmallToSeeAreOneDotPerDevicePixel) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    BuildDemoStation(doc, {3000, 3});
    const Rect area = StationBounds(doc);
    const double scale = 0.004;
    // The device pixels of the small objects and of the small parts of
    // objects drawn in full.
    std::set<std::pair<int64_t, int64_t>> pixels;
    std::function<void(CADGraphic&)> walk = [&](CADGraphic& obj) {
        const Rect r = obj.AbsoluteRect();
        if (obj.IsVisible() && r.Width() > 0 && r.Height() > 0 && r.Width() * scale < 2 &&
            r.Height() * scale < 2) {
            pixels.insert({static_cast<int64_t>(std::floor(r.left * scale)),
                           static_cast<int64_t>(std::floor(r.top * scale))});
            return;
        }
        std::vector<CADGraphic*> parts;
        obj.CollectParts(parts);
        for (CADGraphic* part : parts) walk(*part);
    };
    for (const auto& obj : doc.Objects()) walk(*obj);
    ASSERT_GT(pixels.size(), 10u);
    ZoomedPainter far(scale);
    PaintObjects(far, doc, &area);
    size_t dots = 0, texts = 0;
    for (const std::string& call : far.calls) {
        dots += call.find("fill") == 0 && call.find("rgb(90,130,200)") != std::string::npos;
        texts += call.find("text") == 0;
    }
    EXPECT_EQ(dots, pixels.size());
    EXPECT_EQ(texts, 0u);
    RecordingPainter full;
    PaintObjects(full, doc, &area);
    size_t fullTexts = 0;
    for (const std::string& call : full.calls) fullTexts += call.find("text") == 0;
    EXPECT_GT(fullTexts, 100u);
    EXPECT_GT(full.calls.size(), far.calls.size() * 5);
}

}  // namespace
}  // namespace velkor
