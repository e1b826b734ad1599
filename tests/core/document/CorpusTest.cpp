#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/Text.h"
#include "devices/CADSignal.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "forms/PropertyForm.h"
#include "iotables/TableGrid.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"
#include "support/TestFiles.h"
#include "tables/CodeTables.h"

// Stations written by another implementation of the station format: what
// Velkor opens and saves without an edit must come out byte for byte, since
// their rectangles, label boxes and spare bytes are whatever that program
// stored and other tools read them.
namespace velkor {
namespace {

using testing::FixedTextMetrics;
using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;

// Every station folder of the corpus kept with the tests, and of the shared
// corpus beside the repository where there is one (it may hold more).
std::vector<fs::path> CorpusStations() {
    std::vector<fs::path> out;
    for (const fs::path& root :
         {fs::path(VELKOR_FIXTURES_DIR) / "corpus", fs::path(VELKOR_SHARED_CORPUS_DIR)}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (const auto& entry : fs::directory_iterator(root)) {
            if (entry.is_directory() && fs::exists(entry.path() / "station.lcp")) {
                out.push_back(entry.path());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Relative path -> bytes of every regular file under `root`.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[PathToUtf8(fs::relative(entry.path(), root))] = ReadBytes(entry.path());
        }
    }
    return files;
}

// Copies a read-only station folder into a writable one of its own.
fs::path CopyStation(const fs::path& from, const TempDir& dir) {
    fs::path to = dir / from.filename().string();
    for (int n = 2; fs::exists(to); ++n)
        to = dir / (from.filename().string() + "-" + std::to_string(n));
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    return to;
}

// Names the first file that differs, and where.
void ExpectSameFiles(const std::map<std::string, std::vector<uint8_t>>& before,
                     const fs::path& root) {
    const auto after = FilesUnder(root);
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << name << " is gone";
            continue;
        }
        if (it->second == bytes) continue;
        size_t at = 0;
        while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
        ADD_FAILURE() << name << " changed at byte " << at << " (" << bytes.size() << " -> "
                      << it->second.size() << " bytes)";
    }
    // The record of what the save wrote is the one file a save adds.
    for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(before.count(name) || name == kSaveRecordName)
            << name << " was written beside the station";
    }
}

class Corpus : public ::testing::Test {
protected:
    // Opens every station where it lies (nothing is saved) and runs `test` on it.
    void ForEachStation(const std::function<void(CVelkorDoc&)>& test) {
        for (const fs::path& station : CorpusStations()) {
            SCOPED_TRACE(PathToUtf8(station));
            CVelkorDoc doc(ui);
            doc.Drawing().metrics = &metrics;
            ASSERT_TRUE(doc.OnOpenDocument(station / "station.lcp"));
            ui.log.clear();
            test(doc);
        }
    }
    FixedTextMetrics metrics{7, 12};
    ScriptedInteraction ui{};
    TempDir dir;
};

TEST_F(Corpus, EveryStationOpensQuietlyAndSavesByteForByte) {
    const auto stations = CorpusStations();
    ASSERT_GE(stations.size(), 6u);
    for (const fs::path& original : stations) {
        SCOPED_TRACE(PathToUtf8(original));
        const fs::path folder = CopyStation(original, dir);
        const auto before = FilesUnder(folder);
        ui.log.clear();
        CVelkorDoc doc(ui);
        doc.Drawing().metrics = &metrics;
        ASSERT_TRUE(doc.OnOpenDocument(folder / "station.lcp"));
        // No message about damaged or missing files: a station without
        // logic sections has no logic-section or relation file.
        EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{});
        EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{});
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.OnSaveDocument(folder / "station.lcp"));
        ExpectSameFiles(before, folder);
    }
}

// The rotated signals of a station written elsewhere keep a delay-time
// rectangle that placing would not make with this machine's fonts. It is
// kept through undo and redo of an edit that covers them, too.
TEST_F(Corpus, StoredDelayTimeRectanglesSurviveUndoAndRedo) {
    const fs::path folder =
        CopyStation(fs::path(VELKOR_FIXTURES_DIR) / "corpus" / "station-101", dir);
    const auto before = FilesUnder(folder);
    CVelkorDoc doc(ui);
    doc.Drawing().metrics = &metrics;
    ASSERT_TRUE(doc.OnOpenDocument(folder / "station.lcp"));

    // The fixture holds the case: a rotated signal whose stored rectangle is
    // not what placing its label again gives.
    bool differs = false;
    for (CADSignal* s : doc.ObjectsOf<CADSignal>()) {
        if (s->angle == 0 || !s->showDelayTime) continue;
        const Rect stored = s->delayTime.GetCanvasRect();
        EXPECT_EQ(stored, s->delayTimeRect);
        s->PlaceLabel();
        differs = differs || s->delayTimeRect != stored;
    }
    ASSERT_TRUE(differs);

    // Placed again above: a fresh open is the untouched station.
    CVelkorDoc again(ui);
    again.Drawing().metrics = &metrics;
    ASSERT_TRUE(again.OnOpenDocument(folder / "station.lcp"));
    MoveAll(again, 20, 0);
    ASSERT_TRUE(again.Undo());
    ASSERT_TRUE(again.Redo());
    ASSERT_TRUE(again.Undo());
    EXPECT_FALSE(again.IsModified());
    ASSERT_TRUE(again.OnSaveDocument(folder / "station.lcp"));
    ExpectSameFiles(before, folder);
}

// 确定 in the property dialog of any device of a station written elsewhere,
// with nothing typed, changes no byte: no undo step, no change mark.
TEST_F(Corpus, ConfirmingAnyPropertyDialogUnchangedChangesNothing) {
    ForEachStation([&](CVelkorDoc& doc) {
        std::vector<CADGraphic*> objects;
        for (const auto& o : doc.Objects()) objects.push_back(o);
        for (size_t i = 0; i < objects.size(); ++i) {
            CADGraphic& obj = *objects[i];
            const auto form = MakePropertyForm(obj, doc);
            if (!form) continue;
            SCOPED_TRACE(std::to_string(i) + " " + obj.GetRuntimeClass().name);
            ObjectEdit edit(doc, "属性", {&obj});
            EXPECT_TRUE(form->Accept());
            edit.Commit();
            EXPECT_FALSE(doc.CanUndo());
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{});
            if (doc.CanUndo()) return;  // the first is enough to see why
        }
    });
}

// A table dialog closed without an edit stores its grid: nothing of a
// station written elsewhere may change by it (spare bytes, relays a signal
// type lacks, names).
TEST_F(Corpus, ATableDialogClosedUnchangedChangesNothing) {
    ForEachStation([&](CVelkorDoc& doc) {
        for (int t = 0; t < kInputTableCount; ++t) {
            SCOPED_TRACE(InputTableTitle(t));
            TableGrid grid(InputGridDesc(t), ui);
            grid.Load(doc.Io().Table(t));
            StoreInputTable(doc, t, grid.Records());
        }
        for (int c = -1; c < kSiemensTableCount; ++c) {
            SCOPED_TRACE(CodeGridDesc(c).title);
            TableGrid grid(CodeGridDesc(c), ui);
            grid.Load(c < 0 ? doc.Codes().physical : doc.Codes().Table(c));
            StoreCodeTable(doc, c, grid.Records());
        }
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{});
    });
}

}  // namespace
}  // namespace velkor
