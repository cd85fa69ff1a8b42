// What the trading bar takes from the trading program and feeds it: the
// listed contracts of Config.ini, the window, bar and login records, and
// the real-time answers and price clicks forwarded to the trading window.
#include "dialogs/trading/TradingBarQuotes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/PacketRecords.h"
#include "data/StockInfo.h"
#include "dialogs/trading/TradingInterface.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/tradelink/RecordingTradeLink.h"

namespace {

// Made-up window numbers: the bar's own, expected as the sender of what it forwards, and the
// trading window's. They differ, so a mix-up would show.
constexpr uint32_t kBar = 0x40001234, kWindow = 0x4ABC0001;

// The tests feed the bar raw bytes, as the network and the trading program would, and read what it
// passes on from link, which records messages instead of sending them. A test that wants a link
// must set it itself.
class TradingBarQuotesTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        // The base goes first, since the market and the file below are built on what it prepares.
        StoreTest::SetUp();
        marketfixtures::AddMarket(0x4100, {marketfixtures::MakeCode(0x4101, "IF0905", "沪深0905"),
                                           marketfixtures::MakeCode(0x4101, "IF0906", "沪深0906")},
                                  "股指");
        // IF0905 is listed in two spellings and XX9999 isn't in the market. IF0906 is in the
        // market but left out of the list, so it serves as the known but unlisted contract.
        testsupport::WriteFileBytes(home + "Exchange/Setting/Config.ini",
                                    "[CodeList]\r\nIF0905=1\r\nif0905=1\r\nXX9999=1\r\n");
        // The login record is shared by the whole program, so it is cleared before and after each
        // test.
        GetTradeLoginRecord() = TradeLoginRecord{};
    }
    void TearDown() override {
        // link is a member of the fixture, so the program-wide pointer to it has to go before the
        // fixture does.
        SetTradeLink(nullptr);
        GetTradeLoginRecord() = TradeLoginRecord{};
        StoreTest::TearDown();
    }
    // A 0x0A01 answer of futures records (code, latest, bid, ask); count as
    // announced, -1 for the number of records.
    static std::vector<uint8_t> Answer(const std::vector<std::tuple<const char*, int, int, int>>& records,
                                       int32_t count = -1) {
        // A 20-byte header, with the type at 0 and the count at 16, comes before the records.
        std::vector<uint8_t> bytes(20, 0);
        const uint16_t type = 0x0A01;
        std::memcpy(bytes.data(), &type, 2);
        if (count < 0) count = static_cast<int32_t>(records.size());
        std::memcpy(bytes.data() + 16, &count, 4);
        for (const auto& [code, latest, bid, ask] : records) {
            // A record is 32 + 96 = 128 bytes: the code at 0, the latest price at 44, the bid at
            // 56 and the ask at 64.
            std::vector<uint8_t> r(32 + 96, 0);
            const StockCode c = marketfixtures::Code(0x4101, code);
            std::memcpy(r.data(), &c, 8);
            std::memcpy(r.data() + 32 + 12, &latest, 4);
            std::memcpy(r.data() + 32 + 24, &bid, 4);
            std::memcpy(r.data() + 32 + 32, &ask, 4);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        return bytes;
    }
    // Wraps the bytes as a finished download. A length below the size plays an answer cut short;
    // the default takes it all. The record only points at the bytes, so they must live through the
    // call.
    static LRESULT Forward(CTradingBarQuotes& bar, const std::vector<uint8_t>& bytes, size_t length = SIZE_MAX) {
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwReceived = static_cast<DWORD>(std::min(length, bytes.size()));
        record.m_pData = bytes.data();
        return bar.ForwardQuotes(&record);
    }
    static std::vector<uint8_t> WindowRecord(uint32_t window) {
        TradeWindowRecord r{};
        r.m_window = window;
        const auto* at = reinterpret_cast<const uint8_t*>(&r);
        return {at, at + sizeof r};
    }

    RecordingTradeLink link;
};

TEST_F(TradingBarQuotesTest, TheListedContractsComeFromConfigIni) {
    CTradingBarQuotes bar(kBar);
    // Both spellings find the same contract and each keeps its own entry, so the list holds one
    // pointer twice; the unknown code is dropped.
    ASSERT_EQ(bar.LoadCodeList(), 2) << "IF0905 twice, XX9999 unknown";
    EXPECT_EQ(bar.CodeList()[0], bar.CodeList()[1]);
    EXPECT_EQ(bar.CodeList()[0]->GetCode(), "IF0905");
    std::vector<void*> items;
    bar.CopyItemList(items);
    EXPECT_EQ(items.size(), 2u);
}

TEST_F(TradingBarQuotesTest, QuotesOfListedContractsGoToTheTradingWindowOnceItIsKnown) {
    SetTradeLink(&link);
    CTradingBarQuotes bar(kBar);
    bar.LoadCodeList();
    const std::vector<uint8_t> answer = Answer({{"IF0905", 3512000, 3511000, 3513000}, {"IF0906", 1, 2, 3}});
    // The 1 says that the answer was of the right type, not that something was sent: here nothing
    // was.
    EXPECT_EQ(Forward(bar, answer), 1);
    EXPECT_TRUE(link.Sent().empty()) << "no trading window before kind 5";

    EXPECT_FALSE(bar.TakeCopyData(kTradeWindowKind, WindowRecord(kWindow).data(), 19)) << "short";
    ASSERT_TRUE(bar.TakeCopyData(kTradeWindowKind, WindowRecord(kWindow).data(), 20));
    EXPECT_EQ(Forward(bar, answer), 1);
    ASSERT_EQ(link.Sent().size(), 1u) << "once, though listed twice; IF0906 is not listed";
    const RecordingTradeLink::CopyData& sent = link.Sent()[0];
    EXPECT_EQ(sent.kind, kTradeQuoteKind);
    EXPECT_EQ(sent.sender, kBar);
    // Copied into the struct below rather than cast, since a byte buffer promises no alignment.
    ASSERT_EQ(sent.bytes.size(), 131u);
    TradeQuoteRecord quote;
    std::memcpy(&quote, sent.bytes.data(), sizeof quote);
    EXPECT_EQ(std::string(quote.m_code, 6), "IF0905");
    EXPECT_EQ(sent.bytes[6], 0);
    // Prices change from int to float without being scaled: 3512000 becomes 3512000.0.
    EXPECT_FLOAT_EQ(quote.m_fLatest, 3512000.0f);
    EXPECT_FLOAT_EQ(quote.m_fBid, 3511000.0f);
    EXPECT_FLOAT_EQ(quote.m_fAsk, 3513000.0f);
    // These bytes must go out as zeros; 130 is the last byte of the 131.
    for (size_t at : {11u, 12u, 13u, 14u, 19u, 20u, 27u, 130u}) EXPECT_EQ(sent.bytes[at], 0) << at;

    link.ClearSent();
    // Three answers that together send one quote. The empty one has none, the second is cut at 20
    // + 64 = 84 bytes, inside its 128-byte record, and the third announces a million records but
    // holds one, which is sent.
    EXPECT_EQ(Forward(bar, Answer({})), 1);
    EXPECT_EQ(Forward(bar, Answer({{"IF0905", 1, 1, 1}}), 20 + 64), 1) << "a cut record is not read";
    EXPECT_EQ(Forward(bar, Answer({{"IF0905", 1, 1, 1}}, 1000000)), 1) << "the count is no promise";
    EXPECT_EQ(link.Sent().size(), 1u);
    std::vector<uint8_t> other = Answer({{"IF0905", 1, 1, 1}});
    // Changes the low byte of the type, so 0x0A01 becomes 0x0A05.
    other[0] = 0x05;
    EXPECT_EQ(Forward(bar, other), 0) << "another answer type";

    // A second kind 5 replaces the first window.
    link.ClearSent();
    ASSERT_TRUE(bar.TakeCopyData(kTradeWindowKind, WindowRecord(kWindow + 1).data(), 20));
    EXPECT_EQ(bar.TradingWindow(), kWindow + 1);
    // Remembering a window isn't enough: without a link the bar reports 0, though it was told of
    // one just before.
    SetTradeLink(nullptr);
    EXPECT_EQ(bar.TradingWindow(), 0u) << "no link, no live window";
}

TEST_F(TradingBarQuotesTest, TheLoginRecordAndThePriceClicksOfListedContracts) {
    SetTradeLink(&link);
    CTradingBarQuotes bar(kBar);
    bar.LoadCodeList();
    TradeLoginRecord login{};
    login.m_nState = 2;
    std::strcpy(login.m_szAddress, "trade.example");
    std::strcpy(login.m_szAccount, "8001");
    // 267 bytes is not the record's size, so it is refused whole and the shared record keeps the 0
    // from SetUp.
    EXPECT_FALSE(bar.TakeCopyData(kTradeLoginKind, &login, 267));
    EXPECT_EQ(GetTradeLoginRecord().m_nState, 0);
    ASSERT_TRUE(bar.TakeCopyData(kTradeLoginKind, &login, sizeof login));
    EXPECT_EQ(GetTradeLoginRecord().m_nState, 2);
    EXPECT_STREQ(GetTradeLoginRecord().m_szAccount, "8001");

    uint8_t click[kPriceClickSize] = {4};
    const StockCode listed = marketfixtures::Code(0x4101, "IF0905");
    // The code sits at offset 5 of the click, where an 8-byte value isn't aligned, so it is copied
    // in.
    std::memcpy(click + 5, &listed, 8);
    EXPECT_FALSE(bar.ForwardClick(click, sizeof click)) << "no window yet";
    ASSERT_TRUE(bar.TakeCopyData(kTradeWindowKind, WindowRecord(kWindow).data(), 20));
    EXPECT_TRUE(bar.ForwardClick(click, sizeof click));
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0].kind, kTradeClickKind);
    // The click is passed on byte for byte, all 52 bytes, with nothing converted.
    EXPECT_EQ(link.Sent()[0].bytes, std::vector<uint8_t>(click, click + 52));
    const StockCode unlisted = marketfixtures::Code(0x4101, "IF0906");
    std::memcpy(click + 5, &unlisted, 8);
    // The window is known by now, so only the missing listing can refuse this click; the count of
    // one shows that nothing more went out.
    EXPECT_FALSE(bar.ForwardClick(click, sizeof click));
    EXPECT_EQ(link.Sent().size(), 1u);
}

}  // namespace
