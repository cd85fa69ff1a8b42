// The chart host: which cut a page request shows, periods, stock stepping,
// linked hosts, going back, the background and the bitmap blit.
#include <gtest/gtest.h>

#include "TestPageView.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"

using namespace charttest;
using marketfixtures::MakeCode;

namespace {

// Fixture for the tests that need stocks in the market tables. SetUp loads one index and two
// shares and gives the host its data owner. Tests that need neither use plain TEST and a host of
// their own.
class ChartHostTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because applying the section and building the profile path
        // both come after it and rely on what it prepares.
        MarketTest::SetUp();
        // Shanghai: an index kind and a share kind.
        const std::string section = marketfixtures::BuildSection(
            0x1100, 20240105, {marketfixtures::MakeKind("I", 0x1100, 0, 1), marketfixtures::MakeKind("A", 0x1101, 1, 2)},
            {MakeCode(0x1100, "1A0001", "上证指数"), MakeCode(0x1101, "600000", "浦发银行"),
             MakeCode(0x1101, "600001", "邯郸钢铁")});
        // A failed ASSERT leaves SetUp here and the test body is skipped, so no test runs against
        // missing stocks.
        ASSERT_EQ(marketfixtures::Apply(section, 3), 1);
        host.SetDataOwner(&owner);
        // The background style is written to the main profile.
        profile = home + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
    }
    void TearDown() override {
        // The background style belongs to the class, not to a host, so it outlasts the fixture.
        // Without this reset the end colour of 200 set in one test would carry over into the next.
        CVqView::ResetBackgroundStyleForTesting();
        SetMainProfilePath("CorvelStar.ini");
        MarketTest::TearDown();
    }
    // Zero comes first so that fields not named here hold no leftovers. The page kind goes into
    // m_lId; m_lKind is a separate field, where the host keeps the period.
    static CStockParam Request(LONG kind, WORD market, const char* code) {
        CStockParam r;
        r.Zero();
        r.m_lId = kind;
        r.m_code.m_wMarket = market;
        r.m_code.SetCodeText(code);
        return r;
    }
    // Declared before host on purpose: members are destroyed in reverse order, so the owner is
    // still there while the host that was given its address is torn down.
    TestDataOwner owner;
    TestPageView host;
    std::string profile;
};

// The page kind follows the stock, not only the request. Kind 105 with the index 1A0001 is stored
// as 36, and kind 36 with the share 600000 ends as the K-line page. Both pages use one cut.
TEST_F(ChartHostTest, IndexKLineRequestShowsTheKLineCutMadeOnce) {
    ScopedCutCreator klines(CutKind::KLine);
    EXPECT_EQ(host.ShowPage(Request(105, 0x1100, "1A0001"), TRUE, TRUE, 0, FALSE), 1);
    EXPECT_EQ(host.GetPageStateValue(), kPageIndexKLine);
    EXPECT_EQ(host.GetPageRequest().m_lId, 36);
    CVqDrawObj* cut = host.GetCurrentCut();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut, host.GetKLineCut(kPageIndexKLine));
    EXPECT_EQ(owner.refreshes, 1);

    EXPECT_EQ(host.ShowPage(Request(36, 0x1101, "600000"), TRUE, TRUE, 0, FALSE), 1);
    EXPECT_EQ(host.GetPageStateValue(), kPageKLine);  // a stock: 105
    EXPECT_EQ(host.GetCurrentCut(), cut);
    EXPECT_EQ(klines.made, 1);
    auto* test = static_cast<TestCut*>(cut);
    // Two shows bind the same cut twice but count as one change of stock.
    EXPECT_EQ(test->bindings, 2);
    EXPECT_EQ(test->stockChanges, 1);
    EXPECT_EQ(std::string(host.GetCurrentStock()->GetCode()), "600000");
}

// Each request stops at a different point and leaves different traces: kind 35 is stored but sets
// no page state, kind 96 sets the state without a cut, and an unknown stock leaves even the stored
// request alone.
TEST_F(ChartHostTest, RequestsThatShowNothing) {
    // Kind 35 is taken and ends there.
    EXPECT_EQ(host.ShowPage(Request(35, 0x1101, "600000"), TRUE, TRUE, 0, FALSE), 0);
    EXPECT_EQ(host.GetPageRequest().m_lId, 35);
    EXPECT_EQ(host.GetPageStateValue(), kPageNone);
    EXPECT_EQ(owner.refreshes, 0);
    // A kind without a page class yet takes the request and shows nothing.
    EXPECT_EQ(host.ShowPage(Request(96, 0x1101, "600000"), TRUE, TRUE, 0, FALSE), 1);
    EXPECT_EQ(host.GetPageStateValue(), kPageIntraday);
    EXPECT_EQ(host.GetCurrentCut(), nullptr);
    // An unknown stock changes nothing.
    EXPECT_EQ(host.ShowPage(Request(105, 0x1101, "699999"), TRUE, TRUE, 0, FALSE), 0);
    // Still 96 from the request before, so the stock is looked up before the stored request is
    // overwritten.
    EXPECT_EQ(host.GetPageRequest().m_lId, 96);
    // Without a data owner nothing is taken.
    TestPageView lonely;
    EXPECT_EQ(lonely.ShowPage(Request(105, 0x1101, "600000"), TRUE, TRUE, 0, FALSE), 0);
    EXPECT_EQ(lonely.GetPageRequest().m_lId, 0);
}

TEST_F(ChartHostTest, IntradayCutsAreMadeWithTheStockPageFlags) {
    ScopedCutCreator intraday(CutKind::Intraday);
    // The last argument overrides the K-line kind 105 of the request, and the FALSE in third place
    // is what keeps the data owner from being refreshed.
    host.ShowPage(Request(105, 0x1101, "600000"), TRUE, FALSE, 0, TRUE);  // forced intraday
    EXPECT_EQ(host.GetPageStateValue(), kPageIntraday);
    EXPECT_EQ(intraday.lastFlags, 0x3000);
    EXPECT_EQ(owner.refreshes, 0);  // not activated
}

TEST(ChartHostPeriods, NextAndPrevious) {
    TestPageView host;
    // Pairs of period and expected successor. Periods run in a ring from 1 to 9, so 9 goes to 1;
    // values outside the ring, such as 0 and 10, fall back to 6.
    const int next[][2] = {{1, 2}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 1}, {10, 6}, {0, 6}};
    for (const auto& c : next) EXPECT_EQ(host.NextPeriod(c[0]), c[1]) << c[0];
    const int previous[][2] = {{1, 9}, {2, 1}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 6}};
    for (const auto& c : previous) EXPECT_EQ(host.PreviousPeriod(c[0]), c[1]) << c[0];
    // The high byte is preset to show that SetPeriod keeps it: 0x7F000000 with period 8 becomes
    // 0x7F030008, the period in the low word and 3 in the byte above it.
    host.GetPageRequest().m_lKind = 0x7F000000;
    host.SetPeriod(8);
    EXPECT_EQ(host.GetPeriod(), 8);
    EXPECT_EQ(static_cast<DWORD>(host.GetPageRequest().m_lKind), 0x7F030008u);
    // A period of -1 stands for the host's own, which is 8 here, so the answer is 9.
    EXPECT_EQ(host.NextPeriod(-1), 9);
}

TEST_F(ChartHostTest, SteppingWrapsBothWays) {
    std::vector<StockInfo*> stocks;
    for (const char* code : {"600000", "600001"}) {
        const StockCode c = marketfixtures::Code(0x1101, code);
        stocks.push_back(FindStock(&c, false));
    }
    owner.stocks = stocks;
    const CStockParam request = Request(105, 0x1101, "600001");
    // With no list given the host asks the data owner for one, which is the single request checked
    // below. The index -1 leaves the position to be found from the request's stock: 600001 is
    // entry 1, the last.
    EXPECT_EQ(host.SetSteppingList(&request, nullptr, -1), 1);
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_EQ(owner.requests[0].m_lKind, 256);
    EXPECT_EQ(host.StepStock(nullptr, TRUE), stocks[0]);   // last -> first
    EXPECT_EQ(host.StepStock(nullptr, FALSE), stocks[1]);  // first -> last
    // The host gets a reference to its own list. Emptying the list before copying from the
    // argument would lose every entry.
    EXPECT_EQ(host.SetSteppingList(&request, &host.GetSteppingList(), 5), 1);  // its own list: unchanged
    EXPECT_EQ(host.SetSteppingList(nullptr, nullptr, 0), 0);

    // Without a list the data owner gives the neighbours.
    host.ClearSteppingList();
    // Only the forward neighbour is set. A null stock gives no place to start from once the list
    // is gone, so that step returns null.
    owner.next = stocks[1];
    EXPECT_EQ(host.StepStock(stocks[0], TRUE), stocks[1]);
    EXPECT_EQ(host.StepStock(nullptr, TRUE), nullptr);
}

TEST_F(ChartHostTest, LinkedHostSharesTheOtherKLineCutUntilItIsGone) {
    ScopedCutCreator klines(CutKind::KLine);
    // Held by pointer so the test can destroy this host halfway through while the linked one lives
    // on.
    auto other = std::make_unique<TestPageView>();
    TestDataOwner otherOwner;
    other->SetDataOwner(&otherOwner);
    other->ShowPage(Request(105, 0x1101, "600000"), TRUE, TRUE, 0, FALSE);
    CVqDrawObj* shared = other->GetCurrentCut();
    ASSERT_NE(shared, nullptr);

    EXPECT_EQ(host.LinkTo(other.get()), 1);
    // A null link is refused and does not undo the link just made: the next ShowPage still takes
    // the other host's cut.
    EXPECT_EQ(host.LinkTo(nullptr), 0);
    host.ShowPage(Request(105, 0x1101, "600001"), TRUE, TRUE, 0, FALSE);
    EXPECT_EQ(host.GetCurrentCut(), shared);
    EXPECT_EQ(klines.made, 1);
    // The shared cut is not entered as the host's own, so ownership stays with the other host.
    EXPECT_EQ(host.GetOwnCut(CutKind::KLine), nullptr);

    // Destroying the other host frees the shared cut. The linked host must drop its pointer at
    // that moment, or its current cut would point to freed memory.
    other.reset();
    EXPECT_EQ(host.GetCurrentCut(), nullptr);
    EXPECT_EQ(host.GetKLineCut(kPageKLine), nullptr);
    host.ShowPage(Request(105, 0x1101, "600000"), TRUE, TRUE, 0, FALSE);
    EXPECT_EQ(klines.made, 2);  // its own now
    EXPECT_EQ(host.GetCurrentCut(), host.GetOwnCut(CutKind::KLine));
}

TEST_F(ChartHostTest, GoBackShowsThePreviousRequestOrHidesTheCursor) {
    ScopedCutCreator klines(CutKind::KLine);
    EXPECT_EQ(host.GoBack(), 0);  // nothing shown
    // Each TestCut gets this counter's address, and the checks read it as the number of cuts still
    // alive.
    int alive = 0;
    // Two pages in the history; the second one is shown.
    host.AddHistoryEntry(Request(105, 0x1101, "600000"), nullptr, std::make_unique<TestCut>(&alive));
    host.AddHistoryEntry(Request(105, 0x1101, "600001"), nullptr, std::make_unique<TestCut>(&alive));
    auto* shown = static_cast<TestCut*>(host.GetHistory().back()->cut.get());
    // Set by hand, without ShowPage, so that the newest history entry counts as the page on screen
    // and no K-line cut is made yet.
    host.m_pCurrentCut = shown;

    shown->cursorShown = true;
    // Going back works in two stages. While the cursor is shown the call only hides it and still
    // returns 1; the history is touched by the next call.
    EXPECT_EQ(host.GoBack(), 1);  // only the cursor goes
    EXPECT_EQ(host.GetHistory().size(), 2u);
    EXPECT_EQ(alive, 2);

    // With the cursor gone, one entry leaves the history together with its cut, so both counts
    // fall from 2 to 1. The request for 600000 is then shown in a K-line cut of the host's own.
    EXPECT_EQ(host.GoBack(), 1);
    EXPECT_EQ(std::string(host.GetPageRequest().GetCodeText()), "600000");
    EXPECT_EQ(host.GetHistory().size(), 1u);
    EXPECT_EQ(alive, 1);  // the entry taken was freed with its cut
    auto* kline = static_cast<TestCut*>(host.GetCurrentCut());
    ASSERT_EQ(kline, host.GetOwnCut(CutKind::KLine));
    EXPECT_EQ(kline->refreshes, 1);
    EXPECT_EQ(host.GoBack(), 0);  // the K-line cut has no history entry
}

TEST_F(ChartHostTest, BackgroundStyleWritesOnlyWhatChanged) {
    // A value of -1 means leave this setting as it is, so only the end colour is changed and
    // written.
    CVqView::SetBackgroundStyle(-1, -1.0f, 200.0f, -1);
    char text[32];
    GetPrivateProfileString("ColorJJ", "EndColor", "", text, sizeof text, profile.c_str());
    EXPECT_STREQ(text, "200");
    // The default text "none" comes back only if the key is absent, which proves that the
    // unchanged settings were not written at all.
    for (const char* key : {"nWay", "StartColor", "bBKColor"}) {
        GetPrivateProfileString("ColorJJ", key, "none", text, sizeof text, profile.c_str());
        EXPECT_STREQ(text, "none") << key;
    }
    int direction, solid;
    float start, end;
    CVqView::GetBackgroundStyle(direction, start, end, solid);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(end, 200.0f);
}

TEST_F(ChartHostTest, SolidAndGradientBackgrounds) {
    CRecordingDC dc(60, 40);
    // A marker colour that differs from the background, so a pixel the drawing did not touch can
    // be recognised.
    dc.FillSolidRect(0, 0, 60, 40, RGB(1, 2, 3));
    // Right and bottom are exclusive: the last painted pixel is (29, 19), while column 30 and row
    // 20 keep the marker colour.
    host.DrawBackground(&dc, CRect(10, 10, 30, 20));
    const COLORREF back = CVqView::GetBackgroundColour();
    EXPECT_EQ(dc.GetPixel(10, 10), back);
    EXPECT_EQ(dc.GetPixel(29, 19), back);
    EXPECT_EQ(dc.GetPixel(30, 19), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(29, 20), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(9, 10), RGB(1, 2, 3));

    // The final 0 turns the solid fill off. Direction 1 runs the colours from left to right, so
    // red grows with x.
    CVqView::SetBackgroundStyle(1, static_cast<float>(RGB(0, 0, 0)), static_cast<float>(RGB(200, 0, 0)), 0);
    host.DrawBackground(&dc, CRect(0, 0, 50, 10));
    EXPECT_EQ(dc.GetPixel(0, 5), RGB(0, 0, 0));
    // Over 50 columns the last one has index 49, and 200 * 49 / 50 gives 196.
    EXPECT_EQ(dc.GetPixel(49, 5), RGB(196, 0, 0));  // one step short of the end colour
    EXPECT_LT(GetRValue(dc.GetPixel(20, 5)), GetRValue(dc.GetPixel(30, 5)));

    dc.m_bPrinting = TRUE;
    dc.FillSolidRect(0, 0, 60, 40, RGB(1, 2, 3));
    host.DrawBackground(&dc, CRect(0, 0, 60, 40));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(1, 2, 3));  // nothing while printing
}

TEST(ChartHostDrawing, BlitCopiesExactlyItsRectangle) {
    TestPageView host;
    {
        // The inner block ends the window DC and the memory DC before the blit, so the bitmap is
        // free for the host to select.
        CClientDC window(&host.window);
        window.FillSolidRect(0, 0, 200, 200, RGB(0, 0, 255));
        host.GetOffscreenBitmap().CreateCompatibleBitmap(&window, 200, 200);
        CDC memory;
        memory.CreateCompatibleDC(&window);
        CBitmap* old = memory.SelectObject(&host.GetOffscreenBitmap());
        memory.FillSolidRect(0, 0, 200, 200, RGB(0, 255, 0));
        // GDI lets a bitmap be selected into one DC at a time, so the old one is put back before
        // the host uses the off-screen bitmap.
        memory.SelectObject(old);
    }
    // The window is blue and the bitmap green, so green marks exactly what was copied: columns 20
    // to 59 and rows 30 to 49.
    host.BlitBitmap(CRect(20, 30, 60, 50));
    CClientDC window(&host.window);
    EXPECT_EQ(window.GetPixel(20, 30), RGB(0, 255, 0));
    EXPECT_EQ(window.GetPixel(59, 49), RGB(0, 255, 0));
    EXPECT_EQ(window.GetPixel(60, 49), RGB(0, 0, 255));
    EXPECT_EQ(window.GetPixel(59, 50), RGB(0, 0, 255));
    EXPECT_EQ(window.GetPixel(19, 30), RGB(0, 0, 255));
}

TEST(ChartHostObjects, ListsStatesAndKeyRecords) {
    TestPageView host;
    CVqDrawObj a, b;
    host.AddObject(&a);
    // Adding the same object again is ignored, which keeps the list at two entries after three
    // calls.
    host.AddObject(&a);
    host.AddObject(&b);
    EXPECT_EQ(host.GetObjectList().size(), 2u);
    host.SetObjectState(0x40, FALSE);
    EXPECT_TRUE(a.TestState(0x40) && b.TestState(0x40));
    host.ClearObjectState(0x40, TRUE);  // no current cut: nothing
    EXPECT_TRUE(a.TestState(0x40));
    host.RemoveObject(&a);
    EXPECT_EQ(host.GetObjectList(), std::vector<CVqDrawObj*>{&b});
    host.SetKeyRecord(33, &a, 1, 2, 3);
    // A second record under the same key replaces the first, so key 33 now leads to b.
    host.SetKeyRecord(33, &b, 4, 5, 6);
    ASSERT_NE(host.GetKeyRecord(33), nullptr);
    EXPECT_EQ(host.GetKeyRecord(33)->object, &b);
    EXPECT_EQ(host.GetKeyRecord(34), nullptr);
    EXPECT_EQ(host.TestHostFlag(0xFF), 0x30u);
    host.SetHostFlag(0x1000000, TRUE);
    EXPECT_TRUE(host.IsAlternateLayout());
    // A null entry is a redraw of the whole page, not of one object, and it is the only redraw
    // this test has caused so far.
    EXPECT_EQ(host.redrawn, std::vector<CVqBase*>{nullptr});
    EXPECT_EQ(host.DispatchHotKey(VK_F5 << 16, 0, 0, 0), 0);
}

}  // namespace

namespace {

TEST_F(ChartHostTest, InformationPathRequestOfThePageKind) {
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    StockInfo* stock = FindStock(&code, false);
    ASSERT_NE(stock, nullptr);
    SetCurrentInfoProvider("测试资讯", false);
    const CString ini = GetDirectory(DIR_SETTING) + "infopath.ini";
    // The folder has to exist before the next call, since writing a profile string creates a
    // missing file but not a missing directory.
    CreateDirectoryPath(GetDirectory(DIR_SETTING), TRUE);
    WritePrivateProfileString("测试资讯", "上证盘后资讯路径", "after\\%s.txt;a;b", ini);
    RequestPacketList packets;
    // The three refusals have different causes: kind 97 has no key, kind 96 has a key but no path
    // in the file, and the third has no stock. None of them may leave a packet behind.
    EXPECT_EQ(host.BuildInfoPathRequest(stock, 7, 97, packets), 0);  // no key for this kind
    EXPECT_EQ(host.BuildInfoPathRequest(stock, 7, 96, packets), 0);  // no path for the intraday key
    EXPECT_EQ(host.BuildInfoPathRequest(nullptr, 7, 105, packets), 0);
    EXPECT_TRUE(packets.empty());
    ASSERT_EQ(host.BuildInfoPathRequest(stock, 7, 105, packets), 1);
    ASSERT_EQ(packets.size(), 1u);
    // The packet opens with the word 0x0502, and the byte after it carries the 7 passed as the
    // second argument.
    EXPECT_EQ(LoadUnaligned<WORD>(packets[0].data()), 0x0502);
    EXPECT_EQ(packets[0][2], 7);
    // The provider is set outside the fixture's own members, so the test clears it itself to keep
    // it from later tests.
    SetCurrentInfoProvider("", false);
}

}  // namespace
