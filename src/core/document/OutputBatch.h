#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "common/Files.h"
#include "common/Status.h"

namespace velkor {

class CVelkorDoc;
class FileStore;

// The files that one save or one command writes through the document's
// store go in place together: while the batch is open every write is staged,
// and Commit puts them all in place (see FileBatch). A batch opened inside
// another joins it and the outermost one commits. Dropped without Commit, it
// removes what was staged and the previous files stand.
class OutputBatch {
public:
    // The journal is kept in `journalFolder`: the station's folder.
    OutputBatch(CVelkorDoc& doc, const fs::path& journalFolder);
    explicit OutputBatch(CVelkorDoc& doc);
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    // Ok when every file is in place (a joined batch: when nothing failed
    // so far). A failure before the commit point is an IoError, `failed`
    // with what the system said and the file: nothing was changed. A save
    // past it that the system kept from finishing is Recorded, with the
    // files refused and how it will be completed.
    Status Commit(const std::string& failed);
    // The first failure so far, as the system said it; ok while none.
    const Status& Failure() const;

private:
    CVelkorDoc& doc_;
    std::unique_ptr<FileBatch> batch_;  // none when joined to an outer batch
    FileStore* previous_ = nullptr;
};

}  // namespace velkor
