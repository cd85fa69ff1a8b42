// The intraday page's formula data: the bar records refilled from the
// series, the figures' recomputation over the filled slots (the figures keep
// the day's slots), and the extra data blocks pushed for the formulas.
#include "IntradayPageFixture.h"

#include "chart/indicators/TechAnalysisObj.h"
#include "formula/CVqDataSource.h"

using namespace trendtest;
using namespace trendstate;

namespace {

// A price object that keeps the ranges it computed over.
class RecordingKLine : public CTechAnalysisKLine {
public:
    // Notes the range before passing the call on to the base, so the test sees what was asked for
    // while the figure still gets real results.
    void CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure, int extra) override {
        ranges.emplace_back(from, to);
        lastBars = bars;
        CTechAnalysisKLine::CalcRange(bars, from, to, mode, figure, extra);
    }
    std::vector<std::pair<int, int>> ranges;
    const BarRecord* lastBars = nullptr;
};

// Builds a packet with a 36-byte head: the kind at 16, the declared length at 32, then a body
// counting 1, 2, 3 and so on. The declared length is independent of the bytes that follow, so a
// test can make the packet claim more than it holds.
std::vector<BYTE> FormulaData(int16_t kind, int32_t declared, int bytes) {
    std::vector<BYTE> b(static_cast<size_t>(36 + bytes), 0);
    const WORD type = 0x0B0A;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    Put16(b, 16, kind);
    Put32(b, 32, declared);
    for (int i = 0; i < bytes; ++i) b[static_cast<size_t>(36 + i)] = static_cast<BYTE>(i + 1);
    return b;
}

class IntradayFormulaData : public TrendStocksFixture {};

}  // namespace

TEST_F(IntradayFormulaData, TheFiguresRecomputeOverTheFilledSlotsAndKeepTheDay) {
    auto page = Page(a);
    auto kline = std::make_unique<RecordingKLine>();
    // The figure takes ownership below; this raw pointer stays usable while the figure keeps the
    // indicator.
    RecordingKLine* indicator = kline.get();
    page->m_pPriceFigure->SetIndicator(std::move(kline), nullptr);
    indicator->ranges.clear();

    // The volumes are cumulative, so the second bar holds 300 - 100 = 200; the third record's
    // price of 0 stands for a minute without a price of its own.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}, {0, 300}}, 10000));
    ASSERT_EQ(page->GetMinuteCount(), 3);
    const auto& bars = page->GetFormulaBars();
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[1].m_nClose, 10020);
    EXPECT_EQ(bars[1].m_dwVolume, 200u);
    EXPECT_EQ(bars[2].m_nClose, 10020) << "a carried minute keeps the price before it";
    CString key;
    page->GetBarTimeText(key, 1, 0);
    EXPECT_EQ(bars[1].m_dwDate, static_cast<uint32_t>(std::atoi(key.GetString())));
    EXPECT_EQ(page->GetDataSource()->GetBarCount(), 3);

    ASSERT_FALSE(indicator->ranges.empty());
    // The end is exclusive: 0 to 3 covers slots 0, 1 and 2, matching the data length of 3.
    EXPECT_EQ(indicator->ranges.back(), std::make_pair(0, 3));
    EXPECT_EQ(indicator->lastBars, bars.data());
    EXPECT_EQ(indicator->GetDataLength(), 3);
    EXPECT_EQ(page->m_pPriceFigure->GetBarCount(), 241) << "the figure still shows the whole day";

    // A push into a new minute refills from the last filled slot on.
    Deliver(*page, RealTimePush(a->m_code, 5, 10050, 900));
    // Minute 5 is a zero-based index, so six slots are now filled; 3 and 4 had no data and carry
    // 10020.
    EXPECT_EQ(page->GetMinuteCount(), 6);
    EXPECT_EQ(bars[5].m_nClose, 10050);
    EXPECT_EQ(bars[4].m_nClose, 10020);
    EXPECT_EQ(indicator->GetDataLength(), 6);
    EXPECT_EQ(page->m_pPriceFigure->GetBarCount(), 241);
}

TEST_F(IntradayFormulaData, PushedBlocksOfTheFormulaAndLevel2KindsGoIntoTheDataSource) {
    auto page = Page(a);
    // The letters and numbers overlap: 'g', 'h' and 'i' are 103, 104 and 105 in ASCII, so the
    // later rows try the same kinds with other lengths, and 102 and 106 lie just outside them.
    struct Case {
        int16_t kind;
        int32_t declared;
        int bytes;
        bool taken;
    } cases[] = {
        {'h', 8, 8, true},
        {'g', 4, 8, true},
        {'i', 9, 8, false},   // longer than the packet
        {'x', 8, 8, false},   // not a formula kind
        {'h', 0, 8, false},
        {103, 8, 8, true},    // the Level-2 order statistics
        {105, 4, 8, true},
        {102, 8, 8, false},
        {106, 8, 8, false},
        {104, 9, 8, false},
    };
    for (const Case& c : cases) {
        CVqDataSource* source = page->GetDataSource();
        // Drops the block of the round before; otherwise the 'h' block taken first would still be
        // found when 'h' comes again with length 0.
        source->SetDataBlock(0, nullptr, 0);
        Deliver(*page, FormulaData(c.kind, c.declared, c.bytes));
        const std::vector<BYTE>* block = source->GetDataBlock(static_cast<WORD>(c.kind));
        EXPECT_EQ(block != nullptr, c.taken) << c.kind << " " << c.declared;
        if (block) {
            // The declared length decides the size: 4 declared out of 8 sent keeps 4. A first byte
            // of 1 shows that the copy starts right after the head.
            ASSERT_EQ(block->size(), static_cast<size_t>(c.declared));
            EXPECT_EQ((*block)[0], 1);
        }
    }
}
