// One body of tests run against every file store: the system's store on
// disk (POSIX or Windows), the store in memory, a batch over the disk and
// the read-only view of a station folder. What a reader of a station relies
// on holds for each; what a writer relies on, for each that writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "common/Files.h"
#include "support/TestFiles.h"

namespace velkor::store_contract {
namespace {

using testing::TempDir;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A store under test, over a folder of its own, with a way to put a file
// there the way another program would (on disk, or into the memory).
struct StoreUnderTest {
    virtual ~StoreUnderTest() = default;
    virtual FileStore& Store() = 0;
    virtual fs::path Folder() = 0;
    virtual void Put(const fs::path& file, const std::vector<uint8_t>& bytes) = 0;
    // Whether the store writes, and whether what it writes is on disk
    // when the store is done (a batch puts it there when committed).
    virtual bool Writes() const { return true; }
    virtual void Done() {}
};

struct Disk : StoreUnderTest {
    FileStore& Store() override { return disk; }
    fs::path Folder() override { return dir.Path(); }
    void Put(const fs::path& file, const std::vector<uint8_t>& bytes) override {
        fs::create_directories(file.parent_path());
        testing::WriteBytes(file, bytes);
    }
    TempDir dir;
    SystemFileStore disk;
};

struct Memory : StoreUnderTest {
    FileStore& Store() override { return memory; }
    fs::path Folder() override { return fs::path(VELKOR_MEMORY_ROOT "/contract"); }
    void Put(const fs::path& file, const std::vector<uint8_t>& bytes) override {
        memory.files[file] = bytes;
    }
    MemoryFileStore memory;
};

struct Batch : Disk {
    FileStore& Store() override { return batch; }
    void Done() override { ASSERT_TRUE(batch.CommitAll()); }
    FileBatch batch{disk, dir.Path()};
};

struct View : Disk {
    FileStore& Store() override { return view; }
    bool Writes() const override { return false; }
    RecoveredView view{disk, dir.Path()};
};

using Factory = std::function<std::unique_ptr<StoreUnderTest>()>;
struct Kind {
    const char* name;
    Factory make;
};

class FileStoreContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { s = GetParam().make(); }
    FileStore& store() { return s->Store(); }
    fs::path In(const std::string& utf8) { return s->Folder() / PathFromUtf8(utf8); }
    std::unique_ptr<StoreUnderTest> s;
};

TEST_P(FileStoreContract, ReadsAFileWholeInPartsAndPiecewise) {
    // A name in Chinese, in a folder named in Chinese: on Windows they
    // travel as UTF-16 whatever the code page.
    const fs::path file = In("车站/信号机.le");
    const auto bytes = Bytes(std::string("0123456789") + std::string(70000, 'x'));
    s->Put(file, bytes);
    EXPECT_EQ(store().Read(file), bytes);
    EXPECT_EQ(store().Size(file), bytes.size());
    EXPECT_EQ(store().ReadPrefix(file, 4), Bytes("0123"));
    EXPECT_EQ(store().ReadPrefix(file, 1 << 20), bytes);
    auto source = store().OpenRead(file);
    ASSERT_TRUE(source);
    std::vector<uint8_t> got(bytes.size() + 10);
    size_t total = 0;
    while (const size_t n = source->Read(got.data() + total, got.size() - total)) total += n;
    got.resize(total);
    EXPECT_EQ(got, bytes);
    EXPECT_FALSE(store().Stamp(file).empty());
}

TEST_P(FileStoreContract, AMissingFileIsToldAsSuchWithItsName) {
    const fs::path missing = In("没有/x.le");
    store().ClearLastError();
    EXPECT_FALSE(store().Read(missing));
    EXPECT_FALSE(store().Size(missing));
    EXPECT_FALSE(store().OpenRead(missing));
    EXPECT_TRUE(store().Stamp(missing).empty());
    // Every store says ENOENT, whatever the system calls it.
    EXPECT_EQ(store().LastErrno(), ENOENT) << store().LastError();
    EXPECT_TRUE(store().LastError().ends_with(PathToUtf8(missing)) || store().LastError().empty())
        << store().LastError();
}

TEST_P(FileStoreContract, AWriteReplacesTheWholeFileOrIsRefusedLeavingIt) {
    const fs::path file = In("x86/站场.le");
    s->Put(file, Bytes("old bytes, longer than the new"));
    ASSERT_TRUE(store().MakeDirs(In("x86")) || !s->Writes());
    const Status written = store().WriteAtomic(file, Bytes("new"));
    if (!s->Writes()) {
        EXPECT_FALSE(written);
        EXPECT_EQ(store().Read(file), Bytes("old bytes, longer than the new"));
        return;
    }
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(store().Read(file), Bytes("new"));
    s->Done();
    EXPECT_EQ(store().Read(file), Bytes("new"));
}

// A reader that holds the file open does not keep a save from replacing
// it (on Windows only a file opened to share its removal can be), and it
// goes on reading the bytes it opened.
TEST_P(FileStoreContract, AFileHeldOpenByAReaderIsReplaced) {
    const fs::path file = In("Section.le");
    s->Put(file, Bytes("before"));
    auto reader = store().OpenRead(file);
    ASSERT_TRUE(reader);
    // A read-only view refuses the write and leaves the file as it is.
    const std::string expected = s->Writes() ? "after" : "before";
    EXPECT_EQ(bool(store().WriteAtomic(file, Bytes("after"))), s->Writes());
    s->Done();
    EXPECT_EQ(store().Read(file), Bytes(expected));
    uint8_t head[6] = {};
    EXPECT_EQ(reader->Read(head, sizeof head), 6u);
    // A memory store reads the file as it is when read; a file on disk is
    // the one that was opened.
    if (dynamic_cast<Disk*>(s.get())) {
        EXPECT_EQ(std::string(head, head + 6), "before");
    }
}

TEST_P(FileStoreContract, RenameReplacesItsTargetAndRemoveDeletes) {
    if (!s->Writes()) {
        const fs::path file = In("a.le");
        s->Put(file, Bytes("a"));
        const Status renamed = store().Rename(file, In("b.le"));
        EXPECT_EQ(renamed.GetCode(), Status::Code::kIoError);
        EXPECT_NE(renamed.Message().find(PathToUtf8(file)), std::string::npos) << renamed.Message();
        EXPECT_FALSE(store().Remove(file));
        EXPECT_EQ(store().Read(file), Bytes("a"));
        return;
    }
    // The batch stages writes only; its renames and removals go to disk.
    const fs::path from = In("新.le");
    const fs::path to = In("旧.le");
    s->Put(from, Bytes("new"));
    s->Put(to, Bytes("old"));
    const Status renamed = store().Rename(from, to);
    ASSERT_TRUE(renamed) << renamed.Message();
    EXPECT_EQ(store().Read(to), Bytes("new"));
    EXPECT_FALSE(store().Size(from));
    ASSERT_TRUE(store().Remove(to));
    EXPECT_FALSE(store().Read(to));
    // Gone: what the system said, with the file.
    const Status removed = store().Remove(to);
    EXPECT_EQ(removed.GetCode(), Status::Code::kIoError);
    EXPECT_NE(removed.Message().find(PathToUtf8(to)), std::string::npos) << removed.Message();
}

// An old file that a replacing rename moved aside for a reader and a stop
// left there (its process gone): put back when no new file took its name,
// removed when one did.
TEST(DiskStore, AnOldFileLeftAsideIsPutBackOrRemoved) {
    TempDir dir;
    // pid 2^22 + 1: no such process on Linux, and no Windows process has an
    // odd id.
    const fs::path lone = dir / "S.lcp.velkor-old-4194305.1-7";
    const fs::path replaced = dir / "Section.le.velkor-old-4194305.1-8";
    testing::WriteBytes(lone, Bytes("old station"));
    testing::WriteBytes(replaced, Bytes("old table"));
    testing::WriteBytes(dir / "Section.le", Bytes("new table"));
    SystemFileStore disk;
    disk.RemoveStaleTemporaries(dir.Path());
    EXPECT_EQ(disk.Read(dir / "S.lcp"), Bytes("old station"));
    EXPECT_EQ(disk.Read(dir / "Section.le"), Bytes("new table"));
    EXPECT_FALSE(fs::exists(lone));
    EXPECT_FALSE(fs::exists(replaced));
}

INSTANTIATE_TEST_SUITE_P(
    EveryStore, FileStoreContract,
    ::testing::Values(Kind{"Disk", [] { return std::make_unique<Disk>(); }},
                      Kind{"Memory", [] { return std::make_unique<Memory>(); }},
                      Kind{"Batch", [] { return std::make_unique<Batch>(); }},
                      Kind{"ReadOnlyView", [] { return std::make_unique<View>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkor::store_contract
