#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "Commands.h"
#include "Runner.h"
#include "commands/CommandRegistry.h"

namespace velkor {
namespace {

// Every command is declared once: one the desktop program alone has is
// marked so (no CLI name); one velkor-cli knows has its synopsis, its help
// and a behaviour, and asks its question only with --yes.
TEST(CommandRegistry, EveryCommandIsDesktopOnlyOrFullyDeclaredForTheCommandLine) {
    std::set<std::string> names;
    for (const CommandInfo& c : Commands()) {
        if (!c.cliName) {
            EXPECT_NE(c.id, 0) << "a command neither program runs";
            continue;
        }
        const std::string name = c.cliName;
        EXPECT_TRUE(names.insert(name).second) << name << " is declared twice";
        EXPECT_EQ(std::string(c.usage).rfind(name + " ", 0), 0u) << name;
        EXPECT_FALSE(std::string(c.help).empty()) << name;
        EXPECT_TRUE(cli::HasCliBehaviour(c)) << name << " has nothing to run";
        if (c.question) {
            EXPECT_TRUE(c.TakesOption("yes")) << name;
        }
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({name, "--help"}, out, err), 0) << name;
        EXPECT_NE(out.str().find(c.help), std::string::npos) << name;
        EXPECT_NE(out.str().find("Usage: velkor-cli " + std::string(c.usage)), std::string::npos);
    }
    // No handler for a command the registry does not declare.
    for (const auto& [name, handler] : cli::AllHandlers()) {
        EXPECT_NE(FindCliCommand(name), nullptr) << name;
    }
    // The general usage lists every command.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"--help"}, out, err), 0);
    for (const std::string& name : names) {
        EXPECT_NE(out.str().find("  " + std::string(FindCliCommand(name)->usage)),
                  std::string::npos)
            << name;
    }
}

// A command that asks a question does nothing without --yes and says the
// question it would have asked.
TEST(CommandRegistry, AQuestionUnansweredRefusesWithTheQuestion) {
    for (const char* name : {"transfer", "repeat-io", "logic-table", "ats"}) {
        const CommandInfo* command = FindCliCommand(name);
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->question, nullptr) << name;
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({name, "no-such-station.lcp"}, out, err), 2) << name;
        std::string question = command->question;
        for (char& ch : question) ch = ch == '\n' ? ' ' : ch;
        EXPECT_NE(err.str().find(question), std::string::npos) << name << ": " << err.str();
        EXPECT_NE(err.str().find("--yes"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace velkor
