// The quote panels beside an intraday page over the demo program folder,
// offline: their requests go out by the one request road to the local data
// channel, the answers come back through the page view, and the panels show
// the demo quote, its levels, the day's last trades and the volume at each
// price.
#include "DemoPageFixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "app/RequestSwitch.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/DrawRStockInfo.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "data/CVqDisk.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RenderImage.h"

using namespace pagetest;

namespace {

// The tick request the bottom panel sends for its tick panel: the last
// rows + 2 trades of the day.
RequestPacket LatestTicksRequest(const CDrawRStockTicks& panel, int serial) {
    RequestPacket p(36, 0);
    StoreUnaligned<uint16_t>(p.data(), 0x0603);
    p[2] = static_cast<BYTE>(serial);
    StoreUnaligned<int32_t>(p.data() + 4, static_cast<int32_t>(panel.GetKeyHandle()));
    StoreUnaligned<StockCode>(p.data() + 8, panel.GetStockRecord()->m_code);
    StoreUnaligned<int16_t>(p.data() + 16, 2);
    StoreUnaligned<StockCode>(p.data() + 20, panel.GetStockRecord()->m_code);
    StoreUnaligned<int16_t>(p.data() + 28, static_cast<int16_t>(panel.m_nRows + 2));
    return p;
}

// Requests go by the request road, which hands them to the local channel.
struct QuotePanelsEndToEnd : DemoPageFixture {
    int32_t savedSending = 0;

    void SetUp() override {
        SetUpDemo("quote_panels");
        SetLocalStoreHandle(handle);
        savedSending = IsRequestSendingEnabled();
        EnableRequestSending(1);
        DiscardPendingRequests();
    }
    void TearDown() override {
        EnableRequestSending(savedSending);
        SetLocalStoreHandle(0);
        DemoPageFixture::TearDown();
    }
};

TEST_F(QuotePanelsEndToEnd, PanelsOf600000ShowTheDemoQuoteBesideTheIntradayPage) {
    StockInfo* stock = DemoStock("600000");
    ASSERT_NE(stock, nullptr);
    const StockCode code = stock->m_code;
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 1240, 900));
    CCutStockTrend* cut = ShowIntradayPage(page, stock);
    ASSERT_NE(cut, nullptr);
    cut->ChangeStock(stock);
    // The chart keeps the left part; the panels stand in two columns beside it.
    cut->SetRectOnHost(page->DeviceToLogical(CRect(0, 0, 720, 900)), page);
    auto at = [&](int l, int t, int r, int b) { return page->DeviceToLogical(CRect(l, t, r, b)); };

    auto title = std::make_unique<CDrawRStockTitle>(page);
    auto five = std::make_unique<CDrawRBuySellLevels>(page, CDrawRBuySellLevels::kStock);
    auto ten = std::make_unique<CDrawRStockBSTen>(CRect(), 0);
    auto info = std::make_unique<CDrawRStockInfo>(CRect(), 0);
    auto ticks = std::make_unique<CDrawRStockTicks>(CRect());
    auto ladder = std::make_unique<CDrawRStockPrice>(CRect(), RECT{60, 30, 30, 40});
    for (CVqDrawObj* panel : std::initializer_list<CVqDrawObj*>{ten.get(), info.get(), ticks.get(), ladder.get()})
        panel->SetHost(page);
    title->BuildTable(page);
    five->BuildTable(page);
    ten->BuildTable(page);
    info->BuildTable(page);
    ticks->SetLayoutMode(page, 0);
    ladder->SetStateBits(0x2000);
    for (CDrawRTable* table : std::initializer_list<CDrawRTable*>{title.get(), five.get(), ten.get(), info.get(), ticks.get()})
        table->SetStock(stock, 1, page);
    ladder->SetStock(stock, 1, page);
    title->SetRectOnHost(at(724, 2, 980, 30), page);
    five->SetRectOnHost(at(724, 32, 980, 420), page);
    ten->SetRectOnHost(at(724, 424, 980, 896), page);
    info->SetRectOnHost(at(984, 2, 1238, 330), page);
    ticks->SetRectOnHost(at(984, 334, 1238, 730), page);
    ladder->SetRectOnHost(at(984, 734, 1238, 896), page);
    const std::vector<CVqDrawObj*> panels = {title.get(), five.get(), ten.get(), info.get(), ticks.get(), ladder.get()};
    for (CVqDrawObj* panel : panels) {
        page->AddObject(panel);
        page->AddAnswerTarget(panel);
    }

    // The page's requests, every panel's, and the bottom panel's tick request for its
    // tick panel, by the request road; the answers come back to the page.
    const int serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    RequestPacket chart = page->BuildRequests(serial, codes, packets);
    ASSERT_FALSE(chart.empty());
    packets.insert(packets.begin(), std::move(chart));
    for (CVqDrawObj* panel : panels) {
        RequestPacket own = panel->BuildRequests(serial, codes, packets);
        if (!own.empty()) packets.push_back(std::move(own));
    }
    // Offline the latest ticks are the snapshot's tick area, from its oldest
    // of 18: the panel is tall enough to ask for all of them.
    ASSERT_GE(ticks->m_nRows + 2, 18);
    packets.push_back(LatestTicksRequest(*ticks, serial));
    CapturedAnswers().clear();
    RequestQuoteData(1, packets, codes, kRequestAtOnce);
    ASSERT_FALSE(CapturedAnswers().empty());
    Deliver(page, CapturedAnswers());

    // The demo quote as the store holds it.
    BYTE slot[kFenSlotSize];
    ASSERT_EQ(CVqDisk::ReadFenRecord(&code, slot), 1);
    const BYTE* body = slot + kSlotBodyOffset;
    const LONG unit = GetPriceUnitOfCode(&code);
    auto priceText = [&](int32_t price) {
        CString text;
        text.Format("%d.%02d", price / unit, price % unit * 100 / unit);
        return text;
    };
    auto shown = [](const CDrawRTable& t, int row) {
        CString text;
        t.GetCellTextAt(0, row, text);
        return CString(text.IsEmpty() ? "" : text.GetString() + 1);  // without the colour code
    };
    const int32_t latest = LoadUnaligned<int32_t>(body + 12);
    EXPECT_EQ(shown(*five, 11), priceText(latest));  // 成交
    EXPECT_EQ(shown(*five, 5), priceText(LoadUnaligned<int32_t>(body + 64)));  // 卖①
    EXPECT_EQ(shown(*five, 6), priceText(LoadUnaligned<int32_t>(body + 24)));  // 买①
    int64_t bought = 0, sold = 0;
    for (int i = 0; i < 5; ++i) {
        bought += LoadUnaligned<int32_t>(body + 28 + 8 * i);
        sold += LoadUnaligned<int32_t>(body + 68 + 8 * i);
    }
    const int64_t lots = (bought - sold) / 100;
    CString difference;
    if (lots != 0) difference.Format("%lld", static_cast<long long>(lots < 0 ? -lots : lots));
    EXPECT_EQ(shown(*five, five->m_nRows), lots != 0 ? difference : CString(GetEmptyValueText().GetString() + 1));
    // The ten-level panel's first levels come from the same quote.
    EXPECT_EQ(shown(*ten, 9), priceText(LoadUnaligned<int32_t>(body + 64)));
    EXPECT_EQ(shown(*ten, 10), priceText(LoadUnaligned<int32_t>(body + 24)));

    // The tick panel ends with the day's last trade, at 15:00 and the latest price.
    ASSERT_GT(ticks->m_nDataRows, 0);
    CString lastTime;
    ticks->GetCellTextAt(0, ticks->m_nDataRows - 1, lastTime);
    EXPECT_EQ(lastTime, "15:00");
    CString lastPrice;
    ticks->GetCellTextAt(1, ticks->m_nDataRows - 1, lastPrice);
    EXPECT_EQ(CString(lastPrice.GetString() + 1), priceText(latest));

    // The ladder has levels with volume, drawn as bars.
    ASSERT_FALSE(ladder->Levels().empty());
    EXPECT_GT(ladder->m_nMaxVolume, 0);
    // The level cursor on the lowest traded price: its line and the header.
    EXPECT_EQ(ladder->OnKey(VK_UP, 1, 0, page), 1);
    const ImageData image = RenderWindowToImage(page);
    const CRect inner = page->LogicalToDevice(ladder->m_rcInner);
    const COLORREF up = *EnvColour(9), down = *EnvColour(10);
    int barPixels = 0;
    for (int y = inner.top + 1; y < inner.bottom - 1; ++y)
        for (int x = inner.left + 1; x < inner.right - 1; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            barPixels += c == up || c == down;
        }
    EXPECT_GT(barPixels, 20);

    // CORVEL_TEST_OUTPUT names a folder that keeps the picture.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("quote_panels_png");
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "quote-panels-600000.png").c_str()));

    for (CVqDrawObj* panel : panels) {
        page->RemoveAnswerTarget(panel);
        page->RemoveObject(panel);
    }
    page->SetDataOwner(nullptr);
    page->DestroyWindow();
}

}  // namespace
