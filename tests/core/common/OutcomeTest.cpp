#include <gtest/gtest.h>

#include "common/Outcome.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

using Kind = Outcome::Kind;
using testing::ScriptedInteraction;

// A command made of steps: the steps' messages in order, and the worst of
// their outcomes (a failure over a refusal over a cancellation over done).
TEST(Outcome, StepsAddUpToTheWorstOfThemWithEveryMessageInOrder) {
    struct Case {
        const char* name;
        std::vector<Outcome> steps;
        Kind expected;
    };
    const Status full = Status::IoError("No space left on device：/s/a.bin");
    const std::vector<Case> cases = {
        {"all done", {Outcome(), Outcome()}, Kind::kDone},
        {"a refusal", {Outcome(), Outcome::Refused("r"), Outcome()}, Kind::kRefused},
        {"a cancellation", {Outcome::Cancelled(), Outcome()}, Kind::kCancelled},
        {"a failure after a refusal",
         {Outcome::Refused("r"), Outcome::Failed(full)},
         Kind::kFailed},
        {"a refusal after a failure",
         {Outcome::Failed(full), Outcome::Refused("r")},
         Kind::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome whole;
        whole.Info("start");
        for (const Outcome& step : c.steps) whole.Add(step);
        EXPECT_EQ(whole.GetKind(), c.expected);
        EXPECT_EQ(whole.IsDone(), c.expected == Kind::kDone);
        EXPECT_EQ(whole.GetStatus().IsOk(), c.expected != Kind::kFailed);
        std::vector<Outcome::Message> said = {{false, "start", std::nullopt}};
        for (const Outcome& step : c.steps)
            said.insert(said.end(), step.Messages().begin(), step.Messages().end());
        EXPECT_EQ(whole.Messages(), said);
    }
}

// Warnings on the way leave a command done; the caller shows every message
// as it was said.
TEST(Outcome, WarningsDoNotMakeAFailureAndAreSaidInOrder) {
    Outcome out;
    out.Warning("输入表中无此设备：X").Info("输入表数据生成完毕!");
    EXPECT_TRUE(out.IsDone());
    EXPECT_TRUE(out.HasWarnings());
    ScriptedInteraction ui;
    const Outcome said = Said(std::move(out), ui);
    EXPECT_TRUE(said.IsDone());
    EXPECT_EQ(ui.Messages("warning"), std::vector<std::string>{"输入表中无此设备：X"});
    EXPECT_EQ(ui.Messages("info"), std::vector<std::string>{"输入表数据生成完毕!"});
    // A refusal for reasons said before says nothing more.
    Outcome refused;
    refused.Warning("w").Refuse();
    EXPECT_EQ(refused.GetKind(), Kind::kRefused);
    EXPECT_EQ(refused.Messages().size(), 1u);
}

}  // namespace
}  // namespace velkor
