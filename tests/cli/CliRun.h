#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"

namespace velkor::testing {

// One run of velkor-cli: its exit code, stdout and stderr.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

inline CliRun Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = cli::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace velkor::testing
