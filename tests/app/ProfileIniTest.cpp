/*
 * Checks how server records and the site block survive being stored as text in an INI file, and
 * how servers are listed, stepped through and chosen from them. Tests save through CProfileIni, or
 * write the stored text directly when they need a state that saving might not produce, and then
 * load it back. Loading also upgrades older layouts, so several tests compare the repaired fields
 * rather than the raw bytes. Each test starts with a fresh CProfileIni pointed at a file in a
 * scratch folder.
 */
#include "app/ProfileIni.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/TextEncoding.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

class ProfileIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = testsupport::MakeScratchDir("profileini") + "Communication.ini";
        m_ini.SetFileName(m_path.c_str());
    }
    // Section and record name are separate arguments so that a test can store a record whose name
    // differs from its section. The ASSERT ends only this helper: the calling test runs on after a
    // failed save.
    void AddServer(const char* section, const char* name, const char* address) {
        CommSettings r{};
        std::strcpy(r.m_szName, name);
        std::strcpy(r.m_szAddress, address);
        r.m_wPort = 7709;
        // Marks the address as already being in m_szAddress, the state an older record reaches
        // only after loading.
        r.m_dwAddressMoved = 1;
        ASSERT_TRUE(m_ini.SaveServerRecord(section, r));
    }
    std::vector<std::string> List(int serverClass) {
        std::vector<CString> names;
        m_ini.ListServers(names, serverClass);
        return {names.begin(), names.end()};
    }
    std::string m_path;
    CProfileIni m_ini;
};

TEST_F(ProfileIniTest, RecordsHoldingEveryByteValueRoundTrip) {
    CommSettings record{};
    auto* bytes = reinterpret_cast<BYTE*>(&record);
    // 37 is odd, so the pattern 11, 48, 85 and so on, taken modulo 256, repeats only after 256
    // bytes.
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<BYTE>(i * 37 + 11);
    std::memcpy(record.m_szName, "行情1", sizeof("行情1"));
    ASSERT_TRUE(m_ini.SaveServerRecord("行情1", record));
    CommSettings loaded{};
    m_ini.LoadServerRecord("行情1", loaded, kAnyServerClass);
    // The loaded record is compared with StorableSettings(record), not with record itself, because
    // the handle fields come back as zero.
    const CommSettings expected = StorableSettings(record);
    EXPECT_EQ(std::memcmp(&loaded, &expected, sizeof loaded), 0);
    EXPECT_EQ(+(loaded.m_hNotifyWindow | loaded.m_hConnection | loaded.m_hLoginData), 0u);

    SiteBlock site;
    auto* siteBytes = reinterpret_cast<BYTE*>(&site);
    for (size_t i = 0; i < sizeof site; ++i) siteBytes[i] = static_cast<BYTE>(i);
    ASSERT_TRUE(m_ini.SaveSiteInfo(site));
    SiteBlock loadedSite;
    ASSERT_TRUE(m_ini.LoadSiteInfo(loadedSite));
    EXPECT_EQ(std::memcmp(&loadedSite, &site, sizeof site), 0);
}

TEST_F(ProfileIniTest, OddStoredTextsLoadHarmlessly) {
    const std::string tooLong(5000, 'C');
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"5000 letters", tooLong}, {"odd length", "ABCDE"}, {"not letters", "%%%%~~~~1234"}};
    for (const Case& c : cases) {
        WritePrivateProfileString("行情9", "行情9", c.text.c_str(), m_path.c_str());
        CommSettings r{};
        // The 0x5A fill proves that the zero handle comes from the load and not from the
        // initialiser.
        std::memset(&r, 0x5A, sizeof r);
        m_ini.LoadServerRecord("行情9", r, kAnyServerClass);  // reads at most 962 bytes
        EXPECT_EQ(+r.m_hConnection, 0u) << c.name;
    }
}

TEST_F(ProfileIniTest, ListsOnlyTheClassesOwnServersInFileOrder) {
    AddServer("行情1", "行情1", "10.0.0.1");
    AddServer("行情A", "行情A", "");  // no address
    AddServer("代理1", "行情代理", "10.0.0.9");  // never a server
    AddServer("期货1", "期货1", "10.0.1.1");
    AddServer("行情2", "行情2", "10.0.0.2");
    AddServer("行情3", "行情3", "10.0.0.3");
    EXPECT_EQ(List(1), (std::vector<std::string>{"行情1", "行情2", "行情3"}));
    EXPECT_EQ(List(2), (std::vector<std::string>{"期货1"}));

    CommSettings r{};
    // Stepping follows the filtered list and wraps: after the last server, 行情3, comes 行情1. From
    // there 行情A is passed over because it has no address.
    ASSERT_TRUE(m_ini.PickNextServer("行情3", r, 1));
    EXPECT_STREQ(r.m_szName, "行情1");
    ASSERT_TRUE(m_ini.PickNextServer("行情1", r, 1));
    EXPECT_STREQ(r.m_szName, "行情2");
    std::memset(&r, 0, sizeof r);
    // A name that is not in the list gives no server, and the record stays as zeroed above.
    EXPECT_FALSE(m_ini.PickNextServer("行情X", r, 1));
    EXPECT_EQ(r.m_szName[0], '\0');
    EXPECT_FALSE(m_ini.LoadServerRecord(kSiteSection, r, kAnyServerClass));
}

TEST_F(ProfileIniTest, OlderRecordsMoveTheirAddress) {
    CommSettings old{};
    std::strcpy(old.m_szName, "行情1");
    std::strcpy(old.m_szOldAddress, "10.1.1.1");
    // Encodes the struct directly, so the file holds m_dwAddressMoved as 0 and an empty
    // m_szAddress. Loading then copies the old address across and sets the flag to 1.
    WritePrivateProfileString("行情1", "行情1", EncodeNibbleLetters(&old, sizeof old), m_path.c_str());
    CommSettings r{};
    ASSERT_TRUE(m_ini.LoadServerRecord("行情1", r, 1));
    EXPECT_STREQ(r.m_szAddress, "10.1.1.1");
    EXPECT_EQ(+r.m_dwAddressMoved, 1u);
}

TEST_F(ProfileIniTest, SiteBlockRepairsItsMainClassAndLayout) {
    SiteBlock site;
    site.m_dwLayout = 0;
    std::strcpy(site.m_szOldUser, "olduser");
    site.m_dwOldValue2 = 42;
    // Writes the block as it stands, with layout 0. On loading, the old user and value move to the
    // plug-in fields and the layout becomes 1.
    ASSERT_TRUE(WriteProfileHexBlock(kSiteSection, kSiteSection, &site, sizeof site, m_path.c_str()));
    SiteBlock loaded;
    ASSERT_TRUE(m_ini.LoadSiteInfo(loaded));
    EXPECT_EQ(loaded.m_byMainClass[0], 1);
    EXPECT_EQ(loaded.MainClass(), 1);
    EXPECT_EQ(+loaded.m_dwLayout, 1u);
    EXPECT_STREQ(loaded.m_szPluginUser, "olduser");
    EXPECT_EQ(+loaded.m_dwPluginValue2, 42u);

    CProfileIni missing;
    missing.SetFileName((m_path + ".none").c_str());
    SiteBlock untouched;
    untouched.m_byAutoConnect = 9;
    // A missing file is not an error for the site block: the call returns true and the caller's
    // values stay, here 9.
    EXPECT_TRUE(missing.LoadSiteInfo(untouched));
    EXPECT_EQ(untouched.m_byAutoConnect, 9);
}

TEST_F(ProfileIniTest, CurrentServerSlotsAndApplying) {
    AddServer("期货1", "期货1", "10.0.1.1");
    ASSERT_TRUE(m_ini.SaveSiteInfo(SiteBlock()));
    ASSERT_TRUE(m_ini.SaveCurrentServer("期货1", 2));
    // Saving for class 7 reports success yet stores no name, so the lookup for that class below is
    // empty.
    ASSERT_TRUE(m_ini.SaveCurrentServer("交易1", 7));  // class 7 is left alone
    SiteBlock site;
    m_ini.LoadSiteInfo(site);
    EXPECT_STREQ(SiteCurrentServerName(site, 2), "期货1");
    EXPECT_STREQ(SiteCurrentServerName(site, 7), "");

    // With this flag set, the user name comes from the site block passed in, while address and
    // port come from the server's own record. The change is made only in memory and is not saved.
    site.m_bySiteLogin = 1;
    std::strcpy(site.m_szUser, "siteuser");
    CommSettings settings{};
    ASSERT_TRUE(m_ini.LoadCurrentServer(settings, 2, &site));
    EXPECT_STREQ(settings.m_szAddress, "10.0.1.1");
    EXPECT_STREQ(settings.m_szUser, "siteuser");
    EXPECT_EQ(+settings.m_wPort, 7709);
}

TEST(NibbleLettersTest, SignedAndUnsignedFormsDecodeAlike) {
    const BYTE b = 0xB5;
    // Low nibble first, as offsets from 'A'. Unsigned, 0xB5 is 5 and 11, giving F and L. As a
    // signed byte it is -75 = -11 + -4 * 16, giving '6' (65 - 11 = 54) and '=' (65 - 4 = 61).
    // Files may hold either form, so decoding must accept both.
    EXPECT_EQ(std::string(EncodeNibbleLetters(&b, 1).GetString()), "6=");
    EXPECT_EQ(std::string(EncodeNibbleLettersUnsigned(&b, 1).GetString()), "FL");
    BYTE out[2] = {};
    DecodeNibbleLetters("6=", 2, out, 1);
    EXPECT_EQ(out[0], 0xB5);
    DecodeNibbleLetters("FL", 2, out, 1);
    EXPECT_EQ(out[0], 0xB5);
}

}  // namespace
