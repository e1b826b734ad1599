/*
 * Checks the station comparison. CompareStations pairs the devices, IO table rows and settings of
 * two documents and lists each difference with its kind, action, subject, detail and object
 * indexes; DiffText prints the list as tab-separated lines and DiffJson as an object with same and
 * differences. The Diff fixture builds the demo station once and saves it to Demo.lcp in a
 * temporary folder. Every test then calls Open twice for two separate documents from that file,
 * edits only the second and compares. CompareOutputs does the same for two folders of generated
 * files, one difference per file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "demo/DemoStation.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "document/Arrange.h"
#include "document/CVelkorDoc.h"
#include "document/Placing.h"
#include "review/StationDiff.h"
#include "support/RecordingPainter.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"
#include "tables/IoTables.h"
#include "workbook/ExcelHelper.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::FixedTextMetrics;
using testing::ScriptedInteraction;
using testing::TempDir;

// Returns the first device of type T with that IO name; when none has it the test is marked failed
// and the first device of the type is returned, so the caller still gets a reference.
template <class T>
T& First(CVelkorDoc& doc, std::u16string_view name) {
    for (T* d : doc.ObjectsOf<T>()) {
        if (d->io.Name() == name) return *d;
    }
    ADD_FAILURE() << "no such device";
    return *doc.ObjectsOf<T>().front();
}

class Diff : public ::testing::Test {
protected:
    // The building document is local, so tests share only the saved file; it and each opened copy
    // use the same fixed text metrics, so labels are measured alike on every side.
    Diff() {
        CVelkorDoc doc(ui);
        doc.Drawing().metrics = &metrics;
        doc.OnNewDocument();
        BuildDemoStation(doc, {});
        EXPECT_TRUE(doc.OnSaveDocument(dir / "Demo.lcp"));
    }
    std::unique_ptr<CVelkorDoc> Open() {
        auto doc = std::make_unique<CVelkorDoc>(ui);
        doc->Drawing().metrics = &metrics;
        EXPECT_TRUE(doc->OnOpenDocument(dir / "Demo.lcp"));
        return doc;
    }
    FixedTextMetrics metrics{7, 12};
    ScriptedInteraction ui;
    TempDir dir;
};

TEST_F(Diff, AnUntouchedOrResavedStationIsTheSame) {
    auto before = Open();
    auto after = Open();
    EXPECT_TRUE(CompareStations(*before, *after).Same());
    ui.answers = {true};
    ASSERT_TRUE(after->OnSaveDocument(dir / "Demo.lcp"));
    auto again = Open();
    const StationDiff diff = CompareStations(*before, *again);
    EXPECT_TRUE(diff.Same()) << DiffText(diff);
    EXPECT_EQ(DiffText(diff), "");
    EXPECT_EQ(DiffJson(diff).dump(), R"({"differences":[],"same":true})");
}

// Each edit is found as exactly that one difference.
TEST_F(Diff, EachEditIsExactlyOneDifference) {
    struct Case {
        const char* name;
        std::function<void(CVelkorDoc&)> edit;
        const char* line;  // the text line the difference prints as
    };
    // The relay case sets the address to 0x77 and expects it printed in decimal, 2 → 119; the
    // rename case leaves the label at 5DG, so the device is still paired by its name label; the
    // cell case prints the button in the grid's 0X form.
    const std::vector<Case> cases = {
        {"move", [](CVelkorDoc& d) { MoveWithLabel(First<CADSignal>(d, u"X1"), 20, -10); },
         "device\tmoved\tCADSignal X1\tby (20, -10)\n"},
        {"relay", [](CVelkorDoc& d) { First<CADSection>(d, u"5DG").io.address = 0x77; },
         "device\tchanged\tCADSection 5DG\tio.address: 2 → 119\n"},
        {"label font",
         [](CVelkorDoc& d) { First<CADSection>(d, u"5DG").nameLabel.font.height = -16; },
         "device\tchanged\tCADSection 5DG\tlabel.font.height: -12 → -16\n"},
        {"remove", [](CVelkorDoc& d) { d.DeleteObject(&First<CADSignal>(d, u"X1")); },
         "device\tremoved\tCADSignal X1\n"},
        {"rename", [](CVelkorDoc& d) { First<CADSection>(d, u"5DG").io.SetName(u"5DGA"); },
         "device\trenamed\tCADSection 5DGA\t5DG → 5DGA (matched by name label)\n"},
        {"table row added",
         [](CVelkorDoc& d) {
             Row r = IoTables::NewRow(kLingsanTable);
             r.SetName(u"ZZ");
             Fixture(d).Io().Append(kLingsanTable, r);
         },
         "table\tadded\tlingsan ZZ\n"},
        {"cell",
         [](CVelkorDoc& d) { Fixture(d).Io().Table(kSectionTable)[1].SetU16(io::kButton, 0x1A); },
         "table\tchanged\tsection 1DG\t按钮号: 0X0130 → 0X001A\n"},
        {"order",
         [](CVelkorDoc& d) {
             auto& rows = Fixture(d).Io().Table(kSectionTable);
             // Swapping two rows changes no row, only the order, which is reported once for the
             // whole table.
             std::swap(rows[0], rows[1]);
         },
         "table\torder\tsection\tthe rows are in another order\n"},
        {"version", [](CVelkorDoc& d) { Fixture(d).Settings().version.build = 7; },
         "setting\tchanged\tsettings 数据版本\tV  0.  0.  0, Build号：  0. → V  0.  0.  0, "
         "Build号：  7.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = Open();
        auto after = Open();
        // Only the second copy is edited, so every difference comes from this one edit.
        c.edit(*after);
        const StationDiff diff = CompareStations(*before, *after);
        EXPECT_EQ(DiffText(diff), c.line);
        ASSERT_EQ(diff.items.size(), 1u);
        const auto j = DiffJson(diff);
        EXPECT_FALSE(j["same"].get<bool>());
        EXPECT_EQ(j["differences"][0]["action"], ActionName(diff.items[0].action));
    }
}

// A device added where the other station has none is added; the added and
// the removed carry their object numbers for the view to select.
TEST_F(Diff, AddedDevicesAndIndexes) {
    auto before = Open();
    auto after = Open();
    // A newly placed section has no counterpart on the old side.
    auto* section = PlaceObject(*after, {0, {5000, 5000}, {5200, 5000}});
    ASSERT_NE(section, nullptr);
    const StationDiff diff = CompareStations(*before, *after);
    ASSERT_EQ(diff.items.size(), 1u) << DiffText(diff);
    EXPECT_EQ(diff.items[0].action, Difference::Action::Added);
    // The added device is the last object, so its index is the count minus one, and oldIndex stays
    // empty.
    EXPECT_EQ(diff.items[0].newIndex, after->Objects().size() - 1);
    EXPECT_FALSE(diff.items[0].oldIndex);
}

// A device whose IO name and label both changed is matched by its place,
// and every line of it says so.
TEST_F(Diff, ADeviceRenamedThroughoutIsMatchedByPosition) {
    auto before = Open();
    auto after = Open();
    CADSection& s = First<CADSection>(*after, u"5DG");
    // With both the IO name and the label changed, neither name pairs the device, so it is matched
    // by its place; the first item is the rename and every item carries the new name.
    s.io.SetName(u"5DGB");
    s.nameLabel.text = u"5DGB";
    const StationDiff diff = CompareStations(*before, *after);
    ASSERT_FALSE(diff.Same());
    EXPECT_EQ(diff.items[0].action, Difference::Action::Renamed);
    for (const Difference& d : diff.items) {
        EXPECT_EQ(d.subject, "5DGB");
        EXPECT_NE(d.detail.find("(matched by position)"), std::string::npos) << d.detail;
    }
    EXPECT_NE(DiffText(diff).find("label.text: 5DG → 5DGB (matched by position)"),
              std::string::npos)
        << DiffText(diff);
}

// A station large enough for the comparison to share its work: every named
// device gets another address, one signal moves, and two sections share a
// name (the first of a name on one side pairs with the first on the
// other). Every change is found once, nothing else, the same every run.
TEST_F(Diff, ChangesSpreadOverALargeStation) {
    // Built larger than the demo default, with sections 10 and 30 both named DUP so the pairing of
    // repeated names is tested.
    TempDir large;
    {
        CVelkorDoc doc(ui);
        doc.Drawing().metrics = &metrics;
        doc.OnNewDocument();
        BuildDemoStation(doc, {3000, 7});
        auto sections = doc.ObjectsOf<CADSection>();
        ASSERT_GT(sections.size(), 40u);
        sections[10]->io.SetName(u"DUP");
        sections[30]->io.SetName(u"DUP");
        EXPECT_TRUE(doc.OnSaveDocument(large / "Big.lcp"));
    }
    const auto open = [&] {
        auto doc = std::make_unique<CVelkorDoc>(ui);
        doc->Drawing().metrics = &metrics;
        EXPECT_TRUE(doc->OnOpenDocument(large / "Big.lcp"));
        return doc;
    };
    auto before = open();
    auto after = open();
    size_t changed = 0;
    for (size_t i = 0; i < after->Objects().size(); ++i) {
        CADDevice* d = AsDevice(after->Objects()[i]);
        // Unnamed devices and those named NO or DUP are left alone; the others get their address
        // plus one, cast back to 16 bits, so 65535 would wrap to 0.
        if (d == nullptr || d->io.Name().empty() || d->io.Name() == u"NO" || d->io.Name() == u"DUP")
            continue;
        d->io.address = static_cast<uint16_t>(d->io.address + 1);
        ++changed;
    }
    CADSection* second = after->ObjectsOf<CADSection>()[30];
    const uint16_t was = second->io.address;
    // Only the second DUP changes; 0x4321 prints as 17185, and since the first DUP pairs with the
    // first on the other side, section 30 is the only DUP difference.
    second->io.address = 0x4321;
    CADSignal* signal = after->ObjectsOf<CADSignal>()[3];
    MoveWithLabel(*signal, 40, 0);

    const StationDiff diff = CompareStations(*before, *after);
    size_t addresses = 0;
    bool dup = false, moved = false;
    for (const Difference& d : diff.items) {
        ASSERT_EQ(d.kind, Difference::Kind::Device) << DiffText(diff);
        // Every item must be a device change paired on both sides, and address changes keep the
        // object at the same index in both documents.
        ASSERT_TRUE(d.oldIndex && d.newIndex) << DiffText(diff);
        if (d.action == Difference::Action::Moved) {
            EXPECT_EQ(after->Objects()[*d.newIndex], signal);
            EXPECT_EQ(d.detail, "by (40, 0)");
            moved = true;
            continue;
        }
        ASSERT_EQ(d.action, Difference::Action::Changed) << DiffText(diff);
        ASSERT_EQ(d.detail.rfind("io.address: ", 0), 0u) << DiffText(diff);
        EXPECT_EQ(*d.oldIndex, *d.newIndex);
        if (d.subject == "DUP") {
            EXPECT_EQ(after->Objects()[*d.newIndex], second);
            EXPECT_EQ(d.detail, "io.address: " + std::to_string(was) + " → 17185");
            dup = true;
        } else {
            ++addresses;
        }
    }
    EXPECT_TRUE(dup);
    EXPECT_TRUE(moved);
    // Each address edit is found exactly once, and more than 20 of them show the loop reached much
    // of the station.
    EXPECT_EQ(addresses, changed);
    EXPECT_GT(changed, 20u);
    EXPECT_EQ(DiffText(CompareStations(*before, *after)), DiffText(diff));
}

// The generated files: one only in one folder, a text line, a workbook cell
// and a binary file, each one difference; untouched folders are the same.
TEST_F(Diff, GeneratedFilesByLineCellAndByte) {
    namespace fs = std::filesystem;
    // Writes raw text, creating the folders first.
    const auto write = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        testing::WriteBytes(p, std::vector<uint8_t>(text.begin(), text.end()));
    };
    // A one-cell workbook; the cell set at (2, 3) is reported as 表!C2.
    const auto book = [](const fs::path& p, std::u16string_view cell) {
        ExcelHelper x;
        x.NewWorkbook(u"表");
        x.SetCell(2, 3, cell);
        ASSERT_TRUE(x.SaveAs(p));
    };
    TempDir other;
    // The other folder starts as a copy of the saved station's folder, so only the files changed
    // below differ.
    for (const auto& e : fs::directory_iterator(dir.Path()))
        fs::copy(e.path(), other.Path() / e.path().filename(), fs::copy_options::recursive);
    write(dir / "ATS" / "AtsCmd.txt", "a\r\nb\r\n");
    write(other / "ATS" / "AtsCmd.txt", "a\r\nc\r\n");
    fs::create_directories(dir / "CheckIOExcel");
    fs::create_directories(other / "CheckIOExcel");
    book(dir / "CheckIOExcel" / "w.xls", u"1");
    book(other / "CheckIOExcel" / "w.xls", u"2");
    // Present only in the other folder, so it is reported as added.
    write(other / "ZedevEzura" / "ZedevEzura.txt", "x");
    // A table file by its records; another binary file by its bytes.
    std::vector<uint8_t> le = testing::ReadBytes(dir / "x86" / "Section.le");
    // Flipping bit 0 of the last byte: in the little-endian table file that is the high byte of a
    // 16-bit field, read back by record as 0X0000 → 0X0100; the big-endian file is compared by
    // bytes, with the first difference at index size minus one.
    le.back() ^= 1;
    testing::WriteBytes(other / "x86" / "Section.le", le);
    std::vector<uint8_t> bytes = testing::ReadBytes(dir / "ppc" / "Section.be");
    bytes.back() ^= 1;
    testing::WriteBytes(other / "ppc" / "Section.be", bytes);

    StationDiff same;
    SystemFileStore disk;
    CompareOutputs(disk, dir.Path(), dir.Path(), same);
    EXPECT_TRUE(same.Same());
    StationDiff diff;
    CompareOutputs(disk, dir.Path(), other.Path(), diff);
    // n is the equal length of both big-endian files; the expected lines follow the byte order of
    // the paths, so capitals come before ppc and x86.
    const std::string n = std::to_string(bytes.size());
    // Sorted by file.
    EXPECT_EQ(DiffText(diff),
              "output\tchanged\tfile ATS/AtsCmd.txt\tline 2: b → c\n"
              "output\tchanged\tfile CheckIOExcel/w.xls\t表!C2: 1 → 2\n"
              "output\tadded\tfile ZedevEzura/ZedevEzura.txt\n"
              "output\tchanged\tfile ppc/Section.be\t" +
                  n + " → " + n + " bytes, first difference at byte " +
                  std::to_string(bytes.size() - 1) +
                  "\n"
                  "output\tchanged\tfile x86/Section.le\trecord changed 10DG: FWZTJ: 0X0000 → "
                  "0X0100\n");
}

}  // namespace
}  // namespace velkor
