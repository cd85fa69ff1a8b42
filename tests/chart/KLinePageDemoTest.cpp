// The K-line page over the demo program folder, offline: its bar request is
// answered by the local data channel, the bars reach the figures, and the
// page paints candles, moving averages, volume and MACD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/RequestSerial.h"
#include "app/ui/FormulaLibraryStartup.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/SnapshotFiles.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"
#include "TestPageView.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Answers of the local channel in order of arrival. They are kept in a function's static because
// the notify callback is a plain function without access to the fixture.
std::vector<std::vector<BYTE>>& Captured() {
    static std::vector<std::vector<BYTE>> answers;
    return answers;
}

// Keeps the bytes of completed answers only. They are copied, since the answers are replayed to
// the page after the callback has returned.
bool Capture(DWORD, UINT, CommNotify* event) {
    if (event->m_state == kCommDataComplete && event->m_pData)
        Captured().emplace_back(event->m_pData, event->m_pData + event->m_dwTotal);
    return true;
}

class WideHost : public charttest::TestPageView {
public:
    WideHost() { window.MoveWindow(0, 0, kWidth, kHeight, FALSE); }
};

// Builds a demo folder with 260 days for each test and connects the local channel to it. A test
// creates the page, lays it out, calls Request to fill it with bars and then Paint to get the
// pixels.
class KLinePageDemoTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        demodata::DemoOptions options;
        options.stocksPerMarket = 10;
        options.dayCount = 260;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        WireFormulaLibrary();
        OpenAllFenFiles();
        // Installed before the connection is opened, so that no answer can arrive without a
        // receiver.
        SetAnswerNotifySender(&Capture);
        ASSERT_EQ(GetLocalDataChannel().Connect(1, &handle), 1);
        SetLocalStoreHandle(handle);
    }
    void TearDown() override {
        // The page goes first, while the channel, the formula library and the data files it worked
        // with are still open; the rest is undone after it.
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
    void Request() {
        const int serial = NextRequestSerial(1);
        RequestStockList codes;
        RequestPacketList packets;
        // Only the returned main request is sent on; whatever is placed in codes and packets is
        // not used here.
        RequestPacket main = page->BuildRequests(serial, codes, packets);
        ASSERT_EQ(main.size(), 44u);
        // Answers to an earlier request must not be replayed as answers to this one.
        Captured().clear();
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        disk->HandleRequests(main.data(), static_cast<int>(main.size()), 1);
        // Works on a copy, so that an answer captured while the page handles its data cannot
        // change the list being walked.
        const auto answers = Captured();
        ASSERT_FALSE(answers.empty());
        for (const auto& answer : answers) {
            CommNotify n;
            // Rebuilds the event around the saved bytes. The data pointer refers to this loop's
            // answer and is valid during the OnData call.
            n.m_hConnection = handle;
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
        // The whole surface gets the background colour first, so that the pixel checks can take
        // any other colour as something drawn.
        dc.FillSolidRect(&all, chartenv::ColorValue(chartenv::kBackground));
        for (CVqDrawObj* object : host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        return dc.GetImageData();
    }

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
    // The page takes its size from the host here, which must come before the painting and the
    // checks of the panels' positions.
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
    // LastVisibleBar is one past the last index in view, so equality with the bar count means that
    // bar bars - 1 is shown. The loop over the candles below uses it as an exclusive end for the
    // same reason.
    EXPECT_EQ(kline->LastVisibleBar(), bars) << "the newest bar is in view";
    // The groups stack without gaps down the page; the lowest draws dates.
    EXPECT_LT(kline->GetBoundsRect().bottom, volume->GetBoundsRect().top + 2);
    EXPECT_EQ(macd->GetBoundsRect().bottom, kHeight);
    EXPECT_EQ(page->m_pBottomFigure, macd);

    const ImageData image = Paint();
    // Rising and falling candles in their colours at their bar positions.
    const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
    // Each bar's column is searched downwards from 20 pixels below the panel's top, and only the
    // first pixel that is not background counts. A moving average above a candle can be that
    // pixel, so the totals are checked against loose bounds and not against exact numbers of bars.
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
            // A falling bar only has to show a colour other than the rising one; its exact colour
            // is not checked.
            if (data[i].m_nClose < data[i].m_nOpen && c != chartenv::ColorValue(chartenv::kRiseLine)) ++falling;
        }
        if (seen) ++lines;
    }
    EXPECT_GT(lines, kline->m_nVisibleCount / 2);
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
    // Something is drawn in the volume and MACD groups.
    auto drawnIn = [&](const CRect& r) {
        // Samples every second pixel in both directions and leaves out a margin of 20 pixels above
        // and below and 80 at the sides, so that what is drawn along the panel's edges does not
        // count.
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
    // The title is drawn alone on an empty surface, so the leftmost coloured pixel must belong to
    // it and not to the candles' title.
    CRecordingDC alone(kWidth, kHeight);
    alone.FillSolidRect(0, 0, kWidth, kHeight, background);
    ma->DrawTitleValues(&alone, 0);
    // Shrinks towards the left: each row is searched only up to the best position so far, and a
    // hit ends that row.
    int maLeft = kWidth;
    for (int y = plot.top; y < plot.top + 14; ++y)
        for (int x = 0; x < maLeft; ++x)
            if (alone.GetPixel(x, y) != background) maLeft = x;
    EXPECT_GT(kline->m_nTitleValuesRight, 70);
    EXPECT_GE(maLeft, kline->m_nTitleValuesRight) << "no title drawn over another";

    // The picture, to look at: the scratch folder's kline-600000.png.
    EXPECT_TRUE(SaveImageDataToPng(image, (home + "kline-600000.png").c_str()));
    // Setting KLINE_PNG to a path saves a second copy there.
    if (const char* out = std::getenv("KLINE_PNG")) SaveImageDataToPng(image, out);
}

}  // namespace
