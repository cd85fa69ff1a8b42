// The ten-level panel: requests, the two halves of the book and which
// answers it takes.
#include <gtest/gtest.h>

#include <cstring>

#include "app/DataRequest.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/HistoryPrevClose.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

// Rows run from the tenth ask in row 0 down to the first ask in row 9, then from the first bid in
// row 10 to the tenth bid in row 19. Column 0 is the price and column 1 the volume.
class TenLevelsTest : public QuotePanelTest {
protected:
    std::unique_ptr<CDrawRStockBSTen> Panel() {
        auto panel = std::make_unique<CDrawRStockBSTen>(CRect(0, 0, 200, 400), 0);
        panel->SetHost(&host);
        panel->BuildTable(&host);
        panel->SetStock(&stock, 1, &host);
        return panel;
    }
    static CString At(const CDrawRTable& t, int column, int row) {
        CString text;
        t.GetCellTextAt(column, row, text);
        return text;
    }
    // A ten-level answer: count i32 at 16, 116-byte records from 20.
    static std::vector<BYTE> TenLevels(const StockCode& code, int32_t claimedCount, int records) {
        // Sized by the records really present and not by the claimed count, so a test can make the
        // two disagree.
        std::vector<BYTE> a(20 + kTenLevelRecordSize * static_cast<size_t>(records), 0);
        StoreUnaligned<uint16_t>(&a[0], 0x020A);
        a[2] = 5;
        std::memcpy(&a[8], &code, 8);
        StoreUnaligned<int32_t>(&a[16], claimedCount);
        for (int r = 0; r < records; ++r) {
            BYTE* record = &a[20 + kTenLevelRecordSize * static_cast<size_t>(r)];
            std::memcpy(record, &code, 8);
            // A level is a price in hundredths and a volume, four bytes each. Ask 10 at offset 72
            // is the last of ten such pairs.
            StoreUnaligned<int32_t>(record + 8 + 0, 1044);    // bid 6
            StoreUnaligned<int32_t>(record + 8 + 4, 12300);   // its volume
            StoreUnaligned<int32_t>(record + 8 + 72, 1060);   // ask 10
            StoreUnaligned<int32_t>(record + 8 + 76, 500);
        }
        return a;
    }
};

TEST_F(TenLevelsTest, AsksForBothHalvesOfTheBook) {
    auto panel = Panel();
    RequestStockList codes;
    RequestPacketList packets;
    // Two requests come out of one call: the push request is returned, the one-time request is
    // added to the list.
    const RequestPacket push = panel->BuildRequests(5, codes, packets);
    ASSERT_EQ(push.size(), 28u);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(packets[0].data()), 0x020A);
    EXPECT_EQ(LoadUnaligned<uint16_t>(push.data()), 0x0A0B);
    // Apart from the two-byte kind at the front both packets are identical, so the key checked
    // next is in both.
    EXPECT_EQ(std::memcmp(packets[0].data() + 2, push.data() + 2, 26), 0);
    EXPECT_EQ(LoadUnaligned<DWORD>(push.data() + 4), panel->GetKeyHandle());
    EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(0)->caption, "卖十");
    EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(19)->caption, "买十");

    // No stock has been set here, so there is nothing to ask for.
    CDrawRStockBSTen empty(CRect(0, 0, 10, 10), 0);
    packets.clear();
    EXPECT_TRUE(empty.BuildRequests(5, codes, packets).empty());
    EXPECT_TRUE(packets.empty());
}

TEST_F(TenLevelsTest, TenLevelAnswerFillsTheOuterLevelsInHundreds) {
    auto panel = Panel();
    Feed(*panel, TenLevels(stock.m_code, 1, 1));
    EXPECT_EQ(At(*panel, 0, 15), "+10.44");
    // Volumes are shown in hundreds: 12300 / 100 = 123 and 500 / 100 = 5.
    EXPECT_EQ(At(*panel, 1, 15), "+123");
    EXPECT_EQ(At(*panel, 0, 0), "+10.60");
    EXPECT_EQ(At(*panel, 1, 0), "+5");
    EXPECT_TRUE(At(*panel, 0, 5).IsEmpty());  // levels 1-5 wait for a quote
}

TEST_F(TenLevelsTest, CountsTheAnswerCannotHoldAreRefusedWhole) {
    auto panel = Panel();
    // Three records are claimed and one is there. Not even that complete one may be used, and a
    // negative count is refused as well.
    Feed(*panel, TenLevels(stock.m_code, 3, 1));
    Feed(*panel, TenLevels(stock.m_code, -1, 1));
    for (const CString& text : panel->m_arrCellTexts) EXPECT_TRUE(text.IsEmpty());
}

TEST_F(TenLevelsTest, QuoteFillsTheInnerLevelsOnlyForTheOwnStock) {
    auto panel = Panel();
    // The header names the panel's stock but the record another, so the code in the record
    // decides.
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(other, Quote{})));
    for (const CString& text : panel->m_arrCellTexts) EXPECT_TRUE(text.IsEmpty());
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, Quote{})));
    EXPECT_EQ(At(*panel, 0, 9), "+10.50");  // 卖一
    EXPECT_EQ(At(*panel, 1, 9), "+1");
    EXPECT_EQ(At(*panel, 0, 10), "+10.49");  // 买一
    EXPECT_EQ(At(*panel, 1, 10), "+3");
}

TEST_F(TenLevelsTest, HiddenPanelTakesAPushWithoutRepainting) {
    auto panel = Panel();
    panel->SetVisible(FALSE, nullptr, FALSE);
    // Drops whatever hiding the panel recorded, so that only the push can add an entry.
    host.redrawn.clear();
    // The header names no stock; the panel recognises the push by the code in its record.
    std::vector<BYTE> push = Answer(0x0A01, 99, StockCode{}, 0, Record(stock.m_code, Quote{}));
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);
    EXPECT_EQ(At(*panel, 0, 9), "+10.50");
    EXPECT_TRUE(host.redrawn.empty());
}

TEST_F(TenLevelsTest, HistoryQuotesOnlyInHistoryMode) {
    auto panel = Panel();
    std::vector<BYTE> trend = Answer(0x0304, 5, stock.m_code, 0, {});
    trend.resize(138, 0);
    StoreUnaligned<int32_t>(&trend[16], 20240104);
    StoreUnaligned<int32_t>(&trend[20], 1100);
    const std::vector<BYTE> record = Record(stock.m_code, Quote{});
    std::memcpy(&trend[24], &record[32], 112);
    // The previous close is shared beyond the panel. Clearing it first means the 1100 read at the
    // end came from this answer.
    SetHistoryPrevClose(0);
    Feed(*panel, trend);
    // Outside history mode the same bytes are ignored, so the inner levels stay empty.
    EXPECT_TRUE(At(*panel, 0, 9).IsEmpty());
    panel->SetState(0x800000);
    Feed(*panel, trend);
    EXPECT_EQ(At(*panel, 0, 9), "-10.50");  // against the day's own close 11.00
    EXPECT_EQ(GetHistoryPrevClose(), 1100);
}

}  // namespace
