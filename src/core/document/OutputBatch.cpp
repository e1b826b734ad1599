/*
 * Switches the document's file store to a staged FileBatch for one save or command, so that the
 * files go in place together at Commit. A batch opened while another is open joins it instead.
 */
#include "document/OutputBatch.h"

#include "common/Text.h"
#include "document/CVelkorDoc.h"

namespace velkor {

OutputBatch::OutputBatch(CVelkorDoc& doc, const fs::path& journalFolder) : doc_(doc) {
    // When joined, batch_ stays null, so the destructor restores nothing and Commit only reports
    // the outer batch's failure.
    if (doc.batch_) return;
    // Built on the current store before doc.files_ is replaced by it.
    batch_ = std::make_unique<FileBatch>(*doc.files_, journalFolder);
    previous_ = doc.files_;
    doc.files_ = batch_.get();
    doc.batch_ = batch_.get();
}

OutputBatch::OutputBatch(CVelkorDoc& doc) : OutputBatch(doc, doc.Directory().root) {}

OutputBatch::~OutputBatch() {
    if (!batch_) return;
    doc_.files_ = previous_;
    doc_.batch_ = nullptr;
}

Status OutputBatch::Commit(const std::string& failed) {
    if (!batch_) {
        const Status& failure = doc_.batch_->Failure();
        if (failure) return {};
        return Status::IoError(WithCause(failed, failure.Message()));
    }
    const Status committed = batch_->CommitAll();
    if (committed.Recorded()) return Status::Recorded(SaveRecordedMessage(committed.Message()));
    if (!committed) return Status::IoError(WithCause(failed, committed.Message()));
    return {};
}

const Status& OutputBatch::Failure() const {
    return (batch_ ? batch_.get() : doc_.batch_)->Failure();
}

}  // namespace velkor
