// The forecast bar window on a K-line page of 600000: its texts and dates,
// the fields following their percentages, and the bars it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart/drawing/FutureBarFields.h"
#include "chart/drawing/FutureDlg.h"
#include "chart/indicators/BarBuffer.h"
#include "data/PriceRules.h"
#include "KLinePageFixture.h"
#include "platform/ui/Controls.h"
#include "tests/support/ScriptedModal.h"

namespace {

// Amounts count thousands of yuan, and the unit is picked by size: 150000 thousand is 1.50 亿,
// while 12345 thousand is 1234 万 with the half dropped. A raw amount keeps its digits and has no
// unit.
TEST(FutureBarFields, AmountsAreShownInTheirUnitAndReadBack) {
    struct Case {
        int32_t amount;
        bool raw;
        const char* value;
        const char* unit;
    } cases[] = {
        {123456789, false, " 1.23", "千亿"},
        {150000, false, " 1.50", "亿"},
        {12345, false, " 1234", "万"},
        {7, false, " 7", "千"},
        {0, false, " 0", "千"},
        {123456789, true, " 123456789", nullptr},
    };
    for (const Case& c : cases) {
        const ForecastAmountText text = FormatForecastAmount(c.amount, c.raw, 2);
        EXPECT_EQ(text.value, CString(c.value)) << c.amount;
        // A null unit is compared as an empty string, so the raw case needs no branch of its own.
        EXPECT_STREQ(text.unit ? text.unit : "", c.unit ? c.unit : "") << c.amount;
    }
    // 千亿 is 100000000 thousands, so 1.23 reads back as 123000000. The digits of 123456789 beyond
    // two decimals are lost on the way through the text.
    EXPECT_EQ(RoundForecastValue(1.23 * ForecastAmountScale("千亿")), 123000000);
    EXPECT_EQ(ForecastAmountScale("万元"), 1.0);
    // A value past 32 bits stops at the largest one, because converting such a double straight to
    // an integer is undefined.
    EXPECT_EQ(RoundForecastValue(1e20), INT32_MAX);
}

// The change is (value - base) / base, so 11000 on 10000 gives +10.00. A zero base has no quotient
// and answers 0.00, and an unchanged value carries no sign.
TEST(FutureBarFields, ChangesAgainstAZeroOrEqualBaseShowZero) {
    EXPECT_EQ(FormatChangePercent(11000, 10000, 2), CString("+10.00"));
    EXPECT_EQ(FormatChangePercent(9500, 10000, 2), CString("-5.00"));
    EXPECT_EQ(FormatChangePercent(10000, 10000, 2), CString("0.00"));
    EXPECT_EQ(FormatChangePercent(500, 0, 2), CString("0.00"));
}

// Day, week and month periods use a plain yyyymmdd date. Minute periods pack the years since 1990
// before month, day, hour and minute: 3403081120 is 34, 03-08, 11:20, that is 2024. An impossible
// date answers 0.
TEST(FutureBarFields, NextBarDatesFollowThePeriod) {
    struct Case {
        int period;
        uint32_t date, next;
    } cases[] = {
        {6, 20240308, 20240311},              // Friday to Monday
        {6, 20240306, 20240307},
        {9, 20231231, 20240101},
        {7, 20240301, 20240308},
        {8, 20240131, 20240229},              // the shorter month's last day
        {8, 20241215, 20250115},
        {2, 3403081120u, 3403081125u},        // five minutes
        {2, 3403081500u, 3403110935u},        // the close to Monday's first bar
        {6, 20241341, 0},                     // not a date
    };
    for (const Case& c : cases) EXPECT_EQ(NextForecastBarDate(c.period, c.date), c.next) << c.period << " " << c.date;
    EXPECT_EQ(FormatForecastBarDate(6, 20240308), CString("2024年3月8日"));
    // The period tells the formatter which of the two packings it has, so a date passed with the
    // wrong period would be misread.
    EXPECT_EQ(FormatForecastBarDate(1, 3403081305u), CString("2024年3月8日 13:05"));
}

// Two bars share 20240305 and the first of them is found. A date before the series gives the first
// bar, 20240309 gives the bar one day later, and an empty series gives -1.
TEST(FutureBarFields, NearestBarIndexPrefersTheExactDate) {
    std::vector<BarRecord> bars(4);
    const uint32_t dates[] = {20240301, 20240305, 20240305, 20240310};
    for (int i = 0; i < 4; ++i) bars[i].m_dwDate = dates[i];
    EXPECT_EQ(NearestBarIndex(bars.data(), 4, 20240305), 1);
    EXPECT_EQ(NearestBarIndex(bars.data(), 4, 20240309), 3);
    EXPECT_EQ(NearestBarIndex(bars.data(), 4, 20240101), 0);
    EXPECT_EQ(NearestBarIndex(nullptr, 0, 20240101), -1);
}

// Opens the real dialog over a chart page and drives it by control messages from inside its modal
// loop. A test calls MakeBars or MakePage first, passes its steps to Run, and then reads the
// buffer, which outlives the window.
class FutureDlgTest : public klinetest::KLinePageFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CFutureDlg>;

    // Prices of 600000 in thousandths of a yuan, as the Shanghai market keeps them.
    void SetUp() override {
        KLinePageFixture::SetUp();
        MarketKindInfo kind = marketfixtures::MakeKind("A股", 0x1101, 0, 1);
        // Three decimals make the price unit 1000. The exponent must be set before the section is
        // built from this kind.
        kind.m_nPriceExponent = 3;
        MarketInfo* market = nullptr;
        marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, {kind},
                                                           {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")}),
                              1, &market);
    }

    // The page with bars on the dates; bar i closes at (10 + i) yuan, with
    // volume 1000 (i + 1) and amount 5000 (i + 1).
    void MakeBars(const std::vector<uint32_t>& dates) {
        // The page comes first because the unit is looked up from the code in its main buffer. The
        // expected prices below assume 1000.
        MakePage();
        unit = GetPriceUnitOfCode(&page->m_pMainBuffer->m_code);
        ASSERT_EQ(unit, 1000);
        std::vector<BarRecord> bars;
        for (size_t i = 0; i < dates.size(); ++i) {
            const int32_t close = static_cast<int32_t>((10 + i) * unit);
            // Bar 0 closes at 10000, with 9900, 10200 and 9800 as its open, high and low; bar 1
            // lies 1000 higher throughout.
            bars.push_back(storefixtures::Bar(dates[i], close - unit / 10, close + unit / 5, close - unit / 5, close,
                                              static_cast<uint32_t>(1000 * (i + 1)),
                                              static_cast<int32_t>(5000 * (i + 1))));
        }
        page->MergeBars(*page->m_pMainBuffer, bars.data(), static_cast<int>(bars.size()), &host);
    }
    // Runs the window over the page, plays the step and cancels it.
    int Run(const std::function<void(CFutureDlg&)>& step) {
        Dialog dialog(&host, nullptr);
        // The step has to be in place before DoModal, which does not return until the window
        // closes.
        dialog.step = [&](Dialog& d) {
            step(d);
            // The cancel ends the modal loop. A step may have closed the window itself, hence the
            // test of the handle.
            if (d.GetSafeHwnd()) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        return static_cast<int>(dialog.DoModal());
    }
    static CString Text(CFutureDlg& d, UINT id) {
        CString text;
        d.GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    // Setting the text of an edit control notifies the dialog as typing does, so the dependent
    // fields can be read right after the call.
    static void Type(CFutureDlg& d, UINT id, const char* text) { d.SetDlgItemText(static_cast<int>(id), text); }
    // With just the id in wParam the notification code is 0, which is a button click. SendMessage
    // returns after the handler has run.
    static void Press(CFutureDlg& d, UINT id) { d.SendMessage(WM_COMMAND, id, 0); }
    CBarBuffer& Buffer() { return *page->m_pMainBuffer; }
    // Needs at least one bar. The position is worked out on each call, so it follows a bar the
    // dialog appends.
    const BarRecord& Last() { return Buffer().GetBars()[Buffer().m_nBarCount - 1]; }

    int unit = 1;
};

// A single bar has no earlier one to be measured against, so the six changes read 0.00 although
// the prices themselves are shown.
TEST_F(FutureDlgTest, AOneBarFigureShowsEveryChangeAsZero) {
    MakeBars({20240308});
    Run([&](CFutureDlg& d) {
        EXPECT_EQ(d.GetBarBuffer(), &Buffer());
        EXPECT_EQ(Text(d, CFutureDlg::IDC_DATE), CString("2024年3月8日"));
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE), CString(" 10.00"));
        for (UINT id : {CFutureDlg::IDC_OPEN_PERCENT, CFutureDlg::IDC_CLOSE_PERCENT, CFutureDlg::IDC_HIGH_PERCENT,
                        CFutureDlg::IDC_LOW_PERCENT, CFutureDlg::IDC_VOLUME_PERCENT, CFutureDlg::IDC_AMOUNT_PERCENT})
            EXPECT_EQ(Text(d, id), CString("0.00")) << id;
    });
}

TEST_F(FutureDlgTest, APercentageWritesItsPriceAndApplyStoresTheBar) {
    MakeBars({20240307, 20240308});
    const int before = Buffer().m_nBarCount;
    Run([&](CFutureDlg& d) {
        // The base is the bar before the edited one: a close of 11.00 on 10.00 is +10.00.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE_PERCENT), CString("+10.00"));
        const CString open = Text(d, CFutureDlg::IDC_OPEN), high = Text(d, CFutureDlg::IDC_HIGH);
        Type(d, CFutureDlg::IDC_CLOSE_PERCENT, "+10");
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE), CString(" 11.00"));
        // A percentage moves its own price and leaves the other price fields alone.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_OPEN), open);
        EXPECT_EQ(Text(d, CFutureDlg::IDC_HIGH), high);
        // A price typed gives its percentage once.
        Type(d, CFutureDlg::IDC_HIGH, "12");
        // The high is measured against the previous close, 10.00, which makes 12 a rise of 20%.
        // Against the previous high of 10.20 it would be about 17.65%.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_HIGH_PERCENT), CString("+20.00"));
        Press(d, CFutureDlg::IDC_APPLY);
    });
    EXPECT_EQ(Buffer().m_nBarCount, before) << "the last bar is replaced, not added";
    EXPECT_EQ(Last().m_nClose, 11 * unit);
    EXPECT_EQ(Last().m_nHigh, 12 * unit);
    EXPECT_EQ(Last().m_dwDate, 20240308u);
}

TEST_F(FutureDlgTest, TheVolumeIsReadAsShownAndKeepsItsValueOverApplies) {
    MakeBars({20240307, 20240308});
    Run([&](CFutureDlg& d) {
        EXPECT_EQ(Text(d, CFutureDlg::IDC_VOLUME), CString(" 2000"));
        Type(d, CFutureDlg::IDC_VOLUME_PERCENT, "+50");
        // The percentage works on the previous bar's 1000, not on the 2000 shown before, which
        // would have given 3000.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_VOLUME), CString(" 1500"));
        Press(d, CFutureDlg::IDC_APPLY);
        EXPECT_EQ(Last().m_dwVolume, 1500u);
        Type(d, CFutureDlg::IDC_OPEN, "10.5");
        Press(d, CFutureDlg::IDC_APPLY);
        // The second apply changes just the open. The volume is written again from its field and
        // must come back as the same 1500.
        EXPECT_EQ(Last().m_dwVolume, 1500u);
        EXPECT_EQ(Last().m_nOpen, 10 * unit + unit / 2);
        // The amount (10000 thousands) is shown in 万 and read back in it.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_AMOUNT), CString(" 1000"));
        EXPECT_EQ(Text(d, CFutureDlg::IDC_AMOUNT_UNIT), CString("万"));
        Type(d, CFutureDlg::IDC_AMOUNT, "1500");
        // 1500 万 is 15000 thousands, against 5000 in the previous bar: (15000 - 5000) / 5000 is
        // +200%.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_AMOUNT_PERCENT), CString("+200.00"));
        Press(d, CFutureDlg::IDC_APPLY);
        EXPECT_EQ(Last().m_nAmount, 15000);
    });
}

TEST_F(FutureDlgTest, NextDayOnAFridayAppendsMondayAndCancelKeepsIt) {
    MakeBars({20240307, 20240308});
    const int before = Buffer().m_nBarCount;
    // Taken before the window runs, because Last() will name the appended bar afterwards.
    const int32_t close = Last().m_nClose;
    Run([&](CFutureDlg& d) {
        Press(d, CFutureDlg::IDC_NEXT);
        EXPECT_EQ(Text(d, CFutureDlg::IDC_DATE), CString("2024年3月11日"));
        // Friday's bar is now the base and the new bar starts flat at its close, so there is no
        // change yet.
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE_PERCENT), CString("0.00"));
    });
    // Apply was not pressed: the step to the next day adds the bar itself, and the closing cancel
    // does not take it back.
    ASSERT_EQ(Buffer().m_nBarCount, before + 1);
    EXPECT_EQ(Last().m_dwDate, 20240311u);
    for (int32_t price : {Last().m_nOpen, Last().m_nHigh, Last().m_nLow, Last().m_nClose}) EXPECT_EQ(price, close);
}

// The window opens on the last bar, index 3. Two steps back reach index 1 and one step forward
// index 2, with the base bar one index behind each time.
TEST_F(FutureDlgTest, StepsInsideTheSeriesWriteNothingAndKeepTheDatesInOrder) {
    MakeBars({20240304, 20240305, 20240306, 20240307});
    // A copy of the bars, since the dialog edits the buffer in place.
    const std::vector<BarRecord> before(Buffer().GetBars(), Buffer().GetBars() + Buffer().m_nBarCount);
    Run([&](CFutureDlg& d) {
        Press(d, CFutureDlg::IDC_PREVIOUS);
        Press(d, CFutureDlg::IDC_PREVIOUS);
        EXPECT_EQ(Text(d, CFutureDlg::IDC_DATE), CString("2024年3月5日"));
        EXPECT_EQ(d.GetBaseBar().m_dwDate, 20240304u);
        Press(d, CFutureDlg::IDC_NEXT);
        EXPECT_EQ(Text(d, CFutureDlg::IDC_DATE), CString("2024年3月6日"));
        EXPECT_EQ(d.GetBaseBar().m_dwDate, 20240305u);
        // An edit applied to a bar inside the series changes that bar.
        Type(d, CFutureDlg::IDC_CLOSE, "20");
        Press(d, CFutureDlg::IDC_APPLY);
    });
    ASSERT_EQ(Buffer().m_nBarCount, static_cast<int>(before.size()));
    for (int i = 0; i < Buffer().m_nBarCount; ++i) {
        EXPECT_EQ(Buffer().GetBars()[i].m_dwDate, before[i].m_dwDate) << i;
        // Index 2 is 20240306, the bar shown when the close of 20 was applied; the others keep
        // their closes.
        EXPECT_EQ(Buffer().GetBars()[i].m_nClose, i == 2 ? 20 * unit : before[i].m_nClose) << i;
    }
}

TEST_F(FutureDlgTest, AZeroBaseAmountShowsZeroAndASpinStepsTheChange) {
    MakeBars({20240307, 20240308});
    // Cleared before the window opens, so that its first figures already meet the zero base.
    Buffer().GetBars()[0].m_nAmount = 0;
    Run([&](CFutureDlg& d) {
        EXPECT_EQ(Text(d, CFutureDlg::IDC_AMOUNT_PERCENT), CString("0.00"));
        // Built by hand as a spin control would send it, with position 0 and a delta of 1. That
        // delta adds 0.1 to the percentage: 10.00 becomes 10.10, and 10.00 yuan plus 10.10% is
        // 11.01.
        NMUPDOWN up{{d.GetDlgItem(11442)->GetSafeHwnd(), 11442, UDN_DELTAPOS}, 0, 1};
        d.SendMessage(WM_NOTIFY, 11442, reinterpret_cast<LPARAM>(&up));
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE_PERCENT), CString("10.10"));
        EXPECT_EQ(Text(d, CFutureDlg::IDC_CLOSE), CString(" 11.01"));
    });
}

// The step presses nothing, yet one bar with today's date and a zero close is in the buffer
// afterwards. Opening the window on an empty series puts it there, and cancelling leaves it.
TEST_F(FutureDlgTest, AFigureWithoutBarsStartsFromAClearedBarOfToday) {
    MakePage();
    const uint32_t today = CurrentForecastBarDate(6);
    Run([&](CFutureDlg& d) {
        EXPECT_EQ(d.GetBarBuffer(), &Buffer());
        EXPECT_EQ(d.GetEditedBar().m_dwDate, today);
    });
    ASSERT_EQ(Buffer().m_nBarCount, 1);
    EXPECT_EQ(Last().m_dwDate, today);
    EXPECT_EQ(Last().m_nClose, 0);
}

}  // namespace
