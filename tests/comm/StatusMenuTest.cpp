/*
 * Builds the status menu from a Communication.ini with two quote servers and one futures server,
 * and checks its texts, ids and check marks. The program folder must be set before the ini is
 * written, and the ini must exist before the channels are created. A fake plug-in then reports the
 * quotes channel as connected.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/DirectoryTable.h"
#include "comm/CommManager.h"
#include "platform/GuiTask.h"
#include "platform/ui/Menu.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"

using namespace commtest;

namespace {

std::string Text(const CMenu& menu, int pos) {
    CString s;
    menu.GetMenuString(static_cast<UINT>(pos), s, MF_BYPOSITION);
    return s.GetString();
}

TEST(StatusMenuTest, ServersOfAClassGoIntoAPopup) {
    guitask::SetGuiThread();
    const std::string folder = testsupport::MakeScratchDir("statusmenu");
    ResetDirectoryCachesForTesting();
    SetProgramFolder(folder.c_str());
    FakePluginScope fake;
    SteppedTimers timers;
    SiteBlock site;
    std::strcpy(SiteCurrentServerName(site, 1), "行情2");
    std::strcpy(SiteCurrentServerName(site, 2), "期货1");
    std::vector<CommSettings> servers = {ServerRecord("行情1", "10.0.0.1", 1), ServerRecord("行情2", "10.0.0.2", 2),
                                         ServerRecord("期货1", "10.0.1.1", 3)};
    WriteCommunicationIni(std::string(GetDirectory(DIR_SETTING).GetString()), servers, site);
    CCommManager m;
    m.CreateChannels(0x40001111, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0);
    // The quotes channel gets a handle while the futures channel gets none, so the two classes
    // appear in different states.
    m.GetConnection(1)->m_hHandle = 0x21;
    fake.plugin.isConnect = 1;

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    m.BuildStatusMenu(menu, true);
    // Futures first (created last): one server, a single item with the class as id.
    EXPECT_EQ(Text(menu, 0), "连接期货1");
    EXPECT_EQ(menu.GetMenuItemID(0), 2u);
    EXPECT_EQ(Text(menu, 1), "行情2 已连接");
    CMenu* popup = menu.GetSubMenu(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 2);
    EXPECT_EQ(Text(*popup, 0), "行情1");
    // A popup id is 0x1000 plus 16 times the server's position, combined with the class: 0x1001
    // for the first quote server and 0x1011 for the second.
    EXPECT_EQ(popup->GetMenuItemID(0), 0x1000u | 1u);
    EXPECT_EQ(Text(*popup, 1), "断开行情2");
    EXPECT_EQ(popup->GetMenuItemID(1), (0x1000u + 16u) | 1u);
    EXPECT_TRUE(popup->GetMenuState(1, MF_BYPOSITION) & MF_CHECKED);
    // One class connected: no "断开所有".
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    EXPECT_EQ(menu.GetMenuItemID(3), kStatusMenuSettings);
    EXPECT_EQ(menu.GetMenuItemID(4), kStatusMenuReconnectAll);
    // Drops the cached scratch folder so that later tests do not resolve their paths to it.
    ResetDirectoryCachesForTesting();
}

}  // namespace
