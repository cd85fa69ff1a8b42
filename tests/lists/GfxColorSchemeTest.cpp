/*
 * Checks the colour scheme of the trading lists, which lives in a profile file that another
 * profile names. Loading the scheme fills in missing keys with defaults and reads the values
 * already there. Lists load the shared scheme when they are constructed, and registered clients
 * are told of changes. The fixture builds the folders and the naming profile in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "lists/report/GfxColorScheme.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class SchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("scheme");
        SetProgramFolder(home.c_str());
        // System paths: the folder names are GBK.
        files::CreateFolderTree((GetProgramFolder() + "Exchange\\FaceDir\\默认").GetString());
        files::CreateFolderTree((GetProgramFolder() + "Exchange\\JySetting").GetString());
        // This entry names the scheme, and the name gives both the folder and the file that file()
        // points to.
        WritePrivateProfileString("界面", "当前方案", "默认", GetProgramFolder() + "Exchange\\JySetting\\JiaoYi.ini");
    }
    std::string file() const { return (GetProgramFolder() + "Exchange\\FaceDir\\默认\\默认.ini").GetString(); }
    std::string home;
};

}  // namespace

// Each part keeps its low eight bits: 300 is 256 + 44 and becomes 44, and -1 becomes 255. Missing
// or unreadable parts count as 0, and a fourth part is ignored.
TEST(SchemeColorText, ParsesPartsKeepingLowBitsAndFormatsBack) {
    struct Case {
        const char* text;
        COLORREF color;
    } cases[] = {{"12,34,56", RGB(12, 34, 56)}, {"300,0,0", RGB(44, 0, 0)}, {"7", RGB(7, 0, 0)}, {"", 0},
                 {"1,2,3,4", RGB(1, 2, 3)},      {"x,5", RGB(0, 5, 0)},     {"-1,0,0", RGB(255, 0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(c.color, ParseSchemeColor(c.text)) << c.text;
    EXPECT_EQ(CString("220,0,0"), FormatSchemeColor(RGB(220, 0, 0)));
}

TEST_F(SchemeTest, TheFirstLoadWritesEveryKeyInOrderAndReadsWhatIsThere) {
    CGfxColorScheme& scheme = GfxColorScheme();
    scheme.Load();
    const std::vector<CString> keys = GetProfileKeyNames("界面设置", file().c_str());
    ASSERT_EQ(41u, keys.size());
    EXPECT_EQ(CString("窗口-背景颜色"), keys.front());
    std::string text;
    ASSERT_TRUE(files::ReadAll(file(), text));
    EXPECT_NE(text.find("标题条内-账号信息显示颜色 ="), std::string::npos) << "the key keeps its blank";
    EXPECT_EQ(CString("其他-10档代码颜色"), keys.back());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), CString("按钮阴影状态")), keys.end());
    EXPECT_EQ(CString("220,0,0"), GetPrivateProfileCString("界面设置", "买卖-上涨文本颜色", "", file().c_str()));

    WritePrivateProfileString("界面设置", "列表-文本颜色", "12,34,56", file().c_str());
    WritePrivateProfileString("界面设置", "列表-背景颜色", "", file().c_str());
    // The file was changed behind the scheme's back, and constructing the lists brings in the new
    // values. The entry count must stay 41 after these repeated loads, so a reload replaces the
    // entries and does not append to them.
    CGfxListCtrl first, second;  // each list reloads the scheme
    EXPECT_EQ(41u, scheme.Entries().size());
    EXPECT_EQ(RGB(12, 34, 56), scheme.Color("列表-文本颜色"));
    EXPECT_EQ(RGB(12, 34, 56), first.m_textColor);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), scheme.Color("列表-背景颜色")) << "an empty value is missing";
    EXPECT_EQ(6, scheme.ButtonShadow());
}

TEST_F(SchemeTest, WithoutJiaoYiTheSchemeFileHasAnEmptyName) {
    files::DeleteFile((GetProgramFolder() + "Exchange\\JySetting\\JiaoYi.ini").GetString());
    CGfxColorScheme scheme;  // a fresh one: no name remembered yet
    const CString path = scheme.GetSchemeFilePath();
    EXPECT_EQ(GetProgramFolder() + "Exchange\\FaceDir\\.ini", path);
}

TEST_F(SchemeTest, ClientsHearOfChangesUntilTheyGo) {
    struct Counter : CGfxColorSchemeClient {
        int told = 0;
        void OnSchemeChanged() override { ++told; }
    };
    Counter a;
    {
        // Counter never registers itself, so its base class does that and also signs off when b
        // goes out of scope. The second call then reaches a alone among these two, which makes its
        // total 2.
        Counter b;
        GfxColorScheme().NotifyClients();
        EXPECT_EQ(1, b.told);
    }
    GfxColorScheme().NotifyClients();
    EXPECT_EQ(2, a.told);
}
