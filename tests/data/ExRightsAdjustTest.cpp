/*
 * Checks how ex-rights events rescale price bars and how daily bars on an event's date are marked.
 * Each case builds its events, passes their list with a bar to AdjustBarForExRights and inspects
 * the bar, which is changed in place. Forward adjustment touches bars before the event, backward
 * those on or after it. Marking links a bar to its event through a chain kept in a separate store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/BarInfoChain.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"

namespace {

struct Event {
    int32_t date;
    float bonus = 0, rights = 0, rightsPrice = 0, dividend = 0;
};

// Records with factor and offset derived the way the map derives them.
class Events {
public:
    explicit Events(std::initializer_list<Event> events) {
        for (const Event& e : events) {
            auto r = std::make_unique<ExRightsRecord>();
            *r = ExRightsRecord{};
            r->m_byKind = 1;
            r->m_nDate = e.date;
            r->m_fBonus = e.bonus;
            r->m_fRights = e.rights;
            r->m_fRightsPrice = e.rightsPrice;
            r->m_fDividend = e.dividend;
            DeriveExRightsFactors(r.get());
            // list borrows the pointer and owned keeps the record alive. Records are allocated
            // singly, so neither the move nor growth of the vector changes their addresses.
            list.push_back(r.get());
            owned.push_back(std::move(r));
        }
    }
    ExRightsList list;
    std::vector<std::unique_ptr<ExRightsRecord>> owned;
};

BarRecord Bar(uint32_t date, int32_t close) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = close;
    return b;
}

TEST(ExRightsAdjustTest, ForwardBonusHalvesPricesAndDoublesQuantities) {
    Events events{{20050601, 1.0f}};
    // The factor is 1 + 1 = 2. Prices and m_nExtra are divided by it, amount and volume
    // multiplied.
    BarRecord b{20050101, 1000, 1100, 900, 1050, 5000, 1000, 7, 0, 0};
    AdjustBarForExRights(&b, events.list, kExRightsForward, 100, nullptr);
    EXPECT_EQ(b.m_nOpen, 500);
    EXPECT_EQ(b.m_nHigh, 550);
    EXPECT_EQ(b.m_nLow, 450);
    EXPECT_EQ(b.m_nClose, 525);
    EXPECT_EQ(b.m_nAmount, 10000);
    EXPECT_EQ(b.m_dwVolume, 2000u);
    EXPECT_EQ(b.m_nExtra, 3);  // 3.5 truncated
    EXPECT_EQ(b.m_dwFlags, 0u);
}

TEST(ExRightsAdjustTest, ArithmeticIsExactAndComposesInListOrder) {
    // Results are truncated, so tiny errors show. 0.57 * 100 is just under 57 in double, hence 56.
    // The factor float(1.3) lies a little under 1.3 and gives 1000; one a little over would give
    // 999. And 0.05f is slightly more than 0.05, so 1.234 less the dividend ends at 1183, not
    // 1184.
    const struct {
        const char* name;
        Events events;
        int unit;
        int32_t close;
        int32_t expected;
    } cases[] = {
        {"all-zero event still truncates", Events{{20050601}}, 100, 57, 56},
        {"factor summed in double", Events{{20050601, 0.1f, 0.2f}}, 100, 1300, 1000},
        {"offset of the float dividend", Events{{20050601, 0, 0, 0, 0.05f}}, 1000, 1234, 1183},
        {"bonus 1 then 0.5", Events{{20050701, 1.0f}, {20050801, 0.5f}}, 100, 999, 332},
        {"bonus 0.5 then 1", Events{{20050701, 0.5f}, {20050801, 1.0f}}, 100, 999, 333},
    };
    // The last two cases differ in order alone. 999 / 2 truncates to 499 and 499 / 1.5 to 332,
    // while 999 / 1.5 = 666 and 666 / 2 = 333. Truncation therefore happens after each event.
    for (const auto& c : cases) {
        BarRecord b = Bar(20050101, c.close);
        AdjustBarForExRights(&b, c.events.list, kExRightsForward, c.unit, nullptr);
        EXPECT_EQ(b.m_nClose, c.expected) << c.name;
    }
}

TEST(ExRightsAdjustTest, BackwardAdjustsBarsOnOrAfterTheEvent) {
    Events events{{20050601, 0, 0.3f, 5.0f, 0.2f}};
    BarRecord on = Bar(20050601, 1000);
    on.m_nExtra = 77;
    on.m_dwVolume = 100;
    AdjustBarForExRights(&on, events.list, kExRightsBackward, 100, nullptr);
    // 10.00 * 1.3 - 0.3 * 5.0 + 0.2 = 11.70, but the float factor is slightly low, so 1169 remains
    // after truncation.
    EXPECT_EQ(on.m_nClose, 1169);
    // Backward adjustment leaves m_nExtra alone, whereas forward divides it.
    EXPECT_EQ(on.m_nExtra, 77);
    EXPECT_EQ(on.m_dwVolume, 129u);  // 100 * float(1.3) is just below 130
    BarRecord before = Bar(20050531, 1000);
    AdjustBarForExRights(&before, events.list, kExRightsBackward, 100, nullptr);
    EXPECT_EQ(before.m_nClose, 1000);
    // Rights and dividend 0: the factor alone.
    Events bonus{{20050601, 0.5f}};
    BarRecord after = Bar(20050602, 1000);
    AdjustBarForExRights(&after, bonus.list, kExRightsBackward, 100, nullptr);
    EXPECT_EQ(after.m_nClose, 1500);
}

TEST(ExRightsAdjustTest, VolumeSaturatesAndUnmarkedRecordsAreSkipped) {
    Events events{{20050601, 1.0f}};
    BarRecord b = Bar(20050101, 100);
    b.m_dwVolume = 3000000000u;
    AdjustBarForExRights(&b, events.list, kExRightsForward, 100, nullptr);
    // Doubling gives 6,000,000,000, which does not fit in 32 bits; the volume stops at the maximum
    // and does not wrap.
    EXPECT_EQ(b.m_dwVolume, 4294967295u);
    events.owned[0]->m_byKind = 0;
    BarRecord kept = Bar(20050101, 100);
    AdjustBarForExRights(&kept, events.list, kExRightsForward, 100, nullptr);
    EXPECT_EQ(kept.m_nClose, 100);
}

TEST(ExRightsAdjustTest, MinuteBarsCompareByDayAndAreNeverMarked) {
    Events events{{20050601, 1.0f}};
    BarInfoChainList store;
    // Minute stamps read as year since 1990, month, day, hour and minute: 1505311500 is 2005-05-31
    // 15:00. The bar on the event's own day keeps its price, as a daily bar would.
    BarRecord before = Bar(1505311500u, 1000);
    BarRecord sameDay = Bar(1506011030u, 1000);
    AdjustBarForExRights(&before, events.list, kExRightsForward, 100, &store);
    AdjustBarForExRights(&sameDay, events.list, kExRightsForward, 100, &store);
    EXPECT_EQ(before.m_nClose, 500);
    EXPECT_EQ(sameDay.m_nClose, 1000);
    EXPECT_EQ(before.m_dwFlags | sameDay.m_dwFlags, 0u);
    EXPECT_EQ(store.GetCount(), 0);
}

TEST(ExRightsAdjustTest, MarkingAndUnmarking) {
    Events events{{20050601, 1.0f}};
    BarInfoChainList store;
    BarRecord on = Bar(20050601, 1000);
    on.m_dwExtraHandle = 0x5EED;  // a slot as read from disk: no live chain
    AdjustBarForExRights(&on, events.list, kExRightsForward, 100, &store);
    EXPECT_EQ(on.m_nClose, 1000);
    EXPECT_EQ(on.m_dwFlags, 0x80u | 0x2000u);
    BarInfoChain* chain = BarInfoChainList::Resolve(on.m_dwExtraHandle);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(store.GetCount(), 1);
    // The node points at the caller's own record, so the events must live as long as the chain is
    // used.
    EXPECT_EQ(chain->GetFollowing(1)->m_pValue, events.list[0]);

    // The same bar moved to a day without event: 0x80 and node 1 cleared.
    on.m_dwDate = 20050602;
    AdjustBarForExRights(&on, events.list, 0, 100, &store);
    // 0x2000 stays set because the chain still exists; just the event's own mark and node are
    // cleared.
    EXPECT_EQ(on.m_dwFlags, 0x2000u);
    EXPECT_EQ(chain->GetFollowing(1)->m_pValue, nullptr);

    // Neither direction: the first record of the date marks, whatever its mark.
    events.owned[0]->m_byKind = 0;
    on.m_dwDate = 20050601;
    AdjustBarForExRights(&on, events.list, 0, 100, &store);
    EXPECT_EQ(on.m_dwFlags, 0x80u | 0x2000u);
    EXPECT_EQ(store.GetCount(), 1);  // the live chain is reused
}

TEST(ExRightsAdjustTest, WholeArrayNeedsBarsCodeAndMode) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600999");
    BarRecord b = Bar(20050101, 1000);
    EXPECT_EQ(AdjustBarsForExRights(nullptr, 1, &code, 1), -1);
    EXPECT_EQ(AdjustBarsForExRights(&b, 1, nullptr, 1), -1);
    // Mode 0 is refused for a whole array, although the single-bar call above accepts 0 and then
    // only marks.
    EXPECT_EQ(AdjustBarsForExRights(&b, 1, &code, 0), -1);
}

}  // namespace
