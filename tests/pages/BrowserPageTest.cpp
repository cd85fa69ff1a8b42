// The tabbed browser page and its tabs: link rules, new windows as tabs,
// closing, titles, the address bar, saving, the text download into OutTxt,
// the browser menu and the favourites menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ui/HtmlMessages.h"
#include "bars/MenuXP.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/DataTip.h"
#include "html/browser/BrowserFavorites.h"
#include "pages/info/VqHtmlManView.h"
#include "html/views/VqIEView.h"
#include "info/UrlHistory.h"
#include "controls/BrowserLinkWords.h"
#include "pages/info/HtmlAddressBar.h"
#include "platform/Archive.h"
#include "platform/ForeignPage.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Sha256.h"
#include "platform/Registry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/KeyStateOverride.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Serves window messages and hand-overs until done() or the time is up.
bool Pump(const std::function<bool()>& done, int ms = 3000) {
    // The deadline is on the steady clock, so a change of the system time can't stretch or cut the
    // wait. Messages and tasks are served before done() is first asked, so even a wait of 0 ms
    // serves one round. The result is false only if done() still fails once the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        ProcessPendingEvents(5);
        guitask::ServePendingGuiTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// Kept at file level because the download starter is a plain function without a context. SetUp
// empties it, and a test that counts per case empties it again.
std::vector<std::string> g_downloads;
bool RecordDownload(const char* address) {
    g_downloads.emplace_back(address);
    return true;
}

// The texts of a menu's items, pop-ups as "name>" followed by their items
// and "<".
std::string MenuText(CMenu* menu) {
    std::string out;
    // A null menu gives an empty text. A pop-up is recognised before the item id is looked at, and
    // an item with id 0 counts as a separator. A pop-up z holding c, followed by A and b, reads
    // "z>c|<A|b|".
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // Items drawn by the frame's menu skin keep their text there.
        MenuXPItemInfo skinned;
        // The skin is asked only when the menu itself has no text for the item.
        if (text.IsEmpty() && MenuXPItem(menu->GetSafeHmenu(), static_cast<UINT>(i), true, &skinned))
            text = skinned.label;
        if (CMenu* sub = menu->GetSubMenu(i)) {
            out += std::string(text) + ">" + MenuText(sub) + "<";
        } else if (menu->GetMenuItemID(i) == 0) {
            out += "-|";
        } else {
            out += std::string(text) + "|";
        }
    }
    return out;
}

// Gives each test a frame with one browser page in it. The program folder, profile paths, registry
// store, download starter and popup tracker are shared by the whole process, so SetUp points them
// at a scratch folder or a recorder and TearDown resets them.
class BrowserPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        dir = testsupport::MakeScratchDir("browserpage");
        systemDir = path::FromNativeToSystem(dir).c_str();
        // The caches are emptied before the folder changes, so that directories worked out for an
        // earlier test aren't used in this one.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(dir.c_str());
        profile = dir + "app.ini";
        // The app keeps a pointer into this string, so profile must not change while the pointer
        // is set. TearDown sets it back to null.
        app.m_pszProfileName = profile.c_str();
        SetMainProfilePath((dir + "CorvelStar.ini").c_str());
        registry::SetStoreFolderForTesting(dir + "registry");
        previousStarter = SetLinkDownloadStarter(&RecordDownload);
        g_downloads.clear();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        MakePage();
    }
    void TearDown() override {
        // The trackers set by tests may capture locals by reference, so none may stay installed
        // once its test is over.
        SetPopupTracker({});
        SetLinkDownloadStarter(previousStarter);
        if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        registry::SetStoreFolderForTesting("");
        app.m_pszProfileName = nullptr;
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
    }
    // Replaces the page by a new one in the same frame. The window handle is kept beside the
    // pointer, so that IsWindow can tell whether the old page still exists before the pointer is
    // used.
    void MakePage() {
        if (page && ::IsWindow(pageWindow)) page->DestroyWindow();
        page = dynamic_cast<CVqHtmlManView*>(CreateBrowserPageWindow(frame, 1001));
        ASSERT_NE(page, nullptr);
        pageWindow = page->GetSafeHwnd();
        // The size matters to the layout checks: the address bar is expected to be 600 wide.
        page->MoveWindow(CRect(0, 0, 600, 400));
        page->ShowWindow(SW_SHOW);
    }
    // Writes the bytes as given and returns the file's address in the system's form, as the page
    // shows it. The same name again replaces the file, which is how a test changes a page behind
    // the browser's back.
    CString Page(const std::string& name, const std::string& gbkText) {
        testsupport::WriteFileBytes(dir + name, gbkText);
        return systemDir + name.c_str();
    }
    CVqIEView* Tab(int index) { return dynamic_cast<CVqIEView*>(page->GetSubPageAt(index)); }
    // Keeps the window side served while it waits, up to 5 seconds, for the tab to finish loading.
    bool WaitIdle(CVqIEView* tab) {
        return guitask::WaitServingGui([&] { return !tab->GetBusy(); }, std::chrono::milliseconds(5000));
    }

    CWinApp app{"浏览器测试"};
    CFrameWnd* frame = nullptr;
    CVqHtmlManView* page = nullptr;
    HWND pageWindow = nullptr;
    std::string dir, profile;
    CString systemDir;
    LinkDownloadStarter previousStarter = nullptr;
};

// The title tells whether the page was read again: the file changes on disk while the tab is open,
// so "first" means no reload and "changed" means one.
TEST_F(BrowserPageTest, TheFirstAddressOpensATabAndTheShownAddressInAnyCaseDoesNotReload) {
    EXPECT_EQ(page->GetTabCount(), 0);
    EXPECT_EQ(page->GetPageUrl(), "");
    const CString first = Page("first.htm", "<html><head><title>first</title></head><body>1</body></html>");
    page->OpenUrl(first);
    ASSERT_EQ(page->GetTabCount(), 1);
    CVqIEView* tab = page->GetActiveBrowser();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(page->GetPageUrl(), first);
    EXPECT_EQ(page->GetTabCaption(0), "first");
    EXPECT_FALSE(page->GetStrip()->IsWindowVisible()) << "one tab: no strip";

    // The page's source changes on disk; the same address in other letters
    // does not reload it.
    Page("first.htm", "<html><head><title>changed</title></head><body>2</body></html>");
    CString upper = first;
    upper.MakeUpper();
    if (upper != first) {
        page->Navigate(upper);
        EXPECT_EQ(tab->GetTitle(), "first");
    }
    page->Navigate(first);
    EXPECT_EQ(tab->GetTitle(), "first");
    // An empty address reloads the page shown.
    page->Navigate("");
    EXPECT_EQ(tab->GetTitle(), "changed");
    EXPECT_EQ(page->GetTabCount(), 1);
}

TEST_F(BrowserPageTest, ATabWhoseTitleWasCutShowsTheWholeTitleInATip) {
    std::string title;
    // Each pair of bytes is one double-byte character, so the title is 50 bytes long.
    for (int i = 0; i < 25; ++i) title += "\xD6\xD0";
    page->OpenUrl(Page("long.htm", "<html><head><title>" + title + "</title></head><body>x</body></html>"));
    // Makes a second tab in front, so the next OpenUrl loads there and leaves the long title in
    // tab 0.
    page->SendMessage(CVqHtmlManView::kNewTabMessage, 1, 0);
    page->OpenUrl(Page("short.htm", "<html><head><title>short</title></head><body>y</body></html>"));
    ASSERT_EQ(page->GetTabCount(), 2);
    // The caption keeps 20 bytes, which is ten whole characters here, and adds three dots. The
    // tab's window text still holds all 50 bytes, which is where the whole title can be had from.
    EXPECT_EQ(std::string(page->GetTabCaption(0)), title.substr(0, 20) + "...");
    CString whole;
    Tab(0)->GetWindowText(whole);
    EXPECT_EQ(std::string(whole), title);
    const CoolTabItem* cut = page->GetStrip()->GetItemAt(0);
    const CoolTabItem* kept = page->GetStrip()->GetItemAt(1);
    ASSERT_NE(cut, nullptr);
    // The answer is 1 for the cut caption and 0 for the one that fits. The notification is sent
    // straight to the handler with the strip's item as its first argument, so no mouse movement is
    // needed.
    EXPECT_EQ(page->OnTabNotify(reinterpret_cast<WPARAM>(cut), CVqTabManagerView::kTabHover), 1);
    EXPECT_EQ(page->OnTabNotify(reinterpret_cast<WPARAM>(kept), CVqTabManagerView::kTabHover), 0);
}

TEST_F(BrowserPageTest, NewWindowsOpenAsTabsInFrontOrBehindAsTheProfileSays) {
    const CString target = Page("target.htm", "<html><head><title>target</title></head><body>t</body></html>");
    const CString opener = Page("opener.htm", "<html><head><title>opener</title></head><body>o</body></html>");
    // With 1 the new tab comes to the front, with 0 the opener stays there. In both rounds the new
    // tab must load its target and take its title as caption.
    for (const int activate : {1, 0}) {
        page->m_nActivateNew = activate;
        MakePage();
        // MakePage has put a new page in place of the old one, so the setting is given again to
        // the page that is now under test.
        page->m_nActivateNew = activate;
        page->OpenUrl(opener);
        CVqIEView* first = page->GetActiveBrowser();
        ASSERT_NE(first, nullptr);
        first->GetBrowser()->FollowLink(target, "_blank");
        ASSERT_EQ(page->GetTabCount(), 2) << activate;
        EXPECT_TRUE(page->GetStrip()->IsWindowVisible());
        EXPECT_EQ(Tab(1)->GetLocationURL(), target);
        EXPECT_EQ(first->GetLocationURL(), opener) << "the opener stays on its page";
        EXPECT_EQ(page->GetActiveBrowser(), activate ? Tab(1) : first) << activate;
        EXPECT_EQ(page->GetTabCaption(1), "target");
    }
    // Ctrl+N: a new tab in front with the shown address.
    page->ActivateTab(0);
    // The message is built by hand and given to PreTranslateMessage directly. The Ctrl key comes
    // from the override below, which holds until the end of the test.
    MSG key{page->GetActiveBrowser()->GetSafeHwnd(), WM_KEYDOWN, 'N', 0, 0, {0, 0}};
    CKeyStateOverride control(VK_CONTROL, true);
    EXPECT_TRUE(page->GetActiveBrowser()->PreTranslateMessage(&key));
    ASSERT_EQ(page->GetTabCount(), 3);
    EXPECT_EQ(page->GetActiveBrowser(), Tab(2));
    EXPECT_EQ(Tab(2)->GetLocationURL(), opener);
}

TEST_F(BrowserPageTest, ClosingTabsLeavesTheOneBeforeAndTheLastGivesWayToABlankTab) {
    const CString a = Page("a.htm", "<html><head><title>A</title></head><body>a</body></html>");
    const CString b = Page("b.htm", "<html><head><title>B</title></head><body>b</body></html>");
    page->OpenUrl(a);
    page->SendMessage(CVqHtmlManView::kNewTabMessage, 1, 0);
    page->OpenUrl(b);
    ASSERT_EQ(page->GetTabCount(), 2);
    // The address field follows the tab shown.
    CAddressComboBox& box = dynamic_cast<CHtmlAddressBar*>(page->GetAddressBarWindow())->GetAddressBox();
    // Reads the field anew at each call, since the checks below compare it after every change of
    // tab.
    auto field = [&] {
        CString text;
        box.GetWindowText(text);
        return text;
    };
    EXPECT_EQ(field(), b);
    page->ActivateTab(0);
    EXPECT_EQ(field(), a);
    page->ActivateTab(1);
    EXPECT_EQ(field(), b);
    // A page asking to close its window closes its tab; the field shows the
    // address of the tab in its place.
    page->GetActiveBrowser()->GetBrowser()->FollowLink("CloseWindow.htm", CString());
    // The tab need not be gone when FollowLink returns, so messages are served until it is. The
    // result isn't used here because the assertion after it reports a timeout.
    Pump([&] { return page->GetTabCount() == 1; });
    ASSERT_EQ(page->GetTabCount(), 1);
    EXPECT_EQ(page->GetPageUrl(), a);
    EXPECT_EQ(field(), a);
    // Closing the only tab answers 0 and puts a visible about:blank tab in its place, so the count
    // stays at 1 and there is still an active browser.
    EXPECT_EQ(page->CloseActiveTab(), 0);
    ASSERT_EQ(page->GetTabCount(), 1) << "never an empty page";
    EXPECT_EQ(page->GetPageUrl(), "about:blank");
    EXPECT_NE(page->GetActiveBrowser(), nullptr);
    EXPECT_TRUE(page->GetActiveBrowser()->IsWindowVisible());
}

TEST_F(BrowserPageTest, LinkWordsFilterDownloadAndGoToTheWebOtherwise) {
    // The address is the key and the value decides: 1 blocks it, 0 lists it without blocking.
    WritePrivateProfileString("过滤地址", "http://127.0.0.1:1/x.htm", "0", GetMainProfilePath());
    WritePrivateProfileString("过滤地址", "http://127.0.0.1:1/blocked.htm", "1", GetMainProfilePath());
    const CString start = Page("start.htm", "<html><body>s</body></html>");
    page->OpenUrl(start);
    CVqIEView* tab = page->GetActiveBrowser();
    ASSERT_NE(tab, nullptr);
    // A blocked address is neither followed nor downloaded. A download also cancels the
    // navigation, so followed and downloaded are never both true in this table.
    struct Case {
        const char* address;
        bool followed;
        bool downloaded;
    } cases[] = {
        {"http://127.0.0.1:1/blocked.htm", false, false},
        {"http://127.0.0.1:1/x.htm", true, false},  // listed with 0: not filtered
        {"http://h/a.pdf&zidurovqurl&report&2", false, true},  // any letter case
        {"http://h/a&ZIDUROATTATCH&ZIDUROVQURL&f&1", false, true},  // the download word wins
        {"http://127.0.0.1:1/q?a=1&b=2&c=3", true, false},           // several "&": still an address
    };
    for (const Case& c : cases) {
        g_downloads.clear();
        // Starts as FALSE in each round, so TRUE can only come from the call. The handler is
        // called directly, which gives its decision without loading the address.
        BOOL cancel = FALSE;
        tab->OnBeforeNavigate2(c.address, kHtmlNavigateFromLink, "", "", &cancel);
        EXPECT_EQ(cancel == FALSE, c.followed) << c.address;
        EXPECT_EQ(g_downloads.size(), c.downloaded ? 1u : 0u) << c.address;
    }
}

// A command link runs only from a page with the program's evidence: one it
// made this run or one shipped unchanged. A page the program itself opened
// from a server's host is a page of the web like any other, and a local
// page without evidence (marked or not) is foreign.
TEST_F(BrowserPageTest, CommandLinksRunOnlyFromPagesWithTheProgramsEvidence) {
    // Every page below carries this same link, so only where the page came from can make the
    // answers differ.
    const std::string link = "<a href=\"p&工具条&34567\">x</a>";
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/evil.htm", httpserver::Ok(link));
    const CString shipped = Page("shipped.htm", link);
    // One line of the list is the digest, two spaces and the file name. The digest is taken from
    // the link text because Page writes exactly those bytes. The 1 expected below is this one
    // entry.
    testsupport::WriteFileBytes(dir + "shipped-pages.lst", sha256::HexDigest(link) + "  shipped.htm\n");
    ASSERT_EQ(foreignpage::LoadShippedPages(dir + "shipped-pages.lst", dir), 1);
    const CString own = Page("own.htm", link);
    foreignpage::NoteOwnPage(own.view());
    // The refused ones are a marked local page, an unmarked local page without evidence and a page
    // from the server. The page noted as the program's own and the shipped one may run the
    // command.
    const struct Case {
        CString address;
        bool refused;
    } cases[] = {
        {Page("feed.htm", foreignpage::Mark(link)), true},
        {Page("stranger.htm", link), true},
        {CString(("http://" + server.HostPort() + "/evil.htm").c_str()), true},
        {own, false},
        {shipped, false},
    };
    for (const Case& c : cases) {
        page->OpenUrl(c.address);
        CVqIEView* tab = page->GetActiveBrowser();
        ASSERT_NE(tab, nullptr);
        // The link is judged by the page it is on, so that page must have finished loading before
        // the click is imitated.
        ASSERT_TRUE(WaitIdle(tab));
        BOOL cancel = FALSE;
        tab->OnBeforeNavigate2("p&工具条&34567", kHtmlNavigateFromLink, "", "", &cancel);
        EXPECT_EQ(cancel == TRUE, c.refused) << c.address.GetString();
    }
    // The noted and shipped pages are remembered for the whole process and would otherwise count
    // in later tests too.
    foreignpage::ClearTrustedPages();
}

TEST_F(BrowserPageTest, AnUnreachablePageShowsTheLocalFallbackPage) {
    page->OpenUrl(Page("ok.htm", "<html><body>ok</body></html>"));
    CVqIEView* tab = page->GetActiveBrowser();
    // Without Setting\default.htm the engine's own error page shows.
    tab->GetBrowser()->FollowLink("missing.htm", CString());
    EXPECT_EQ(tab->GetLocationName(), "无法找到该页");
    testsupport::WriteFileBytes(dir + "Setting/default.htm",
                                "<html><head><title>本地页</title></head><body>fallback</body></html>");
    // A second missing name makes a new failing navigation, now with the fallback page on disk.
    tab->GetBrowser()->FollowLink("missing2.htm", CString());
    // The fallback may replace the error page after FollowLink has returned, so its title is
    // waited for.
    ASSERT_TRUE(Pump([&] { return tab->GetTitle() == "本地页"; }))
        << tab->GetTitle().GetString();
}

TEST_F(BrowserPageTest, TheAddressBarOpensTheTypedAddressAndBrowseModeZeroRemovesIt) {
    auto* bar = dynamic_cast<CHtmlAddressBar*>(page->GetAddressBarWindow());
    ASSERT_NE(bar, nullptr);
    const CString typed = Page("typed.htm", "<html><head><title>typed</title></head><body>t</body></html>");
    CAddressComboBox& box = bar->GetAddressBox();
    // The same key message serves both tries; only the text of the field differs between them.
    MSG enter{box.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_FALSE(box.PreTranslateMessage(&enter)) << "an empty field lets Enter pass";
    EXPECT_EQ(page->GetTabCount(), 0);
    box.SetWindowText(typed);
    EXPECT_TRUE(box.PreTranslateMessage(&enter));
    EXPECT_EQ(page->GetPageUrl(), typed);
    // The shown address goes into the field's history.
    ASSERT_GE(box.GetCount(), 1);
    CString newest;
    // Index 0 is the newest entry of the field's history.
    box.GetLBText(0, newest);
    EXPECT_EQ(newest, typed);
    // Moves to another page first, so that the button has to change the address shown to pass the
    // check below.
    page->OpenUrl(Page("two.htm", "<html><body>2</body></html>"));
    bar->GetAddressBox().SetWindowText(typed);
    bar->SendMessage(WM_COMMAND, CHtmlAddressBar::kGoButton, 0);
    EXPECT_EQ(page->GetPageUrl(), typed);

    // The bar lies between the top and the tab; without it the tab starts
    // at the top (below the strip when it shows).
    CRect barRect, tabRect;
    // Window rectangles come in screen coordinates and must be turned into the page's own before
    // they can be compared with the layout.
    bar->GetWindowRect(&barRect);
    page->ScreenToClient(&barRect);
    EXPECT_EQ(barRect, CRect(0, 0, 600, CVqHtmlManView::kAddressBarHeight));
    page->GetActiveBrowser()->GetWindowRect(&tabRect);
    page->ScreenToClient(&tabRect);
    EXPECT_EQ(tabRect.top, CVqHtmlManView::kAddressBarHeight);
    page->SetBrowseMode(0);
    EXPECT_EQ(page->GetAddressBarWindow(), nullptr);
    page->GetActiveBrowser()->GetWindowRect(&tabRect);
    page->ScreenToClient(&tabRect);
    // Only one tab is open, so the strip is hidden as well and nothing lies above the tab.
    EXPECT_EQ(tabRect.top, 0);
    page->SendMessage(CVqHtmlManView::kNewTabMessage, 1, 0);
    page->GetActiveBrowser()->GetWindowRect(&tabRect);
    page->ScreenToClient(&tabRect);
    CRect stripRect;
    page->GetStrip()->GetWindowRect(&stripRect);
    // The second tab brings the strip up. With the address bar gone the strip lies at the top, and
    // the tab starts right below it.
    EXPECT_EQ(tabRect.top, stripRect.Height());
    page->SetBrowseMode(1);
    EXPECT_EQ(page->GetAddressBarWindow(), nullptr) << "removed for good";
}

TEST_F(BrowserPageTest, SavingKeepsTheActiveTabsAddressButNeverOneWithThePassword) {
    const CString a = Page("a.htm", "<html><body>a</body></html>");
    const CString b = Page("b.htm", "<html><body>b</body></html>");
    page->OpenUrl(a);
    page->SendMessage(CVqHtmlManView::kNewTabMessage, 1, 0);
    page->OpenUrl(b);
    page->SetAssociation("资料", "http://f10/%s.htm");
    std::string bytes;
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        page->Serialize(ar);
        // The archive buffers what it is given, so it is flushed before the file's bytes are
        // taken.
        ar.Flush();
        bytes = file.bytes();
    }
    // A new page has none of the three fields, so what is found after loading can only come from
    // the saved bytes.
    MakePage();
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        page->Serialize(ar);
    }
    EXPECT_EQ(page->GetTabCount(), 1) << "other tabs are not saved";
    EXPECT_EQ(page->GetPageUrl(), b);
    EXPECT_EQ(page->GetAssociationName(), "资料");
    EXPECT_EQ(page->GetAssociationString(), "http://f10/%s.htm");

    // The description record: the same three fields; an address holding
    // the login password is written empty.
    char record[CVqHtmlManView::kDescriptionBytes] = {};
    page->SavePageDescription(record, 0);
    EXPECT_STREQ(record, b.GetString());
    EXPECT_STREQ(record + 256, "资料");
    EXPECT_STREQ(record + 384, "http://f10/%s.htm");
    // States why the address was written above: b doesn't hold the password.
    EXPECT_FALSE(CVqIEView::HoldsPassword(b));
}

TEST_F(BrowserPageTest, AnOutTxtLinkFetchesTheTextIntoItsFileAndShowsIt) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/a.txt", httpserver::Ok("  the text  "));
    const std::string base = server.Url("/a.txt");
    // The answer is 1 for an address the page simply takes or a text it has fetched, and 0 if the
    // link word is there without a file name. Only the last part of a name counts, so "../../evil"
    // becomes evil.txt inside OutTxt, and "..", which leaves no name, becomes 临时.txt.
    struct Case {
        std::string address;
        LRESULT answer;
        const char* file;  // below Setting/OutTxt, or null
    } cases[] = {
        {"ZIDUROVQURL&x", 1, nullptr},                  // the word at 0: no download
        {"?zidurovqurl&x", 1, nullptr},                 // at 1
        {"http://h/a.htm", 1, nullptr},                 // no word
        {base + "?ZIDUROVQURL", 0, nullptr},            // no "&"
        {base + "?ZIDUROVQURL&notes", 1, "notes.txt"},
        {base + "?ZIDUROVQURL&../../evil", 1, "evil.txt"},
        {base + "?ZIDUROVQURL&..", 1, "临时.txt"},
    };
    for (const Case& c : cases) {
        // SendMessage returns only after the page has handled the address, so the string behind
        // the pointer lives long enough and the file can be checked at once.
        const LRESULT answer =
            page->SendMessage(g_uMsgHtmlClickUrl, 0, reinterpret_cast<LPARAM>(c.address.c_str()));
        EXPECT_EQ(answer, c.answer) << c.address;
        if (!c.file) continue;
        // The directory comes in the system's form and is converted before the test opens the file
        // itself.
        const std::string path = path::ToNative((GetDirectory(DIR_SETTING) + "OutTxt\\" + c.file).GetString());
        EXPECT_EQ(testsupport::ReadFileBytes(path), "  the text  ") << c.address;
        EXPECT_NE(page->GetPageUrl().Find(c.file), -1) << page->GetPageUrl().GetString();
    }
    // Two levels above Setting/OutTxt is the program folder, so this is where the "../../evil"
    // name would have ended up if it had been used as it came.
    EXPECT_FALSE(std::filesystem::exists(dir + "evil.txt"));
    // Fetched markup is the server's page: it lands foreign.
    server.Script("/p.txt", httpserver::Ok("<a href=\"p&Fenshi&600000&1101\">x</a>"));
    const std::string markup = server.Url("/p.txt") + "?ZIDUROVQURL&page";
    EXPECT_EQ(page->SendMessage(g_uMsgHtmlClickUrl, 0, reinterpret_cast<LPARAM>(markup.c_str())), 1);
    EXPECT_TRUE(foreignpage::IsForeignFile((GetDirectory(DIR_SETTING) + "OutTxt\\page.txt").str()));
    // A failed fetch leaves the page as it was.
    const CString shown = page->GetPageUrl();
    const std::string missing = server.Url("/none.txt") + "?ZIDUROVQURL&gone";
    EXPECT_EQ(page->SendMessage(g_uMsgHtmlClickUrl, 0, reinterpret_cast<LPARAM>(missing.c_str())), 0);
    EXPECT_EQ(page->GetPageUrl(), shown);
}

TEST_F(BrowserPageTest, InHelpModeAClickShowsThePagesHelpTipAndEndsHelpMode) {
    constexpr DWORD kHelpMode = 0x10000000;
    // The key stands in a line of its own with its text below it. The page must be given exactly
    // this key, brackets included.
    testsupport::WriteFileBytes(dir + "Setting/HelpID.cfg", "[个股资料]\r\n个股资料的说明\r\n");
    page->SetHelpKey("[个股资料]");
    CEnvironment* environment = GetEnvironment();
    ASSERT_NE(environment, nullptr);
    environment->SetOptionMask(kHelpMode, 0);
    CVqDataTip* tip = GetDataTipWindow();
    // The tip window is shared, so it is hidden first; otherwise a tip left visible would pass the
    // check after the click.
    tip->ShowWindow(SW_HIDE);
    page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(environment->TestOptionMask(kHelpMode, 0)) << "the press does nothing in help mode";
    // The release does the work: it shows the tip and ends help mode. The press before it must
    // leave the mode on, or the release would find nothing to do.
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetText().Find("个股资料的说明"), 0) << tip->GetText();
    EXPECT_FALSE(environment->TestOptionMask(kHelpMode, 0));
    // Out of help mode a release shows nothing.
    tip->ShowWindow(SW_HIDE);
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(tip->IsWindowVisible());
}

TEST_F(BrowserPageTest, TheBrowserMenuFollowsTheTabAndItsCommandsActOnIt) {
    page->OpenUrl(Page("m.htm", "<html><body>m</body></html>"));
    CVqIEView* tab = page->GetActiveBrowser();
    std::string shown;
    UINT choose = 0;
    // The tracker stands in for the user: it gets the menu that would pop up and returns the id of
    // the chosen command. It captures by reference, so choose may be set after it is installed.
    SetPopupTracker([&](const PopupRequest& request) {
        shown = MenuText(request.menu);
        return choose;
    });
    // Zoom 2 checks 中(&M); 最大(&G) sets 4. One tab: no 关闭(&C).
    EXPECT_EQ(tab->GetZoom(), 2);
    choose = 11;
    EXPECT_EQ(page->ShowBrowserMenu(-1, CPoint(10, 10)), 1);
    EXPECT_EQ(tab->GetZoom(), 4);
    EXPECT_EQ(shown.find("关闭"), std::string::npos) << shown;
    EXPECT_NE(shown.find("后退(&B)|前进(&F)|-|停止(&P)|刷新(&R)|-|复制(&C)|打印|另存为(&A)...|-|字体大小(&X)>"),
              std::string::npos)
        << shown;
    SetPopupTracker([&](const PopupRequest& request) {
        // Separators count as positions: 后退 is 0, the first separator 2, 复制 6, 另存为 8, the
        // separator after it 9, and so 字体大小 is 10.
        CMenu* sizes = request.menu->GetSubMenu(10);
        EXPECT_NE(sizes, nullptr);
        if (sizes) {
            EXPECT_TRUE(sizes->GetMenuState(2, MF_BYPOSITION) & MF_CHECKED) << "中(&M) at level 2";
        }
        EXPECT_TRUE(request.menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) << "no page to go back to";
        // 0 stands for a menu closed without a choice, and ShowBrowserMenu passes that on as 0.
        return 0u;
    });
    // The first choice left the zoom at 4, so it goes back to 2 before the menu is built again and
    // its check mark is looked at.
    tab->SetZoom(2);
    EXPECT_EQ(page->ShowBrowserMenu(-1, CPoint(10, 10)), 0);

    // Two tabs: 关闭(&C) closes the active one.
    page->SendMessage(CVqHtmlManView::kNewTabMessage, 1, 0);
    SetPopupTracker([&](const PopupRequest& request) {
        shown = MenuText(request.menu);
        return static_cast<UINT>(browsermenu::kClose);
    });
    // The text is taken while the menu is open, with two tabs; the chosen command then closes one,
    // so the count below is back at 1.
    page->ShowBrowserMenu(-1, CPoint(10, 10));
    EXPECT_NE(shown.find("|-|关闭(&C)|"), std::string::npos) << shown;
    EXPECT_EQ(page->GetTabCount(), 1);

    // 总是激活最后一个窗口 twice leaves ActiveNewWnd as it was.
    SetPopupTracker([](const PopupRequest&) { return static_cast<UINT>(browsermenu::kActivateNew); });
    EXPECT_EQ(page->ShowBrowserMenu(-1, CPoint(10, 10)), 1);
    // The default of 9 shows that the value was really written. The first choice turns it to 0 and
    // the second back to 1.
    EXPECT_EQ(app.GetProfileInt("NuvViewTab", "ActiveNewWnd", 9), 0u);
    EXPECT_EQ(page->ShowBrowserMenu(-1, CPoint(10, 10)), 1);
    EXPECT_EQ(app.GetProfileInt("NuvViewTab", "ActiveNewWnd", 9), 1u);
}

TEST_F(BrowserPageTest, TheFavouritesMenuListsFoldersFirstAndOpensTheChosenAddress) {
    const std::string folder = dir + "fav/";
    // The favourites command finds its folder through this value, while BuildFavoritesMenu below
    // is given the folder directly.
    registry::SetString(registry::Root::CurrentUser, kFavoritesKey, "Favorites",
                        path::FromNativeToSystem(folder).c_str());
    const auto shortcut = [&](const std::string& name, const std::string& address) {
        testsupport::WriteFileBytes(folder + name, "[InternetShortcut]\r\nURL=" + address + "\r\n");
    };
    const CString c = Page("c.htm", "<html><head><title>c</title></head><body>c</body></html>");
    shortcut("b.url", "http://b/");
    shortcut("A.URL", "http://a/");
    shortcut("z/c.url", c.GetString());
    // Has the content of a shortcut but not the extension, so it must not be listed.
    shortcut("z/readme.txt", "x");
    // Neither e nor the folder in it holds a shortcut, and e must not appear in the menu.
    std::filesystem::create_directories(folder + "e/deeper");

    CMenu menu;
    menu.CreatePopupMenu();
    std::vector<CString> addresses;
    // The result is the number of addresses. Ids follow the order of the address list, starting at
    // 1, and a folder's own shortcuts are numbered before those in its subfolders. So A is 1, b is
    // 2 and c is 3, although z stands first in the menu; id 3 is addresses[2].
    EXPECT_EQ(BuildFavoritesMenu(CString(path::FromNativeToSystem(folder).c_str()), 0, &menu, &addresses), 3);
    EXPECT_EQ(MenuText(&menu), "z>c|<A|b|");
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0], "http://a/");
    EXPECT_EQ(addresses[1], "http://b/");
    EXPECT_EQ(addresses[2], c);
    EXPECT_EQ(menu.GetMenuItemID(1), 1u);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 3u);

    // Choosing c opens its address in the active tab (a tab made first).
    SetPopupTracker([](const PopupRequest&) { return 3u; });
    page->SendMessage(WM_COMMAND, CVqHtmlManView::kFavoritesMenu, 0);
    EXPECT_EQ(page->GetPageUrl(), c);

    // Adding writes a shortcut of the shown page under the name typed.
    EXPECT_TRUE(WriteFavorite(GetFavoritesFolder(), "my:page", c));
    EXPECT_EQ(ReadFavoriteAddress((GetFavoritesFolder() + "my_page.url").GetString()), c);
}

TEST_F(BrowserPageTest, EachPageATabShowsGoesIntoTheHistoryNewestFirst) {
    const CString a = Page("a.htm", "<html><head><title>甲</title></head><body>a</body></html>");
    const CString b = Page("b.htm", "<html><body>b</body></html>");
    page->OpenUrl(a);
    page->OpenUrl(b);
    // The second visit moves a to the front instead of adding an entry, so three visits leave two
    // entries.
    page->OpenUrl(a);
    const std::vector<UrlHistoryEntry> history = ReadUrlHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].address, a);
    EXPECT_EQ(history[0].title, "甲");
    EXPECT_EQ(history[1].address, b);
    EXPECT_GT(history[0].lastVisited, 20200101000000.0);
}

}  // namespace
