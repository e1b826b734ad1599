#include <gtest/gtest.h>

#include "forms/SettingsForms.h"
#include "support/Said.h"
#include "support/ScriptedInteraction.h"

namespace velkor {
namespace {

using testing::ScriptedInteraction;
using testing::Warnings;

// A number of the settings is taken whole or refused with its field before
// anything is taken; the per-switch count is then checked for its range.
TEST(GlobalSettingsForm, NumbersAreTakenWholeOrRefusedWithTheirField) {
    struct Case {
        const char* group;
        const char* label;
        const char* typed;
        const char* refusal;  // null: accepted
    };
    const Case cases[] = {
        {"显示器", "*", "1080", nullptr},
        {"显示器", "*", "-5", nullptr},
        {"显示器", "*", "+7", nullptr},
        {"显示器", "*", "10 80", "输入的整数无效：显示器 › 分辨率 “10 80”不是整数"},
        {"车站", "编号", "", "输入的整数无效：车站 › 编号 “”不是整数"},
        {"区段/道岔", "网格宽度", "4294967296",
         "输入的整数无效：区段/道岔 › 网格宽度 “4294967296”不是整数"},
        {"逻辑区段", "道岔包含的逻辑区段个数（不超过4）：", "5", "请输入一个 0 至 4 之间的整数。"},
        {"逻辑区段", "道岔包含的逻辑区段个数（不超过4）：", "4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + "=" + c.typed);
        ScriptedInteraction ui;
        GlobalSettingsForm form(GlobalSettings{}, ui);
        form.Find(c.label, c.group)->value = c.typed;
        form.Find("名称", "车站")->value = "东站";
        const bool accepted = form.Accept();
        EXPECT_EQ(accepted, c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(Warnings(form.Said()), std::vector<std::string>{c.refusal});
            // Nothing of the typed values was taken.
            EXPECT_EQ(form.Values().stationName, GlobalSettings{}.stationName);
        } else {
            EXPECT_TRUE(Warnings(form.Said()).empty());
            EXPECT_EQ(form.Values().stationName, u"东站");
        }
    }
}

TEST(GlobalSettingsForm, TheLogicBoxEnablesTheCountWhichKeepsItsValue) {
    ScriptedInteraction ui;
    GlobalSettings in;
    in.logicSectionsPerSwitch = 3;
    GlobalSettingsForm form(in, ui);
    FormField& box = *form.Find("是否包含逻辑区段");
    FormField& count = *form.Find("道岔包含的逻辑区段个数（不超过4）：");
    EXPECT_TRUE(count.enabled);
    box.value = "0";
    form.Edited(box);
    EXPECT_FALSE(count.enabled);
    // Disabled, the count is stored all the same, and a text that is no
    // number keeps the value it had.
    ASSERT_TRUE(form.Accept());
    EXPECT_EQ(form.Values().hasLogicSections, 0);
    EXPECT_EQ(form.Values().logicSectionsPerSwitch, 3);
    count.value = "x";
    ASSERT_TRUE(form.Accept());
    EXPECT_EQ(form.Values().logicSectionsPerSwitch, 3);
    box.value = "1";
    form.Edited(box);
    EXPECT_FALSE(form.Accept());
}

TEST(DataVersionForm, TheTextFollowsTheBytesAndABadByteIsRefused) {
    ScriptedInteraction ui;
    DataVersionForm form({1, 2, 3, 45}, ui);
    EXPECT_EQ(form.Title(), "CAD软件版本号及设置数据版本号");
    FormField& text = *form.Find("版本号");
    EXPECT_FALSE(text.enabled);
    EXPECT_EQ(text.value, "V  1.  2.  3, Build号： 45.");
    FormField& low = *form.Find("低位");
    low.value = "200";
    form.Edited(low);
    EXPECT_EQ(text.value, "V  1.  2.200, Build号： 45.");
    low.value = "256";  // no byte: the text stays as it was
    form.Edited(low);
    EXPECT_EQ(text.value, "V  1.  2.200, Build号： 45.");
    EXPECT_FALSE(form.Accept());
    ASSERT_EQ(Warnings(form.Said()).size(), 1u);
    EXPECT_NE(Warnings(form.Said())[0].find("低位"), std::string::npos);
    EXPECT_EQ(form.Version(), (DataVersion{1, 2, 3, 45}));
    low.value = "9";
    ASSERT_TRUE(form.Accept());
    EXPECT_EQ(form.Version(), (DataVersion{1, 2, 9, 45}));
}

}  // namespace
}  // namespace velkor
