// The K-line page over the demo program folder, offline: its bar request is
// answered by the local data channel, the bars reach the figures, and the
// page paints candles, moving averages, volume and MACD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "frames/FormulaLibraryStartup.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/SnapshotFiles.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "chart/framework/RequestQuoteData.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tests/chart/PlayedQuoteServer.h"
#include "tests/chart/TestPageView.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

std::vector<std::vector<BYTE>>& Captured() {
    static std::vector<std::vector<BYTE>> answers;
    return answers;
}

bool Capture(DWORD, UINT, CommNotify* event) {
    if (event->m_state == kCommDataComplete && event->m_pData)
        Captured().emplace_back(event->m_pData, event->m_pData + event->m_dwTotal);
    return true;
}

class WideHost : public charttest::TestPageView {
public:
    WideHost() { window.MoveWindow(0, 0, kWidth, kHeight, FALSE); }
};

class KLinePageDemoTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        demodata::DemoOptions options;
        options.stocksPerMarket = 10;
        options.dayCount = days;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        // The colours the page draws with and the picture is checked against.
        GetEnvironment()->InitColorsAndFonts();
        WireFormulaLibrary();
        OpenAllFenFiles();
        SetAnswerNotifySender(&Capture);
        ASSERT_EQ(GetLocalDataChannel().Connect(1, &handle), 1);
        SetLocalStoreHandle(handle);
    }
    void TearDown() override {
        page.reset();
        GetLocalDataChannel().Release(handle);
        SetLocalStoreHandle(0);
        SetAnswerNotifySender(nullptr);
        CloseAllFenFiles();
        UnwireFormulaLibrary();
        StoreTest::TearDown();
    }
    // The page's requests go to the local channel; its answers come back
    // to the page as the page view hands them on.
    // connection: the handle the answers come by (the local store's unless
    // a test plays a quote server).
    void Request(DWORD connection = 0) {
        const int serial = NextRequestSerial(1);
        RequestStockList codes;
        RequestPacketList packets;
        RequestPacket main = page->BuildRequests(serial, codes, packets);
        ASSERT_EQ(main.size(), 44u);
        Captured().clear();
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        disk->HandleRequests(main.data(), static_cast<int>(main.size()), 1);
        const auto answers = Captured();
        ASSERT_FALSE(answers.empty());
        for (const auto& answer : answers) {
            CommNotify n;
            n.m_hConnection = connection ? connection : handle;
            n.m_dwEvent = 32;
            n.m_state = kCommDataComplete;
            n.m_dwTotal = static_cast<DWORD>(answer.size());
            n.m_pData = answer.data();
            page->OnData(&n, &host);
        }
    }
    ImageData Paint() {
        CRecordingDC dc(kWidth, kHeight);
        const CRect all(0, 0, kWidth, kHeight);
        dc.FillSolidRect(&all, chartenv::ColorValue(chartenv::kBackground));
        for (CVqDrawObj* object : host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        return dc.GetImageData();
    }

    int days = 260;
    DWORD handle = 0;
    WideHost host;
    CFrameDataSinkBase sink;
    std::unique_ptr<CCutTechAnalysis> page;
};

TEST_F(KLinePageDemoTest, DayBarsFromTheLocalChannelAreDrawn) {
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    StockInfo* stock = FindStock(&code, false);
    ASSERT_NE(stock, nullptr);
    KLinePageArgs args;
    args.host = &host;
    args.stock = stock;
    page = std::make_unique<CCutTechAnalysis>(args);
    ASSERT_EQ(page->OnInitialUpdate(&host, 1), 1);
    EXPECT_EQ(page->m_rect, CRect(0, 0, kWidth, kHeight));
    Request();

    // The page holds the day file's last bars, read over the local channel:
    // held grows, the start stays.
    const int bars = page->GetBarCount();
    ASSERT_GT(bars, 100);
    EXPECT_EQ(page->m_barRequest.m_wHeld, bars);
    EXPECT_EQ(page->m_barRequest.m_nStart, 0);
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[bars - 1].m_dwDate, 20241231u);

    auto* kline = page->FindFigure(kMainKLineKey);
    auto* volume = page->FindFigure(kVolumeFigureId);
    auto* macd = page->FindFigure(kMacdFigureId);
    ASSERT_TRUE(kline && volume && macd);
    EXPECT_EQ(kline->GetBarCount(), bars);
    EXPECT_EQ(macd->GetBarCount(), bars);
    EXPECT_GT(kline->m_nVisibleCount, 20);
    EXPECT_EQ(kline->LastVisibleBar(), bars) << "the newest bar is in view";
    // The groups stack without gaps down the page; the lowest draws dates.
    EXPECT_LT(kline->GetBoundsRect().bottom, volume->GetBoundsRect().top + 2);
    EXPECT_EQ(macd->GetBoundsRect().bottom, kHeight);
    EXPECT_EQ(page->m_pBottomFigure, macd);

    const ImageData image = Paint();
    // Rising and falling candles in their colours at their bar positions.
    const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
    int rising = 0, falling = 0, lines = 0;
    const BarRecord* data = page->m_pMainBuffer->GetBars();
    const CRect plot = kline->GetBoundsRect();
    for (int i = kline->m_nFirstBar; i < kline->LastVisibleBar(); ++i) {
        const int x = static_cast<int>(kline->GetBarPos(i));
        if (x <= plot.left || x >= plot.right) continue;
        bool seen = false;
        for (int y = plot.top + 20; y < plot.bottom - 5 && !seen; ++y) {
            const COLORREF c = image.ColorAt(x, y);
            if (c == background) continue;
            seen = true;
            if (data[i].m_nClose > data[i].m_nOpen && c == chartenv::ColorValue(chartenv::kRiseLine)) ++rising;
            if (data[i].m_nClose < data[i].m_nOpen && c != chartenv::ColorValue(chartenv::kRiseLine)) ++falling;
        }
        if (seen) ++lines;
    }
    EXPECT_GT(lines, kline->m_nVisibleCount / 2);
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
    // Something is drawn in the volume and MACD groups.
    auto drawnIn = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top + 20; y < r.bottom - 20; y += 2)
            for (int x = r.left + 80; x < r.right - 80; x += 2) n += image.ColorAt(x, y) != background;
        return n;
    };
    EXPECT_GT(drawnIn(volume->GetBoundsRect()), 100);
    EXPECT_GT(drawnIn(macd->GetBoundsRect()), 100);
    // The moving averages' title follows the candles' title in the strip.
    auto* ma = dynamic_cast<CDrawTechKLine*>(dynamic_cast<CDragObjManager*>(page->m_groups[0])->GetMemberAt(1));
    ASSERT_NE(ma, nullptr);
    CRecordingDC alone(kWidth, kHeight);
    alone.FillSolidRect(0, 0, kWidth, kHeight, background);
    ma->DrawTitleValues(&alone, 0);
    int maLeft = kWidth;
    for (int y = plot.top; y < plot.top + 14; ++y)
        for (int x = 0; x < maLeft; ++x)
            if (alone.GetPixel(x, y) != background) maLeft = x;
    EXPECT_GT(kline->m_nTitleValuesRight, 70);
    EXPECT_GE(maLeft, kline->m_nTitleValuesRight) << "no title drawn over another";

    // The picture, to look at: the scratch folder's kline-600000.png.
    EXPECT_TRUE(SaveImageDataToPng(image, (home + "kline-600000.png").c_str()));
    if (const char* out = std::getenv("KLINE_PNG")) SaveImageDataToPng(image, out);
}

// ---- the whole stored history ----

// A demo folder of 783 days: more than the 300 bars of a first request to a
// quote server.
class KLineWholeHistoryTest : public KLinePageDemoTest {
protected:
    KLineWholeHistoryTest() { days = kStoredDays; }
    void TearDown() override {
        DiscardPendingRequests();
        KLinePageDemoTest::TearDown();
    }
    void Open(const char* code) {
        KLinePageArgs args;
        args.host = &host;
        args.stock = Stock(code);
        page = std::make_unique<CCutTechAnalysis>(args);
        ASSERT_EQ(page->OnInitialUpdate(&host, 1), 1);
    }
    static StockInfo* Stock(const char* code) {
        const StockCode wanted = marketfixtures::Code(0x1101, code);
        return FindStock(&wanted, false);
    }
    int Bars() const { return page->m_pMainBuffer->m_nBarCount; }
    uint32_t FirstDate() const { return page->m_pMainBuffer->GetBars()[0].m_dwDate; }

    static constexpr int kStoredDays = 783;
    static constexpr DWORD kServerConnection = 0x51;
};

// Offline the local store answers: a stock typed on a K-line page, as the
// page view hands it on, and each period the F8 ring reaches load every
// stored bar, as the first stock of the page does.
TEST_F(KLineWholeHistoryTest, ATypedStockAndThePeriodRingLoadTheWholeStoredHistory) {
    Open("600000");
    Request();
    EXPECT_EQ(Bars(), kStoredDays);
    const uint32_t oldest = FirstDate();

    ASSERT_NE(Stock("600001"), nullptr);
    page->ChangeStock(Stock("600001"));
    Request();
    EXPECT_EQ(Bars(), kStoredDays) << "a typed stock";
    EXPECT_EQ(FirstDate(), oldest);

    // Once round the ring: 7 8 9 1 2 3 4 5, back to 6 (the day).
    for (const UINT period : {7u, 8u, 1u, 2u, 5u, 6u}) {
        page->OnPageKey(VK_F8, period, period);
        Request();
        ASSERT_GT(Bars(), 0) << period;
    }
    EXPECT_EQ(page->m_nPeriodCode, 6);
    EXPECT_EQ(Bars(), kStoredDays) << "the day bars after the ring";
    EXPECT_EQ(FirstDate(), oldest);
}

// On a quote server the first request asks for 300 bars; zooming out past
// them, or moving left past the first, asks for a window reaching further
// back, until the server has no more.
TEST_F(KLineWholeHistoryTest, OnAServerTheWindowGrowsWhenTheTraderZoomsOrMovesPastTheHeldBars) {
    // The server is played by the store's own answer code over the same
    // folder, as the loopback server answers.
    const charttest::PlayedQuoteServer server;
    Open("600001");
    Request(kServerConnection);
    ASSERT_EQ(Bars(), 300);

    auto* kline = page->FindFigure(kMainKLineKey);
    ASSERT_NE(kline, nullptr);
    for (int i = 0; i < 20 && kline->m_nVisibleCount < Bars(); ++i) page->OnPageKey(VK_DOWN, 0, 0);
    ASSERT_GE(kline->m_nVisibleCount, Bars()) << "every held bar in view";
    page->OnPageKey(VK_DOWN, 0, 0);
    Request(kServerConnection);
    EXPECT_GT(Bars(), 300) << "zoomed out past the held bars";
    const int afterZoom = Bars();

    for (int i = 0; i < 10 && Bars() < kStoredDays; ++i) {
        page->OnPageKey(VK_LEFT, 0, 0);
        Request(kServerConnection);
    }
    EXPECT_GT(Bars(), afterZoom) << "moved left past the first bar";
    EXPECT_EQ(Bars(), kStoredDays);
    const std::vector<BarRecord> held(page->m_pMainBuffer->GetBars(), page->m_pMainBuffer->GetBars() + Bars());
    for (size_t i = 1; i < held.size(); ++i) ASSERT_LT(held[i - 1].m_dwDate, held[i].m_dwDate) << "each day once";
}

}  // namespace
