// Analysis units of the split page: sub-pages in tabs, their captions and
// strip, the keys that step through them, stocks with code linkage, unit
// numbers, answers and the insert-content commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageFile.h"
#include "app/RequestSwitch.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "tests/support/MissingWindowNotices.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/StockLinkMap.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/KeyStateOverride.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

// A sub-page that keeps the stocks and answers it is given.
class RecordingSubPage : public CViewCutPage {
    DECLARE_DYNCREATE(RecordingSubPage)
public:
    std::vector<std::string> stocks;
    int answers = 0;
    int ShowStockRecord(const StockInfo* stock, DWORD) override {
        stocks.push_back(stock ? stock->GetCode().GetString() : "-");
        return 1;
    }
    LRESULT DispatchAnswer(WPARAM, LPARAM) override {
        ++answers;
        return 5;
    }
};
IMPLEMENT_DYNCREATE(RecordingSubPage, CViewCutPage)

namespace {

using pagetest::PageFixture;

class SplitUnitTest : public PageFixture {
protected:
    CVqSplitViewBase* Unit() { return NewPage<CVqSplitViewBase>(frame, CRect(0, 0, 600, 400)); }
    RecordingSubPage* Add(CVqSplitViewBase* unit, const char* caption) {
        return static_cast<RecordingSubPage*>(
            unit->CreateSubPageWithCaption(RUNTIME_CLASS(RecordingSubPage), caption, TRUE, -1));
    }
    static std::vector<std::string> Captions(CVqTabManagerView* page) {
        std::vector<std::string> out;
        for (int i = 0; i < page->GetSubPageCount(); ++i) out.push_back(page->GetTabCaption(i).GetString());
        return out;
    }
    static bool StripShown(CVqTabManagerView* page) {
        return page->TestHostFlag(CVqTabManagerView::kStripShown) && page->GetStrip()->IsWindowVisible();
    }
};

TEST_F(SplitUnitTest, CaptionsOfTheSameContentAreNumberedAndOthersKeptWhole) {
    struct Case {
        std::vector<const char*> inserted;
        std::vector<std::string> expected;
    } cases[] = {
        {{"走势图"}, {"走势图"}},
        {{"走势图", "走势图"}, {"走势图:1", "走势图:2"}},
        {{"走势图", "走势图", "走势图"}, {"走势图:1", "走势图:2", "走势图:3"}},
        // A caption merely containing the new one is no copy of it, and no
        // caption is cut (a cut could split a double-byte character).
        {{"走势图", "势"}, {"走势图", "势"}},
        {{"走势图:a", "走势图"}, {"走势图:a", "走势图"}},
        {{"报", "日线图", "报"}, {"报:1", "日线图", "报:2"}},
    };
    for (const Case& c : cases) {
        CVqSplitViewBase* unit = Unit();
        for (const char* caption : c.inserted) ASSERT_NE(Add(unit, caption), nullptr);
        EXPECT_EQ(Captions(unit), c.expected) << c.inserted.size() << " " << c.inserted.back();
        unit->DestroyWindow();
    }
}

TEST_F(SplitUnitTest, TheStripShowsWithTwoTabsAndClosingStepsBack) {
    CVqSplitViewBase* unit = Unit();
    RecordingSubPage* a = Add(unit, "A");
    EXPECT_FALSE(StripShown(unit));
    EXPECT_EQ(unit->GetShownSubPage(), a);
    RecordingSubPage* b = Add(unit, "B");
    EXPECT_TRUE(StripShown(unit));
    EXPECT_EQ(unit->GetShownSubPage(), b);
    EXPECT_FALSE(a->IsWindowVisible());
    // The shown sub-page fills the unit but for the strip.
    CRect area, strip;
    b->GetWindowRect(&area);
    unit->GetStrip()->GetWindowRect(&strip);
    EXPECT_EQ(area.Width(), 600);
    EXPECT_EQ(area.bottom, strip.top);

    // A double click closes the tab it is on (the strip selects it first)
    // and shows the one before it; on the only tab it does nothing.
    unit->GetStrip()->SetCurSel(0, TRUE);
    EXPECT_EQ(unit->OnTabNotify(0, CVqTabManagerView::kTabDoubleClicked), 1);
    ASSERT_EQ(unit->GetSubPageCount(), 1);
    EXPECT_EQ(unit->GetShownSubPage(), b);
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_FALSE(StripShown(unit));
    unit->OnTabNotify(0, CVqTabManagerView::kTabDoubleClicked);
    EXPECT_EQ(unit->GetSubPageCount(), 1);

    // 关闭当前页面 on the last one leaves the unit empty.
    unit->SendMessage(WM_COMMAND, 40508);
    EXPECT_EQ(unit->GetSubPageCount(), 0);
    EXPECT_EQ(unit->GetShownSubPage(), nullptr);
    EXPECT_EQ(unit->GetPageTitle(), "");
}

TEST_F(SplitUnitTest, NumericPadKeysStepThroughTheTabsAndWrap) {
    CVqSplitViewBase* unit = Unit();
    RecordingSubPage* pages[3] = {Add(unit, "A"), Add(unit, "B"), Add(unit, "C")};
    const struct {
        UINT key;
        int shown;
    } steps[] = {{107, 0}, {107, 1}, {109, 0}, {109, 2}, {109, 1}};
    for (const auto& step : steps) {
        unit->SendMessage(WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(unit->GetShownSubPage(), pages[step.shown]) << step.key;
        EXPECT_EQ(unit->GetStrip()->GetCurSel(), step.shown);
    }
}

TEST_F(SplitUnitTest, PlacementToggleMovesTheStripBetweenBottomAndTop) {
    CVqSplitViewBase* unit = Unit();
    Add(unit, "A");
    RecordingSubPage* b = Add(unit, "B");
    CRect strip, page;
    for (bool top : {true, false}) {
        unit->UpdateTabBar(CVqTabManagerView::kStripAtTop);
        EXPECT_EQ(unit->TestHostFlag(CVqTabManagerView::kStripAtTop) != 0, top);
        EXPECT_TRUE(unit->GetStrip()->HasStyle(top ? kTabTop : kTabBottom));
        unit->GetStrip()->GetWindowRect(&strip);
        b->GetWindowRect(&page);
        EXPECT_EQ(top ? page.top : page.bottom, top ? strip.bottom : strip.top) << top;
    }
}

TEST_F(SplitUnitTest, AnswersAndStocksReachTheShownSubPage) {
    ClearMarkets();
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                       marketfixtures::MakeCode(0x1101, "600004", "白云机场"),
                                       marketfixtures::MakeCode(0x1100, "1A0001", "上证指数")});
    marketfixtures::AddMarket(0x2100, {marketfixtures::MakeCode(0x2101, "000001", "长和")}, "港股");
    StockLinkMap::Shared().Clear();
    ASSERT_EQ(StockLinkMap::Shared().Load("[code]\r\n1101.600000=2101.000001\r\nbad=2101.000001\r\n"), 2);
    const StockCode paired = marketfixtures::Code(0x1101, "600000");
    const StockCode alone = marketfixtures::Code(0x1101, "600004");
    const StockCode index = marketfixtures::Code(0x1100, "1A0001");

    CVqSplitViewBase* unit = Unit();
    RecordingSubPage* hidden = Add(unit, "A");
    RecordingSubPage* shown = Add(unit, "B");
    unit->SendMessage(WM_COMMAND, 40513);  // 代码联动
    ASSERT_TRUE(unit->TestHostFlag(CVqSplitViewBase::kCodeLinkage));
    for (const StockCode* code : {&paired, &alone, &index}) unit->ShowStockRecord(FindStock(code, false), 1);
    EXPECT_EQ(shown->stocks, (std::vector<std::string>{"000001", "-", "-"}));
    // The other sub-pages get the stock itself, but never an index.
    EXPECT_EQ(hidden->stocks, (std::vector<std::string>{"600000", "600004"}));

    // An answer sent to the shown sub-page (the frame's active view) goes
    // out through its unit and reaches it once; a hidden one gets none.
    shown->SendMessage(g_uMsgCommData, 0, 1);
    EXPECT_EQ(shown->answers, 1);
    EXPECT_EQ(hidden->answers, 0);
    CVqSplitViewBase* empty = Unit();
    EXPECT_EQ(empty->DispatchAnswer(0, 1), -1);
    StockLinkMap::Shared().Clear();
    ClearMarkets();
}

TEST_F(SplitUnitTest, ANewUnitTakesANumberAboveEveryUnitOfThePage) {
    const int numbers[] = {1, 2, 5};
    for (int n : numbers) Unit()->SetUnitNumber(n);
    const int next = Unit()->GetUnitNumber();
    EXPECT_GE(next, 6);
    // The caption mode names the unit.
    CVqSplitViewBase* unit = Unit();
    Add(unit, "A");
    unit->SetHostFlag(CVqTabManagerView::kCaptionMode, FALSE);
    EXPECT_EQ(unit->GetPageTitle(), CString::Formatted("分析单元：%i", unit->GetUnitNumber()));
}

TEST_F(SplitUnitTest, LeavingAZoomedUnitShowsTheOtherUnitsAndRestoresRequestSendingAsItWas) {
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 600, 400));
    ASSERT_TRUE(page->SplitEqually(2));
    auto* unit = dynamic_cast<CVqSplitViewBase*>(page->GetLeftPane());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->OnBlockTabChanged(), 0) << "nothing is zoomed";
    for (int before : {1, 0}) {
        // 放大/缩小单元 from the unit's menu zooms it.
        unit->SendMessage(WM_COMMAND, 29987);
        ASSERT_TRUE(page->GetSplitter()->HasHiddenPane());
        EXPECT_FALSE(page->GetRightPane()->IsWindowVisible());
        EnableRequestSending(before);
        EXPECT_EQ(unit->OnBlockTabChanged(), 1);
        EXPECT_EQ(IsRequestSendingEnabled(), before);
        EXPECT_FALSE(page->GetSplitter()->HasHiddenPane());
        EXPECT_TRUE(page->GetRightPane()->IsWindowVisible());
    }
    EnableRequestSending(1);
    EXPECT_EQ(unit->OnBlockTabChanged(), 0);
}

// The unit menu's 放大/缩小单元 in a unit of a nested split zooms it over the
// whole page and, given again, shows every unit again.
TEST_F(SplitUnitTest, ZoomingAUnitOfANestedSplitHidesEveryOtherUnitAndComesBack) {
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 600, 400));
    ASSERT_TRUE(page->SplitEqually(2));
    auto* left = dynamic_cast<CVqSplitViewBase*>(page->GetLeftPane());
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->SplitEqually(1));
    auto* unit = dynamic_cast<CVqSplitViewBase*>(left->GetLeftPane());
    ASSERT_NE(unit, nullptr);
    unit->SendMessage(WM_COMMAND, 29987);
    EXPECT_TRUE(left->GetSplitter()->HasHiddenPane());
    EXPECT_TRUE(page->GetSplitter()->HasHiddenPane());
    EXPECT_FALSE(left->GetRightPane()->IsWindowVisible());
    EXPECT_FALSE(page->GetRightPane()->IsWindowVisible());
    unit->SendMessage(WM_COMMAND, 29987);
    EXPECT_FALSE(left->GetSplitter()->HasHiddenPane());
    EXPECT_FALSE(page->GetSplitter()->HasHiddenPane());
    EXPECT_TRUE(left->GetRightPane()->IsWindowVisible());
    EXPECT_TRUE(page->GetRightPane()->IsWindowVisible());
}

// 删除单元 leaves the unit alone while its command runs; the split page then
// closes it by its handle and the other unit takes the page's place. A unit
// outside any split page cannot be deleted; a stale handle closes nothing.
TEST_F(SplitUnitTest, DeletingAUnitLetsTheOtherUnitTakeThePageOnceTheCommandIsDone) {
    for (bool deleteFirst : {true, false}) {
        CViewCutPage* page = NewPage(frame, CRect(0, 0, 600, 400));
        ASSERT_TRUE(page->SplitEqually(2));
        auto* first = dynamic_cast<CVqSplitViewBase*>(page->GetLeftPane());
        auto* second = dynamic_cast<CVqSplitViewBase*>(page->GetRightPane());
        ASSERT_TRUE(first && second);
        CVqSplitViewBase* doomed = deleteFirst ? first : second;
        CVqSplitViewBase* kept = deleteFirst ? second : first;
        Add(kept, "A");
        EXPECT_TRUE(doomed->CanBeDeleted());
        const HWND doomedHandle = doomed->GetSafeHwnd();
        doomed->SendMessage(WM_COMMAND, 29986);
        ASSERT_TRUE(::IsWindow(doomedHandle)) << "the unit outlives its own command";
        ASSERT_NE(page->GetSplitter(), nullptr);

        MSG msg;
        int delivered = 0;
        while (PeekMessage(&msg, page->GetSafeHwnd(), 0, 0, PM_REMOVE)) {
            if (msg.message == CViewCutPage::ClosePaneMessage()) ++delivered;
            page->SendMessage(msg.message, msg.wParam, msg.lParam);
        }
        EXPECT_EQ(delivered, 1) << deleteFirst;
        EXPECT_FALSE(::IsWindow(doomedHandle)) << deleteFirst;
        EXPECT_EQ(page->GetSplitter(), nullptr) << deleteFirst;
        EXPECT_EQ(kept->GetParent(), static_cast<CWnd*>(frame)) << deleteFirst;
        EXPECT_EQ(Captions(kept), std::vector<std::string>{"A"}) << deleteFirst;
        EXPECT_FALSE(kept->CanBeDeleted()) << "the page's only unit";
        // The message coming again for the gone unit changes nothing.
        EXPECT_FALSE(page->ClosePaneOfHandle(doomedHandle));
        EXPECT_FALSE(kept->ClosePaneOfHandle(kept->GetSafeHwnd()));
        kept->SendMessage(WM_COMMAND, 29986);
        EXPECT_FALSE(PeekMessage(&msg, nullptr, CViewCutPage::ClosePaneMessage(), CViewCutPage::ClosePaneMessage(),
                                 PM_NOREMOVE));
        EXPECT_TRUE(::IsWindow(kept->GetSafeHwnd()));
        kept->DestroyWindow();
    }
}

// A unit deleted from a nested split: the other unit of that split fills
// the place the split had in the page.
TEST_F(SplitUnitTest, TheUnitLeftOfANestedSplitFillsItsPlace) {
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 600, 400));
    ASSERT_TRUE(page->SplitEqually(2));
    auto* left = dynamic_cast<CVqSplitViewBase*>(page->GetLeftPane());
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->SplitEqually(1));
    auto* upper = dynamic_cast<CVqSplitViewBase*>(left->GetLeftPane());
    auto* lower = dynamic_cast<CVqSplitViewBase*>(left->GetRightPane());
    ASSERT_TRUE(upper && lower);
    CRect place;
    left->GetWindowRect(&place);
    upper->SendMessage(WM_COMMAND, 29986);
    MSG msg;
    while (PeekMessage(&msg, left->GetSafeHwnd(), 0, 0, PM_REMOVE)) left->SendMessage(msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(page->GetLeftPane(), static_cast<CViewCutPage*>(lower));
    CRect now;
    lower->GetWindowRect(&now);
    EXPECT_EQ(now, place);
    EXPECT_TRUE(lower->IsWindowVisible());
}

// 左插入 and 上插入 put the new empty unit before the unit's contents,
// 右插入 and 下插入 after them.
TEST_F(SplitUnitTest, TheUnitMenusInsertsKeepTheContentsOnTheirSide) {
    struct Case {
        UINT command;
        bool contentsSecond;
    } cases[] = {{29982, true}, {29983, true}, {29984, false}, {29985, false}};
    for (const Case& c : cases) {
        CVqSplitViewBase* unit = Unit();
        Add(unit, "A");
        unit->SendMessage(WM_COMMAND, c.command);
        ASSERT_NE(unit->GetSplitter(), nullptr) << c.command;
        auto* first = dynamic_cast<CVqSplitViewBase*>(unit->GetLeftPane());
        auto* second = dynamic_cast<CVqSplitViewBase*>(unit->GetRightPane());
        ASSERT_TRUE(first && second) << c.command;
        EXPECT_EQ(Captions(c.contentsSecond ? second : first), std::vector<std::string>{"A"}) << c.command;
        EXPECT_TRUE(Captions(c.contentsSecond ? first : second).empty()) << c.command;
        EXPECT_EQ(unit->GetSubPageCount(), 0) << c.command;
        unit->DestroyWindow();
    }
}

TEST_F(SplitUnitTest, InsertingContentReplacesTheShownOneUnlessCtrlIsHeld) {
    BuildContentCatalogue();
    CVqSplitViewBase* unit = Unit();
    unit->SendMessage(WM_COMMAND, 40532);
    unit->SendMessage(WM_COMMAND, 40532);
    EXPECT_EQ(Captions(unit), std::vector<std::string>{"走势图"});
    {
        CKeyStateOverride ctrl(VK_CONTROL, true);
        unit->SendMessage(WM_COMMAND, 40532);
        EXPECT_EQ(Captions(unit), (std::vector<std::string>{"走势图:1", "走势图:2"}));
        // A right-hand panel gets its one-character caption.
        unit->SendMessage(WM_COMMAND, 40541);
    }
    EXPECT_EQ(Captions(unit), (std::vector<std::string>{"走势图:1", "走势图:2", "报"}));
    ASSERT_NE(unit->GetActiveSubPage(), nullptr);
    EXPECT_STREQ(unit->GetActiveSubPage()->GetRuntimeClass()->m_lpszClassName, "CViewRight");
    // A command without an entry does nothing; a content whose page is not
    // built yet says so and keeps the unit as it was.
    unit->SendMessage(WM_COMMAND, 40611);
    EXPECT_EQ(unit->GetSubPageCount(), 3);
    if (!CRuntimeClass::FromName("CViewSortReport")) {
        MessageBoxRecorder boxes;
        unit->SendMessage(WM_COMMAND, 40599);
        EXPECT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(testsupport::MissingWindowNotices(boxes), std::vector<std::string>{"今日涨幅排名"});
        EXPECT_EQ(unit->GetSubPageCount(), 3);
    }
}

// Units through a page file: the shown tab first, the others in their
// order, each with the caption of its content as inserted.
TEST_F(SplitUnitTest, AUnitReadsBackWithItsShownTabFirst) {
    BuildContentCatalogue();
    auto roundTrip = [this](CVqSplitViewBase* unit) {
        PageFileDocument written;
        written.pages.emplace_back();
        unit->StorePageRecord(written.pages[0]);
        const std::string bytes = WritePageFile(written);
        PageFileDocument read;
        EXPECT_TRUE(ReadPageFile(bytes.data(), bytes.size(), read).ok());
        CVqSplitViewBase* copy = Unit();
        if (!read.pages.empty()) copy->LoadPageRecord(read.pages[0]);
        return copy;
    };
    struct Case {
        std::vector<UINT> inserted;
        int shown;
        std::vector<std::string> readBack;
    } cases[] = {
        {{40532, 40534, 40541}, 1, {"日线图", "走势图", "报"}},
        {{40532, 40532}, 1, {"走势图", "走势图"}},
        {{}, -1, {}},
    };
    for (const Case& c : cases) {
        CVqSplitViewBase* unit = Unit();
        {
            CKeyStateOverride ctrl(VK_CONTROL, true);
            for (UINT id : c.inserted) unit->SendMessage(WM_COMMAND, id);
        }
        unit->SendMessage(WM_COMMAND, 40513);  // code linkage survives too
        if (c.shown >= 0) unit->ActivateTab(c.shown);
        CVqSplitViewBase* copy = roundTrip(unit);
        EXPECT_EQ(Captions(copy), c.readBack) << c.inserted.size();
        EXPECT_EQ(copy->GetShownIndex(), c.readBack.empty() ? -1 : 0);
        EXPECT_TRUE(copy->TestHostFlag(CVqSplitViewBase::kCodeLinkage));
        EXPECT_EQ(copy->GetUnitNumber(), unit->GetUnitNumber());
        EXPECT_EQ(StripShown(copy), c.readBack.size() >= 2);
        if (c.shown >= 0) {
            EXPECT_STREQ(copy->GetActiveSubPage()->GetRuntimeClass()->m_lpszClassName,
                         unit->GetActiveSubPage()->GetRuntimeClass()->m_lpszClassName);
            EXPECT_EQ(copy->GetActiveSubPage()->GetPageRequest().m_lId, unit->GetActiveSubPage()->GetPageRequest().m_lId);
        }
    }
}

}  // namespace
