// The K-line page's text export through the real window: 600000's K-line
// page from the board's menu, then 系统 → 导出文件 asks for the file in the
// export dialog and writes the bars in view with their indicator columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kQuoteX = 400;
constexpr int kFirstRowY = 100;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    return lines;
}

TEST(ChartExportScenario, TheKLineExportHoldsTheBarsInView) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    // 600000's row, then 技术分析 from its right-button menu.
    session.Click(kQuoteX, kFirstRowY);
    ASSERT_TRUE(session.WaitForField("board.row", "600000"));
    session.Click(kQuoteX, kFirstRowY, 3);
    session.Click(kQuoteX + 40, kFirstRowY + 10);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_EQ(session.ProbeField("page.stock"), "600000");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("kline.view").empty(); })) << session.Log();
    session.Screenshot("kline-600000");
    const std::string view = session.ProbeField("kline.view");
    const std::string firstDate = view.substr(0, view.find('-')), lastDate = view.substr(view.find('-') + 1);
    const int visible = std::stoi(session.ProbeField("kline.bars"));

    const std::string path = session.Path("kline-600000.txt");
    session.Key("alt+s");
    session.Key("e");
    const std::string exportTitle = e2e::Utf8(u8"导出文件"), confirm = e2e::Utf8(u8"确认提示");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(exportTitle); })) << session.Log();
    session.Screenshot("export-dialog");
    // The name box holds the default name, selected: the typed path replaces it.
    session.Key("ctrl+a");
    session.Type(path);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(confirm); })) << session.Log();
    session.Key("y");
    const std::string stockTitle = "\xb9\xc9\xc6\xb1\xc3\xfb:";  // 股票名: in GBK
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(path).rfind(stockTitle, 0) == 0; })) << session.Log();
    const auto lines = Lines(e2e::ReadBytes(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("600000"), std::string::npos) << lines[0];
    // 日期 开盘价 ... 成交额, then the indicator columns (MACD.DIF ...).
    EXPECT_EQ(lines[1].rfind("\xc8\xd5\xc6\xda\t", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("MACD.DIF\t"), std::string::npos) << lines[1];
    EXPECT_EQ(static_cast<int>(lines.size()) - 2, visible);
    EXPECT_EQ(lines[2].rfind(firstDate + "\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines.back().rfind(lastDate + "\t", 0), 0u) << lines.back();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
