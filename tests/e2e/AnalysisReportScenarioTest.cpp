// The analysis reports through the real window: 报价 → 沪深排名 ranks the
// markets over a period, 板块 → 强弱分析报表 compares strength over several
// day counts, and the tool bar's 排序 ranks the stocks by a chosen indicator.
// Each report runs the batch engine over the demo folder's day bars.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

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

TEST(AnalysisReportScenario, PeriodStrengthAndIndicatorReportsRankTheMarket) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();

    // 报价 → 沪深排名 → 区间分析-涨跌幅度.
    session.Keys({"Escape", "alt+q", "Down", "Right", "Return"});
    ASSERT_TRUE(AnswerWarning(session)) << session.Log();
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

}  // namespace
