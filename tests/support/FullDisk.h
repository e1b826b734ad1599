#pragma once
#include <cerrno>
#include <functional>

#include "common/Files.h"

namespace velkor::testing {

// Files in memory on a disk that is full for the files `refuses` names:
// staging one fails with ENOSPC, as writing it would.
struct FullDisk : MemoryFileStore {
    std::function<bool(const fs::path&)> refuses;
    std::optional<Staged> Stage(const fs::path& p, std::span<const uint8_t> b) override {
        if (!refuses || !refuses(p)) return MemoryFileStore::Stage(p, b);
        SetLastError(ENOSPC, p);
        return std::nullopt;
    }
};

}  // namespace velkor::testing
