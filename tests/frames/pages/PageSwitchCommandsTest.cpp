// The page-switching commands on real page views in page frames, with the
// frames' opening and request operations recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/StockInfo.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageSwitching.h"
#include "pages/STSplitterWnd.h"
#include "pages/ViewMulti.h"
#include "platform/ui/MessageBox.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::FakePageFrames;
using pagetest::PageFramesFixture;

// Copies exactly strlen(name) bytes with neither a terminator nor a length check, so the name must
// be shorter than m_szName. An empty name copies nothing, which is how the nameless record further
// down is made.
StockInfo Stock(const char* code, WORD market, const char* name = "股票") {
    StockInfo stock;
    stock.m_code.m_wMarket = market;
    stock.m_code.SetCodeText(code);
    std::memcpy(stock.m_szName, name, std::strlen(name));
    return stock;
}

// A page whose host shows a stock of the test's choosing.
class StockPage : public CViewCutPage {
public:
    // Borrowed, not owned: the record must outlive its use by the page. Null stands for a host
    // that has no current stock.
    StockInfo* stock = nullptr;
    StockInfo* GetCurrentStock() override { return stock; }
};

// The frames' switching operations, recorded; the rest as the program does.
struct RecordingFrames : FakePageFrames {
    // The three frames are canned answers and stay null until a test sets them. SetUp fills in
    // only defaultFrame, so by default no layout and no next frame is found.
    CWnd* defaultFrame = nullptr;
    CWnd* layoutFrame = nullptr;  // what OpenLayout answers
    CWnd* nextFrame = nullptr;
    std::vector<CString> layouts;
    std::vector<CWnd*> requested, shown;
    // Starts at -1, which is neither TRUE nor FALSE, so a test can tell "was not called" from "was
    // called to hide".
    BOOL detailShown = -1;

    // The name is recorded before the answer is given, so a lookup that finds nothing leaves its
    // trace too.
    CWnd* OpenLayout(const char* name) override {
        layouts.emplace_back(name);
        return layoutFrame;
    }
    CWnd* DefaultPageFrame(bool) override { return defaultFrame; }
    // Only records: the frame is not activated, so the first frame stays the active one after a
    // switch to another.
    void ShowFrame(CWnd* frame) override { shown.push_back(frame); }
    void RequestPageData(CWnd* frame) override { requested.push_back(frame); }
    CWnd* NextFrame() override { return nextFrame; }
    BOOL ShowDetailPane(CWnd*, BOOL show, int) override {
        detailShown = show;
        return TRUE;
    }
};

class PageSwitchCommandsTest : public PageFramesFixture<RecordingFrames> {
protected:
    // Leaves the page with two different codes on purpose: its host shows 600036 while its
    // description holds 000002. A test can then tell by the code alone whether a command took over
    // the host's stock or left the description untouched.
    void SetUp() override {
        PageFramesFixture::SetUp();
        fakes.active = frame;
        fakes.defaultFrame = frame;
        page = NewPage<StockPage>();
        page->stock = &bank;
        frame->m_hCurrentPage = page->GetSafeHwnd();
        page->SetPageRequest(Description(105, 0x01000100, "000002"));
    }
    // A Shenzhen description.
    static CStockParam Description(LONG kind, LONG flags, const char* code) {
        return pagetest::Description(kind, flags, 0x1201, code);
    }
    // A second page frame with its own command page.
    StockPage* OtherFramePage(CVqChildFrame*& other, int templateId = 0) {
        // Returns the new page and hands its frame back through other, which becomes null if that
        // frame is no CVqChildFrame. The new page gets kind 96, unlike the 105 of the fixture's
        // page, so a changed kind shows as well.
        auto* p = PageInNewFrame<StockPage>(templateId);
        other = dynamic_cast<CVqChildFrame*>(p->GetChildFrame());
        p->SetPageRequest(Description(96, 0x30, "000002"));
        // The commands look at the active frame, so the fixture's own frame is made active again
        // after the new one was opened.
        main->MDIActivate(frame);
        return p;
    }

    MessageBoxRecorder boxes;
    // Members rather than locals of SetUp, because the page keeps only their addresses for the
    // length of the test.
    StockInfo bank = Stock("600036", 0x1101);
    StockInfo index = Stock("1A0001", 0x1100, "上证指数");
    StockPage* page = nullptr;
};

TEST_F(PageSwitchCommandsTest, TechAnalysisOfTheDefaultStockRecordDoesNothing) {
    // A record with code 000001 and no name counts as no stock, just like the null pointer tried
    // next. In both cases the command must stop before it opens a layout, requests data or touches
    // the description.
    StockInfo none = Stock("000001", 0x1201, "");
    page->stock = &none;
    page->SendMessage(WM_COMMAND, 30012);
    page->stock = nullptr;
    page->SendMessage(WM_COMMAND, 30012);
    EXPECT_TRUE(fakes.layouts.empty());
    EXPECT_TRUE(fakes.requested.empty());
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), "000002");
}

TEST_F(PageSwitchCommandsTest, TechAnalysisInTheSameFrame) {
    // An index names no market page: the page itself switches.
    page->stock = &index;
    // The flags show which bytes a switch replaces: 0x11221122 becomes 0x11031106, so the two 0x11
    // bytes are still there and the two 0x22 bytes have turned into 0x03 and 0x06.
    page->SetPageRequest(Description(96, 0x11221122, "000002"));
    page->SendMessage(WM_COMMAND, 30012);
    EXPECT_TRUE(fakes.layouts.empty());
    const CStockParam& shown = page->GetPageRequest();
    EXPECT_EQ(shown.m_lId, 36);
    EXPECT_EQ(shown.m_lKind, 0x11031106);
    EXPECT_EQ(shown.m_code.GetCode(), "1A0001");
    // Comparing the whole vector also checks the count: the frame is asked for data exactly once.
    EXPECT_EQ(fakes.requested, std::vector<CWnd*>{frame});
    EXPECT_EQ(frame->m_hCurrentPage, page->GetSafeHwnd());
}

TEST_F(PageSwitchCommandsTest, TechAnalysisInTheMarketsPageOfAnotherFrame) {
    CVqChildFrame* other = nullptr;
    StockPage* target = OtherFramePage(other);
    fakes.layoutFrame = other;
    StockInfo second = Stock("600000", 0x1101);
    std::vector<StockInfo*> list{&second, &bank};
    const CStockParam own = page->GetPageRequest();
    // The list is given to this page only. The target must later hold an equal list of pointers,
    // that is the same StockInfo objects in the same order, not copies of them.
    page->SetSteppingList(&own, &list, 0);

    // No stock is passed, so the one that arrives in the target is bank, the host's current stock.
    // The page's kind travels too: the target started at 96 and ends at 105.
    EXPECT_EQ(page->ShowStockInPage(nullptr, TRUE), 1);
    EXPECT_EQ(fakes.layouts, std::vector<CString>{"股票技术"});
    EXPECT_EQ(target->GetPageRequest().m_lId, 105);
    EXPECT_EQ(target->GetPageRequest().m_code.GetCode(), "600036");
    EXPECT_EQ(target->GetSteppingList(), list);
    EXPECT_EQ(fakes.shown, std::vector<CWnd*>{other});
    EXPECT_EQ(fakes.requested, std::vector<CWnd*>{other});
    EXPECT_EQ(other->m_hCurrentPage, target->GetSafeHwnd());
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), "000002");  // this page is left as it was
}

TEST_F(PageSwitchCommandsTest, MissingMarketPageIsReportedAndNothingSwitches) {
    fakes.layoutFrame = nullptr;
    for (UINT command : {30012u, 30013u}) {
        // The box is looked up as calls[0] and counted as one, so each round has to start from an
        // empty record.
        boxes.calls.clear();
        page->SendMessage(WM_COMMAND, command);
        ASSERT_EQ(boxes.calls.size(), 1u) << command;
        const CString name = command == 30012 ? "股票技术" : "股票分时";
        EXPECT_EQ(boxes.calls[0].text, "页面文件 [" + name + "] 不存在,请重新建立！");
        // The page lookup has to come before any change of the description, since a failed one
        // must leave kind 105 in place and request nothing.
        EXPECT_EQ(page->GetPageRequest().m_lId, 105);
        EXPECT_TRUE(fakes.requested.empty());
    }
}

TEST_F(PageSwitchCommandsTest, KindCommandsSwitchThePage) {
    struct Case {
        UINT command;
        LONG fromKind;
        StockInfo* stock;
        LONG kind;
        // Or'ed into the starting flags 0x01000100, which must survive the switch: 0x30 gives
        // 0x01000130, and 115, which is 0x73, gives 0x01000173.
        LONG lowFlags;
        // Not always the host's own code: the index is held as 1A0001, but its star field must be
        // shown under 000001.
        const char* code;
        DWORD state;  // the intraday object's state bits afterwards
    } cases[] = {
        {30024, 96, &index, 114, 0, "000001", 0x200000},   // star field of an index: bits kept
        {30038, 105, &bank, 96, 0x30, "600036", 0x400000},  // tick from technical analysis
        {30038, 96, &bank, 113, 0x30, "600036", 0x200000},  // tick from intraday: bits kept
        {30077, 96, &bank, 116, 115, "600036", 0x200000},
    };
    for (const Case& c : cases) {
        page->stock = c.stock;
        page->SetPageRequest(Description(c.fromKind, 0x01000100, "000002"));
        auto* intraday = pagetest::AddFake(page, CRect(0, 0, 10, 10));
        intraday->SetState(0x200000);
        page->m_pCurrentCut = intraday;
        // Setting up a round may leave requests behind, and the check below allows exactly one.
        fakes.requested.clear();
        page->SendMessage(WM_COMMAND, c.command);
        const CStockParam& shown = page->GetPageRequest();
        EXPECT_EQ(shown.m_lId, c.kind) << c.command;
        EXPECT_EQ(shown.m_lKind, static_cast<LONG>(0x01000100 | c.lowFlags)) << c.command;
        EXPECT_EQ(shown.m_code.GetCode(), c.code) << c.command;
        // The mask covers both 0x200000, set above, and 0x400000. The switch from 105 to 96 must
        // therefore clear the first bit as well as set the second, while the switches away from 96
        // change neither.
        EXPECT_EQ(intraday->TestState(0x600000), c.state) << c.command;
        EXPECT_EQ(fakes.requested, std::vector<CWnd*>{frame}) << c.command;
        // Cleared before the objects are destroyed, so that the page does not keep a pointer to
        // the intraday object that goes with them.
        page->m_pCurrentCut = nullptr;
        page->DestroyObjects();
    }
}

TEST_F(PageSwitchCommandsTest, WithoutAStockTheFrameAsksForOne) {
    page->stock = nullptr;
    std::vector<WORD> pickerModes;
    // Answers the picker in place of a user. IDCANCEL means no stock is chosen, so the page must
    // keep its kind 105.
    SelectContractAnswer::Set([&](CDlgSelectContract& picker) {
        pickerModes.push_back(picker.m_wMode);
        return IDCANCEL;
    });
    EXPECT_EQ(page->SwitchPageKind(nullptr, 30024, nullptr), 0);
    // The handler refers to the local pickerModes, so it is removed before that vector goes out of
    // scope.
    SelectContractAnswer::Set(nullptr);
    // The frame ends up with command 29878, not with the 30024 that was asked for.
    EXPECT_EQ(frame->m_lastMenuCommand, 29878u);
    EXPECT_EQ(pickerModes, std::vector<WORD>{CDlgSelectContract::kHandOver}) << "the picker hands the stock over";
    EXPECT_EQ(page->GetPageRequest().m_lId, 105);
}

TEST_F(PageSwitchCommandsTest, SidePanelHandsCommandsToTheCommandPage) {
    StockPage* panel = NewPage<StockPage>();
    panel->m_bSideablePanel = TRUE;
    // Panel and command page both show the index, so either could carry out the command. Only the
    // kinds tell which one did: the panel must stay at 96 while the command page moves to 36.
    panel->stock = &index;
    panel->SetPageRequest(Description(96, 0, "000002"));
    page->stock = &index;
    panel->SendMessage(WM_COMMAND, 30012);
    EXPECT_EQ(panel->GetPageRequest().m_lId, 96);
    EXPECT_EQ(page->GetPageRequest().m_lId, 36);
    // A kind command goes on as itself.
    panel->SendMessage(WM_COMMAND, 30024);
    EXPECT_EQ(page->GetPageRequest().m_lId, 114);
}

TEST_F(PageSwitchCommandsTest, BackKey) {
    // A plain page: the next frame's command page requests its data.
    CVqChildFrame* other = nullptr;
    OtherFramePage(other);
    fakes.nextFrame = other;
    EXPECT_EQ(page->OnBackKey(VK_ESCAPE), 1);
    EXPECT_EQ(fakes.requested, std::vector<CWnd*>{other});

    // The F10 page without a tab bar goes to the quote table of its stock.
    fakes.requested.clear();
    page->SetPageRequest(Description(80, 96, "000002"));
    EXPECT_EQ(page->OnBackKey(VK_ESCAPE), 1);
    // Kind, flags and stock are all replaced: 80 becomes 130, the flags 96 give way to 0x8100, and
    // the code is the host's 600036 rather than the 000002 of the old description. This way back
    // makes no data request.
    EXPECT_EQ(page->GetPageRequest().m_lId, 130);
    EXPECT_EQ(page->GetPageRequest().m_lKind, 0x8100);
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), "600036");
    EXPECT_TRUE(fakes.requested.empty());
}

TEST_F(PageSwitchCommandsTest, ActivationCarriesTheStockToChildPanes) {
    StockPage* pane = NewPage<StockPage>();
    pane->SetPageRequest(Description(114, 0, "000002"));
    page->AddChildPane(pane);
    page->SetPartnerView(nullptr);
    StockPage* old = NewPage<StockPage>();
    // The selection is set by hand to a page that believes itself active. Activation has to move
    // the frame's pointer and flip the flags of both pages, or two pages would count as active.
    frame->m_pSelectedPane = old;
    old->m_bActive = TRUE;

    page->OnActivatePage(0, &bank, 0, page);
    EXPECT_EQ(frame->m_pSelectedPane, page);
    EXPECT_FALSE(old->m_bActive);
    EXPECT_TRUE(page->m_bActive);
    // The star-field pane shows the stock as intraday.
    EXPECT_EQ(pane->GetPageRequest().m_lId, 96);
    // The pane's old flags were 0, so just the added 48 is left, the same 0x30 that the tick
    // commands add.
    EXPECT_EQ(pane->GetPageRequest().m_lKind, 48 | 0);
    EXPECT_EQ(pane->GetPageRequest().m_code.GetCode(), "600036");
}

// The option mask bit that lets the detail page show.
constexpr DWORD kDetailPageAllowed = 0x20000000;

TEST_F(PageSwitchCommandsTest, DetailPageShowsOnlyWhenAllowed) {
    CEnvironment* env = GetEnvironment();
    // The option mask outlives this test, so it is saved here and put back at the end. The checks
    // in between are EXPECTs because an ASSERT would return early and skip the restore.
    const ULONGLONG saved = env->GetOptionMask();
    env->ClearOptionMask(kDetailPageAllowed, 0);
    EXPECT_EQ(page->ShowDetailPage(TRUE, 3), 0);
    EXPECT_EQ(fakes.detailShown, -1);
    // Hiding needs no permission: with the bit still cleared, only showing is refused, and that
    // before the frames are asked.
    EXPECT_EQ(page->ShowDetailPage(FALSE, 3), 1);
    EXPECT_EQ(fakes.detailShown, FALSE);
    env->SetOptionMask(kDetailPageAllowed, 0);
    EXPECT_EQ(page->ShowDetailPage(TRUE, 3), 1);
    EXPECT_EQ(fakes.detailShown, TRUE);
    env->ReplaceOptionMask(saved);
}

TEST_F(PageSwitchCommandsTest, MultiChartGridInTheActiveFrameOrTheMultiChartFrame) {
    // No multi-chart frame: the active frame's outermost page is divided
    // (here a multi-chart page, which takes the stock).
    auto* grid = NewPage<CViewMulti>();
    frame->m_hCurrentPage = grid->GetSafeHwnd();
    EXPECT_EQ(page->ShowInMultiChart(&bank), 1);
    EXPECT_EQ(page->GetSplitter(), nullptr);
    ST_SplitterWnd* splitter = grid->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    // A product of 4 would also fit one row of four. The pane fetched at (1, 1) below needs a
    // second row and a second column, which leaves two by two.
    EXPECT_EQ(splitter->GetRowCount() * splitter->GetColumnCount(), 4);
    auto* first = dynamic_cast<CViewMulti*>(splitter->GetPane(0, 0));
    auto* last = dynamic_cast<CViewMulti*>(splitter->GetPane(1, 1));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(grid->GetLayoutStyle(), 512);
    EXPECT_EQ(first->GetLayoutStyle(), 512);
    EXPECT_EQ(last->GetLayoutStyle(), 512);
    EXPECT_EQ(grid->GetPageRequest().m_code.GetCode(), "600036");

    // The multi-chart page open in another frame: that frame does it.
    CVqChildFrame* other = nullptr;
    StockPage* multiPage = OtherFramePage(other, 29856);
    StockPage* plain = NewPage<StockPage>();
    // An undivided page becomes the active frame's page, so that dividing the wrong frame would
    // give it a splitter, which the last check rules out.
    frame->m_hCurrentPage = plain->GetSafeHwnd();
    EXPECT_EQ(plain->ShowInMultiChart(&bank), 1);
    // The record still covers the first half of the test, so this also shows that dividing the
    // active frame called ShowFrame for no frame.
    EXPECT_EQ(fakes.shown, std::vector<CWnd*>{other});
    EXPECT_NE(multiPage->GetSplitter(), nullptr);
    EXPECT_EQ(plain->GetSplitter(), nullptr);
}

}  // namespace
