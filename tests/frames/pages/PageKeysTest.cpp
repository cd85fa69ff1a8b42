// The page view's keyboard: frame keys, hot keys replacing built-in keys,
// the page keys' changes of the description, the keyboard wizard's Enter
// and the stock-information key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/HotKeyTable.h"
#include "app/Environment.h"
#include "app/PendingKeyInput.h"
#include "comm/RequestMirror.h"
#include "app/StockLabel.h"
#include "data/StockInfo.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKeys.h"
#include "pages/info/ViewInfo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;
using pagetest::PageFramesFixture;

// A page frame that keeps the keys and the browse requests it is sent.
class KeyFrame : public CVqChildFrame {
public:
    std::vector<std::pair<UINT, LPARAM>> keys;
    std::vector<UINT> commands;
    std::vector<std::pair<int, std::string>> browses;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        if (message == WM_KEYDOWN) keys.emplace_back(static_cast<UINT>(wParam), lParam);
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (message == dragData && wParam == 4117) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            browses.emplace_back(label->m_lId, label->m_szLabel);
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

class PageKeysTest : public PageFramesFixture<> {
protected:
    void SetUp() override {
        PageFramesFixture::SetUp();
        home = testsupport::MakeScratchDir("pagekeys");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
        keyFrame = new KeyFrame;
        ASSERT_TRUE(keyFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 600, 400), main));
        main->MDIActivate(keyFrame);
        page = NewPage(keyFrame);
        keyFrame->m_hCurrentPage = page->GetSafeHwnd();
        keyFrame->SetActiveView(page);
        page->SetPageRequest(Description(105, 6, 0x1101, "600000"));
        report = PageIn(26201);
        ClearHotKeyTable();
        QuickBlockNames().clear();
        ClearPendingKeyInput();
    }
    void TearDown() override {
        ClearHotKeyTable();
        QuickBlockNames().clear();
        ClearPendingKeyInput();
        ReleaseSimulatedKeys();
        ClearMarkets();
        PageFramesFixture::TearDown();
    }
    // A page in a frame of its own that the template's page opening finds.
    CViewCutPage* PageIn(int templateId) {
        CViewCutPage* p = PageInNewFrame(templateId);
        main->MDIActivate(keyFrame);
        return p;
    }
    void Key(UINT key) { page->SendMessage(WM_KEYDOWN, key, 0); }
    int Enter(const char* text) {
        GetPendingKeyInput().SetText(text);
        return page->OnKeyEnter(nullptr);
    }
    LONG Kind() { return page->GetPageRequest().m_lId; }
    LONG Flags() { return page->GetPageRequest().m_lKind; }
    std::string Code() { return page->GetPageRequest().m_code.GetCode().GetString(); }

    std::string home;
    KeyFrame* keyFrame = nullptr;
    CViewCutPage* page = nullptr;
    CViewCutPage* report = nullptr;
};

TEST_F(PageKeysTest, F5TogglesIntradayAndTechnicalAnalysis) {
    Key(VK_F5);
    EXPECT_EQ(96, Kind());
    EXPECT_EQ(48, Flags() & 0xFF);
    EXPECT_EQ("600000", Code());
    Key(VK_F5);
    EXPECT_EQ(105, Kind());
    EXPECT_EQ(6, Flags() & 0xFF);
    // An index page goes to the index K-line; 24 and 33-35 stay.
    page->SetPageRequest(Description(20, 0x0100, 0x1100, "1A0001"));
    EXPECT_EQ(1, page->OnKeyToggleChart(nullptr));
    EXPECT_EQ(36, Kind());
    EXPECT_EQ(0x0106, Flags());
    page->SetPageRequest(Description(24, 0, 0x1100, "1A0001"));
    EXPECT_EQ(0, page->OnKeyToggleChart(nullptr));
}

TEST_F(PageKeysTest, IndexPagesStepAndCycleTheirGroups) {
    struct Step {
        int kind;
        bool next;
        int result;
    };
    for (const Step& s : std::vector<Step>{{20, true, 24},  {16, false, 34}, {34, true, 16}, {17, true, 19},
                                           {26, true, 28},  {29, true, 33},  {19, false, 17}, {24, false, 20},
                                           {28, false, 26}, {33, false, 29}, {22, true, 24},  {22, false, 20}, {18, true, 19},
                                           {31, false, 29}, {15, true, 0}})
        EXPECT_EQ(s.result, StepIndexKind(s.kind, s.next)) << s.kind << " " << s.next;
    // "/" on Shanghai 23 wraps to 17; Delete on 17 goes back to 23.
    page->SetPageRequest(Description(23, 0, 0x1100, "1A0001"));
    Key(VK_DIVIDE);
    EXPECT_EQ(17, Kind());
    Key(VK_DELETE);
    EXPECT_EQ(23, Kind());
    EXPECT_EQ(27, StepIndexGroup(0x1200, 26, true));
    EXPECT_EQ(0, StepIndexGroup(0x1200, 17, true));
    // Report pages and other kinds: nothing.
    page->SetPageRequest(Description(130, 0x8100, 0x1101, ""));
    EXPECT_EQ(0, page->OnKeyNextIndex(nullptr));
    page->SetPageRequest(Description(272, 0, 0x1101, ""));
    EXPECT_EQ(1, page->OnKeyEnd(nullptr));
}

TEST_F(PageKeysTest, PeriodKeysStepThroughThePeriods) {
    for (int p = 1; p <= 10; ++p) {
        const int next[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 6};
        const int previous[] = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 6};
        EXPECT_EQ(next[p], NextPeriodCode(p)) << p;
        EXPECT_EQ(previous[p], PreviousPeriodCode(p)) << p;
    }
    Key(VK_F8);
    EXPECT_EQ(105, Kind());
    EXPECT_EQ(7, Flags() & 0xFFFF);
    EXPECT_EQ(3, (Flags() >> 16) & 0xFF);
    Key(VK_F7);
    Key(VK_F7);
    EXPECT_EQ(5, Flags() & 0xFFFF);
}

TEST_F(PageKeysTest, StockKeysOnALinkedPageAnnounceTheStockAfterADelay) {
    page->SetHostFlag(2, FALSE);  // partner-linked, without a partner
    Key('A');                     // no stock key
    EXPECT_FALSE(page->DeferredShowPending());
    Key(VK_F7);
    EXPECT_TRUE(page->DeferredShowPending());
    page->DisarmDeferredShow();
    // Not linked: nothing is announced.
    page->ClearHostFlag(2, FALSE);
    Key(VK_F8);
    EXPECT_FALSE(page->DeferredShowPending());
}

// A key of the shortcut-key table: an entry with the key and its modifiers.
void Bind(uint16_t key, uint16_t modifiers, int action) {
    HotKeyEntry entry(action, "key");
    entry.code = HotKeyCode{modifiers, key};
    RegisterHotKeyEntry(entry);
}

TEST_F(PageKeysTest, FrameKeysSkipTheHotKeysAndABindingReplacesTheBuiltInKey) {
    Bind(VK_F1, kHotKeyCtrl, 5);  // never reached
    SimulateKeyDown(page, VK_CONTROL);
    Key(VK_F1);
    SimulateKeyUp(page, VK_CONTROL);
    std::vector<LPARAM> f1;
    for (const auto& [key, lParam] : keyFrame->keys)
        if (key == VK_F1) f1.push_back(lParam);
    EXPECT_EQ(std::vector<LPARAM>{reinterpret_cast<LPARAM>(page)}, f1);
    EXPECT_NE(130, report->GetPageRequest().m_lId);  // the bound action did not run

    // F5 bound to End: End answers 0 on a K-line page, and F5's switch is gone.
    Bind(VK_F5, 0, 10);
    Key(VK_F5);
    EXPECT_EQ(105, Kind());
    ClearHotKeyTable();
    Key(VK_F5);  // the table empty: the built-in key
    EXPECT_EQ(96, Kind());

    Key(VK_INSERT);
    Key(VK_F12);
    EXPECT_EQ((std::vector<UINT>{29997, 28912}), keyFrame->commands);
}

// Bound actions run on the page: Ctrl+F5 bound to the tick details opens
// them and ends the key there; an action beyond the sixteen is no binding;
// of two entries with one key the later one's action runs.
TEST_F(PageKeysTest, TheTableRunsTheBoundActionAndLeavesOtherKeysToThePage) {
    Bind(VK_F5, kHotKeyCtrl, 0);
    EXPECT_EQ(page->DispatchHotKey(PageKeyWord(VK_F5, false, true, false), 1, 0, 0), 1024);
    EXPECT_EQ(page->DispatchHotKey(PageKeyWord(VK_F5, false, false, false), 1, 0, 0), kNoHotKeyBinding);
    Bind(VK_F9, 0, 20);
    EXPECT_EQ(page->DispatchHotKey(PageKeyWord(VK_F9, false, false, false), 1, 0, 0), kNoHotKeyBinding);
    Bind(VK_F9, 0, 5);
    EXPECT_EQ(HotKeyActionOf(PageKeyWord(VK_F9, false, false, false)), 5);
}

// A page whose keys belong to the frame's active page.
class ForwardingPage : public CViewCutPage {
public:
    BOOL HasKeyForwardHook() override { return TRUE; }
};

TEST_F(PageKeysTest, HistoryObjectsAndForwardingPagesKeepThePageKeysAway) {
    // A history-day object: no F5 switch; Esc hides the history window.
    pagetest::FakeObject* history = pagetest::AddFake(page, CRect(0, 0, 300, 200));
    page->m_pCurrentCut = history;
    history->SetState(0x800000);
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, "历史", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), main, 900));
    HistoryWindowSlot() = &window;
    EXPECT_EQ(0, page->HandleKeyDown(VK_F5, 1, 0));
    EXPECT_EQ(105, Kind());
    EXPECT_TRUE(window.IsWindowVisible());
    page->HandleKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(window.IsWindowVisible());
    HistoryWindowSlot() = nullptr;

    // The history viewer's host: its objects take the keys they know.
    history->ClearState(0x800000);
    history->keyAnswer = 1;
    page->SetHostMode(2);
    EXPECT_EQ(1, page->HandleKeyDown(VK_F5, 1, 0));
    EXPECT_EQ(105, Kind());
    page->SetHostMode(1);
    page->m_pCurrentCut = nullptr;

    // An unlinked forwarding page hands F5 to the active page.
    auto* forwarding = NewPage<ForwardingPage>(keyFrame);
    forwarding->SetPageRequest(Description(105, 6, 0x1101, "600036"));
    forwarding->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(96, Kind());
    EXPECT_EQ(105, forwarding->GetPageRequest().m_lId);
    keyFrame->m_hCurrentPage = forwarding->GetSafeHwnd();  // the active page itself: nothing
    EXPECT_EQ(0, forwarding->HandleKeyDown(VK_F5, 1, 0));
    EXPECT_EQ(105, forwarding->GetPageRequest().m_lId);
}

// A paging or sub-figure key the chart objects leave goes to the current
// chart region's page keys (the intraday page's sub-figures, paging through
// stocks); a key an object takes does not, nor does any other key.
TEST_F(PageKeysTest, KeysTheObjectsLeaveGoToTheRegionsPageKeys) {
    pagetest::FakeObject* region = pagetest::AddFake(page, CRect(0, 0, 300, 200));
    page->m_pCurrentCut = region;
    region->pageKeyAnswer = 1;
    for (UINT key : {UINT{VK_END}, UINT{VK_MULTIPLY}, UINT{VK_NEXT}, UINT{VK_TAB}}) {
        region->keys.clear();
        region->pageKeys.clear();
        EXPECT_EQ(1, page->HandleKeyDown(key, 1, 0)) << key;
        EXPECT_EQ(region->keys, std::vector<UINT>{key});
        EXPECT_EQ(region->pageKeys, std::vector<UINT>{key});
    }
    region->keyAnswer = 1;
    region->pageKeys.clear();
    page->HandleKeyDown(VK_END, 1, 0);
    EXPECT_TRUE(region->pageKeys.empty()) << "the object took it";
    // Neither takes it: not handled; other keys never reach the page keys.
    region->keyAnswer = 0;
    region->pageKeyAnswer = 0;
    EXPECT_EQ(0, page->HandleKeyDown(VK_HOME, 1, 0));
    region->pageKeys.clear();
    region->pageKeyAnswer = 1;
    EXPECT_EQ(0, page->HandleKeyDown('A', 1, 0));
    EXPECT_TRUE(region->pageKeys.empty());
    page->m_pCurrentCut = nullptr;
}

// F1 and F2 on a K-line page show the related detail tables of its stock
// in the detail page; the chart page keeps its own description.
TEST_F(PageKeysTest, F1AndF2ShowTheRelatedDetailTables) {
    CViewCutPage* detail = PageIn(26023);
    page->SetPageRequest(Description(105, 6, 0x1101, "600000"));
    Key(VK_F1);
    EXPECT_EQ(101, detail->GetPageRequest().m_lId);
    Key(VK_F2);
    EXPECT_EQ(98, detail->GetPageRequest().m_lId);
    EXPECT_EQ("600000", std::string(detail->GetPageRequest().m_code.GetCode().GetString()));
    EXPECT_EQ(105, Kind());
}

TEST_F(PageKeysTest, F6ShowsTheOwnBlockInTheReportPage) {
    GetEnvironment()->m_currentBlockName = "";
    Key(VK_F6);
    GetEnvironment()->m_currentBlockName = "自选板块";
    const CStockParam& shown = report->GetPageRequest();
    EXPECT_EQ(130, shown.m_lId);
    EXPECT_EQ(0x8300, shown.m_lKind);
    EXPECT_EQ("自选板块", std::string(shown.GetName32().GetString()));
    EXPECT_EQ(105, Kind());  // the page itself keeps its description
}

TEST_F(PageKeysTest, EnterOfNumbersRunsQuickKeysAndPageKeys) {
    EXPECT_EQ(241, Enter("01"));
    EXPECT_EQ(242, Enter("02"));
    // Enter turns 241 into F1: the detail page shows the K-line's daily
    // trade detail of the stock.
    CViewCutPage* detail = PageIn(26023);
    GetPendingKeyInput().SetText("01");
    Key(VK_RETURN);
    EXPECT_EQ(101, detail->GetPageRequest().m_lId);
    EXPECT_EQ("600000", std::string(detail->GetPageRequest().m_code.GetCode().GetString()));

    EXPECT_EQ(6, Enter("1"));
    EXPECT_EQ(130, report->GetPageRequest().m_lId);
    EXPECT_EQ(0x8100, report->GetPageRequest().m_lKind);
    EXPECT_EQ(0x1101, report->GetPageRequest().m_code.m_wMarket);
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));

    // "05" posts F5 with Alt's flags to the page.
    EXPECT_EQ(1024, Enter("05"));
    ProcessPendingEvents();
    EXPECT_EQ(96, Kind());

    EXPECT_EQ(0, Enter("51"));  // no quick blocks
    QuickBlockNames() = {"A"};
    const WORD counter = page->GetPageRequest().m_code.m_wMarket;
    EXPECT_EQ(1, Enter("51"));
    EXPECT_EQ(130, Kind());
    EXPECT_EQ("A", std::string(page->GetPageRequest().GetName32().GetString()));
    EXPECT_EQ(counter + 1, page->GetPageRequest().m_code.m_wMarket);
    EXPECT_EQ(0x8200, Flags());  // not a known block
    EXPECT_EQ(0, Enter("52"));  // no second entry
}

TEST_F(PageKeysTest, EnterOfACodeOrInitialsShowsTheStock) {
    EXPECT_EQ(0, Enter("zzz"));
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));
    // On a K-line page another stock keeps the kind.
    GetPendingKeyInput().SetText("600036");
    Key(VK_RETURN);
    EXPECT_EQ(105, Kind());
    EXPECT_EQ("600036", Code());
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));
    // The wizard's chosen stock wins over the text.
    GetPendingKeyInput().SetText("zz");
    GetPendingKeyInput().m_code = marketfixtures::Code(0x1101, "600000");
    Key(VK_RETURN);
    EXPECT_EQ("600000", Code());
    // Ctrl+Enter does nothing.
    SimulateKeyDown(page, VK_CONTROL);
    EXPECT_EQ(0, Enter("600036"));
    SimulateKeyUp(page, VK_CONTROL);
}

// A page that keeps the descriptions it is shown and counts its data
// requests.
class ShownPage : public CViewCutPage {
public:
    std::vector<std::string> shown;
    int requests = 0;
    void ShowPageDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) override {
        shown.emplace_back(description.m_code.GetCode().GetString());
        CViewCutPage::ShowPageDescription(description, keepStock, redraw);
    }
    void RerequestData() override { ++requests; }
};

// A code typed on the information page shows that stock's information
// there and asks for it, as F10 does.
TEST_F(PageKeysTest, EnterOfACodeOnTheInformationPageShowsThatStocksInformation) {
    auto* info = PageInNewFrame<ShownPage>(28491);
    main->MDIActivate(keyFrame);
    page->SetPageRequest(Description(80, 96, 0x1101, "600000"));
    EXPECT_EQ(71, Enter("600036"));
    EXPECT_EQ(std::vector<std::string>{"600036"}, info->shown);
    EXPECT_EQ(1, info->requests);
    EXPECT_EQ(80, info->GetPageRequest().m_lId);
    EXPECT_EQ(96, info->GetPageRequest().m_lKind);
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));

    // An information page in front (one opened from a saved layout) shows
    // the stock itself; the template's page is left alone.
    auto* own = NewPage<CViewInfo>(keyFrame);
    keyFrame->m_hCurrentPage = own->GetSafeHwnd();
    keyFrame->SetActiveView(own);
    own->SetPageRequest(Description(80, 96, 0x1101, "600036"));
    GetPendingKeyInput().SetText("600000");
    EXPECT_EQ(71, own->OnKeyEnter(nullptr));
    EXPECT_EQ("600000", std::string(own->GetPageRequest().m_code.GetCode().GetString()));
    EXPECT_EQ(80, own->GetPageRequest().m_lId);
    EXPECT_EQ(1u, info->shown.size());

    // The stock goes through the relay: a listening window hears key 34.
    struct Listener : CWnd {
        std::vector<UINT> keys;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == RegisterWindowMessage("NUV Comm Data") && lParam)
                keys.push_back(reinterpret_cast<const RelayMessageRecord*>(lParam)->m_nKey);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } listener;
    ASSERT_TRUE(listener.CreateEx(0, nullptr, "relay", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CRequestMirror& mirror = GetRequestMirror();
    mirror.m_hTarget = listener.GetSafeHwnd();
    mirror.m_dwOptions = CRequestMirror::kViewsTakeStock;
    GetPendingKeyInput().SetText("600036");
    EXPECT_EQ(71, own->OnKeyEnter(nullptr));
    mirror.m_hTarget = nullptr;
    mirror.m_dwOptions = 0;
    listener.DestroyWindow();
    EXPECT_EQ("600036", std::string(own->GetPageRequest().m_code.GetCode().GetString()));
    EXPECT_EQ(std::vector<UINT>{34}, listener.keys);
}

TEST_F(PageKeysTest, F10OpensTheAddressOfTheStockFromTheSettings) {
    testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg",
                                "[1000-F10]\r\nURL=urlie|http://x/%s.htm\r\n[4000-F10]\r\ncu=http://f/%s?a=%d\r\n");
    // WM_SYSKEYDOWN F10 is F10.
    page->SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
    ASSERT_EQ(1u, keyFrame->browses.size());
    EXPECT_EQ(2, keyFrame->browses[0].first);
    EXPECT_EQ("http://x/600000.htm", keyFrame->browses[0].second);

    int browse = -1;
    CString address;
    ASSERT_TRUE(ReadStockInfoAddress(marketfixtures::Code(0x4610, "cu0805"), browse, address));
    EXPECT_EQ(0, browse);
    EXPECT_EQ("http://f/cu0805?a=%d", std::string(address.GetString()));
    EXPECT_FALSE(ReadStockInfoAddress(marketfixtures::Code(0x4610, "al0805"), browse, address));
}

TEST(PageKeyTablesTest, FuturesProductsAndBrowseWords) {
    struct Case {
        WORD market;
        const char* code;
        const char* product;
    };
    for (const Case& c : std::vector<Case>{{0x4610, "cu0805", "cu"},
                                           {0x4101, "a0805", "a"},
                                           {0x4101, "10805", ""},
                                           {0x4201, "IF0805", "IF"},
                                           {0x4401, "AU0805", ""},
                                           {0x4402, "AU0805", "AU"},
                                           {0x4600, "SRA805", "SRA"},
                                           {0x4620, "c", ""},
                                           {0x4700, "ab0805", ""},
                                           {0x1101, "600000", ""}}) {
        CString product;
        EXPECT_EQ(*c.product ? TRUE : FALSE, GetFuturesProduct(marketfixtures::Code(c.market, c.code), product))
            << c.code;
        EXPECT_EQ(std::string(c.product), product.GetString()) << c.code;
    }
    EXPECT_EQ(1, ParseBrowseCommand("url"));
    EXPECT_EQ(6, ParseBrowseCommand("urlclose"));
    EXPECT_EQ(1, ParseBrowseCommand("URL"));  // case is ignored
    EXPECT_EQ(2, ParseBrowseCommand("UrlIE"));
    EXPECT_EQ(0, ParseBrowseCommand("urlx"));  // a word that only begins with one
    EXPECT_EQ("x/600000?a=%d%", std::string(FormatStockUrl("x/%s?a=%d%", "600000").GetString()));
    EXPECT_TRUE(IsStockIndexMarket(0x1100));
    EXPECT_FALSE(IsStockIndexMarket(0x1101));
    EXPECT_TRUE(IsGoldFuturesMarket(0x4401));
}

}  // namespace
