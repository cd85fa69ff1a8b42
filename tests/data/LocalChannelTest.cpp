/*
 * Sends request packets through the local data channel and checks, at fixed byte offsets, the
 * answers built from files the tests have just written. A test makes a market first, then its bar,
 * quote or minute data, and then calls Send. What comes back collects in a shared event list, from
 * which Answers gives one entry per answered request. The list grows until it is cleared, so a
 * test that counts answers in several steps clears it in between. Two tests also drive a CVqDisk
 * of their own, one to see its return codes and one to set an answer sink and wider selectors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/data/LocalChannelFixtures.h"

using localfixtures::Answers;
using localfixtures::Append;
using localfixtures::At;
using localfixtures::Events;
using localfixtures::Packet;
using marketfixtures::Code;

namespace {
class LocalChannelTest : public localfixtures::ChannelTest {
protected:
    // Gives the raw bytes of a day-bar request with period 1, ready to be a packet's body. The
    // skip passes over bars from the newest end: of three bars, skip 1 and count 1 pick the middle
    // one.
    std::string BarBody(const StockCode& code, uint16_t count, uint16_t skip = 0) {
        // The braces zero the record, so a field not set below goes into the packet as 0 and not
        // as leftover stack bytes.
        BarRequest r{};
        r.m_nPeriod = 1;
        r.m_wSkip = skip;
        r.m_wCount = count;
        r.m_nKind = kDataDayBars;
        r.m_code = code;
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // Asks the channel for its text at the moment of the call, so it has to follow the failing
    // call directly, before another failure replaces the text. A return of 0 becomes an empty
    // string.
    std::string LastError() {
        char text[64] = {};
        return GetLocalDataChannel().GetLastError(text, sizeof text) ? text : "";
    }
};

// Type 0x1101 belongs to the market registered as 0x1100, so a test has to make that market before
// it writes or asks for anything of this stock.
const StockCode kStock = Code(0x1101, "600000");
}  // namespace

TEST_F(LocalChannelTest, HandlesAndErrorTexts) {
    LocalDataChannel& channel = GetLocalDataChannel();
    EXPECT_EQ(channel.IsConnect(handle), 1);
    EXPECT_EQ(channel.IsConnect(handle + 1), 0);
    EXPECT_EQ(LastError(), "非法的通讯句柄");
    EXPECT_EQ(channel.SendFile(handle, "x"), 0);
    EXPECT_EQ(LastError(), "本版本不支持此功能");

    LocalChannelRecord store;
    store.m_wCode = kLocalStoreAnswer;
    EXPECT_EQ(channel.SendData(handle, &store), 0);
    EXPECT_EQ(LastError(), "一般性错误");
    char small[5];
    // Filled with x so that the comparison holds only if the call writes the terminating zero
    // itself: a 5-byte buffer takes 4 bytes of text and the zero. The cut counts bytes, not
    // characters, and still returns 1.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(channel.GetLastError(small, sizeof small), 1);
    EXPECT_EQ(std::string(small), std::string("一般性错误").substr(0, 4));
    EXPECT_EQ(channel.GetLastError(nullptr, 0), 1);

    DWORD second = 0;
    ASSERT_EQ(channel.Connect(2, &second), 1);
    // Disconnecting already gives the handle up: afterwards it is no longer connected, and
    // releasing it returns 0.
    EXPECT_EQ(channel.Disconnect(second), 1);
    EXPECT_EQ(channel.IsConnect(second), 0);
    EXPECT_EQ(channel.Release(second), 0);
}

TEST_F(LocalChannelTest, BarsNeedTheForceFlagAndArriveAsTwoEvents) {
    Market(0x1100, 3);
    std::vector<uint32_t> dates;
    for (int i = 0; i < 30; ++i) dates.push_back(20240101 + static_cast<uint32_t>(i));
    WriteBars(kStock, kDataDayBars, 1, storefixtures::BarBytes(storefixtures::BarsOn(dates)));
    const std::string request = Packet(0x0402, kStock, BarBody(kStock, 100));

    // The return value 1 says only that the packet was accepted. Without the force flag this bar
    // request produces no event at all, so a caller cannot take the 1 as a sign that an answer
    // follows.
    EXPECT_EQ(Send(request, 0), 1);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Send(request, 1), 1);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].completeness, 1u);
    EXPECT_EQ(Events()[0].received, 0u);
    // 20 bytes of head and 30 bars of 32 bytes make 20 + 30 * 32 = 980. The first event announces
    // this total with nothing received yet, and the second carries the data.
    EXPECT_EQ(Events()[0].total, 980u);
    EXPECT_EQ(Events()[1].completeness, 4u);
    EXPECT_EQ(Events()[1].received, 980u);
    const std::string answer = Events()[1].data;
    EXPECT_EQ(At<uint16_t>(answer, 0), 0x0402);
    EXPECT_EQ(At<int32_t>(answer, 4), 77);
    EXPECT_EQ(At<int32_t>(answer, 16), 30);
    // The bars lie oldest first, so the thirtieth starts at 20 + 29 * 32 = 948 and has the last
    // date, 20240130.
    EXPECT_EQ(At<uint32_t>(answer, 20 + 29 * 32), dates.back());

    Events().clear();
    // Both requests go out the same way as the answered one below them, so the empty event list
    // comes from their content: a request without bars to give is dropped silently and not
    // answered with a bare head.
    Send(Packet(0x0402, kStock, BarBody(kStock, 0)));  // count 0
    Send(Packet(0x0402, Code(0x1101, "600002"), BarBody(Code(0x1101, "600002"), 5)));  // no file
    EXPECT_TRUE(Events().empty());
    // A kind outside the bar group is routed too: 0x0E07 answers as 0x0402.
    Send(Packet(0x0E07, kStock, BarBody(kStock, 2)));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(At<uint16_t>(Answers()[0], 0), 0x0402);
    EXPECT_EQ(Answers()[0].size(), 20u + 2 * 32);
}

// A length without a file of its own (ten days) is merged from the day
// file, and the count and skip are counted in merged bars; a length with its
// own file (the week) is read from it as it lies.
TEST_F(LocalChannelTest, BarsOfALengthWithoutAFileAreMergedFromTheSingleBars) {
    Market(0x1100, 3);
    std::vector<uint32_t> dates;
    for (int i = 0; i < 30; ++i) dates.push_back(20240101 + static_cast<uint32_t>(i));
    const std::vector<BarRecord> days = storefixtures::BarsOn(dates);
    WriteBars(kStock, kDataDayBars, 1, storefixtures::BarBytes(days));
    auto ask = [&](int16_t period, uint16_t count, uint16_t skip) {
        std::string body = BarBody(kStock, count, skip);
        // Overwrites the period of 1 that BarBody wrote. This works only while the period is the
        // first field of BarRequest and 16 bits wide.
        std::memcpy(body.data(), &period, 2);
        Events().clear();
        Send(Packet(0x0E07, kStock, body));
        return Answers();
    };
    // The 30 days merge into three bars ending on days 9, 19 and 29. Count 2 takes the newest two,
    // {19, 29}; count 5 finds only three; skip 1 leaves out the bar ending on day 29; skip 2
    // leaves just {9}, although two were wanted.
    struct Case {
        uint16_t count, skip;
        std::vector<int> lastDays;  // the last single day of each merged bar
    } cases[] = {{2, 0, {19, 29}}, {5, 0, {9, 19, 29}}, {1, 1, {19}}, {2, 2, {9}}};
    for (const Case& c : cases) {
        const auto answers = ask(10, c.count, c.skip);
        ASSERT_EQ(answers.size(), 1u) << c.count << " " << c.skip;
        const std::string& a = answers[0];
        ASSERT_EQ(At<int32_t>(a, 16), static_cast<int32_t>(c.lastDays.size()));
        for (size_t k = 0; k < c.lastDays.size(); ++k) {
            const size_t at = 20 + 32 * k;
            const int last = c.lastDays[k], firstDay = last - 9;
            EXPECT_EQ(At<uint32_t>(a, at), dates[static_cast<size_t>(last)]);
            EXPECT_EQ(At<int32_t>(a, at + 4), days[static_cast<size_t>(firstDay)].m_nOpen);
            // Taking the high from the last day and the low from the first fits a merged bar only
            // if the fixture's prices rise from day to day. With another series the expected
            // values would have to be a maximum and a minimum over the ten days.
            EXPECT_EQ(At<int32_t>(a, at + 8), days[static_cast<size_t>(last)].m_nHigh);
            EXPECT_EQ(At<int32_t>(a, at + 12), days[static_cast<size_t>(firstDay)].m_nLow);
            EXPECT_EQ(At<int32_t>(a, at + 16), days[static_cast<size_t>(last)].m_nClose);
            // Volume is the one value here that is summed over all ten days, so a bar merged from
            // too few days shows up in it.
            uint32_t volume = 0;
            for (int d = firstDay; d <= last; ++d) volume += days[static_cast<size_t>(d)].m_dwVolume;
            EXPECT_EQ(At<uint32_t>(a, at + 24), volume);
        }
    }
    EXPECT_TRUE(ask(10, 2, 3).empty()) << "skipping every merged bar leaves nothing";
    // The week has its own file: none here, so no answer.
    EXPECT_TRUE(ask(7, 2, 0).empty());
    // Single days as they lie.
    const auto single = ask(1, 2, 0);
    ASSERT_EQ(single.size(), 1u);
    // Two bars were asked for, so the newest is the second one, at 20 + 32 = 52.
    EXPECT_EQ(At<uint32_t>(single[0], 20 + 32), dates.back());
}

TEST_F(LocalChannelTest, PacketsAreReadOnlyInsideTheirLength) {
    Market(0x1100, 3);
    WriteBars(kStock, kDataDayBars, 1, storefixtures::BarBytes(storefixtures::BarsOn({20240102, 20240103})));
    // A disk object called directly, because its own result code -2 is what is checked here.
    CVqDisk disk;
    // Count 3 announces 24 bytes of body, the packet has 20.
    std::string shortPacket = Packet(0x0201, kStock, std::string(20, '\0'), 3);
    // The head takes 20 bytes and three codes 8 each, so 20 + 24 = 44 bytes are needed and only 40
    // are there.
    EXPECT_EQ(disk.HandleRequest(reinterpret_cast<const uint8_t*>(shortPacket.data()),
                                 static_cast<int>(shortPacket.size()), 1),
              -2);
    // A negative count is the body's length: -30 needs 50 bytes.
    std::string negative = Packet(0x0201, kStock, std::string(20, '\0'), -30);
    EXPECT_EQ(disk.HandleRequest(reinterpret_cast<const uint8_t*>(negative.data()),
                                 static_cast<int>(negative.size()), 1),
              -2);

    // Multi-packets: two bar requests served; lengths past the block, an
    // empty inner packet or a count of 0 refuse the whole block.
    const std::string inner = Packet(0x0402, kStock, BarBody(kStock, 1));
    // Lays out a multi-packet: a 16-byte head with the type in front, a 16-bit count, one 16-bit
    // length for each inner packet, then the inner packets themselves. The count is passed
    // separately from the lengths so that the two can disagree, and cut drops bytes from the end.
    auto multi = [&](int16_t count, std::vector<int16_t> lengths, int cut = 0) {
        std::string p(16, '\0');
        const uint16_t type = 0x8FFE;
        std::memcpy(p.data(), &type, 2);
        Append(p, count);
        for (int16_t l : lengths) Append(p, l);
        // Stops at the first length that is not positive, so {n, 0} carries one whole inner packet
        // and an announced empty one.
        for (size_t i = 0; i < lengths.size() && lengths[i] > 0; ++i) p += inner;
        return p.substr(0, p.size() - static_cast<size_t>(cut));
    };
    const int16_t n = static_cast<int16_t>(inner.size());
    EXPECT_EQ(Send(multi(2, {n, n})), 1);
    EXPECT_EQ(Answers().size(), 2u);
    Events().clear();
    // One byte less than announced: the second inner packet would end one byte past the block.
    EXPECT_EQ(Send(multi(2, {n, n}, 1)), 0);
    EXPECT_EQ(Send(multi(2, {n, 0})), 0);
    EXPECT_EQ(Send(multi(0, {})), 0);
    EXPECT_EQ(Send(multi(-1, {n})), 0);
    // The first inner packet was complete in two of the refused blocks, yet it was not answered
    // either. The lengths therefore have to be checked for the whole block before any inner packet
    // is served.
    EXPECT_TRUE(Events().empty());
}

TEST_F(LocalChannelTest, QuotesKeepEveryRequestedStockInOrder) {
    Market(0x1100, 3);
    Market(0x1200, 3, false);  // no snapshot file
    Quote(kStock, 10500, 9000);
    Quote(Code(0x1101, "600001"), 10600, 8000);
    std::string body;
    // The middle stock belongs to the market without a snapshot file. It must still take its
    // place, or the third record would move up and be read as the second.
    for (const StockCode& c : {kStock, Code(0x1201, "000001"), Code(0x1101, "600001")}) Append(body, c);
    Send(Packet(0x0201, kStock, body, 3));
    ASSERT_EQ(Answers().size(), 1u);
    const std::string a = Answers()[0];
    // Three records of 144 bytes follow the head: 20 + 3 * 144 = 452. They start at 20, 164 and
    // 308, and the quote's values lie 32 bytes into each record.
    ASSERT_EQ(a.size(), 452u);
    EXPECT_EQ(At<int16_t>(a, 16), 3);
    EXPECT_EQ(At<int32_t>(a, 20 + 32 + 12), 10500);
    EXPECT_EQ(At<StockCode>(a, 164).GetCode(), CString("000001"));
    EXPECT_EQ(At<int32_t>(a, 164 + 32 + 12), 0);  // only its code
    EXPECT_EQ(At<int32_t>(a, 308 + 32 + 16), 8000);
}

TEST_F(LocalChannelTest, VisibleWindowRequestsAreAnsweredAsCodeListsCountingTheRecordsWritten) {
    Market(0x1100, 3);
    Quote(kStock, 10500, 9000);
    std::string body;
    for (const StockCode& c : {StockCode{}, kStock}) Append(body, c);  // the header row has no code
    Append(body, int64_t{0});
    Send(Packet(0x0E05, kStock, body, 2));
    ASSERT_EQ(Answers().size(), 1u);
    const std::string a = Answers()[0];
    EXPECT_EQ(At<uint16_t>(a, 0), 0x0E05);
    // Two codes were sent but one record is written, because the row without a code is left out.
    // The count has to be 1, or a reader would look for a second record past the end of the 164
    // bytes.
    EXPECT_EQ(At<int16_t>(a, 16), 1);
    ASSERT_EQ(a.size(), 20u + 32 + 112);
    EXPECT_EQ(At<int32_t>(a, 20 + 32 + 12), 10500);
}

TEST_F(LocalChannelTest, RankingWindowsSortsAndSelectors) {
    Market(0x1100, 25);
    // Stocks 0..19 traded, rising by i percent; 20..24 without a quote.
    for (int i = 0; i < 20; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        // Stock i has the previous close 10000 + 100 * i. For i = 5 that is 10500, and the price
        // becomes 10500 + 525 = 11025, exactly 5 % up; the division leaves no remainder for any i,
        // so no two rises are equal.
        const int32_t prev = 10000 + 100 * i;
        Quote(Code(0x1101, code), prev + prev * i / 100, 1000);
    }
    auto ranking = [&](int16_t selector, int16_t first, int16_t count, int16_t column) {
        std::string body;
        for (int16_t v : {selector, first, count, static_cast<int16_t>(1), column, static_cast<int16_t>(0),
                          static_cast<int16_t>(0), static_cast<int16_t>(0)})
            Append(body, v);
        Append(body, int64_t{0});
        return Packet(0x0203, kStock, body);
    };
    Send(ranking(0x1101, 10, 20, 10057));
    ASSERT_EQ(Answers().size(), 1u);
    std::string a = Answers()[0];
    ASSERT_EQ(a.size(), 4756u);
    // The window starts at position 10 and asks for 20 rows, but the market has 25 stocks, so 25 -
    // 10 = 15 remain.
    EXPECT_EQ(At<int16_t>(a, 16), 15);
    // Positions 10..19 hold the rises 9 % down to 0 %, 20..24 the untraded.
    EXPECT_EQ(At<StockCode>(a, 20).GetCode(), CString("600009"));
    EXPECT_EQ(At<StockCode>(a, 20 + 9 * 144).GetCode(), CString("600000"));
    const std::string untraded = At<StockCode>(a, 20 + 10 * 144).GetCode().str();
    // Only the range is checked, since the five stocks without a quote have no rise to order them
    // by.
    EXPECT_GE(untraded, "600020");
    EXPECT_EQ(At<int32_t>(a, 20 + 10 * 144 + 32 + 12), 0);  // code only

    Events().clear();
    Send(ranking(2048, 0, 5, 10057));  // no market under 2048
    Send(ranking(0x1201, 0, 5, 10057));  // no such market
    Send(ranking(0x1101, 30, 5, 10057));  // window past the rows
    EXPECT_TRUE(Answers().empty());
}

// A server answering from the store ranks what the terminal asks of it:
// "所有A股" over both stock markets, listed codes; the terminal's own channel
// answers neither, and a ranking without rows is never answered.
TEST_F(LocalChannelTest, AServerRanksTheDerivedCategoriesAndListedCodes) {
    Market(0x1100, 3);
    Market(0x1200, 3);
    Quote(Code(0x1101, "600001"), 10300, 100);  // +1.98 % over 10100
    Quote(Code(0x1201, "000002"), 10600, 100);  // +4.95 % over 10100
    Quote(Code(0x1201, "000001"), 9900, 100);   // -1 % under 10000
    // The seventh value is the number of listed codes, and the codes follow the eight values
    // directly. With an empty list the selector alone decides which stocks are ranked.
    auto ranking = [&](int16_t selector, const std::vector<StockCode>& listed) {
        std::string body;
        for (int16_t v : {selector, static_cast<int16_t>(0), static_cast<int16_t>(10), static_cast<int16_t>(1),
                          static_cast<int16_t>(10057), static_cast<int16_t>(0),
                          static_cast<int16_t>(listed.size()), static_cast<int16_t>(0)})
            Append(body, v);
        for (const StockCode& code : listed) Append(body, code);
        Append(body, int64_t{0});
        return Packet(0x0203, kStock, body);
    };
    // Declared before the server because the sink writes into it by reference: it is destroyed
    // after the server and so outlives the sink. The sink copies the bytes into strings of its
    // own.
    std::vector<std::string> served;
    CVqDisk server(0, 0);
    server.SetServesCombinedSelectors(true);
    server.SetAnswerSink([&](const uint8_t* answer, int length) {
        served.emplace_back(reinterpret_cast<const char*>(answer), static_cast<size_t>(length));
    });
    auto ask = [&](const std::string& packet) {
        // Cleared for each request, so the sizes checked below count the answers of that one call.
        served.clear();
        server.HandleRequests(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
    };

    ask(ranking(0x1301, {}));  // kind 1 of both markets, as the board asks for "所有A股"
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(At<int16_t>(served[0], 18), 6);  // three stocks of each market
    // Descending by rise across both markets: 4.95 %, 1.98 %, -1 %. The three stocks without a
    // quote come after them.
    EXPECT_EQ(At<StockCode>(served[0], 20).GetCode(), CString("000002"));
    EXPECT_EQ(At<StockCode>(served[0], 20 + 144).GetCode(), CString("600001"));
    EXPECT_EQ(At<StockCode>(served[0], 20 + 2 * 144).GetCode(), CString("000001"));

    ask(ranking(2048, {Code(0x1101, "600001"), Code(0x1201, "000002")}));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(At<int16_t>(served[0], 18), 2);
    EXPECT_EQ(At<StockCode>(served[0], 20).GetCode(), CString("000002"));

    ask(ranking(2048, {Code(0x1101, "699999")}));  // nothing readable: no rows
    ask(ranking(0x1105, {}));                      // a kind without stocks
    EXPECT_TRUE(served.empty());

    // The terminal's own channel ranks listed codes (a block's quote table
    // sorted by 涨幅%) but no kind over both markets.
    Events().clear();
    Send(ranking(0x1301, {}));
    EXPECT_TRUE(Answers().empty());
    Send(ranking(2048, {Code(0x1201, "000001"), Code(0x1101, "600001")}));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(At<int16_t>(Answers()[0], 18), 2);
    // The request lists 000001 first, but the answer is sorted by rise, so 600001 with 1.98 %
    // leads 000001 with -1 %.
    EXPECT_EQ(At<StockCode>(Answers()[0], 20).GetCode(), CString("600001"));
}

TEST_F(LocalChannelTest, ReportRowsFollowTheMasks) {
    Market(0x1100, 4);
    Quote(kStock, 10500, 9000);
    std::string body;
    Append(body, uint32_t{0});
    Append(body, uint32_t{0});
    Append(body, int16_t{0x1101});
    Append(body, int16_t{0});
    Append(body, int64_t{0});
    Send(Packet(0x0202, kStock, body));
    ASSERT_EQ(Answers().size(), 1u);
    // With both masks 0 a row is only its 8-byte code, and every stock of the market gets one.
    EXPECT_EQ(Answers()[0].size(), 28u + 4 * 8);

    Events().clear();
    // The length 4 is needed because the text holds zero bytes: without it the string would end
    // after the first byte and the body would lose three bytes.
    body.replace(0, 4, std::string("\x09\x00\x00\x00", 4));  // open and latest
    Send(Packet(0x0202, kStock, body));
    ASSERT_EQ(Answers().size(), 1u);
    const std::string a = Answers()[0];
    // Two selected fields of 4 bytes make each row 8 + 2 * 4 = 16 bytes. The first row starts at
    // 28, so its fields lie at 36 and 40.
    EXPECT_EQ(At<int32_t>(a, 24), 4 * 16);
    EXPECT_EQ(At<int32_t>(a, 28 + 8), 10500);
    EXPECT_EQ(At<int32_t>(a, 28 + 12), 10500);
}

TEST_F(LocalChannelTest, MinuteAnswersReadTheDataBlock) {
    Market(0x1100, 2);
    Quote(kStock, 10500, 9000);
    // 432 bytes of tick area come first, then 241 minutes of 36 bytes. Each of the four values
    // written per minute grows by its own step, so an answer that reads the wrong field gives a
    // wrong number.
    std::string block(432 + 241 * 36, '\0');
    for (int i = 0; i < 241; ++i) {
        const int32_t price = 10000 + i, volume = i, pair = 7 * i, last = 3 * i;
        std::memcpy(block.data() + 432 + 36 * i, &price, 4);
        std::memcpy(block.data() + 432 + 36 * i + 4, &volume, 4);
        std::memcpy(block.data() + 432 + 36 * i + 12, &pair, 4);
        std::memcpy(block.data() + 432 + 36 * i + 20, &last, 4);
    }
    ASSERT_TRUE(GetFenFileOfStock(&kStock)->WriteBlock(&kStock, block.data(), static_cast<int>(block.size()),
                                                        static_cast<int>(block.size())));
    std::string body;
    Append(body, kStock);
    for (uint16_t type : {0x0301, 0x0303, 0x060B, 0x0703}) Send(Packet(type, kStock, body));
    const auto answers = Answers();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].size(), 2084u);
    EXPECT_EQ(At<int16_t>(answers[0], 16), 241);
    EXPECT_EQ(At<int32_t>(answers[0], 44 + 12), 10500);
    // Minute 240 is the last one: 10000 + 240 = 10240, at 156 + 240 * 8 = 2076.
    EXPECT_EQ(At<int32_t>(answers[0], 156 + 240 * 8), 10240);
    // Minute 5 has the pair value 7 * 5 = 35 here and the last value 3 * 5 = 15 in the next
    // answer, whose entries take 4 bytes each and not 8.
    EXPECT_EQ(At<int32_t>(answers[1], 20 + 8 * 5), 35);
    EXPECT_EQ(At<int32_t>(answers[2], 20 + 4 * 5), 15);
    EXPECT_EQ(answers[3].size(), 100u + 241 * 8);

    // A block that is only a tick area has no minutes.
    const StockCode other = Code(0x1101, "600001");
    Quote(other, 10, 1);
    ASSERT_TRUE(GetFenFileOfStock(&other)->WriteBlock(&other, block.data(), 100, 468));
    Events().clear();
    std::string otherBody;
    Append(otherBody, other);
    Send(Packet(0x0301, other, otherBody));
    ASSERT_EQ(Answers().size(), 1u);
    // The answer is still sent, with a count of 0 and only the 156 bytes that precede the minutes.
    EXPECT_EQ(At<int16_t>(Answers()[0], 16), 0);
    EXPECT_EQ(Answers()[0].size(), 156u);
}
