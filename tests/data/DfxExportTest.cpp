// The .dfx export: date lists, records of the chosen dates, the texts of
// its results, a stop, and a round trip through the .dfx reader.
#include <gtest/gtest.h>

#include "app/BarTime.h"
#include "data/CVqDisk.h"
#include "data/DfxExporter.h"
#include "platform/FileSystem.h"
#include "tests/data/DayDataFiles.h"
#include "tests/data/StoreFixtures.h"

namespace {

using marketfixtures::Code;

// Runs the exporter on small stores of day bars and checks both the text it returns and the bytes
// it writes. Day puts bars into the store, Export runs one request against it and Output reads
// back the file the request named. The last test feeds an export to the .dfx reader to show that
// the two agree. The selected stocks and the notify window are global settings, so they are reset
// before and after each test.
class DfxExportTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SetInstallNotifyWindow(nullptr);
        SetDfxSelectedStocks({});
        output = CString(home.c_str()) + "out.dfx";
    }
    void TearDown() override {
        SetDfxSelectedStocks({});
        SetInstallNotifyWindow(nullptr);
        StoreTest::TearDown();
    }
    void Day(uint16_t type, const char* code, const std::vector<BarRecord>& bars) {
        WriteBars(Code(type, code), 0x10, 1, storefixtures::BarBytes(bars));
    }
    // The span has three readings: 0 takes all dates, a small number counts days from the first
    // date, and a number in date form is the last date.
    CString Export(int first, int span, daydata::RecordingNotify* notify = nullptr) {
        DfxExportRequest request;
        request.m_lFirstDate = first;
        request.m_lSpan = span;
        request.m_strOutputPath = output;
        CDfxExporter exporter(notify);
        CString result;
        return exporter.Run(result, request);
    }
    std::string Output() {
        std::string bytes;
        files::ReadAll(output.view(), bytes);
        return bytes;
    }
    CString output;
};

TEST_F(DfxExportTest, DateLists) {
    CDfxExporter exporter(nullptr);
    std::vector<int> dates;
    exporter.BuildDateList(20240105, 5, dates);  // a Friday
    // Calendar days are counted, so Saturday and Sunday are in the list.
    EXPECT_EQ(dates, (std::vector<int>{20240105, 20240106, 20240107, 20240108, 20240109}));
    exporter.BuildDateList(20240101, 20240131, dates);
    // Both ends belong to the range: 1 to 31 January gives 31 dates.
    EXPECT_EQ(dates.size(), 31u);
    EXPECT_EQ(dates.back(), 20240131);
    // Adding 10000 to a date number moves it one year on. A last date in the future is refused,
    // and the 31 dates left from the call before are cleared.
    exporter.BuildDateList(20240101, GetCurrentDateNumber() + 10000, dates);
    EXPECT_TRUE(dates.empty());
    exporter.BuildDateList(20240101, -3, dates);
    EXPECT_TRUE(dates.empty());
    // Run meets the same empty list and answers with the text for an invalid date.
    EXPECT_EQ(Export(20240101, GetCurrentDateNumber() + 10000),
              "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n");
}

TEST_F(DfxExportTest, TheFirstRecordOfADateIsExported) {
    // The date 20240102 occurs twice, to show that one record is taken for each date.
    auto bars = storefixtures::BarsOn({20240102, 20240102, 20240103});
    Day(0x1101, "600000", bars);
    Day(0x1201, "000001", storefixtures::BarsOn({20240103}));
    EXPECT_EQ(Export(20240102, 2), CString("^_^ 数据生成成功,结果文件:") + output + "\r\n\r\n");
    const std::string bytes = Output();
    // Head, 600000 with two records (the first of 0102, then 0103), 000001 with one, the terminator.
    ASSERT_EQ(bytes.size(), 16u + 28 + 60 + 28 + 30 + 8);
    EXPECT_EQ(LoadUnaligned<uint32_t>(bytes.data()), kDfxFileTag);
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + 8), 2);
    // The file holds the market without its low byte: 0x1101 is written as 0x1100. The code starts
    // 4 bytes into the stock's 28-byte head, which begins at 16.
    EXPECT_EQ(LoadUnaligned<StockCode>(bytes.data() + 20).m_wMarket, 0x1100);
    // The byte length of the stock's records, 2 x 30.
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + 16 + 24), 60);
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + 16 + 28 + 4), bars[0].m_nOpen);
    // The second stock's head starts 88 bytes after the first one: 28 for the head and 60 for the
    // records.
    EXPECT_EQ(LoadUnaligned<StockCode>(bytes.data() + 16 + 88 + 4).m_wMarket, 0x1200);
}

TEST_F(DfxExportTest, NoDataTextsAndFiles) {
    Day(0x1101, "600000", storefixtures::BarsOn({20240102}));
    const CString noData = CString(":-( 没有找到任何数据,生成 ") + output + " 失败!\r\n\r\n";
    EXPECT_EQ(Export(20240105, 1), noData);
    // With a single date no file is created when nothing is found.
    EXPECT_FALSE(files::Exists(output.view()));
    EXPECT_EQ(Export(20240105, 3), noData);
    // With several dates the text is the same, but a file holding just the 16-byte head remains.
    EXPECT_EQ(Output().size(), 16u);
}

TEST_F(DfxExportTest, AllDatesOfASingleDateFileExportThatDate) {
    Day(0x1101, "600000", storefixtures::BarsOn({20240103}));
    // Span 0 does not need the first date to be in the file, and this success text differs from
    // the one for a date range.
    EXPECT_EQ(Export(20240101, 0), CString("^_^ 数据生成成功!\r\n\r\n^_^ 结果文件:") + output + "!\r\n\r\n");
    const std::string bytes = Output();
    ASSERT_EQ(bytes.size(), 16u + 28 + 30 + 8);
    EXPECT_EQ(LoadUnaligned<uint32_t>(bytes.data() + 16 + 28), 20240103u);
}

TEST_F(DfxExportTest, AStopKeepsTheEarlierFile) {
    for (const char* code : {"600000", "600001", "600002", "600003"}) Day(0x1101, code, storefixtures::BarsOn({20240102}));
    ASSERT_TRUE(atomicfile::WriteFile(output.view(), "earlier"));
    daydata::RecordingNotify notify;
    notify.onProgress = [&](const daydata::RecordingNotify::Note& note) {
        // Stops at the second progress note of kind 5 while four stocks are waiting, so the stop
        // falls in the middle of the work.
        if (note.kind == 5 && note.position == 2) notify.keepGoing = 0;
    };
    notify.keepGoing = 1;
    EXPECT_EQ(Export(20240102, 2, &notify), CString("O_O 用户终止生成") + output + "\r\n\r\n");
    // The stopped run leaves the output path as it was, with no partial result over the older
    // file.
    EXPECT_EQ(Output(), "earlier");
    // No further note of this kind follows the stop.
    EXPECT_EQ(notify.Count(5), 2);
}

TEST_F(DfxExportTest, SelectedStocksOfOtherGroupsAreNotListed) {
    Day(0x1101, "600000", storefixtures::BarsOn({20240102}));
    Day(0x1101, "600001", storefixtures::BarsOn({20240102}));
    // 600000 is selected under market 0x1110 but stored under 0x1101. The code alone must not
    // match, so one file is listed.
    SetDfxSelectedStocks({Code(0x1101, "600001"), Code(0x1110, "600000")});
    CDfxExporter exporter(nullptr);
    EXPECT_EQ(exporter.ListSourceFiles(0), 1);
}

TEST_F(DfxExportTest, AnExportOfALongHistoryImportsWhole) {
    std::vector<uint32_t> dates;
    // Staying within 28 days makes each date valid in any month. A year gives 336 dates, so 1500
    // of them end at 20140616.
    for (int year = 2010; dates.size() < 1500; ++year)
        for (int month = 1; month <= 12 && dates.size() < 1500; ++month)
            for (int day = 1; day <= 28 && dates.size() < 1500; ++day) dates.push_back(year * 10000 + month * 100 + day);
    Day(0x1101, "600000", storefixtures::BarsOn(dates));
    Day(0x1201, "600000", storefixtures::BarsOn({20240102}));  // the same code in Shenzhen
    // Compares just the opening words, which both success texts share.
    ASSERT_EQ(Export(static_cast<int>(dates.front()), 0).Left(8), "^_^ 数据");
    CDfxFileReader reader;
    ASSERT_EQ(reader.Open(output, nullptr), 1);
    DataRequest request;
    request.m_code = Code(0x1101, "600000");
    // All 1500 bars come back although 1000 is passed in, so that number does not cap the result.
    EXPECT_EQ(reader.ReadBars(request, 1000).m_nCount, 1500);
    request.m_code = Code(0x1201, "600000");
    // Same code, other market: the reader must tell the stocks apart by both.
    EXPECT_EQ(reader.ReadBars(request, 1000).m_nCount, 1);
}

}  // namespace
