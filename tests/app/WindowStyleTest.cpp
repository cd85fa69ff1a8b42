/*
 * Checks how the environment takes over, changes and saves a window style kept in windowstyle.ini.
 * One section of that file names the current style, and the section with that name holds its
 * settings. The tests change the file behind the environment's back or through its setters, then
 * compare its getters with the file. LoadWindowStyle has to run first: before it the option is a
 * fixed 128 and template names are not read.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Environment.h"
#include "platform/Profile.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class WindowStyleTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        // The gaps are deliberate test data: 经典 has an ID but no tab key, 简洁 has both, and 新风格 has
        // no ID at all.
        WriteSetting("windowstyle.ini",
                     "[页面风格]\r\n当前风格=经典\r\n配色模板=黑底\r\n"
                     "[经典]\r\n风格ID=5\r\n快键模板=缺省\r\n"
                     "[简洁]\r\n风格ID=9\r\n是否显示窗口tab=2\r\n"
                     "[新风格]\r\n");
    }
    std::string Ini() const { return SettingPath("windowstyle.ini"); }
    // Changes the file only; the environment notices at its next LoadWindowStyle.
    void SelectStyle(const char* name) { WritePrivateProfileString("页面风格", "当前风格", name, Ini().c_str()); }
    CEnvironment env;
};

TEST_F(WindowStyleTest, LoadTakesOverANewStyleOnce) {
    EXPECT_EQ(env.GetWindowStyle().option, 128u);
    EXPECT_EQ(env.LoadWindowStyle(), 1);
    EXPECT_EQ(env.GetStyleName(), "经典");
    EXPECT_EQ(env.GetWindowStyle().option, 5u);
    EXPECT_EQ(env.GetShowWindowTab(), 1);  // no key: shown
    // Returns the masked bits, not a yes or no. Option 5 is binary 101, so mask 4 gives 4 and mask
    // 2 gives 0.
    EXPECT_EQ(env.IsOptionSet(0x4), 0x4u);
    EXPECT_EQ(env.IsOptionSet(0x2), 0u);
    EXPECT_EQ(env.LoadWindowStyle(), 0);  // already current

    SelectStyle("简洁");
    EXPECT_EQ(env.LoadWindowStyle(), 1);
    EXPECT_EQ(env.GetShowWindowTab(), 2);
}

TEST_F(WindowStyleTest, StyleWithoutIdIsWrittenBackAsZero) {
    env.LoadWindowStyle();
    SelectStyle("新风格");
    // The style is refused because it has no ID, but the refusal writes a 0 into its section. That
    // is why the same load succeeds the second time.
    EXPECT_EQ(env.LoadWindowStyle(), 0);
    EXPECT_EQ(env.GetStyleName(), "经典");  // the previous style stays
    EXPECT_EQ(GetPrivateProfileCString("新风格", "风格ID", "", Ini().c_str()), "0");
    EXPECT_EQ(env.LoadWindowStyle(), 1);  // the next load succeeds
    EXPECT_EQ(env.GetWindowStyle().option, 0u);
}

TEST_F(WindowStyleTest, ToggleKeepsBitOneAndInvertsBitZero) {
    env.LoadWindowStyle();
    // -1 asks for a toggle that keeps bit one, inverts bit zero and drops the rest. 3 (11) becomes
    // 2 (10), 2 becomes 3, and 5 (101) has bit one clear, so it becomes 0.
    const std::pair<int, int> cases[] = {{3, 2}, {2, 3}, {5, 0}};
    for (auto [from, to] : cases) {
        env.SetShowWindowTab(from);
        EXPECT_TRUE(env.SetShowWindowTab(-1));
        EXPECT_EQ(env.GetShowWindowTab(), to) << from;
        // The default of -5 is not among the expected results, so a key that was not written
        // cannot pass.
        EXPECT_EQ(GetPrivateProfileInt("经典", "是否显示窗口tab", -5, Ini().c_str()), static_cast<UINT>(to));
    }
}

TEST_F(WindowStyleTest, StyleNameListIsBuiltOnce) {
    const std::vector<CString>& names = env.GetPageStyleNames();
    // Three of the four sections are styles; 页面风格, which only names the current one, is left out.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "经典");
    EXPECT_EQ(names[2], "新风格");
    WritePrivateProfileString("更多", "风格ID", "1", Ini().c_str());
    // The section just added is not seen, because the list is not read again after its first use.
    EXPECT_EQ(env.GetPageStyleNames().size(), 3u);
}

TEST_F(WindowStyleTest, TemplateNamesNeedACurrentStyle) {
    CString color = "c", font = "f", hotKey = "h";
    EXPECT_EQ(env.LoadTemplateNames(color, font, hotKey), 0);
    EXPECT_EQ(color, "c");  // nothing read without a style

    env.LoadWindowStyle();
    // The result is 0 as soon as one name is missing, yet the other two are filled in and font is
    // overwritten with an empty text.
    EXPECT_EQ(env.LoadTemplateNames(color, font, hotKey), 0);  // no font scheme
    EXPECT_EQ(color, "黑底");
    EXPECT_EQ(font, "");
    EXPECT_EQ(hotKey, "缺省");

    EXPECT_EQ(env.SaveTemplateNames("白底", "大字", ""), 1);
    EXPECT_EQ(env.LoadTemplateNames(color, font, hotKey), 1);
    EXPECT_EQ(font, "大字");
    EXPECT_EQ(hotKey, "缺省");  // an empty name writes nothing
    const CString profile = SettingPath("CorvelStar.ini").c_str();
    // Saving also copies the colour and font names into the main profile's system section.
    EXPECT_EQ(GetPrivateProfileCString("system", "ColorTempl.cfg", "", profile), "白底");
    EXPECT_EQ(GetPrivateProfileCString("system", "FontTempl.cfg", "", profile), "大字");
}

TEST_F(WindowStyleTest, ResourceLibraryNameDefaultsAndIsWrittenBack) {
    EXPECT_EQ(env.GetResourceDllName(), "ResData.dll");
    // Without a current style the default name is returned but not stored; once a style is loaded,
    // asking for the name writes it into that style's section.
    EXPECT_EQ(GetPrivateProfileCString("经典", "资源DLL名称", "", Ini().c_str()), "");
    env.LoadWindowStyle();
    EXPECT_EQ(env.GetResourceDllName(), "ResData.dll");
    EXPECT_EQ(GetPrivateProfileCString("经典", "资源DLL名称", "", Ini().c_str()), "ResData.dll");
}

}  // namespace
