#include "frames/InitialTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "app/MonitoredStockList.h"
#include "app/ProgramWindowSlots.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ProfileIni.h"
#include "bars/DynNewsWnd.h"
#include "bars/IndexTickerTable.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/DlgWaitProgress.h"
#include "bars/StockListRequests.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/ui/WinApp.h"
#include "platform/GuiTask.h"
#include "tasks/alarms/HqAlarmStore.h"
#include "tests/comm/CommFixtures.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

template <typename T>
T At(const std::vector<BYTE>& p, size_t offset) {
    T value;
    std::memcpy(&value, p.data() + offset, sizeof value);
    return value;
}

std::vector<int> Types(const RequestList& list) {
    std::vector<int> types;
    for (const auto& p : list) types.push_back(At<WORD>(p, 0));
    return types;
}

std::string NameAt228(const std::vector<BYTE>& p) { return reinterpret_cast<const char*>(p.data() + 228); }

class InitialTransferTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());  // the login's wait window is a real window
        guitask::SetGuiThread();
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        SetCurrentInfoProvider("", false);
        frametest::ResetFrameWindows();
        DestroyDynNewsWnd(nullptr);  // a ticker left by an earlier test would add its push requests
    }
    void TearDown() override {
        DestroyCommManager();
        SetCurrentInfoProvider("", false);
        frametest::ResetFrameWindows();
        SetMainProfilePath("CorvelStar.ini");
        MarketTest::TearDown();
    }
    void Write(const char* name, const std::string& bytes) { testsupport::WriteFileBytes(home + "Setting/" + name, bytes); }
    // The site's main class: quotes (1) or futures (2).
    void SetMainClass(int serverClass) {
        SiteBlock site;
        site.m_byMainClass[0] = static_cast<BYTE>(serverClass);
        ASSERT_TRUE(CProfileIni().SaveSiteInfo(site));
    }
};

constexpr int kConfigFiles = 9;
constexpr int kFolderPackages = 10;

TEST_F(InitialTransferTest, TheMainServerTypeAsksForEverything) {
    Write("infopath.ini", "[巨潮资讯]\r\n%s报表资讯路径=report/%s.txt;x;html\r\n");
    const RequestList list = BuildInitialRequests(5, 0, 258, 0x40000010);
    std::vector<int> expected = {257, 0x0502};
    expected.insert(expected.end(), kConfigFiles, 0x0505);
    expected.insert(expected.end(), {259, 2054, 2051, 2049});
    expected.insert(expected.end(), kFolderPackages, 2056);
    EXPECT_EQ(expected, Types(list));
    // Every request carries the quote class in its operator bits.
    for (const auto& p : list) EXPECT_EQ(1, p[3] >> 2) << At<WORD>(p, 0);
    EXPECT_EQ(5, list[0][2]);
    EXPECT_EQ(0x40000010, At<int32_t>(list[0], 4));
    // The report path request names its key and clears the first 16 body bytes.
    EXPECT_EQ("report/%s.txt", NameAt228(list[1]));
    for (int i = 20; i < 36; ++i) EXPECT_EQ(0, list[1][i]);
    const std::vector<BYTE>& selfBlock = list[list.size() - kFolderPackages];
    EXPECT_EQ("selfBlock.zip", std::string(reinterpret_cast<const char*>(selfBlock.data() + 24)));
    EXPECT_EQ(27, At<int32_t>(selfBlock, 280));
    EXPECT_EQ(48, At<int32_t>(list.back(), 280));
}

// A window in the alarm list's slot that lists one watched stock, as the
// running alarm list answers "Compile Data" 7.
class WatchingAlarmList : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileData && wParam == 7 && lParam) {
            reinterpret_cast<std::vector<HqAlarmCondition*>*>(lParam)->push_back(&condition);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    HqAlarmCondition condition;
};

// A login after a reconnect asks again for the pushes of a running alarm's
// stocks, also when no ticker shows (the alarm then saw nothing more).
TEST_F(InitialTransferTest, ARunningAlarmsStocksArePushedAgainWithoutATicker) {
    AddMarket(0x1101, {MakeCode(0x1101, "600000", "浦发")});
    WatchingAlarmList list;
    list.condition.m_code = Code(0x1101, "600000");
    ASSERT_TRUE(list.CreateEx(0, nullptr, "alarms", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    AlarmListWindowSlot() = &list;
    const RequestList requests = BuildInitialRequests(5, 0, 258, 0);
    AlarmListWindowSlot() = nullptr;
    list.DestroyWindow();
    int named = 0;
    for (const auto& p : requests)
        if (At<WORD>(p, 0) == 0x0A03 && At<int16_t>(p, 16) == 1 && std::memcmp(p.data() + 22, "600000", 6) == 0) ++named;
    EXPECT_EQ(named, 1);
}

TEST_F(InitialTransferTest, OtherServerTypesGetCodeTablesEndAndNothingElse) {
    SetMainClass(2);
    EXPECT_EQ((std::vector<int>{257, 259}), Types(BuildInitialRequests(1, 0, 258, 0)));
    EXPECT_EQ((std::vector<int>{257, 259}), Types(BuildInitialRequests(1, 0, 263, 0)));
    EXPECT_TRUE(BuildInitialRequests(1, 0, 267, 0).empty());
    // Futures is the main type now.
    EXPECT_EQ(257, Types(BuildInitialRequests(1, 0, 264, 0)).front());
    EXPECT_EQ(2u + kConfigFiles + 3 + kFolderPackages, BuildInitialRequests(1, 0, 264, 0).size());
}

// Code lists as the chart library builds them: one request per class with
// the count at 16 (0 for a class that serves none of the stocks).
std::vector<StockListPacket> FakeCodeLists(const std::vector<StockInfo*>& stocks, int serial, int serverClass) {
    std::vector<BYTE> packet(28, 0);
    packet[0] = 0x01;
    packet[1] = 0x0A;
    packet[2] = static_cast<BYTE>(serial);
    packet[3] = static_cast<BYTE>(serverClass << 2);
    const int16_t count = serverClass == 1 ? static_cast<int16_t>(stocks.size()) : 0;
    std::memcpy(packet.data() + 16, &count, 2);
    return {packet};
}

TEST_F(InitialTransferTest, MonitoredStocksAskForTheirTickerLists) {
    SetMainClass(2);  // quotes is not the main type: 257, 259 and the stock lists
    StockInfo ticker{}, paired{};
    ticker.m_code.m_wMarket = 0x1100;
    ticker.m_code.SetCodeText("000001");
    paired.m_code.m_wMarket = 0x1101;
    paired.m_code.SetCodeText("600000");
    EXPECT_EQ((std::vector<int>{257, 259}), Types(BuildInitialRequests(1, 0, 258, 0)));  // no builder
    InstallCodeListBuilder(&FakeCodeLists);
    EXPECT_EQ((std::vector<int>{257, 259}), Types(BuildInitialRequests(1, 0, 258, 0)));  // no stocks
    // The status bar's ticker candidates and the comparison list.
    CreateIndexTickerTable().SetCandidate(0, 0, &ticker);
    MonitoredStockList() = {&paired};
    const RequestList list = BuildInitialRequests(1, 0, 258, 0);
    InstallCodeListBuilder(nullptr);
    DeleteIndexTickerTable();
    MonitoredStockList().clear();
    EXPECT_EQ((std::vector<int>{257, 259, 0x0A02}), Types(list));
    EXPECT_EQ(0, list.back()[2]);  // serial 0
    EXPECT_EQ(1, list.back()[3] >> 2);
    EXPECT_EQ(2, At<int16_t>(list.back(), 16));
}

TEST_F(InitialTransferTest, CodeTableRequestListsTheClassesCachedMarkets) {
    AddMarket(0x1100, NumberedCodes(0x1101, 2));
    AddMarket(0x1200, NumberedCodes(0x1201, 2));
    AddMarket(0x4100, NumberedCodes(0x4101, 2));
    const std::vector<BYTE> quotes = BuildInitRequest(3, 0, 258, 0);
    ASSERT_EQ(20u + 8 * 4, quotes.size());
    EXPECT_EQ(4, At<int16_t>(quotes, 16));
    EXPECT_EQ(2, At<WORD>(quotes, 20));
    EXPECT_EQ(0x1000, At<WORD>(quotes, 22));
    EXPECT_EQ(0x1100, At<WORD>(quotes, 24));
    EXPECT_EQ(0x12345678u, At<uint32_t>(quotes, 28));
    EXPECT_EQ(0x1200, At<WORD>(quotes, 32));
    // With showWait 2 the server is asked for every table of the class.
    const std::vector<BYTE> all = BuildInitRequest(3, 2, 258, 0);
    EXPECT_EQ(36u, all.size());
    EXPECT_EQ(0, At<WORD>(all, 20));
    EXPECT_EQ(1, At<WORD>(BuildInitRequest(3, 0, 264, 0), 20));
}

TEST_F(InitialTransferTest, ConfigurationFilesCarryTheirStoredStamps) {
    const std::string setting = (GetDirectory(DIR_SETTING)).GetString();
    BYTE block[16];
    for (int i = 0; i < 16; ++i) block[i] = static_cast<BYTE>(0x10 + i);
    for (const char* name : {"dynnews.ini", "welcome.htm"}) {
        Write(name, "x");
        ASSERT_TRUE(WriteFileStateBlock(block, setting.c_str(), name));
    }
    Write("AdvanceFile.cfg", "[主程序版本名称]\r\n版本名称=专业版\r\n");
    RequestList list = BuildConfigFileRequests(7, 0);
    ASSERT_EQ(static_cast<size_t>(kConfigFiles), list.size());
    EXPECT_EQ("dynnews.ini", NameAt228(list[0]));
    EXPECT_EQ(0, std::memcmp(list[0].data() + 20, block, 12));
    EXPECT_EQ(1, At<int32_t>(list[0], 32));
    // welcome.htm never carries a stamp.
    EXPECT_EQ("welcome.htm", NameAt228(list[1]));
    for (int i = 20; i < 36; ++i) EXPECT_EQ(0, list[1][i]);
    EXPECT_EQ("clientversion.ini", NameAt228(list[2]));
    EXPECT_EQ("专业版", std::string(reinterpret_cast<const char*>(list[2].data() + 36)));
    EXPECT_EQ("AmberladList.ini", NameAt228(list[7]));
    EXPECT_EQ(2, At<int16_t>(list[7], 18));
    // A re-initialisation sends no stamps at all.
    EXPECT_EQ(0, At<int32_t>(BuildConfigFileRequests(7, 2)[0], 32));

    // The files NegativeIndex.ini lists come before AmberladList.ini.
    Write("NegativeIndex.ini", "[SHOWVALUE]\r\nA=a.ini\r\nB=\r\n");
    list = BuildConfigFileRequests(7, 0);
    ASSERT_EQ(static_cast<size_t>(kConfigFiles + 2), list.size());
    EXPECT_EQ("a.ini", NameAt228(list[7]));
    EXPECT_EQ("B.ini", NameAt228(list[8]));
    EXPECT_EQ("AmberladList.ini", NameAt228(list[9]));
}

TEST_F(InitialTransferTest, SendingNeedsTheClassConnected) {
    commtest::FakePluginScope fake;
    fake.plugin.isConnect = 1;
    commtest::SteppedTimers timers;
    CCommManager* manager = GetCommManager();
    manager->CreateChannels(0x40009999, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(0, RequestMarketInitData(0, 264, 0));  // futures has no channel
    EXPECT_EQ(0, fake.plugin.sends);

    CCommChannel* quotes = nullptr;
    manager->GetConnection(1, &quotes)->m_hHandle = 0x11;
    std::strcpy(quotes->m_pConnection->Settings().m_szName, "行情主站");
    const int sent = RequestMarketInitData(1, 258, 0);
    EXPECT_GT(sent, 0);
    // Every packet of the batch went out through the connected class.
    EXPECT_EQ(sent, fake.plugin.sends);
    // The first attempt opens the wait dialog for the transfer.
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(kWaitConnecting, LoginWaitDialog()->m_nKind);
    EXPECT_EQ(CString("行情主站:正在传输初始化数据...\r\n"), LoginWaitDialog()->GetDetailText());
    DestroyCommManager();  // its channels close through the fake plug-in, which ends with this block
}

}  // namespace
