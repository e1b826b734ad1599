#pragma once
#include <filesystem>

#include "common/Files.h"

namespace velkor::testing {

// A store that stops dead after `renames` renames, as a killed process
// does: the rename and everything after it do nothing, nothing is cleaned.
class StoppingStore : public SystemFileStore {
public:
    explicit StoppingStore(int renames) : left_(renames) {}
    struct Stopped {};
    Status Rename(const fs::path& from, const fs::path& to) override {
        if (stopped_) return Status::IoError("stopped");
        // The journal's own rename is not counted: it is no file of the save.
        if (to.filename() != kJournalName && left_-- == 0) {
            stopped_ = true;
            throw Stopped{};
        }
        return SystemFileStore::Rename(from, to);
    }
    void Discard(const Staged& staged) override {
        if (!stopped_) SystemFileStore::Discard(staged);
    }
    Status Remove(const fs::path& path) override {
        if (stopped_) return Status::IoError("stopped");
        return SystemFileStore::Remove(path);
    }

private:
    int left_;
    bool stopped_ = false;
};

}  // namespace velkor::testing
