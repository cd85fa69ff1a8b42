/*
 * Runs a tabbed web browser as one page: it creates browser sub-pages, sends addresses to the
 * active one, and places the tab strip, the address bar and the active tab. Addresses come in
 * through OpenUrl and Navigate, which open a tab when none is active; page data read back from a
 * record or an archive goes through Navigate too. Handlers find their target with GetActiveBrowser
 * at the moment of use, and no tab pointer is kept in the class's own members. The address bar is
 * optional, so m_addressBar is tested before use. The association name and string are stored
 * beside the page's address, and the name also captions the tab of an enclosing split page.
 */
#include "pages/info/VqHtmlManView.h"

#include <algorithm>
#include <cstring>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/EnvironmentServices.h"
#include "app/ui/HtmlMessages.h"
#include "bars/MenuXP.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/DataTip.h"
#include "controls/DialogTips.h"
#include "controls/DlgPublicInput.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "comm/RequestSending.h"
#include "html/browser/BrowserFavorites.h"
#include "html/views/VqIEView.h"
#include "html/views/VqIERelationStrSetDlg.h"
#include "info/reports/PimReplaceText.h"
#include "pages/info/HtmlAddressBar.h"
#include "pages/LayoutDesignMenu.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Archive.h"
#include "platform/FileSystem.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CVqHtmlManView, CVqTabManagerView)

BEGIN_MESSAGE_MAP(CVqHtmlManView, CVqTabManagerView)
    ON_COMMAND_RANGE(CVqIEView::kBack, CVqIEView::kRefresh, OnBrowserCommand)
    ON_COMMAND_RANGE(CVqHtmlManView::kFavoritesMenu, CVqHtmlManView::kAddFavorite, OnBrowserCommand)
    ON_COMMAND_RANGE(CVqHtmlManView::kGoToAddress, CVqHtmlManView::kPageMenu, OnBrowserCommand)
    ON_COMMAND(CVqHtmlManView::kOrganizeFavorites, OnOrganizeFavorites)
    ON_UPDATE_COMMAND_UI_RANGE(CVqIEView::kBack, CVqIEView::kRefresh, OnUpdateBrowserCommand)
END_MESSAGE_MAP()

// Keeps this file's object (and the runtime class it registers) in every
// program linking the folder: lower folders create the page by name.
extern "C" {
int corvel_browser_page_anchor = 0;
}

namespace {

// ShowAddress inserts first and trims afterwards, so with 20 other addresses kept a new one makes
// 21 for a moment and the last entry is dropped.
constexpr int kAddressHistory = 20;
// The environment's context-help mode (high option word).
constexpr DWORD kContextHelpMode = 0x10000000;

// Without an environment the answer is false, so a true answer also tells the caller that
// GetEnvironment() is not null.
bool InContextHelpMode() {
    CEnvironment* environment = GetEnvironment();
    return environment && environment->TestOptionMask(kContextHelpMode, 0);
}
constexpr UINT kFavoritesPopupFlags = 3713;

// Reads a fixed-width field that need not end in a zero byte: exactly length bytes are copied, cut
// at the first zero, then stripped of trailing blanks and tabs. An 8-byte field holding "ABC", two
// blanks, a zero and leftovers gives "ABC". The record must have length readable bytes.
CString FixedText(const char* record, int length) {
    std::string text(record, record + length);
    if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return CString(text.c_str());
}

// Writes a field that FixedText can read back. Clearing the whole field first removes old bytes
// after a shorter text, and copying at most length - 1 bytes keeps the last byte zero: a 300-byte
// text in a 256-byte field is stored as its first 255 bytes. The length must be at least 1.
void PutFixedText(char* record, int length, const CString& text) {
    std::memset(record, 0, static_cast<size_t>(length));
    std::memcpy(record, text.GetString(), static_cast<size_t>(std::min(text.GetLength(), length - 1)));
}

}  // namespace

// LayoutPanes gives the strip room only while kStripShown is set, so a new page starts without
// one.
CVqHtmlManView::CVqHtmlManView() { ClearHostFlag(kStripShown, FALSE); }

// Defined here and not in the header because the unique_ptr member needs the complete
// CHtmlAddressBar to delete it, and the header only declares that class.
CVqHtmlManView::~CVqHtmlManView() = default;

// The browse mode is read once here, so a page without an address bar needs SetBrowseMode(0)
// before its window is created. If CreateOn fails the bar is freed and m_addressBar stays null,
// but the page itself is still created.
int CVqHtmlManView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CVqTabManagerView::OnCreate(lpcs) == -1) return -1;
    SetHostFlag(kStripAtTop, FALSE);
    auto bar = std::make_unique<CHtmlAddressBar>();
    if (m_browseMode != 0 && bar->CreateOn(this)) m_addressBar = std::move(bar);
    return 0;
}

// Calls the handler of CViewCutPage directly, passing over CVqTabManagerView, since the panes are
// placed by this class's own LayoutPanes.
void CVqHtmlManView::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    LayoutPanes();
}

CWnd* CVqHtmlManView::GetAddressBarWindow() const { return m_addressBar.get(); }

// Mode 0 removes an existing address bar, and the new layout gives its 30 pixels to the tab.
// Another mode only records the value here; the bar itself is made in OnCreate.
void CVqHtmlManView::SetBrowseMode(int mode) {
    m_browseMode = mode;
    if (mode == 0 && m_addressBar) {
        // The window goes before the object, while its C++ side is still whole to receive the last
        // messages.
        if (m_addressBar->GetSafeHwnd()) m_addressBar->DestroyWindow();
        m_addressBar.reset();
    }
    if (GetSafeHwnd()) LayoutPanes();
}

// Takes space from the client area in order: strip, address bar, then the active tab gets the
// rest. In a client 400 high with a strip of 24 at the top, the strip takes 0 to 24, the bar 24 to
// 54 and the tab 54 to 400. With the strip at the bottom it takes 376 to 400, the bar 0 to 30 and
// the tab 30 to 376.
void CVqHtmlManView::LayoutPanes() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    int top = 0;
    CNuvCoolTab* strip = GetStrip();
    if (strip && ::IsWindow(strip->GetSafeHwnd()) && TestHostFlag(kStripShown)) {
        // The strip is never made taller than the page, which also keeps the bottom placement from
        // starting above 0.
        const int height = std::min<int>(client.Height(), strip->CalcItemSize().cy);
        if (TestHostFlag(kStripAtTop)) {
            strip->MoveWindow(0, 0, client.Width(), height);
            top = height;
        } else {
            strip->MoveWindow(0, client.bottom - height, client.Width(), height);
            client.bottom -= height;
        }
    }
    if (m_addressBar && m_addressBar->GetSafeHwnd()) {
        m_addressBar->MoveWindow(CRect(0, top, client.Width(), top + kAddressBarHeight));
        top += kAddressBarHeight;
    }
    if (CView* shown = GetShownSubPage()) {
        // In a very low page the bar can end below the client's bottom: with a height of 20 and no
        // strip, top is 30. Taking the larger value gives the tab a height of 0 and not a negative
        // one.
        shown->MoveWindow(CRect(0, top, client.Width(), std::max<int>(top, client.bottom)));
        shown->ShowWindow(SW_SHOW);
    }
}

// Paints only while no browser tab is shown; otherwise the tab covers the area.
void CVqHtmlManView::OnDraw(CDC* pDC) {
    if (GetActiveBrowser() || !pDC) return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
}

// ---- tabs -------------------------------------------------------------------------------------

CVqIEView* CVqHtmlManView::GetActiveBrowser() const { return dynamic_cast<CVqIEView*>(GetShownSubPage()); }

CString CVqHtmlManView::GetPageUrl() {
    CVqIEView* browser = GetActiveBrowser();
    return browser ? browser->GetLocationURL() : CString();
}

// The view gets its initial update before AddTabItem, so it is set up by the time activation shows
// it and ShowSubPage asks it for its address. Null means that the sub-page could not be created.
CVqIEView* CVqHtmlManView::AddBrowserTab(BOOL activate) {
    auto* view = dynamic_cast<CVqIEView*>(CreateSubPage(RUNTIME_CLASS(CVqIEView)));
    if (!view) return nullptr;
    view->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    view->OnInitialUpdate();
    AddTabItem(kNewTabCaption, view, -1, activate, 11);
    return view;
}

// The new tab is always added as the active one; a background tab is made by switching back
// afterwards. The switch happens only if neither the caller nor the profile setting wants the new
// tab in front and there was an earlier tab to return to.
CVqIEView* CVqHtmlManView::NewBrowserTab(BOOL activate) {
    CNuvCoolTab* strip = GetStrip();
    int current = strip ? strip->GetCurSel() : -1;
    // A strip without a selection, or no strip at all, counts as showing the first sub-page if
    // there is one.
    if (current < 0 && GetSubPageCount() > 0) current = 0;
    const bool hadCurrent = current >= 0 && GetSubPageAt(current) != nullptr;
    CVqIEView* view = AddBrowserTab(TRUE);
    if (!view) return nullptr;
    if (!activate && !m_nActivateNew && hadCurrent) ActivateTab(current);
    return view;
}

int CVqHtmlManView::ShowSubPage(CWnd* window) {
    const int shown = CVqTabManagerView::ShowSubPage(window);
    if (shown && m_addressBar && m_addressBar->GetSafeHwnd()) {
        const CVqIEView* browser = GetActiveBrowser();
        // The field only: the history keeps the order the pages were shown in.
        m_addressBar->GetAddressBox().SetWindowText(browser ? browser->GetLocationURL() : CString());
    }
    return shown;
}

// CloseActiveSubPage answers 0 when it closed nothing; the tab that stays is then emptied with
// about:blank so that the page keeps a browser. The result is 1 for a closed tab and 0 for an
// emptied one.
int CVqHtmlManView::CloseActiveTab() {
    if (CloseActiveSubPage()) return 1;
    if (CVqIEView* browser = GetActiveBrowser()) browser->NavigateTo("about:blank");
    LayoutPanes();
    return 0;
}

// ---- addresses --------------------------------------------------------------------------------

void CVqHtmlManView::OpenUrl(const char* address) {
    // An empty address (a shortcut without one) leaves the tab as it is.
    if (!address || !*address) return;
    // The address is recorded before a tab is found, so the list holds requested addresses even
    // when no tab could be made.
    m_navigated.emplace_back(address);
    CVqIEView* browser = GetActiveBrowser();
    if (!browser) browser = AddBrowserTab(TRUE);
    if (!browser) return;
    // Unlike Navigate, no comparison with the shown address is made here: typing the same address
    // again sends it to the browser again.
    browser->NavigateTo(address);
}

// Three cases follow. An empty address refreshes the shown page, or goes to about:blank if nothing
// is shown. An address equal to the shown one, ignoring case, does nothing. Any other is opened in
// targetFrame. The request is recorded in m_navigated in each of them.
void CVqHtmlManView::Navigate(const char* address, long, const char* targetFrame, const char*, const void*, long) {
    m_navigated.emplace_back(address ? address : "");
    CVqIEView* browser = GetActiveBrowser();
    if (!browser) browser = AddBrowserTab(TRUE);
    if (!browser) return;
    CString url(address ? address : "");
    const CString shown = browser->GetLocationURL();
    if (url.IsEmpty()) {
        url = shown.IsEmpty() ? CString("about:blank") : shown;
        if (!shown.IsEmpty()) {
            browser->Refresh();
            return;
        }
    } else if (url.CompareNoCase(shown) == 0) {
        return;
    }
    browser->Navigate(url, 0, targetFrame);
}

void CVqHtmlManView::ShowAddress(const CString& address) {
    if (!m_addressBar || !m_addressBar->GetSafeHwnd() || address.IsEmpty()) return;
    CAddressComboBox& box = m_addressBar->GetAddressBox();
    if (!box.GetSafeHwnd()) return;
    box.SetWindowText(address);
    // The address history: newest first, each address once.
    for (int i = box.GetCount() - 1; i >= 0; --i) {
        // Entries are visited from the last to the first so that a deletion does not shift those
        // still to be compared. The comparison is exact, so two addresses that differ only in
        // letter case are both kept.
        CString kept;
        box.GetLBText(i, kept);
        if (kept == address) box.DeleteString(static_cast<UINT>(i));
    }
    box.InsertString(0, address);
    while (box.GetCount() > kAddressHistory) box.DeleteString(static_cast<UINT>(box.GetCount() - 1));
    // The field is written again after the list changes, so it ends on the address whatever those
    // changes did to its text.
    box.SetWindowText(address);
}

void CVqHtmlManView::SetAssociation(const char* name, const char* address) {
    m_associationName = name ? name : "";
    m_associationString = address ? address : "";
}

// For "ab?ZidurovqUrl&x&d/n" the marker is found at 3 in the upper-case copy, the source is the 2
// characters before the "?", and the last item "d/n" becomes the file name "n". The answer is 1
// for a null text, for an address without the marker and after showing the file; it is 0 after
// closing a tab, without any "&", for a blank text or when the write is refused.
LRESULT CVqHtmlManView::OnClickUrl(WPARAM wParam, LPARAM lParam) {
    if (wParam == g_uMsgHtmlClickUrl) {
        CloseActiveTab();
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(lParam);
    if (!text) return 1;
    const CString address(text);
    // Only this copy is changed to capitals: it finds the marker in any letter case, while the
    // source and the name are cut from the unchanged address.
    CString upper = address;
    upper.MakeUpper();
    const int word = upper.Find("ZIDUROVQURL");
    if (word < 2) return 1;
    const int amp = address.ReverseFind('&');
    if (address.Find('&') < 0 || amp < 0) return 0;
    // The file's name: the last item, without any folder; names that would
    // leave the folder become "临时".
    CString name = address.Mid(amp + 1);
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    if (slash >= 0) name = name.Mid(slash + 1);
    if (name.IsEmpty() || name == "." || name == "..") name = "临时";
    const CString source = address.Left(word - 1);
    const CString folder = GetDirectory(DIR_SETTING) + "OutTxt\\";
    files::CreateFolderTree(folder.GetString());
    // The text is a server's: it is stored through the delivery gate (a
    // page lands foreign), never over anything but its own text file.
    const CString fetched = CPimReplaceText::GetFromWeb(source, nullptr, nullptr, FALSE, TRUE);
    // The trimmed copy only tests for blank content; the text is written as it was fetched.
    CString trimmed = fetched;
    trimmed.Trim();
    CString target;
    if (trimmed.IsEmpty() || !delivery::Write(delivery::kPageDownload, folder, (name + ".txt").view(), fetched.view(), &target))
        return 0;
    Navigate("file:" + target);
    return 1;
}

// ---- messages and keys ------------------------------------------------------------------------

BOOL CVqHtmlManView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    bool handled = true;
    if (message == kNewTabMessage) {
        // The cast to CWnd* comes first because the view's address is passed as a bare number, and
        // whoever reads it must get a pointer of one agreed class.
        result = reinterpret_cast<LRESULT>(static_cast<CWnd*>(NewBrowserTab(wParam != 0)));
    } else if (message == g_uMsgHtmlClickUrl && g_uMsgHtmlClickUrl != 0) {
        result = OnClickUrl(wParam, lParam);
    } else if (message == WM_USER + 21) {
        // Answered with 0 here and not passed on to the base class.
        result = 0;
    } else {
        handled = false;
    }
    if (handled) {
        if (pResult) *pResult = result;
        return TRUE;
    }
    return CVqTabManagerView::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CVqHtmlManView::PreTranslateMessage(MSG* pMsg) {
    // Only an Escape sent to this window itself is taken; one typed in a child, such as the
    // address field, goes on to the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && pMsg->hwnd == GetSafeHwnd()) {
        ReturnToPreviousPage();
        return TRUE;
    }
    return CVqTabManagerView::PreTranslateMessage(pMsg);
}

// Escape goes to the nearest enclosing CViewCutPage, as that page is the one to be left. Only a
// browser with no such page around it handles the key itself.
void CVqHtmlManView::ReturnToPreviousPage() {
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* page = dynamic_cast<CViewCutPage*>(w)) {
            page->OnBackKey(VK_ESCAPE);
            return;
        }
    OnBackKey(VK_ESCAPE);
}

void CVqHtmlManView::OnBrowserCommand(UINT id) {
    CVqIEView* browser = GetActiveBrowser();
    switch (id) {
        case CVqIEView::kBack:
        case CVqIEView::kForward:
        case CVqIEView::kStop:
        case CVqIEView::kRefresh:
            if (browser) browser->OnBrowserCommand(id);
            break;
        case kFavoritesMenu: ShowFavoritesMenu(); break;
        case kAddFavorite: AddToFavorites(); break;
        case kPageMenu: {
            POINT cursor{0, 0};
            ::GetCursorPos(&cursor);
            ShowPageMenu(0, cursor.x, cursor.y);
            break;
        }
        case kGoToAddress:
            if (m_addressBar && m_addressBar->GetAddressBox().GetSafeHwnd()) {
                const CString typed = m_addressBar->GetAddressBox().GetEditText();
                if (!typed.IsEmpty()) OpenUrl(typed);
            }
            break;
        default: break;
    }
}

// Stop and refresh also arrive here, since the map covers the whole range, but their state is left
// alone.
void CVqHtmlManView::OnUpdateBrowserCommand(CCmdUI* pCmdUI) {
    CVqIEView* browser = GetActiveBrowser();
    if (!browser || !pCmdUI) return;
    BOOL back = FALSE, forward = FALSE;
    browser->GetNavigationState(back, forward);
    if (pCmdUI->m_nID == CVqIEView::kBack) pCmdUI->Enable(back);
    if (pCmdUI->m_nID == CVqIEView::kForward) pCmdUI->Enable(forward);
}

// ---- mouse ------------------------------------------------------------------------------------

void CVqHtmlManView::OnLButtonDown(UINT flags, CPoint point) {
    if (InContextHelpMode()) return;
    if (auto* holder = dynamic_cast<CViewCutPage*>(GetParent())) {
        if (CPageHostFrame* frame = holder->GetChildFrame()) frame->ActivatePage(holder);
        return;
    }
    CVqTabManagerView::OnLButtonDown(flags, point);
}

void CVqHtmlManView::OnLButtonUp(UINT flags, CPoint point) {
    if (!InContextHelpMode()) {
        CVqTabManagerView::OnLButtonUp(flags, point);
        return;
    }
    CString help;
    // Help mode ends below even when no text is found for the key, so a page without help cannot
    // keep the user in it.
    GetHelpIdText(help, m_helpKey);
    if (!help.IsEmpty()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        ShowDialogTip(screen.x, screen.y, m_helpKey, help, 0, DTF_PINNED);
    }
    GetEnvironment()->ClearOptionMask(kContextHelpMode, 0);
}

// ---- menus ------------------------------------------------------------------------------------

int CVqHtmlManView::OnTabContextMenu(WPARAM first, const POINT* record) {
    // A null record and a click already handled by the base class both answer 0 without showing
    // the browser menu.
    if (!record) return 0;
    if (CVqTabManagerView::OnTabContextMenu(first, record)) return 0;
    return ShowBrowserMenu(static_cast<int>(static_cast<INT_PTR>(first)), CPoint(0, 0));
}

int CVqHtmlManView::ShowBrowserMenu(int, CPoint point) {
    CVqIEView* browser = GetActiveBrowser();
    if (!browser) return 0;
    const int level = browser->GetZoom();
    CMenu sizes;
    sizes.CreatePopupMenu();
    // The check mark falls on the entry whose command is 15 minus the zoom: at zoom 2 that is
    // command 13. RunBrowserMenuCommand sets the zoom as kSmallest minus the command, so both
    // agree only while kSmallest is 15.
    for (const BrowserMenuEntry& entry : browsermenu::FontSizeTable())
        sizes.AppendMenu(MF_STRING | (15 - entry.command == level ? MF_CHECKED : 0),
                         static_cast<UINT_PTR>(entry.command), entry.text);
    BOOL back = FALSE, forward = FALSE;
    browser->GetNavigationState(back, forward);
    CMenu menu;
    menu.CreatePopupMenu();
    const auto& table = browsermenu::MenuTable();
    // With the strip hidden the last two entries are left out, so the order of the table matters:
    // an entry added at its end changes which ones disappear. The table must hold at least two
    // entries, as the subtraction is unsigned.
    const size_t count = TestHostFlag(kStripShown) ? table.size() : table.size() - 2;
    for (size_t i = 0; i < count; ++i) {
        const BrowserMenuEntry& entry = table[i];
        if (entry.command == browsermenu::kSeparator) {
            menu.AppendMenu(MF_SEPARATOR);
        } else if (entry.command == browsermenu::kFontSizes) {
            // Detach hands the submenu to the main menu, which destroys it in DestroyMenu; without
            // it the local object would destroy the same handle a second time.
            menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sizes.Detach()), entry.text);
        } else {
            UINT flags = MF_STRING;
            if ((entry.command == browsermenu::kBack && !back) || (entry.command == browsermenu::kForward && !forward))
                flags |= MF_GRAYED | MF_DISABLED;
            if (entry.command == browsermenu::kActivateNew && m_nActivateNew) flags |= MF_CHECKED;
            menu.AppendMenu(flags, static_cast<UINT_PTR>(entry.command), entry.text);
        }
    }
    MenuXP_UpdateMenus(this, &menu, true);
    // The menu comes up at the cursor.
    POINT cursor{point.x, point.y};
    ::GetCursorPos(&cursor);
    const int chosen = static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                                                 TPM_NONOTIFY,
                                                             cursor.x, cursor.y, this));
    menu.DestroyMenu();
    // Only the command number is passed on. The menu runs its own message loop, in which the
    // active tab may change, so RunBrowserMenuCommand looks the browser up again.
    return chosen > 0 ? RunBrowserMenuCommand(chosen) : 0;
}

// Answers 1 for the two kinds of setting, activate-new-window and zoom, and 0 for the rest, even
// when they were carried out.
int CVqHtmlManView::RunBrowserMenuCommand(int command) {
    CVqIEView* browser = GetActiveBrowser();
    if (!browser) return 0;
    using namespace browsermenu;
    if (command == kActivateNew) {
        m_nActivateNew = m_nActivateNew ? 0 : 1;
        if (AfxGetApp()) AfxGetApp()->WriteProfileInt("NuvViewTab", "ActiveNewWnd", m_nActivateNew);
        return 1;
    }
    if (command >= kLargest && command <= kSmallest) {
        browser->SetZoom(kSmallest - command);
        return 1;
    }
    switch (command) {
        case kBack: browser->GoBack(); break;
        case kForward: browser->GoForward(); break;
        case kStop: browser->Stop(); break;
        case kRefresh: browser->Refresh(); break;
        case kCopy:
            if (CHtmlViewCtrl* engine = browser->GetBrowser()) engine->SendMessage(WM_COMMAND, 57634, 0);
            break;
        case kPrint: browser->Print(); break;
        case kSaveAs: {
            CFileDialog dialog(FALSE, "htm", nullptr, OFN_OVERWRITEPROMPT, "网页 (*.htm;*.html)|*.htm;*.html||", this);
            if (dialog.DoModal() == IDOK) browser->SaveAs(dialog.GetPathName());
            break;
        }
        case kClose: CloseActiveTab(); break;
        default: break;
    }
    return 0;
}

// BuildFavoritesMenu fills the menu and the address list together, and an entry's command is its
// list position plus 1: command 1 opens addresses[0]. That leaves 0 free for a menu closed without
// a choice and for the grey line of an empty folder.
void CVqHtmlManView::ShowFavoritesMenu() {
    const CString folder = GetFavoritesFolder();
    std::vector<CString> addresses;
    CMenu favorites;
    favorites.CreatePopupMenu();
    BuildFavoritesMenu(folder, 0, &favorites, &addresses);
    if (favorites.GetMenuItemCount() == 0) favorites.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, "（收藏夹是空的）");
    CMenu container;
    container.CreateMenu();
    // The popup is handed over to the container, so destroying the container is what frees it.
    const HMENU popup = favorites.Detach();
    container.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "新建");
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    const UINT chosen =
        TrackFramePopupMenu(this, CMenu::FromHandle(popup), cursor.x, cursor.y, kFavoritesPopupFlags, nullptr);
    container.DestroyMenu();
    if (chosen >= 1 && chosen - 1 < addresses.size()) OpenUrl(addresses[chosen - 1]);
}

void CVqHtmlManView::AddToFavorites() {
    CVqIEView* browser = GetActiveBrowser();
    if (!browser) return;
    // Address and title are copied before the name is asked for, so a page that moves on behind
    // the dialog does not change what is stored.
    const CString address = browser->GetLocationURL();
    if (address.IsEmpty()) return;
    CString title = browser->GetTitle();
    if (title.IsEmpty()) title = address;
    CDlgPublicInput input(this);
    if (input.Ask("添加到收藏夹", "名称：", title, nullptr, 0) != IDOK) return;
    if (!WriteFavorite(GetFavoritesFolder(), input.m_strText, address))
        ::MessageBox(GetSafeHwnd(), "不能写入收藏夹。", "提示", MB_OK | MB_ICONEXCLAMATION);
}

void CVqHtmlManView::OnOrganizeFavorites() { ShowFavoritesWindow(this, GetFavoritesFolder()); }

void CVqHtmlManView::OrganizeFavorites(CWnd*) { OpenAddress(GetFavoritesFolder()); }

void CVqHtmlManView::OnContextMenu(CWnd*, CPoint point) { ShowPageMenu(0, point.x, point.y); }

CVqSplitViewBase* CVqHtmlManView::EnclosingSplitPage() const {
    for (CWnd* window = GetParent(); window; window = window->GetParent()) {
        if (auto* split = dynamic_cast<CVqSplitViewBase*>(window)) return split;
        // The search stops at the first window that is not a child, after testing it, because
        // GetParent on a top-level window gives its owner, which does not contain this page.
        if (!(window->GetStyle() & WS_CHILD)) break;
    }
    return nullptr;
}

void CVqHtmlManView::ShowAssociationOnSplitTab() {
    CVqSplitViewBase* split = EnclosingSplitPage();
    if (!split || !GetParent() || m_associationName.IsEmpty()) return;
    // The tab is found by this page's parent, since that window, not the browser page, is the unit
    // the split page holds.
    split->SetTabCaptionFor(m_associationName, GetParent());
    if (CNuvCoolTab* strip = split->GetStrip(); strip && strip->GetSafeHwnd()) strip->Invalidate();
}

void CVqHtmlManView::ShowPageMenu(UINT, int, int) {
    const CRuntimeClass* prompt = CRuntimeClass::FromName("CDlgPrompt");
    // A browser inside a prompt dialog gets no page menu. The class is looked up by name, so
    // nothing of the dialog has to be included here.
    if (GetParent() && prompt && GetParent()->IsKindOf(prompt)) return;
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!frame) return;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    // A split page's unit (or a pane of a split or stock-pool frame) gets
    // the unit strip's menu and the association string; other pages go
    // back, or give the browser menu when they ask for it.
    const bool splitFrame = frame->IsSplitViewFrame();
    const bool splitPage = frame->HasPageRecord() && frame->PageRecordRef().m_nPageId == CPageHostFrame::kSplitPageId;
    if (!splitFrame && !splitPage && TestHostFlag(kBrowserMenuAsPageMenu)) {
        ShowBrowserMenu(-1, CPoint(cursor));
        return;
    }
    RegisterSplitMenus();
    CMenu menu;
    if (!menu.LoadMenu(kStripMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    if (splitFrame || splitPage) {
        if (splitFrame) {
            popup->DeleteMenu(kCmdCloseUnitPage, MF_BYCOMMAND);
            popup->DeleteMenu(kCmdUnitStripOnTop, MF_BYCOMMAND);
            // Removal by position comes last: position 1 is counted in the menu as the two
            // removals by command have left it.
            popup->DeleteMenu(1, MF_BYPOSITION);
        } else {
            AppendLayoutDesignMenu(popup, this, FALSE);
        }
        popup->AppendMenu(MF_SEPARATOR);
        popup->AppendMenu(MF_STRING, kCmdAssociation, "设置关联字串...");
    } else {
        while (popup->GetMenuItemCount() > 1) popup->DeleteMenu(1, MF_BYPOSITION);
    }
    MenuXP_UpdateMenus(this, popup, true);
    const UINT chosen =
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, this);
    menu.DestroyMenu();
    if (chosen == 0) return;
    if (!splitFrame && !splitPage) {
        // Outside split pages only the first entry was kept, so the return command is the one
        // choice to act on.
        if (chosen == kCmdReturn) ReturnToPreviousPage();
        return;
    }
    if (chosen == kCmdAssociation) {
        // The dialog edits this copy through a pointer, so Cancel leaves the stored association
        // untouched. The copy must outlive DoModal, which it does as a local declared before the
        // dialog.
        BrowserAssociation pair{m_associationName, m_associationString};
        CVqIERelationStrSetDlg dialog(this);
        dialog.m_pair = &pair;
        if (dialog.DoModal() != IDOK) return;
        SetAssociation(pair.name, pair.address);
        ShowAssociationOnSplitTab();
        return;
    }
    // The unit's commands act on the split page holding this one.
    if (CVqSplitViewBase* split = EnclosingSplitPage()) frame->SetActiveView(split, TRUE);
    if (::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(WM_COMMAND, chosen, 0);
}

// ---- saving -----------------------------------------------------------------------------------

void CVqHtmlManView::OpenFromDescription(const char* record) {
    if (!record) return;
    m_associationName = FixedText(record + 256, 128);
    m_associationString = FixedText(record + 384, 256);
    const CString address = FixedText(record, 256);
    if (!address.IsEmpty()) Navigate(address);
}

namespace {
// The address as it may be written to a page file: one holding the
// login password is written empty.
CString SavableAddress(const CString& address) {
    // The whole address is dropped, not just the password in it. Both readers skip an empty
    // address, so such a page comes back without one.
    return CVqIEView::HoldsPassword(address) ? CString() : address;
}
}  // namespace

void CVqHtmlManView::SavePageDescription(char* record, int flag) {
    // With a flag other than 0 the record is left exactly as it was, not cleared.
    if (!record || flag != 0) return;
    PutFixedText(record, 256, SavableAddress(GetPageUrl()));
    PutFixedText(record + 256, 128, m_associationName.Left(127));
    PutFixedText(record + 384, 256, m_associationString.Left(255));
}

void CVqHtmlManView::Serialize(CArchive& ar) {
    CVqTabManagerView::Serialize(ar);
    if (ar.IsStoring()) {
        // The three strings are read back below in this same order, after the base class's part; a
        // change to one side needs the same change to the other or saved pages no longer load.
        ar << SavableAddress(GetPageUrl()) << m_associationName << m_associationString;
        return;
    }
    CString address;
    ar >> address >> m_associationName >> m_associationString;
    if (!address.IsEmpty()) Navigate(address);
    // Runs after the name has been read, since the caption comes from it, and has no effect
    // outside a split page or with an empty name.
    ShowAssociationOnSplitTab();
}
