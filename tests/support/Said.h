#pragma once
#include <string>
#include <vector>

#include "common/Outcome.h"

namespace velkor::testing {

// The warnings an outcome holds, in the order they were said.
inline std::vector<std::string> Warnings(const Outcome& outcome) {
    std::vector<std::string> texts;
    for (const Outcome::Message& m : outcome.Messages()) {
        if (m.warning) texts.push_back(m.text);
    }
    return texts;
}

}  // namespace velkor::testing
