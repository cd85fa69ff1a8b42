// Every taker of a quote record from an answer (panels, alarms, dialogs)
// takes it only when its stock is known, the record is whole and the quote
// rule takes it; a history day's quote is held to its own previous close.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "tests/data/LocalChannelFixtures.h"

using marketfixtures::Code;

namespace {

const StockCode kStock = Code(0x1101, "600000");  // previous close 10.000, a 10 % limit

// A share's 112-byte body: open, high, low, latest, volume, amount (yuan).
std::string Body(int32_t open, int32_t high, int32_t low, int32_t last) {
    std::string b(112, '\0');
    const int32_t prices[] = {open, high, low, last, 1000000};
    std::memcpy(b.data(), prices, sizeof prices);
    const float amount = 1e6f * static_cast<float>(last) / static_cast<float>(GetPriceUnitOfCode(&kStock));
    std::memcpy(b.data() + 20, &amount, 4);
    return b;
}

std::string Record(const StockCode& code, const std::string& body) {
    std::string r(32, '\0');
    std::memcpy(r.data(), &code, 8);
    return r + body;
}

// A history day's answer: the day at 16, its previous close at 20, the body from 24.
std::string HistoryDay(int32_t prevClose, const std::string& body) {
    std::string a(24, '\0');
    const int32_t date = 20240102;
    std::memcpy(a.data() + 16, &date, 4);
    std::memcpy(a.data() + 20, &prevClose, 4);
    return a + body + std::string(40, '\0');
}

bool Take(const std::string& record, size_t cut = 0) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    return TakeQuoteRecord(bytes, bytes + record.size() - cut);
}

class QuoteRecordIntakeTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        Market(0x1100, 3);
    }
};

}  // namespace

TEST_F(QuoteRecordIntakeTest, ARecordIsTakenWholeOfAKnownStockAndWithinTheRule) {
    const std::string day = Body(10000, 10500, 9800, 10200);
    const std::string wild = Body(1351685520, 619187050, 1003823350, 1669104990);
    EXPECT_TRUE(Take(Record(kStock, day)));
    EXPECT_FALSE(Take(Record(kStock, wild))) << "a wild snapshot";
    EXPECT_FALSE(Take(Record(kStock, Body(10000, 10500, 9800, 11500)))) << "the latest past the limit";
    EXPECT_FALSE(Take(Record(Code(0x1101, "699999"), day))) << "a stock the tables do not know";
    EXPECT_FALSE(Take(Record(kStock, day), 1)) << "a body cut short";
    EXPECT_FALSE(TakeQuoteRecord(nullptr, nullptr));
}

TEST_F(QuoteRecordIntakeTest, AHistoryDayIsHeldToItsOwnPreviousClose) {
    const auto take = [](const std::string& answer) {
        return TakeHistoryQuote(kStock, reinterpret_cast<const uint8_t*>(answer.data()), static_cast<int>(answer.size()));
    };
    // A day a year back, far from today's close, within its own band.
    EXPECT_TRUE(take(HistoryDay(5000, Body(5000, 5200, 4900, 5100))));
    EXPECT_FALSE(take(HistoryDay(5000, Body(5000, 5200, 4900, 5600)))) << "past its own limit";
    EXPECT_FALSE(take(HistoryDay(0, Body(5000, 5200, 4900, 5100)))) << "no previous close";
    EXPECT_FALSE(take(HistoryDay(5000, Body(5000, 4800, 4900, 5100)))) << "a high below the low";
    EXPECT_FALSE(take(HistoryDay(5000, Body(5000, 5200, 4900, 5100)).substr(0, 23)));
}
