#pragma once
#include <optional>
#include <utility>

#include "common/Status.h"

namespace velkor::testing {

// A reader's value, its status kept in `status` for the assertions that
// follow (a table of inputs checks the reason of each failure).
template <typename T>
std::optional<T> Kept(StatusOr<T> result, Status& status) {
    status = result.GetStatus();
    if (!result) return std::nullopt;
    return std::move(*result);
}

}  // namespace velkor::testing
