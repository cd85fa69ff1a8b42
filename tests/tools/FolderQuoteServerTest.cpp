// The loopback quote server answering from a demo program folder through the
// store's own answer code, spoken to over 127.0.0.1 by a bare wire client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/InfoRequests.h"
#include "comm/WireFrame.h"
#include "platform/ByteReader.h"
#include "data/BarRecord.h"
#include "data/BlockFileReaders.h"
#include "data/DataPaths.h"
#include "data/DownloadProtocol.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "platform/Socket.h"
#include "tests/tools/DemoFolderFixture.h"
#include "tests/support/TestSupport.h"
#include "data/InitPackage.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/tools/WireClient.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/MarketSimulator.h"
#include "tools/quoteserver/PanelStatistics.h"
#include "data/ReferenceLookups.h"
#include "tools/quoteserver/QuoteServer.h"

using localfixtures::Answers;
using localfixtures::Append;
using localfixtures::At;
using localfixtures::Events;
using localfixtures::Packet;
using marketfixtures::Code;

namespace {

// The market word tells the kind of code apart: 0x1101 is a Shanghai share, while 0x1100 is both
// the index class and the word under which the tests look up the whole Shanghai table with
// GetMarketInfo. The names are unique to a market only together with that word.
const StockCode kShares = Code(0x1101, "600000");
const StockCode kIndex = Code(0x1100, "1A0001");

// Builds a bar request whose body is the raw request struct, with period 1 and the newest count
// bars of the given kind. The struct is written with a leading :: because this function has the
// same name and would hide it.
std::string BarRequest(const StockCode& code, uint16_t type, int16_t kind, uint16_t count) {
    ::BarRequest r{};
    r.m_nPeriod = 1;
    r.m_wCount = count;
    r.m_nKind = kind;
    r.m_code = code;
    return Packet(type, code, std::string(reinterpret_cast<const char*>(&r), sizeof r));
}

// Gives the code's raw bytes, zero-filled up to size. With size 12 the four bytes from 8 on stay
// zero, which asks for the current day; tests that want a past day copy an int32 date such as
// 20240102 over them. A size below 8 would cut the code itself.
std::string CodeBody(const StockCode& code, size_t size = 8) {
    std::string body(reinterpret_cast<const char*>(&code), sizeof code);
    body.resize(size, '\0');
    return body;
}

// The requests the terminal's pages send for one stock.
std::vector<std::pair<const char*, std::string>> PageRequests(const StockCode& code) {
    // The quote and visible-window requests carry a list of codes, so their body is the bare code
    // bytes and the packet states a count of 1. The other requests take one code through CodeBody
    // or BarRequest.
    const std::string codes(reinterpret_cast<const char*>(&code), sizeof code);
    // The latest-ticks body ends with a two-byte number, 0x0012 or 18, low byte first. Its string
    // is built with an explicit length of 2, since a plain literal would end at the zero byte and
    // leave the body one byte short.
    return {
        {"quote", Packet(0x0201, code, codes, 1)},
        {"visible window", Packet(0x0E05, code, codes, 1)},
        {"minute trend", Packet(0x0301, code, CodeBody(code))},
        {"book sums", Packet(0x0303, code, CodeBody(code))},
        {"latest ticks", Packet(0x0603, code, CodeBody(code) + std::string("\x12\x00", 2))},
        {"day ticks", Packet(0x0601, code, CodeBody(code))},
        {"day bars", BarRequest(code, 0x0402, kDataDayBars, 30)},
        {"minute bars", BarRequest(code, 0x0402, kDataMinuteBars, 100)},
        {"chart bars", BarRequest(code, 0x0E07, kDataDayBars, 20)},
    };
}

// Adds a wire server to the loaded demo folder. A test either calls Server for a quiet market or
// fills m_simulator and then m_server itself; in the second case it must not call Server first,
// because that would already have started a server without a simulator.
class FolderQuoteServerTest : public demofolder::DemoFolderTest {
protected:
    // The server goes first, then the simulator it points to, and the base class clears the
    // store's tables last, so nothing is still answering or pushing from them when they go.
    void TearDown() override {
        m_server.reset();  // its push thread uses the simulator
        m_simulator.reset();
        DemoFolderTest::TearDown();
    }

    // Starts the server on the first call and hands out the same one afterwards. The start is
    // checked with EXPECT because ASSERT returns without a value and cannot be used in a function
    // that returns a reference.
    QuoteServer& Server() {
        if (!m_server) {
            QuoteServerOptions options;
            options.fromStore = true;
            m_server = std::make_unique<QuoteServer>(options);
            EXPECT_NE(m_server->Start(), 0);
        }
        return *m_server;
    }

    // Declared before the server on purpose: members are destroyed in reverse order, so even
    // without TearDown the server would end before the simulator whose raw pointer it holds.
    std::unique_ptr<quoteserver::MarketSimulator> m_simulator;
    std::unique_ptr<QuoteServer> m_server;
};

}  // namespace

// Sends nine page requests for each of three codes, a Shanghai share, the Shanghai index and a
// Shenzhen share, first to the local channel and then over the wire. One wire answer is read for
// each local one, in the same order, so a surplus answer would be met by the next request and fail
// its comparison.
TEST_F(FolderQuoteServerTest, AnswersEqualTheLocalChannelsByteForByte) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    for (const StockCode& code : {kShares, kIndex, Code(0x1201, "000001")}) {
        for (const auto& [what, packet] : PageRequests(code)) {
            SCOPED_TRACE(std::string(what) + " of " + code.GetCode().GetString());
            const std::vector<std::string> local = Local(packet);
            // Without this check an unanswered request would leave the loop below with nothing to
            // compare, and the test would pass without having tested it.
            ASSERT_FALSE(local.empty()) << "the local channel gives no answer";
            ASSERT_TRUE(client.Send(packet));
            for (const std::string& expected : local) {
                std::string got;
                ASSERT_TRUE(client.NextData(got));
                // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the
                // binary packets.
                EXPECT_TRUE(got == expected) << got.size() << " bytes against " << expected.size();
            }
        }
    }
}

// The lead indexes' day trend (0x0309), which the right-hand panel's index
// tab asks for, is the stored day trend under its own type.
TEST_F(FolderQuoteServerTest, ALeadIndexsDayTrendIsTheStoredDayTrendUnderItsOwnType) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    // The reference is the stored day trend, 0x0304, with a zero date in its 12-byte body. The
    // server is then asked the same under 0x0309, so the two answers may differ in their type word
    // alone.
    const std::vector<std::string> local = Local(Packet(0x0304, kIndex, CodeBody(kIndex, 12)));
    ASSERT_EQ(local.size(), 1u) << "the demo folder files the index's day trend";
    ASSERT_TRUE(client.Send(Packet(0x0309, kIndex, CodeBody(kIndex, 12))));
    std::string got;
    ASSERT_TRUE(client.NextData(got));
    ASSERT_EQ(got.size(), local[0].size());
    uint16_t type = 0;
    std::memcpy(&type, got.data(), 2);
    EXPECT_EQ(type, 0x0309);
    // The comparison starts at byte 2, just behind the type word, and takes in the rest of the
    // header as well as the body.
    EXPECT_TRUE(got.compare(2, std::string::npos, local[0], 2, std::string::npos) == 0);
    // A past day the store does not answer gets the head alone.
    std::string pastDay = CodeBody(kIndex, 12);
    const int32_t day = 20240102;
    std::memcpy(pastDay.data() + 8, &day, 4);
    ASSERT_TRUE(client.Send(Packet(0x0309, kIndex, pastDay)));
    ASSERT_TRUE(client.NextData(got));
    EXPECT_EQ(got.size(), sizeof(RequestHeader));
}

// A past day that the store holds one-minute bars of is answered from them
// in the day trend's layout (the history-day viewer asks for it by date).
TEST_F(FolderQuoteServerTest, APastDayTrendIsBuiltFromThatDaysMinuteBars) {
    std::vector<BarRecord> minutes, days;
    // Reads the share's minute and day files straight from the folder, so the expected values come
    // from the stored records and not from the answer code under test.
    for (auto [kind, bars] : {std::pair{kDataMinuteBars, &minutes}, std::pair{kDataDayBars, &days}}) {
        const int16_t period = 1;
        std::string bytes;
        ASSERT_TRUE(files::ReadAll(BuildDataFilePath(&kShares, kind, 0, "", &period).view(), bytes));
        // Whole records only: the division drops a partial record at the end of the file, and the
        // copy below uses the rounded size, so it cannot run past either buffer.
        bars->resize(bytes.size() / sizeof(BarRecord));
        std::memcpy(bars->data(), bytes.data(), bars->size() * sizeof(BarRecord));
    }
    // A stored day holds 240 minute bars, so index 240 is the first minute of the second day. The
    // check makes sure that this record exists.
    ASSERT_GT(minutes.size(), 240u);
    // The second stored day: a day bar before it gives the previous close.
    const uint32_t packed = minutes[240].m_dwDate;
    // Minute bars pack their time as years since 1990, month and day, then hour and minute. For
    // 3412310931 the division by 100000000 gives 34, so 2024, and 3412310931 / 10000 % 10000 gives
    // 1231; together they make 20241231, the form in which day bars keep their date.
    const int32_t day = static_cast<int32_t>((packed / 100000000u + 1990u) * 10000u + packed / 10000u % 10000u);
    std::vector<BarRecord> ofDay;
    // Dividing by 10000 drops hour and minute, so bars with an equal quotient belong to the same
    // day.
    for (const BarRecord& m : minutes)
        if (m.m_dwDate / 10000u == packed / 10000u) ofDay.push_back(m);
    auto dayBar = std::find_if(days.begin(), days.end(), [&](const BarRecord& b) { return b.m_dwDate == uint32_t(day); });
    ASSERT_NE(dayBar, days.end());
    // The previous close is read from the bar before this one, so the day must not be the first in
    // the file; std::prev on the first bar would be undefined.
    ASSERT_NE(dayBar, days.begin());

    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    std::string body = CodeBody(kShares, 12);
    std::memcpy(body.data() + 8, &day, 4);
    ASSERT_TRUE(client.Send(Packet(0x0304, kShares, body)));
    std::string got;
    ASSERT_TRUE(client.NextData(got));
    // A 140-byte head and body are followed by 20-byte points: one for the opening price, then one
    // for each minute bar. A full day of 240 bars has 241 points and 140 + 20 * 241 = 4960 bytes.
    ASSERT_EQ(got.size(), 140 + 20 * (ofDay.size() + 1));
    EXPECT_EQ(At<uint16_t>(got, 0), 0x0304);
    EXPECT_EQ(At<int32_t>(got, 16), day);
    // The day's figures come from the day bars: the earlier day's close at byte 20, this day's
    // open at 24 and its close at 36. The points from byte 140 on come from the minute bars.
    EXPECT_EQ(At<int32_t>(got, 20), std::prev(dayBar)->m_nClose);
    EXPECT_EQ(At<int32_t>(got, 24), dayBar->m_nOpen);
    EXPECT_EQ(At<int32_t>(got, 36), dayBar->m_nClose);
    EXPECT_EQ(At<int16_t>(got, 136), static_cast<int16_t>(ofDay.size() + 1));
    EXPECT_EQ(At<int32_t>(got, 140), ofDay.front().m_nOpen);
    uint32_t volume = 0;
    // Bars count volume in lots of 100 while the trend counts shares, and each point carries the
    // running total. The last point must therefore hold the sum of all the day's bars times 100.
    for (const BarRecord& m : ofDay) volume += m.m_dwVolume * 100;
    // Point 0 is the open, so the point of the last bar has index ofDay.size(). With 240 bars it
    // starts at 140 + 20 * 240 = 4940.
    const size_t last = 140 + 20 * ofDay.size();
    EXPECT_EQ(At<int32_t>(got, last), ofDay.back().m_nClose);
    EXPECT_EQ(At<uint32_t>(got, last + 4), volume);
    // A day of no stored minute still gets the head alone.
    const int32_t before = 19990104;
    std::memcpy(body.data() + 8, &before, 4);
    ASSERT_TRUE(client.Send(Packet(0x0304, kShares, body)));
    ASSERT_TRUE(client.NextData(got));
    EXPECT_EQ(got.size(), sizeof(RequestHeader));
}

// While the market moves, today's day trend (the small charts beside a
// page ask for it, the lead indexes under 0x0309) is the live day: its
// date, the minutes traded so far and the last price, so that pushes go on
// from it; a past day is still answered from the stored bars.
TEST_F(FolderQuoteServerTest, TodaysDayTrendOfAMovingMarketIsTheLiveDay) {
    // Taken before the simulator is loaded, because the simulator goes on to the next trading day.
    // This date is needed twice later: to work out the live day and to ask for the stored one.
    const int32_t stored = GetMarketInfo(0x1100)->Head().m_lDate;
    quoteserver::SimulatorOptions market;
    market.seed = 3;
    market.startSecond = 9 * 3600 + 30 * 60;
    market.nextTradingDay = true;
    m_simulator = std::make_unique<quoteserver::MarketSimulator>(market);
    {
        // The simulator is loaded and moved with the store's lock held. The block ends before the
        // server is started, so this thread does not keep the lock while the server answers.
        std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
        ASSERT_GT(m_simulator->Load(), 0);
        // 9:40:30 is 630 seconds after the 9:30 start: ten whole minutes and half of the eleventh.
        // With the opening point this makes the twelve points expected below.
        m_simulator->AdvanceTo(9 * 3600 + 40 * 60 + 30);  // the 11th minute
    }
    QuoteServerOptions options;
    options.fromStore = true;
    options.simulator = m_simulator.get();
    options.speed = 0;  // the test moves the market
    m_server = std::make_unique<QuoteServer>(options);
    ASSERT_NE(m_server->Start(), 0);
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(m_server->Port()));
    ASSERT_TRUE(client.LogIn());
    // The expected live date is computed from the stored one by the simulator module's own
    // calendar function, so the test holds no fixed date.
    const int32_t today = quoteserver::NextTradingDay(stored);
    for (const auto& [type, code] : {std::pair{uint16_t{0x0309}, kIndex}, std::pair{uint16_t{0x0304}, kShares}}) {
        SCOPED_TRACE(code.GetCode().GetString());
        ASSERT_TRUE(client.Send(Packet(type, code, CodeBody(code, 12))));
        std::string got;
        ASSERT_TRUE(client.NextData(got));
        // The fixed part up to the first point is 140 bytes, and the reads below rely on it being
        // there.
        ASSERT_GE(got.size(), 140u);
        EXPECT_EQ(At<uint16_t>(got, 0), type);
        EXPECT_EQ(At<int32_t>(got, 16), today);
        const StockInfo* stock = FindStock(&code, false);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(At<int32_t>(got, 20), stock->m_lPrevClose);
        EXPECT_EQ(At<int32_t>(got, 24), stock->m_lPrevClose) << "the new day opens at the close";
        const int32_t last = m_simulator->LastPrice(code);
        // The quote inside the answer begins at byte 24, with the open at its start, the last
        // price 12 bytes in at 36 and the volume 16 bytes in at 40. The last point, index 11, must
        // repeat that price and volume, or pushed minutes would not join on smoothly.
        EXPECT_EQ(At<int32_t>(got, 36), last);
        const int points = At<int16_t>(got, 136);
        ASSERT_EQ(points, 12) << "the open and eleven minutes";
        ASSERT_EQ(got.size(), 140u + 20 * 12);
        EXPECT_EQ(At<int32_t>(got, 140), stock->m_lPrevClose);
        EXPECT_EQ(At<int32_t>(got, 140 + 20 * 11), last);
        EXPECT_EQ(At<uint32_t>(got, 140 + 20 * 11 + 4), At<uint32_t>(got, 24 + 16)) << "the quote's volume";
        // The volume of a point is the day's running total, so it may stay level through a quiet
        // minute but must not fall.
        for (int p = 1; p < points; ++p)
            EXPECT_GE(At<uint32_t>(got, 140 + 20 * p + 4), At<uint32_t>(got, 140 + 20 * (p - 1) + 4)) << p;
        if (type != 0x0309) continue;
        // The index's leading change (its own change, in 1/10000 of the
        // previous close) at every point and in the body, as pushes carry it.
        const int change = static_cast<int>(int64_t{last - stock->m_lPrevClose} * 10000 / stock->m_lPrevClose);
        EXPECT_EQ(At<int16_t>(got, 24 + 42), change);
        EXPECT_EQ(At<float>(got, 140 + 20 * 11 + 8), static_cast<float>(change));
        EXPECT_EQ(At<float>(got, 140 + 8), 0.0f) << "the open of a day opening at the close";
    }
    // A stored day by its date: its minute bars.
    std::string pastDay = CodeBody(kShares, 12);
    std::memcpy(pastDay.data() + 8, &stored, 4);
    ASSERT_TRUE(client.Send(Packet(0x0304, kShares, pastDay)));
    std::string got;
    ASSERT_TRUE(client.NextData(got));
    EXPECT_EQ(At<int32_t>(got, 16), stored);
    // One opening point and 240 stored minutes. The live day on the same server had twelve points,
    // so this count also shows which source the answer came from.
    EXPECT_EQ(At<int16_t>(got, 136), 241);
}

TEST_F(FolderQuoteServerTest, AMultiPacketIsAnsweredPartByPart) {
    const std::string first = Packet(0x0201, kShares, CodeBody(kShares), 1);
    const std::string second = Packet(0x0301, kIndex, CodeBody(kIndex));
    RequestHeader head{};
    head.m_wType = 0x8FFE;
    head.m_nCount = 2;
    // Only the first 18 bytes of the header go out, up to and including the two-byte count at byte
    // 16. The two lengths follow at bytes 18 and 20, and the first inner packet begins at byte 22.
    std::string multi(reinterpret_cast<const char*>(&head), 18);
    Append(multi, static_cast<int16_t>(first.size()));
    Append(multi, static_cast<int16_t>(second.size()));
    multi += first + second;

    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    ASSERT_TRUE(client.Send(multi));
    std::string a, b;
    ASSERT_TRUE(client.NextData(a));
    ASSERT_TRUE(client.NextData(b));
    // The parts must come back as separate packets in the order in which they were packed, each
    // equal to what the local channel gives for that part alone.
    const std::vector<std::string> localFirst = Local(first), localSecond = Local(second);
    ASSERT_EQ(localFirst.size(), 1u);
    ASSERT_EQ(localSecond.size(), 1u);
    EXPECT_TRUE(a == localFirst[0]);
    EXPECT_TRUE(b == localSecond[0]);

    // Inner lengths beyond the block: nothing of it is answered, the link
    // stays.
    std::string broken = multi.substr(0, multi.size() - 4);
    // Cutting four bytes off the end while keeping both stated lengths makes the second part reach
    // four bytes beyond the block. The plain request sent after it shows that the connection still
    // answers.
    ASSERT_TRUE(client.Send(broken));
    ASSERT_TRUE(client.Send(first));
    ASSERT_TRUE(client.NextData(a));
    EXPECT_TRUE(a == Local(first).at(0));
}

TEST_F(FolderQuoteServerTest, TheLoginAndTheCodeTablesComeFromTheFolder) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    std::string login;
    ASSERT_TRUE(client.LogIn(&login));
    EXPECT_EQ(At<uint16_t>(login, 10), 0x0001) << "stocks only: the demo folder has no futures";

    // A client holding nothing gets both markets with every code.
    std::string request(24, '\0');
    const uint16_t type = 257, classCode = 0x1000;
    // The request is laid out by hand: the type at byte 0 and the class word 0x1000 at byte 22.
    // Byte 20 stays zero here, as the client holds no table yet.
    std::memcpy(request.data(), &type, 2);
    std::memcpy(request.data() + 22, &classCode, 2);
    request[16] = 2;
    ASSERT_TRUE(client.Send(request));
    std::string package;
    ASSERT_TRUE(client.NextData(package));
    ASSERT_EQ(At<int16_t>(package, 16), 2);
    MarketInfo* shanghai = GetMarketInfo(0x1100);
    ASSERT_NE(shanghai, nullptr);
    // A market's block is a 32-byte head, 80 bytes for each kind, a 4-byte stock count and 32
    // bytes for each stock. With 2 kinds and 5 stocks that is 32 + 160 + 4 + 160 = 356 bytes, so
    // the next market would start at 20 + 356 = 376.
    const size_t shanghaiBlock = 32 + 80 * static_cast<size_t>(shanghai->Head().m_nKindCount) + 4 +
                                 32 * static_cast<size_t>(shanghai->GetStockCount());
    EXPECT_EQ(At<uint16_t>(package, 20 + 20), 0x1100);
    EXPECT_EQ(At<uint32_t>(package, 20 + 32 + 80 * shanghai->Head().m_nKindCount), shanghai->GetStockCount());
    EXPECT_EQ(At<uint16_t>(package, 20 + shanghaiBlock + 20), 0x1200);

    // Applied by the terminal's own code, the package gives the same tables.
    const int count = shanghai->GetStockCount();
    const uint32_t crc = shanghai->Head().m_dwCrc;
    ClearMarkets();
    ASSERT_EQ(ApplyInitPackage(reinterpret_cast<const BYTE*>(package.data()), static_cast<int>(package.size())), 2);
    ASSERT_NE(GetMarketInfo(0x1100), nullptr);
    EXPECT_EQ(GetMarketInfo(0x1100)->GetStockCount(), count);
    EXPECT_EQ(GetMarketInfo(0x1100)->Head().m_dwCrc, crc);
    EXPECT_NE(FindStock(&kShares, false), nullptr);

    // A client that holds Shanghai's table as it is gets only Shenzhen.
    request.resize(32);
    // The grown request names one held table: the count 1 at byte 20, the market word at 24 and
    // its checksum at 28. As the checksum matches the server's table, Shanghai is left out and
    // Shenzhen's block comes first in the package.
    request[16] = 3;
    request[20] = 1;
    const uint16_t market = 0x1100;
    std::memcpy(request.data() + 24, &market, 2);
    std::memcpy(request.data() + 28, &crc, 4);
    ASSERT_TRUE(client.Send(request));
    ASSERT_TRUE(client.NextData(package));
    ASSERT_EQ(At<int16_t>(package, 16), 1);
    EXPECT_EQ(At<uint16_t>(package, 20 + 20), 0x1200);
}

TEST_F(FolderQuoteServerTest, ADamagedFolderIsRefusedWithOneLine) {
    // The fixture has already loaded a good folder. It is emptied first, so that the refusal is
    // judged on the damaged folder alone and not on tables left from before.
    CloseAllFenFiles();
    ClearMarkets();
    const std::string damaged = home + "damaged/";
    ASSERT_TRUE(files::CreateFolderTree(damaged + "InitDat"));
    // The file name is the market word in decimal: 0x1100 is 4352, Shanghai's table. Forty equal
    // bytes give a file that exists and can be read but holds no valid table.
    ASSERT_TRUE(atomicfile::WriteFile(damaged + "InitDat/4352.int", std::string(40, '\x7F')));
    std::string error;
    EXPECT_FALSE(quoteserver::LoadFolderStore(damaged, error));
    EXPECT_NE(error.find("no usable market table"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(quoteserver::LoadFolderStore(home + "missing/", error));
    EXPECT_NE(error.find("no program folder"), std::string::npos) << error;
}

TEST_F(FolderQuoteServerTest, TheCopyAsideLeavesTheFolderAlone) {
    std::string error;
    // An empty result means that the copy failed, and the reason is then in error. On success the
    // result is the copy's path without a closing slash, which is why the paths below add one.
    const std::string copy = quoteserver::CopyFolderAside(home, testsupport::MakeScratchDir("copyaside"), error);
    ASSERT_FALSE(copy.empty()) << error;
    std::string a, b;
    ASSERT_TRUE(files::ReadAll(home + "InitDat/4352.int", a));
    ASSERT_TRUE(files::ReadAll(copy + "/InitDat/4352.int", b));
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(files::IsFile(copy + "/data/DEMO-DATA.txt"));
    // A day file the copy shares and a snapshot file it holds as its own:
    // replacing the one and writing into the other in the copy leaves the
    // folder's bytes as they were.
    std::string dayFile, fenFile;
    // Takes the first day file of whichever market folder has one, as a path relative to the
    // folder, so that the same text names the file both in the original and in the copy.
    for (const files::Entry& market : files::List(home + "data"))
        for (const files::Entry& day : files::List(home + "data/" + market.name + "/day", "*.day"))
            if (dayFile.empty()) dayFile = "data/" + market.name + "/day/" + day.name;
    // An empty snapshot file is passed over: the four bytes written later must replace existing
    // content for the test to show that the original is not touched.
    for (const files::Entry& fen : files::List(home + "FenshiDat"))
        if (fenFile.empty() && !fen.isFolder && fen.size > 0) fenFile = "FenshiDat/" + fen.name;
    ASSERT_FALSE(dayFile.empty());
    ASSERT_FALSE(fenFile.empty());
    std::string day, fen;
    ASSERT_TRUE(files::ReadAll(home + dayFile, day));
    ASSERT_TRUE(files::ReadAll(home + fenFile, fen));
    ASSERT_TRUE(files::ReadAll(copy + "/" + dayFile, b));
    EXPECT_TRUE(b == day);
    // WriteFile is used here because it replaces the file under its name. A day file is shared
    // between folder and copy, so writing into it in place could reach the folder's bytes too.
    ASSERT_TRUE(atomicfile::WriteFile(copy + "/" + dayFile, std::string(40, '\x11')));
    CFile inPlace;
    // Opened for reading and writing without the create flag, so the existing snapshot keeps its
    // content and only its first four bytes change. This is the in-place kind of write for which
    // the copy needs its own file.
    ASSERT_TRUE(inPlace.Open((copy + "/" + fenFile).c_str(), CFile::modeReadWrite));
    inPlace.Write("\x22\x22\x22\x22", 4);
    inPlace.Close();
    ASSERT_TRUE(files::ReadAll(home + dayFile, a));
    EXPECT_TRUE(a == day);
    ASSERT_TRUE(files::ReadAll(home + fenFile, a));
    EXPECT_TRUE(a == fen);
    files::DeleteTree(copy);
}

TEST_F(FolderQuoteServerTest, SubscribedStocksArePushedAsTheMarketMoves) {
    quoteserver::SimulatorOptions market;
    market.seed = 11;
    market.startSecond = 9 * 3600 + 30 * 60;
    m_simulator = std::make_unique<quoteserver::MarketSimulator>(market);
    {
        // Load must succeed before the server is started with this simulator, and it runs under
        // the store's lock. The inner block releases the lock before Start.
        std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
        ASSERT_GT(m_simulator->Load(), 0);
    }
    QuoteServerOptions options;
    options.fromStore = true;
    options.simulator = m_simulator.get();
    options.speed = 600;  // ten simulated minutes a second
    m_server = std::make_unique<QuoteServer>(options);
    ASSERT_NE(m_server->Start(), 0);

    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(m_server->Port()));
    ASSERT_TRUE(client.LogIn());
    // The code list of the board: answered at once, pushed from then on.
    RequestHeader head{};
    // A board list is the header, with the number of codes in its count field, followed by that
    // many 8-byte codes. The key 1234 comes back at byte 4 of the answer and tells the client
    // which request it belongs to.
    head.m_wType = 0x0A01;
    head.m_byIndex = 9;
    head.m_lKey = 1234;
    head.m_nCount = 1;
    std::string list(reinterpret_cast<const char*>(&head), sizeof head);
    list.append(reinterpret_cast<const char*>(&kShares), sizeof kShares);
    ASSERT_TRUE(client.Send(list));
    std::string answer;
    ASSERT_TRUE(client.NextData(answer));
    EXPECT_EQ(At<uint16_t>(answer, 0), 0x0A01);
    EXPECT_EQ(At<int32_t>(answer, 4), 1234);
    ASSERT_EQ(At<int32_t>(answer, 16), 1);

    // A push request (the alarm list's, the ticker's): no answer now, pushed
    // as 0x0A03 answers, which are the ones those windows take.
    const StockCode watched = Code(0x1101, "600001");
    // The same header is used again with only its type changed, so index, key and count stay as
    // before. Both subscriptions are now open on one connection, and the type word tells their
    // pushes apart.
    head.m_wType = 0x0A03;
    std::string pushRequest(reinterpret_cast<const char*>(&head), sizeof head);
    pushRequest.append(reinterpret_cast<const char*>(&watched), sizeof watched);
    ASSERT_TRUE(client.Send(pushRequest));

    int pushes = 0, watchedPushes = 0;
    std::string push, lastBoardPush;
    // Runs until both kinds have come five times. The counters are tested before the read, so no
    // further packet is waited for once both are reached, and a wait that runs out ends the loop
    // and leaves the checks below to fail.
    while ((pushes < 5 || watchedPushes < 5) && client.NextData(push, 3000)) {
        ASSERT_EQ(At<int32_t>(push, 16), 1) << "only the subscribed stock";
        if (At<uint16_t>(push, 0) == 0x0A03) {
            // The pushed record starts at byte 20 with its code. Each kind must carry only the
            // stock subscribed under it, so 600001 may not appear on the board list or 600000 in
            // the other.
            ASSERT_TRUE(std::memcmp(push.data() + 20, &watched, sizeof watched) == 0);
            ++watchedPushes;
            continue;
        }
        ASSERT_EQ(At<uint16_t>(push, 0), 0x0A01);
        ASSERT_TRUE(std::memcmp(push.data() + 20, &kShares, sizeof kShares) == 0);
        lastBoardPush = push;
        ++pushes;
    }
    ASSERT_GE(pushes, 5);
    ASSERT_GE(watchedPushes, 5);
    // Behind the 20-byte header the record has 32 bytes before its quote, and the volume lies 16
    // bytes into the quote: byte 68 in all.
    const int32_t pushedVolume = At<int32_t>(lastBoardPush, 52 + 16);
    EXPECT_GT(pushedVolume, 0);

    // The intraday answer carries the moved minutes too.
    ASSERT_TRUE(client.Send(Packet(0x0301, kShares, CodeBody(kShares))));
    std::string trend;
    // The subscriptions are still running, so pushes may arrive ahead of the answer. They are read
    // and dropped until the 0x0301 packet comes or no more data does.
    while (client.NextData(trend) && At<uint16_t>(trend, 0) != 0x0301) {
    }
    ASSERT_EQ(At<uint16_t>(trend, 0), 0x0301);
    EXPECT_GT(At<int16_t>(trend, 16), 1) << "minutes since the open";
}

TEST_F(FolderQuoteServerTest, TheDownloadAnswersANoticeTheBarsADeletedStockTheNamedFilesAndTheEnd) {
    files::CreateFolderTree(home + "/ServerDownload/files");
    ASSERT_TRUE(atomicfile::WriteFile(home + "/ServerDownload/notice.txt", "  今日维护  "));
    ASSERT_TRUE(atomicfile::WriteFile(home + "/ServerDownload/files/HELP.TXT", "help"));
    // This code has a Shanghai share's form but is not among the three shares the demo folder
    // makes for the market, so the server has to report it as deleted.
    const StockCode gone = Code(0x1101, "609999");
    const std::string request =
        BuildDownloadRequest(7, kDownloadBars, kDataDayBars, kDownloadWholeHistory, kDownloadWholeHistory, 0, {kShares, gone});
    const std::vector<std::string> sent = quoteserver::AnswerFolderDownload(request);
    std::vector<DownloadAnswer> answers;
    for (const std::string& bytes : sent) {
        DownloadAnswer answer;
        ASSERT_TRUE(ParseDownloadAnswer(bytes, answer));
        answers.push_back(answer);
    }
    // The order is part of the expectation: the notice, then one answer for each requested code in
    // request order, then the files, and the end mark last.
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].type, kDownloadNoticeType);
    EXPECT_EQ(std::string(answers[0].data), "  今日维护  ");
    EXPECT_EQ(answers[1].kind, kDownloadWholeFile);
    EXPECT_EQ(answers[1].code.GetCode(), "600000");
    EXPECT_FALSE(answers[1].data.empty());
    EXPECT_EQ(answers[2].kind, kDownloadDeleted);
    EXPECT_EQ(answers[2].code.GetCode(), "609999");
    EXPECT_EQ(answers[3].kind, kDownloadNamedFile);
    EXPECT_EQ(answers[3].name, "HELP.TXT");
    EXPECT_EQ(std::string(answers[3].data), "help");
    EXPECT_EQ(answers[4].kind, kDownloadEnd);

    // Without the folder: the bars and the end only.
    files::DeleteTree(home + "/ServerDownload");
    // Three answers remain: the bars of 600000, the deletion of 609999 and the end mark. The
    // notice and the named file came from the removed folder.
    EXPECT_EQ(quoteserver::AnswerFolderDownload(request).size(), 3u);
}

TEST_F(FolderQuoteServerTest, AConfigurationFileIsAnsweredByItsNameOrItsSitesName) {
    files::CreateFolderTree(home + "/ServerDownload/config");
    ASSERT_TRUE(atomicfile::WriteFile(home + "/ServerDownload/config/welcome_DEMO.htm", "hello"));
    // The request carries a full path of the client's machine, yet only its last part matters.
    // welcome.htm is not in the folder itself, so the answer has to come from welcome_DEMO.htm,
    // the same name with a suffix before the extension.
    const std::vector<BYTE> asked = MakeInfoFileRequest("C:\\prog\\Setting\\welcome.htm", 3, true, 0, 0);
    ASSERT_EQ(asked.size(), static_cast<size_t>(kInfoFileRequestSize));
    const std::string answer = quoteserver::AnswerConfigFile(std::string(asked.begin(), asked.end()));
    // A fixed part of 420 bytes and the five bytes of hello. The name found lies at byte 224, the
    // length at 416 and the content from 420 on.
    ASSERT_EQ(answer.size(), 425u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(answer.data()), 0x0505);
    EXPECT_EQ(static_cast<uint8_t>(answer[2]), 3);
    EXPECT_EQ(std::string(answer.data() + 224), "welcome_DEMO.htm");
    EXPECT_EQ(LoadUnaligned<int32_t>(answer.data() + 416), 5);
    EXPECT_EQ(answer.substr(420), "hello");
    // A name the folder does not hold, and no folder: no answer.
    const std::vector<BYTE> other = MakeInfoFileRequest("C:\\prog\\Setting\\dynnews.ini", 3, true, 0, 0);
    EXPECT_TRUE(quoteserver::AnswerConfigFile(std::string(other.begin(), other.end())).empty());
    files::DeleteTree(home + "/ServerDownload");
    EXPECT_TRUE(quoteserver::AnswerConfigFile(std::string(asked.begin(), asked.end())).empty());
}

TEST_F(FolderQuoteServerTest, AConditionIsAnsweredWithTheKnownCodesTheFileListsForIt) {
    files::CreateFolderTree(home + "/ServerDownload");
    ASSERT_TRUE(atomicfile::WriteFile(home + "/ServerDownload/conditions.ini",
                                      "[选股结果]\r\n突破=600000,999999,000001\r\n"));
    // Builds a 64-byte request with the type at 0, an index at 2, the key at 4 and the name from
    // byte 24. The zero filling ends the name, so it has to stay shorter than 40 bytes.
    const auto ask = [](const char* name) {
        std::string request(64, '\0');
        const uint16_t type = 0x0408;
        const int32_t key = 4242;
        std::memcpy(request.data(), &type, sizeof type);
        request[2] = 9;
        std::memcpy(request.data() + 4, &key, sizeof key);
        std::memcpy(request.data() + 24, name, std::strlen(name));
        return quoteserver::AnswerConditionStocks(request);
    };
    // The codes the tables know, after the echoed head and the list length.
    const std::string answer = ask("突破");
    // Of the three listed codes 999999 is in no table and drops out, so two 8-byte entries follow
    // the 56 bytes, 72 in all.
    ASSERT_EQ(answer.size(), 56u + 2 * 8);
    EXPECT_EQ(LoadUnaligned<uint16_t>(answer.data()), 0x0408);
    EXPECT_EQ(static_cast<uint8_t>(answer[2]), 9);
    EXPECT_EQ(LoadUnaligned<int32_t>(answer.data() + 4), 4242);
    // The length at byte 48 covers what follows it: a 4-byte field and two 8-byte codes, 4 + 16 =
    // 20. An empty list therefore still has the length 4.
    EXPECT_EQ(LoadUnaligned<uint32_t>(answer.data() + 48), 4u + 2 * 8);
    // Each entry is a two-byte market word and then the code's text. The entries start at 56 and
    // 64, so the texts start at 58 and 66.
    EXPECT_EQ(std::string(answer.data() + 58, 6), "600000");
    EXPECT_EQ(std::string(answer.data() + 66, 6), "000001");
    // An unnamed condition: an empty list; another type: no answer.
    EXPECT_EQ(LoadUnaligned<uint32_t>(ask("其他").data() + 48), 4u);
    EXPECT_TRUE(quoteserver::AnswerConditionStocks(std::string(64, '\0')).empty());
}

// A trader on a live market reads the information tree's columns and their
// items: the server gives the local channel's bytes.
TEST_F(FolderQuoteServerTest, AnInformationColumnAndItsItemAreAnsweredAsTheLocalChannelAnswersThem) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    const std::vector<BYTE> list =
        MakeInfoTreeRequest(nullptr, 7, 0x0502, "%s特色资讯路径", 11, nullptr, "演示资讯", "交易所公告", "InfoTree.ini");
    ASSERT_FALSE(list.empty());
    const std::vector<std::string> local = Local(std::string(list.begin(), list.end()));
    ASSERT_EQ(local.size(), 1u) << "the demo column has an index file";
    ASSERT_TRUE(client.Send(std::string(list.begin(), list.end())));
    std::string got;
    ASSERT_TRUE(client.NextData(got));
    EXPECT_TRUE(got == local[0]) << got.size() << " bytes against " << local[0].size();
    // The column's first item, asked as the browse window asks for it.
    ASSERT_GT(got.size(), 420u + 256u);
    // The item request takes the column's first entry, at byte 420 of the answer. It is built
    // before got is overwritten by the next answer, so the pointer is still good while it is read.
    const std::vector<BYTE> item =
        MakeInfoTreeRequest(nullptr, 8, 0x0503, "%s特色资讯路径", 12, reinterpret_cast<const BYTE*>(got.data()) + 420,
                            "演示资讯", "交易所公告", "InfoTree.ini");
    ASSERT_FALSE(item.empty());
    const std::vector<std::string> content = Local(std::string(item.begin(), item.end()));
    ASSERT_EQ(content.size(), 1u);
    ASSERT_TRUE(client.Send(std::string(item.begin(), item.end())));
    ASSERT_TRUE(client.NextData(got));
    EXPECT_TRUE(got == content[0]);
    EXPECT_NE(got.find("（演示"), std::string::npos);
}

// An item asked for as an attachment comes back under the attachment type
// with the bytes of its file, as the content answer carries them.
TEST_F(FolderQuoteServerTest, AnAttachmentIsTheNamedFileOfTheItemsFolder) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    const std::vector<BYTE> list =
        MakeInfoTreeRequest(nullptr, 7, 0x0502, "%s特色资讯路径", 11, nullptr, "演示资讯", "交易所公告", "InfoTree.ini");
    const std::vector<std::string> local = Local(std::string(list.begin(), list.end()));
    ASSERT_EQ(local.size(), 1u);
    ASSERT_GT(local[0].size(), 420u + 256u);
    // The pointer goes into local[0], which stays unchanged to the end of the test, so both
    // requests below can be built from the same entry.
    const auto* entry = reinterpret_cast<const BYTE*>(local[0].data()) + 420;
    const std::vector<BYTE> content =
        MakeInfoTreeRequest(nullptr, 8, 0x0503, "%s特色资讯路径", 12, entry, "演示资讯", "交易所公告", "InfoTree.ini");
    // Differs from the content request only in type, index and key. The two answers must then
    // agree in length and in everything that comes from the file.
    const std::vector<BYTE> attachment =
        MakeInfoTreeRequest(nullptr, 9, 0x0507, "%s特色资讯路径", 13, entry, "演示资讯", "交易所公告", "InfoTree.ini");
    ASSERT_FALSE(attachment.empty());
    const std::vector<std::string> expected = Local(std::string(content.begin(), content.end()));
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_TRUE(client.Send(std::string(attachment.begin(), attachment.end())));
    std::string got;
    ASSERT_TRUE(client.NextData(got));
    ASSERT_EQ(got.size(), expected[0].size());
    uint16_t type = 0;
    int32_t key = 0;
    std::memcpy(&type, got.data(), 2);
    std::memcpy(&key, got.data() + 4, 4);
    EXPECT_EQ(type, 0x0507);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(static_cast<BYTE>(got[2]), 9);
    // Compared from byte 416, where the 4-byte length stands ahead of the file's bytes. The parts
    // before it hold the type, index and key, which differ between the two requests and are
    // checked on their own.
    EXPECT_TRUE(got.compare(416, std::string::npos, expected[0], 416, std::string::npos) == 0)
        << "the length and the file's bytes";
}

// A stock selection of the left bar's tree: the condition's stocks as text
// lines with their exchange keys from byte 280; an unknown condition and a
// length beyond the packet give no lines.
TEST_F(FolderQuoteServerTest, AStockSelectionIsAnsweredWithTheConditionsStocksAsTextLines) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    auto selection = [](const std::string& text, int32_t claimed) {
        // The body is 4 unused bytes, the 4-byte length, the text and a closing zero, rounded up
        // to a multiple of 8. For an 8-byte text that is (8 + 9 + 7) / 8 = 3 units, so the packet
        // has 20 + 24 = 44 bytes and the text starts at 28.
        std::string packet(20 + 8 * ((text.size() + 9 + 7) / 8), '\0');
        const uint16_t type = 0x0506;
        const int32_t key = 0x4E540001;
        std::memcpy(packet.data(), &type, 2);
        packet[2] = 5;
        std::memcpy(packet.data() + 4, &key, 4);
        std::memcpy(packet.data() + 24, &claimed, 4);
        std::memcpy(packet.data() + 28, text.data(), text.size());
        return packet;
    };
    // The claimed length is kept apart from the text so that the two can disagree. 8 and 10 count
    // two bytes for each character; -1 is a length that no packet can hold.
    const struct {
        std::string text;
        int32_t claimed;
        std::string lines;
    } cases[] = {
        {"放量上涨", 8, "1,SH,600001\r\n1,SZ,000002\r\n"},
        {"没有的条件", 10, ""},
        {"放量上涨", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.claimed));
        ASSERT_TRUE(client.Send(selection(c.text, c.claimed)));
        std::string got;
        ASSERT_TRUE(client.NextData(got));
        uint16_t type = 0;
        int32_t key = 0;
        std::memcpy(&type, got.data(), 2);
        std::memcpy(&key, got.data() + 4, 4);
        EXPECT_EQ(type, 0x0506);
        EXPECT_EQ(key, 0x4E540001);
        EXPECT_EQ(got[2], 5);
        if (c.claimed < 0) continue;  // no answer body to read
        // Even an empty list must reach beyond byte 280, because the text is read from there up to
        // its closing zero.
        ASSERT_GT(got.size(), 280u);
        EXPECT_EQ(std::string(got.data() + 280), c.lines);
    }
}

// Day statistics of stored bars: averages of the last closes (of all when
// fewer are stored), highs and lows within one month and one year of the
// last bar; a wild stock's volatility, none for a flat one.
TEST(PanelStatistics, DayStatisticsCountTheirWindowsFromTheLastBar) {
    // Four bars a month from 2023-01-01 to 2024-08-22, closes 100, 101, ...
    std::vector<BarRecord> days;
    // Bar k falls on day 1, 8, 15 or 22 of its month. For k = 79 the year is 2023 + 79 / 48 =
    // 2024, the month 1 + 19 % 12 = 8 and the day 1 + 7 * 3 = 22.
    for (int k = 0; k < 80; ++k) {
        BarRecord bar{};
        bar.m_dwDate = static_cast<uint32_t>((2023 + k / 48) * 10000 + (1 + k / 4 % 12) * 100 + 1 + 7 * (k % 4));
        bar.m_nOpen = bar.m_nClose = 100 + k;
        bar.m_nHigh = 110 + k;
        bar.m_nLow = 90 + k;
        days.push_back(bar);
    }
    ASSERT_EQ(days.back().m_dwDate, 20240822u);
    const quoteserver::DayStatistics s = quoteserver::ComputeDayStatistics(days);
    // The mean of 170 to 179 is 174.5 and is rounded up to 175. In the same way the last 20 closes
    // give 169.5 and so 170, and the last 50 give 154.5 and so 155.
    EXPECT_EQ(s.average10, 175) << "170 ... 179, rounded";
    EXPECT_EQ(s.average20, 170);
    EXPECT_EQ(s.average50, 155);
    EXPECT_EQ(s.monthHigh, 189);
    // Bar 75 is dated 2024-07-22, exactly one month before the last bar, and still counts. The
    // year works alike: bar 31 is dated 2023-08-22. A window that left out its first day would
    // give 166 and 122.
    EXPECT_EQ(s.monthLow, 90 + 75) << "from 2024-07-22 on";
    EXPECT_EQ(s.yearHigh, 189);
    EXPECT_EQ(s.yearLow, 90 + 31) << "from 2023-08-22 on";

    const std::vector<BarRecord> three(days.begin(), days.begin() + 3);
    EXPECT_EQ(quoteserver::ComputeDayStatistics(three).average50, 101) << "fewer bars: their own average";
    EXPECT_EQ(quoteserver::ComputeDayStatistics({}).average10, 0);
    std::vector<BarRecord> steady(30, days.front());
    for (size_t i = 0; i < steady.size(); ++i) {
        steady[i].m_dwDate = static_cast<uint32_t>(20240101 + i);
        // The close doubles and halves from day to day, as 1 << (i % 2) is 1 or 2. Thirty bars
        // from 20240101 stay within January, so adding i to the number gives real dates.
        steady[i].m_nClose = 1000 * (1 << (i % 2));  // 1000, 2000, 1000, ...
    }
    EXPECT_GT(quoteserver::ComputeDayStatistics(steady).volatility, 1000000) << "a wild stock, in thousandths of a %";
    for (BarRecord& bar : steady) bar.m_nClose = 1000;
    EXPECT_EQ(quoteserver::ComputeDayStatistics(steady).volatility, 0);
}

// The price statistics (0x060A), the Hong Kong statistics (0x0609) and the
// broker queue (0x0A05) that the panels beside a chart ask for come from
// the folder's day bars, the stock's record and its broker table.
TEST_F(FolderQuoteServerTest, ThePanelsStatisticsAndBrokerQueuesComeFromTheFolder) {
    std::string report;
    // The open snapshot files and loaded tables are let go before the folder is changed, and again
    // before it is loaded. The share and the Hong Kong stock are then both read from the folder's
    // new state.
    CloseAllFenFiles();
    ClearMarkets();
    ASSERT_TRUE(demodata::AddDemoOtherMarkets(home, demofolder::SmallOptions(), &report)) << report;
    CloseAllFenFiles();
    ClearMarkets();
    std::string error;
    ASSERT_TRUE(quoteserver::LoadFolderStore(home, error)) << error;
    const StockCode hk = Code(0x2101, "00700");

    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    auto ask = [&](uint16_t type, const StockCode& code) {
        std::string got;
        EXPECT_TRUE(client.Send(Packet(type, code, CodeBody(code), 1)));
        EXPECT_TRUE(client.NextData(got));
        return got;
    };
    // Reads a number at a byte offset and gives 0 when the packet is too short for it, so a short
    // answer shows up as a wrong value and not as a read past its end.
    auto i32 = [](const std::string& bytes, size_t at) {
        int32_t v = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto storedDays = [](const StockCode& code) {
        const int16_t period = 1;
        std::string bytes;
        EXPECT_TRUE(files::ReadAll(BuildDataFilePath(&code, kDataDayBars, 0, "", &period).view(), bytes));
        std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
        std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BarRecord));
        return bars;
    };

    for (const StockCode& code : {kShares, hk}) {
        SCOPED_TRACE(code.GetCode().GetString());
        const std::string stats = ask(0x060A, code);
        // The header carries the code at byte 8 and the body repeats it at 20. The previous close
        // is at 28 and the seven statistics run from byte 52, which ends the packet at 52 + 7 * 4
        // = 80.
        ASSERT_EQ(stats.size(), 80u);
        EXPECT_EQ(std::memcmp(stats.data() + 20, &code, 8), 0);
        EXPECT_EQ(std::memcmp(stats.data() + 8, &code, 8), 0) << "the panels take only their stock's answers";
        EXPECT_EQ(i32(stats, 28), FindStock(&code, false)->m_lPrevClose);
        // The expected figures are computed from the day file as it lies in the folder, with the
        // function tested by itself above. This part therefore checks the server's choice of bars
        // and its layout.
        const quoteserver::DayStatistics s = quoteserver::ComputeDayStatistics(storedDays(code));
        ASSERT_GT(s.average10, 0);
        const int32_t expected[] = {s.average10, s.average20, s.average50, s.monthHigh, s.monthLow, s.yearHigh, s.yearLow};
        for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(i32(stats, 52 + 4 * i), expected[i]) << i;
    }

    // A share's day statistics (the value tab): the day so far from its
    // quote, its ticks counted as trades, the same averages.
    const std::string day = ask(0x0606, kShares);
    ASSERT_EQ(day.size(), 68u);
    EXPECT_EQ(std::memcmp(day.data() + 8, &kShares, 8), 0);
    const std::string quote = Local(Packet(0x0201, kShares, CodeBody(kShares), 1)).at(0);
    EXPECT_EQ(i32(day, 28), i32(quote, 20 + 32 + 12)) << "the last price";
    EXPECT_EQ(i32(day, 20), i32(quote, 20 + 32 + 16)) << "the volume";
    const std::string ticks = Local(Packet(0x0601, kShares, CodeBody(kShares))).at(0);
    EXPECT_EQ(i32(day, 32), i32(ticks, 16)) << "the trades are the day's ticks";
    const std::string shareStats = ask(0x060A, kShares);
    // The same seven figures stand 16 bytes earlier here, from byte 36 on, as against byte 52 in
    // the 0x060A answer.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(i32(day, 36 + 4 * i), i32(shareStats, 52 + 4 * i)) << i;
    EXPECT_EQ(ask(0x0606, hk).size(), 68u) << "other classes: the store's own answer";
    // The share's price limits: the terminal's own rule, exactly.
    const std::string limits = ask(0x0207, kShares);
    ASSERT_EQ(limits.size(), 36u);
    EXPECT_EQ(std::memcmp(limits.data() + 8, &kShares, 8), 0);
    float up = 0, down = 0;
    std::memcpy(&up, limits.data() + 28, 4);
    std::memcpy(&down, limits.data() + 32, 4);
    const StockInfo* share = FindStock(&kShares, false);
    // The limits travel as floats but hold whole price units, so they are turned back into
    // integers and compared exactly with the rule's own result.
    const DailyLimitPrices expected = StockLimitPrices(*share, share->m_lPrevClose);
    EXPECT_GT(expected.up, share->m_lPrevClose);
    EXPECT_EQ(static_cast<int64_t>(up), expected.up);
    EXPECT_EQ(static_cast<int64_t>(down), expected.down);

    const std::string hkStats = ask(0x0609, hk);
    ASSERT_EQ(hkStats.size(), 80u);
    EXPECT_EQ(std::memcmp(hkStats.data() + 8, &hk, 8), 0);
    EXPECT_GT(i32(hkStats, 20), 0) << "today's volume";
    EXPECT_GT(i32(hkStats, 32), 0) << "a trade count";
    EXPECT_GT(i32(hkStats, 76), 0) << "a volatility";
    EXPECT_EQ(i32(hkStats, 48), i32(ask(0x060A, hk), 52)) << "the same 10-day average";
    EXPECT_EQ(ask(0x0609, kShares).size(), sizeof(RequestHeader)) << "no Hong Kong statistics for a Shanghai stock";

    const std::string queue = ask(0x0A05, hk);
    ASSERT_GE(queue.size(), 40u);
    EXPECT_EQ(i32(queue, 16), 1) << "one record";
    EXPECT_EQ(std::memcmp(queue.data() + 8, &hk, 8), 0);
    EXPECT_EQ(std::memcmp(queue.data() + 20, &hk, 8), 0);
    const int32_t entries = i32(queue, 36);
    // A fixed part of 40 bytes is followed by 8 bytes for each entry: four characters of seat
    // number, a two-byte side and a two-byte price level. A side other than 0 means buying.
    ASSERT_EQ(queue.size(), 40u + 8u * static_cast<size_t>(entries));
    ASSERT_GT(entries, 0);
    int sides[2] = {0, 0};
    ReleaseBrokerTable(true);  // read again from this folder
    for (int32_t k = 0; k < entries; ++k) {
        const char* e = queue.data() + 40 + 8 * k;
        int16_t side = 0;
        std::memcpy(&side, e + 4, 2);
        ++sides[side ? 1 : 0];
        EXPECT_NE(FindBroker(std::string(e, 4).c_str()), nullptr) << "a seat of the broker table: " << std::string(e, 4);
    }
    ReleaseBrokerTable(true);
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);
    EXPECT_EQ(ask(0x0A05, hk), queue) << "a stock keeps its queue";
    EXPECT_EQ(ask(0x0A05, kShares).size(), sizeof(RequestHeader));

    // The broker window asks by seat (0x0805): a seat of no queue gets an
    // empty block, the first seat at the best buy price of 00700's queue a
    // block listing 00700 on the buy side at level 1; a third seat claimed
    // but not carried is not answered.
    std::string bestBuy;
    // Looks for the first buying entry at level 0, the best price, and stops as soon as one is
    // found. The queue counts levels from 0, while the answer by seat below gives the best price
    // as 1.
    for (int32_t k = 0; k < entries && bestBuy.empty(); ++k) {
        const char* e = queue.data() + 40 + 8 * k;
        int16_t side = 0, level = 0;
        std::memcpy(&side, e + 4, 2);
        std::memcpy(&level, e + 6, 2);
        if (side != 0 && level == 0) bestBuy.assign(e, 4);
    }
    ASSERT_EQ(bestBuy.size(), 4u);
    std::string seats;
    EXPECT_TRUE(client.Send(Packet(0x0805, StockCode{}, "0000" + bestBuy, 3)));
    ASSERT_TRUE(client.NextData(seats));
    ASSERT_GE(seats.size(), 36u);
    // The packet states three seats but carries only the eight bytes of two. The first block, seat
    // 0000 with a count of 0, takes bytes 20 to 27, so the second seat stands at 28, its count at
    // 32 and its records from 36 on.
    EXPECT_EQ(i32(seats, 16), 2) << "one block per carried seat";
    EXPECT_EQ(seats.substr(20, 4), "0000");
    EXPECT_EQ(i32(seats, 24), 0);
    EXPECT_EQ(seats.substr(28, 4), bestBuy);
    const int32_t listed = i32(seats, 32);
    ASSERT_EQ(seats.size(), 36u + 12u * static_cast<size_t>(listed)) << "blocks of 8 + 12 m bytes";
    bool found = false;
    for (int32_t k = 0; k < listed; ++k) {
        const char* e = seats.data() + 36 + 12 * k;
        // A record begins with the 8-byte code, followed by one byte for the side and one for the
        // level. Records of other stocks and those on the selling side are passed over.
        if (std::memcmp(e, &hk, 8) != 0 || e[8] == 0) continue;
        found = true;
        EXPECT_EQ(e[9], 1) << "at the best price";
        EXPECT_GE(e[10], 1);
    }
    EXPECT_TRUE(found);
}

// The demo files each stock's order ticks of the day (0x0602), which the
// bid and ask level table and the order detail page show, and those of the
// day before (the detail page steps back a day): one per trading minute,
// the trade at the best bid or ask, the running volume ending at the day's.
TEST_F(FolderQuoteServerTest, TheDemoFilesEachStocksOrderTicksOfTheDayAndTheDayBefore) {
    ASSERT_EQ(GetMarketInfo(0x1100)->Head().m_lDate, 20241231);
    // The expected totals in shares, today's at index 0 and the day before at index 1, in the same
    // order as the days asked for below.
    uint32_t dayVolume[2] = {0, 0};
    {
        const std::string quote = Local(Packet(0x0201, kShares, CodeBody(kShares), 1)).at(0);
        std::memcpy(&dayVolume[0], quote.data() + 20 + 32 + 16, 4);
        // Bars travel as their first 32 bytes: the day before is the second last.
        ::BarRequest r{};
        r.m_nPeriod = 1;
        r.m_wCount = 2;
        r.m_nKind = kDataDayBars;
        r.m_code = kShares;
        const std::string bars = Local(Packet(0x0402, kShares, std::string(reinterpret_cast<const char*>(&r), sizeof r))).at(0);
        ASSERT_GE(bars.size(), 20u + 64u);
        uint32_t date = 0, lots = 0;
        // The last 64 bytes are the two newest bars of 32 bytes each, so the older one starts 64
        // bytes from the end. Its date comes first and its volume lies 24 bytes in.
        std::memcpy(&date, bars.data() + bars.size() - 64, 4);
        std::memcpy(&lots, bars.data() + bars.size() - 64 + 24, 4);  // in lots of 100
        ASSERT_EQ(date, 20241230u);
        dayVolume[1] = lots * 100;
    }
    const int32_t days[] = {0, 20241230};
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(days[d]);
        std::string body = CodeBody(kShares);
        Append(body, int16_t{-1});  // from the last
        Append(body, int16_t{0});   // all
        Append(body, days[d]);
        const std::vector<std::string> local = Local(Packet(0x0602, kShares, body, 2));
        ASSERT_EQ(local.size(), 1u);
        const std::string& answer = local[0];
        ASSERT_GE(answer.size(), 28u);
        int32_t count = 0;
        std::memcpy(&count, answer.data() + 24, 4);
        EXPECT_EQ(count, 240);
        // Ticks of 96 bytes follow the first 28 bytes; 240 of them make 28 + 96 * 240 = 23068
        // bytes.
        ASSERT_EQ(answer.size(), 28u + 96u * static_cast<size_t>(count));
        uint32_t lastVolume = 0;
        for (int32_t i = 0; i < count; ++i) {
            const char* tick = answer.data() + 28 + 96 * i;
            int32_t price = 0, bid1 = 0, ask1 = 0;
            uint32_t volume = 0;
            std::memcpy(&volume, tick + 4, 4);
            std::memcpy(&price, tick + 8, 4);
            std::memcpy(&bid1, tick + 16, 4);
            std::memcpy(&ask1, tick + 56, 4);
            // The price must equal the best bid or the best ask, and the next check keeps the two
            // apart, so it can match only one of them.
            ASSERT_TRUE(price == bid1 || price == ask1) << "minute " << i;
            ASSERT_LT(bid1, ask1);
            ASSERT_GE(volume, lastVolume);
            lastVolume = volume;
        }
        EXPECT_EQ(lastVolume, dayVolume[d]);
    }
}

// The rankings the ranking pages ask for (0x0205 of 综合排名, 0x020D of a
// sort report, 0x020E of a block ranking) are ranked from the folder's
// quotes: best first, in the answer layouts the pages read.
TEST_F(FolderQuoteServerTest, TheRankingsAreRankedFromTheFoldersQuotes) {
    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(Server().Port()));
    ASSERT_TRUE(client.LogIn());
    auto ask = [&](const std::string& packet) {
        std::string got;
        EXPECT_TRUE(client.Send(packet));
        EXPECT_TRUE(client.NextData(got));
        return got;
    };
    // Builds a zeroed request of the given size with a fixed index and key, then writes 16-bit
    // values at the listed byte offsets. The offsets are not checked against the size, so a caller
    // has to keep each value inside it.
    auto request = [](uint16_t type, size_t size, std::initializer_list<std::pair<size_t, int16_t>> fields) {
        std::string packet(size, '\0');
        std::memcpy(packet.data(), &type, 2);
        packet[2] = 7;
        const uint32_t key = 0xC0DE;
        std::memcpy(packet.data() + 4, &key, 4);
        for (const auto& [at, value] : fields) std::memcpy(packet.data() + at, &value, 2);
        return packet;
    };
    // The rise of a stock in thousandths of a percent, from its quote.
    auto rise = [&](const StockCode& code) {
        const std::string quote = Local(Packet(0x0201, code, CodeBody(code), 1)).at(0);
        const int64_t last = At<int32_t>(quote, 20 + 32 + 12), ref = FindStock(&code, false)->m_lPrevClose;
        // Computed in 64 bits as the rankings do it, cutting towards zero. From 1000 to 1030 this
        // is 30 * 100000 / 1000 = 3000, which stands for three percent.
        return static_cast<int32_t>((last - ref) * 100000 / ref);
    };
    struct Entry {
        StockCode code;
        int32_t price, value;
    };
    auto entries = [](const std::string& answer, size_t from, int count) {
        std::vector<Entry> out;
        // A record is 16 bytes: the code, the price and the ranked value. The loop also stops at
        // the packet's end, so fewer records than count may come back, and callers check the
        // number where it matters.
        for (int i = 0; i < count && from + 16 * (i + 1) <= answer.size(); ++i)
            out.push_back({At<StockCode>(answer, from + 16 * i), At<int32_t>(answer, from + 16 * i + 8),
                           At<int32_t>(answer, from + 16 * i + 12)});
        return out;
    };

    // 今日涨幅 of 上证A股, all rows: each value its stock's rise, falling.
    const std::string up = ask(request(0x020D, 36, {{20, 0x1101}, {22, 0x0001}, {26, 0}, {28, 20}}));
    ASSERT_GE(up.size(), 28u);
    EXPECT_EQ(At<uint16_t>(up, 0), 0x020D);
    EXPECT_EQ(At<uint32_t>(up, 4), 0xC0DEu) << "the key comes back";
    EXPECT_EQ(At<uint16_t>(up, 16), 0x0001);
    const int total = At<int16_t>(up, 20);
    // Byte 18 holds the rows in this answer and byte 20 all the rows of the ranking. Twenty rows
    // were asked for and only three exist, so the two agree.
    ASSERT_EQ(At<int16_t>(up, 18), total);
    ASSERT_EQ(total, 3) << "the three shares, no index";
    ASSERT_EQ(up.size(), 28u + 16 * total);
    const std::vector<Entry> rising = entries(up, 28, total);
    for (size_t i = 0; i < rising.size(); ++i) {
        EXPECT_EQ(rising[i].code.m_wMarket, 0x1101);
        EXPECT_EQ(rising[i].value, rise(rising[i].code)) << i;
        if (i > 0) {
            EXPECT_GE(rising[i - 1].value, rising[i].value) << i;
        }
    }
    // 今日跌幅 ranks the same stocks the other way; a page from row 1.
    const std::string down = ask(request(0x020D, 36, {{20, 0x1101}, {22, 0x0002}, {26, 1}, {28, 5}}));
    EXPECT_EQ(At<int16_t>(down, 18), 2);
    EXPECT_EQ(At<int16_t>(down, 24), 1) << "the first row's position";
    const std::vector<Entry> falling = entries(down, 28, 2);
    ASSERT_EQ(falling.size(), 2u);
    // The falling order is the rising one reversed: stocks 2, 1 and 0 of the first list. Starting
    // from row 1 leaves out stock 2, so stocks 1 and 0 follow.
    EXPECT_EQ(falling[0].code.GetCode(), rising[1].code.GetCode());
    EXPECT_EQ(falling[1].code.GetCode(), rising[0].code.GetCode());

    // All nine rankings of both exchanges' A shares, four rows each: a
    // ranking of six stocks fills four, in ascending kind bit.
    const std::string all = ask(request(0x0205, 36, {{8, 0x1301}, {16, 2}, {20, 0x1301}, {22, 4}, {24, 0x01FF}}));
    // Nine rankings of four 16-byte rows behind 24 bytes make 24 + 576 = 600. The rising one, bit
    // 0, starts at byte 24 and the falling one, bit 1, at 24 + 64 = 88.
    ASSERT_EQ(all.size(), 24u + 9 * 4 * 16);
    EXPECT_EQ(At<uint16_t>(all, 16), 0x01FF);
    EXPECT_EQ(At<int16_t>(all, 18), 4);
    const std::vector<Entry> firstRanking = entries(all, 24, 4);
    for (size_t i = 1; i < firstRanking.size(); ++i) EXPECT_GE(firstRanking[i - 1].value, firstRanking[i].value);
    const std::vector<Entry> secondRanking = entries(all, 24 + 4 * 16, 4);
    for (size_t i = 1; i < secondRanking.size(); ++i) EXPECT_LE(secondRanking[i - 1].value, secondRanking[i].value);
    bool both = false;
    for (const Entry& e : firstRanking) both |= e.code.m_wMarket == 0x1201;
    EXPECT_TRUE(both) << "Shenzhen's shares rank with Shanghai's";

    // A block index's block: only the members of the block named after it.
    const StockCode indexCode = Code(0x110E, "1C0001");
    const StockInfo* index = FindStock(&indexCode, false);
    ASSERT_NE(index, nullptr);
    std::vector<StockCode> members;
    // The link between index and block is the name: the index's name, trimmed of blanks, is the
    // name under which the block's members are filed.
    ASSERT_TRUE(ReadBlockMembers(CString(index->GetName()).Trim().GetString(), members));
    std::string byBlock = request(0x020E, 68, {{16, 6}, {52, 0x0001}, {54, 0}, {56, 0}, {58, 9}});
    std::memcpy(byBlock.data() + 20, "1C0001", 6);
    const std::string block = ask(byBlock);
    ASSERT_GE(block.size(), 28u);
    EXPECT_EQ(At<uint16_t>(block, 0), 0x020E);
    const int listed = At<int16_t>(block, 18);
    // The request asks for nine rows, so this equality also depends on the block having no more
    // than nine members.
    EXPECT_EQ(listed, static_cast<int>(members.size()));
    for (const Entry& e : entries(block, 28, listed))
        EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const StockCode& m) {
            return std::memcmp(&m, &e.code, sizeof m) == 0;
        })) << e.code.GetCode().GetString();
    // A kind no ranking has and a short request are not ranked.
    EXPECT_LT(ask(request(0x020D, 36, {{20, 0x1101}, {22, 0x0200}, {28, 5}})).size(), 28u);
    // The request of this type above had 68 bytes and kept its kind and rows from byte 52 on; 40
    // bytes end before those fields. An answer shorter than 28 bytes has no room for a ranking.
    EXPECT_LT(ask(request(0x020E, 40, {{20, 0x4331}})).size(), 28u);
}

TEST_F(FolderQuoteServerTest, AClientThatAskedForLargeOrdersHasTheMarketsLargeTradesPushed) {
    quoteserver::SimulatorOptions market;
    market.seed = 5;
    market.startSecond = 9 * 3600 + 30 * 60;
    m_simulator = std::make_unique<quoteserver::MarketSimulator>(market);
    {
        std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
        ASSERT_GT(m_simulator->Load(), 0);
    }
    QuoteServerOptions options;
    options.fromStore = true;
    options.simulator = m_simulator.get();
    options.speed = 600;
    m_server = std::make_unique<QuoteServer>(options);
    ASSERT_NE(m_server->Start(), 0);

    wireclient::WireClient client;
    ASSERT_TRUE(client.Connect(m_server->Port()));
    ASSERT_TRUE(client.LogIn());
    // The request is longer than its header, and the rest stays zero. Its key, 77, does not come
    // back with the pushes: these carry 0x0A01 as type and as key, which the loop below checks.
    std::string request(164, '\0');
    RequestHeader head{};
    head.m_wType = 0x0901;
    head.m_lKey = 77;
    head.m_code = kShares;
    std::memcpy(request.data(), &head, sizeof head);
    ASSERT_TRUE(client.Send(request));

    int trades = 0;
    std::string packet;
    while (trades < 3 && client.NextData(packet, 5000)) {
        // Packets of other types may come between the trades and are skipped. The loop ends at
        // three trades or when no data comes in time.
        if (At<uint16_t>(packet, 0) != 0x0A01) continue;
        ASSERT_EQ(At<uint32_t>(packet, 4), 0x0A01u) << "the large-order key";
        const int16_t count = At<int16_t>(packet, 16);
        ASSERT_GT(count, 0);
        // The count is two bytes at offset 16 and the 20-byte records start right behind it at 18,
        // not at 20 as in the board pushes.
        ASSERT_EQ(packet.size(), 18u + 20u * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string record = packet.substr(18 + 20 * static_cast<size_t>(i), 20);
            StockCode code;
            std::memcpy(&code, record.data(), sizeof code);
            // The top digit keeps the market within the 0x1000 class, and the last digit tells
            // shares from indexes: 0x1101 gives 1 and passes, 0x1100 gives 0 and fails.
            EXPECT_EQ(code.m_wMarket & 0xF000, 0x1000);
            EXPECT_NE(code.m_wMarket & 0x000F, 0) << "not an index";
            const int16_t minute = At<int16_t>(record, 10);
            EXPECT_GE(minute, 0);
            EXPECT_LT(minute, 240);
            // A large trade is between 40000 and 150000 shares and comes in whole lots of 100.
            const uint32_t shares = At<uint32_t>(record, 16);
            EXPECT_GE(shares, 40000u);
            EXPECT_LE(shares, 150000u);
            EXPECT_EQ(shares % 100, 0u);
            EXPECT_GT(At<int32_t>(record, 12), 0) << "price";
            // Trades are counted, not packets, so a single packet may take the number beyond
            // three; the last check therefore asks for at least three.
            ++trades;
        }
    }
    EXPECT_GE(trades, 3);
}
