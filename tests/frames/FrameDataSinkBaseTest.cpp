/*
 * Checks the stock lists a data sink builds, the layout of the market notice packet, and the ways
 * to the current stock. AddExchanges loads two small exchanges, and a CStockParam then says which
 * stocks to list: one kind, a composite, or an explicit row of markets. With a list given, the
 * stocks are appended and a count and a position are reported; without one, a single kind answers
 * with its first stock. The current stock comes from the fallback sink, the current code from an
 * installed function.
 */
#include "chart/framework/FrameDataSinkBase.h"

#include <gtest/gtest.h>

#include "chart/framework/FrameDataAccess.h"
#include "comm/MarketNotice.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// Fixture for the list tests; its helpers build parameters and markets and turn lists into code
// texts.
class FrameDataSinkBaseTest : public MarketTest {
protected:
    // Leaves the explicit markets and block name as the constructor set them, so the kind and the
    // code decide what is listed.
    static CStockParam Param(LONG kind, uint16_t type, const char* code = "") {
        CStockParam p;
        p.m_lKind = kind;
        p.m_code = Code(type, code);
        return p;
    }
    // The kinds stand in their slots (the low nibble): Shanghai kinds 1
    // (index 0..1) and 2 (2..4); Shenzhen kinds 1 (0..1), 6 (2) and 0xB (3).
    static std::vector<MarketKindInfo> Kinds(uint16_t market, std::vector<std::pair<int, int>> ranges) {
        std::vector<MarketKindInfo> kinds;
        for (uint16_t slot = 0; slot < ranges.size(); ++slot) {
            kinds.push_back(MakeKind("K", static_cast<uint16_t>(market | slot), static_cast<int16_t>(ranges[slot].first),
                                     static_cast<int16_t>(ranges[slot].second)));
        }
        return kinds;
    }
    void AddExchanges() {
        std::vector<MarketCodeRecord> sh = NumberedCodes(0x1101, 2, 600000);
        for (auto& c : NumberedCodes(0x1102, 3, 900000)) sh.push_back(c);
        // The codes must stand in the order the ranges claim: two of 0x1101 at indexes 0 and 1,
        // then three of 0x1102, five together.
        ASSERT_EQ(1, Apply(BuildSection(0x1100, 20240105, Kinds(0x1100, {{0, 0}, {0, 2}, {2, 3}}), sh), 5));
        std::vector<MarketCodeRecord> sz = NumberedCodes(0x1201, 2, 1);
        for (auto& c : NumberedCodes(0x1206, 1, 300001)) sz.push_back(c);
        for (auto& c : NumberedCodes(0x120B, 1, 159001)) sz.push_back(c);
        // Twelve slots are needed for kind 0xB to fall on slot 11, giving 0x120B; the slots left
        // at {0, 0} are kinds without stocks.
        std::vector<std::pair<int, int>> ranges(12, {0, 0});
        ranges[1] = {0, 2};
        ranges[6] = {2, 1};
        ranges[11] = {3, 1};
        ASSERT_EQ(1, Apply(BuildSection(0x1200, 20240105, Kinds(0x1200, ranges), sz), 4));
    }
    // Keeps the order of the list, so the comparisons check the order as well as the content.
    static std::vector<std::string> Codes(const std::vector<StockInfo*>& list) {
        std::vector<std::string> out;
        for (auto* s : list) out.push_back(s->m_code.GetCode().GetString());
        return out;
    }
};

TEST_F(FrameDataSinkBaseTest, KindListsAndTheFirstKindWithoutAList) {
    AddExchanges();
    CFrameDataSinkBase sink;
    std::vector<StockInfo*> list;
    // An impossible start value shows that the count is written and not added to.
    int count = -5;
    CStockParam p = Param(0, 0x1102, "900001");
    int index = -1;
    EXPECT_EQ(nullptr, sink.GetStockList(&p, count, &list, &index));
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<std::string>{"900000", "900001", "900002"}), Codes(list));
    // Positions count from 1: 900001 is the second of three.
    EXPECT_EQ(2, index);

    // Without a list the first stock of the kind, also for the first kind.
    p = Param(0, 0x1101);
    // With no list the first stock itself is the answer: index 0 for kind 0x1101, index 2 of the
    // same market for 0x1102.
    StockInfo* first = sink.GetStockList(&p, count, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("600000", first->m_code.GetCode().GetString());
    p = Param(0, 0x1102);
    EXPECT_STREQ("900000", sink.GetStockList(&p, count, nullptr)->m_code.GetCode().GetString());

    // No market, no descriptor, the "nothing" kind and an empty block name list nothing.
    for (CStockParam q : {Param(0, 0x4101), Param(kStockListNone, 0x1101), Param(kStockListBlock, 0x1101)}) {
        list.clear();
        count = 7;
        EXPECT_EQ(nullptr, sink.GetStockList(&q, count, &list));
        EXPECT_EQ(0, count);
        EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(nullptr, sink.GetStockList(nullptr, count, &list));
}

TEST_F(FrameDataSinkBaseTest, CompositeListsCountTheIndexAcrossParts) {
    AddExchanges();
    CFrameDataSinkBase sink;
    std::vector<StockInfo*> list;
    int count = 0;
    int index = -1;
    // Market 0x1141 joins several kinds: Shanghai 1, then Shenzhen 1, 6 and 0xB, which makes 2 + 2
    // + 1 + 1 = 6 stocks.
    CStockParam p = Param(kStockListMarketList, 0x1141, "300001");
    p.m_code.m_wMarket = 0x1141;
    sink.GetStockList(&p, count, &list, &index);
    EXPECT_EQ((std::vector<std::string>{"600000", "600001", "000001", "000002", "300001", "159001"}), Codes(list));
    EXPECT_EQ(6, count);
    // 300001 is the first of its own kind but the fifth in the whole list, after two stocks each
    // from 0x1101 and 0x1201.
    EXPECT_EQ(5, index);

    list.clear();
    // The composite 0x1142 finds just the three 0x1102 stocks, as no Shenzhen stock of kind 2 was
    // loaded.
    p = Param(kStockListMarketList, 0x1142);
    sink.GetStockList(&p, count, &list);
    EXPECT_EQ((std::vector<std::string>{"900000", "900001", "900002"}), Codes(list));

    // Without a list a composite gives nothing.
    p = Param(kStockListMarketList, 0x1141);
    EXPECT_EQ(nullptr, sink.GetStockList(&p, count, nullptr));
}

TEST_F(FrameDataSinkBaseTest, MarketListsAndRestrictedMarkets) {
    AddExchanges();
    CFrameDataSinkBase sink;
    // The explicit markets take the place of the code's own 0x1101, so no 600000 appears, and the
    // list follows the order given: 0x120B before 0x1102.
    CStockParam p = Param(kStockListMarketList, 0x1101);
    p.m_aMarkets[0] = 0x120B;
    p.m_aMarkets[1] = 0x1102;
    std::vector<StockInfo*> list;
    int count = 0;
    int index = -1;
    sink.GetStockList(&p, count, &list, &index);
    EXPECT_EQ((std::vector<std::string>{"159001", "900000", "900001", "900002"}), Codes(list));
    EXPECT_EQ(4, count);
    // The parameter has an empty code, which matches no stock, so the position keeps its start
    // value.
    EXPECT_EQ(-1, index);

    // The same kind gave three stocks in the test above; once it is in the rights list, nothing is
    // listed and the count is 0.
    SetRightsMarkets({0x1102});
    list.clear();
    p = Param(0, 0x1102);
    sink.GetStockList(&p, count, &list);
    EXPECT_EQ(0, count);
    EXPECT_TRUE(list.empty());
}

TEST(MarketNoticeTest, PacketLayout) {
    StockCode code{};
    code.m_wMarket = 0x1102;
    code.SetCodeText("900001");
    // Runs once with a code and once without; the packet is 297 bytes long both times.
    for (const StockCode* c : std::vector<const StockCode*>{&code, nullptr}) {
        std::string p = BuildMarketNoticePacket(c, 8, 5);
        ASSERT_EQ(297u, p.size());
        EXPECT_EQ(0x01, static_cast<uint8_t>(p[0]));
        EXPECT_EQ(0x0F, static_cast<uint8_t>(p[1]));
        EXPECT_EQ(5, p[2]);
        // The market is stored low byte first, so 0x1102 becomes 02 11. Without a code the bytes
        // are 00 10, that is 0x1000, and the six code bytes are zero.
        EXPECT_EQ(c ? 0x02 : 0x00, static_cast<uint8_t>(p[8]));
        EXPECT_EQ(c ? 0x11 : 0x10, static_cast<uint8_t>(p[9]));
        EXPECT_EQ(c ? std::string("900001") : std::string(6, '\0'), p.substr(10, 6));
        EXPECT_EQ(34, static_cast<uint8_t>(p[16]));
        // The second argument, 8, stands at offset 280 and the third, 5, at offset 2. After 280
        // come 16 zero bytes, which end the packet at 297.
        EXPECT_EQ(8, p[280]);
        EXPECT_EQ(std::string(16, '\0'), p.substr(281, 16));
    }
}

// A sink whose active stock the test can set; null stands for a frame that shows none.
struct StockSink : CFrameDataSinkBase {
    const StockInfo* stock = nullptr;
    const StockInfo* GetActiveStock() const override { return stock; }
};

TEST_F(FrameDataSinkBaseTest, FallbackSinkAndCurrentStock) {
    // Declared outside the inner scope so that it outlives the sink pointing to it.
    StockInfo shown{};
    shown.m_code = Code(0x1201, "000001");
    {
        StockSink sink;
        InstallCurrentStockProvider(&GetCurrentStockInfo);
        EXPECT_EQ(&sink, GetFallbackDataSink());
        StockInfo record{};
        GetCurrentStockInfo(record);
        EXPECT_EQ(0, record.m_code.m_wMarket);  // no active stock: unchanged
        sink.stock = &shown;
        GetCurrentStockInfo(record);
        EXPECT_EQ(0x1201, record.m_code.m_wMarket);
    }
    EXPECT_EQ(nullptr, GetFallbackDataSink());
    StockInfo record{};
    GetCurrentStockInfo(record);
    // With the sink gone, a fresh record stays blank instead of showing the last stock.
    EXPECT_EQ(0, record.m_code.m_wMarket);
}

}  // namespace

namespace {

// The source is installed as a plain function, so the code it hands out has to be a global that
// the test can change.
StockCode g_current{};
const StockCode* CurrentForTest() { return &g_current; }

TEST_F(FrameDataSinkBaseTest, FindStockOrCurrentFallsBackToTheCurrentCode) {
    AddExchanges();
    const StockCode given = Code(0x1201, "000002");
    InstallCurrentCodeSource(nullptr);
    // A given code leads to the very record FindStock returns, with no current code needed.
    EXPECT_EQ(FindStock(&given, false), FindStockOrCurrent(&given, false));
    EXPECT_EQ(nullptr, FindStockOrCurrent(nullptr, true));  // no current code known

    InstallCurrentCodeSource(&CurrentForTest);
    g_current = StockCode{};
    // A market alone does not make a code: the text is still empty, so nothing may be found.
    g_current.m_wMarket = 0x1101;
    EXPECT_EQ(nullptr, FindStockOrCurrent(nullptr, true));  // empty code, even with the placeholder
    g_current = Code(0x1102, "900002");
    StockInfo* current = FindStockOrCurrent(nullptr, false);
    ASSERT_NE(nullptr, current);
    EXPECT_EQ("900002", std::string(current->m_code.GetCode().GetString()));
    EXPECT_NE(nullptr, FindStockOrCurrent(&given, false));  // a given code wins
    EXPECT_EQ("000002", std::string(FindStockOrCurrent(&given, false)->m_code.GetCode().GetString()));
    // Removed again, since the source would otherwise go on giving this test's code to later ones.
    InstallCurrentCodeSource(nullptr);
}

}  // namespace
