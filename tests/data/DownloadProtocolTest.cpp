// The bulk download's packets: the request, the minute dates of its range,
// the answers taken apart (refusing lengths and names that reach outside),
// and the merge of downloaded bars into a local file.
#include "data/DownloadProtocol.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the download protocol's free functions in memory, without files or a server. Requests are
// compared byte by byte at fixed offsets. Answers are built with the protocol's own builders,
// parsed again, and then damaged to see them refused. A parsed answer refers to the packet's bytes
// instead of owning them, so a packet has to live as long as its data is read. Bars and Dates turn
// date lists into bars and back, which lets the merge cases be written as plain numbers.
std::vector<BarRecord> Bars(std::vector<uint32_t> dates) {
    std::vector<BarRecord> bars;
    for (uint32_t d : dates) {
        BarRecord bar{};
        bar.m_dwDate = d;
        bar.m_nClose = static_cast<int32_t>(d * 10);
        bars.push_back(bar);
    }
    return bars;
}
std::vector<uint32_t> Dates(const std::vector<BarRecord>& bars) {
    std::vector<uint32_t> dates;
    for (const BarRecord& b : bars) dates.push_back(b.m_dwDate);
    return dates;
}
StockCode Code(uint16_t market, const char* code) {
    // Zeroed first, so a code shorter than the field is padded; one that fills the field has no
    // terminator.
    StockCode c{};
    c.m_wMarket = market;
    std::memcpy(c.m_szCode, code, std::min(std::strlen(code), sizeof c.m_szCode));
    return c;
}
// Copies the value out because packet fields need not be aligned. It does not check the range, so
// the tests assert the packet's size first.
template <typename T>
T At(const std::string& bytes, size_t at) {
    T v{};
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

TEST(DownloadMerge, NewBarsReplaceTheirRangeAndKeepTheRest) {
    // The new bars' first and last dates mark the range that is replaced. In the second case the
    // range 2 to 9 drops the old 3, 5 and 9, and the new 2 and 9 take their place.
    struct Case {
        std::vector<uint32_t> existing, incoming, merged;
        bool merges;
    } cases[] = {
        {{1, 2, 3, 7, 8}, {4, 5}, {1, 2, 3, 4, 5, 7, 8}, true},  // a gap filled
        {{1, 3, 5, 9, 10}, {2, 9}, {1, 2, 9, 10}, true},         // inside the range replaced
        {{1, 2}, {5, 6}, {1, 2, 5, 6}, true},                     // after
        {{5, 6}, {1, 2}, {1, 2, 5, 6}, true},                     // before
        {{1, 2}, {6, 5}, {}, false},                              // last date below the first
        {{}, {1}, {}, false},
        {{1}, {}, {}, false},
    };
    for (const Case& c : cases) {
        const auto e = Bars(c.existing), n = Bars(c.incoming);
        std::vector<BarRecord> merged;
        EXPECT_EQ(MergeDownloadedBars(e.data(), static_cast<int>(e.size()), n.data(), static_cast<int>(n.size()), merged),
                  c.merges);
        // A refused merge must also leave the result empty.
        EXPECT_EQ(Dates(merged), c.merged);
    }
}

TEST(DownloadRequest, MarketListAndBarRequests) {
    const std::string list = BuildDownloadRequest(7, kDownloadMarketList, 0, 0, 0, 0, {});
    ASSERT_EQ(list.size(), 62u);
    EXPECT_EQ(At<uint16_t>(list, 0), 0x403);
    EXPECT_EQ(At<int16_t>(list, 16), 5);
    EXPECT_EQ(At<int16_t>(list, 20), 128);
    EXPECT_EQ(At<int32_t>(list, 22), 0);

    const std::string bars = BuildDownloadRequest(7, kDownloadBars, 0x10, 20240102, 20240131, 12,
                                                  {Code(0x1101, "600000"), Code(0x1101, "600036")});
    // Each code adds 8 bytes to the 62 of a request without codes: 62 + 2 x 8.
    ASSERT_EQ(bars.size(), 78u);
    EXPECT_EQ(At<int16_t>(bars, 16), 7);
    EXPECT_EQ(At<int32_t>(bars, 22), 0x10);
    EXPECT_EQ(At<uint32_t>(bars, 26), 20240102u);
    EXPECT_EQ(At<uint32_t>(bars, 30), 20240131u);
    EXPECT_EQ(At<int32_t>(bars, 34), 12);
    EXPECT_EQ(At<uint8_t>(bars, 38), 3);
    // The number of codes, followed by the codes from offset 46.
    EXPECT_EQ(At<uint32_t>(bars, 42), 2u);
    // The second code starts at 54, and its letters follow the 2-byte market.
    EXPECT_EQ(std::string(bars.data() + 56, 6), "600036");
}

TEST(DownloadRequest, MinuteDatesAndTheirLimit) {
    uint32_t start = 0, end = 0;
    ASSERT_TRUE(EncodeMinuteDate(20080506, false, start));
    ASSERT_TRUE(EncodeMinuteDate(20080506, true, end));
    // Year minus 1990, month, day, then hour and minute: 2008 gives 18, so the start is 18 05 06
    // 00 00. The end of a range uses 24 00 to take in the whole day.
    EXPECT_EQ(start, 1805060000u);
    EXPECT_EQ(end, 1805062400u);
    // From 2012 on the numbers pass 2^31 but compare as unsigned.
    ASSERT_TRUE(EncodeMinuteDate(20111230, false, start));
    ASSERT_TRUE(EncodeMinuteDate(20120102, true, end));
    // 2112300000 against 2201022400; the second would be negative as a signed number and sort
    // first.
    EXPECT_LT(start, end);
    // 4212312400 still fits below 4294967295, so 2032 is the last year that can be encoded.
    EXPECT_TRUE(EncodeMinuteDate(20321231, true, end));
    EXPECT_FALSE(EncodeMinuteDate(20330101, false, start));  // 43... does not fit 32 bits
    // 30 February is refused, so the date is checked against the calendar.
    EXPECT_FALSE(EncodeMinuteDate(20230230, false, start));
}

TEST(DownloadAnswer, AnswersAreTakenApartOnlyWhenWhole) {
    const StockCode code = Code(0x1101, "600000");
    const auto bars = Bars({20240102, 20240103});
    // Two bars of 40 bytes. The view refers to the vector, which must stay unchanged while it is
    // used.
    const std::string_view barBytes(reinterpret_cast<const char*>(bars.data()), 80);
    DownloadAnswer answer;
    ASSERT_TRUE(ParseDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, 0x10, &code, barBytes), answer));
    EXPECT_EQ(answer.kind, kDownloadWholeFile);
    EXPECT_EQ(answer.dataKind, 0x10);
    // The packet was a temporary and is gone by now, so just the size is checked and not the
    // bytes.
    EXPECT_EQ(answer.data.size(), 80u);

    std::string cut = BuildDownloadAnswerHead(1, kDownloadWholeFile, 0x10, &code, barBytes);
    cut.pop_back();  // the length reaches beyond the answer
    EXPECT_FALSE(ParseDownloadAnswer(cut, answer));
    // 79 bytes cannot be a whole number of 40-byte bars.
    EXPECT_FALSE(ParseDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadMergeBars, 0x10, &code, barBytes.substr(0, 79)),
                                     answer));
    // The path step sits in the stock code itself; a code with such letters is refused although
    // the lengths are right.
    const StockCode escaping = Code(0x1101, "../x");
    EXPECT_FALSE(ParseDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, 0x10, &escaping, barBytes), answer));

    std::string list = BuildDownloadMarketList(1, {{0x1100, "上海"}, {0x1200, "深圳"}});
    ASSERT_TRUE(ParseDownloadAnswer(list, answer));
    ASSERT_EQ(answer.markets.size(), 2u);
    EXPECT_EQ(answer.markets[1].type, 0x1200);
    EXPECT_EQ(answer.markets[1].name, "深圳");
    const uint32_t lie = 3;
    // The market count is at offset 22. It now claims three entries where the packet holds two.
    std::memcpy(list.data() + 22, &lie, 4);
    EXPECT_FALSE(ParseDownloadAnswer(list, answer));

    // The answer's data points into the packet, which must outlive it.
    const std::string notice = BuildDownloadNotice(1, "今日维护");
    EXPECT_TRUE(ParseDownloadAnswer(notice, answer));
    EXPECT_EQ(answer.data, "今日维护");
}

TEST(DownloadAnswer, NamedFilesKeepOnlyAPlainName) {
    // Everything up to the last separator is cut, for both kinds of slash. If no usable name is
    // left, as with "..", a bare drive or a trailing separator, the result is empty.
    struct Case {
        const char* sent;
        const char* kept;
    } cases[] = {{"quote.txt", "quote.txt"}, {"..\\..\\Setting\\x.ini", "x.ini"}, {"/etc/passwd", "passwd"},
                 {"..", ""},                 {"C:", ""},                          {"a\\", ""}};
    for (const Case& c : cases) EXPECT_EQ(PlainDownloadName(c.sent), c.kept) << c.sent;
    std::string named = BuildDownloadNamedFile(1, "..\\evil.exe", "data");
    DownloadAnswer answer;
    ASSERT_TRUE(ParseDownloadAnswer(named, answer));
    // The parser reduces the name itself, so callers receive it without the folder part.
    EXPECT_EQ(answer.name, "evil.exe");
    EXPECT_EQ(answer.data, "data");
}

}  // namespace
