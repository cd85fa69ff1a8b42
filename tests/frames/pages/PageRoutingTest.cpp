// The page view's mouse routing to its current chart object and main cut,
// its timers, its own messages and its questions about itself.
#include "PageFixture.h"

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/VqView.h"
#include "data/StockInfo.h"
#include "platform/ui/Dc.h"
#include "platform/ui/TestInput.h"

using namespace pagetest;

namespace {

// A chart object that records the page-level mouse operations it gets.
struct MouseObject : FakeObject {
    std::vector<std::string> calls;
    std::vector<CPoint> points;
    // What the handlers here return: 0 leaves the event to the page's next step, 1 claims it.
    int consume = 0;
    int OnLButtonDown(UINT, int x, int y, int) override { return Note("down", x, y); }
    int OnButtonUp(UINT, CPoint p) override { return Note("up", p.x, p.y); }
    int OnLButtonDblClk(UINT, int x, int y, int) override { return Note("dbl", x, y); }
    int OnRButtonDown(UINT, int x, int y, int, int) override { return Note("rdown", x, y); }
    int OnContextMenu(UINT, int x, int y, int, int) override { return Note("menu", x, y); }
    int OnMouseMove(UINT, int x, int y) override { return Note("move", x, y); }
    int OnMouseMoveElsewhere(UINT, int x, int y, int) override { return Note("elsewhere", x, y); }
    int OnHover(UINT, CPoint p) override { return Note("hover", p.x, p.y); }
    // calls and points grow together, so equal indexes describe one event. A test that clears
    // calls alone must not match the two by index afterwards.
    int Note(const char* what, int x, int y) {
        calls.emplace_back(what);
        points.emplace_back(x, y);
        return consume;
    }
    int Count(const char* what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

// A page whose context menus are recorded.
class MenuPage : public CViewCutPage {
public:
    int blockMenus = 0, stockMenus = 0;
    int BuildBlockContextMenu(UINT, CPoint) override { return ++blockMenus; }
    int BuildStockContextMenu(UINT, CPoint, int) override { return ++stockMenus; }
};

struct RoutingFixture : PageFixture {
    // Adds the object and makes it the page's current one, which is what the mouse routing looks
    // at. The page owns the object; the returned pointer is good for as long as the page keeps it.
    MouseObject* Cut(CViewCutPage* page, CRect logical = CRect(0, 0, 200, 150)) {
        auto object = std::make_unique<MouseObject>();
        object->m_rect = logical;
        auto* cut = static_cast<MouseObject*>(page->AddObject(std::move(object)));
        page->m_pCurrentCut = cut;
        return cut;
    }
    void Send(CWnd* page, UINT message, UINT flags, CPoint device) {
        // Positions travel as device pixels packed into 16-bit halves, as Windows sends them;
        // turning them into logical units is left to the page.
        page->SendMessage(message, flags, MAKELPARAM(device.x, device.y));
    }
};

TEST_F(RoutingFixture, ClickReachesTheCurrentObjectInLogicalUnitsAndMakesThePageCurrent) {
    CViewCutPage* first = NewPage();
    CViewCutPage* page = NewPage();
    // Another page is current at first, so the check after the click proves that the click changed
    // it.
    frame->m_hCurrentPage = first->GetSafeHwnd();
    MouseObject* cut = Cut(page);
    page->m_bActive = TRUE;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(96, 48));
    Send(page, WM_LBUTTONUP, 0, CPoint(96, 48));
    EXPECT_EQ(page->GetSafeHwnd(), frame->m_hCurrentPage);
    ASSERT_EQ((std::vector<std::string>{"down", "up"}), cut->calls);
    // Logical units are 100/96 of a pixel here: 96 becomes 100 and 48 becomes 50.
    EXPECT_EQ(CPoint(100, 50), cut->points[0]);
    EXPECT_EQ(CPoint(100, 50), cut->points[1]);

    // The base view's disarmed click only re-arms it.
    cut->calls.clear();
    page->m_bClickArmed = FALSE;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(10, 10));
    EXPECT_TRUE(page->m_bClickArmed);
    EXPECT_EQ(0, cut->Count("down"));
}

// A click the current object did not take is offered to it as a tip.
TEST_F(RoutingFixture, AClickNothingTookAsksTheObjectForItsTip) {
    struct TipObject : MouseObject {
        // Shares the log with the mouse handlers, so the order of press and tip can be checked in
        // one list.
        int ShowTipAt(int, int x, int y, int, int) override { return Note("tip", x, y); }
    };
    CViewCutPage* page = NewPage();
    auto object = std::make_unique<TipObject>();
    object->m_rect = CRect(0, 0, 200, 150);
    auto* cut = static_cast<TipObject*>(page->AddObject(std::move(object)));
    page->m_pCurrentCut = cut;
    page->m_bClickArmed = TRUE;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(96, 48));
    ASSERT_EQ((std::vector<std::string>{"down", "tip"}), cut->calls);
    EXPECT_EQ(CPoint(100, 50), cut->points[1]);
    cut->calls.clear();
    // The object now claims the press, so the tip step must not follow.
    cut->consume = 1;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(96, 48));
    EXPECT_EQ((std::vector<std::string>{"down"}), cut->calls) << "a click the object took shows no tip";
}

TEST_F(RoutingFixture, PickStateAndMissingFrameIgnorePresses) {
    CViewCutPage* page = NewPage();
    MouseObject* cut = Cut(page);
    page->m_dwStyle |= kHostPickState;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(10, 10));
    Send(page, WM_RBUTTONDOWN, MK_RBUTTON, CPoint(10, 10));
    EXPECT_TRUE(cut->calls.empty());
    // The release ends the pick.
    Send(page, WM_LBUTTONUP, 0, CPoint(10, 10));
    // The flag is set by the test and cleared by the page, which also leaves the next step with
    // 0x10000 as the one thing that can hold back the press.
    EXPECT_FALSE(page->m_dwStyle & kHostPickState);

    // Menus suppressed (host style 0x10000): no right press either.
    page->m_dwStyle |= 0x10000;
    Send(page, WM_RBUTTONDOWN, MK_RBUTTON, CPoint(10, 10));
    EXPECT_EQ(0, cut->Count("rdown"));
}

TEST_F(RoutingFixture, SingleCutPageHandsThePressToItsMainCutOnly) {
    CViewCutPage* page = NewPage();
    // Covers the same area and is added first, so an ordinary hit test would have something to
    // select; the empty selection below shows that none took place.
    FakeObject* other = AddFake(page, CRect(0, 0, 300, 300));
    auto cutObject = std::make_unique<MouseObject>();
    cutObject->m_rect = CRect(0, 0, 300, 300);
    auto* mainCut = static_cast<MouseObject*>(page->AddObject(std::move(cutObject)));
    // Setting m_pMainCut while the current object stays unset is what makes this a single-cut page
    // for the routing.
    page->m_pMainCut = mainCut;
    page->m_bActive = TRUE;
    frame->m_hCurrentPage = page->GetSafeHwnd();
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(48, 48));
    EXPECT_EQ((std::vector<std::string>{"down"}), mainCut->calls);
    EXPECT_EQ(CPoint(50, 50), mainCut->points[0]);
    EXPECT_TRUE(page->m_selected.empty());  // the base view never saw it
    (void)other;

    // Not the frame's current page: no active figure, the click goes nowhere.
    frame->m_hCurrentPage = nullptr;
    Send(page, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(48, 48));
    // The count is still the 1 from the first click, so the second press was not delivered.
    EXPECT_EQ(1, mainCut->Count("down"));
}

TEST_F(RoutingFixture, MovesReachTheObjectOnceAndOnlyWithoutTheLeftButtonAlone) {
    CViewCutPage* page = NewPage();
    // The rectangle lies far from the points used, so a move is reported both as a move to the
    // current object and as one elsewhere.
    MouseObject* cut = Cut(page, CRect(500, 500, 600, 600));  // nothing under the pointer
    Send(page, WM_MOUSEMOVE, 0, CPoint(20, 20));
    Send(page, WM_MOUSEMOVE, 0, CPoint(20, 20));  // the same point: dropped
    EXPECT_EQ(1, cut->Count("move"));
    EXPECT_EQ(1, cut->Count("elsewhere"));
    EXPECT_TRUE(page->m_bActive);  // a move marks the page active
    // A new point is used, so the missing call is due to the held button and not to the filter for
    // repeated points.
    Send(page, WM_MOUSEMOVE, MK_LBUTTON, CPoint(30, 30));
    EXPECT_EQ(1, cut->Count("move"));

    // In pick state the move shows help and stops there.
    page->m_dwStyle |= kHostPickState;
    Send(page, WM_MOUSEMOVE, 0, CPoint(40, 40));
    EXPECT_EQ(1, cut->Count("move"));
}

TEST_F(RoutingFixture, RightReleaseOpensTheMenuThePageHasContentFor) {
    MenuPage* withContent = NewPage<MenuPage>();
    MouseObject* cut = Cut(withContent);
    Send(withContent, WM_RBUTTONUP, 0, CPoint(10, 10));
    // The object is offered the release first; as it returns 0, the page goes on to build its
    // stock menu.
    EXPECT_EQ(1, cut->Count("menu"));
    EXPECT_EQ(1, withContent->stockMenus);
    cut->consume = 1;  // the object took it: no page menu
    Send(withContent, WM_RBUTTONUP, 0, CPoint(10, 10));
    EXPECT_EQ(1, withContent->stockMenus);

    MenuPage* empty = NewPage<MenuPage>();
    Send(empty, WM_RBUTTONUP, 0, CPoint(10, 10));
    // With no current object the page has no stock to offer, so the block menu is built instead.
    EXPECT_EQ(1, empty->blockMenus);
    EXPECT_EQ(0, empty->stockMenus);

    // An object in pan and drag-pan state leaves both instead of a menu.
    cut->consume = 0;
    // consume is 0 again, so a claimed event cannot explain the missing menu; these two state bits
    // must.
    cut->m_dwState |= kObjPanState | 0x20000;
    Send(withContent, WM_RBUTTONUP, 0, CPoint(10, 10));
    // One release clears both bits together, and the menu count below stays at 1.
    EXPECT_EQ(0u, cut->m_dwState & (kObjPanState | 0x20000));
    EXPECT_EQ(1, withContent->stockMenus);
}

TEST_F(RoutingFixture, PageMessages) {
    CViewCutPage* page = NewPage();
    // Block types without a block command run nothing.
    for (WPARAM type : {4, 8, 9, 0, 11}) EXPECT_EQ(-1, page->SendMessage(WM_USER + 100, type, 0)) << type;
    // WM_USER + 102 goes to the current object's message operation.
    EXPECT_EQ(-1, page->SendMessage(WM_USER + 102, 1, 2));
    MouseObject* cut = Cut(page);
    // The 9 is FakeObject's own answer; without an object the same message returned -1.
    EXPECT_EQ(9, page->SendMessage(WM_USER + 102, 1, 2));
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(1, 2)), cut->messages.back());
    // WM_USER + 105: whether the page's frame is the active page frame.
    SetCurrentChildFrame(frame);
    // The answer follows a global frame pointer, not the page's own state, so the same page
    // answers 0 once another frame is set.
    EXPECT_EQ(1, page->SendMessage(WM_USER + 105, 0, 0));
    CVqChildFrame* other = NewFrame();
    SetCurrentChildFrame(other);
    EXPECT_EQ(0, page->SendMessage(WM_USER + 105, 0, 0));
    // WM_USER + 104: a page with neither current object nor main cut notes the request.
    CViewCutPage* empty = NewPage();
    EXPECT_EQ(0, empty->SendMessage(WM_USER + 104, 0, 0));
    EXPECT_TRUE(empty->m_bRequestPending);
}

TEST_F(RoutingFixture, AutomaticPageTurnNeedsContentAndAPositivePeriod) {
    CViewCutPage* page = NewPage();
    GetEnvironment()->InitColorsAndFonts();
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26165);
    ASSERT_NE(option, nullptr);
    // The option belongs to the program-wide environment, so its text is kept here and put back at
    // the end for the tests that follow.
    const CString kept = option->value;
    page->SetAutoPageTurn(1);  // no current object: nothing
    // The request to turn pages was refused, as there was nothing to turn.
    EXPECT_FALSE(page->m_bAutoPageTurn);

    MouseObject* cut = Cut(page);
    // Zero and an empty text both fail to give a positive period, so the page writes 1 back into
    // the option and starts turning.
    for (const char* text : {"0", ""}) {
        option->value = text;
        page->SetAutoPageTurn(1);
        EXPECT_TRUE(page->m_bAutoPageTurn);
        EXPECT_STREQ("1", option->value) << text;
    }
    // Each turn offers Page Down to the objects.
    page->SendMessage(WM_TIMER, 29803, 0);
    // The timer message is sent by hand, so the test need not wait for the period to run out. Two
    // ticks must leave two Page Down keys.
    page->SendMessage(WM_TIMER, 29803, 0);
    EXPECT_EQ((std::vector<UINT>{VK_NEXT, VK_NEXT}), cut->keys);
    page->SetAutoPageTurn(0);
    EXPECT_FALSE(page->m_bAutoPageTurn);
    option->value = kept;
}

TEST_F(RoutingFixture, DeferredShowRunsOnceWhenItsTimerFires) {
    CViewCutPage* page = NewPage();
    StockInfo stock{};
    stock.m_code.m_wMarket = 0x1101;
    std::memcpy(stock.m_code.m_szCode, "600010", 6);
    page->ArmDeferredShow(&stock, 50);
    ASSERT_TRUE(page->DeferredShowPending());
    // The page picks the timer id, so the test has to ask for it before it can send the matching
    // WM_TIMER.
    const UINT_PTR timer = page->DeferredShowTimer();
    // Both timers arrive through the same message and are told apart by id alone, so this one must
    // not equal the page turn's 29803.
    EXPECT_NE(29803u, timer);
    stock.m_code.m_wMarket = 0;  // the page keeps its own copy
    page->SendMessage(WM_TIMER, timer, 0);
    // Firing disarms the deferred show, so a further tick would find nothing pending.
    EXPECT_FALSE(page->DeferredShowPending());
    EXPECT_EQ(0x1101, GetCurrentStockCodeRecord()->m_code.m_wMarket);
    EXPECT_EQ(0, std::memcmp(GetCurrentStockCodeRecord()->m_code.m_szCode, "600010", 6));
}

TEST_F(RoutingFixture, MainPageQuestions) {
    CViewCutPage* chart = NewPage();
    CViewCutPage* table = NewPage();
    EXPECT_FALSE(chart->IsMainPage());
    chart->m_nContentKind = 4;  // K-line: a chart page, no main page
    table->m_nContentKind = 1;  // quote table
    EXPECT_FALSE(chart->IsMainPage());
    EXPECT_TRUE(table->IsMainPage());
    // The question covers the pages beside this one: table is a main page itself, but chart is not
    // yet.
    EXPECT_FALSE(table->AllSiblingsMain());
    chart->m_bSideablePanel = TRUE;  // its own partner target
    // chart still has content kind 4, so the new answer comes from m_bSideablePanel alone. It also
    // turns AllSiblingsMain true for table.
    EXPECT_TRUE(chart->IsMainPage());
    EXPECT_TRUE(table->AllSiblingsMain());
    EXPECT_FALSE(table->HasSplitWindow());
    EXPECT_FALSE(table->IsCollapsedPane());
    // 0xFFFF is the answer of a page that was given no link.
    EXPECT_EQ(0xFFFF, table->GetLinkNumber());
}

TEST_F(RoutingFixture, SingleCutAndDividedPagesDrawNothingThemselves) {
    CViewCutPage* page = NewPage();
    std::vector<std::string> drawn;
    FakeObject* object = AddFake(page, CRect(0, 0, 50, 50), "object");
    object->log = &drawn;
    CRecordingDC dc(300, 200);
    page->OnDraw(&dc);
    EXPECT_EQ(1u, drawn.size());
    // The same object now serves as main cut, so the unchanged count means that the page's own
    // drawing step was left out, not that the object had gone.
    page->m_pMainCut = object;
    page->OnDraw(&dc);
    EXPECT_EQ(1u, drawn.size());
}

TEST_F(RoutingFixture, LayoutGivesTheCurrentObjectTheDrawingArea) {
    CViewCutPage* page = NewPage();
    // The rectangle starts as a single unit, so the new size can only come from the layout.
    MouseObject* cut = Cut(page, CRect(0, 0, 1, 1));
    page->MoveWindow(0, 0, 192, 96);
    // The 192 by 96 pixel window gives 192 * 100 / 96 = 200 by 100 logical units.
    EXPECT_EQ(CRect(0, 0, 200, 100), cut->m_rect);
    // LayoutCuts takes a rectangle that is already logical, so it is stored without scaling.
    page->LayoutCuts(CRect(10, 10, 20, 20));
    EXPECT_EQ(CRect(10, 10, 20, 20), cut->m_rect);
}

TEST_F(PageFixture, PlaceholderPagesArePageViewsAndTheirObjectsAnswerTheSaveQueries) {
    auto* view = NewPage<CViewFinanceAnalysis>();
    // Going through CView and back with dynamic_cast tests the type at run time, as code that
    // holds a plain view pointer would have to.
    auto* page = dynamic_cast<CViewCutPage*>(static_cast<CView*>(view));
    ASSERT_NE(page, nullptr);
    CVqView* host = view;
    EXPECT_TRUE(host->QueryHostedObject(4));
    // Refusals are listed by query number, so refusing 4 leaves 5 allowed.
    view->m_refusedQueries = {4};
    EXPECT_FALSE(host->QueryHostedObject(4));
    EXPECT_TRUE(host->QueryHostedObject(5));

    struct Refusing : FakeObject {
        // This object refuses 5 while the page itself does not, so the final check shows that a
        // refusal by the current object is enough.
        BOOL QueryHostedObject(int query) override { return query != 5; }
    };
    auto refusing = std::make_unique<Refusing>();
    view->m_pCurrentCut = view->AddObject(std::move(refusing));
    EXPECT_FALSE(host->QueryHostedObject(5));
}

}  // namespace
