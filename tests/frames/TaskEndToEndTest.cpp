// A condition selection started by a page frame ("Compile Data" 16) over
// both markets of the demo folder, evaluated by the real task thread from
// the bar files, with the frame's progress window closed by the end code.
#include <gtest/gtest.h>

#include "app/Environment.h"
#include "app/LargeSettings.h"
#include "data/CVqDisk.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "controls/DlgWaitProgress.h"
#include "platform/GuiTask.h"
#include "platform/IniFile.h"
#include "tasks/IntelligentSelectFile.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tests/frames/MainFrameFixture.h"
#include "tools/demodata/DemoDataMaker.h"

using namespace mainframetest;

namespace {

// Runs one stock selection from the message sent to a page frame through to the result file, then
// compares that file with a direct recomputation from the same bar files. SetUp writes a small
// demo folder and sets the evaluator count to three. The test itself calls UseTestLibrary once its
// frame exists, since making the frame sets up a library of its own. The library and function maps
// are reached through program-wide pointers, so TearDown takes those pointers back before it
// destroys the maps.
struct TaskEndToEndTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        demodata::DemoOptions options;
        options.stocksPerMarket = 20;
        options.dayCount = 40;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        SetTaskBarLoader(nullptr);
        SetTaskFieldReader(nullptr);
        SetTaskEvaluatorCount(3);
    }
    // After the page frame is made (which sets up the program's formula
    // library): the test's library with its one condition formula.
    void UseTestLibrary() {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        auto* formula = new CExpression;
        formula->SetName("UPDAY");
        formula->m_byType = 2;
        // True when a bar closes above the bar before it: closes of 10.0 then 10.2 select the
        // stock, 10.2 then 10.2 do not. The test's own loop applies the same comparison to the
        // last two bars.
        formula->SetTextWithEndMark(CString("C>REF(C,1)\r\n"));
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        library->AddFormulaValue(formula->GetFullName(), value);
        // Keep the old map before replacing it; TearDown puts it back.
        savedMap = GetEnvironment()->m_pFormulaMap1;
        GetEnvironment()->m_pFormulaMap1 = library;
    }
    void TearDown() override {
        // Without a call to UseTestLibrary, savedMap is still null and restoring it would wipe the
        // environment's own map.
        if (library) GetEnvironment()->m_pFormulaMap1 = savedMap;
        SetTaskDescriptor(nullptr);
        SetTaskNotifyWindow(nullptr);
        SetTaskEvaluatorCount(0);
        RangeStockList().clear();
        // Null after a normal run, where delete does nothing; a test that stopped early may leave
        // the window behind.
        delete TaskWaitDialog();
        CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
        // Must come before the maps are destroyed, or the shared slots would point at freed
        // objects.
        SetSharedObjects(none, 3);
        if (library) DestroyMap(library, TRUE);
        if (functions) DestroyMap(functions, TRUE);
        MainFrameFixture::TearDown();
    }

    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
    CExpressionMap* savedMap = nullptr;
};

TEST_F(TaskEndToEndTest, Code16SelectsFromTheBarFilesAndCode5ClosesTheProgressWindow) {
    auto* frame = new CVqChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    main->MDIActivate(frame);
    SetCurrentChildFrame(frame);
    UseTestLibrary();

    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect | CLargeSettings::kSingleItem;
    descriptor.m_pItem = std::make_unique<CGroupItem>();
    // Name and value repeat what UseTestLibrary gave the formula: UPDAY and type 2.
    descriptor.m_pItem->m_strName = "UPDAY";
    descriptor.m_pItem->m_lValue = 2;
    descriptor.m_pItem->m_extra.m_bFlag = 8;
    descriptor.m_lEndDate = 20991231;
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(
        std::vector<RangeEntry>{{"", 0x1101}, {"", 0x1201}});

    ASSERT_EQ(frame->SendMessage(g_uMsgCompileData, 16, reinterpret_cast<LPARAM>(&descriptor)), 1);
    ASSERT_NE(TaskWaitDialog(), nullptr);
    // Both conditions are needed, as the task going idle and the progress window closing are
    // separate events. The wait serves the GUI meanwhile and gives up after 30 seconds.
    EXPECT_TRUE(guitask::WaitServingGui(
        [] { return FormulaTaskState().load() == kTaskIdle && !TaskWaitDialog(); },
        std::chrono::seconds(30)));

    // The plain loop over the same stocks and bar files: the last close
    // above the one before.
    std::vector<std::string> expected;
    int shanghai = 0, shenzhen = 0;
    // Only the high byte of the market word counts: 0x1101 & 0xFF00 is 0x1100, so Shanghai.
    // Whatever else is in the list is counted as Shenzhen.
    for (const StockInfo* stock : RangeStockList()) {
        (stock->m_code.m_wMarket & 0xFF00) == 0x1100 ? ++shanghai : ++shenzhen;
        // A stock without bars, or with a single bar, has no earlier close to compare and is not
        // expected. With 40 bars, indexes 39 and 38 are compared.
        const BarArray* bars = CVqDisk::LoadDayBars(stock->m_code);
        if (bars && bars->m_nCount >= 2 &&
            bars->m_pBars[bars->m_nCount - 1].m_nClose > bars->m_pBars[bars->m_nCount - 2].m_nClose)
            expected.push_back(stock->GetCode().str());
    }
    EXPECT_EQ(shanghai, 20);
    EXPECT_EQ(shenzhen, 20);
    // Otherwise a selection that found nothing would match an empty expectation and prove nothing.
    ASSERT_FALSE(expected.empty());
    // Drop cached documents so that the check reads what the task left on disk.
    ini::ClearCache();
    auto document = ini::Load(IntelligentSelectPath().view());
    ASSERT_TRUE(document);
    // Vector equality also checks the order: the keys must follow the order of the range list.
    EXPECT_EQ(document->KeyNames("UPDAY"), expected);
    frame->DestroyWindow();
}

}  // namespace
