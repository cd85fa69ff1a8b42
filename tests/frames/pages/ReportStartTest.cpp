// An analysis report asking its frame to run ("Compile Data" with a report
// command): from another page the frame first runs the command, which opens
// the analysis page with the command's report, then takes the report's task
// settings and starts the engine with the report as the window its results
// go to; a report that hands back no settings, or a start the engine
// refuses, leaves no run and no progress window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/LargeSettings.h"
#include "app/PageRecord.h"
#include "pages/PageTemplates.h"
#include "frames/VqMultiDocTemplate.h"
#include "app/ui/PageOpening.h"
#include "controls/DlgWaitProgress.h"
#include "frames/TaskCodes.h"
#include "frames/VqChildFrame.h"
#include "pages/PageKinds.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewReportAnalysis.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

UINT CompileData() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// The report of the analysis page: records every "Compile Data" it gets and
// answers a run request (any parameter but -1 and -2) with its settings.
class RecordingReport : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != CompileData()) return CWnd::WindowProc(message, wParam, lParam);
        received.emplace_back(wParam, lParam);
        if (lParam == -1 || lParam == -2 || wParam < 29000) return 0;
        return reinterpret_cast<LRESULT>(settings);
    }
    bool Got(WPARAM code, LPARAM parameter) const {
        for (const auto& [c, p] : received)
            if (c == code && p == parameter) return true;
        return false;
    }
    CLargeSettings* settings = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

// A page in front that is not the analysis page.
class OtherPage : public CViewCutPage {
    DECLARE_DYNCREATE(OtherPage)
};
IMPLEMENT_DYNCREATE(OtherPage, CViewCutPage)

class ReportStartTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* analysisTemplate = new CVqMultiDocTemplate(
            kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame), RUNTIME_CLASS(CViewReportAnalysis));
        manager->AddDocTemplate(analysisTemplate);
        CVqDocManager::SetPageTemplate(26024, analysisTemplate);
        // The analysis table is a plain window whose grid is the report.
        TableWindowOps ops;
        ops.create = [this](int family, const CStockParam& description, CWnd* parent) -> CWnd* {
            families.push_back(family);
            kinds.push_back(description.m_lId);
            auto* table = new CWnd;
            table->Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, 101);
            report = std::make_unique<RecordingReport>();
            report->Create(nullptr, "report", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), table, 102);
            report->settings = answer;
            return table;
        };
        ops.grid = [this](CWnd*) -> CWnd* { return report.get(); };
        previousOps = SetTableWindowOps(std::move(ops));
        SetTaskThreadStarter([this](std::function<void()> body) {
            bodies.push_back(std::move(body));
            return true;
        });
        delete TaskWaitDialog();
        page = NewPage<OtherPage>(frame);
        frame->m_hCurrentPage = page->GetSafeHwnd();
        // The analysis page is a system page behind the page in front, as
        // at start-up: opening it again brings that frame forward.
        analysis = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(26024));
        ASSERT_NE(analysis, nullptr);
        PageRecord record;
        record.m_strName = GetSystemPageName(26024);
        analysis->GetPageRecord(&record);
        main->MDIActivate(frame);
    }
    void TearDown() override {
        SetTaskThreadStarter(nullptr);
        FormulaTaskState().store(kTaskIdle);
        SetTaskDescriptor(nullptr);
        SetTaskNotifyWindow(nullptr);
        SetTaskLibraryMaps(nullptr);  // the start took this test's environment's libraries
        RangeStockList().clear();
        delete TaskWaitDialog();
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        SetTableWindowOps(std::move(previousOps));
        CVqDocManager::ClearPageTemplates();
        PageFixture::TearDown();
    }
    // The analysis page's frame when it is the active one.
    CVqChildFrame* AnalysisFrame() { return main->MDIGetActive() == analysis ? analysis : nullptr; }
    bool ProgressShown() {
        CDlgWaitProgress* window = TaskWaitDialog();
        return window && ::IsWindow(window->GetSafeHwnd());
    }

    CVqDocManager* manager = nullptr;
    CVqChildFrame* analysis = nullptr;
    TableWindowOps previousOps;
    OtherPage* page = nullptr;
    std::unique_ptr<RecordingReport> report;
    std::vector<int> families;
    std::vector<LONG> kinds;
    std::vector<std::function<void()>> bodies;
    CLargeSettings settings;
    CLargeSettings* answer = &settings;
};

TEST_F(ReportStartTest, FromAnotherPageTheCommandOpensTheAnalysisReportWhichRunsWithItsResultsComingBack) {
    settings.m_wKind = CLargeSettings::kTaskSort;  // needs no stock range
    ASSERT_EQ(frame->OnCompileData(29913, 0), 1);

    // The command ran first: the analysis page shows the period report and
    // its report was asked to run.
    ASSERT_NE(AnalysisFrame(), nullptr);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], 136);
    EXPECT_EQ(families[0], kAnalysisTable);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Got(29913, -1));
    // Then its settings went to the engine, which started once, with the
    // progress window up.
    EXPECT_TRUE(report->Got(29913, 0));
    EXPECT_EQ(GetTaskDescriptor(), &settings);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(ProgressShown());

    // The run's end reaches the report, not the frame.
    const size_t before = report->received.size();
    bodies[0]();
    ASSERT_GT(report->received.size(), before);
    EXPECT_EQ(report->received.back().first, static_cast<WPARAM>(kTaskEnded));
}

TEST_F(ReportStartTest, OnTheAnalysisPageTheReportIsAskedWithoutOpeningAnotherPage) {
    settings.m_wKind = CLargeSettings::kTaskSort;
    ASSERT_EQ(frame->OnCompileData(29870, 0), 1);
    ASSERT_EQ(AnalysisFrame(), analysis);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], 134);
    FormulaTaskState().store(kTaskIdle);
    bodies.clear();

    // Again from the analysis page: no new command, the report is asked.
    report->received.clear();
    ASSERT_EQ(analysis->OnCompileData(29871, 7), 1);
    EXPECT_FALSE(report->Got(29871, -1)) << "the command was not run again";
    EXPECT_TRUE(report->Got(29871, 7)) << "the run request carries the caller's parameter";
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(AnalysisFrame(), analysis);
}

TEST_F(ReportStartTest, NoSettingsOrARefusedStartLeavesNoRunAndNoProgressWindow) {
    answer = nullptr;  // the report hands back no settings
    EXPECT_EQ(frame->OnCompileData(29913, 0), 0);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Got(29913, 0));
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(GetTaskDescriptor(), nullptr);
    EXPECT_FALSE(ProgressShown());

    // A calculation without a stock range is refused by the engine: the
    // report is told its run ended, so its settings open again.
    report->settings = &settings;
    settings.m_wKind = 0;
    report->received.clear();
    ASSERT_EQ(AnalysisFrame(), analysis);
    EXPECT_EQ(analysis->OnCompileData(29913, 0), 0);
    EXPECT_TRUE(bodies.empty());
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(report->Got(kTaskEnded, 0));
}

// 重新计算 away from the hot-block report only brings the analysis page
// forward; no report is shown or asked to run.
TEST_F(ReportStartTest, RecalculatingAwayFromTheHotBlockReportOnlyOpensTheAnalysisPage) {
    frame->SendMessage(WM_COMMAND, 29872, 0);
    EXPECT_NE(AnalysisFrame(), nullptr);
    EXPECT_TRUE(kinds.empty()) << "no report table was made";
    EXPECT_EQ(report, nullptr);
    EXPECT_TRUE(bodies.empty());
}

}  // namespace
