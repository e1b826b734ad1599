#include <gtest/gtest.h>

#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/Clipboard.h"
#include "document/EditHistory.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

using testing::FixedTextMetrics;
using testing::ScriptedInteraction;

class Clipboard : public ::testing::Test {
protected:
    Clipboard() {
        for (CVelkorDoc* doc : {&source, &target}) {
            doc->Drawing().metrics = &metrics;
            doc->OnNewDocument();
        }
        BuildDemoStation(source, {});
    }
    // A signal with its embedded button shown.
    CADSignal& SignalWithButton() {
        for (CADSignal* s : source.ObjectsOf<CADSignal>()) {
            if (s->button.HasWindow()) return *s;
        }
        ADD_FAILURE() << "the demo station has no signal with a button";
        return *source.ObjectsOf<CADSignal>().front();
    }
    std::vector<uint8_t> Bytes(CADGraphic& obj, const CVelkorDoc& doc) {
        return SnapshotObject(obj, doc.Settings().hasLogicSections != 0);
    }
    FixedTextMetrics metrics{7, 12};
    ScriptedInteraction ui;
    CVelkorDoc source{ui}, target{ui};
};

// A signal and a section pasted into another station: the copies store
// what the originals store, moved with their labels and button; one undo
// takes both away, redo brings them back.
TEST_F(Clipboard, PastedCopiesStoreWhatTheOriginalsStoreButForTheirPlace) {
    CADSignal& signal = SignalWithButton();
    CADSection& section = *source.ObjectsOf<CADSection>().front();
    const auto block = CopyObjects(source, {&section, &signal});
    ASSERT_FALSE(block.empty());

    CopiedObjects copied;
    ASSERT_TRUE(ReadCopiedObjects(block, &target.Drawing(), copied));
    ASSERT_EQ(copied.objects.size(), 2u);
    // In the source's order, whatever the order of the selection.
    size_t sectionAt = 0, signalAt = 0;
    for (size_t i = 0; i < source.Objects().size(); ++i) {
        if (source.Objects()[i] == &section) sectionAt = i;
        if (source.Objects()[i] == &signal) signalAt = i;
    }
    EXPECT_EQ(copied.objects[0]->GetRuntimeClass().name,
              std::string(sectionAt < signalAt ? "CADSection" : "CADSignal"));
    const size_t before = target.Objects().size();
    const auto pasted = PasteObjects(target, std::move(copied), 40, -20);
    ASSERT_EQ(pasted.size(), 2u);
    ASSERT_EQ(target.Objects().size(), before + 2);

    // The originals moved as the editor moves them, for comparison.
    for (CADGraphic* original : std::vector<CADGraphic*>{&section, &signal}) {
        auto moved = RestoreObject(Bytes(*original, source), false, &source.Drawing());
        MoveWithLabel(*moved, 40, -20);
        const auto want = Bytes(*moved, source);
        const bool found = std::any_of(pasted.begin(), pasted.end(), [&](CADGraphic* p) {
            return SnapshotObject(*p, false) == want;
        });
        EXPECT_TRUE(found) << original->GetRuntimeClass().name;
    }
    const auto* copy = dynamic_cast<CADSignal*>(pasted[0]) ? dynamic_cast<CADSignal*>(pasted[0])
                                                           : dynamic_cast<CADSignal*>(pasted[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->button.HasWindow());
    EXPECT_EQ(copy->io.Name(), signal.io.Name());
    EXPECT_EQ(copy->GetCanvasRect(), signal.GetCanvasRect().Offset(40, -20));

    // Undo replaces the objects: what the last copy stores is kept first.
    const auto last = SnapshotObject(*pasted[1], false);
    ASSERT_TRUE(target.CanUndo());
    target.Undo();
    EXPECT_EQ(target.Objects().size(), before);
    target.Redo();
    ASSERT_EQ(target.Objects().size(), before + 2);
    EXPECT_EQ(SnapshotObject(*target.Objects()[before + 1], false), last);
}

// Cut: the objects leave the station in one step that undo puts back, and
// pasting them where they were gives the station its bytes again.
TEST_F(Clipboard, CutAndPasteInPlaceGivesTheSameStation) {
    CADSignal& signal = SignalWithButton();
    const auto original = Bytes(signal, source);
    const size_t count = source.Objects().size();
    const auto block = CopyObjects(source, {&signal});
    source.DeleteObjects({&signal}, "剪切");
    EXPECT_EQ(source.Objects().size(), count - 1);
    CopiedObjects copied;
    ASSERT_TRUE(ReadCopiedObjects(block, &source.Drawing(), copied));
    const auto pasted = PasteObjects(source, std::move(copied), 0, 0);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(Bytes(*pasted[0], source), original);
    source.Undo();  // the paste
    source.Undo();  // the cut
    EXPECT_EQ(source.Objects().size(), count);
}

// Nothing but a whole block of this version is taken: every shorter prefix,
// a byte changed in the header, a count beyond reason, and bytes left over
// are refused without a crash and without objects.
TEST_F(Clipboard, ADamagedBlockIsRefusedWhole) {
    const auto block = CopyObjects(source, {&SignalWithButton()});
    ASSERT_GT(block.size(), 20u);
    CopiedObjects copied;
    for (size_t n = 0; n < block.size(); n += (n < 64 ? 1 : 17)) {
        const Status s = ReadCopiedObjects(std::span(block).first(n), &target.Drawing(), copied);
        EXPECT_FALSE(s) << n;
        EXPECT_TRUE(copied.objects.empty()) << n;
    }
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        Status::Code code;
    };
    for (const Case& c : {Case{"magic", 0, 'X', Status::Code::kDamaged},
                          Case{"version", 5, 2, Status::Code::kUnsupported},
                          Case{"count", 13, 0x7F, Status::Code::kDamaged},
                          Case{"length", 14, 0xFF, Status::Code::kDamaged}}) {
        SCOPED_TRACE(c.name);
        auto bad = block;
        bad[c.at] = c.value;
        const Status s = ReadCopiedObjects(bad, &target.Drawing(), copied);
        EXPECT_EQ(s.GetCode(), c.code);
        EXPECT_TRUE(copied.objects.empty());
    }
    auto longer = block;
    longer.push_back(0);
    EXPECT_FALSE(ReadCopiedObjects(longer, &target.Drawing(), copied));
    EXPECT_TRUE(CopyObjects(source, {}).empty());
}

}  // namespace
}  // namespace velkor
