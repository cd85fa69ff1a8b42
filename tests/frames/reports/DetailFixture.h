// Detail tables over a small Shanghai market that trades 240 minutes
// (9:30-11:30, 13:00-15:00), with builders of tick, bar and index-minute
// answers. Tables are made as windows in the fixture's page frame and
// record what they send.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "app/RequestSerial.h"
#include "chart/panels/TickRecords.h"
#include "grid/reports/detail/GridMajorIndexDetail.h"
#include "grid/reports/detail/GridSpread.h"
#include "grid/reports/detail/GridTechDetail.h"
#include "grid/reports/detail/GridTrendDetail.h"
#include "tests/frames/reports/ReportFixture.h"

namespace detailtest {

using reporttest::Recording;

// Builds the bytes and the tables that the detail tests work with. A test makes a table for a
// stock of the fixture's markets, then delivers to it an answer or push that starts with the
// common 20-byte head and carries the current serial. History answers must also carry the table's
// request key, while pushes go by the stock code. The markets have to be loaded before a table is
// made, because the table looks its stock up when it is bound, which happens before its window
// exists.
inline BYTE Serial() { return static_cast<BYTE>(NextRequestSerial(0)); }

// Type at 0, serial at 2, key at 4 and code at 8. The four bytes from 16 stay zero for the
// caller's count, which is 32 bits for ticks and bars and 16 bits for index minutes.
inline std::vector<BYTE> Head(WORD type, uint32_t key, const StockCode& code) {
    std::vector<BYTE> bytes(20, 0);
    std::memcpy(bytes.data(), &type, 2);
    bytes[2] = Serial();
    std::memcpy(bytes.data() + 4, &key, 4);
    std::memcpy(bytes.data() + 8, &code, sizeof code);
    return bytes;
}

// In a history answer volume is the day's running total, not the trade's own. The sequence orders
// ticks within one minute.
inline TickRecord Tick(int16_t time, BYTE sequence, int32_t price, uint32_t volume, int32_t bid = 0, int32_t ask = 0,
                       uint32_t tail = 0) {
    TickRecord t;
    t.time = time;
    t.second = sequence;
    t.price = price;
    t.volume = volume;
    t.bid = bid;
    t.ask = ask;
    t.tail = tail;
    return t;
}

// A tick-history answer (0x0601): i32 count at 16, the ticks.
inline std::vector<BYTE> TickAnswer(uint32_t key, const StockCode& code, const std::vector<TickRecord>& ticks) {
    std::vector<BYTE> bytes = Head(0x0601, key, code);
    const int32_t n = static_cast<int32_t>(ticks.size());
    std::memcpy(bytes.data() + 16, &n, 4);
    for (const TickRecord& t : ticks) {
        // WriteTick puts the tick into its record form; the struct in memory is not copied, so its
        // layout need not match the answer's.
        BYTE at[kTickRecordSize];
        WriteTick(at, t);
        bytes.insert(bytes.end(), at, at + kTickRecordSize);
    }
    return bytes;
}

// A tick-detail push (0x0A06): one entry of the stock.
inline std::vector<BYTE> TickPush(const StockCode& code, const std::vector<TickRecord>& ticks) {
    // The key is 0, since a push answers no request of a table.
    std::vector<BYTE> bytes = Head(0x0A06, 0, code);
    const int32_t entries = 1, n = static_cast<int32_t>(ticks.size());
    std::memcpy(bytes.data() + 16, &entries, 4);
    // The entry repeats the stock code of the head and then gives its own tick count, ahead of the
    // ticks.
    bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&code), reinterpret_cast<const BYTE*>(&code) + 8);
    bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&n), reinterpret_cast<const BYTE*>(&n) + 4);
    for (const TickRecord& t : ticks) {
        BYTE at[kTickRecordSize];
        WriteTick(at, t);
        bytes.insert(bytes.end(), at, at + kTickRecordSize);
    }
    return bytes;
}

// Owns the tables a test makes. Make returns a reference that holds until TearDown, even when
// later tables make the vector grow, because the vector moves pointers and not tables.
class DetailFixture : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The last number of a code is its previous close: 1000 for the stock and 300000 for the
        // index. Tests rely on both for filled-in prices and percentages.
        AddMarketOf(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行", 1000),
                             marketfixtures::MakeCode(0x1100, "000001", "上证指数", 300000)},
                    0x1101);
        AddMarketOf(0x4100, {marketfixtures::MakeCode(0x4101, "IF01", "期指", 3000)}, 0x4101);
        AddMarketOf(0x8100, {marketfixtures::MakeCode(0x8101, "USDJPY", "美元日元", 11000)}, 0x8101);
    }
    void TearDown() override {
        // The windows are destroyed and the tables freed while the page frame they sit in is still
        // there; the base class is torn down last.
        for (auto& grid : m_grids) grid->DestroyWindow();
        m_grids.clear();
        ReportFixture::TearDown();
    }
    static void AddMarketOf(WORD group, const std::vector<MarketCodeRecord>& codes, WORD kindType) {
        MarketKindInfo kind = marketfixtures::MakeKind("A股", kindType, 0, static_cast<int16_t>(codes.size()));
        // The two sessions must add up to this: 690 - 570 and 900 - 780 are 120 minutes each.
        // Futures and foreign exchange get the same hours here.
        kind.m_nTradingMinutes = 240;
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        marketfixtures::Apply(marketfixtures::BuildSection(group, 20240105, {kind}, codes),
                              static_cast<int>(codes.size()));
    }
    static CStockParam Param(LONG kind, WORD market, const char* code) {
        CStockParam param;
        param.Zero();
        param.m_lId = kind;
        param.m_code = marketfixtures::Code(market, code);
        return param;
    }
    // A table of the class bound to the stock, as a window with 10 rows on screen.
    template <typename Table>
    Recording<Table>& Make(LONG kind, WORD market, const char* code, int visibleRows = 10) {
        auto grid = std::make_unique<Recording<Table>>();
        const CStockParam param = Param(kind, market, code);
        // Binding comes before Create, so the window is made with the columns of its market. An
        // unknown code leaves the table without a stock record.
        grid->SetStockParam(&param, nullptr);
        // 27 px of header and 20 px per row: ten rows make a window 227 px high.
        EXPECT_NE(grid->Create(RECT{0, 0, 860, 27 + 20 * visibleRows}, m_frame, 0), 0u);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        grid->SetupGrid(setup);
        // The heights are set directly so that a page holds exactly visibleRows rows, without
        // depending on the fonts of the machine.
        grid->m_rowHeights[0] = 27;
        grid->m_pageAreaHeight = 20 * visibleRows;
        Recording<Table>& made = *grid;
        // The reference was taken before the move; moving the unique_ptr leaves the table where it
        // is.
        m_grids.push_back(std::move(grid));
        return made;
    }
    // The texts of a column of the rows on the current page.
    template <typename Table>
    std::vector<CString> Column(Recording<Table>& grid, int id) {
        // Starts below the header, so index 0 is the first data row of the page. A longer table
        // gives its current page and not all its records.
        std::vector<CString> texts;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) texts.push_back(grid.Text(row, id));
        return texts;
    }

    std::vector<std::unique_ptr<CVqGridTable>> m_grids;
};

}  // namespace detailtest
