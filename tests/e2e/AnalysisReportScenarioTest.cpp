// The analysis reports through the real window: 报价 → 沪深排名 ranks the
// markets over a period, 板块 → 强弱分析报表 compares strength over several
// day counts, and the tool bar's 排序 ranks the stocks by a chosen indicator.
// Each report runs the batch engine over the demo folder's day bars. The
// page's title bar shows the report's stock range and dates, and its 日期
// button opens the report's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// The first day of 区间分析报表's default range as the terminal shows it: the
// period ends on the last trading day the folder holds (the demo's data end
// on 2024-12-31) and starts 30 days before, whatever today's clock says.
std::string DefaultPeriodStart() { return "2024年12月1日"; }

// 排序 of the title strip's command tool bar, after the demo's four label buttons.
constexpr int kSortButtonX = 382, kToolBarY = 51;

// "code:running:stocks:columns" of the analysis report in front.
struct ReportState {
    std::string code;
    bool running = true;
    int stocks = 0;
};

ReportState ReadReport(const e2e::Session& session) {
    const std::string field = session.ProbeField("analysis.report");
    ReportState state;
    const size_t a = field.find(':'), b = a == std::string::npos ? a : field.find(':', a + 1),
                 c = b == std::string::npos ? b : field.find(':', b + 1);
    if (c == std::string::npos) return state;
    state.code = field.substr(0, a);
    state.running = field.substr(a + 1, b - a - 1) != "0";
    state.stocks = std::atoi(field.substr(b + 1, c - b - 1).c_str());
    return state;
}

// The text of a column of the report's first row as its cell shows it
// (the probe's "caption=text" pairs); empty without that column.
std::string FirstRowCell(const e2e::Session& session, const std::string& caption) {
    const std::string row = "|" + session.ProbeField("analysis.row") + "|";
    const size_t at = row.find("|" + caption + "=");
    if (at == std::string::npos) return std::string();
    const size_t begin = at + caption.size() + 2;
    return row.substr(begin, row.find('|', begin) - begin);
}

// The report of the code has finished a run with results.
bool Finished(const e2e::Session& session, const std::string& code) {
    const ReportState state = ReadReport(session);
    return state.code == code && !state.running && state.stocks > 0;
}

// Answers the history-data warning a report shows when it opens.
bool AnswerWarning(e2e::Session& session) {
    const std::string title = e2e::Utf8(u8"提示");
    if (!session.WaitUntil([&] { return session.HasWindow(title); })) return false;
    session.Key("Return");
    return session.WaitUntil([&] { return !session.HasWindow(title); });
}

// 报价 → 沪深排名 → 区间分析-涨跌幅度, its warning answered. Under load the
// keys may come before the menu is up: the menu is opened again then.
bool OpenPeriodReport(e2e::Session& session) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Keys({"Escape", "alt+q", "Down", "Right", "Return"});
        if (AnswerWarning(session)) return true;
        session.Key("Escape");
    }
    return false;
}

TEST(AnalysisReportScenario, PeriodStrengthAndIndicatorReportsRankTheMarket) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();

    ASSERT_TRUE(OpenPeriodReport(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29913"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReportAnalysis");
    session.Screenshot("analysis-period");

    // 区间分析-换手率排名 rearranges the same results, without a new run.
    session.Keys({"alt+q", "Down", "Right", "Down", "Return"});
    EXPECT_TRUE(session.WaitUntil([&] { return Finished(session, "29914"); })) << session.ProbeField("analysis.report");

    // 板块 → 强弱分析报表 (the menu's last item).
    session.Keys({"alt+b", "Up", "Return"});
    ASSERT_TRUE(AnswerWarning(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29897"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    session.Screenshot("analysis-strength");

    // 排序: the warning, then the chooser; its first indicator is taken.
    session.Click(kSortButtonX, kToolBarY);
    ASSERT_TRUE(AnswerWarning(session)) << session.Log();
    const std::string chooser = e2e::Utf8(u8"请选择技术指标");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(chooser); })) << session.Log();
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29870"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    session.Screenshot("analysis-indicator");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 系统 → 导出文件 on the indicator ranking writes every result row, numbered
// in the ranking's order, with the result columns; the page stays as it was.
TEST(AnalysisReportScenario, TheIndicatorRankingExportsEveryResultRow) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Click(kSortButtonX, kToolBarY);
    ASSERT_TRUE(AnswerWarning(session)) << session.Log();
    const std::string chooser = e2e::Utf8(u8"请选择技术指标");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(chooser); })) << session.Log();
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29870"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    const int stocks = ReadReport(session).stocks;
    const std::string firstRow = session.ProbeField("analysis.row");

    const std::string path = session.Path("ranking-export.txt");
    session.Keys({"alt+s", "e"});
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"导出文件")); })) << session.Log();
    session.Key("ctrl+a");
    session.Type(path);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"确认提示")); })) << session.Log();
    session.Key("y");
    ASSERT_TRUE(session.WaitUntil([&] { return !e2e::ReadBytes(path).empty(); })) << session.Log();
    session.Screenshot("ranking-exported");

    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(static_cast<int>(lines.size()), stocks + 1) << "the header and every stock with a result";
    EXPECT_EQ(lines[0].rfind("\xd0\xf2\t", 0), 0u) << "序 first";
    EXPECT_NE(lines[0].find("MA"), std::string::npos) << "the indicator's result columns: " << lines[0];
    for (int i = 1; i <= stocks; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i)].rfind(std::to_string(i) + "\t", 0), 0u) << lines[static_cast<size_t>(i)];
    EXPECT_EQ(session.ProbeField("analysis.row"), firstRow) << "the page shows its rows as before";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(AnalysisReportScenario, TheTitleBarsDateButtonOpensTheReportsSettings) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();

    ASSERT_TRUE(OpenPeriodReport(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29913"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");

    // The bar: the 日期 button's rectangle, then the stock, time and result labels.
    std::string bar;
    ASSERT_TRUE(session.WaitUntil([&] {
        bar = session.ProbeField("analysis.bar");
        return bar.find("|时间：") != std::string::npos;
    })) << bar;
    EXPECT_NE(bar.find("|股票:"), std::string::npos) << bar;
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(bar.substr(0, bar.find('|')), left, top, right, bottom)) << bar;
    session.Screenshot("analysis-title-bar");

    // 日期 opens "设置更改" on the report; 取消 changes nothing and runs nothing.
    const std::string settings = e2e::Utf8(u8"设置更改");
    session.Click((left + right) / 2, (top + bottom) / 2);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(settings); })) << session.Log();
    session.Screenshot("analysis-time-range");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(settings); })) << session.Log();
    EXPECT_TRUE(Finished(session, "29913")) << session.ProbeField("analysis.report");
    EXPECT_EQ(session.ProbeField("analysis.bar"), bar);

    // A year earlier start (Down on the start picker's year) and 确定 (Enter):
    // the report runs again over the longer range and the time label says so.
    session.Click((left + right) / 2, (top + bottom) / 2);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(settings); })) << session.Log();
    session.Keys({"Down", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(settings); })) << session.Log();
    std::string longer;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            longer = session.ProbeField("analysis.bar");
            return longer != bar && longer.find("|时间：从") != std::string::npos && Finished(session, "29913");
        },
        std::chrono::milliseconds(30000)))
        << longer << " " << session.ProbeField("analysis.report");
    session.Screenshot("analysis-longer-range");

    // 板块 → 热门板块分析 on the same page: the hot-block report has no time
    // range, so the period report's time label goes (it stayed before).
    std::string hotBar;
    const auto hotBlocksShown = [&] {
        hotBar = session.ProbeField("analysis.bar");
        return hotBar.find("|股票:全部系统板块") != std::string::npos;
    };
    for (int attempt = 0; attempt < 3 && !hotBlocksShown(); ++attempt) {
        session.Keys({"alt+b", "Up", "Up", "Return"});
        if (!session.WaitUntil(hotBlocksShown, std::chrono::milliseconds(5000))) session.Key("Escape");
    }
    ASSERT_TRUE(hotBlocksShown()) << hotBar;
    EXPECT_EQ(hotBar.find("时间："), std::string::npos) << hotBar;
    session.Screenshot("analysis-hot-blocks-bar");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 板块 → 区间分析报表 opens 阶段排序 over the last month; 选择范围 takes the
// chooser's range, 换手率 and 确定 rank it in the period report.
TEST(AnalysisReportScenario, ThePeriodSortDialogRanksTheChosenRangeByTurnover) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string title = e2e::Utf8(u8"阶段排序");
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
        session.Keys({"Escape", "alt+b", "Up", "Up", "Up", "Return"});
        open = session.WaitUntil([&] { return session.HasWindow(title); });
    }
    ASSERT_TRUE(open) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Screenshot("period-sort");
    // 选择范围, then 上证A股 in the chooser (its second row, after 上证指数).
    session.Click(x + 336, y + 176);
    const std::string chooser = e2e::Utf8(u8"选择范围");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(chooser); })) << session.Log();
    int cx = 0, cy = 0;
    ASSERT_TRUE(session.WindowAt(chooser, cx, cy));
    session.Click(cx + 19, cy + 56);
    session.Click(cx + 337, cy + 268);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(chooser); })) << session.Log();
    session.Screenshot("period-sort-range");
    // 换手率, 确定 (again when a click came too early); the report's history
    // warning answered.
    bool warned = false;
    for (int attempt = 0; attempt < 3 && !warned; ++attempt) {
        if (session.WindowAt(title, x, y)) {
            session.Click(x + 272, y + 78);
            session.Click(x + 249, y + 243);
        }
        warned = AnswerWarning(session);
    }
    ASSERT_TRUE(warned) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29914"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    EXPECT_FALSE(session.HasWindow(title));
    const std::string info = session.ProbeField("analysis.info");
    EXPECT_EQ(info.rfind("股票:上证A股|", 0), 0u) << info;
    EXPECT_NE(info.find(DefaultPeriodStart()), std::string::npos) << info;
    session.Screenshot("period-sort-report");
    // The report's row menu offers 更改参数设置, which opens the dialog again
    // on the report's range.
    bool again = false;
    for (int attempt = 0; attempt < 3 && !again; ++attempt) {
        session.Click(400, 300, 3);
        session.Click(450, 487);
        again = session.WaitUntil([&] { return session.HasWindow(title); });
    }
    ASSERT_TRUE(again) << session.Log();
    session.Screenshot("period-sort-again");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 报价 → 沪深排名 → 区间分析-量比幅度 ranks the markets by volume ratio; a
// header click sorts the report anew; the row menu's 批量加入板块 → 自选板块
// and 确定 add the marked row's stock to the own block's file.
TEST(AnalysisReportScenario, TheVolumeRatioReportSortsAndAddsItsRowToABlock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Keys({"Escape", "alt+q", "Down", "Right", "Down", "Down", "Return"});
        opened = AnswerWarning(session);
    }
    ASSERT_TRUE(opened) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29915"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    session.Screenshot("analysis-volume-ratio");
    // 换手(%): two clicks, ascending then descending.
    session.Click(1200, 113);
    session.Click(1200, 113);
    EXPECT_TRUE(Finished(session, "29915")) << "a sort runs nothing";
    session.Screenshot("analysis-volume-ratio-sorted");

    const std::string before = session.ProbeField("block.own");
    const std::string title = e2e::Utf8(u8"添加到板块...");
    e2e::Window dialog;
    for (int attempt = 0; attempt < 3 && !session.FindWindow(title, dialog); ++attempt) {
        session.Key("Escape");
        session.Click(300, 200, 3);  // the fifth row
        session.Click(365, 318);     // 批量加入板块
        session.Click(600, 319);     // 自选板块
        session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.FindWindow(title, dialog)) << session.Log();
    session.Click(dialog.x + 472, dialog.y + 342);  // 确定
    std::string after;
    EXPECT_TRUE(session.WaitUntil([&] {
        after = session.ProbeField("block.own");
        return after.size() == before.size() + 7 && after.compare(0, before.size(), before) == 0;
    })) << before << " -> " << after;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 区间分析-涨跌幅度 ranked by its change, then the header clicked once more:
// the falling stocks come first and their change keeps its minus sign (in
// the falling colour), as 涨幅% does on the board. 热门板块分析 on the same
// page then shows every block's whole name.
TEST(AnalysisReportScenario, AFallingStockShowsItsMinusSignAndTheBlockNamesFit) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(OpenPeriodReport(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29913"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    const std::string change = "涨跌(%)";
    const std::string rising = FirstRowCell(session, change);
    EXPECT_EQ(rising.rfind('+', 0), 0u) << rising;
    // 涨跌(%), right after 名称: ascending now.
    std::string falling;
    for (int attempt = 0; attempt < 3 && falling.rfind('-', 0) != 0; ++attempt) {
        session.Click(366, 113);
        session.WaitUntil([&] { return (falling = FirstRowCell(session, change)).rfind('-', 0) == 0; },
                          std::chrono::milliseconds(3000));
    }
    EXPECT_EQ(falling.rfind('-', 0), 0u) << session.ProbeField("analysis.row");
    EXPECT_LT(std::atof(falling.c_str()), -1.0) << falling;
    // Volumes and amounts carry their unit: hundreds of thousands of lots
    // in 万, amounts of billions in 亿.
    const std::string volume = FirstRowCell(session, "成交量"), amount = FirstRowCell(session, "成交额");
    EXPECT_NE(volume.find("万"), std::string::npos) << volume;
    EXPECT_NE(amount.find("亿"), std::string::npos) << amount;
    session.Screenshot("analysis-period-falling");

    // 板块 → 热门板块分析: offline it lists the blocks by name.
    std::string name;
    const auto listed = [&] {
        name = FirstRowCell(session, "名称");
        return session.ProbeField("analysis.report").rfind("29896:", 0) == 0 && !name.empty();
    };
    for (int attempt = 0; attempt < 3 && !listed(); ++attempt) {
        session.Keys({"alt+b", "Up", "Up", "Return"});
        if (!session.WaitUntil(listed, std::chrono::milliseconds(5000))) session.Key("Escape");
    }
    ASSERT_TRUE(listed()) << session.ProbeField("analysis.report") << " " << session.ProbeField("analysis.row");
    const std::string clipped = "|" + session.ProbeField("analysis.clipped") + "|";
    EXPECT_EQ(clipped.find("|名称|"), std::string::npos) << clipped;
    session.Screenshot("analysis-hot-block-names");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A trader who set 涨幅% to compare absolute values (设置列格式 →
// 列排序时将数值取绝对值) gets the strength report's 当日涨跌(%), which takes
// 涨幅%'s format, ranked by the size of the change: the smallest moves first
// when ascending, the largest when descending, whatever their sign.
TEST(AnalysisReportScenario, TheDaysChangeRanksBySizeWhenItsColumnComparesAbsoluteValues) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // 涨幅%: the cell mask and format, the column mask (sign kept, decimal
        // font, number sorting, 0x800000), the header format, colour, width.
        std::ofstream(home + "/Setting/ColProperty.cfg", std::ios::binary)
            << "[股票行情字段]\r\n10057=涨幅%;117;38;" << (0x75 | 0xC00 | 0x20000 | 0x800000) << ";21;-1;8\r\n";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    // 板块 → 强弱分析报表 (the menu's last item).
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Keys({"Escape", "alt+b", "Up", "Return"});
        opened = AnswerWarning(session);
    }
    ASSERT_TRUE(opened) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29897"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    const std::string change = "当日涨跌(%)";
    const auto size = [&] { return std::fabs(std::atof(FirstRowCell(session, change).c_str())); };
    // 当日涨跌(%): ascending, then descending.
    std::string first;
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Click(896, 113);
        if (session.WaitUntil([&] { return FirstRowCell(session, change) != first && size() < 0.5; },
                              std::chrono::milliseconds(3000)))
            break;
        first = FirstRowCell(session, change);
    }
    EXPECT_LT(size(), 0.5) << session.ProbeField("analysis.row");
    session.Screenshot("analysis-strength-absolute");
    session.Click(896, 113);
    EXPECT_TRUE(session.WaitUntil([&] { return size() > 3.0; }, std::chrono::milliseconds(3000)))
        << session.ProbeField("analysis.row");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The strength report's row menu: 时间股票设置 opens "设置更改" on the
// report; 设定强度参数 opens the day counts, and 7 and 15 days in place of
// 3 and 5 run the report again with 7日 and 15日 columns.
TEST(AnalysisReportScenario, TheStrengthReportsRowMenuChangesItsDayCounts) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    // 板块 → 强弱分析报表 (the menu's last item).
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Keys({"Escape", "alt+b", "Up", "Return"});
        opened = AnswerWarning(session);
    }
    ASSERT_TRUE(opened) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Finished(session, "29897"); }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report");
    EXPECT_FALSE(FirstRowCell(session, "3日强度(%)").empty()) << session.ProbeField("analysis.row");

    // A right click on a row, then the item (the menu opens at the pointer).
    const auto choose = [&](int itemY, const std::string& title) {
        for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
            // A menu left open by a click that came too early closes first.
            if (attempt > 0) session.Click(400, 300);
            session.Click(400, 300, 3);
            session.Screenshot("strength-row-menu-" + std::to_string(attempt));
            session.Click(450, itemY);
            session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
        }
        return session.HasWindow(title);
    };
    const std::string dates = e2e::Utf8(u8"设置更改");
    ASSERT_TRUE(choose(487, dates)) << session.Log();  // 时间股票设置
    session.Screenshot("strength-row-menu-dates");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(dates); }));

    const std::string days = e2e::Utf8(u8"参数设置");
    ASSERT_TRUE(choose(507, days)) << session.Log();  // 设定强度参数
    session.Keys({"ctrl+a"});
    session.Type("7");
    session.Keys({"Tab", "ctrl+a"});
    session.Type("15");
    session.Screenshot("strength-day-counts");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(days); })) << session.Log();
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            return Finished(session, "29897") && !FirstRowCell(session, "7日强度(%)").empty() &&
                   !FirstRowCell(session, "15日换手(%)").empty();
        },
        std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report") << " " << session.ProbeField("analysis.row");
    EXPECT_TRUE(FirstRowCell(session, "3日强度(%)").empty()) << session.ProbeField("analysis.row");
    EXPECT_FALSE(FirstRowCell(session, "10日强度(%)").empty()) << session.ProbeField("analysis.row");
    session.Screenshot("strength-new-day-counts");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
