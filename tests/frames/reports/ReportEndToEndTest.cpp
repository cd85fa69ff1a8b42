// The quote report over the demo program folder: its requests answered by
// the local data channel, as the program runs without a server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/NumberFormat.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace reporttest {
namespace {

std::vector<std::vector<BYTE>>& Captured() {
    static std::vector<std::vector<BYTE>> answers;
    return answers;
}

bool Capture(DWORD, UINT, CommNotify* event) {
    if (event->m_state == kCommDataComplete && event->m_pData)
        Captured().emplace_back(event->m_pData, event->m_pData + event->m_dwTotal);
    return true;
}

// A report whose packets go straight to the local data channel; the
// answers come back to it as the frame would hand them over.
class ChannelReport : public CGridTableReport {
public:
    ChannelReport() { m_autoDelete = 0; }
    int SendPackets(RequestPackets& packets, BYTE, int, bool) override {
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        if (!disk) return 0;
        Requests().NoteFrom(packets.packets, 0);  // as the grid's own send road does
        Captured().clear();
        for (const auto& packet : packets.packets) {
            sent.push_back(packet);
            disk->HandleRequests(packet.data(), static_cast<int>(packet.size()), 1);
        }
        const auto answers = Captured();
        for (const auto& answer : answers) Deliver(*this, answer);
        return 1;
    }
    CString Text(int row, int id) { return GetItemText(row, FindColumnIndex(id)); }
    DWORD handle = 0;
    std::vector<std::vector<BYTE>> sent;
};

class ReportEndToEndTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        demodata::DemoOptions options;
        options.stocksPerMarket = 30;
        options.dayCount = 20;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
        ASSERT_GT(OpenAllFenFiles(), 0);
        SetAnswerNotifySender(&Capture);
        ASSERT_EQ(GetLocalDataChannel().Connect(1, &m_handle), 1);
        m_grid = std::make_unique<ChannelReport>();
        m_grid->handle = m_handle;
        ASSERT_NE(m_grid->Create(RECT{0, 0, 860, 27 + 20 * 10}, m_frame, 0), 0u);
        m_grid->m_hostWindow = m_frame;
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        m_grid->SetupGrid(setup);
        m_grid->m_rowHeights[0] = 27;
        m_grid->m_pageAreaHeight = 200;
    }
    void TearDown() override {
        m_grid.reset();
        GetLocalDataChannel().Release(m_handle);
        SetAnswerNotifySender(nullptr);
        CloseAllFenFiles();
        ReportFixture::TearDown();
    }
    // The stock's latest price from its snapshot slot, as the report shows it.
    CString PriceText(const char* code) {
        const StockCode c = Code(0x1101, code);
        BYTE slot[kFenSlotSize];
        EXPECT_EQ(CVqDisk::ReadFenRecord(&c, slot), 1);
        int32_t price;
        std::memcpy(&price, slot + kSlotBodyOffset + 12, sizeof price);
        const StockInfo* stock = Stock(0x1101, code);
        return FormatSignedLongText(price, stock->m_lPrevClose, GetPriceUnitOfCode(&c),
                                    static_cast<SHORT>(GetPriceDecimalsEx(&c)), 0);
    }

    DWORD m_handle = 0;
    std::unique_ptr<ChannelReport> m_grid;
};

TEST_F(ReportEndToEndTest, TheStartReportPagesRanksAndFillsFromTheDemoFolder) {
    CStockParam param;
    param.Zero();
    param.m_lId = 130;
    param.m_lKind = 0x8100;
    param.m_code.m_wMarket = 0x1101;
    ASSERT_EQ(m_grid->SetStockParam(&param, nullptr), 1);
    ASSERT_EQ(m_grid->m_stockList.size(), 31u);
    m_grid->RefreshRequest(-1, -1, 1, 0);
    ASSERT_FALSE(m_grid->sent.empty());
    EXPECT_EQ(At<uint16_t>(m_grid->sent.back(), 0), 0x0E05);
    // The first page: 600000 in the first row with its latest price.
    EXPECT_EQ(m_grid->Text(1, 10058), CString("600000"));
    EXPECT_EQ(m_grid->Text(1, 10049), PriceText("600000"));
    EXPECT_NE(m_grid->Text(1, 10049), GetEmptyValueText());

    // Page Down shows the next page, whose quotes its refresh fills.
    m_grid->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(m_grid->Text(1, 10058), CString("600010"));
    m_grid->SendMessage(WM_TIMER, kPageKeyTimerId, 0);
    EXPECT_EQ(m_grid->Text(1, 10049), PriceText("600010"));

    // Ranked by 涨幅%: the channel sorts the market and sends the page.
    m_grid->SendMessage(WM_KEYDOWN, VK_HOME, 1);
    m_grid->SetRankingColumn(10057);
    EXPECT_EQ(At<uint16_t>(m_grid->sent.back(), 0), 0x0203);
    std::vector<double> changes;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        changes.push_back(std::atof(m_grid->Text(row, 10057).GetString()));
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_TRUE(std::is_sorted(changes.rbegin(), changes.rend()));
    EXPECT_GT(changes.front(), changes.back());
}

}  // namespace
}  // namespace reporttest
