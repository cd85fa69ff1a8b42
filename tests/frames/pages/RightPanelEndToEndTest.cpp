// The right-hand strip beside a K-line page over the demo program folder,
// offline: a frame split in two columns, the K-line page of 600000 on the
// left and the right-panel page as its partner on the right. The requests
// of both go to the local data channel and the answers come back through
// the page views.
#include "DemoPageFixture.h"
#include "RightStripPages.h"

#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "app/RequestSerial.h"
#include "frames/FormulaLibraryStartup.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRMainManager.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "chart/framework/FrameDataAccess.h"
#include "frames/DlgToolBarRight.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewRight.h"
#include "pages/VqSplitterWnd.h"
#include "platform/ByteReader.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"

using namespace pagetest;

namespace {

struct RightPanelEndToEnd : PageFixture {
    NoStocks owner;
    std::string home;
    DWORD handle = 0;
    std::unique_ptr<CFrameDataSinkBase> sink;

    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("right_panel");
        SetProgramFolder(home.c_str());
        demodata::DemoOptions options;
        options.stocksPerMarket = 20;
        options.dayCount = 120;
        options.minuteDays = 1;
        UnwireFormulaLibrary();  // a library an earlier test's first frame wired belongs to another folder
        pagetest::OpenDemoMarket(home, options, &handle);
        if (HasFatalFailure()) return;
        if (!GetFrameDataSink()) sink = std::make_unique<CFrameDataSinkBase>();
        InstallRightStripPages();
    }
    void TearDown() override {
        RemoveRightStripPages(main);
        GetLocalDataChannel().Release(handle);
        SetLocalStoreHandle(0);
        SetAnswerNotifySender(nullptr);
        UnwireFormulaLibrary();
        CloseAllFenFiles();
        sink.reset();
        PageFixture::TearDown();
    }

    // The page's requests go to the local channel; the answers come back
    // through the page view, which hands them to its partner too.
    void Request(CViewCutPage* page) {
        RequestStockList codes;
        RequestPacketList packets;
        RequestPacket main = page->BuildRequests(NextRequestSerial(1), codes, packets);
        if (!main.empty()) packets.insert(packets.begin(), main);
        NoteSentPackets(packets);  // as the send road does
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        CapturedAnswers().clear();
        for (const auto& packet : packets) disk->HandleRequests(packet.data(), static_cast<int>(packet.size()), 1);
        DemoPageFixture::Deliver(page, CapturedAnswers());
    }
};

TEST_F(RightPanelEndToEnd, TheKLinePageOf600000ShowsItsQuoteStripBesideIt) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    std::memcpy(code.m_szCode, "600000", 6);
    StockInfo* stock = FindStock(&code, false);
    ASSERT_NE(stock, nullptr);

    auto* splitter = new CVqSplitterWnd;
    splitter->m_bAutoDelete = TRUE;
    ASSERT_TRUE(splitter->CreateStatic(frame, 1, 2, WS_CHILD | WS_VISIBLE, kSplitterId));
    splitter->SetPaneMode(3, nullptr);
    ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CViewCutPage), SIZE{700, 560}, nullptr));
    ASSERT_TRUE(splitter->CreateView(0, 1, RUNTIME_CLASS(CViewRight), SIZE{240, 560}, nullptr));
    splitter->SetColumnInfo(0, 700, 10);
    splitter->MoveWindow(0, 0, 960, 560);
    splitter->RecalcLayout();
    auto* page = dynamic_cast<CViewCutPage*>(splitter->GetPane(0, 0));
    auto* right = dynamic_cast<CViewRight*>(splitter->GetPane(0, 1));
    ASSERT_TRUE(page && right);
    page->SetDataOwner(&owner);
    right->SetDataOwner(&owner);
    page->SetPartnerView(right);

    CStockParam request;
    request.Zero();
    request.m_lId = 105;
    request.m_code = stock->m_code;
    ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
    ASSERT_EQ(page->GetPageStateValue(), kPageKLine);
    right->OnInitialUpdate();

    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPanelType(), 4);
    CCutRBottom* bottom = manager->GetBottomPanel();
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(bottom->IsCommand(40003));

    Request(page);
    Request(right);

    // The strip: the stock's code and name.
    CDrawRStockTitle* title = bottom->StatusStrip();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(CString(title->m_arrRowLayouts.GetAt(0)->caption), "600000");
    CString name;
    title->GetCellTextAt(0, 0, name);
    EXPECT_EQ(name, stock->GetName());

    // The five levels: the latest price of the demo quote under "成交".
    BYTE slot[kFenSlotSize];
    ASSERT_EQ(CVqDisk::ReadFenRecord(&code, slot), 1);
    const int32_t latest = LoadUnaligned<int32_t>(slot + kSlotBodyOffset + 12);
    CDrawRBuySellLevels* five = bottom->FiveLevelPanel(1);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(bottom->GetTopPanel(), five);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d.%02d", latest / 1000, (latest % 1000) / 10);
    bool found = false;
    for (int i = 0; i < five->GetCellCount() && !found; ++i) {
        CString text;
        five->GetCellText(i, text);
        found = text.Find(expected) >= 0;
    }
    EXPECT_TRUE(found) << "no cell shows " << expected;

    // The mini intraday chart fills the tab area under the levels with
    // today's day trend from the local channel: the open and 240 minutes,
    // the last at the latest price.
    CCutStockTrend* trend = bottom->CommodityTrend();
    ASSERT_NE(trend, nullptr);
    EXPECT_GE(trend->m_rect.top, five->m_rect.bottom);
    EXPECT_GT(trend->m_rect.Height(), 100);
    ASSERT_EQ(trend->GetMinuteCount(), 241);
    EXPECT_EQ(trend->m_priceSlots[240].price, latest);
    ASSERT_NE(trend->m_pPriceFigure, nullptr);
    const ImageData image = RenderWindowToImage(right);
    const CRect plot = trend->m_pPriceFigure->GetBoundsRect();
    const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
    int drawn = 0;
    for (int x = plot.left + 2; x < plot.right - 2; ++x) {
        for (int y = plot.top + 2; y < plot.bottom - 2; ++y) {
            const CPoint device = right->LogicalToDevice(CPoint(x, y));
            drawn += image.ColorAt(device.x, device.y) != background;
        }
    }
    EXPECT_GT(drawn, plot.Width());

    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("right_panel_png");
    EXPECT_TRUE(RenderWindowToPng(splitter, (dir + "kline-right-panel-600000.png").c_str()));

    // The tick tab: the day's trades from the local channel under the
    // levels, the last one at the latest price.
    right->SendMessage(WM_COMMAND, 40001, 0);
    DiscardPendingRequests();
    EXPECT_TRUE(bottom->IsCommand(40001));
    // The menu's panel commands: enabled for the strip's tabs, checked for
    // the one shown.
    struct PanelState {
        UINT id;
        BOOL enabled;
        int checked;
    };
    for (const PanelState p : {PanelState{40001, TRUE, 1}, PanelState{40002, TRUE, 0}, PanelState{40030, FALSE, 0}}) {
        CCmdUI ui;
        ui.m_nID = p.id;
        ui.DoUpdate(right, TRUE);
        EXPECT_EQ(ui.m_bEnabled, p.enabled) << p.id;
        EXPECT_EQ(ui.m_nCheck, p.checked) << p.id;
    }
    Request(right);
    CDrawRStockTicks* ticks = bottom->GetLowerPanel();
    ASSERT_NE(ticks, nullptr);
    EXPECT_TRUE(ticks->IsVisible());
    EXPECT_FALSE(trend->IsVisible());
    EXPECT_GE(ticks->m_rect.top, five->m_rect.bottom);
    EXPECT_GT(ticks->m_nLastPrice, 0);
    EXPECT_TRUE(RenderWindowToPng(splitter, (dir + "kline-right-panel-600000-ticks.png").c_str()));

    page->SetDataOwner(nullptr);
    right->SetDataOwner(nullptr);
}

// 隐藏/显示右小图 on a chart page: the frame's right bar shows the strip for
// the page's stock beside it, the page giving up the bar's width, and hides
// it again; the options the arrow button reads follow.
TEST_F(RightPanelEndToEnd, TheRightPanelToggleShowsTheStripBesideTheChartAndHidesIt) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    std::memcpy(code.m_szCode, "600000", 6);
    StockInfo* stock = FindStock(&code, false);
    ASSERT_NE(stock, nullptr);
    auto* page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    page->SetDataOwner(&owner);
    frame->SetActiveView(page);
    CStockParam request;
    request.Zero();
    request.m_lId = 105;
    request.m_code = stock->m_code;
    ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);

    CDlgToolBarRight* bar = CDlgToolBarRight::MakeOnFrame(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    CViewRight* right = bar->GetView();
    ASSERT_NE(right, nullptr);
    right->SetDataOwner(&owner);
    frame->RecalcLayout();
    CRect whole;
    frame->GetClientRect(&whole);
    auto width = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r.Width();
    };
    ASSERT_EQ(width(page), whole.Width());
    EXPECT_FALSE(frame->IsDetailPaneShown());

    CEnvironment* env = GetEnvironment();
    constexpr DWORD kShown = 0x80, kShownToo = 0x20000000;
    env->SetOptionMask(kShown | kShownToo, 0);  // kept from an earlier session
    frame->SendMessage(WM_COMMAND, 29974, 0);
    DiscardPendingRequests();
    ASSERT_TRUE(frame->IsDetailPaneShown());
    EXPECT_EQ(right->GetPartner(), page);
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetStockRecord(), nullptr);
    EXPECT_EQ(std::string(manager->GetStockRecord()->m_code.m_szCode, 6), "600000");
    EXPECT_EQ(width(page), whole.Width() - CDlgToolBarRight::kDefaultWidth);
    EXPECT_EQ(width(right), CDlgToolBarRight::kDefaultWidth - 1);
    EXPECT_TRUE(env->TestOptionMask(kShown | kShownToo, 0));

    // Another stock on the chart: the strip follows it.
    std::memcpy(code.m_szCode, "600001", 6);
    ASSERT_NE(FindStock(&code, false), nullptr);
    request.m_code = code;
    ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
    DiscardPendingRequests();
    ASSERT_NE(manager->GetStockRecord(), nullptr);
    EXPECT_EQ(std::string(manager->GetStockRecord()->m_code.m_szCode, 6), "600001");

    frame->SendMessage(WM_COMMAND, 29974, 0);
    EXPECT_FALSE(frame->IsDetailPaneShown());
    EXPECT_EQ(width(page), whole.Width());
    EXPECT_FALSE(env->TestOptionMask(kShown, 0));
    EXPECT_FALSE(env->TestOptionMask(kShownToo, 0));

    page->SetDataOwner(nullptr);
    right->SetDataOwner(nullptr);
}

}  // namespace
