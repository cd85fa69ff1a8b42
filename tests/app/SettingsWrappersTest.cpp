// The window-style settings object, the server address list and the data
// block of external data plug-ins.
#include <gtest/gtest.h>

#include <cstring>

#include "app/DirectoryTable.h"
#include "app/FormulaNumber.h"
#include "app/OutDataDll.h"
#include "app/ProfileHelpers.h"
#include "app/ServerAddressList.h"
#include "app/WindowStyle.h"
#include "app/WindowStyleIni.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test its own program folder. The caches are reset before the folder is set and again
// at the end, so folders looked up by one test do not reach the next. m_style lies directly in the
// scratch folder, not in its Setting folder, and is passed to the object by path.
class SettingsWrappersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeScratchDir("settingswrappers");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_dir.c_str());
        m_style = m_dir + "windowstyle.ini";
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    std::string m_dir, m_style;
};

TEST_F(SettingsWrappersTest, ReadStyleFillsDefaultsAndRefusesAnEmptyPage) {
    // One shared section names the current style, and the style's own values stand in a section
    // that bears its name.
    WriteIniString("页面风格", "当前风格", "经典", m_style.c_str());
    WriteIniString("页面风格", "配色模板", "黑底", m_style.c_str());
    WriteIniString("经典", "快键模板", "默认", m_style.c_str());
    CWindowStyleIni ini(m_style.c_str());
    WindowStyleSettings style;
    ASSERT_TRUE(ini.ReadCurrentStyle(style));
    EXPECT_EQ(std::string(style.name.GetString()), "经典");
    EXPECT_EQ(std::string(style.colorScheme.GetString()), "黑底");
    // Neither the page nor the index bar was written, so both come from the built-in defaults.
    EXPECT_EQ(std::string(style.defaultPage.GetString()), "动态显示牌");
    EXPECT_EQ(style.indexBar, 0x1000);

    WriteIniString("空白", "默认页面", "", m_style.c_str());
    WindowStyleSettings empty;
    // A default page that is stored but empty makes the style invalid, whereas an absent one is
    // filled in as above.
    EXPECT_FALSE(ini.ReadStyle("空白", empty));
    // The colour scheme is filled in even though the read is refused. The style has none of its
    // own, so it takes the one from the shared section.
    EXPECT_EQ(std::string(empty.colorScheme.GetString()), "黑底");
    EXPECT_FALSE(ini.ReadStyle("", empty));

    // A stored stock of 6 bytes leaves the default code alone.
    const BYTE six[6] = {1, 0x11, '6', '0', '0', '0'};
    ini.WriteBinary("经典", "默认股票", six, 6);
    WindowStyleSettings s6;
    // A marker value, so that a partial copy of the 6 stored bytes would be noticed.
    s6.defaultStock.m_wMarket = 0x7777;
    EXPECT_TRUE(ini.ReadStyle("经典", s6));
    EXPECT_EQ(+s6.defaultStock.m_wMarket, 0x7777);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    // Replaces the short value under the same key. At the full size of StockCode it is accepted
    // and copied byte for byte.
    ini.WriteBinary("经典", "默认股票", &code, sizeof code);
    WindowStyleSettings s8;
    EXPECT_TRUE(ini.ReadStyle("经典", s8));
    EXPECT_EQ(std::memcmp(&s8.defaultStock, &code, sizeof code), 0);
}

// The shared object reads the Setting folder's file of the moment: one made
// before the folder moved must not keep reading the old file.
TEST_F(SettingsWrappersTest, TheSharedStyleFileFollowsTheSettingFolder) {
    // Kept as a CString so that the old name is still there to compare after the folder has moved.
    const CString before = GetWindowStyleIni()->GetFileName();
    const std::string other = testsupport::MakeScratchDir("settingswrappers-other");
    SetProgramFolder(other.c_str());
    const CString file = GetDirectory(DIR_SETTING) + kWindowStyleFileName;
    EXPECT_NE(before, file);
    // The object is fetched again after the move, and its file name must now point into the new
    // folder.
    EXPECT_EQ(GetWindowStyleIni()->GetFileName(), file);
    WriteIniString("页面风格", "当前风格", "经典", file.GetString());
    WriteIniString("经典", "默认页面", "", file.GetString());
    WindowStyleSettings style;
    EXPECT_FALSE(GetWindowStyleIni()->ReadCurrentStyle(style)) << "the new folder's style has no default page";
}

TEST_F(SettingsWrappersTest, AddressListWalksAndRemembers) {
    const std::string file = std::string(GetDirectory(DIR_SETTING).GetString()) + "login.ini";
    WriteIniString("TCP/IP", "Address1", "10.0.0.1", file.c_str());
    WriteIniString("TCP/IP", "Port1", "7709", file.c_str());
    WriteIniString("TCP/IP", "Address2", "10.0.0.2", file.c_str());
    WriteIniString("TCP/IP", "Port2", "7710", file.c_str());
    // The stored position 3 has no address. The first GetCurrent therefore fails and goes back to
    // position 1, and the second call succeeds from there.
    WriteIniString("TCP/IP", "默认项", "3", file.c_str());
    CServerAddressList list("login.ini");
    CString address;
    int port = 0;
    EXPECT_FALSE(list.GetCurrent(address, port));
    EXPECT_EQ(list.Index(), 1);
    ASSERT_TRUE(list.GetCurrent(address, port));
    EXPECT_EQ(std::string(address.GetString()), "10.0.0.1");
    list.Next();
    ASSERT_TRUE(list.GetCurrent(address, port));
    EXPECT_EQ(port, 7710);
    // The position is written back to the file: after Next it holds 2 instead of the original 3.
    EXPECT_EQ(GetIniInt("TCP/IP", "默认项", 0, file.c_str()), 2);
}

TEST(OutDataBlockTest, SizesTextsAndOwnership) {
    OutDataBlock block;
    EXPECT_TRUE(block.SetText(""));
    // Empty text still needs its closing zero, so the size is 1 and the block is valid data.
    EXPECT_EQ(block.m_nSize, 1);
    EXPECT_EQ(block.m_pData[0], 0);
    block.Resize(4);
    block.m_pData[0] = 9;
    block.Resize(4);  // the same size keeps the data
    EXPECT_EQ(block.m_pData[0], 9);
    block.Resize(0);
    EXPECT_FALSE(block.IsValid());

    // The allocator pair has to be registered before GetValueAllocator is called for the block
    // below.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    OutDataBlock viaAllocator;
    viaAllocator.m_pAllocator = GetValueAllocator();
    EXPECT_TRUE(viaAllocator.SetText("abc"));
    EXPECT_STREQ(reinterpret_cast<const char*>(viaAllocator.m_pData), "abc");

    BYTE borrowed[3] = {1, 2, 3};
    // Constructed with 0, the block does not own its data. Release must leave the pointer alone,
    // because the array lives on the stack and cannot be freed.
    OutDataBlock view(0);
    view.m_pData = borrowed;
    view.m_nSize = 3;
    view.Release();
    EXPECT_EQ(view.m_pData, borrowed);
    // Detaches the borrowed array by hand, so the block no longer refers to it when it is
    // destroyed.
    view.m_pData = nullptr;
    view.m_nSize = 0;

    COutDataDll missing("NoSuchPlugin.dll");
    OutDataBlock* out = nullptr;
    // A plug-in that cannot be loaded gives 0 instead of failing harder, so callers have to check
    // the result.
    EXPECT_EQ(missing.GetOutData(&block, &out, 257), 0);
}

}  // namespace

#include "app/NameMap.h"

namespace {

// Covers the map that keeps popup records and times under one name. Names are trimmed and compared
// without case both when adding and when finding, and the two kinds of entry are looked up
// separately.
TEST(NameMapTest, NamesAreTrimmedAndCaseFree) {
    CNameMap map;
    // A single number is refused and leaves no entry behind. The accepted form below has three
    // parts split by semicolons: a number, the valid days and the text.
    EXPECT_FALSE(map.AddRecord("Notice", "12"));
    EXPECT_EQ(map.Find("notice"), nullptr);
    ASSERT_TRUE(map.AddRecord("  Notice ", "12;3;新版本"));
    NamedPopupRecord* r = map.Find("NOTICE");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_nFirst, 12);
    EXPECT_EQ(r->m_nValidDays, 3);
    EXPECT_STREQ(r->m_szText, "新版本");
    ASSERT_TRUE(map.AddTime("Notice", "1700000000"));
    ASSERT_NE(map.FindTime(" notice"), nullptr);
    EXPECT_EQ(*map.FindTime("notice"), 1700000000);
    // Clears both the records and the times, as the two lookups after it confirm.
    map.RemoveAll();
    EXPECT_EQ(map.Find("notice"), nullptr);
    EXPECT_EQ(map.FindTime("notice"), nullptr);
}

}  // namespace
