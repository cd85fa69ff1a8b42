// The main frame's bars: the menu bar that doubles as caption, the tool
// bars, the menus by market and the caption painters.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/ProfileHelpers.h"
#include "app/TradeLoginRecord.h"
#include "bars/IndexStatusBar.h"
#include "bars/MainFrmTopTitle.h"
#include "bars/TopBarButtonGroup.h"
#include "controls/TitleToolBarDlg.h"
#include "data/MarketRegistry.h"
#include "bars/tabs/TabManagerWnd.h"
#include "frames/DrawingToolPictures.h"
#include "frames/FrameTabBar.h"
#include "frames/MainFrame.h"
#include "frames/MainMenus.h"
#include "frames/MenuBarCaption.h"
#include "platform/ui/TitleButtons.h"
#include "platform/BmpFormat.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

struct MainFrameBarsTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        ResetMenuBarCaptionForTesting();
    }
    void TearDown() override {
        MainFrameFixture::TearDown();
        ResetMenuBarCaptionForTesting();
    }
    CString FilterFile() const { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }
    void Filter(const char* section, const char* key, const char* value) {
        WritePrivateProfileString(section, key, value, FilterFile().GetString());
    }
    // A new main frame the way the program makes it (after the filter file
    // is written).
    void Reload() {
        app.m_pMainWnd = nullptr;
        main->DestroyWindow();
        main = new SpyMainFrame;
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = main;
    }
    CRect PaneRect() const {
        CRect r;
        main->GetDlgItem(AFX_IDW_PANE_FIRST)->GetWindowRect(&r);
        main->ScreenToClient(&r);
        return r;
    }
    void WriteBmp(const char* name, int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF808080);
        const std::string dib = bmp::MakeDib32(width, height, pixels.data());
        const std::string file = (bmp::FileHeaderFor(dib) + dib);
        CFile out((GetDirectory(DIR_SETTING) + name).GetString(), CFile::modeCreate | CFile::modeWrite);
        out.Write(file.data(), static_cast<UINT>(file.size()));
    }
};

}  // namespace

TEST_F(MainFrameBarsTest, TheFrameOpensWithTheStockMenuInItsMenuBarAboveThePages) {
    Reload();
    CMenuBarCtrl* bar = main->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(CMenuBarCtrl::kModeNormal, bar->GetDisplayMode());
    EXPECT_EQ(main->GetMainMenu().GetSafeHmenu(), bar->GetMenu());
    EXPECT_EQ(CSize(64, 19), bar->GetCellSize());
    EXPECT_NE(nullptr, bar->GetPainters().title);
    // The menu is the stock market's: its first pop-up holds the markets,
    // the last but one is the window list.
    CMenu& menu = main->GetMainMenu();
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(CString("报价(&Q)"), text);
    CMenu* markets = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, markets);
    int found = 0;
    for (int i = 0; i < markets->GetMenuItemCount(); ++i) {
        markets->GetMenuString(i, text, MF_BYPOSITION);
        for (const char* name : {"国内期货", "股指期货", "沪深排名", "国际市场", "外汇市场", "香港股市", "港股综合排名"})
            found += text == name;
    }
    EXPECT_EQ(7, found);
    EXPECT_NE(0xFFFFFFFFu, menu.GetMenuState(57649, MF_BYCOMMAND));
    EXPECT_NE(0xFFFFFFFFu, menu.GetMenuState(29796, MF_BYCOMMAND));
    // The pages start below the menu bar and the top title bar, which
    // carries the command tool bar; the main tool bar exists hidden.
    CMainFrmTopTitle* title = main->GetTopTitleBar();
    ASSERT_NE(nullptr, title);
    EXPECT_TRUE(title->GetStyle() & WS_VISIBLE);
    ASSERT_NE(nullptr, title->GetToolBarDialog());
    EXPECT_EQ(title->GetToolBarDialog()->GetParent(), title);
    EXPECT_GT(title->GetBarHeight(), 0);
    EXPECT_EQ(bar->GetBarHeight() + title->GetBarHeight(), PaneRect().top);
    ASSERT_NE(nullptr, main->GetMainToolBar());
    EXPECT_FALSE(main->GetMainToolBar()->IsWindowVisible());
    EXPECT_EQ(0, main->GetMainToolBar()->CommandToIndex(30004));
    EXPECT_EQ(nullptr, main->GetHypertextTitleBar());
    EXPECT_NE(nullptr, main->GetIcon(TRUE));
}

TEST_F(MainFrameBarsTest, TheFilterFileChoosesHowTheMenuBarShows) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool menuBar, visible, htmlBar;
        int mode;
    } cases[] = {
        {"xvq", "xvq-top", "1", true, false, false, CMenuBarCtrl::kModeHidden},
        {"IE菜单条", "参数", "5", true, true, true, CMenuBarCtrl::kModeHtmlBar},
        {"选项", "是否显示菜单条", "1", true, false, false, CMenuBarCtrl::kModeHidden},
        {"选项", "菜单条是否嵌入浏览器", "4", true, true, false, CMenuBarCtrl::kModeEmbedded},
    };
    for (const Case& c : cases) {
        files::DeleteFile(FilterFile().GetString());
        Filter(c.section, c.key, c.value);
        Filter("IE菜单条", "高度", "30");
        Reload();
        SCOPED_TRACE(c.key);
        CMenuBarCtrl* bar = main->GetMenuBar();
        EXPECT_EQ(c.menuBar, bar != nullptr);
        EXPECT_EQ(c.htmlBar, main->GetHtmlMenuBar() != nullptr);
        if (bar) {
            EXPECT_EQ(c.visible, (bar->GetStyle() & WS_VISIBLE) != 0);
            EXPECT_EQ(c.mode, bar->GetDisplayMode());
        }
        // Only the news plug-in mode and the browser menu bar go without
        // the top title bar.
        CMainFrmTopTitle* title = main->GetTopTitleBar();
        const bool titleBars = std::string(c.section) != "xvq" && std::string(c.section) != "IE菜单条";
        EXPECT_EQ(titleBars, title != nullptr);
        const int titleHeight = title ? title->GetBarHeight() : 0;
        if (c.htmlBar) {
            EXPECT_EQ(30, PaneRect().top);
            ASSERT_NE(nullptr, bar);
            EXPECT_EQ(main->GetHtmlMenuBar(), bar->GetParent()) << "the menu bar lies in the HTML menu bar";
            EXPECT_GT(bar->GetCellCount(), 0);
            // The window has no caption: the main window's own buttons stay
            // at the embedded bar's right end, inside the bar's width.
            main->GetHtmlMenuBar()->LayoutChildren();
            CRect client;
            bar->GetClientRect(&client);
            const CRect buttons = bar->GetButtonAreaRect();
            EXPECT_EQ(GetTitleButtonsWidth(), buttons.Width());
            EXPECT_GT(buttons.Width(), 0);
            EXPECT_EQ(client.right, buttons.right);
            EXPECT_LE(bar->GetCellRect(bar->GetCellCount() - 1).right, buttons.left);
            EXPECT_NE(nullptr, bar->GetPainters().buttons);
        } else if (!c.visible) {
            // The news plug-in mode's page tabs lie along the top instead,
            // driven by the page-tab manager.
            CFrameTabBar* pageBar = main->GetFrameTabBar();
            EXPECT_EQ(std::string(c.section) == "xvq", pageBar != nullptr);
            EXPECT_EQ(titleHeight + (pageBar ? CFrameTabBar::kHeight : 0), PaneRect().top);
            if (pageBar) {
                ASSERT_NE(nullptr, main->GetPageTabManager());
                EXPECT_EQ(pageBar->GetTabCtrl(), main->GetPageTabManager()->GetSuppliedTabCtrl());
            }
        }
    }
    files::DeleteFile(FilterFile().GetString());
    Filter("选项", "菜单条内单元宽度", "80");
    Filter("选项", "菜单条内单元高度", "25");
    Reload();
    EXPECT_EQ(CSize(80, 25), main->GetMenuBar()->GetCellSize());
    EXPECT_EQ(29 + main->GetTopTitleBar()->GetBarHeight(), PaneRect().top);
}

TEST_F(MainFrameBarsTest, MarketMenusByClass) {
    const struct {
        int base, marketClass, expected;
    } cases[] = {{24100, 0x1000, 24101}, {24100, 0x2000, 24102}, {24100, 0x4000, 24103}, {24100, 0x5000, 24103},
                 {24100, 0x8000, 24105}, {24100, 0x3000, -1},    {24600, 0x2000, 24602}, {30000, 0x1000, 30000}};
    for (const auto& c : cases) EXPECT_EQ(c.expected, GetMarketMenuId(c.base, c.marketClass)) << c.base;
    // Without a page frame there is no active stock: nothing changes.
    Reload();
    EXPECT_EQ(-1, GetMarketMenuId(24100, -1));
    const HMENU before = main->GetMainMenu().GetSafeHmenu();
    EXPECT_EQ(0, main->LoadMarketMenuBar(0));
    EXPECT_EQ(before, main->GetMenuBar()->GetMenu());
}

TEST_F(MainFrameBarsTest, TheBarMovesAndSizesTheFrameAndTheButtonsActOnIt) {
    Reload();
    main->ShowWindow(SW_SHOWNORMAL);
    main->MoveWindow(0, 0, 1200, 500);
    CMenuBarCtrl* bar = main->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(bar->GetCaptionRect().Width(), 20);
    // A double click on the caption maximises, the next one restores.
    SimulateDoubleClick(bar, bar->GetCaptionRect().CenterPoint());
    EXPECT_TRUE(main->IsZoomed());
    SimulateDoubleClick(bar, bar->GetCaptionRect().CenterPoint());
    EXPECT_FALSE(main->IsZoomed());
    // The title buttons at the right end: maximise, then minimise.
    auto button = [bar](int index) {
        const CRect area = bar->GetButtonAreaRect();
        const int width = area.Width() / 3;
        return CPoint(area.left + index * width + width / 2, area.CenterPoint().y);
    };
    SimulateClick(bar, button(1));
    EXPECT_TRUE(main->IsZoomed());
    SimulateClick(bar, button(0));
    EXPECT_TRUE(main->IsIconic());
}

TEST_F(MainFrameBarsTest, TheDrawingToolsBarFloatsOnTheFirstToggleWithEveryButtonShown) {
    main->ToggleDrawingToolsBar();
    CToolBar* tools = main->GetDrawingToolsBar();
    ASSERT_NE(nullptr, tools);
    ASSERT_TRUE(tools->IsWindowVisible());
    EXPECT_TRUE(tools->IsFloating());
    EXPECT_EQ(28, tools->GetCount());
    EXPECT_EQ(30082u, tools->GetItemID(0));
    // Two buttons a row: fourteen rows of 22 pixels, below the floating
    // window's caption band.
    CRect client, rect, window;
    main->GetClientRect(&client);
    tools->GetWindowRect(&rect);
    main->ScreenToClient(&rect);
    const int top = 50 + kFloatingCaptionHeight;
    EXPECT_EQ(CRect(client.right - 200, top, client.right - 200 + 55, top + 14 * 22 + 3), rect);
    ASSERT_NE(nullptr, GetFloatingWindow(tools));
    GetFloatingWindow(tools)->GetWindowRect(&window);
    main->ScreenToClient(&window);
    EXPECT_EQ(CPoint(client.right - 200, 50), window.TopLeft());
    CRect last;
    tools->GetItemRect(tools->GetCount() - 1, &last);
    EXPECT_LE(last.bottom, rect.Height());
    // Each button shows a picture of its own and no text (a number cut to
    // the button's width before).
    std::vector<UINT> commands;
    for (int i = 0; i < tools->GetCount(); ++i) {
        EXPECT_EQ(tools->GetButtonText(i), "") << i;
        commands.push_back(tools->GetItemID(i));
    }
    const ImageData strip = DrawDrawingToolPictures(commands.data(), static_cast<int>(commands.size()));
    ASSERT_EQ(strip.width, kDrawingToolPictureSize * static_cast<int>(commands.size()));
    std::set<std::vector<uint32_t>> pictures;
    for (size_t i = 0; i < commands.size(); ++i) {
        std::vector<uint32_t> cell;
        int inked = 0;
        for (int y = 0; y < kDrawingToolPictureSize; ++y)
            for (int x = 0; x < kDrawingToolPictureSize; ++x) {
                cell.push_back(strip.Pixel(static_cast<int>(i) * kDrawingToolPictureSize + x, y));
                inked += strip.ColorAt(static_cast<int>(i) * kDrawingToolPictureSize + x, y) != GetSysColor(COLOR_BTNFACE);
            }
        EXPECT_GE(inked, 8) << commands[i];
        pictures.insert(cell);
    }
    EXPECT_EQ(pictures.size(), commands.size()) << "every command its own picture";
    main->ToggleDrawingToolsBar();
    EXPECT_FALSE(tools->IsWindowVisible());
    main->ToggleDrawingToolsBar();
    EXPECT_TRUE(tools->IsWindowVisible());
}

TEST_F(MainFrameBarsTest, CaptionPainterDrawsTitleAndPageTextCentredWhenThePicturesExist) {
    CRecordingDC dc(800, 30);
    RECT area{100, 0, 700, 24};
    EXPECT_EQ(0, PaintMenuBarCaption(&dc, &area, 2, "行情", "[页面]"));  // no pictures: nothing
    EXPECT_TRUE(dc.CallsOf("DrawText").empty());
    WriteBmp("title_LeftRight.bmp", 4, 24);
    WriteBmp("title_Mid.bmp", 2, 24);
    EXPECT_EQ(1, PaintMenuBarCaption(&dc, &area, 2, "行情", "[页面]"));
    std::vector<DcRecord> texts = dc.CallsOf("DrawText");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("行情"), texts[0].text);
    EXPECT_EQ(CString("[页面]"), texts[1].text);
    EXPECT_EQ(RGB(255, 0, 0), texts[0].textColor);
    EXPECT_EQ(RGB(0, 0, 255), texts[1].textColor);
    // Centred: as much room left of the title as right of the page text.
    const LONG left = texts[0].args[0] - area.left;
    const LONG right = area.right - texts[1].args[2];
    EXPECT_LE(std::abs(left - right), 1);
    // Only the title fits, or nothing.
    dc.ClearRecords();
    RECT narrow{0, 0, 50, 24};
    PaintMenuBarCaption(&dc, &narrow, 2, "行情", "[很长的页面标题]");
    texts = dc.CallsOf("DrawText");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(CString("行情"), texts[0].text);
    dc.ClearRecords();
    RECT tiny{0, 0, 10, 24};
    PaintMenuBarCaption(&dc, &tiny, 2, "行情", "[页]");
    EXPECT_TRUE(dc.CallsOf("DrawText").empty());
}

TEST_F(MainFrameBarsTest, TheCaptionTitleIsTheProfileSuffixElseTheProductName) {
    EXPECT_EQ(CString("CorvelStar"), GetCaptionTitleText());
    const CString profile = GetDirectory(DIR_SETTING) + "caption.ini";
    app.m_pszProfileName = profile.GetString();
    app.WriteProfileString("CLIENT_TITLE", "POSTFIX_TITLE", "行情终端");
    EXPECT_EQ(CString("行情终端"), GetCaptionTitleText());
    app.m_pszProfileName = nullptr;
    EXPECT_TRUE(GetCaptionPageText().IsEmpty());  // no page frame
}

TEST_F(MainFrameBarsTest, TheStatusBarSitsAtTheBottomAndHoldsTheIndexWindow) {
    CControlBar* status = main->LookupDialogBar(0x1003);
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(nullptr, main->LookupDialogBar(0x1004));
    CRect client, bar;
    main->GetClientRect(&client);
    status->GetWindowRect(&bar);
    main->ScreenToClient(&bar);
    EXPECT_EQ(CRect(0, client.bottom - 20, client.right, client.bottom), bar);
    EXPECT_EQ(client.bottom - 20, PaneRect().bottom);
    CIndexStatusBar* index = GetIndexStatusBar();
    ASSERT_NE(nullptr, index);
    EXPECT_EQ(index, status->GetDlgItem(CIndexStatusBar::kControlId));
    CRect placed;
    index->GetWindowRect(&placed);
    status->ScreenToClient(&placed);
    EXPECT_EQ(CRect(0, -3, bar.Width(), 23), placed);
    CString text;
    index->GetWindowText(text);
    EXPECT_EQ(CString("离线状态"), text);
    // Destroyed with its bar, the index window leaves the program's pointer.
    status->DestroyWindow();
    EXPECT_EQ(nullptr, GetIndexStatusBar());
}

TEST_F(MainFrameBarsTest, MenuEntriesLeaveByTextForMissingMarketsAndTheFilterFile) {
    Reload();
    CMenu& menu = main->GetMainMenu();
    auto has = [&menu](int position, const char* text) {
        CMenu* popup = menu.GetSubMenu(position);
        for (int i = 0; popup && i < popup->GetMenuItemCount(); ++i) {
            CString entry;
            popup->GetMenuString(static_cast<UINT>(i), entry, MF_BYPOSITION);
            if (entry == text) return true;
        }
        return false;
    };
    // Removal by trimmed text from the given pop-up only.
    EXPECT_EQ(1, main->RemoveMenuItemByText("  沪深报价 ", 0));
    EXPECT_FALSE(has(0, "沪深报价"));
    EXPECT_EQ(0, main->RemoveMenuItemByText("沪深报价", 0));
    EXPECT_EQ(0, main->RemoveMenuItemByText("退出(&X)", 0));
    EXPECT_EQ(0, main->RemoveMenuItemByText("退出(&X)", 99));
    EXPECT_TRUE(has(1, "退出(&X)"));
    // A page frame of a stock brings the market menu: the markets without a
    // market in the code tables leave the first pop-up, the filter file
    // removes its entries from their pop-ups.
    Filter("主菜单", "数据下载(&L)...", "1");
    Filter("主菜单", "技术分析", "1");  // not in the second pop-up: stays
    ClearMarkets();
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    RecordingChild* child = NewChild();
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    child->m_pCurrentStock = FindStock(&code, false);
    EXPECT_EQ(1, main->LoadMarketMenuBar(0));
    EXPECT_TRUE(has(0, "沪深排名"));
    for (const char* gone : {"国内期货", "股指期货", "国际市场", "外汇市场", "香港股市", "港股综合排名"})
        EXPECT_FALSE(has(0, gone)) << gone;
    EXPECT_FALSE(has(1, "数据下载(&L)..."));
    EXPECT_TRUE(has(2, "技术分析"));
    EXPECT_EQ(main->GetMainMenu().GetSafeHmenu(), main->GetMenuBar()->GetMenu());
    child->m_pCurrentStock = nullptr;
    ClearMarkets();
}

TEST_F(MainFrameBarsTest, TheTitlePictureStandsForTheTitleAndAHiddenPageCaptionIsNeverDrawn) {
    WriteBmp("title_LeftRight.bmp", 4, 24);
    WriteBmp("title_Mid.bmp", 2, 24);
    const std::string profile = home + "Setting/caption.ini";
    testsupport::WriteFileBytes(profile, "[system]\r\n子标题不显示=1\r\n");
    const char* previous = app.m_pszProfileName;
    app.m_pszProfileName = strdup(profile.c_str());
    CRecordingDC dc(800, 30);
    RECT area{100, 0, 700, 24};
    PaintMenuBarCaption(&dc, &area, 2, "行情", "[页面]");
    std::vector<DcRecord> texts = dc.CallsOf("DrawText");
    EXPECT_EQ(1u, texts.size()) << "the page caption stays out even when given";
    EXPECT_EQ(CString("行情"), texts.empty() ? CString() : texts[0].text);
    WriteBmp("title_Caption.bmp", 40, 20);
    dc.ClearRecords();
    EXPECT_EQ(1, PaintMenuBarCaption(&dc, &area, 2, "行情", "[页面]"));
    EXPECT_TRUE(dc.CallsOf("DrawText").empty()) << "the picture is the title";
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;
}

// With the caption pictures the title is written in red between the last
// menu cell and the first button, at the least width and a wide one, and
// the bar knows where it went.
TEST_F(MainFrameBarsTest, TheCaptionTitleStaysBetweenTheMenuCellsAndTheButtons) {
    WriteBmp("title_LeftRight.bmp", 4, 24);
    WriteBmp("title_Mid.bmp", 2, 24);
    Reload();
    main->ShowWindow(SW_SHOWNORMAL);
    CMenuBarCtrl* bar = main->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(bar->GetCellCount(), 0);
    for (const int width : {920, 1400}) {
        main->MoveWindow(0, 0, width, 600);
        bar->Invalidate();
        const ImageData image = RenderWindowToImage(bar);
        ASSERT_FALSE(image.IsNull());
        const int cellsEnd = bar->GetCellRect(bar->GetCellCount() - 1).right;
        const int buttons = bar->GetButtonAreaRect().left - bar->GetMdiButtonsLayout().total.cx;
        int first = image.width, last = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const COLORREF c = image.ColorAt(x, y);
                if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        ASSERT_GE(last, 0) << width << ": no title";
        EXPECT_GT(first, cellsEnd) << width;
        EXPECT_LT(last, buttons) << width;
        const CRect title = bar->GetTitleRect();
        EXPECT_LE(title.left, first) << width;
        EXPECT_GE(title.right, last) << width;
        EXPECT_GE(title.left, cellsEnd) << width;
        EXPECT_LE(title.right, buttons) << width;
    }
}

// "是否使用超文本标题条": the hypertext title bar shows "title.htm" of face 1,
// sub-face 1, above the menu bar, at the option's height when above 1,
// and reads the page again when asked.
TEST_F(MainFrameBarsTest, TheHypertextTitleBarShowsTitleHtmAboveTheMenuBar) {
    testsupport::WriteFileBytes(home + "Face/1/1/title.htm", "<html><body>标题页</body></html>");
    Filter("选项", "是否使用超文本标题条", "30");
    Reload();
    CMainFrmTopTitle* html = main->GetHypertextTitleBar();
    ASSERT_NE(nullptr, html);
    EXPECT_TRUE(html->IsHypertextBar());
    EXPECT_EQ(30, html->GetBarHeight());
    ASSERT_NE(nullptr, html->GetHtmlView());
    EXPECT_NE(-1, html->GetHtmlView()->GetPlainText().Find("标题页"));
    CRect htmlRect, menuRect;
    html->GetWindowRect(&htmlRect);
    main->GetMenuBar()->GetWindowRect(&menuRect);
    EXPECT_LE(htmlRect.bottom, menuRect.top);
    testsupport::WriteFileBytes(home + "Face/1/1/title.htm", "<html><body>新标题</body></html>");
    main->ReloadHypertextTitle();
    EXPECT_NE(-1, html->GetHtmlView()->GetPlainText().Find("新标题"));
}

namespace {

// A page frame that keeps the labels of "Compile Drag Data".
struct LabelChild : CVqChildFrame {
    struct Sent {
        WPARAM wParam;
        LONG id;
        std::string text;
        StockCode code;
    };
    std::vector<Sent> sent;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileDragData && lParam) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            sent.push_back({wParam, label->m_lId, label->m_szLabel, label->m_code});
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// The link commands of the title bars reach the active page frame.
TEST_F(MainFrameBarsTest, LinkCommandsReachTheActivePageFrame) {
    auto* child = new LabelChild;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    main->MDIActivate(child);
    SetCurrentChildFrame(child);
    CMainFrmTopTitle* bar = main->GetTopTitleBar();
    ASSERT_NE(nullptr, bar);
    // -104 turns the caller's dots into commas, so a second click sends
    // the converted text.
    CString dots = "600000.600036";
    bar->OnClickUrl(7, "-104", dots);
    EXPECT_EQ(dots, CString("600000,600036"));
    // 102: the hexadecimal number is the stock reference's first bytes.
    CString reference = "30301110";
    bar->OnClickUrl(7, "102", reference);
    // Any other code: the record's command and text, wParam the code.
    CString text = "abc";
    bar->OnClickUrl(9, "4200", text);
    // 100 with the trading account before a login: refused with a box.
    CString trade = "http://h/?a=%ExchangeUserAccount%";
    bar->OnClickUrl(9, "100", trade);
    // At the very start the macro is not a trading link and stays.
    CString leading = "%ExchangeUserAccount%x";
    bar->OnClickUrl(9, "100", leading);
    ASSERT_EQ(child->sent.size(), 4u);
    EXPECT_EQ(child->sent[0].wParam, 4116u);
    EXPECT_EQ(child->sent[0].id, 4116);
    EXPECT_EQ(child->sent[0].text, "600000,600036");
    EXPECT_EQ(child->sent[1].wParam, 4122u);
    EXPECT_EQ(child->sent[1].code.m_wMarket, 0x1110);
    EXPECT_EQ(std::string(child->sent[1].code.m_szCode, 2), "00");
    EXPECT_EQ(child->sent[2].wParam, 4200u);
    EXPECT_EQ(child->sent[2].id, 9);
    EXPECT_EQ(child->sent[2].text, "abc");
    EXPECT_EQ(child->sent[3].wParam, 4117u);
    EXPECT_EQ(child->sent[3].text, "%ExchangeUserAccount%x");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls.back().text, CString("请先登录交易系统"));
    EXPECT_EQ(boxes.calls.back().caption, CString("提示"));
    // Logged in otherwise: a payment link still needs the real system.
    // The trading program's kind-312 record, as the trading bar takes it.
    TradeLoginRecord login{};
    login.m_nState = 2;
    std::strcpy(login.m_szAddress, "10.0.0.1");
    std::strcpy(login.m_szAccount, "8801");
    GetTradeLoginRecord() = login;
    CString pay = "http://h/?type=pay&u=%ExchangeUserAccount%";
    bar->OnClickUrl(9, "100", pay);
    CString plain = "http://h/?s=%ExchangeAddress%&u=%ExchangeUserAccount%";
    bar->OnClickUrl(9, "100", plain);
    GetTradeLoginRecord() = TradeLoginRecord{};
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls.back().text, CString("请先登录真实交易系统"));
    ASSERT_EQ(child->sent.size(), 5u);
    EXPECT_EQ(child->sent[4].text, "http://h/?s=10.0.0.1&u=8801");
}

// With a "Top" section in TopTitleButton.cfg the menu bar's right end
// carries those buttons left of the window buttons, which stay; a press on
// one sends its command to the main window.
TEST_F(MainFrameBarsTest, TheTopSectionsButtonsTakeTheMenuBarsRightEnd) {
    const CString advance = GetAdvanceFileCfgPath();
    WritePrivateProfileString("自绘制顶部工具条设置", "是否使用高级绘制", "1", advance.GetString());
    WritePrivateProfileString("自绘制顶部工具条设置", "高度", "18", advance.GetString());
    const CString buttons = GetDirectory(DIR_SETTING) + "TopTitleButton.cfg";
    WritePrivateProfileString("Top", "1", ",0,30013,分时,,,分时", buttons.GetString());
    WritePrivateProfileString("Top", "2", ",0,30012,日线,,,日线", buttons.GetString());
    ResetMenuBarCaptionForTesting();
    Reload();
    main->ShowWindow(SW_SHOWNORMAL);
    main->MoveWindow(0, 0, 1200, 500);
    CMenuBarCtrl* bar = main->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    bar->UpdateWindow();
    const CRect area = bar->GetButtonAreaRect();
    ASSERT_GT(area.Width(), 0);
    // Two slots of the wider label and the margin, each with its gap.
    EXPECT_EQ(area.Width(), GetTitleButtonsWidth());
    // Drawn from the right end: the last button ends where the window
    // buttons begin.
    CRecordingDC dc(1200, 40);
    RECT paint = area;
    PaintTitleButtons(&dc, &paint);
    main->commands.clear();
    const int windowButtons = area.right - TitleButtons::Width();
    EXPECT_EQ(1, OnTitleButtonMouse(bar, area.right - 4, area.CenterPoint().y, 0, 0, WM_LBUTTONDBLCLK))
        << "the window buttons are still there";
    EXPECT_TRUE(main->commands.empty());
    const CPoint last(windowButtons - 4, area.CenterPoint().y);
    EXPECT_EQ(1, OnTitleButtonMouse(bar, last.x, last.y, 0, 0, WM_LBUTTONDOWN));
    EXPECT_EQ(std::vector<UINT>{30012}, main->commands);
    EXPECT_EQ(0, OnTitleButtonMouse(bar, area.left - 1, last.y, 0, 0, WM_LBUTTONDBLCLK));
    EXPECT_FALSE(main->IsIconic());
    ResetMenuBarCaptionForTesting();
}
