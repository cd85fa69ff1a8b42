// The index page with the ADL, long/short or buy/sell-force figure under
// the index trend: its answers, pushes, layout, keys and page file.
#include "IndexPageFixture.h"

#include "chart/pages/CutMajorIndexADLBBI.h"
#include "chart/special/DrawHSplitBar.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <array>

using namespace indextest;

namespace {

// Checks the three-figure index page from the request it sends to the values it stores. MakePage
// sets up the page for a mode, and the tests then give it answers and pushes built in its own wire
// layout and read its members. The mode decides the request type, the third figure and what its
// series in m_third hold. Values build on one another: a push continues from the last total and
// point count that the answer left, so the order of packets matters.
class IndexADLPage : public IndexPageFixture {
protected:
    // The mode goes both to the host's page request and to the constructor, and the request is
    // filled first. Resize then gives the figures their rectangles, which the layout test reads.
    std::unique_ptr<CCutMajorIndexADLBBI> MakePage(int mode, int height = 400) {
        tipHost.GetPageRequest().m_lId = mode;
        auto page = std::make_unique<CCutMajorIndexADLBBI>(CRect(), &tipHost, index, mode);
        page->Resize(CRect(0, 0, 600, height), &tipHost, 0);
        return page;
    }
    // A 0x0706 answer: price, total, buy force, sell force per minute.
    std::vector<BYTE> ForceAnswer(const CCutMajorIndexADLBBI& page, const std::vector<std::array<int32_t, 4>>& rows) {
        std::vector<BYTE> b = Head(0x0706, page.GetKeyHandle(), index->m_code, 100 + 16 * static_cast<int>(rows.size()), 0);
        Put32(b, 16, kIndexClose);
        Put16(b, 96, static_cast<int16_t>(rows.size()));
        // Column k of row i lies at 100 + 16 * i + 4 * k, so the sell force of minute 12 is at 100
        // + 192 + 12 = 304.
        for (size_t i = 0; i < rows.size(); ++i)
            for (int k = 0; k < 4; ++k) Put32(b, 100 + 16 * static_cast<int>(i) + 4 * k, rows[i][static_cast<size_t>(k)]);
        return b;
    }
};

}  // namespace

TEST_F(IndexADLPage, AZeroForceRepeatsTheMinuteBefore) {
    auto page = MakePage(23);
    ASSERT_NE(page->m_pForceFigure, nullptr);
    std::vector<std::array<int32_t, 4>> rows;
    for (int i = 0; i < 13; ++i) rows.push_back({3001000, 100 * (i + 1), 500 + i, 700 + i});
    // Minute 12 would have had a sell force of 712; with 0 the page must repeat the 711 of minute
    // 11. Its buy force of 512 stays, and the minute still counts.
    rows[12][3] = 0;
    Give(*page, ForceAnswer(*page, rows));
    ASSERT_EQ(page->m_nCount, 13);
    EXPECT_EQ(page->m_third[1][12], page->m_third[1][11]);
    EXPECT_EQ(page->m_third[0][12], 512);
    EXPECT_EQ(page->m_pForceFigure->m_nCount, 13);
}

TEST_F(IndexADLPage, EachModeAsksForItsOwnTrendWithoutTheInformationPath) {
    struct Case {
        int mode;
        WORD type;
        const char* name;
    } cases[] = {{21, 0x0704, "[大盘-ADL指标]"}, {31, 0x0705, "[大盘-多空指标]"}, {32, 0x0706, "[买卖力道]"}};
    for (const Case& c : cases) {
        auto page = MakePage(c.mode);
        RequestStockList codes;
        RequestPacketList packets;
        const RequestPacket p = page->BuildRequests(3, codes, packets);
        // The size is asserted before the first two bytes are copied out as the type.
        ASSERT_EQ(p.size(), 28u) << c.mode;
        WORD type = 0;
        std::memcpy(&type, p.data(), 2);
        EXPECT_EQ(type, c.type) << c.mode;
        EXPECT_TRUE(packets.empty()) << c.mode;
        ASSERT_NE(page->m_pThirdFigure, nullptr);
        EXPECT_STREQ(page->m_pThirdFigure->GetName().GetString(), c.name);
    }
}

TEST_F(IndexADLPage, AnUnknownModeGivesTwoFiguresAndNoStock) {
    auto page = MakePage(99);
    EXPECT_EQ(page->GetFigures().size(), 2u);
    // The constructor was handed index, yet an unknown mode leaves the page without a stock, and
    // so without a request.
    EXPECT_EQ(page->GetStockRecord(), nullptr);
    RequestStockList codes;
    RequestPacketList packets;
    EXPECT_TRUE(page->BuildRequests(1, codes, packets).empty());
}

TEST_F(IndexADLPage, HalfAQuarterAndTheRestWithTwoDividers) {
    auto page = MakePage(21, 400);
    // Of 400 pixels the upper figure takes 200, the lower one 100 and the third the remaining 100.
    EXPECT_EQ(page->m_pUpperFigure->m_rect.Height(), 200);
    EXPECT_EQ(page->m_pLowerFigure->m_rect.bottom, 300);
    EXPECT_EQ(page->m_pThirdFigure->m_rect.bottom, 400);
    ASSERT_NE(page->m_pSecondDivider, nullptr);
    // A divider is 5 pixels high and starts on the edge where the figure above it ends.
    EXPECT_EQ(page->m_pDivider->m_rect, CRect(0, 200, 600, 205));
    EXPECT_EQ(page->m_pSecondDivider->m_rect, CRect(0, 300, 600, 305));
}

TEST_F(IndexADLPage, PagingKeysDoNothingAndZoomReachesAllThreeFigures) {
    auto page = MakePage(22);
    const CString code = page->GetStockRecord()->m_code.GetCode();
    // 0x21 and 0x22 are the Windows page-up and page-down keys, and 0x28 below is the down arrow.
    // Paging must leave the index as it is, while the arrow moves the zoom level from -1 to 0.
    EXPECT_EQ(page->OnPageKey(0x21, 0, 0), 0);
    EXPECT_EQ(page->OnPageKey(0x22, 0, 0), 0);
    EXPECT_EQ(page->GetStockRecord()->m_code.GetCode(), code);
    page->m_nZoomLevel = -1;
    page->OnPageKey(0x28, 0, 0);
    EXPECT_EQ(page->m_nZoomLevel, 0);
}

// A push takes the long/short value from its own body, never 0 over the
// answer's value, and a falling total adds no negative volume.
TEST_F(IndexADLPage, APushOnTheLongShortPageTakesRisingMinusFalling) {
    auto page = MakePage(22);
    // The second entry has 50 rising and 20 falling stocks, so its value is 30. Its volume is the
    // growth of the total, 2000 - 1000 = 1000.
    std::vector<LeadEntry> entries = {{3001000, 1000, 0, 40, 10}, {3002000, 2000, 0, 50, 20}};
    Give(*page, IndexAnswer(0x0705, page->GetKeyHandle(), index->m_code, kIndexClose, 2, entries));
    ASSERT_EQ(page->m_nCount, 2);
    EXPECT_EQ(page->m_third[0][1], 30);
    // The push updates minute 1, where 70 - 20 = 50 replaces 30. Its total of 1500 is below the
    // 2000 already reached, so neither the volume nor the last total may move.
    std::vector<BYTE> push = IndexPush(index->m_code, 1, 3002500, 1500, 0, 70, 20);
    Give(*page, push);
    EXPECT_EQ(page->m_third[0][1], 50);
    EXPECT_EQ(page->m_volumes[1], 1000) << "a falling total adds nothing";
    EXPECT_EQ(page->m_dLastTotal, 2000.0);
    // Jumps from minute 1 to 4, so the count becomes 5 and the skipped minute 2 holds 0. The
    // volume is counted from the kept total: 2600 - 2000 = 600, not 2600 - 1500.
    Give(*page, IndexPush(index->m_code, 4, 3003000, 2600, 0, 9, 4));
    EXPECT_EQ(page->m_nCount, 5);
    EXPECT_EQ(page->m_third[0][2], 0);
    EXPECT_EQ(page->m_third[0][4], 5);
    EXPECT_EQ(page->m_volumes[4], 600);
}

TEST_F(IndexADLPage, ThePageFileHoldsTheRegionThenTheMode) {
    auto page = MakePage(30);
    CMemFile file;
    {
        // The archive buffers its output and writes it out when destroyed, so the block has to end
        // before the file's length is read.
        CArchive out(&file, CArchive::store);
        page->Serialize(out);
    }
    const ULONGLONG size = file.GetLength();
    ASSERT_GE(size, 4u);
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    // Writing left the position at the end; it is moved back before both the raw read and the
    // loading.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));
    int32_t mode = 0;
    // The mode is the last 32-bit number, behind a region part whose length the test need not
    // know.
    std::memcpy(&mode, bytes.data() + size - 4, 4);
    EXPECT_EQ(mode, 30);
    file.SeekToBegin();
    CCutMajorIndexADLBBI loaded;
    {
        CArchive in(&file, CArchive::load);
        loaded.Serialize(in);
    }
    EXPECT_EQ(loaded.m_nMode, 30);
}

TEST_F(IndexADLPage, TheAdlTitleIsClearedOnlyWhenItsMinuteChanges) {
    CDrawMajorIndexADL figure{CRect(), CRect()};
    figure.m_rect = CRect(0, 0, 400, 200);
    figure.SetRectOnHost(figure.m_rect, &tipHost);
    figure.RecalAxisScalePos(0);
    std::vector<int32_t> adl = {100, 120, 90, 150};
    const void* series[1] = {adl.data()};
    TrendUpdate u{4, 0, 0, 0, 0, 1, series};
    figure.OnUpdate(&u, nullptr);
    CClientDC dc(&tipHost.window);
    figure.SetCursorIndex(2, 0, &dc);
    // The repeated call for minute 2 adds no clear; the move to minute 3 brings the count to 2.
    figure.SetCursorIndex(2, 0, &dc);
    EXPECT_EQ(figure.TitleClears(), 1);
    figure.SetCursorIndex(3, 0, &dc);
    EXPECT_EQ(figure.TitleClears(), 2);
}
