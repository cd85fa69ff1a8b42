// The right-hand strip: the manager's panel choice and stored form, the
// bottom panel's tabs, layout, creators, requests and stock changes, the
// alarm pane, and that panels leave the host's lists before they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <memory>
#include <utility>

#include "chart/framework/AnswerTests.h"
#include "chart/framework/PanelRequest.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRIndexPanels.h"
#include "chart/panels/CutRMainManager.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRHKBrokerQueue.h"
#include "chart/panels/DrawRHKBidAsk.h"
#include "chart/panels/DrawRHKRelatedStocks.h"
#include "chart/panels/DrawRForexQuote.h"
#include "chart/panels/DrawRFuturesInfo.h"
#include "chart/panels/DrawRFuturesPosition.h"
#include "chart/special/DrawROrderSize.h"
#include "chart/panels/DrawRHKExtendedInfo.h"
#include "chart/panels/DrawRHKFiveLevels.h"
#include "chart/panels/DrawRHKStaticData.h"
#include "chart/panels/DrawRHKTextQuote.h"
#include "chart/panels/DrawRPriceStats.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/special/CutRSubChart.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "data/KindNavigation.h"
#include "comm/RequestSending.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/ui/Dc.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

// A page host that records what the panels notify it of.
class StripHost : public charttest::TestPageView {
public:
    // The client area is 300 by 600, the same size as the rectangle that the layout tests hand to
    // SetRectOnHost.
    StripHost() { window.MoveWindow(0, 0, 300, 600, FALSE); }
    // Codes are kept in the order they arrive, so a test can clear the list and then ask whether a
    // step notified at all. For the tick area code the record is read as a CRect and copied,
    // because the sender's rectangle may change later. A null record leaves the last area in
    // place.
    int OnObjectNotify(int code, void* record) override {
        notified.push_back(code);
        if (code == kNotifyTickWindowArea && record) tickArea = *static_cast<CRect*>(record);
        return 0;
    }
    // Together with the starting value of -1 this tells three states apart: not told yet, hidden
    // (0) and shown (1).
    void ShowRightTabStrip(BOOL show) override { tabStrip = show; }
    std::vector<int> notified;
    CRect tickArea;
    int tabStrip = -1;
};

// The packet type is the first two bytes. The read is unaligned because packets are plain byte
// buffers, in which fields may sit at any address.
WORD TypeOf(const RequestPacket& p) { return LoadUnaligned<WORD>(p.data()); }

// The host and the two records are fixture members, so they outlive the managers and panels that
// the tests keep as locals and that hold on to them. The reverse does not hold: whatever a test
// stores in the host by raw pointer must be taken back before the local goes.
class RightPanelTest : public QuotePanelTest {
public:
    // The base sets up first because the codes and the page request build on it. Pending requests
    // are dropped last, so a test that looks at the request timer sees just what its own steps
    // started.
    void SetUp() override {
        QuotePanelTest::SetUp();
        index.m_code = Code(0x1100, "000001");
        hk.m_code = Code(0x2101, "00700");
        strip.SetPageRequest(CStockParam{});
        DiscardPendingRequests();
    }
    // The recorder is removed before anything else: the tests install lambdas that capture a local
    // vector by reference, and that vector is already gone here. A request sent later in the
    // teardown would otherwise write into it.
    void TearDown() override {
        SetServerRequestRecorder({});
        DiscardPendingRequests();
        QuotePanelTest::TearDown();
    }
    // The manager comes back after its initial update, so the panel for the type and stock has
    // already been chosen. The record may be null, which stands for a page without a stock. The
    // caller owns the manager and must let it go before the host.
    std::unique_ptr<CCutRMainManager> Manager(int type, const StockInfo* record) {
        auto manager = std::make_unique<CCutRMainManager>(type, record, &strip);
        manager->OnInitialUpdate(&strip, 1);
        return manager;
    }
    StripHost strip;
    StockInfo index;
    StockInfo hk;
};

// ---- manager ----

TEST_F(RightPanelTest, ThePanelTypeAndTheStockChooseTheActivePanel) {
    // The types 5, 6 and 9 belong to index pages and fall back to 3 with the bottom panel when the
    // record is an ordinary stock. Type 4 stays 4 even for an index, and 17 stays 17 with or
    // without a stock. The field bottom says whether the active panel is the bottom panel.
    struct Case {
        const char* name;
        int type;
        bool indexStock, withStock;
        int expectedType;
        bool bottom;
    } cases[] = {
        {"stock page showing an index", 4, true, true, 4, true},
        {"index trend page showing a stock", 5, false, true, 3, true},
        {"index ticks page showing a stock", 6, false, true, 3, true},
        {"index lead page showing a stock", 9, false, true, 3, true},
        {"index page showing an index", 6, true, true, 6, false},
        {"Gann page showing an index", 17, true, true, 17, false},
        {"Gann page without a stock", 17, false, false, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a stock the manager gets a null record, and indexStock is then not looked at.
        auto manager = Manager(c.type, c.withStock ? (c.indexStock ? &index : &stock) : nullptr);
        EXPECT_EQ(manager->GetPanelType(), c.expectedType);
        // For type 17 the active panel is null while the bottom panel exists, so the comparison is
        // false there too. The check further down tells that case from an index panel being
        // active.
        EXPECT_EQ(manager->GetActivePanel() == manager->GetBottomPanel(), c.bottom);
        if (c.type == 17) {
            EXPECT_EQ(manager->GetActivePanel(), nullptr);
        }
        if (c.expectedType == 6) {
            EXPECT_NE(dynamic_cast<CCutRIndexTicks*>(manager->GetActivePanel()), nullptr);
        }
    }
}

TEST_F(RightPanelTest, SwitchingAndTabCommandsOnEmbeddedAndPlainHosts) {
    auto manager = Manager(17, &index);
    ASSERT_EQ(manager->GetActivePanel(), nullptr);
    // The return value is 0 although the switch takes effect, as the next two checks show, so it
    // must not be read as a failure. Type 17 starts with nothing active, and an explicit switch to
    // the same type brings up the bottom panel and the host's tab strip.
    EXPECT_EQ(manager->SwitchPanel(17), 0);
    EXPECT_EQ(manager->GetActivePanel(), manager->GetBottomPanel());
    EXPECT_EQ(strip.tabStrip, 1);

    // An embedded page shows the index ticks for the index trend type.
    strip.SetHostFlag(2, FALSE);
    manager->SwitchPanel(5);
    EXPECT_NE(dynamic_cast<CCutRIndexTicks*>(manager->GetActivePanel()), nullptr);
    EXPECT_EQ(strip.tabStrip, 0);
    // A tab command outside the bottom panel's list leaves none active there.
    EXPECT_EQ(manager->OnPanelCommand(40039), 0);
    // The bottom panel itself still exists here. The next command, which is in its list, makes it
    // active again without another SwitchPanel.
    EXPECT_EQ(manager->GetActivePanel(), nullptr);
    manager->OnPanelCommand(40002);
    EXPECT_EQ(manager->GetActivePanel(), manager->GetBottomPanel());
}

TEST_F(RightPanelTest, TheStoredFormKeepsThePanelTypeAndTheLoadMakesThePanelsAgain) {
    // The trip is made with type 4: it must be the last value written, come back from the load,
    // and bring up the bottom panel on tab 40003.
    auto manager = Manager(4, &stock);
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        manager->Serialize(out);
        // The archive buffers what is written, so it is closed before the file's bytes are read
        // below.
        out.Close();
    }
    const std::string bytes = file.bytes();
    // This guards the next line, which reads backwards from the end: the panel type is the last
    // four bytes of the stored form, and a shorter file would put the read before the buffer.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + bytes.size() - 4), 4);

    CMemFile saved(bytes);
    CCutRMainManager loaded;
    // A default-built manager has no host yet. It is set before the load because Serialize makes
    // the panels again while reading, and they are built for that host.
    loaded.SetHost(&strip);
    CArchive in(&saved, CArchive::load);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetPanelType(), 4);
    ASSERT_NE(loaded.GetBottomPanel(), nullptr);
    EXPECT_EQ(loaded.GetActivePanel(), loaded.GetBottomPanel());
    EXPECT_TRUE(loaded.GetBottomPanel()->IsCommand(40003));
}

TEST_F(RightPanelTest, StockDiffersOnlyWhenBothRecordsExist) {
    auto manager = Manager(4, &stock);
    StockInfo another;
    another.m_code = other;
    // The result is nonzero just for two existing records with different codes. Zero therefore
    // means either the same stock or that one side is missing, and a caller cannot take it as
    // proof of equality.
    EXPECT_NE(manager->StockDiffers(&another), 0);
    EXPECT_EQ(manager->StockDiffers(&stock), 0);
    EXPECT_EQ(manager->StockDiffers(nullptr), 0);
    auto empty = Manager(17, nullptr);
    EXPECT_EQ(empty->StockDiffers(&another), 0);
}

TEST_F(RightPanelTest, TheContextMenuIsTheTabCutsAndNoPanelMeansNone) {
    strip.SetHostFlag(2, FALSE);  // the mini trend offers its menu in an embedded page
    auto manager = Manager(3, &stock);
    EXPECT_EQ(manager->GetContextMenuId(0, 10, 10), -1) << "no tab cut before a tab is chosen";
    manager->OnPanelCommand(40003);
    CCutStockTrend* trend = manager->GetBottomPanel()->CommodityTrend();
    ASSERT_NE(trend, nullptr);
    // The menu id comes from the trend that tab 40003 put in place. Before a tab was chosen the
    // same call gave -1, and it does so again once no panel is active.
    EXPECT_EQ(manager->GetContextMenuId(0, 10, 10), 31901);
    EXPECT_EQ(manager->OnHostNotify(1, 2), 0);
    manager->OnPanelCommand(40039);  // no panel active
    EXPECT_EQ(manager->GetActivePanel(), nullptr);
    EXPECT_EQ(manager->GetContextMenuId(0, 10, 10), -1);
}

// ---- bottom panel ----

TEST_F(RightPanelTest, NoCurrentCommandLaysOutNothingAndTheCurrentTabAgainDoesNothing) {
    // The panel starts with an empty rectangle and no current command. Laying it out in that state
    // returns 0 and builds no child panel, even with a real area and a host.
    CCutRBottom bottom(CRect(), &stock, &strip);
    EXPECT_EQ(bottom.LayoutContent(CRect(0, 0, 300, 600), &strip, 0), 0);
    EXPECT_TRUE(bottom.CreatedPanels().empty());

    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    bottom.SelectPanel(40002);
    // Choosing a tab does not send at once but leaves a request timer pending. It is discarded
    // next, together with the recorded notifications and redraws, so that anything seen after the
    // second SelectPanel can come from that call alone.
    EXPECT_NE(PendingRequestTimerId(), 0u);
    DiscardPendingRequests();
    strip.notified.clear();
    strip.redrawn.clear();
    const size_t created = bottom.CreatedPanels().size();
    // Choosing the current tab again must be free of effects: no request, no notification, no
    // redraw and no further panel. Tests that need a tab's opening requests therefore have to come
    // from another tab.
    EXPECT_EQ(bottom.SelectPanel(40002), 0);
    EXPECT_EQ(PendingRequestTimerId(), 0u);
    EXPECT_TRUE(strip.notified.empty());
    EXPECT_TRUE(strip.redrawn.empty());
    EXPECT_EQ(bottom.CreatedPanels().size(), created);
}

TEST_F(RightPanelTest, TheStripTheTopPanelAndTheTabAreaStackDown) {
    // The tab is chosen before the rectangle is set, so the layout runs with a current command.
    // The strip starts at 0, the top panel begins where the strip ends, and the price table begins
    // where the top panel ends.
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40002);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    CDrawRStockTitle* title = bottom.StatusStrip();
    CVqDrawObj* top = bottom.GetTopPanel();
    CDrawRStockPrice* table = bottom.GetPriceLevelTable();
    ASSERT_TRUE(title && top && table);
    // GetTopPanel answers with the panel now on top, whereas FiveLevelPanel(1) names one
    // particular panel. For this stock they are the same object.
    EXPECT_EQ(top, bottom.FiveLevelPanel(1));
    EXPECT_EQ(title->m_rect.top, 0);
    EXPECT_EQ(top->m_rect.top, title->m_rect.bottom);
    EXPECT_EQ(table->m_rect.top, top->m_rect.bottom);
    // The area is 600 high and the table ends at 596, four pixels above the lower edge. The double
    // click below at y 590 thus still falls within the table.
    EXPECT_EQ(table->m_rect.bottom, 600 - 1 - 3);
    EXPECT_TRUE(title->IsVisible() && top->IsVisible() && table->IsVisible());

    // A double click maximises the tab: one pixel under the strip, no top.
    bottom.OnLButtonDblClk(0, 150, 590, 0);
    // The maximised state is asked for by tab command. The second double click at the same point
    // clears it, and the table returns to the lower edge of the top panel.
    EXPECT_TRUE(bottom.IsMaximised(40002));
    EXPECT_EQ(table->m_rect.top, title->m_rect.bottom + 1);
    EXPECT_FALSE(top->IsVisible());
    bottom.OnLButtonDblClk(0, 150, 590, 0);
    EXPECT_FALSE(bottom.IsMaximised(40002));
    EXPECT_EQ(table->m_rect.top, top->m_rect.bottom);
    EXPECT_TRUE(top->IsVisible());
}

TEST_F(RightPanelTest, TypeNineteenPutsTheTopPanelAtTheTopWithoutTheStrip) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    // The type is set before the rectangle because the layout depends on it. The strip still
    // exists for type 19, but it is hidden and takes no height, so the top panel starts at 0
    // instead of under it.
    bottom.SetPanelType(19);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    ASSERT_NE(bottom.GetTopPanel(), nullptr);
    EXPECT_EQ(bottom.GetTopPanel()->m_rect.top, 0);
    EXPECT_FALSE(bottom.StatusStrip()->IsVisible());
}

TEST_F(RightPanelTest, CompactHostsGetNoTopPanelOnTheTickTab) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40000);
    // The tab 40000 gives the host its five-level panel first, so that the null found after the
    // flag and the change to 40001 is a real change of state.
    ASSERT_NE(bottom.GetFiveLevelPanel1(), nullptr);
    strip.SetHostFlag(0x1000000, FALSE);
    bottom.SelectPanel(40001);
    EXPECT_EQ(bottom.GetFiveLevelPanel1(), nullptr);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    EXPECT_EQ(bottom.GetTopPanel(), nullptr);
    // GetFiveLevelPanel1 gives null on this tab, but FiveLevelPanel(1) still yields an object.
    // What keeps it off the page is that it is not visible, so code that uses the second accessor
    // cannot take a non-null result as a sign that the panel is shown.
    EXPECT_FALSE(bottom.FiveLevelPanel(1)->IsVisible());
}

TEST_F(RightPanelTest, TheIndexTrendShowsTheMajorIndexOfTheStocksExchange) {
    // Neither index is in this market: the trend shows the stock itself.
    CCutRBottom bottom(CRect(), &stock, &strip);
    CCutStockTrend* trend = bottom.GetIndexTrend();
    ASSERT_NE(trend, nullptr);
    // With no major index to be found, the trend takes the page's own record instead of being left
    // without one.
    EXPECT_EQ(trend->GetStockRecord()->GetCode(), "600000");
    EXPECT_EQ(trend->GetName(), "[个股-右小图指]");
    // TestState gives back the matching bits, not a plain yes or no. Comparing with the full mask
    // demands the three bits 0x10000000, 0x80000 and 0x4000 together, where a bare truth test
    // would pass on one of them.
    EXPECT_TRUE(trend->TestState(0x10084000) == 0x10084000);
}

// ---- requests and stock changes ----

TEST_F(RightPanelTest, TheTopPanelsRequestGoesFirstAndAllGoOutAsOneGroup) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40002);
    DiscardPendingRequests();
    RequestStockList codes;
    RequestPacketList packets;
    // The tab's own packet is the return value, while packets that must go out with it are
    // appended to the list. Here the list gets the top panel's 0x0201 and the result is the tab's
    // 0x0601. Nothing is sent by building them.
    RequestPacket main = bottom.BuildTabRequests(NextRequestSerial(1), 40000, codes, packets);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(TypeOf(packets[0]), 0x0201);
    EXPECT_EQ(packets[0].size(), 28u);
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(TypeOf(main), 0x0601);

    std::vector<std::vector<BYTE>> sent;
    // The bytes are copied into a vector for each send, so one entry stands for one group on the
    // wire, however many packets it holds.
    SetServerRequestRecorder([&](const void* data, int length, int, int) {
        sent.emplace_back(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
        return 1;
    });
    bottom.RequestData();
    // RequestData just starts the timer. Firing it by hand sends what was gathered, and the two
    // packets seen above arrive as a single send.
    OnRequestTimer(PendingRequestTimerId());
    EXPECT_EQ(sent.size(), 1u);

    // Embedded hosts ask nothing.
    strip.SetHostFlag(2, FALSE);
    bottom.RequestData();
    // The timer was used up by the call above, so an id of zero here means that the embedded host
    // started no new one.
    EXPECT_EQ(PendingRequestTimerId(), 0u);
}

// The index tab shows Shanghai's index with its information panel on top:
// that panel's quote is asked for when the tab opens, and a new stock of
// the page leaves the panel on the index.
TEST_F(RightPanelTest, TheIndexTabAsksForTheIndexInformationItShowsOverItsTrend) {
    // The two kinds split the code list of the section by start and count: the index kind takes
    // one entry from position 0, the share kind two entries from position 1. The three codes below
    // must stay in that order.
    MarketKindInfo indexKind = MakeKind("指数", 0x1100, 0, 1);
    MarketKindInfo stocks = MakeKind("A股", kStockType, 1, 2);
    indexKind.m_nPriceUnit = stocks.m_nPriceUnit = 100;
    ASSERT_EQ(1, Apply(BuildSection(0x1100, kTradingDate, {indexKind, stocks},
                                    {MakeCode(0x1100, "1A0001", "上证指数"), MakeCode(kStockType, "600000", "浦发银行"),
                                     MakeCode(kStockType, "600001", "邯郸钢铁")}),
                       3));
    // The exchange number 17 is 0x11, the high byte of the section's market 0x1100. The check
    // makes sure that the index can be found before the tab is opened; otherwise the trend would
    // fall back to the stock itself.
    ASSERT_NE(GetMajorIndexStock(17), nullptr);
    const StockCode indexCode = Code(0x1100, "1A0001");

    CCutRBottom bottom(CRect(0, 0, 300, 600), &stock, &strip);
    // Another tab is opened first and its requests are dropped, so that the move to 40004 is a
    // real change and what is recorded afterwards belongs to the index tab.
    bottom.SelectPanel(40001);
    DiscardPendingRequests();
    std::vector<std::vector<BYTE>> sent;
    SetServerRequestRecorder([&](const void* data, int length, int, int) {
        sent.emplace_back(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
        return 1;
    });
    bottom.SelectPanel(40004);
    OnRequestTimer(PendingRequestTimerId());
    auto* info = dynamic_cast<CDrawRTable*>(bottom.GetTopPanel());
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetStockRecord(), nullptr);
    EXPECT_TRUE(IsSameStockCode(&info->GetStockRecord()->m_code, &indexCode));
    // A 0x0201 of the index keyed by the information panel went out.
    bool asked = false;
    // One send can hold several packets back to back, so the search tries each byte offset instead
    // of walking packet lengths. A match needs 16 bytes: the type at 0, the key handle at 4 and
    // the stock code at 8. Asking for the panel's own key as well keeps another panel's request
    // for the index from counting.
    for (const std::vector<BYTE>& group : sent)
        for (size_t at = 0; at + 16 <= group.size(); ++at)
            if (LoadUnaligned<WORD>(&group[at]) == 0x0201 && LoadUnaligned<DWORD>(&group[at + 4]) == info->GetKeyHandle() &&
                std::memcmp(&group[at + 8], &indexCode, sizeof(StockCode)) == 0)
                asked = true;
    EXPECT_TRUE(asked) << "the information panel's quote was not asked for";
    // The index joins the pushed codes, so its trend goes on with the market.
    bool pushed = false;
    for (const std::vector<BYTE>& group : sent)
        for (size_t at = 0; at + 20 <= group.size(); ++at) {
            // In a 0x0A01 packet the number of codes is a 16-bit value at offset 16, and the codes
            // follow from offset 20 in steps of 8 bytes.
            if (LoadUnaligned<WORD>(&group[at]) != 0x0A01) continue;
            const int count = LoadUnaligned<int16_t>(&group[at + 16]);
            // The count is not relied on alone, because the bytes at this offset may match the
            // type by chance. The code at i ends at 28 + 8 * i, so the second one (i = 1) needs 36
            // bytes from the packet's start.
            for (int i = 0; i < count && at + 28 + 8 * static_cast<size_t>(i) <= group.size(); ++i)
                if (std::memcmp(&group[at + 20 + 8 * static_cast<size_t>(i)], &indexCode, sizeof(StockCode)) == 0)
                    pushed = true;
        }
    EXPECT_TRUE(pushed) << "the index is not in the pushed codes";

    StockInfo next;
    next.m_code = Code(kStockType, "600001");
    bottom.ChangeStock(&next);
    // The same object must still be on top; a rebuilt panel would fail here even if it showed the
    // index.
    ASSERT_EQ(bottom.GetTopPanel(), info);
    EXPECT_TRUE(IsSameStockCode(&info->GetStockRecord()->m_code, &indexCode)) << "the panel stays on the index";
}

TEST_F(RightPanelTest, TheSameStockIsIgnoredUnlessTheActiveObjectShowsAHistoryDay) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40002);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    strip.notified.clear();
    // The records are compared before any work is done, so handing in the current stock sends no
    // notification to the host.
    bottom.ChangeStock(&stock);
    EXPECT_TRUE(strip.notified.empty());

    CDrawRStockPrice history(CRect(), RECT{});
    // The bit 0x800000 marks an object as showing a history day. With such an object active, the
    // same stock has to be taken again, since the page is not on the current day.
    history.SetState(0x800000);
    strip.m_pActiveObj = &history;
    bottom.ChangeStock(&stock);
    EXPECT_FALSE(strip.notified.empty());
    // The host outlives the local object, so the raw pointer is taken back before the test ends.
    strip.m_pActiveObj = nullptr;

    StockInfo another;
    another.m_code = other;
    bottom.ChangeStock(&another);
    // The new stock has to reach both the strip, whose first row carries the code as its caption,
    // and the table on the current tab.
    EXPECT_EQ(bottom.StatusStrip()->m_arrRowLayouts.GetAt(0)->caption, CString("600001"));
    EXPECT_EQ(bottom.GetPriceLevelTable()->GetStockRecord()->GetCode(), "600001");
}

// ---- ownership ----

TEST_F(RightPanelTest, DestroyedPanelsLeaveTheHostsListsSoLaterAnswersAndPaintsMissThem) {
    auto manager = Manager(4, &stock);
    CCutRBottom* bottom = manager->GetBottomPanel();
    manager->SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    // These accessors make sure that the five-level panel and the commodity trend exist, so their
    // removal is covered as well as that of the panels behind the commands below.
    ASSERT_NE(bottom->FiveLevelPanel(1), nullptr);
    ASSERT_NE(bottom->CommodityTrend(), nullptr);
    // A unit keeps its figure as the trend does; a broker panel is a table.
    for (int command : {40008, 40055, 40035, 40014}) manager->OnPanelCommand(command);
    manager->OnPanelCommand(40003);
    // The host must have something registered at this point, or the empty lists after the reset
    // would prove nothing.
    EXPECT_FALSE(strip.GetAnswerTargets().empty());

    // Destroying the manager takes the bottom panel and its children with it. Each of them has to
    // withdraw from the host first, since the host keeps raw pointers and does not own the panels.
    manager.reset();
    for (CVqDrawObj* object : strip.GetObjectList()) ADD_FAILURE() << "still listed: " << object;
    EXPECT_TRUE(strip.GetAnswerTargets().empty());
    // A push for the stock is handed round and the object list is painted after the panels are
    // gone. An entry left behind in either list would be used through a dangling pointer here.
    std::vector<BYTE> push = Answer(0x0A01, 1, StockCode{}, 1, Record(stock.m_code, Quote{}));
    const CommNotify n = Notify(push);
    strip.HandAnswerToObjects(&n);
    CRecordingDC dc(300, 600);
    for (CVqDrawObj* object : strip.GetObjectList()) object->DrawContent(&dc, 0);
}

TEST_F(RightPanelTest, HiddenPanelsGetTheAnswersThroughTheHostOnce) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40000);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    CDrawRBuySellLevels* five = bottom.FiveLevelPanel(1);
    ASSERT_NE(five, nullptr);
    // The panel is hidden but stays registered with the host, and answers are handed out by
    // registration and not by visibility.
    five->SetVisible(FALSE, &strip, TRUE);
    std::vector<BYTE> push = Answer(0x0A01, 1, StockCode{}, 1, Record(stock.m_code, Quote{}));
    StoreUnaligned<int32_t>(&push[16], 1);
    const CommNotify n = Notify(push);
    strip.HandAnswerToObjects(&n);
    // The cell shows the pushed quote although the panel was hidden when it arrived, so showing it
    // again needs no new request to be up to date.
    EXPECT_EQ(Cell(*five, 11), "+10.50");
}

// ---- alarm pane ----

TEST_F(RightPanelTest, OnlyTheUnusualMovementPageSubscribesOnceAndAgainOnANewKindMask) {
    std::vector<std::vector<BYTE>> sent;
    SetServerRequestRecorder([&](const void* data, int length, int, int) {
        sent.emplace_back(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
        return 1;
    });
    RequestStockList codes;
    RequestPacketList packets;
    // These two pages stay silent both on the first build and after a change of the mask, and
    // SetKindMask sends nothing for them either.
    for (int key : {40036, 40037}) {
        CDrawRAlarmPane pane(key);
        EXPECT_TRUE(pane.BuildRequests(3, codes, packets).empty());
        pane.SetKindMask(12);
        EXPECT_TRUE(pane.BuildRequests(3, codes, packets).empty());
    }
    EXPECT_TRUE(sent.empty());

    CDrawRAlarmPane pane(40038);
    const RequestPacket first = pane.BuildRequests(7, codes, packets);
    // The packet carries the serial in byte 2 and the kind mask in the four bytes at offset 24.
    // The mask is -1 until one is set, and the value 12 set below turns up at the same offset.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(TypeOf(first), 0x0A0C);
    EXPECT_EQ(first[2], 7);
    EXPECT_EQ(first[3], 4);
    EXPECT_EQ(LoadUnaligned<int16_t>(&first[16]), 2);
    EXPECT_EQ(LoadUnaligned<int32_t>(&first[24]), -1);
    EXPECT_EQ(LoadUnaligned<int32_t>(&first[32]), 100);
    // The pane remembers that it has subscribed, so a later build gives an empty packet even under
    // a new serial.
    EXPECT_TRUE(pane.BuildRequests(8, codes, packets).empty());
    pane.SetKindMask(12);
    // A new mask goes out straight from SetKindMask, without BuildRequests or the request timer.
    // It also counts as the subscription, so the build that follows stays empty.
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 36u);
    EXPECT_EQ(LoadUnaligned<int32_t>(&sent[0][24]), 12);
    EXPECT_TRUE(pane.BuildRequests(9, codes, packets).empty());

    pane.ChangeStock(&stock);
    // A null record is ignored and the pane keeps the stock it had.
    pane.ChangeStock(nullptr);
    EXPECT_EQ(pane.GetStockRecord()->GetCode(), "600000");
}

TEST_F(RightPanelTest, TheAlarmPaneKeepsTheViewsDrawingOutOfItsRectangle) {
    CDrawRAlarmPane pane(40036);
    pane.m_rect = CRect(20, 20, 60, 60);
    CRecordingDC dc(100, 100);
    const CRect all(0, 0, 100, 100);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    // DrawContent leaves its rectangle excluded from the context's clipping. The black fill that
    // follows covers the whole surface but misses 20 to 60, so the point (40, 40) stays white
    // while (10, 10) turns black. Whatever the page draws after the pane is kept out in the same
    // way.
    pane.DrawContent(&dc, 0);
    dc.FillSolidRect(&all, RGB(0, 0, 0));
    const ImageData image = dc.GetImageData();
    EXPECT_EQ(image.ColorAt(40, 40), RGB(255, 255, 255));
    EXPECT_EQ(image.ColorAt(10, 10), RGB(0, 0, 0));
}

// ---- the tick tabs ----

TEST_F(RightPanelTest, ShenzhenStocksShowTheTickPanelWithTradeCountsShanghaiOnesWithout) {
    StockInfo shenzhen;
    shenzhen.m_code = Code(0x1201, "000001");
    // The expected layout mode goes with the market of the record: 1 for the code of market
    // 0x1201, 0 for the fixture's stock.
    for (const auto& [record, mode] : {std::pair{&shenzhen, 1}, std::pair{&stock, 0}}) {
        CCutRBottom bottom(CRect(), record, &strip);
        bottom.SelectPanel(40001);
        bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
        ASSERT_NE(bottom.GetLowerPanel(), nullptr);
        EXPECT_EQ(bottom.GetLowerPanel()->m_nLayoutMode, mode);
        // The next round builds a new panel on the same host, so requests left over from this one
        // are dropped while its panel still exists.
        DiscardPendingRequests();
    }
}

TEST_F(RightPanelTest, ADoubleClickMaximisesTheTickTabAndAnotherRestoresIt) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40001);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    CDrawRStockTicks* ticks = bottom.GetLowerPanel();
    CVqDrawObj* top = bottom.GetTopPanel();
    ASSERT_TRUE(ticks && top);
    // The edge is kept as a number because the top panel is hidden while the tab is maximised, and
    // the restored position must equal the one from before.
    const int under = top->m_rect.bottom;
    EXPECT_EQ(ticks->m_rect.top, under);
    // The host learns the tick area through a notification, and what it was told has to agree with
    // the panel's real position.
    EXPECT_EQ(strip.tickArea.top, under);
    bottom.OnLButtonDblClk(0, 150, 590, 0);
    EXPECT_EQ(ticks->m_rect.top, bottom.StatusStrip()->m_rect.bottom + 1);
    EXPECT_FALSE(top->IsVisible());
    EXPECT_TRUE(ticks->IsVisible());
    bottom.OnLButtonDblClk(0, 150, 590, 0);
    EXPECT_EQ(ticks->m_rect.top, under);
    EXPECT_TRUE(top->IsVisible());
}

TEST_F(RightPanelTest, CompactHostsShowOnlyTheTickPanelAndFuturesHaveNoPlainTickPanel) {
    StockInfo shenzhen;
    shenzhen.m_code = Code(0x1201, "000001");
    // The flag is set before the panel is built. On such a host the status strip is not merely
    // hidden but absent, so code that reaches for it has to allow for null.
    strip.SetHostFlag(0x1000000, FALSE);
    CCutRBottom bottom(CRect(), &shenzhen, &strip);
    bottom.SelectPanel(40001);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    EXPECT_EQ(bottom.GetTopPanel(), nullptr);
    ASSERT_NE(bottom.GetLowerPanel(), nullptr);
    EXPECT_TRUE(bottom.GetLowerPanel()->IsVisible());
    EXPECT_EQ(bottom.StatusStrip(), nullptr);

    StockInfo futures;
    futures.m_code = Code(0x4101, "IF2401");
    CCutRBottom other(CRect(), &futures, &strip);
    other.SelectPanel(40010);
    // The tab is chosen without a rectangle, since the question is whether the panel gets made at
    // all and not where it lies.
    EXPECT_EQ(other.GetTickPanel0(), nullptr);
}

TEST_F(RightPanelTest, TheForeignTickPanelSwitchesBetweenDepthAndOtherGroups) {
    StockInfo depth, plain;
    depth.m_code = Code(0x5901, "CL01");
    plain.m_code = Code(0x5101, "GC01");
    CCutRBottom bottom(CRect(), &depth, &strip);
    bottom.SelectPanel(40025);
    ASSERT_NE(bottom.GetTickPanelF(), nullptr);
    // The layout mode is worked out again on each change of stock: 2 for market 0x5901, 3 for
    // 0x5101, and 2 again on the way back. A mode fixed when the panel was made would fail on the
    // second step.
    EXPECT_EQ(bottom.GetTickPanelF()->m_nLayoutMode, 2);
    bottom.ChangeStock(&plain);
    EXPECT_EQ(bottom.GetTickPanelF()->m_nLayoutMode, 3);
    bottom.ChangeStock(&depth);
    EXPECT_EQ(bottom.GetTickPanelF()->m_nLayoutMode, 2);
}

TEST_F(RightPanelTest, TheTickRequestFollowsTheFiveLevelRequestWithTheRowsItCanShow) {
    // The number asked for has a floor: none or one row still asks for 18, while twenty rows ask
    // for 22, two more than can be shown.
    struct Case {
        const char* name;
        int rows;
        int asked;
    } cases[] = {{"no rows", 0, 18}, {"one row", 1, 18}, {"twenty rows", 20, 22}};
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40001);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    DiscardPendingRequests();
    CDrawRStockTicks* ticks = bottom.GetLowerPanel();
    ASSERT_NE(ticks, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row count is written straight into the panel in place of the one its layout worked
        // out, which lets one panel serve the three cases.
        ticks->m_nRows = c.rows;
        RequestStockList codes;
        RequestPacketList packets;
        const RequestPacket main = bottom.BuildTabRequests(9, 40000, codes, packets);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(TypeOf(packets[0]), 0x0201);
        EXPECT_EQ(packets[0].size(), 28u);
        // The request is 36 bytes long, with the serial in byte 2, the panel's key handle at 4,
        // the stock code in the 8 bytes from 20 and the number of ticks as a 16-bit value at 28.
        ASSERT_EQ(main.size(), 36u);
        EXPECT_EQ(TypeOf(main), 0x0603);
        EXPECT_EQ(main[2], 9);
        EXPECT_EQ(LoadUnaligned<DWORD>(&main[4]), ticks->GetKeyHandle());
        EXPECT_EQ(LoadUnaligned<int16_t>(&main[16]), 2);
        EXPECT_EQ(std::memcmp(&main[20], &stock.m_code, 8), 0);
        EXPECT_EQ(LoadUnaligned<int16_t>(&main[28]), c.asked);
    }

    // A hidden page loads no ticks.
    strip.window.ShowWindow(SW_HIDE);
    RequestStockList codes;
    RequestPacketList packets;
    // The window was hidden after the panel had been laid out, so the check is made when the
    // request is built and does not rest on the layout.
    EXPECT_TRUE(bottom.BuildTabRequests(9, 0, codes, packets).empty());
}

TEST_F(RightPanelTest, HongKongStocksSubscribeToTheDetailPushAfterTheTickRequest) {
    CCutRBottom bottom(CRect(), &hk, &strip);
    bottom.SelectPanel(40001);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    RequestStockList codes;
    RequestPacketList packets;
    // The tick request is the return value and the detail subscription goes into the list. The
    // latter is 28 bytes long: a head of 20 bytes with the count 1 at offset 16, then the one
    // 8-byte code.
    const RequestPacket main = bottom.BuildTabRequests(4, 0, codes, packets);
    ASSERT_EQ(main.size(), 36u);
    EXPECT_EQ(TypeOf(main), 0x0603);
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_EQ(packets[0].size(), 28u);
    EXPECT_EQ(TypeOf(packets[0]), 0x0A06);
    EXPECT_EQ(LoadUnaligned<int16_t>(&packets[0][16]), 1);
    EXPECT_EQ(std::memcmp(&packets[0][20], &hk.m_code, 8), 0);
}

TEST_F(RightPanelTest, TheHistoryDayViewerAsksForThatDaysTicks) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SelectPanel(40001);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    // The day is not passed to the bottom panel. It finds it through the host, whose current cut
    // is this trend and whose mode is set to 2 below.
    CCutStockTrend day(CRect(), &strip, &stock, trendstate::kPage);
    IntradayDayHead head;
    head.date = 20240103;
    day.SetHistoryTrendDay(&head);
    strip.m_pCurrentCut = &day;
    strip.SetHostMode(2);
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket main = bottom.BuildTabRequests(4, 0, codes, packets);
    // The pointer is taken back right after the build and before the assertions: a failed ASSERT
    // leaves the test at once, and the host would then keep the address of a destroyed trend.
    strip.m_pCurrentCut = nullptr;
    // The packet is 8 bytes longer than the 36 of the current day's request. Offset 28, which
    // holds the number of ticks there, is -1 here, and the date follows at 32 as the decimal
    // number 20240103.
    ASSERT_EQ(main.size(), 44u);
    EXPECT_EQ(TypeOf(main), 0x0604);
    EXPECT_EQ(LoadUnaligned<int16_t>(&main[16]), 3);
    EXPECT_EQ(LoadUnaligned<int16_t>(&main[28]), -1);
    EXPECT_EQ(LoadUnaligned<int32_t>(&main[32]), 20240103);
}

TEST_F(RightPanelTest, ThePriceStatisticsTabLeavesTenPixelsMoreWithDisplayOptionFour) {
    // One run sets up a style with the given option, loads it, lays the statistics tab out in a
    // 600 pixel strip and returns the lower edge of its panel, or -1 if there is none.
    auto bottomOf = [&](DWORD option) {
        // The settings are written under a scratch folder, so the run depends on no existing
        // window style. The folder has to be set before GetDirectory is asked for the settings
        // path.
        SetProgramFolder(testsupport::MakeScratchDir("price_stats").c_str());
        const CString ini = GetDirectory(DIR_SETTING) + "windowstyle.ini";
        CString id;
        id.Format("%lu", static_cast<unsigned long>(option));
        const CString style = "style" + id;  // a new name each time: the style is taken over
        WritePrivateProfileString("页面风格", "当前风格", style, ini);
        WritePrivateProfileString(style, "风格ID", id, ini);
        GetEnvironment()->LoadWindowStyle();
        // This confirms that the option was really loaded; without it, equal results from the two
        // runs could just mean that the file was not read.
        EXPECT_EQ(GetEnvironment()->IsOptionSet(0x04), option & 0x04);
        StockInfo foreign;
        foreign.m_code = Code(0x5101, "GC01");
        CCutRBottom bottom(CRect(), &foreign, &strip);
        bottom.SetPanelType(3);
        bottom.SelectPanel(40024);
        bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
        CVqDrawObj* stats = bottom.GetTabPanel(40024);
        return stats ? stats->m_rect.bottom : -1;
    };
    // The table ends on a whole row within the area it is given.
    const int plain = bottomOf(0);
    // The full area ends at 599, one pixel above the strip's edge, and with the option at 589.
    // Because the table stops on a whole row, the lower edge is checked as a range: 590 to 599
    // without the option, at most 589 with it.
    EXPECT_GT(plain, 589);
    EXPECT_LE(plain, 599);
    EXPECT_LE(bottomOf(0x04), 589);
}

// ---- the panels of other markets, the units and the broker queues ----

TEST_F(RightPanelTest, TheTopPanelFollowsTheMarketClass) {
    // The expected class is held by reference because type_info cannot be copied; the objects that
    // typeid yields last for the whole program.
    struct Case {
        const char* name;
        WORD market;
        DWORD hostFlags;
        const std::type_info& top;
    } cases[] = {
        {"futures", 0x4101, 0, typeid(CDrawRFuturesInfo)},
        {"futures of a depth group", 0x4401, 0, typeid(CDrawRFuturesInfo)},
        {"foreign exchange", 0x8101, 0, typeid(CDrawRForexQuote)},
        {"Hong Kong", 0x2101, 0, typeid(CDrawRHKFiveLevels)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockInfo record;
        record.m_code = Code(c.market, "X01");
        CCutRBottom bottom(CRect(), &record, &strip);
        bottom.SetPanelType(3);
        bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
        ASSERT_NE(bottom.GetTopPanel(), nullptr);
        // Applied to the dereferenced pointer, typeid gives the class of the object itself. The
        // match is exact, so a class derived from the expected one would fail where a dynamic_cast
        // would let it pass.
        EXPECT_EQ(typeid(*bottom.GetTopPanel()), c.top);
        EXPECT_TRUE(bottom.GetTopPanel()->IsVisible());
        if (auto* info = dynamic_cast<CDrawRFuturesInfo*>(bottom.GetTopPanel())) {
            EXPECT_EQ(info->IsDepthLayout(), c.market == 0x4401) << "built with the stock for the depth groups";
        }
    }
}

TEST_F(RightPanelTest, EveryTabOfAnotherMarketGetsItsPanelInTheTabArea) {
    CCutRBottom bottom(CRect(), &hk, &strip);
    bottom.SetPanelType(3);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    EXPECT_EQ(bottom.GetHkTextQuote1(), nullptr) << "made only on its own tab";
    for (int command : {40012, 40013, 40014, 40015, 40016, 40017, 40018, 40019, 40020, 40021, 40022, 40023, 40024,
                        40028}) {
        SCOPED_TRACE(command);
        bottom.SelectPanel(command);
        CVqDrawObj* panel = bottom.GetTabPanel(command);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsVisible());
        // The panel may not reach up into the status strip, whichever tab is open.
        EXPECT_GE(panel->m_rect.top, bottom.StatusStrip()->m_rect.bottom);
        // The panels of the tabs visited earlier stay in the created list, so the check grows with
        // each round. The strip and the top panel are left out because they may be seen beside a
        // tab.
        for (CVqDrawObj* other : bottom.CreatedPanels()) {
            if (other != panel && other != bottom.StatusStrip() && other != bottom.GetTopPanel()) {
                EXPECT_FALSE(other->IsVisible()) << "one tab panel at a time";
            }
        }
    }
    // The two tabs use separate objects of the same class that differ in their form, 1 for 40019
    // and 0 for 40022, so one tab's panel cannot stand in for the other's.
    EXPECT_NE(dynamic_cast<CDrawRHKStaticData*>(bottom.GetTabPanel(40019)), bottom.GetTabPanel(40022));
    EXPECT_EQ(dynamic_cast<CDrawRHKStaticData*>(bottom.GetTabPanel(40019))->GetForm(), 1);
    EXPECT_EQ(dynamic_cast<CDrawRHKStaticData*>(bottom.GetTabPanel(40022))->GetForm(), 0);
}

TEST_F(RightPanelTest, TheIndicatorUnitsAreTheTabCutsOfTheirTabs) {
    CCutRBottom bottom(CRect(), &stock, &strip);
    bottom.SetPanelType(3);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &strip);
    bottom.SelectPanel(40008);
    // Units are fetched by their chart kind and tabs by their command: kind 1 belongs to tab 40008
    // and kind 8 to tab 40055.
    CCutRSubChart* cost = bottom.GetIndicatorUnit(1);
    ASSERT_NE(cost->GetFigure(), nullptr);
    EXPECT_EQ(bottom.GetTabCut(40008), cost->GetFigure());
    EXPECT_STREQ(cost->GetName().GetString(), "[个股-右小图成]");
    EXPECT_TRUE(cost->IsVisible());
    EXPECT_EQ(cost->m_rect.top, 0) << "from the top, under the shown strip";
    const auto& drawn = strip.GetObjectList();
    // The figure has to be in the host's own object list, since that is the list the page paints
    // from; being held by the unit is not enough.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), cost->GetFigure()), drawn.end());

    bottom.SelectPanel(40055);
    CCutRSubChart* pie = bottom.GetIndicatorUnit(8);
    EXPECT_EQ(pie->IsTabActive(), 1);
    // This unit is active but offers no figure as the tab's cut, so a host notification has nobody
    // to go to and returns 0.
    EXPECT_EQ(bottom.GetTabCut(40055), nullptr);
    EXPECT_EQ(bottom.OnHostNotify(1, 2), 0);
    bottom.SelectPanel(40001);
    EXPECT_EQ(pie->IsTabActive(), 0) << "leaving the tab deactivates its unit";

    bottom.SelectPanel(40035);
    ASSERT_NE(bottom.GetTabPanel(40035), nullptr);
    EXPECT_TRUE(bottom.GetTabPanel(40035)->IsVisible());
    bottom.ChangeStock(&index);
    // The change of stock has to reach the unit behind tab 40035 as well as the tables.
    EXPECT_TRUE(SameStockRecord(bottom.GetOrderSizeUnit()->GetStockRecord(), &index));
}

TEST_F(RightPanelTest, SubChartRegionsEnterOnlyTheirChartsInTheSink) {
    // This region is held by pointer so that it can be destroyed in the middle of the test, while
    // the later one still has its chart in the sink.
    auto cost = std::make_unique<CCutRSubChart>(CRect(), &stock, &strip, CCutRSubChart::kCostChart);
    std::vector<CVqBase*> list;
    CVqBase owner;
    // AddFigure makes the chart, appends it to the list and enters it as a child of the owner
    // under the command's id. Both the list and the owner may be null, as in the calls further
    // down.
    CDrawTechKLine* chart = cost->AddFigure(40008, &list, &owner);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(list, std::vector<CVqBase*>{chart});
    EXPECT_EQ(owner.FindChildById(40008), chart);
    // The argument decides what is returned, the region itself for 0 and the figure for 1. The
    // chart is entered in the sink even when the region is what comes back.
    EXPECT_EQ(cost->RegisterFigure(0), cost.get());
    EXPECT_EQ(sink.GetSmallChartFigure(), chart);

    // The indicator chart keeps the upper two thirds and its own slot.
    CCutRSubChart indicator(CRect(), &stock, &strip, CCutRSubChart::kIndicatorChart);
    CDrawTechKLine* lines = indicator.AddFigure(40051, nullptr, nullptr);
    ASSERT_NE(lines, nullptr);
    indicator.SetRectOnHost(CRect(0, 0, 300, 100), &strip);
    // Two thirds of the height of 100 are cut down to a whole 66 pixels, over the full width.
    EXPECT_EQ(lines->m_rect, CRect(0, 0, 300, 66));
    EXPECT_EQ(indicator.RegisterFigure(1), lines);
    EXPECT_EQ(sink.GetIndicatorFigure(), lines);
    EXPECT_EQ(sink.GetSmallChartFigure(), chart);

    for (int mode : {4, 8}) {
        SCOPED_TRACE(mode);
        CCutRSubChart empty(CRect(), &stock, &strip, mode);
        // Kinds 4 and 8 have no figure: nothing is made or drawn, and registering them leaves the
        // charts already held in both slots of the sink alone.
        EXPECT_EQ(empty.AddFigure(mode == 4 ? 40056 : 40055, &list, nullptr), nullptr);
        EXPECT_EQ(empty.RegisterFigure(1), nullptr);
        empty.SetRectOnHost(CRect(0, 0, 300, 100), &strip);
        CRecordingDC dc(300, 100);
        empty.DrawContent(&dc, 0);
        EXPECT_TRUE(dc.Calls().empty());
        EXPECT_EQ(sink.GetSmallChartFigure(), chart);
        EXPECT_EQ(sink.GetIndicatorFigure(), lines);
    }

    // A region that goes takes its own chart out, and only its own.
    CCutRSubChart later(CRect(), &stock, &strip, CCutRSubChart::kCostChart);
    CDrawTechKLine* shown = later.AddFigure(40008, nullptr, nullptr);
    // The later region takes over the slot that the first one's chart held. When the first region
    // goes, it has to compare before clearing, or it would wipe out a chart that is not its own.
    later.RegisterFigure(1);
    cost.reset();
    EXPECT_EQ(sink.GetSmallChartFigure(), shown);
    later.DeleteContents();
    EXPECT_EQ(sink.GetSmallChartFigure(), nullptr);
}

// Builds an answer with one record: a 20-byte head with the type at 0, the code at 8 and the
// record count at 16, then a 20-byte record head with the code at 20 and the number of brokers at
// 36, then 8 bytes per broker. Two brokers make 56 bytes.
std::vector<BYTE> BrokerAnswer(const StockCode& code, std::initializer_list<const char*> brokers) {
    std::vector<BYTE> p(20 + 20 + 8 * brokers.size(), 0);
    StoreUnaligned<WORD>(&p[0], 0x0A05);
    std::memcpy(&p[8], &code, sizeof(code));
    StoreUnaligned<int32_t>(&p[16], 1);
    std::memcpy(&p[20], &code, sizeof(code));
    StoreUnaligned<int32_t>(&p[36], static_cast<int32_t>(brokers.size()));
    size_t at = 40;
    for (const char* broker : brokers) {
        // Exactly four characters are copied without a terminator, so each string passed in must
        // have at least four.
        std::memcpy(&p[at], broker, 4);
        StoreUnaligned<int16_t>(&p[at + 4], 1);
        at += 8;
    }
    return p;
}

TEST_F(RightPanelTest, BrokerNamesAndCodesSwitchTheTabAndKeepTheQueue) {
    auto manager = Manager(3, &hk);
    CCutRBottom* bottom = manager->GetBottomPanel();
    ASSERT_NE(bottom, nullptr);
    manager->OnPanelCommand(40014);
    // The first argument is the side and the second picks codes (0) or names (1). They are two
    // panels on two tabs, 40014 and 40016, with a list each.
    CDrawRHKBrokerQueue* codes = bottom->GetHkBrokerQueue(1, 0);
    EXPECT_EQ(codes->GetSide(), 1);
    RequestStockList list;
    RequestPacketList packets;
    const RequestPacket asked = codes->BuildRequests(6, list, packets);
    ASSERT_EQ(asked.size(), 28u);
    EXPECT_EQ(TypeOf(asked), 0x0A05);
    Feed(*codes, BrokerAnswer(hk.m_code, {"1234", "5678"}));
    // The panel keeps the record without the packet's head: 20 bytes of record head and 8 for each
    // of the two brokers.
    ASSERT_EQ(codes->BrokerList().size(), 20u + 16u);

    EXPECT_EQ(manager->OnCommand(29987, 0), 0);
    EXPECT_EQ(manager->OnCommand(29989, 0), 1);  // "English Broker Name"
    EXPECT_TRUE(bottom->IsCommand(40016));
    CDrawRHKBrokerQueue* names = bottom->GetHkBrokerQueue(1, 1);
    EXPECT_EQ(names->m_nDisplayMode, CDrawRHKBrokerQueue::kEnglishNames);
    // The names panel was fed no answer of its own. The switch copies the queue over, so the names
    // appear without waiting for the server.
    EXPECT_EQ(names->BrokerList(), codes->BrokerList());
    EXPECT_TRUE(names->IsVisible());
    EXPECT_FALSE(codes->IsVisible());

    EXPECT_EQ(manager->OnCommand(29990, 0), 1);  // back to the codes
    EXPECT_TRUE(bottom->IsCommand(40014));
    EXPECT_EQ(manager->OnCommand(29990, 0), 0) << "codes on the codes tab: nothing";

    // A queue of another stock empties the panel it is copied into.
    StockInfo other;
    other.m_code = Code(0x2101, "00005");
    CDrawRHKBrokerQueue stranger(1);
    // The stranger needs its own stock before it is fed, because the copy compares the stocks of
    // the two panels.
    stranger.SetStock(&other, 1, &strip);
    Feed(stranger, BrokerAnswer(other.m_code, {"9999"}));
    ASSERT_FALSE(stranger.BrokerList().empty());
    names->CopyFrom(&stranger);
    EXPECT_TRUE(names->BrokerList().empty());
}

TEST_F(RightPanelTest, MoreThanEightyBrokersEmptyTheQueueACutRecordIsIgnored) {
    CDrawRHKBrokerQueue queue(0);
    queue.SetStock(&hk, 1, &strip);
    const std::vector<BYTE> one = BrokerAnswer(hk.m_code, {"1234"});
    Feed(queue, one);
    ASSERT_FALSE(queue.BrokerList().empty());
    // A count beyond the packet's bytes is no record at all.
    std::vector<BYTE> cut = one;
    // Forty brokers would need 320 bytes after the record head, but the packet has 8. The record
    // is dropped and the queue keeps its 28 bytes, 20 for the head and 8 for one broker.
    StoreUnaligned<int32_t>(&cut[36], 40);
    Feed(queue, cut);
    EXPECT_EQ(queue.BrokerList().size(), 28u);
    std::vector<BYTE> many = BrokerAnswer(hk.m_code, {});
    StoreUnaligned<int32_t>(&many[36], 81);
    // The body is made long enough for 81 entries, 688 bytes in all, so that the record passes the
    // length check and it is the limit of eighty that empties the queue.
    many.resize(many.size() + 81 * 8, 0);
    Feed(queue, many);
    EXPECT_TRUE(queue.BrokerList().empty());
}

TEST_F(RightPanelTest, AStockChangeReachesTheHongKongPanelsOfAHongKongStock) {
    StockInfo hk2;
    hk2.m_code = Code(0x2101, "00005");
    CCutRBottom bottom(CRect(), &hk, &strip);
    bottom.SetPanelType(3);
    // Both tabs are opened in turn, so one panel is hidden and the other in front when the stock
    // changes. The new record has to reach both.
    bottom.SelectPanel(40018);
    bottom.SelectPanel(40014);
    bottom.ChangeStock(&hk2);
    for (int command : {40018, 40014}) {
        auto* table = dynamic_cast<CDrawRTable*>(bottom.GetTabPanel(command));
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(SameStockRecord(table->GetStockRecord(), &hk2)) << command;
    }
}

}  // namespace
