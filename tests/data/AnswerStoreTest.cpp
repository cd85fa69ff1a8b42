#include <gtest/gtest.h>

#include <cstring>

#include "data/FormulaMonitorHook.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "platform/FileSystem.h"
#include "tests/data/LocalChannelFixtures.h"

using localfixtures::Append;
using marketfixtures::Code;

namespace {
const StockCode kStock = Code(0x1101, "600000");

std::vector<int>& Notices() {
    static std::vector<int> events;
    return events;
}
int RecordNotice(int event, const uint8_t*) {
    Notices().push_back(event);
    return 1;
}

class AnswerStoreTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        Notices().clear();
        SetFormulaMonitorNotifier(&RecordNotice);
        Market(0x1100, 3);
    }
    void TearDown() override {
        SetFormulaMonitorNotifier(nullptr);
        ReleaseQuoteCaches();
        ChannelTest::TearDown();
    }
    // A day trend answer's head up to its minutes at 140: the day at 16,
    // the previous close at 20, the minute count at 136.
    static std::string DayTrendHead(int16_t minutes, int32_t prevClose = 0, int32_t date = 20261216) {
        std::string a = Head(0x0304, kStock) + std::string(120, '\0');
        std::memcpy(a.data() + 16, &date, 4);
        std::memcpy(a.data() + 20, &prevClose, 4);
        std::memcpy(a.data() + 136, &minutes, 2);
        return a;
    }
    static std::string Head(uint16_t type, const StockCode& code, int32_t key = 0) {
        std::string a(20, '\0');
        std::memcpy(a.data(), &type, 2);
        std::memcpy(a.data() + 4, &key, 4);
        std::memcpy(a.data() + 8, &code, 8);
        return a;
    }
    void Store(const std::string& answer, int extra = -1) {
        LocalChannelRecord record;
        record.m_wCode = kLocalStoreAnswer;
        record.m_dwLength = static_cast<DWORD>(answer.size());
        record.m_dwExtra = extra < 0 ? record.m_dwLength : static_cast<DWORD>(extra);
        record.m_pData = answer.data();
        EXPECT_EQ(GetLocalDataChannel().SendData(handle, &record), 0);
    }
    int32_t SlotLatest(const StockCode& code) {
        uint8_t slot[310];
        CVqDisk::ReadFenRecord(&code, slot);
        int32_t v;
        std::memcpy(&v, slot + 40 + 12, 4);
        return v;
    }
    static std::string QuoteRecord(const StockCode& code, int32_t latest) {
        std::string r(32 + 112, '\0');
        std::memcpy(r.data(), &code, 8);
        std::memcpy(r.data() + 32 + 12, &latest, 4);
        return r;
    }
};
}  // namespace

TEST_F(AnswerStoreTest, QuotesAreWrittenOnlyFromWholeAnswers) {
    std::string answer = Head(0x0201, kStock);
    const int16_t three = 3;
    std::memcpy(answer.data() + 16, &three, 2);
    for (int i = 0; i < 3; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "60000%d", i);
        answer += QuoteRecord(Code(0x1101, code), 10050 + 100 * i);  // each stock's previous close + 50
    }
    Store(answer, static_cast<int>(answer.size()) - 1);  // lengths differ: nothing
    EXPECT_EQ(SlotLatest(kStock), 0);
    Store(answer.substr(0, answer.size() - 1));  // last record cut: nothing at all
    EXPECT_EQ(SlotLatest(kStock), 0);
    Store(answer);
    EXPECT_EQ(SlotLatest(kStock), 10050);
    EXPECT_EQ(SlotLatest(Code(0x1101, "600002")), 10250);
}

TEST_F(AnswerStoreTest, PackedQuotesOverlayTheStoredSlot) {
    // Around the previous closes 10000 and 10100; the slots' highs and lows
    // are 10 away.
    Quote(kStock, 10000, 5000);
    Quote(Code(0x1101, "600001"), 10100, 7000);
    // Latest price (body field 3) and the common record's first word.
    auto packed = [&](std::vector<std::pair<StockCode, int32_t>> records, int cut = 0) {
        std::string a = Head(0x0202, kStock);
        a.resize(16);
        Append(a, uint32_t{1u << 3});
        Append(a, uint32_t{1});
        Append(a, static_cast<int32_t>(records.size() * 16 - cut));
        for (const auto& [code, latest] : records) {
            Append(a, code);
            Append(a, latest);
            Append(a, int32_t{0x00F1});
        }
        return a.substr(0, a.size() - cut);
    };
    auto volume = [&](const StockCode& code) {
        uint8_t slot[310];
        CVqDisk::ReadFenRecord(&code, slot);
        uint32_t v;
        std::memcpy(&v, slot + 40 + 16, 4);
        return v;
    };
    // A record cut short drops the whole answer.
    Store(packed({{kStock, 10005}, {Code(0x1101, "600001"), 10105}}, 4));
    EXPECT_EQ(SlotLatest(kStock), 10000);
    // An index record and an unknown stock are stepped over.
    Store(packed({{Code(0x1100, "000001"), 9}, {kStock, 10005}, {Code(0x1101, "688888"), 7},
                  {Code(0x1101, "600001"), 10105}}));
    EXPECT_EQ(SlotLatest(kStock), 10005);
    EXPECT_EQ(SlotLatest(Code(0x1101, "600001")), 10105);
    EXPECT_EQ(volume(kStock), 5000u);  // not sent: kept
    uint8_t slot[310];
    CVqDisk::ReadFenRecord(&kStock, slot);
    EXPECT_EQ(slot[16], 0xF1);
}

TEST_F(AnswerStoreTest, WholeFilesAreReplaced) {
    const CString path = BuildDataFilePath(&kStock, kDataTrend, 0, "", nullptr);
    CreateDirectoryForFile(path, TRUE);
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), std::string(400, 'o')));
    std::string answer = DayTrendHead(2) + std::string(40, 'n');
    Store(answer);
    std::string stored;
    ASSERT_TRUE(files::ReadAll(path.view(), stored));
    EXPECT_EQ(stored.size(), 160u + 40);  // no old tail
    // A count past the answer writes nothing.
    const int16_t many = 50;
    std::memcpy(answer.data() + 136, &many, 2);
    Store(answer);
    ASSERT_TRUE(files::ReadAll(path.view(), stored));
    EXPECT_EQ(stored.size(), 200u);
}

TEST_F(AnswerStoreTest, AStoredDayTrendComesBackWithEveryMinuteInItsPlace) {
    // The file keeps a copy of the first minute at the end of its head; the
    // answer from it must not carry it twice.
    std::string answer = DayTrendHead(3);
    for (int32_t price : {1010, 1020, 1030}) {
        Append(answer, price);
        Append(answer, static_cast<uint32_t>(price * 2));
        answer += std::string(12, '\0');
    }
    Store(answer);
    std::string request;
    Append(request, kStock);
    Append(request, int32_t{0});  // day 0: today
    Append(request, int32_t{0});
    localfixtures::Events().clear();
    Send(localfixtures::Packet(0x0304, kStock, request));
    const std::vector<std::string> answers = localfixtures::Answers();
    ASSERT_EQ(answers.size(), 1u);
    const std::string& sent = answers[0];
    ASSERT_EQ(sent.size(), 140u + 3 * 20);
    EXPECT_EQ(localfixtures::At<int16_t>(sent, 136), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(localfixtures::At<int32_t>(sent, 140 + 20 * static_cast<size_t>(i)), 1010 + 10 * i) << i;
        EXPECT_EQ(localfixtures::At<uint32_t>(sent, 144 + 20 * static_cast<size_t>(i)), 2020u + 20u * i) << i;
    }
}

// A server's day trend keeps no price outside the day's band in the file,
// and a head without a real day or with a wild previous close is not stored.
TEST_F(AnswerStoreTest, ADayTrendStoresNoWildPrice) {
    const CString path = BuildDataFilePath(&kStock, kDataTrend, 0, "", nullptr);
    files::DeleteFile(path.view());
    auto minutes = [](std::initializer_list<int32_t> prices) {
        std::string body;
        for (int32_t price : prices) {
            Append(body, price);
            body += std::string(16, '\0');
        }
        return body;
    };
    float wildFloat = -1e9f;
    int32_t floatBits = 0;
    std::memcpy(&floatBits, &wildFloat, 4);
    Store(DayTrendHead(4, 10000) + minutes({10100, 2000000000, floatBits, 9000}));
    std::string stored;
    ASSERT_TRUE(files::ReadAll(path.view(), stored));
    ASSERT_EQ(stored.size(), 160u + 4 * 20);
    const std::vector<int32_t> kept = {localfixtures::At<int32_t>(stored, 160), localfixtures::At<int32_t>(stored, 180),
                                       localfixtures::At<int32_t>(stored, 200), localfixtures::At<int32_t>(stored, 220)};
    EXPECT_EQ(kept, (std::vector<int32_t>{10100, 0, 0, 9000}));
    EXPECT_EQ(localfixtures::At<int32_t>(stored, 140), 10100);  // the head's copy of the first minute

    struct Case {
        const char* what;
        int32_t prevClose, date;
    } const refused[] = {{"no day", 10000, 0}, {"a wild day", 10000, 2000000000}, {"a negative close", floatBits, 20261216}};
    for (const Case& c : refused) {
        files::DeleteFile(path.view());
        Store(DayTrendHead(1, c.prevClose, c.date) + minutes({10100}));
        EXPECT_FALSE(files::Exists(path.view())) << c.what;
    }
}

TEST_F(AnswerStoreTest, BarSeriesFillTheKeysCache) {
    std::string answer = Head(0x1400, kStock, 4);
    BarRequestHead request{};
    request.m_nPeriod = 1;
    request.m_nKind = kDataDayBars;
    request.m_code = kStock;
    answer.resize(16);
    Append(answer, request);
    Append(answer, uint32_t{0});  // the request's last word
    Append(answer, int32_t{2});
    // Two days of the stock (previous close 10.000) and a wild one: only
    // bars the bar rules take reach the cache.
    const std::vector<BarRecord> bars = {storefixtures::Bar(20240102, 10000, 10100, 9950, 10050, 1000, 10050),
                                         storefixtures::Bar(20240103, 10050, 10200, 10000, 10100, 1000, 10100),
                                         storefixtures::Bar(20240104, 10100, 619187050, 1003823350, 1669104990)};
    answer.resize(40);
    Append(answer, static_cast<int32_t>(bars.size()));
    answer += storefixtures::BarBytes(bars);
    Store(answer);
    std::vector<BarRecord> out;
    ASSERT_TRUE(GetQuoteCache(4)->CopySeries(&kStock, &request, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.back().m_nClose, 10100);
    EXPECT_FALSE(GetQuoteCache(3)->CopySeries(&kStock, &request, out));
    EXPECT_EQ(Notices(), std::vector<int>{2});
}

// A stock the tables do not know has no day to hold a quote to: its pushes
// are refused as the day's slots refuse them.
TEST_F(AnswerStoreTest, PushesOfAStockTheTablesDoNotKnowAreRefused) {
    const StockCode unknown = Code(0x1101, "699999");
    std::string compact = Head(0x0A10, unknown, 4);
    const int32_t n = 1, latest = 10010;
    std::memcpy(compact.data() + 16, &n, 4);
    Append(compact, int16_t{10});
    Append(compact, int16_t{0});
    Append(compact, int32_t{0});
    Append(compact, latest);
    Append(compact, latest * 10);
    Append(compact, static_cast<int32_t>(int64_t{latest} * 10 * latest / GetPriceUnitOfCode(&kStock)));
    EXPECT_FALSE(CVqDisk::StoreCompactPushes(reinterpret_cast<const uint8_t*>(compact.data()),
                                             static_cast<int>(compact.size())));
    Store(compact);
    EXPECT_TRUE(Notices().empty());
    // The same push of a known stock is taken.
    std::memcpy(compact.data() + 8, &kStock, 8);
    EXPECT_TRUE(CVqDisk::StoreCompactPushes(reinterpret_cast<const uint8_t*>(compact.data()),
                                            static_cast<int>(compact.size())));
}

TEST_F(AnswerStoreTest, TrendAnswersMergeIntoTheBlock) {
    // 25 ticks keep the newest 18.
    std::string ticks = Head(0x0603, kStock);
    const int32_t n = 25;
    std::memcpy(ticks.data() + 16, &n, 4);
    // Each tick's bytes are its number, but for no price and no volume
    // (the plausibility rule reads those), and one more tick of a price no
    // market trades, which is left out.
    for (int i = 1; i <= 25; ++i) ticks += std::string(4, static_cast<char>(i)) + std::string(8, '\0') +
                                           std::string(12, static_cast<char>(i));
    ticks += std::string(4, '\x1a') + std::string("\xff\xff\xff\x7f", 4) + std::string(16, '\0');
    const int32_t withWild = n + 1;
    std::memcpy(ticks.data() + 16, &withWild, 4);
    Store(ticks);
    ByteBuffer block;
    ASSERT_NE(GetFenFileOfStock(&kStock)->ReadBlock(&kStock, block, nullptr, 0), nullptr);
    EXPECT_EQ(block.GetData()[0], 8);
    EXPECT_EQ(block.GetData()[17 * 24], 25);

    // 12 stored minutes, then a 0x0703 of 10: offsets 0 and 4 replaced, the
    // rest kept, 10 records remain.
    auto detail = [&](int count, char fill) {
        std::string a = Head(0x0703, kStock).substr(0, 16) + std::string(80, '\0');
        const int16_t c = static_cast<int16_t>(count);
        a.append(reinterpret_cast<const char*>(&c), 2);
        a += std::string(2, '\0');
        a += std::string(static_cast<size_t>(count) * 8, fill);
        return a;
    };
    std::string pairs = Head(0x0303, kStock);
    const int16_t twelve = 12;
    std::memcpy(pairs.data() + 16, &twelve, 2);
    pairs += std::string(12 * 8, 'p');
    Store(pairs);
    Store(detail(10, 'd'));
    ASSERT_NE(GetFenFileOfStock(&kStock)->ReadBlock(&kStock, block, nullptr, 0), nullptr);
    ASSERT_EQ(block.GetSize(), 432 + 10 * 36);
    // 'dddd' as a price is none a market trades: the minute keeps no price;
    // its volume is the answer's.
    EXPECT_EQ(LoadUnaligned<int32_t>(block.GetData() + 432), 0);
    EXPECT_EQ(block.GetData()[432 + 4], 'd');
    EXPECT_EQ(block.GetData()[432 + 12], 'p');
    EXPECT_EQ(block.GetData()[0], 8);  // ticks kept
}

TEST_F(AnswerStoreTest, PushedQuotesUpdateTheCachedSeries) {
    BarRequestHead day{};
    day.m_nPeriod = 1;
    day.m_nKind = kDataDayBars;
    day.m_code = kStock;
    auto bars = storefixtures::BarsOn({20240104, 20240105});
    for (BarRecord& b : bars) b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = 10000;
    GetQuoteCache(4)->StoreSeries(&kStock, &day, bars.data(), 2);
    auto lastBar = [&] {
        std::vector<BarRecord> out;
        EXPECT_TRUE(GetQuoteCache(4)->CopySeries(&kStock, &day, out));
        return out.empty() ? BarRecord{} : out.back();
    };

    // Compact: minute, seconds, time, latest, volume, amount; the first
    // only sets the totals.
    std::string compact = Head(0x0A10, kStock, 4);
    const int32_t n = 2;
    std::memcpy(compact.data() + 16, &n, 4);
    for (const int32_t latest : {10010, 10050}) {
        Append(compact, int16_t{10});
        Append(compact, int16_t{0});
        Append(compact, int32_t{0});
        Append(compact, latest);
        // 10 shares a price unit, at the latest price.
        Append(compact, latest * 10);
        Append(compact, static_cast<int32_t>(int64_t{latest} * 10 * latest / GetPriceUnitOfCode(&kStock)));
    }
    Store(compact);
    EXPECT_EQ(lastBar().m_nClose, 10050);
    EXPECT_EQ(lastBar().m_nHigh, 10050);
    EXPECT_EQ(lastBar().m_nLow, 10000);
    EXPECT_EQ(Notices(), std::vector<int>{1});

    // Field masks: latest and volume after each code (16-byte records).
    auto masked = [&](uint32_t mask1, std::vector<int32_t> latest, int32_t bytes = -1) {
        std::string a = Head(0x0A0F, kStock, 4);
        a.resize(16);
        Append(a, mask1);
        Append(a, uint32_t{0});
        const int32_t length = bytes >= 0 ? bytes : static_cast<int32_t>(latest.size() * 16);
        Append(a, length);
        for (const int32_t v : latest) {
            Append(a, kStock);
            Append(a, v);
            Append(a, v * 20);
        }
        return a;
    };
    Notices().clear();
    Store(masked(0x18, {9900, 10200}));
    EXPECT_EQ(lastBar().m_nClose, 10200);
    EXPECT_EQ(lastBar().m_nLow, 9900);
    // Undecodable records, and a byte length past the answer, change nothing.
    Store(masked(0, {900}));
    Store(masked(0x18, {9000}, 32));
    EXPECT_EQ(lastBar().m_nClose, 10200);
    // A pushed price twice the previous close is no price of the day.
    Store(masked(0x18, {20000}));
    EXPECT_EQ(lastBar().m_nClose, 10200);
    EXPECT_EQ(Notices(), (std::vector<int>{1, 1}));
}
