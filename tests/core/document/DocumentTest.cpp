/*
 * Tests of the station document: what a save writes into the station file and its companion
 * LCPData.lcp, byte for byte, and what an open reads back, leaves out or refuses with which
 * message. Fake device classes stand in for real ones, so that the class-based grouping and label
 * placement of the document can be watched through their call logs. A failing file store and
 * scripted table-file steps show the order of a save's writes and that a failed save leaves every
 * earlier file as it was. The tests also cover the edit menu, global settings, name fonts and the
 * cleanup of temporary files that interrupted saves left.
 */
#include <gtest/gtest.h>

#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADDevice.h"
#include "devices/CADSignal.h"
#include "devices/CADThreeSwitch.h"
#include "devices/Label.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/StationClasses.h"
#include "document/CVelkorDoc.h"
#include "document/EditMenu.h"
#include "document/NameFont.h"
#include "document/Placing.h"
#include "support/RecordingPainter.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor {
using velkor::testing::Fixture;
namespace {

using testing::FixedTextMetrics;
using testing::Hex;
using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;
using testing::WriteBytes;

// Gives the label its canvas rectangle through CreateWindow, and returns it owned so that
// AddObject can take it.
std::unique_ptr<Label> MakeLabel(std::u16string text, Rect rect) {
    auto l = std::make_unique<Label>();
    l->text = std::move(text);
    l->CreateWindow(rect);
    return l;
}

// Stand-ins for device classes that carry other names, to watch the grouping
// and the label calls of the document without the real classes.
const RuntimeClass kFakeSignal{"CADSignal", 1, &CADDevice::Class(), nullptr};
// Its runtime class names CADGraphic as the base while the object itself is a CADDevice, so a
// check by the declared class and a check by the object's real type give different answers.
const RuntimeClass kFakeArrowLight{"ArrowLight", 1, &CADGraphic::Class(), nullptr};
const RuntimeClass kFakeDeLine{"CADDeLine", 1, &CADGraphic::Class(), nullptr};
// A class that the save leaves out of the station file.
const RuntimeClass kFakeTurnTable{"TurnTable", 1, &CADDevice::Class(), nullptr};

// Reports whatever runtime class it was built with and logs each UpdateShape and PlaceLabel call
// in order, so a test can see which label calls the document made.
class FakeDevice : public CADDevice {
public:
    // Keeps only a reference to the class, which must outlive the device; the file-scope constants
    // above do.
    explicit FakeDevice(const RuntimeClass& cls) : cls_(cls) {}
    const RuntimeClass& GetRuntimeClass() const override { return cls_; }
    void UpdateShape() override { log.push_back("UpdateShape"); }
    void PlaceLabel() override { log.push_back("PlaceLabel"); }
    std::vector<std::string> log;

private:
    const RuntimeClass& cls_;
};

// A decoration line that is degenerate exactly when IsDegenerateDecorationLine says so for its two
// end points; such a line is dropped on save.
class FakeDeLine : public CADGraphic {
public:
    FakeDeLine(Point a, Point b) : a_(a), b_(b) {}
    const RuntimeClass& GetRuntimeClass() const override { return kFakeDeLine; }
    bool IsDegenerate() const override { return IsDegenerateDecorationLine(a_, b_); }

private:
    Point a_, b_;
};

// Each test gets its own temporary folder, with the station file under a non-ASCII name in it.
class DocumentTest : public ::testing::Test {
protected:
    std::filesystem::path Station() const { return dir / "站.lcp"; }
    TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(DocumentTest, EmptyStationIs28BytesWithAn80ByteCompanion) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    // Fixture gives write access to the settings, which the document itself exposes only for
    // reading.
    Fixture(doc).Settings().version = {1, 2, 3, 4};
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    // The first four bytes are the version set above, in the order it was given.
    EXPECT_EQ(Hex(ReadBytes(Station())),
              "01 02 03 04 01 00 00 00 01 00 00 00 00 00 00 00 "
              "40 06 00 00 84 03 00 00 02 00 00 00");
    const auto companion = ReadBytes(dir / "LCPData.lcp");
    ASSERT_EQ(companion.size(), 80u);
    EXPECT_EQ(Hex(companion, 0, 12), "01 02 03 04 01 00 00 00 01 00 00 00");
    // With no objects, each of the fourteen four-byte values between bytes 12 and 67 is zero.
    for (size_t i = 12; i < 12 + 14 * 4; ++i) EXPECT_EQ(companion[i], 0) << i;
    // The last twelve bytes of the companion match the last twelve of the station file.
    EXPECT_EQ(Hex(companion, 68), "40 06 00 00 84 03 00 00 02 00 00 00");
    // Each save asks whether the version number was updated; the question is asked even when
    // nothing has changed.
    EXPECT_EQ(ui.Messages("question"), std::vector<std::string>{"请确定版本号是否更新！"});
    // The save also creates these subfolders beside the station file.
    for (const char* sub : {"x86", "ppc", "x86/ATP", "ppc/ATP", "ATS"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
    }
}

TEST_F(DocumentTest, SavingGoesOnWhateverTheVersionAnswer) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    // Answering no to the version question does not stop the save.
    ui.answers = {false};
    EXPECT_TRUE(doc.OnSaveDocument(Station()));
    EXPECT_EQ(ReadBytes(Station()).size(), 28u);
}

TEST_F(DocumentTest, StationSavesAndOpensByteForByte) {
    {
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        Fixture(doc).Settings().version = {9, 8, 7, 6};
        Fixture(doc).Settings().hasLogicSections = 0;
        Fixture(doc).Settings().logicSectionsPerSwitch = 3;
        doc.AddObject(MakeLabel(u"上行", {10, 20, 40, 32}));
        doc.AddObject(MakeLabel(u"下行", {50, 60, 80, 72}));
        ASSERT_TRUE(doc.OnSaveDocument(Station()));
    }
    const auto first = ReadBytes(Station());
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(Station()));
    EXPECT_EQ(doc.Settings().version, (DataVersion{9, 8, 7, 6}));
    EXPECT_EQ(doc.Settings().hasLogicSections, 0);
    EXPECT_EQ(doc.Settings().logicSectionsPerSwitch, 3);
    ASSERT_EQ(doc.Objects().size(), 2u);
    // Objects of one class keep the order they were added in, so the second entry is the second
    // label.
    auto* label = dynamic_cast<Label*>(doc.Objects()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, u"下行");
    EXPECT_EQ(label->GetCanvasRect(), (Rect{50, 60, 80, 72}));
    EXPECT_TRUE(label->IsVisible());
    // Saving what was just read gives back the very same bytes.
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    EXPECT_EQ(ReadBytes(Station()), first);
}

TEST_F(DocumentTest, ObjectsAreGroupedByClassAndUnsavedClassesLeftOut) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    doc.AddObject(MakeLabel(u"L1", {0, 0, 10, 10}));
    doc.AddObject(std::make_unique<FakeDevice>(kFakeTurnTable));  // never saved
    doc.AddObject(std::make_unique<FakeDevice>(kFakeSignal));
    doc.AddObject(std::make_unique<FakeDeLine>(Point{100, 100}, Point{105, 108}));  // too short
    doc.AddObject(std::make_unique<FakeDeLine>(Point{100, 100}, Point{110, 100}));
    doc.AddObject(MakeLabel(u"L2", {0, 0, 10, 10}));
    ASSERT_TRUE(doc.OnSaveDocument(Station()));

    const auto bytes = ReadBytes(Station());
    // Count: one signal, two labels, one decoration line.
    EXPECT_EQ(Hex(bytes, 12, 4), "04 00 00 00");
    // The class names stand in the file as plain bytes, so where each first appears shows the
    // group order: signals, then labels, then lines, although a label was added first.
    const std::string text(bytes.begin(), bytes.end());
    const auto signalAt = text.find("CADSignal");
    const auto labelAt = text.find("Label");
    const auto lineAt = text.find("CADDeLine");
    EXPECT_LT(signalAt, labelAt);
    EXPECT_LT(labelAt, lineAt);
    EXPECT_EQ(text.find("TurnTable"), std::string::npos);
    EXPECT_EQ(text.find("CADDeLine", lineAt + 1), std::string::npos);

    // Companion group sizes: group 2 (signals) 1, group 7 (labels) 2, group 8 (lines) 1.
    const auto companion = ReadBytes(dir / "LCPData.lcp");
    // Each group's size sits at 12 + 4 × (group − 1), so group 1 is at 12 and group 2 at 16.
    EXPECT_EQ(Hex(companion, 12, 4), "00 00 00 00");
    EXPECT_EQ(Hex(companion, 16, 4), "01 00 00 00");
}

TEST(DecorationLine, DegenerateWhenBothDistancesAreUnderTen) {
    // Both distances below ten: 5 and 8 here, 9 and 9 on the next line.
    EXPECT_TRUE(IsDegenerateDecorationLine({100, 100}, {105, 108}));
    EXPECT_TRUE(IsDegenerateDecorationLine({100, 100}, {91, 91}));
    // A distance of exactly ten in either direction is enough to keep the line.
    EXPECT_FALSE(IsDegenerateDecorationLine({100, 100}, {110, 100}));
    EXPECT_FALSE(IsDegenerateDecorationLine({100, 100}, {100, 90}));
}

TEST_F(DocumentTest, TrailerIsNotReadBackAndMayBeMissing) {
    CVelkorDoc writer(ui);
    writer.OnNewDocument();
    {
        Fixture settings(writer);
        settings.Settings().displayWidth = 1920;
        settings.Settings().displayHeight = 1080;
        settings.Settings().displayCount = 3;
    }
    writer.AddObject(MakeLabel(u"T", {1, 2, 3, 4}));
    ASSERT_TRUE(Said(writer.OnSaveDocument(Station()), ui));

    CVelkorDoc doc(ui);
    ASSERT_TRUE(Said(doc.OnOpenDocument(Station()), ui));
    // The display values saved above are not read back; an open gives 1600, 900 and 2 whatever the
    // file holds.
    EXPECT_EQ(doc.Settings().displayWidth, 1600);
    EXPECT_EQ(doc.Settings().displayHeight, 900);
    EXPECT_EQ(doc.Settings().displayCount, 2);

    auto bytes = ReadBytes(Station());
    // Removing the last twelve bytes still leaves a file that opens with its one label.
    bytes.resize(bytes.size() - 12);
    WriteBytes(Station(), bytes);
    CVelkorDoc cut(ui);
    ASSERT_TRUE(Said(cut.OnOpenDocument(Station()), ui));
    EXPECT_EQ(cut.Objects().size(), 1u);
    // Only that the file is not the one saved.
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{UnlikeLastSaveMessage(
                                          {PathToUtf8(Station().filename()) + "（内容不同）"})});
}

TEST_F(DocumentTest, DamagedFilesReportTheFormatMessageAndOpenNothing) {
    CVelkorDoc writer(ui);
    writer.OnNewDocument();
    writer.AddObject(MakeLabel(u"T", {1, 2, 3, 4}));
    ASSERT_TRUE(Said(writer.OnSaveDocument(Station()), ui));
    const auto good = ReadBytes(Station());

    // Each damaged file with what its message says was found, after the
    // file's name.
    std::vector<std::pair<std::vector<uint8_t>, std::string>> damaged;
    auto more = good;
    more[12] = 2;  // a count larger than the entries present runs into the trailer
    damaged.emplace_back(more, "第 167 字节处的对象编号无效");
    for (const auto& [cut, at] : std::vector<std::pair<size_t, int>>{
             {0, 0}, {3, 3}, {15, 12}, {20, 20}, {good.size() - 13, 161}}) {
        damaged.emplace_back(
            std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)),
            "读到第 " + std::to_string(at) + " 字节处时文件已结束");
    }
    for (const auto& [bytes, found] : damaged) {
        WriteBytes(Station(), bytes);
        ui.log.clear();
        CVelkorDoc doc(ui);
        EXPECT_FALSE(Said(doc.OnOpenDocument(Station()), ui)) << bytes.size();
        EXPECT_EQ(
            ui.Messages("warning"),
            std::vector<std::string>{"意外的文件格式。\n" + PathToUtf8(Station()) + "：" + found})
            << bytes.size();
        // A failed open leaves the document without any object.
        EXPECT_TRUE(doc.Objects().empty());
    }

    ui.log.clear();
    CVelkorDoc doc(ui);
    // A file that does not exist gives the open-failure message, the system's reason and then the
    // path.
    EXPECT_FALSE(Said(doc.OnOpenDocument(dir / "missing.lcp"), ui));
    EXPECT_EQ(ui.Messages("warning"),
              std::vector<std::string>{"打开文档失败。\n" + testing::NoSuchFileText() + "：" +
                                       PathToUtf8(dir / "missing.lcp")});
}

// A companion file opened as a station, alone in a folder: one message, and
// no folders are made beside it.
TEST_F(DocumentTest, ACompanionFileIsNoStation) {
    CVelkorDoc writer(ui);
    writer.OnNewDocument();
    BuildDemoStation(writer, {});
    ASSERT_TRUE(Said(writer.OnSaveDocument(Station()), ui));
    std::filesystem::create_directories(dir / "other");
    // The companion is copied without its station file, into a folder of its own.
    std::filesystem::copy_file(dir / "LCPData.lcp", dir / "other" / "LCPData.lcp");
    ui.log.clear();
    CVelkorDoc companion(ui);
    EXPECT_FALSE(Said(companion.OnOpenDocument(dir / "other" / "LCPData.lcp"), ui));
    EXPECT_EQ(
        ui.Messages("warning"),
        std::vector<std::string>{"意外的文件格式。\n" + PathToUtf8(dir / "other" / "LCPData.lcp") +
                                 "：第 22 字节处不是车站对象的类"});
    // The failed open makes no subfolder beside the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "other" / "x86"));
}

TEST_F(DocumentTest, NullEntriesAndBackReferencesAddNothing) {
    // Header, three entries: a label, a null object, a reference to the label.
    ByteWriter w;
    // Four version bytes, two 32-bit values, and then the entry count of 3.
    for (int i = 0; i < 4; ++i) w.U8(0);
    w.I32(1);
    w.I32(1);
    w.I32(3);
    Label label;
    {
        // The label is written the way a save writes it, with the station class registry.
        Archive ar(w, StationClassRegistry());
        ar.WriteObject(&label);
    }
    // Each entry is followed by four 32-bit values.
    for (int i = 0; i < 4; ++i) w.I32(i);
    // Per the header comment, this entry is the null object.
    w.U16(0);
    for (int i = 0; i < 4; ++i) w.I32(i);
    // Per the header comment, this entry refers back to the label written above.
    w.U16(2);
    for (int i = 0; i < 4; ++i) w.I32(i);
    WriteBytes(Station(), w.Data());
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(Station()));
    // Of the three entries, only the label becomes an object.
    EXPECT_EQ(doc.Objects().size(), 1u);
}

// A store that refuses to stage one file, to show what a failed save keeps.
class FailingStore : public SystemFileStore {
public:
    explicit FailingStore(std::string failName) : failName_(std::move(failName)) {}
    // Refuses to stage a file by name alone, whatever its folder; every other file is staged as
    // usual.
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override {
        if (path.filename() == PathFromUtf8(failName_)) return std::nullopt;
        return SystemFileStore::Stage(path, bytes);
    }

private:
    std::string failName_;
};

TEST_F(DocumentTest, FailedSaveLeavesThePreviousFilesUntouched) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(Said(doc.OnSaveDocument(Station()), ui));
    const auto station = ReadBytes(Station());
    const auto companion = ReadBytes(dir / "LCPData.lcp");

    struct Case {
        const char* failing;
        const char* message;
    };
    for (const Case& c :
         {Case{"LCPData.lcp", "打开二进制文件失败"}, Case{"站.lcp", "保存文档失败。"}}) {
        FailingStore store(c.failing);
        CVelkorDoc changed(ui, store);
        changed.OnNewDocument();
        changed.AddObject(MakeLabel(u"新", {0, 0, 5, 5}));
        ui.log.clear();
        EXPECT_FALSE(Said(changed.OnSaveDocument(Station()), ui));
        // The message, then the file that could not be written.
        ASSERT_EQ(ui.Messages("warning").size(), 1u);
        // rfind with a start of 0 matches only at the beginning, so this checks that the warning
        // starts with the expected text.
        EXPECT_EQ(ui.Messages("warning")[0].rfind(c.message, 0), 0u) << ui.Messages("warning")[0];
        EXPECT_NE(ui.Messages("warning")[0].find(c.failing), std::string::npos);
        // Both files keep their earlier bytes even though only one of them failed to stage.
        EXPECT_EQ(ReadBytes(Station()), station) << c.failing;
        EXPECT_EQ(ReadBytes(dir / "LCPData.lcp"), companion) << c.failing;
    }
    // No temporary files are left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        // The staged copies of the failed saves must all be gone from the folder.
        EXPECT_EQ(e.path().string().find("velkor-tmp"), std::string::npos) << e.path();
    }
}

TEST_F(DocumentTest, SaveIntoAMissingFolderFailsCleanly) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    // A regular file where the station folder should be: nothing can be created.
    WriteBytes(dir / "blocker", {1});
    // The folder of this path is a regular file, so nothing below it can be created.
    EXPECT_FALSE(Said(doc.OnSaveDocument(dir / "blocker" / "s.lcp"), ui));
    const auto warnings = ui.Messages("warning");
    ASSERT_FALSE(warnings.empty());
    // Each table file reports its failure with the system's reason; then the
    // station is given up.
    EXPECT_EQ(warnings.front(), "保存驱采数据失败，无法打开文件：" + testing::NotAFolderText() +
                                    "：" + PathToUtf8(dir / "blocker" / "x86" / "Section.le"));
    EXPECT_EQ(warnings.back().rfind("打开二进制文件失败：" + testing::NotAFolderText() + "：", 0),
              0u)
        << warnings.back();
}

TEST_F(DocumentTest, TableFilesRunInOrderAroundTheStationFile) {
    std::vector<std::string> calls;
    // Each step logs read or write, its name and the folder, so the test sees the order and the
    // folder the document passes.
    auto record = [&](const char* name, bool onlyLogic) {
        return TableFileStep{
            name, onlyLogic,
            [&calls, name](const TableFileContext&, const StationDir& dir, bool storing) {
                calls.push_back(std::string(storing ? "write " : "read ") + name + " in " +
                                dir.root.filename().string());
            }};
    };
    const std::vector<TableFileStep> steps = {record("input", false), record("combinations", false),
                                              record("physical", false), record("codes", false),
                                              record("relation", true)};

    CVelkorDoc doc(ui);
    doc.SetTableFileSteps(steps);
    doc.OnNewDocument();
    Fixture(doc).Settings().hasLogicSections = 0;
    // With logic sections off, the save skips the step marked onlyLogic, and the other steps keep
    // the order they were given in.
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    const std::string folder = dir.Path().filename().string();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "write input in " + folder, "write combinations in " + folder,
                         "write physical in " + folder, "write codes in " + folder}));

    // Opening reads every table, the relation too, whatever the station's
    // setting says.
    calls.clear();
    CVelkorDoc reader(ui);
    reader.SetTableFileSteps(steps);
    ASSERT_TRUE(reader.OnOpenDocument(Station()));
    EXPECT_EQ(reader.Settings().hasLogicSections, 0);
    // An open runs all five steps, the one marked onlyLogic too.
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls.back(), "read relation in " + folder);
}

TEST_F(DocumentTest, AddObjectPlacesLabelsOfDeclaredDevicesOnly) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    auto signal = std::make_unique<FakeDevice>(kFakeSignal);
    auto arrow = std::make_unique<FakeDevice>(kFakeArrowLight);
    FakeDevice* s = signal.get();
    FakeDevice* a = arrow.get();
    doc.AddObject(std::move(signal));
    doc.AddObject(std::move(arrow));
    // A class the document declares as a signal has its label placed after its shape is updated;
    // the arrow light gets only the update.
    EXPECT_EQ(s->log, (std::vector<std::string>{"UpdateShape", "PlaceLabel"}));
    EXPECT_EQ(a->log, (std::vector<std::string>{"UpdateShape"}));

    // Name alignment follows the structural base: the arrow light carries the
    // device prefix, so it is aligned.
    EditMenu menu(doc);
    // AlignName goes by the object's real type, not its runtime class, so this device's label is
    // placed.
    menu.SetObject(a);
    menu.AlignName();
    EXPECT_EQ(a->log.back(), "PlaceLabel");
}

TEST_F(DocumentTest, DeleteAndAlignActOnlyOnAContextObjectInTheList) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    doc.AddObject(MakeLabel(u"A", {0, 0, 5, 5}));
    doc.AddObject(std::make_unique<FakeDevice>(kFakeSignal));
    auto* device = dynamic_cast<FakeDevice*>(doc.Objects()[1]);
    EditMenu menu(doc);

    menu.Delete();  // none set: nothing happens
    EXPECT_EQ(doc.Objects().size(), 2u);

    // An object that is not in the document: the menu does nothing with it.
    FakeDevice stranger(kFakeSignal);
    menu.SetObject(&stranger);
    menu.Delete();
    menu.AlignName();
    EXPECT_EQ(doc.Objects().size(), 2u);
    EXPECT_TRUE(stranger.log.empty());

    menu.SetObject(doc.Objects()[0]);
    menu.AlignName();  // a label carries no device prefix: nothing
    menu.SetObject(device);
    menu.AlignName();
    EXPECT_EQ(device->log.back(), "PlaceLabel");
    menu.Delete();
    EXPECT_EQ(doc.Objects().size(), 1u);
    // Deleting the context object also clears it from the menu.
    EXPECT_EQ(menu.Object(), nullptr);
    EXPECT_EQ(doc.ObjectsOf<Label>().size(), 1u);
}

TEST(Settings, VersionText) {
    // Each field is padded to three characters: 45 becomes " 45", and so does the build number.
    EXPECT_EQ(FormatDataVersion({1, 2, 3, 45}), "V  1.  2.  3, Build号： 45.");
    EXPECT_EQ(FormatDataVersion({255, 0, 10, 255}), "V255.  0. 10, Build号：255.");
}

TEST(Settings, GlobalSettingsTakeEffectOnTheDocument) {
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    DrawingValues drawing;
    GlobalSettings s = GlobalSettings::From(doc, drawing);
    // Values taken from fresh drawing values before anything is changed.
    EXPECT_EQ(s.drawing.sectionWidth, 3);
    EXPECT_EQ(s.drawing.jointHeight, 8);
    EXPECT_EQ(s.drawing.divergingHeight, 52);
    EXPECT_EQ(s.drawing.switchAngle, 60);
    EXPECT_EQ(s.drawing.gridSpacing, 20);

    s.displayWidth = 1920;
    s.displayHeight = 1080;
    s.displayCount = 3;
    s.hasLogicSections = 0;  // the per-switch value is stored all the same
    s.logicSectionsPerSwitch = 2;
    s.drawing.sectionWidth = 5;
    ASSERT_FALSE(ValidateGlobalSettings(s));
    // The returned size is the display size times the display count across and down: 1920 × 3 =
    // 5760 and 1080 × 3 = 3240.
    EXPECT_EQ(ApplyGlobalSettings(s, doc, drawing), (Size{5760, 3240}));
    EXPECT_EQ(doc.Settings().hasLogicSections, 0);
    EXPECT_EQ(doc.Settings().logicSectionsPerSwitch, 2);
    // The section pen takes its width from the section width applied above.
    EXPECT_EQ(drawing.SectionPen(), (Pen{Rgb(85, 120, 182), 5}));
    EXPECT_TRUE(doc.IsModified());

    // The same values confirmed again change nothing and mark nothing.
    doc.DiscardChanges();
    ASSERT_FALSE(doc.IsModified());
    ApplyGlobalSettings(s, doc, drawing);
    EXPECT_FALSE(doc.IsModified());

    // Both values lie outside 0 to 4 and give the same message.
    for (int bad : {5, -1}) {
        s.logicSectionsPerSwitch = bad;
        EXPECT_EQ(ValidateGlobalSettings(s), "请输入一个 0 至 4 之间的整数。");
    }
}

TEST_F(DocumentTest, StationNameAndNumberAreNotStored) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    Fixture(doc).Settings().stationName = u"东站";
    Fixture(doc).Settings().stationNumber = 7;
    ASSERT_TRUE(doc.OnSaveDocument(Station()));
    CVelkorDoc again(ui);
    ASSERT_TRUE(again.OnOpenDocument(Station()));
    // Whatever was set before the save, the reopened station has these values.
    EXPECT_EQ(again.Settings().stationName, u"NO");
    EXPECT_EQ(again.Settings().stationNumber, 0);
    EXPECT_EQ(again.Settings().bufferWidth, 12288);
    EXPECT_EQ(again.Settings().bufferHeight, 6480);
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// A station that does not open says why: the kind of failure for the caller
// (the command line's exit, the shell's next step) and the message the user
// was shown.
TEST_F(DocumentTest, OpenFailuresCarryTheirKindAndTheUsersMessage) {
    // The twelve header bytes, a count of 5 at bytes 12 to 15, and then a single byte, so the
    // first entry's read starts at byte 16 and finds the file at its end.
    WriteBytes(dir / "damaged.lcp", {1, 2, 3, 4, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0xFF});
    struct Case {
        const char* file;
        Status::Code code;
        const char* message;
    };
    const std::string missing =
        "打开文档失败。\n" + testing::NoSuchFileText() + "：" + PathToUtf8(dir / "missing.lcp");
    const std::string damaged =
        "意外的文件格式。\n" + PathToUtf8(dir / "damaged.lcp") + "：读到第 16 字节处时文件已结束";
    for (const Case& c : {Case{"missing.lcp", Status::Code::kIoError, missing.c_str()},
                          Case{"damaged.lcp", Status::Code::kDamaged, damaged.c_str()}}) {
        SCOPED_TRACE(c.file);
        ScriptedInteraction told;
        CVelkorDoc doc(told);
        // The outcome carries the kind of failure and the message, so no caller needs to read them
        // off the interaction.
        const Outcome opened = doc.OnOpenDocument(dir / c.file);
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.GetStatus().GetCode(), c.code);
        EXPECT_EQ(opened.GetStatus().Message(), c.message);
        // The station file's own failure, and no word of its tables.
        EXPECT_EQ(testing::Warnings(opened), std::vector<std::string>{c.message});
        EXPECT_TRUE(told.log.empty());
        EXPECT_TRUE(doc.Objects().empty());
    }
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// 大小端反转: face and height of the name labels of sections, switches and
// signals; everything else of their fonts, and every other object, stays.
TEST_F(DocumentTest, NameFontReachesSectionsSwitchesAndSignalsOnly) {
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    auto* section = AsDevice(PlaceObject(doc, {0, {100, 100}, {300, 100}}));
    auto* sw = AsDevice(PlaceObject(doc, {1, {400, 100}, {400, 100}, 0}));
    auto* signal = AsDevice(PlaceObject(doc, {9, {100, 300}, {100, 300}, 1}));  // rotated 45°
    auto* three = AsDevice(PlaceObject(doc, {30, {600, 300}, {600, 300}, 0}));
    auto* lamp = AsDevice(PlaceObject(doc, {21, {100, 500}, {100, 500}}));
    // Set only so that the test can see that ApplyNameFont does not touch the weight.
    signal->nameLabel.font.weight = 700;
    const int32_t escapement = signal->nameLabel.font.escapement;
    const FontDesc threeBefore = three->nameLabel.font;
    const FontDesc lampBefore = lamp->nameLabel.font;

    // Face and height go to the name labels of section, switch and signal; the escapement of the
    // rotated signal stays as it was.
    ApplyNameFont(doc, u"黑体", -20);
    for (CADDevice* d : {section, sw, signal}) {
        EXPECT_EQ(d->nameLabel.font.FaceName(), u"黑体");
        EXPECT_EQ(d->nameLabel.font.height, -20);
    }
    EXPECT_EQ(signal->nameLabel.font.weight, 700);
    EXPECT_EQ(signal->nameLabel.font.escapement, escapement);
    EXPECT_EQ(three->nameLabel.font.FaceName(), threeBefore.FaceName());
    EXPECT_EQ(three->nameLabel.font.height, threeBefore.height);
    EXPECT_EQ(lamp->nameLabel.font.height, lampBefore.height);
    // One undo step puts every font back.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(AsDevice(doc.Objects()[0])->nameLabel.font.FaceName(),
              FontDesc::DefaultLabelFont().FaceName());
    EXPECT_EQ(doc.Objects().size(), 5u);
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Temporary files an interrupted save left (its process gone) are removed
// by the next save; those of a save still running are kept.
TEST(StaleTemporaries, TheNextSaveRemovesWhatAKilledSaveLeft) {
    TempDir dir;
    ScriptedInteraction ui;
    CVelkorDoc doc(ui);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    // pid 2^22 + 1 is above Linux's pid limit, and no Windows process has
    // an odd id: no such process.
    const auto stale = dir / "x86" / "Section.le.velkor-tmp-4194305-12";
    // Another process is running: its file is kept.
    const long other = testing::AnotherRunningProcess();
    // A temporary file named with the id of a process that is running.
    const auto live = dir / ("S.lcp.velkor-tmp-" + std::to_string(other) + "-7");
    // With its start: kept when it is that process's, removed when another
    // process had its id before (a reused id).
    const std::string parent = std::to_string(other);
    const std::string ticks = ProcessStartTicks(other);
    ASSERT_FALSE(ticks.empty());
    // The id is followed by a dot and that process's start ticks, which match, so the file is
    // kept.
    const auto liveWithStart = dir / ("LCPData.lcp.velkor-tmp-" + parent + "." + ticks + "-8");
    // A 1 appended to the ticks makes a start that is not the running process's, so the id counts
    // as reused and the file is removed.
    const auto reused = dir / ("S.lcp.velkor-tmp-" + parent + "." + ticks + "1-9");
    for (const auto& f : {stale, live, liveWithStart, reused}) WriteBytes(f, {4});
    ASSERT_TRUE(doc.OnSaveDocument(dir / "S.lcp"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(liveWithStart));
    EXPECT_FALSE(std::filesystem::exists(reused));
}

}  // namespace
}  // namespace velkor
