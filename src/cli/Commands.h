#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace velkor {
struct CommandInfo;
}

namespace velkor::cli {

// Runs velkor-cli with its arguments (without the program name). Results go
// to `out`, messages to `err`; returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// True when velkor-cli can run the command: it has a CLI name and either a
// handler of its own or a registered behaviour.
bool HasCliBehaviour(const CommandInfo& command);

}  // namespace velkor::cli
