/*
 * Shows the program's HTML pages and turns their links into program actions. Each address passes
 * through OnBeforeNavigate, which runs it as a command, offers it to the owner window or lets it
 * load. Whether the view has an owner shapes much of the rest: an ownerless view picks a home page
 * and handles the keyboard itself, while an owned one reports finished pages and hands some
 * commands back. Menu commands are carried out by opening or activating a page frame. The ticker
 * and news functions refill marked sections of the loaded page, which relies on the document
 * tracking that the constructor turns on.
 */
#include "html/views/VqHtmlView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/LoginServerFiles.h"
#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/ui/HtmlMessages.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/KindNavigation.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "html/views/HtmlUrlCommand.h"
#include "info/VqBrowseWnd.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/FileSystem.h"
#include "platform/HtmlText.h"
#include "platform/Profile.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr int kReportPage = 26201;
constexpr int kMultiPage = 29856;
constexpr UINT kBackCommand = 30009;
constexpr int kDragStripRightMargin = 110;
constexpr int kOwnerStripHeight = 20;
const char* const kErrorTitle = "无法找到该页";
const char* const kZoneSection = "主菜单位置设置";
// The engine's range of "cannot find or read the page" states.
constexpr DWORD kInternetErrorFirst = 0x800C0002;
constexpr DWORD kInternetErrorLast = 0x800C0300;

// "abc" of "/x/abc" or "C:\x\abc": whether a name carries its own folder
// or scheme.
bool HasFolderOrScheme(const CString& name) {
    // "menu.htm" has neither, while "sub/menu.htm" and "res:131" do and are used by SetPageName as
    // they stand.
    return name.Find('\\') >= 0 || name.Find('/') >= 0 || !htmltext::SchemeOf(name.GetString()).empty();
}

// A COLORREF keeps red in its lowest byte, the reverse of HTML's order, so the channels are taken
// out one by one. RGB(0, 128, 0) gives "color:#008000", with the quotes of the style attribute
// included.
CString ColourText(COLORREF colour) {
    CString text;
    text.Format("\"color:#%02lx%02lx%02lx\"", static_cast<unsigned long>(GetRValue(colour)),
                static_cast<unsigned long>(GetGValue(colour)), static_cast<unsigned long>(GetBValue(colour)));
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVqHtmlView, CMoreHtmlView)

BEGIN_MESSAGE_MAP(CVqHtmlView, CMoreHtmlView)
    ON_COMMAND_RANGE(29794, 30294, OnMainCommand)
END_MESSAGE_MAP()

// Keeps this file's object (and the runtime class it registers) in every
// program linking the folder: other folders create the view by name.
extern "C" {
int corvel_html_views_anchor = 0;
}

const char* const CVqHtmlView::kMissingPageText = "本页暂无内容";

CVqHtmlView::CVqHtmlView() {
    // Without tracking the base holds no document, and ReplaceBodySection, on which the ticker and
    // the news depend, would return FALSE.
    m_trackDocument = TRUE;
    m_lastParam.Zero();
}

CVqHtmlView::~CVqHtmlView() = default;

// Only stores the address; OnInitialUpdate loads it, so the name has to be set before that. A bare
// name is looked for in the DIR_SELF_MENU folder. A null or empty name clears m_pageName but
// leaves an earlier start address in place.
void CVqHtmlView::SetPageName(const char* name) {
    m_pageName = name ? name : "";
    if (m_pageName.IsEmpty()) return;
    m_startAddress = HasFolderOrScheme(m_pageName) ? m_pageName : GetDirectory(DIR_SELF_MENU) + m_pageName;
}

void CVqHtmlView::OnInitialUpdate() {
    SetSilent(TRUE);
    if (m_browser) m_browser->SetPageScrollBar(FALSE);
    // An ownerless view takes the first non-empty of its start address, the profile's entry, the
    // server's home page and webmenu.htm. An owned view loads only a start address given to it and
    // otherwise waits for its owner.
    if (!m_owner) {
        CString home = m_startAddress;
        if (home.IsEmpty())
            home = GetPrivateProfileCString("首页超文本", "首页超文本", "", GetMainProfilePath().GetString());
        // A server's home page is a web address, shown as any page of the web.
        if (home.IsEmpty()) home = ServerHomePage();
        if (home.IsEmpty()) home = GetDirectory(DIR_SELF_MENU) + "webmenu.htm";
        Navigate(home);
        m_homeShown = TRUE;
    } else if (!m_startAddress.IsEmpty()) {
        Navigate(m_startAddress);
    }
    m_zones.Init(this, kZoneSection, kHotZoneMenuMode);
}

CWnd* CVqHtmlView::CreateBrowserSite() { return new CVqBrowseWnd; }

void CVqHtmlView::NavigateOwnCommand(LPCTSTR lpszURL) {
    // The flag is up only during this call. It lets the navigation past the refusal at the top of
    // OnBeforeNavigate, while later clicks in the same page are checked again.
    m_ownCommand = TRUE;
    CMoreHtmlView::Navigate(lpszURL, 0, nullptr);
    m_ownCommand = FALSE;
}

void CVqHtmlView::OnBeforeNavigate(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR, const std::vector<BYTE>&, LPCTSTR,
                                   BOOL* pbCancel) {
    const CString url(lpszURL ? lpszURL : "");
    // A command address runs only as a clicked link of a trusted page (or
    // as the program's own, from a dialog's button).
    if (!m_ownCommand && RefuseCommandNavigation(GetLocationURL().GetString(), url, nFlags)) {
        *pbCancel = TRUE;
        return;
    }
    // ParseHtmlUrlCommand gets the address first and may fill in the cancel flag itself. When it
    // returns true the address is dealt with, and neither the owner nor the tests below see it.
    if (ParseHtmlUrlCommand(&m_zones, url, nFlags, pbCancel)) return;
    // The owner isn't asked about its own start address, so it can't veto the page it was set up
    // with. For others a nonzero answer cancels the navigation. This message has 0 in wParam and
    // the address in lParam.
    if (m_owner && m_owner->GetSafeHwnd() && url.CompareNoCase(m_startAddress) != 0) {
        if (m_owner->SendMessage(g_uMsgHtmlClickUrl, 0, reinterpret_cast<LPARAM>(url.GetString()))) {
            *pbCancel = TRUE;
            return;
        }
    }
    const CString express = GetUrlParameter(url, "NuvExpressCommand", '-');
    if (!express.IsEmpty()) {
        // The owner may be a window that doesn't implement IHtmlViewOwner. Nothing runs then, but
        // the navigation is cancelled all the same, since such an address names no page.
        if (auto* owner = dynamic_cast<IHtmlViewOwner*>(m_owner)) owner->RunExpressCommand(express);
        *pbCancel = TRUE;
        return;
    }
    // The names are compared without regard to case, and the first one includes its equals sign.
    // Each recognised name cancels the navigation, whether or not an owner or a frame was there to
    // act; other addresses load normally.
    const CString name = GetUrlCommandName(url);
    if (name.CompareNoCase("NuvAddUsrCommand=") == 0) {
        const CString query = GetUrlParameter(url, "", '?');
        if (!query.IsEmpty())
            if (auto* owner = dynamic_cast<IHtmlViewOwner*>(m_owner)) owner->RunAddUserCommand(query);
        *pbCancel = TRUE;
    } else if (name.CompareNoCase("NuvHttpConnectCommand") == 0) {
        if (CPageHostFrame* frame = GetActivePageHost(nullptr)) frame->SendMessage(WM_COMMAND, 30034, 0);
        *pbCancel = TRUE;
    } else if (name.CompareNoCase("NuvDownIndexCommand") == 0) {
        *pbCancel = TRUE;
    } else {
        *pbCancel = FALSE;
    }
}

void CVqHtmlView::OnDocumentComplete(LPCTSTR lpszURL) {
    CMoreHtmlView::OnDocumentComplete(lpszURL);
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    const UINT message = g_uMsgHtmlClickUrl;
    // The same message as for a clicked address, told apart by wParam, which holds the message
    // number here and 0 there. In lParam the message number means that the page loaded, and one
    // more that the error page came up, recognised by its title.
    const LPARAM state = GetLocationName() == kErrorTitle ? message + 1 : message;
    m_owner->SendMessage(message, message, state);
}

void CVqHtmlView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD dwError, BOOL* pbCancel) {
    // An owner hears of the missing page (OnDocumentComplete) and decides;
    // a full page keeps the engine's page with the address it could not
    // open.
    if (!m_embedded || m_owner || !pbCancel) return;
    // Errors outside the range, whose two ends are included, keep the engine's own handling.
    if (dwError < kInternetErrorFirst || dwError > kInternetErrorLast) return;
    *pbCancel = TRUE;
    const CString fallback = GetDirectory(DIR_SETTING) + "default.htm";
    if (!m_showingFallback && files::IsFile(fallback.GetString())) {
        // The stand-in page failing in turn ends in the line below.
        m_showingFallback = TRUE;
        Navigate(fallback);
        m_showingFallback = FALSE;
        return;
    }
    CString page;
    page.Format("<html><body bgcolor=\"#000000\"><p style=\"color:#c0c0c0\">%s</p></body></html>", kMissingPageText);
    LoadFromString(page);
}

// The text is "kind" or "kind;number", so "80;5" gives kind 80 and number 5. FALSE comes back for
// an empty text, no active page frame, an unknown kind, a cancelled picker or a page that didn't
// open. A target of -1 stays for the kinds that set no page of their own.
BOOL CVqHtmlView::RunMenuCommand(const char* text) {
    const CString command(text ? text : "");
    if (command.IsEmpty() || !GetActivePageHost(nullptr)) return FALSE;
    const int separator = command.Find(';');
    const int kind = std::atoi(separator < 0 ? command : command.Left(separator));
    const bool hasNumber = separator >= 0;
    const LONG number = hasNumber ? std::atol(command.Mid(separator + 1)) : 0;
    CStockParam record;
    record.Zero();
    record.m_lId = kind;
    int target = -1;
    bool picker = false;
    switch (kind) {
        case 36:
        case 96:
        case 105:
            record.m_lKind = hasNumber ? number : 0x30;
            picker = true;
            break;
        case 80:
            // This kind has neither a default nor a picker, so it can't go on without its number.
            if (!hasNumber) return FALSE;
            record.m_lKind = number;
            break;
        case 130:
            record.m_lKind = hasNumber ? (number | 0x8000) : 0x8100;
            record.m_code.m_wMarket = 0x1101;
            target = kReportPage;
            picker = true;
            break;
        case 256:
        case 272: {
            // Kind 256 goes to the multi-chart page whatever its number. Kind 272 goes there only
            // when the low byte is 0x4A: "272;74" gives 74 | 0x100 = 0x14A and the multi-chart
            // page, while plain "272" gives 0x140 and the report page.
            const LONG flag = kind == 256 ? 0x8000 : 0x100;
            record.m_lKind = hasNumber ? (number | flag) : (kind == 256 ? 0x8100 : 0x140);
            record.m_code.m_wMarket = 0x1101;
            target = (kind == 256 || (record.m_lKind & 0xFF) == 0x4A) ? kMultiPage : kReportPage;
            picker = true;
            break;
        }
        default: {
            // Kinds 16 to 34 stand for the major indexes; the code comes from GetMajorIndexStock,
            // so no picker is needed.
            if (kind < 16 || kind > 34) return FALSE;
            StockInfo* index = GetMajorIndexStock(kind);
            if (!index) return FALSE;
            record.m_code = index->m_code;
            break;
        }
    }
    if (picker) {
        // A stock for the chart kinds, a market or block for the lists.
        CDlgSelectContract chooser(this);
        chooser.m_wMode = target == -1 ? CDlgSelectContract::kOneCode : CDlgSelectContract::kCategory;
        // The dialog gets the address of the local record, which therefore has to outlive it. A
        // cancelled choice leaves m_lastParam untouched, as it is assigned only further down.
        chooser.m_pResult = &record;
        if (chooser.DoModal() != IDOK) return FALSE;
    }
    // The multi-chart page takes the category alone: the code a picker may
    // have left goes.
    if (target == kMultiPage) std::memset(record.m_code.m_szCode, 0, sizeof record.m_code.m_szCode);
    m_lastParam = record;
    auto* frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(target));
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) return FALSE;
    page->PageChartHost()->ShowPage(record, TRUE, TRUE, 0, FALSE);
    page->PageWindow()->Invalidate();
    return TRUE;
}

// Cells come in groups of five, and at most two groups are used. In a group the first is copied,
// the second opens a coloured span, the third adds an arrow and closes it, the fourth is skipped
// and the fifth is copied without its sign. A third cell of "+12.5" becomes "▲12.5</span>".
CString CVqHtmlView::FormatQuoteTicker(const std::vector<const StatusBarCell*>& cells) {
    CString out, value;
    const size_t count = cells.size() < 10 ? cells.size() : 10;
    for (size_t i = 0; i < count; ++i) {
        const StatusBarCell* cell = cells[i];
        if (!cell) continue;
        const CString& text = cell->text;
        char sign = 0;
        COLORREF signColour = 0;
        if (text.IsEmpty()) {
            signColour = 0xFFFFFFFF;
        } else if (text[0] == '+') {
            sign = '+', value = text.Mid(1), signColour = RGB(255, 0, 0);
        } else if (text[0] == '-') {
            sign = '-', value = text.Mid(1), signColour = RGB(0, 128, 0);
        } else {
            value = text;
        }
        COLORREF colour = signColour;
        // A leading minus forces green even when the cell has a colour of its own. Otherwise the
        // cell's colour wins over the red of a plus sign.
        if (!text.IsEmpty() && text[0] == '-') colour = RGB(0, 128, 0);
        else if (cell->hasColor) colour = cell->color;
        switch (i % 5) {
            case 0: out += text; break;
            case 1: out += "<span style=" + ColourText(colour) + "> " + value; break;
            case 2: out += CString(sign == '+' ? "▲" : sign == '-' ? "▼" : "") + value + "</span>"; break;
            case 3: break;
            default: out += value; break;
        }
    }
    return out;
}

int CVqHtmlView::UpdateQuoteTicker(const std::vector<const StatusBarCell*>& cells) {
    // The result is ignored: a page without such a cell stays as it was, so the ticker can be
    // updated whatever page is loaded.
    ReplaceBodySection(FormatQuoteTicker(cells), "<td id=vq>", "</td>");
    return 0;
}

// Each section gives its first two or three values joined by spaces; a section with fewer than two
// is skipped. The text is emptied only after sections were found, so on FALSE the caller's string
// is unchanged. TRUE with an empty text is possible when each section is too short.
BOOL CVqHtmlView::FormatNewsMarquee(CString& text) {
    const CString file = GetDirectory(DIR_SETTING) + "dynnews.ini";
    std::vector<CString> sections;
    if (!GetIniSectionValues(nullptr, sections, file) || sections.empty()) return FALSE;
    text.Empty();
    for (const CString& section : sections) {
        std::vector<CString> values;
        GetIniSectionValues(section, values, file);
        if (values.size() < 2) continue;
        text += values[0] + " " + values[1];
        if (values.size() > 2) text += " " + values[2];
    }
    return TRUE;
}

BOOL CVqHtmlView::UpdateNewsMarquee() {
    CString text;
    if (!FormatNewsMarquee(text)) return FALSE;
    // The start marker has no closing bracket, so it also matches a tag with attributes, and these
    // are kept. The return value tells that news was found, not that the page had a marquee.
    ReplaceBodySection(text, "<MARQUEE", "</MARQUEE>");
    return TRUE;
}

void CVqHtmlView::SetMainMenuTitle() {
    if (CDocument* document = GetDocument()) document->SetTitle("主菜单");
}

void CVqHtmlView::FocusBrowser() {
    if (m_browser && m_browser->GetSafeHwnd()) m_browser->SetFocus();
}

void CVqHtmlView::OnMainCommand(UINT id) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!frame) return;
    if (id == kBackCommand) {
        if (CWnd* main = GetMainFrameWnd()) main->SendMessage(WM_MDINEXT, 0, 0);
        // The frame is looked up again because WM_MDINEXT may have made another one active; it is
        // that page which gets refreshed.
        if (CPageHostFrame* active = GetActivePageHost(nullptr))
            if (CPageHostView* page = active->GetActiveCutPage()) page->RefreshPage();
        return;
    }
    // OpenOrActivatePage may return a frame that was already there. Comparing with the windows
    // listed beforehand shows whether it is new, and only a new one may be given back.
    const std::vector<HWND> before = AfxSnapshotFrameWindows();
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(-1));
    if (!pageFrame) return;
    const bool opened = std::find(before.begin(), before.end(), pageFrame->GetSafeHwnd()) == before.end();
    pageFrame->OnMenuCommandRange(id);
    // A chart page opened only to take a command that showed nothing in it
    // (a dialog, a window of its own) goes again: this page comes back
    // instead of an empty chart.
    if (opened) GiveBackEmptyPage(pageFrame);
}

void CVqHtmlView::GiveBackEmptyPage(CPageHostFrame* opened) {
    auto* own = dynamic_cast<CPageHostFrame*>(GetParentFrame());
    // Nothing is given back when this view isn't inside a page frame, when that frame is the
    // opened one, or when the command has meanwhile destroyed either window.
    if (!own || own == opened || !::IsWindow(own->GetSafeHwnd()) || !::IsWindow(opened->GetSafeHwnd())) return;
    own->ActivateFrame(-1);
    opened->CloseReplacedPage(own);
}

int CVqHtmlView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // A page embedded in another page's window (a table's HTML tab, a panel)
    // leaves that page the frame's active view, as inside dialogs and bars.
    CWnd* top = GetTopLevelParent();
    if (!m_embedded && top && top->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return CMoreHtmlView::OnMouseActivate(pDesktopWnd, nHitTest, message);
    return 0;
}

BOOL CVqHtmlView::PreTranslateMessage(MSG* pMsg) {
    // In this mode F1 to F12 go to the active page's window, which gets the focus first. Without
    // such a page they take the base path, as do all other messages, so neither the arrow keys nor
    // window dragging below apply.
    if (m_functionKeysToPage) {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam >= VK_F1 && pMsg->wParam <= VK_F12) {
            CPageHostFrame* frame = GetActivePageHost(nullptr);
            CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
            if (page) {
                page->PageWindow()->SetFocus();
                page->PageWindow()->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                return FALSE;
            }
        }
        return CMoreHtmlView::PreTranslateMessage(pMsg);
    }
    const bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    // Only an ownerless page has its own key handling. For an owned one typed characters go to the
    // frame, and the remaining keys fall through MouseMessage to the base.
    if (!m_owner && keyboard) return KeyMessage(pMsg);
    if (pMsg->message == WM_CHAR) return SendCharToFrame(pMsg);
    return MouseMessage(pMsg);
}

BOOL CVqHtmlView::KeyMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
            // Escape goes back and is then still passed to the base, whereas the arrows are
            // consumed even without a browser.
            case VK_ESCAPE: GoBack(); break;
            // The arrows walk the page's links, as Tab and Shift+Tab do.
            case VK_LEFT:
            case VK_UP:
                if (m_browser) m_browser->FocusLink(FALSE);
                return TRUE;
            case VK_RIGHT:
            case VK_DOWN:
                if (m_browser) m_browser->FocusLink(TRUE);
                return TRUE;
            default: break;
        }
        return CMoreHtmlView::PreTranslateMessage(pMsg);
    }
    if (pMsg->message == WM_CHAR) {
        const WPARAM ch = pMsg->wParam;
        // Enter and Escape belong to the page, so their characters aren't forwarded to the frame.
        if (ch == 13 || ch == 27 || (ch >= 37 && ch <= 40)) return CMoreHtmlView::PreTranslateMessage(pMsg);
        return SendCharToFrame(pMsg);
    }
    return CMoreHtmlView::PreTranslateMessage(pMsg);
}

// Pages have no text inputs: typed characters go to the frame's keyboard
// wizard.
BOOL CVqHtmlView::SendCharToFrame(MSG* pMsg) {
    if (CPageHostFrame* frame = GetActivePageHost(nullptr)) frame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
    // The character counts as handled even when there was no frame to take it.
    return TRUE;
}

// Gives the area, in client coordinates, where a press drags a window. In the main strip mode the
// rightmost 110 pixels are left out: an 800-pixel-wide page gives 0 to 690 across and 20 down. The
// height is read from the profile at each call, so a changed entry works at once. Other modes give
// an empty rectangle, which contains no point.
CRect CVqHtmlView::DragStrip() {
    CRect client;
    GetClientRect(&client);
    switch (m_dragMode) {
        case kHtmlDragMainStrip: {
            CString height;
            int h = 20;
            if (ReadIniString("选项", "超文本工具条点击高度", height, GetFilterMenuFilePath()) && !height.IsEmpty())
                h = std::atoi(height);
            return CRect(client.left, client.top, client.right - kDragStripRightMargin, client.top + h);
        }
        case kHtmlDragOwnerStrip: return CRect(client.left, client.top, client.right, client.top + kOwnerStripHeight);
        case kHtmlDragMainAll: return client;
        default: return CRect(0, 0, 0, 0);
    }
}

void CVqHtmlView::DragWindow(CWnd* window) {
    // A maximised window isn't dragged.
    if (!window || !window->GetSafeHwnd() || window->IsZoomed()) return;
    CPoint point;
    ::GetCursorPos(&point);
    // Windows takes this for a press on the title bar and runs its own move loop. The casts keep
    // the low 16 bits, so negative coordinates on a second monitor survive: -5 is packed as
    // 0xFFFB.
    window->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

BOOL CVqHtmlView::MouseMessage(MSG* pMsg) {
    switch (pMsg->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_dragMode == kHtmlDragNone) break;
            // The message's own coordinates belong to the window it was sent to, which may be a
            // child of this view, so the cursor position is converted instead.
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            if (!DragStrip().PtInRect(point)) break;
            CWnd* window = m_dragMode == kHtmlDragOwnerStrip ? m_owner : GetMainFrameWnd();
            if (pMsg->message == WM_LBUTTONDOWN) {
                DragWindow(window);
                return FALSE;
            }
            // Only the main window switches between maximised and restored on a double click; on
            // an owner's strip the click goes to the base.
            if (m_dragMode == kHtmlDragOwnerStrip) break;
            if (CWnd* main = GetMainFrameWnd()) main->ShowWindow(main->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
            return FALSE;
        }
        case WM_RBUTTONDOWN:
        // Right clicks are consumed here, so they don't reach the page.
        case WM_RBUTTONUP: return TRUE;
        default: break;
    }
    return CMoreHtmlView::PreTranslateMessage(pMsg);
}
