// The request serial, the answer tests and the entry searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/RequestSerial.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/PaneRequests.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"
#include "tests/data/MarketFixtures.h"

namespace {

StockCode Code(WORD market, const char* text) {
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(text);
    return code;
}

// Makes a bare 20-byte answer head: type at 0, the low byte of the index at 2 and a 32-bit count
// at 16. The code at 8 stays zero until a test writes one.
std::vector<BYTE> Head(WORD type, int index, int32_t countAt16 = 0) {
    std::vector<BYTE> answer(20, 0);
    StoreUnaligned<WORD>(answer.data(), type);
    answer[2] = static_cast<BYTE>(index);
    StoreUnaligned<int32_t>(answer.data() + 16, countAt16);
    return answer;
}

void Append(std::vector<BYTE>& to, const void* data, size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    to.insert(to.end(), bytes, bytes + size);
}

// A code entry: the code, 8 spare bytes, the item count, m 8-byte items.
void AppendCodeEntry(std::vector<BYTE>& answer, const StockCode& code, int32_t items) {
    Append(answer, &code, 8);
    answer.resize(answer.size() + 8, 0);
    Append(answer, &items, 4);
    // An entry takes 20 bytes and 8 for each item. The items are filled with 0x5A and not zero, so
    // a search that steps wrongly into them reads a code that matches nothing. The count must not
    // be negative, as the cast would turn it into a huge size.
    answer.resize(answer.size() + 8 * static_cast<size_t>(items), 0x5A);
}

TEST(RequestSerial, WrapsAsSignedByte) {
    // One step past 127 gives -128. An argument of 0 reads the serial without moving it, and 256
    // steps of one come back to the same value.
    SetRequestSerialForTesting(127);
    EXPECT_EQ(NextRequestSerial(1), -128);
    EXPECT_EQ(NextRequestSerial(0), -128);
    for (int i = 0; i < 256; ++i) NextRequestSerial(1);
    EXPECT_EQ(NextRequestSerial(0), -128);
    SetRequestSerialForTesting(0);
}

// A pane that noted no request takes the pushes and the answers that carry
// the newest serial.
TEST(AnswerTests, CurrentAnswerAndTypes) {
    SetRequestSerialForTesting(-3);  // index byte 0xFD
    // Index 0xFC is the serial just before the newest, so that answer is refused. 0x0B01 is no
    // push and needs a matching index as well.
    struct Case {
        WORD type;
        int index;
        int current;
    } cases[] = {
        {0x0A01, 0x10, 1},  // pushes belong to everyone
        {0x0AFF, 0x00, 1},  {0x0601, 0xFD, 1}, {0x0601, 0xFC, 0}, {0x0B01, 0x10, 0},
    };
    for (const Case& c : cases) {
        const auto answer = Head(c.type, c.index);
        EXPECT_EQ(CPaneRequests().Takes(answer.data(), answer.size()), c.current != 0)
            << std::hex << c.type << " " << c.index;
    }
    EXPECT_FALSE(CPaneRequests().Takes(nullptr, 20));
    // The serial is shared by all tests in the run, so it is put back to 0 for those that follow.
    SetRequestSerialForTesting(0);

    // With 0 as the wanted type, 0x0A01 is accepted while 0x0A02 and 0x0000 are not; with a type
    // given, the same type in the head is accepted.
    EXPECT_EQ(IsAnswerType(Head(0x0A01, 0).data(), 0), 1);
    EXPECT_EQ(IsAnswerType(Head(0x0A02, 0).data(), 0), 0);
    EXPECT_EQ(IsAnswerType(Head(0x0000, 0).data(), 0), 0);
    EXPECT_EQ(IsAnswerType(Head(0x8FFE, 0).data(), 0x8FFE), 1);
    EXPECT_EQ(IsAnswerType(nullptr, 0), 0);
    EXPECT_EQ(IsDetailAnswerType(Head(0x0B09, 0).data()), 1);
    EXPECT_EQ(IsDetailAnswerType(Head(0x0A07, 0).data()), 0);
}

TEST(AnswerTests, SameStockCodeIgnoresCaseNotMarket) {
    const StockCode lower = Code(0x4401, "ab1234"), upper = Code(0x4401, "AB1234"), other = Code(0x4501, "AB1234");
    EXPECT_EQ(IsSameStockCode(&lower, &upper), 1);
    EXPECT_EQ(IsSameStockCode(&lower, &other), 0);
    EXPECT_EQ(IsSameStockCode(&lower, nullptr), 0);
    // Characters after a terminating zero do not count.
    StockCode a = Code(0x1101, "6000"), b = a;
    // The text 6000 fills places 0 to 3 and its zero stands at 4, so place 5 is behind the end of
    // the text.
    b.m_szCode[5] = 'x';
    EXPECT_EQ(IsSameStockCode(&a, &b), 1);
    EXPECT_EQ(IsExtendedListMarket(0x4403), 1);
    EXPECT_EQ(IsExtendedListMarket(0x4503), 0);
}

TEST(AnswerTests, CodeEntrySearchStaysInsideTheAnswer) {
    const StockCode first = Code(0x1101, "600000"), second = Code(0x1101, "600001"), third = Code(0x1201, "000001");
    // The entries take 36, 20 and 28 bytes for 2, 0 and 1 items. Results are offsets from the end
    // of the head, so the three are found at 0, 36 and 56, and -1 means not found.
    auto answer = Head(0x0601, 0, 3);
    AppendCodeEntry(answer, first, 2);
    AppendCodeEntry(answer, second, 0);
    AppendCodeEntry(answer, third, 1);
    const int n = static_cast<int>(answer.size());
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, first), 0);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, second), 20 + 8 * 2);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, third), 36 + 20);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, Code(0x1101, "600002")), -1);

    // A lying count walks no further than the entries that fit.
    StoreUnaligned<int32_t>(answer.data() + 16, 30000);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, Code(0x1101, "600002")), -1);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, third), 56);
    // An entry whose item count runs past the end is not found.
    StoreUnaligned<int32_t>(answer.data() + 20 + 36 + 20 + 16, 1000);
    EXPECT_EQ(FindCodeEntryIn(answer.data(), n, third), -1);
    // An answer of 19 bytes is shorter than its own head, so nothing in it may be read.
    EXPECT_EQ(FindCodeEntryIn(answer.data(), 19, first), -1);
    EXPECT_EQ(FindCodeEntryIn(nullptr, n, first), -1);
}

TEST(AnswerTests, GroupEntriesAreTwelveBytesAndTwentyFourPerItem) {
    const StockCode first = Code(0x1101, "600000"), second = Code(0x1101, "600001");
    auto answer = Head(0x0B01, 0, 2);
    // A group entry has no spare bytes: 8 of code, 4 of count, then 24 for each item. The first
    // takes 12 + 48 = 60 bytes, which is where the second one starts.
    for (const auto& [code, items] : {std::pair{first, 2}, std::pair{second, 1}}) {
        Append(answer, &code, 8);
        Append(answer, &items, 4);
        answer.resize(answer.size() + 24 * items, 0);
    }
    const int n = static_cast<int>(answer.size());
    EXPECT_EQ(FindGroupEntryIn(answer.data(), n, second), 36 + 24);
    EXPECT_EQ(FindGroupEntryIn(answer.data(), n - 1, second), -1);  // its last item is cut
}

// The records' stocks are in the tables (previous close 10.000).
class RealTimeRecordsTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_NE(marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "A", 10000),
                                                     marketfixtures::MakeCode(0x1101, "600001", "B", 10000)}),
                  nullptr);
    }
};

TEST_F(RealTimeRecordsTest, RealTimeRecordsByCodeAndIntoAList) {
    const StockCode a = Code(0x1101, "600000"), b = Code(0x1101, "600001");
    auto answer = Head(0x0201, 0, 3);
    // Each record is 8 + 24 + 112 = 144 bytes, so the one for b starts at 20 + 144. Stock a comes
    // twice, so that gathering into a list can be told from finding a single record.
    for (const StockCode& code : {a, b, a}) {
        Append(answer, &code, 8);
        answer.resize(answer.size() + 24 + 112, 0);
    }
    const int n = static_cast<int>(answer.size());
    const BYTE* found = nullptr;
    EXPECT_EQ(FindRealTimeRecordIn(answer.data(), n, &found, b, nullptr), 1);
    EXPECT_EQ(found, answer.data() + 20 + 144);
    std::vector<const BYTE*> list;
    // With a list the result is the number of matches, and the pointer for a single record may be
    // null. FindRealTimeRecordByCode takes no list and answers -1 to that null below.
    EXPECT_EQ(FindRealTimeRecordIn(answer.data(), n, nullptr, a, &list), 2);
    EXPECT_EQ(list.back(), answer.data() + 20 + 2 * 144);
    // The third record is cut: only the first matches.
    list.clear();
    // One byte less cuts the third record, and a cut record is left out even though its code is
    // whole.
    EXPECT_EQ(FindRealTimeRecordIn(answer.data(), n - 1, nullptr, a, &list), 1);
    StoreUnaligned<int32_t>(answer.data() + 16, 30000);
    EXPECT_EQ(FindRealTimeRecordIn(answer.data(), n, &found, Code(0x1101, "600009"), nullptr), -1);

    CommNotify notify;
    notify.m_pData = answer.data();
    notify.m_dwTotal = static_cast<DWORD>(n);
    EXPECT_EQ(FindRealTimeRecordByCode(&notify, &found, &b), 1);
    EXPECT_EQ(FindRealTimeRecordByCode(&notify, nullptr, &b), -1);
}

// A record the quote rule refuses is no match, and no snapshot answer's
// record is taken from it.
TEST_F(RealTimeRecordsTest, ARecordTheQuoteRuleRefusesIsNeverTaken) {
    const StockCode a = Code(0x1101, "600000");
    auto answer = Head(0x0201, 0, 2);
    // These prices are far from the previous close of 10000, and the open is above the high. The
    // second set stays close to it, with its open and latest between low and high.
    const int32_t wild[4] = {1351685520, 619187050, 1003823350, 1669104990};  // open, high, low, latest
    const int32_t day[4] = {10000, 10500, 9800, 10200};
    for (const int32_t* prices : {wild, day}) {
        Append(answer, &a, 8);
        answer.resize(answer.size() + 24, 0);
        Append(answer, prices, 16);
        answer.resize(answer.size() + 112 - 16, 0);
    }
    const int n = static_cast<int>(answer.size());
    const BYTE* found = nullptr;
    EXPECT_EQ(FindRealTimeRecordIn(answer.data(), n, &found, a, nullptr), 1) << "the wild first is stepped over";
    // The good record stands second here and still nothing is returned: unlike the search by code,
    // this function does not step on to it.
    EXPECT_EQ(QuoteRecordOfAnswer(answer.data(), n), nullptr);
    // The good record first: taken from the snapshot answer.
    std::rotate(answer.begin() + 20, answer.begin() + 20 + 144, answer.end());
    EXPECT_EQ(QuoteRecordOfAnswer(answer.data(), n), answer.data() + 20);
    const StockCode unknown = Code(0x1101, "699999");
    // Only the code changes and the good prices stay, so the refusal can come from nothing but the
    // unknown stock.
    std::memcpy(answer.data() + 20, &unknown, 8);
    EXPECT_EQ(QuoteRecordOfAnswer(answer.data(), n), nullptr) << "a stock the tables do not know";
}

TEST(AnswerTests, UnknownCodeNeverMatchesThePlaceholderStock) {
    StockInfo shown{};
    shown.m_code = Code(0x1101, "600000");
    auto answer = Head(0x0601, 0);
    const StockCode unknown = Code(0x1101, "699999");
    // The code is compared at byte 8 of the head, so a bare head of 20 bytes is enough for this
    // test.
    std::memcpy(answer.data() + 8, &unknown, 8);
    EXPECT_EQ(IsSameStockAnswer(answer.data(), 20, &shown), 0);
    std::memcpy(answer.data() + 8, &shown.m_code, 8);
    EXPECT_EQ(IsSameStockAnswer(answer.data(), 20, &shown), 1);
    // The text equals that of the shown stock and only the market is 0, so matching text alone is
    // not enough.
    const StockCode noMarket = Code(0, "600000");
    std::memcpy(answer.data() + 8, &noMarket, 8);
    EXPECT_EQ(IsSameStockAnswer(answer.data(), 20, &shown), 0);
    EXPECT_EQ(IsSameStockAnswer(answer.data(), 20, nullptr), 0);
}

}  // namespace
