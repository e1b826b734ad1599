#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/Xxh64.h"
#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "document/SaveRecord.h"
#include "iotables/Generators.h"
#include "support/ScriptedInteraction.h"
#include "support/StationFixture.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::ReadBytes;
using testing::ScriptedInteraction;
using testing::TempDir;
using testing::WriteBytes;

TEST(Xxh64, KnownValues) {
    const auto bytes = [](const std::string& s) {
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    std::vector<uint8_t> long_;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b) long_.push_back(static_cast<uint8_t>(b));
    for (char c : std::string("velkor")) long_.push_back(static_cast<uint8_t>(c));
    std::string station;
    for (int i = 0; i < 9; ++i) station += "车站";
    EXPECT_EQ(Xxh64Hex(bytes("")), "ef46db3751d8e999");
    EXPECT_EQ(Xxh64Hex(bytes("abc")), "44bc2cf5ad770999");
    EXPECT_EQ(Xxh64Hex(long_), "278356536cb4f2a7");  // stripes, then 8-, 4- and 1-byte tails
    EXPECT_EQ(Xxh64Hex(bytes(station)), "b8a02a1d3f60e26d");
    // Given in pieces of every size, cut anywhere, the hash is the same.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{31}, size_t{32}, size_t{33}, size_t{100}}) {
        for (size_t first : {size_t{0}, size_t{5}, size_t{64}}) {
            Xxh64Stream stream;
            const std::span<const uint8_t> all(long_);
            stream.Update(all.first(first));
            for (size_t at = first; at < all.size(); at += piece)
                stream.Update(all.subspan(at, std::min(piece, all.size() - at)));
            EXPECT_EQ(stream.Hex(), "278356536cb4f2a7") << piece << " " << first;
        }
    }
}

// The demo station with its tables, saved on disk.
class StationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        CVelkorDoc doc(ui);
        doc.OnNewDocument();
        BuildDemoStation(doc, {.objects = 0, .seed = 1, .tables = true});
        ASSERT_TRUE(doc.OnSaveDocument(Station()));
        ui.log.clear();
    }
    fs::path Station() const { return dir / "Demo.lcp"; }

    TempDir dir;
    ScriptedInteraction ui;
};

// Another program's change of any file the station reads or writes, table
// files and the files a save writes without reading them included, stops
// a save over it and is named; the same bytes put back are no change.
TEST_F(StationFiles, EveryFileOfTheStationIsInTheChangedOnDiskCheck) {
    for (const char* name : {"x86/Section.le", "ppc/ATP/TrackSectionCode.be", "LCPData.lcp"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / PathFromUtf8(name);
        CVelkorDoc doc(ui);
        ASSERT_TRUE(doc.OnOpenDocument(Station()));
        EXPECT_TRUE(doc.UnchangedOnDisk());
        const auto saved = ReadBytes(file);
        auto theirs = saved;
        theirs.push_back(7);
        WriteBytes(file, theirs);
        EXPECT_EQ(doc.ChangedOnDisk(), std::vector<std::string>{name});
        const Status refused = doc.OnSaveDocument(Station()).GetStatus();
        EXPECT_EQ(refused.GetCode(), Status::Code::kChanged);
        EXPECT_NE(refused.Message().find(std::string(kMsgChangedFiles) + name), std::string::npos)
            << refused.Message();
        EXPECT_EQ(ReadBytes(file), theirs);
        WriteBytes(file, saved);
        EXPECT_TRUE(doc.UnchangedOnDisk());
    }
}

// A file is stamped before it is read: another program's save of the
// station file while the tables are being read is not missed.
TEST_F(StationFiles, AFileChangedWhileTheStationIsReadIsNotMissed) {
    struct ChangingMidway : FileStoreWrapper {
        using FileStoreWrapper::FileStoreWrapper;
        std::function<void()> onTables;
        // The first look at the section table, however it is read.
        void Look(const fs::path& path) {
            if (path.filename() == "Section.le" && onTables) std::exchange(onTables, nullptr)();
        }
        std::optional<std::vector<uint8_t>> Read(const fs::path& path) override {
            Look(path);
            return FileStoreWrapper::Read(path);
        }
        std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path,
                                                       size_t limit) override {
            Look(path);
            return FileStoreWrapper::ReadPrefix(path, limit);
        }
        std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override {
            Look(path);
            return FileStoreWrapper::OpenRead(path);
        }
    };
    SystemFileStore disk;
    ChangingMidway store(disk);
    store.onTables = [&] {
        auto bytes = ReadBytes(Station());
        bytes.back() ^= 1;
        WriteBytes(Station(), bytes);
    };
    CVelkorDoc doc(ui, store);
    ASSERT_TRUE(doc.OnOpenDocument(Station()));
    EXPECT_EQ(doc.ChangedOnDisk(), std::vector<std::string>{"Demo.lcp"});
}

// An open names the files that are not those the last save wrote (files
// of an older save put back, a file gone), and validation refuses such a
// station; a station file renamed, or saved again, is whole.
TEST_F(StationFiles, AFolderOfFilesFromDifferentSavesIsNamedOnOpen) {
    const fs::path ppc = dir / "ppc" / "Section.be";
    const fs::path gone = dir / "ppc" / "Switch.be";
    const auto older = ReadBytes(ppc);
    {
        CVelkorDoc doc(ui);
        ASSERT_TRUE(Said(doc.OnOpenDocument(Station()), ui));
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(u"NEW");
        testing::Fixture(doc).Io().Append(kSectionTable, row);
        ASSERT_TRUE(Said(doc.OnSaveDocument(Station()), ui));
    }
    ASSERT_NE(ReadBytes(ppc), older);
    WriteBytes(ppc, older);
    fs::remove(gone);
    ui.log.clear();
    const std::vector<std::string> unlike = {"ppc/Section.be（内容不同）",
                                             "ppc/Switch.be（已不存在）"};
    {
        CVelkorDoc doc(ui);
        ASSERT_TRUE(Said(doc.OnOpenDocument(Station()), ui));
        EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{UnlikeLastSaveMessage(unlike)});
        EXPECT_EQ(doc.UnlikeLastSave(), unlike);
        const Outcome validated = ValidateInputTables(doc);
        EXPECT_FALSE(validated.IsDone());
        ASSERT_FALSE(validated.Messages().empty());
        EXPECT_EQ(validated.Messages()[0].text,
                  std::string(kMsgFileUnlikeLastSave) + "ppc/Section.be（内容不同）");
        // Saved again, the folder is one save's.
        ASSERT_TRUE(Said(doc.OnSaveDocument(Station()), ui));
    }
    fs::rename(Station(), dir / "甲站.lcp");
    ui.log.clear();
    CVelkorDoc renamed(ui);
    ASSERT_TRUE(Said(renamed.OnOpenDocument(dir / "甲站.lcp"), ui));
    EXPECT_TRUE(ui.Messages("warning").empty());
    EXPECT_TRUE(renamed.UnlikeLastSave().empty());
}

// A save writes the files its changes reach and keeps the others as they
// are: a file keeps its bytes and is not put in place again when it holds
// what the save would write and is untouched since this document read or
// wrote it. The record still lists every file, so the next open finds the
// folder one save's.
TEST_F(StationFiles, ASaveWritesOnlyTheFilesWhoseBytesChange) {
    struct RecordingRenames : FileStoreWrapper {
        using FileStoreWrapper::FileStoreWrapper;
        fs::path root;
        std::set<std::string> renamed;
        Status Rename(const fs::path& from, const fs::path& to) override {
            if (to.filename() != kJournalName)
                renamed.insert(GenericPathToUtf8(to.lexically_relative(root)));
            return FileStoreWrapper::Rename(from, to);
        }
    };
    SystemFileStore disk;
    RecordingRenames store(disk);
    store.root = dir.Path();
    const fs::path touched = dir / "x86" / "Switch.le";
    {
        CVelkorDoc doc(ui, store);
        ASSERT_TRUE(doc.OnOpenDocument(Station()));
        ASSERT_TRUE(doc.OnSaveDocument(Station()));
        EXPECT_TRUE(store.renamed.empty()) << "nothing changed";
        store.renamed.clear();
        Row row = IoTables::NewRow(kSectionTable);
        row.SetName(u"NEW");
        testing::Fixture(doc).Io().Append(kSectionTable, row);
        // Another program writes a file again with the same bytes: not a
        // change of the station, but no longer the file this document knows.
        WriteBytes(touched, ReadBytes(touched));
        ASSERT_TRUE(doc.OnSaveDocument(Station()));
    }
    EXPECT_EQ(store.renamed, (std::set<std::string>{"x86/Section.le", "ppc/Section.be",
                                                    "x86/Switch.le", kSaveRecordName}));
    ui.log.clear();
    CVelkorDoc reopened(ui);
    ASSERT_TRUE(reopened.OnOpenDocument(Station()));
    EXPECT_TRUE(reopened.UnlikeLastSave().empty());
    EXPECT_TRUE(ui.Messages("warning").empty());
}

// The record itself damaged is said; a folder without one (a station no
// Velkor saved) is not looked at.
TEST_F(StationFiles, ADamagedRecordIsSaidAndNoRecordIsNoFinding) {
    const fs::path record = dir / kSaveRecordName;
    auto bytes = ReadBytes(record);
    bytes.resize(bytes.size() / 2);
    WriteBytes(record, bytes);
    {
        CVelkorDoc doc(ui);
        ASSERT_TRUE(doc.OnOpenDocument(Station()));
        EXPECT_EQ(doc.UnlikeLastSave(),
                  std::vector<std::string>{std::string(kSaveRecordName) +
                                           "（无法读取，无法核对车站的文件）"});
    }
    fs::remove(record);
    ui.log.clear();
    CVelkorDoc doc(ui);
    ASSERT_TRUE(doc.OnOpenDocument(Station()));
    EXPECT_TRUE(ui.Messages("warning").empty());
}

}  // namespace
}  // namespace velkor
