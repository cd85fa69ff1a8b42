#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "chart/pages/CutStockTrend.h"
#include "IntradayPageFixture.h"
#include "platform/FileSystem.h"

using namespace trendtest;

namespace {

// Text after the last line end is dropped, so the number of lines also shows that the last one is
// terminated. Empty lines are kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    return lines;
}

class IntradayExportTest : public TrendStocksFixture {
protected:
    std::string Export(CCutStockTrend& page, int kind) {
        const CString path = GetDirectory(DIR_SETTING) + "trend-export.txt";
        // A file left from an earlier export could otherwise be read back as the result of this
        // one.
        files::DeleteFile(path.GetString());
        EXPECT_EQ(page.ExportText(path.GetString(), kind, nullptr), 1);
        std::string bytes;
        EXPECT_TRUE(files::ReadAll(path.GetString(), bytes));
        return bytes;
    }
};

TEST_F(IntradayExportTest, EveryFilledMinuteWithItsFallKept) {
    auto page = Page(a);
    // Previous close 10.000; the stock falls to 9.900 and 9.800.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{9900, 200}, {9800, 500}}, 10000));
    ASSERT_EQ(page->m_nSlotCount, 2);
    const auto lines = Lines(Export(*page, 0));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "股票名称:A\t股票代码:600000");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "时间\t最新价\t涨跌幅\t均价\t量\t");
    CString time;
    page->GetBarTimeText(time, 1, 0);
    // A stock's volumes are in lots of 100.
    EXPECT_EQ(lines[4].rfind(std::string(time.GetString()) + "\t9.80\t-0.20\t", 0), 0u) << lines[4];
    // The totals 200 and 500 give the second minute 300 shares, which is 3 lots.
    EXPECT_EQ(lines[4].substr(lines[4].size() - 3), "\t3\t") << lines[4];

    const auto tabbed = Lines(Export(*page, 1));
    EXPECT_EQ(tabbed[0], "股票名称:\tA\t股票代码:\t600000");
    EXPECT_EQ(tabbed[4], lines[4]);

    // An index exports its volumes as they are.
    page->GetStockRecord()->m_code.m_wMarket = 0x1100;
    const auto index = Lines(Export(*page, 0));
    EXPECT_EQ(index[4].substr(index[4].size() - 5), "\t300\t") << index[4];
}

TEST_F(IntradayExportTest, WithoutAStockNothingIsWritten) {
    CCutStockTrend page;
    const CString path = GetDirectory(DIR_SETTING) + "trend-none.txt";
    files::DeleteFile(path.GetString());
    EXPECT_EQ(page.ExportText(path.GetString(), 0, nullptr), -1);
    EXPECT_FALSE(files::Exists(path.GetString()));
    // The message box is caught by the fixture, so the test can count the calls and read the text.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "保存失败");
}

}  // namespace
