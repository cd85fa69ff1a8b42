// The intraday page over the demo program folder, offline: its requests are
// answered by the local data channel as the program runs without a server,
// and the page view draws the day from those answers.
#include "DemoPageFixture.h"

#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"

using namespace pagetest;

namespace {

struct IntradayEndToEnd : DemoPageFixture {
    void SetUp() override { SetUpDemo("intraday"); }

    // Hands every packet to the local channel and the answers to the page.
    void Answer(CViewCutPage* page, const RequestPacketList& packets) {
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        CapturedAnswers().clear();
        for (const auto& packet : packets) disk->HandleRequests(packet.data(), static_cast<int>(packet.size()), 1);
        Deliver(page, CapturedAnswers());
    }
    // Builds the page's request group (main packet first), answers it and
    // returns the request types.
    std::vector<WORD> RequestAndAnswer(CViewCutPage* page) {
        RequestStockList codes;
        RequestPacketList packets;
        RequestPacket main = page->BuildRequests(NextRequestSerial(1), codes, packets);
        if (!main.empty()) packets.insert(packets.begin(), main);
        std::vector<WORD> types;
        for (const auto& p : packets) types.push_back(static_cast<WORD>(p[0] | p[1] << 8));
        Answer(page, packets);
        return types;
    }
    // The demo quote's latest price of the stock.
    static int32_t LatestPrice(const StockCode& code) {
        BYTE slot[kFenSlotSize];
        if (CVqDisk::ReadFenRecord(&code, slot) != 1) return 0;
        int32_t latest = 0;
        std::memcpy(&latest, slot + kSlotBodyOffset + 12, 4);
        return latest;
    }
    static bool Has(const std::vector<WORD>& types, WORD type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    }
};

TEST_F(IntradayEndToEnd, TheIntradayPageOf600000DrawsTheDemoDayFromTheLocalChannel) {
    StockInfo* stock = DemoStock("600000");
    ASSERT_NE(stock, nullptr);
    const StockCode code = stock->m_code;
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 760, 480));
    CCutStockTrend* cut = ShowIntradayPage(page, stock);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(page->GetPageStateValue(), kPageIntraday);
    ASSERT_NE(cut->GetStockRecord(), nullptr);
    cut->ChangeStock(stock);

    const std::vector<WORD> types = RequestAndAnswer(page);
    EXPECT_TRUE(Has(types, 0x0E06));
    EXPECT_TRUE(Has(types, 0x060B));

    // The whole demo day, the last minute at the quote's latest price.
    ASSERT_EQ(cut->m_nSlotCount, 241);
    EXPECT_EQ(cut->m_priceSlots[240].price, LatestPrice(code));

    // The previous close sits on the price figure's middle grid row, drawn
    // in the colour of the middle line wherever the day's lines leave it.
    CDrawTStockTrend* price = cut->m_pPriceFigure;
    ASSERT_NE(price, nullptr);
    const ImageData image = RenderWindowToImage(page);
    EXPECT_GT(cut->m_nLegendEnd, 0) << "the title line's legend was drawn";
    CChartPainter* painter = price->GetPainter();
    const RECT plot = painter->GetPlotRect();
    const int rows = painter->m_nYMajor;
    ASSERT_GT(rows, 1);
    const int middle = plot.top + (rows / 2) * (plot.bottom - plot.top) / rows;
    EXPECT_EQ(plot.bottom - painter->ValueToY(stock->m_lPrevClose), middle);
    const COLORREF middleColor = chartenv::ColorValue(chartenv::kEmphasis);
    int onLine = 0;
    // The figures draw in logical units (hundredths of an inch).
    for (int x = plot.left + 1; x < plot.right - 1; ++x) {
        const CPoint device = page->LogicalToDevice(CPoint(x, middle));
        onLine += image.ColorAt(device.x, device.y) == middleColor;
    }
    EXPECT_GT(onLine, (plot.right - plot.left) / 4);

    // CORVEL_TEST_OUTPUT names a folder that keeps the picture.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("intraday_png");
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "intraday-600000.png").c_str()));

    // An overlaid stock: its own 0x0302 request and answer, drawn on the
    // percentage axis over the page's price figure.
    StockCode other = code;
    std::memcpy(other.m_szCode, "600004", 6);
    StockInfo* overlaid = FindStock(&other, false);
    ASSERT_NE(overlaid, nullptr);
    CDrawTOverlayTrend* overlay = cut->AddOverlay(overlaid, page);
    ASSERT_NE(overlay, nullptr);
    RequestStockList moreCodes;
    RequestPacketList more;
    RequestPacket again = page->BuildRequests(NextRequestSerial(1), moreCodes, more);
    ASSERT_FALSE(more.empty());
    EXPECT_EQ(static_cast<WORD>(more.back()[0] | more.back()[1] << 8), 0x0302);
    Answer(page, {more.back()});
    EXPECT_EQ(overlay->m_nFilled, 241);
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "intraday-600000-overlay.png").c_str()));

    // The buy/sell force under the volume figure, from the page's own 0x0303.
    cut->RemoveOverlays(-1, 0);
    cut->SetSubFigureMode('1', 0);
    ASSERT_TRUE(cut->m_pForceFigure->IsVisible());
    EXPECT_TRUE(Has(RequestAndAnswer(page), 0x0303));
    EXPECT_GT(cut->m_pForceFigure->m_nCount, 0);
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "intraday-600000-force.png").c_str()));

    page->SetDataOwner(nullptr);
    page->DestroyWindow();
}

// F5 on the K-line page of 600000 shows the intraday page in the same view,
// whose requests the local channel answers; F5 again goes back.
TEST_F(IntradayEndToEnd, F5OnTheKLinePageShowsTheIntradayDayAndGoesBack) {
    InstallKLinePage();
    StockInfo* stock = DemoStock("600000");
    ASSERT_NE(stock, nullptr);
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 760, 480));
    page->SetDataOwner(&owner);
    frame->m_hCurrentPage = page->GetSafeHwnd();
    CStockParam request;
    request.Zero();
    request.m_lId = 105;
    request.m_lKind = 6;
    request.m_code = stock->m_code;
    page->ShowPage(request, TRUE, FALSE, 0, FALSE);
    ASSERT_NE(dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut()), nullptr);

    page->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(page->GetPageRequest().m_lId, 96);
    auto* cut = dynamic_cast<CCutStockTrend*>(page->GetCurrentCut());
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(cut->GetStockRecord(), nullptr);
    EXPECT_EQ(cut->GetStockRecord()->m_code.GetCode(), "600000");

    const std::vector<WORD> types = RequestAndAnswer(page);
    EXPECT_TRUE(Has(types, 0x0E06));
    EXPECT_TRUE(Has(types, 0x060B));
    ASSERT_EQ(cut->m_nSlotCount, 241);
    EXPECT_EQ(cut->m_priceSlots[240].price, LatestPrice(stock->m_code));
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("intraday_f5_png");
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "intraday-600000-f5.png").c_str()));

    page->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(page->GetPageRequest().m_lId, 105);
    EXPECT_NE(dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut()), nullptr);
    RegisterCutCreator(CutKind::KLine, {});
    page->SetDataOwner(nullptr);
    page->DestroyWindow();
}

}  // namespace
