#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "Commands.h"
#include "Runner.h"
#include "commands/CommandRegistry.h"

namespace velkor {
namespace {

// Every velkor-cli command is declared once, with its synopsis, its help
// and something to run: its own handler or the behaviour it shares with
// the desktop program. A command that asks a question takes --yes.
TEST(CommandRegistry, EveryCommandLineCommandIsDeclaredWithWhatRunsIt) {
    std::set<std::string> names;
    for (const cli::CliCommand& c : cli::CliCommands()) {
        const std::string name = c.name;
        EXPECT_TRUE(names.insert(name).second) << name << " is declared twice";
        EXPECT_EQ(std::string(c.usage).rfind(name + " ", 0), 0u) << name;
        EXPECT_FALSE(std::string(c.help).empty()) << name;
        if (c.shares) {
            ASSERT_NE(c.Shared(), nullptr) << name << " shares an unknown command";
        }
        EXPECT_TRUE(c.handler || (c.Shared() && c.Shared()->run)) << name << " has nothing to run";
        if (c.Question()) {
            EXPECT_TRUE(c.TakesOption("yes")) << name;
        }
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({name, "--help"}, out, err), 0) << name;
        EXPECT_NE(out.str().find(c.help), std::string::npos) << name;
        EXPECT_NE(out.str().find("Usage: velkor-cli " + std::string(c.usage)), std::string::npos);
    }
    // The general usage lists every command.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"--help"}, out, err), 0);
    for (const std::string& name : names) {
        EXPECT_NE(out.str().find("  " + std::string(cli::FindCliCommand(name)->usage)),
                  std::string::npos)
            << name;
    }
}

// Every behaviour the desktop program shares with velkor-cli is reachable
// from the command line, through exactly one command (or, for the two
// virtual logic-section tables, one command with two ways).
TEST(CommandRegistry, EverySharedBehaviourHasItsCommandLineCommand) {
    std::map<int, int> sharing;
    for (const cli::CliCommand& c : cli::CliCommands()) {
        if (c.shares) ++sharing[c.shares];
    }
    for (const CommandInfo& command : Commands()) {
        if (!command.run || command.id == cmd::kNotAdded) continue;
        if (command.id == cmd::kSiemensVirtualTable || command.id == cmd::kHaldeVirtualTable) {
            EXPECT_NE(cli::FindCliCommand("virtual-logic-table"), nullptr);
            continue;
        }
        EXPECT_EQ(sharing[command.id], 1) << command.text;
    }
}

// A command that asks a question does nothing without --yes and says the
// question it would have asked.
TEST(CommandRegistry, AQuestionUnansweredRefusesWithTheQuestion) {
    for (const char* name : {"transfer", "repeat-io", "logic-table", "ats"}) {
        const cli::CliCommand* command = cli::FindCliCommand(name);
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->Question(), nullptr) << name;
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({name, "no-such-station.lcp"}, out, err), 2) << name;
        std::string question = command->Question();
        for (char& ch : question) ch = ch == '\n' ? ' ' : ch;
        EXPECT_NE(err.str().find(question), std::string::npos) << name << ": " << err.str();
        EXPECT_NE(err.str().find("--yes"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace velkor
