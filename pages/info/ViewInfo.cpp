/*
 * Shows information about a stock, or a user-defined or web page, in a text pane or a browser pane
 * under a strip of index tabs. SendInfoRequest builds a packet by page id; an empty packet means
 * there is nothing to send, for instance because an address was opened in the browser. Answers
 * enter at DispatchAnswer, go through the text pane and come back as OnInfoIndexAnswer, which
 * fills the tabs and asks for the selected one, or as ShowInfoText. m_htmlMode picks the pane and
 * RecalcPaneLayout puts it on screen. The tabs hold pointers into m_records, so both have to
 * change together.
 */
#include "pages/info/ViewInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/IniListHelpers.h"
#include "app/InfoRequests.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/WindowBitmap.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "chart/indicators/BarBuffer.h"
#include "controls/NuvMenu.h"
#include "controls/StyleListBox.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "info/InfoListShow.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "comm/RequestSending.h"
#include "controls/PageExport.h"
#include "chart/framework/PageFrames.h"
#include "pages/info/HtmlAddressBar.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/StateProbe.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CViewInfo, CViewCutPage)

namespace {

// The browse dialogs' content: an information page as a child window.
CWnd* MakeInfoPage(CWnd* parent, UINT id) {
    auto* page = new CViewInfo;
    // A view that fails to be made deletes itself.
    if (!page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id, nullptr)) return nullptr;
    return page;
}

// The initializer runs for its side effect: the comma expression installs the maker and then
// yields true. Nothing reads the flag, hence maybe_unused.
[[maybe_unused]] const bool g_infoPageMakerInstalled = (SetInfoPageMaker(&MakeInfoPage), true);


constexpr const char* kInfoPathFile = "infopath.ini";
constexpr const char* kUserInfoFile = "userdefinfo.ini";
constexpr const char* kF10KeyFormat = "%sF10资讯路径";
constexpr DWORD kIndexTabStyle = 0x88000;
constexpr DWORD kIndexListItem = 0x1000;   // fixed item "^": the item list
constexpr DWORD kProviderItem = 0x4000;    // fixed item "配置^": the provider menu
constexpr UINT kProviderSettings = 1024;
constexpr WORD kStockInfoRequest = 0x0502;
constexpr WORD kIndexItemRequest = 0x0503;
constexpr WORD kUserInfoRequest = 0x0504;
constexpr int kInfoColorBack = 83;
constexpr int kInfoColorText = 84;
constexpr SHORT kInfoFont = 2009;  // 资讯浏览
constexpr int kAddressLimit = 256;

bool StartsWithNoCase(const CString& text, const char* prefix) {
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

CString TrimmedCode(const StockCode& code) {
    CString text = code.GetCode();
    return text.Trim();
}

// The fallback is used both without an environment and when the environment has no such colour
// item, so callers get a usable colour even early in the program's life.
COLORREF InfoColor(int item, COLORREF fallback) {
    CEnvironment* environment = GetEnvironment();
    const CLineAttr* attr = environment ? environment->FindColorItem(static_cast<SHORT>(item)) : nullptr;
    return attr ? attr->GetColor() : fallback;
}

CString InfoPathFile() { return GetDirectory(DIR_SETTING) + kInfoPathFile; }

// The sections of infopath.ini: one per information provider.
std::vector<CString> ProviderNames() {
    std::vector<CString> names;
    ListIniSectionNames(InfoPathFile(), names);
    return names;
}

// What the end-to-end tests read of the information page in front:
// "tabs|first line", the tab captions separated by "," with the selected one
// marked "*", then the text pane's first line (the browser's address in
// HTML mode). Empty on other pages.
std::string InfoPageProbe() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    // FromHandlePermanent finds only windows that already have an object of their own. When the
    // frame's current page gives none, its active view is tried, and a view of another class ends
    // in the empty answer below.
    CWnd* view = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
    if (!view && frame) view = frame->GetActiveView();
    auto* page = dynamic_cast<CViewInfo*>(view);
    if (!page) return {};
    // With three tabs A, B and C, the second selected, and a text pane starting with "x", the
    // result is "A,B*,C|x". The bar is added even without tabs, so a reader can always split at
    // it.
    std::string out;
    if (CNuvCoolTab* tabs = page->GetIndexTabs()) {
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            const CoolTabItem* item = tabs->GetItemAt(i);
            if (!item) continue;
            if (!out.empty()) out += ",";
            out += item->caption.GetString();
            if (i == tabs->GetCurSel()) out += "*";
        }
    }
    CString line;
    if (page->GetHtmlMode()) {
        if (IBrowserPage* browser = page->FindBrowserPane()) line = browser->GetPageUrl();
    } else if (CInfoTextCtrl* text = page->GetTextPane(); text && text->GetSafeHwnd()) {
        text->GetWindowText(line);
        // ShowText makes line breaks "\r\n", so the first "\r" ends the first line; a text without
        // one is taken whole.
        if (const int end = line.Find("\r"); end >= 0) line = line.Left(end);
    }
    return out + "|" + line.GetString();
}

// The browser pane's address bar on the information page in front:
// "x,y,w,h|field text|addresses opened" (the field's screen rectangle),
// "none" once the bar is gone; empty without a browser pane.
std::string AddressBarProbe() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* view = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
    if (!view && frame) view = frame->GetActiveView();
    auto* page = dynamic_cast<CViewInfo*>(view);
    IBrowserPage* browser = page ? page->FindBrowserPane() : nullptr;
    if (!browser) return {};
    auto* bar = dynamic_cast<CHtmlAddressBar*>(browser->GetAddressBarWindow());
    if (!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible()) return "none";
    CAddressComboBox& field = bar->GetAddressBox();
    CRect rect;
    field.GetWindowRect(&rect);
    const CString text = field.GetEditText();
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.Width()) + "," +
           std::to_string(rect.Height()) + "|" + text.GetString() + "|" + std::to_string(browser->GetTabCount());
}

// The text pane's selection on the information page in front:
// "start,end|selected text"; empty without a text pane.
std::string TextSelectionProbe() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* view = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
    if (!view && frame) view = frame->GetActiveView();
    auto* page = dynamic_cast<CViewInfo*>(view);
    CInfoTextCtrl* text = page ? page->GetTextPane() : nullptr;
    if (!text || !text->GetSafeHwnd()) return {};
    int start = 0, end = 0;
    text->GetSel(start, end);
    CString all;
    text->GetWindowText(all);
    // The selection is a pair of character offsets, the end not included: 5 and 8 give the three
    // characters from offset 5.
    return std::to_string(start) + "," + std::to_string(end) + "|" + all.Mid(start, end - start).GetString();
}

void RegisterInfoProbeField() {
    // Each CViewInfo constructor calls this, so the static flag keeps the fields from being
    // registered again. The callbacks capture no page; they look up the one in front each time
    // they are read, and so do not depend on any page staying alive.
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("info.page", [] { return InfoPageProbe(); });
    stateprobe::RegisterField("info.selection", [] { return TextSelectionProbe(); });
    stateprobe::RegisterField("info.address", [] { return AddressBarProbe(); });
}

}  // namespace

// The registered handle goes out with each request that MakeRequest builds, in place of a pointer
// to the page. It is released in the destructor, after the panes are gone.
CViewInfo::CViewInfo() : m_key(handles::Register(this)) { RegisterInfoProbeField(); }

LRESULT CViewInfo::SetPageStock(UINT, const StockInfo* stock, int show, int) {
    if (!stock) return 0;
    // A copy of the page's current request with only the code replaced, so the page kind and other
    // settings carry over to the new stock.
    CStockParam description = GetPageRequest();
    description.m_code = stock->m_code;
    ShowPageDescription(description, TRUE, TRUE);
    RerequestData();
    if (show) SetFocus();
    return 1;
}

CViewInfo::~CViewInfo() {
    ReleasePanes();
    handles::Release(m_key);
}

// ---- panes ------------------------------------------------------------------------------

void CViewInfo::ShowTitleOnListTab(const CString& title) {
    if (m_tabs) m_tabs->SetItemTextById(static_cast<int>(kIndexListItem), (title + "^").GetString());
}

void CViewInfo::KeepStockInTabs(const StockCode& code) {
    if (m_tabs) m_tabs->SetStock(code);
}

// Runs from both OnCreate and OnInitialUpdate; the first test makes the second run do nothing once
// a strip or text pane exists. The page needs its own window first, as both are its children.
void CViewInfo::CreatePanes() {
    if (m_tabs || m_textPane || !GetSafeHwnd()) return;
    m_tabs = CreateCoolTab(this, kIndexTabStyle, "");
    if (m_tabs) {
        m_tabs->AddFixedItems(kIndexListItem, nullptr);
        m_tabs->SetItemTextById(static_cast<int>(kIndexListItem), "^");
        // With fewer than two provider sections there is nothing to choose between, so the
        // provider item is left out.
        if (ProviderNames().size() >= 2) {
            m_tabs->AddFixedItems(kProviderItem, nullptr);
            m_tabs->SetItemTextById(static_cast<int>(kProviderItem), "配置^");
            // The item shows its caption: the strip's own picture for it is
            // another item's.
            for (int i = 0; i < m_tabs->GetFixedEndItemCount(); ++i)
                if (CoolTabItem* item = m_tabs->GetFixedEndItem(i); item && item->image == static_cast<int>(kProviderItem))
                    item->icon = -1;
        }
        m_tabs->AddStyle(kTabMultiRow);
    }
    m_keyFormat = kF10KeyFormat;
    m_textPane = std::make_unique<CInfoTextCtrl>(this);
    // A text pane without a window is dropped at once, so that a null m_textPane stands for "no
    // text pane" in the rest of the class.
    if (!m_textPane->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 100), this, kInfoTextPaneId)) m_textPane.reset();
}

// Called by OnDestroy and again by the destructor. Each pointer or handle is cleared after its
// window is destroyed, so the second run finds nothing left to free. The strip and the text pane
// are objects the page owns and deletes; of the browser it holds only the window handle, so it
// destroys the window and forgets the handle.
void CViewInfo::ReleasePanes() {
    m_records.clear();
    if (m_tabs) {
        if (m_tabs->GetSafeHwnd()) m_tabs->DestroyWindow();
        delete m_tabs;
        m_tabs = nullptr;
    }
    if (m_textPane && m_textPane->GetSafeHwnd()) m_textPane->DestroyWindow();
    m_textPane.reset();
    if (CWnd* browser = BrowserWindow()) browser->DestroyWindow();
    m_hBrowser = nullptr;
}

// The browser is looked up through its handle each time, so a window destroyed elsewhere gives
// null and GetBrowserPane can make a new one.
CWnd* CViewInfo::BrowserWindow() const {
    return m_hBrowser && ::IsWindow(m_hBrowser) ? CWnd::FromHandlePermanent(m_hBrowser) : nullptr;
}

// Gives the existing pane or makes one on first use. The result is null before the page has a
// window or when no browser window can be made, so it has to be checked before use.
IBrowserPage* CViewInfo::GetBrowserPane() {
    if (IBrowserPage* pane = FindBrowserPane()) return pane;
    if (!GetSafeHwnd()) return nullptr;
    CWnd* window = CreateBrowserPageWindow(this, kInfoBrowserPaneId);
    IBrowserPage* pane = BrowserPageOf(window);
    if (!pane) return nullptr;
    m_hBrowser = window->GetSafeHwnd();
    // The pane is reached through this page: it is no page of the frame's
    // own (answers and requests would reach it twice).
    if (CPageHostFrame* frame = GetPageFrame()) {
        frame->RemovePageView(m_hBrowser);
        // If making the pane put it in front as the frame's current page, this page takes that
        // place back; otherwise the frame would go on pointing at a view just removed from its
        // list.
        if (frame->m_hCurrentPage == m_hBrowser) frame->m_hCurrentPage = GetSafeHwnd();
    }
    pane->SetHelpKey("[个股资料]");
    return pane;
}

// Works out everything from the mode fields, so it can be called after any change to them. First
// each window is shown or hidden, then the strip takes its height from the top of the content area
// and the pane in use gets the rest.
void CViewInfo::RecalcPaneLayout() {
    if (!GetSafeHwnd()) return;
    CRect rect = GetContentRect();
    const bool html = m_htmlMode != 0;
    // Three things hide the strip: HTML mode while m_browserMode is 0, a plain text that belongs
    // to no index tab, and HideIndexTabs, which lasts for the page's life as far as this code
    // goes.
    const bool tabsShown = !(html && m_browserMode == 0) && !m_tabsHiddenByText && !m_noIndexTabs;
    if (m_tabs) m_tabs->ShowWindow(tabsShown ? SW_SHOW : SW_HIDE);
    if (m_textPane) m_textPane->ShowWindow(html ? SW_HIDE : SW_SHOW);
    CWnd* browser = BrowserWindow();
    if (browser) {
        browser->ShowWindow(html ? SW_SHOW : SW_HIDE);
        BrowserPageOf(browser)->SetBrowseMode(m_browseFlag);
    }
    // Captures rect by reference and cuts the strip off its top, so it has to run before the pane
    // is moved. With an area from 0 to 600 and an ideal height of 24, the strip covers 0 to 24 and
    // rect.top becomes 24. The minimum keeps a tall strip from pushing the top below the bottom.
    // In list mode the strip asks for the full height and leaves the pane none.
    const auto placeTabs = [&](int top) {
        if (!m_tabs || !tabsShown) return;
        CRect ideal(0, 0, rect.Width(), 0);
        if (m_tabs->IsListMode()) {
            ideal.bottom = rect.Height();
        } else {
            m_tabs->GetIdealRect(&ideal);
        }
        const int height = std::max(0, static_cast<int>(ideal.Height()));
        m_tabs->MoveWindow(CRect(rect.left, top, rect.right, top + height));
        rect.top = std::min(rect.bottom, top + height);
    };
    // HTML mode alone is not enough: when the browser window could not be made, the strip and text
    // pane are still laid out by the other branch.
    if (html && browser) {
        if (m_browserMode != 0) placeTabs(0);
        browser->MoveWindow(&rect);
    } else {
        placeTabs(rect.top);
        if (m_textPane) m_textPane->MoveWindow(&rect);
    }
    Invalidate(FALSE);
}

// Switches between list and pane, each in turn getting the whole content area. Flag 0 gives it to
// the list and leaves the panes a rectangle of no height; other flags shrink the strip to nothing
// and give the area to the panes. Outside list mode only flag 2 has an effect. FALSE tells the
// caller that nothing was moved.
BOOL CViewInfo::OnFullScreenChild(int flag) {
    if (!m_tabs || (flag != 2 && !m_tabs->IsListMode())) return FALSE;
    CRect rect = GetContentRect();
    if (flag == 0) {
        m_tabs->MoveWindow(&rect);
        rect.top = rect.bottom;
    } else {
        m_tabs->MoveWindow(CRect(0, 0, 0, 0));
    }
    if (m_textPane) m_textPane->MoveWindow(&rect);
    if (CWnd* browser = BrowserWindow(); browser && m_browserMode != 0) browser->MoveWindow(&rect);
    return TRUE;
}

// ---- showing ----------------------------------------------------------------------------

int CViewInfo::NuvOpenIE2(const char* address, int browseFlag) {
    m_browseFlag = browseFlag;
    CStockParam& page = GetPageRequest();
    page.m_lId = kInfoPageKind;
    // A page of the text kind keeps its kind; any other becomes a browser page. ShowStockInfo
    // reads this kind later and sends a change of stock to the browser for both.
    if (page.m_lKind != kInfoPageText) page.m_lKind = kInfoPageBrowser;
    m_htmlMode = 1;
    IBrowserPage* pane = GetBrowserPane();
    if (!pane) {
        ::MessageBox(GetSafeHwnd(), "浏览器窗口不能打开。", "提示", MB_OK);
        return 0;
    }
    // The browse mode is set before navigating, and the layout comes last so that the pane made or
    // reused here becomes visible in place of the text.
    pane->SetBrowseMode(m_browseFlag);
    pane->NavigatePage(address ? address : "");
    RecalcPaneLayout();
    return 1;
}

void CViewInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The low byte holds the HTML mode and the next byte the browser mode: modes 1 and 2 are
        // stored as 0x0201. The address follows only when the HTML mode is not 0, and loading
        // tests the same byte, so the two branches have to change together.
        ar << static_cast<LONG>((m_htmlMode & 0xFF) | ((m_browserMode & 0xFF) << 8));
        if (m_htmlMode) {
            CString address = FindBrowserPane() ? FindBrowserPane()->GetPageUrl() : CString();
            // An address holding the login password is not written down.
            const CString password = GetLoginPassword();
            if (!password.IsEmpty() && address.Find(password) >= 0) address.Empty();
            // Written even when it was emptied above, since the loading side reads a string
            // whenever the HTML byte is set and would otherwise lose its place in the archive.
            ar << address;
        }
        return;
    }
    LONG word = 0;
    ar >> word;
    const int html = word & 0xFF;
    const int browser = (word >> 8) & 0xFF;
    CString address;
    if (html) ar >> address;
    // Stored values are brought back into range: a browser mode above 2 becomes 0, and any HTML
    // byte other than 0 becomes 1.
    m_browserMode = browser <= 2 ? browser : 0;
    m_htmlMode = html ? 1 : 0;
    if (m_htmlMode) {
        if (IBrowserPage* pane = GetBrowserPane()) {
            pane->SetBrowseMode(m_browseFlag);
            // An address the pane already shows is not opened again, which avoids a needless
            // reload.
            if (!address.IsEmpty() && address != pane->GetPageUrl()) pane->NavigatePage(address);
        }
    }
    if (GetSafeHwnd()) RecalcPaneLayout();
}

void CViewInfo::HideIndexTabs() {
    m_noIndexTabs = true;
    RecalcPaneLayout();
}

void CViewInfo::SetBrowseFlag(int flag) {
    m_browseFlag = flag;
    if (IBrowserPage* browser = FindBrowserPane()) browser->SetBrowseMode(flag);
    if (GetSafeHwnd()) RecalcPaneLayout();
}

// The page id names the file: id 7 gives "7.htm", and an id below 1 gives "content.htm". Pages
// with different ids therefore do not overwrite each other's file, while pages with the same id
// share one.
CString CViewInfo::HtmlFilePath() {
    const LONG id = PageId();
    CString name = "content.htm";
    if (id >= 1) name.Format("%ld.htm", static_cast<long>(id));
    return GetDirectory(DIR_HTML) + name;
}

// The prefix is built from back to front, each step putting its part before what is there. With
// every part present the file reads HEAD, charset, BASEFONT, the closing HEAD, title, BODY with
// the colours, and then the text. A new part has to be inserted with this reversed order in mind.
void CViewInfo::WriteHtmlAndBrowse(const CString& text, const char* title) {
    const COLORREF fore = InfoColor(kInfoColorText, RGB(255, 255, 0));
    const COLORREF back = InfoColor(kInfoColorBack, RGB(0, 0, 0));
    CString prefix;
    // Colours as #rrggbb, which every HTML view reads.
    prefix.Format("<BODY text=#%02X%02X%02X bgColor=#%02X%02X%02X ></body>", GetRValue(fore), GetGValue(fore),
                  GetBValue(fore), GetRValue(back), GetGValue(back), GetBValue(back));
    if (title) prefix = CString("<title>") + title + "</title>" + prefix;
    prefix = "</HEAD>" + prefix;
    // The information font (资讯浏览) as the page's base font; its size is
    // the font's height less 12, as the page's readers expect.
    CEnvironment* environment = GetEnvironment();
    const CEnvValueItem* fontItem = environment ? environment->FindFontItem(kInfoFont) : nullptr;
    if (fontItem && fontItem->font) {
        const LOGFONT& font = fontItem->font->LogFont();
        CString base;
        // lfHeight may be negative, so its absolute value is used: a height of -28 gives size 16.
        // The face name may fill its array without a terminating zero, hence the bounded length.
        base.Format("<BASEFONT face=%s size=%d >", CString(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)).GetString(),
                    static_cast<int>(std::labs(font.lfHeight)) - 12);
        prefix = base + prefix;
    }
    if (const InfoItem* record = GetSelectedIndexRecord()) {
        // The charset follows a byte of the selected index record, because the text is passed on
        // as raw bytes and the browser needs to know how to decode them.
        const bool big5 = (*record)[199] != 0;
        prefix = CString("<meta http-equiv=Content-Type content=text/html;charset=") + (big5 ? "BIG5" : "gb2312") +
                 ">" + prefix;
        prefix = "<HEAD>" + prefix;
    }
    const CString path = HtmlFilePath();
    const CString whole = prefix + text;
    // A file that cannot be written leaves the shown content as it is.
    if (!atomicfile::WriteFile(path.view(), std::string_view(whole.GetString(), whole.GetLength()))) return;
    NuvOpenIE2(path, 0);
}

// Sorts a text into one of three ways: plain text into the text pane, an address straight to the
// browser, and other HTML through a file to the browser. The text itself can override the mode
// given, so a caller need not know what an answer holds.
void CViewInfo::ShowInfoText(const char* given, int mode, const char* title) {
    CString text = given ? given : "";
    text.TrimLeft();
    const int n = text.GetLength();
    // Leading blanks are already gone, so only the first characters count. A text starting with
    // "<PRE" or "<p>x" is taken as HTML; one starting with "<HTML" is not recognised here and
    // depends on mode.
    const bool html = n >= 4 && text[0] == '<' && (text[1] == 'P' || text[1] == 'p');
    const bool address = n >= 5 && (StartsWithNoCase(text, "http") || StartsWithNoCase(text, "www"));
    // A longer text, or one with a line break, that merely starts like an address is not forced
    // into the browser.
    const bool oneLineAddress = address && n < kAddressLimit && text.Find("\r\n") < 0;
    // Recognised content gives 1 whatever mode says; otherwise -1 stands for plain text and any
    // other mode is kept. A plain sentence with mode -1 gives 0, the same sentence with mode 1
    // gives 1.
    const int effective = (html || oneLineAddress) ? 1 : mode == -1 ? 0 : mode;
    m_htmlMode = effective;
    if (effective == 0) {
        // A plain text of no index tab takes the strip's place; the strip is
        // only hidden, so that a later index answer shows it again. The text
        // of the selected tab shows under its strip.
        if (m_textPane && m_browserMode == 0 && !GetSelectedIndexRecord()) m_tabsHiddenByText = true;
        RecalcPaneLayout();
        if (m_textPane) m_textPane->ShowText(text);
        return;
    }
    if (address) {
        NuvOpenIE2(text, 0);
        return;
    }
    WriteHtmlAndBrowse(text, title);
}

void CViewInfo::GetShownText(CString& text, int& mode) {
    mode = m_htmlMode;
    text.Empty();
    if (!m_htmlMode) {
        if (m_textPane && m_textPane->GetSafeHwnd()) m_textPane->GetWindowText(text);
        return;
    }
    CFile file;
    if (!file.Open(GetDirectory(DIR_SETTING) + "temp.htm", CFile::modeRead | CFile::shareDenyNone)) return;
    const uint64_t size = file.GetLength();
    // The text was emptied at the start, so an empty, oversized or only partly read file gives the
    // caller an empty text and not a fragment.
    if (size == 0 || size > kInfoLargestHtmlFile) return;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (file.Read(bytes.data(), static_cast<UINT>(size)) == static_cast<UINT>(size)) text = CString(std::move(bytes));
}

// ---- stocks and requests ------------------------------------------------------------------

int CViewInfo::ShowStockInfo(const StockInfo* stock, DWORD flags, const LONG* pageKind) {
    if (!stock) return 0;
    // Outside list mode a new stock starts afresh with the F10 key format and no records. In list
    // mode the records stay and the caller's page kind picks the key format; without a kind the
    // format is left as it was.
    if (!m_tabs || !m_tabs->IsListMode()) {
        m_keyFormat = kF10KeyFormat;
        m_records.clear();
    } else if (pageKind) {
        m_keyFormat = *pageKind == 105 || *pageKind == 36 ? "%s盘后资讯路径" : "%s分时资讯路径";
    }
    CStockParam& page = GetPageRequest();
    page.m_code = stock->m_code;
    // Pages that are neither browser nor text pages become stock information pages. The old tabs
    // and text go before the request, so that the previous stock's information does not stand
    // under the new one, and no old tab is selected when the request type is chosen.
    if (page.m_lKind != kInfoPageBrowser && page.m_lKind != kInfoPageText) {
        ClearInfo(FALSE);
        page.m_lId = kInfoPageKind;
        page.m_lKind = kInfoPageStock;
        // Only the low word decides whether to ask: 0x10001 sends a request, 0x10000 just prepares
        // the page for the stock.
        if (flags & 0xFFFF) SendInfoRequest();
        return 1;
    }
    IBrowserPage* pane = GetBrowserPane();
    if (!pane) return 0;
    // The page's address template first, else the address shown.
    CString address = pane->GetAssociationString();
    if (address.IsEmpty()) address = pane->GetPageUrl();
    if (address.IsEmpty()) {
        if (m_defaultUrl.IsEmpty()) return 0;
        NuvOpenIE2(m_defaultUrl, m_browseFlag);
        return 0;
    }
    // If the pane is itself a page view, it gets this page's request with the new stock before it
    // navigates, so that both agree on the stock.
    if (auto* paneView = dynamic_cast<CViewCutPage*>(BrowserWindow())) paneView->GetPageRequest() = page;
    // The code is trimmed because padding would end up inside the address. For the code 600000,
    // "id=%s" becomes "id=600000"; an address without the placeholder is opened unchanged.
    if (address.Find("%s") >= 0) address.Replace("%s", TrimmedCode(page.m_code));
    NuvOpenIE2(address, m_browseFlag);
    return 1;
}

int CViewInfo::ShowStockRecord(const StockInfo* stock, DWORD flags) { return ShowStockInfo(stock, flags, nullptr); }

StockInfo* CViewInfo::GetCurrentStock() { return FindStock(&GetPageRequest().m_code, false); }

const InfoItem* CViewInfo::GetSelectedIndexRecord() const {
    if (!m_tabs) return nullptr;
    const CoolTabItem* item = m_tabs->GetCurItem();
    if (!item || !item->data) return nullptr;
    // The pointer from the tab is compared with the addresses in m_records before anything reads
    // through it. A tab left over after the records were cleared therefore counts as no selection
    // and not as a record.
    const auto* record = reinterpret_cast<const InfoItem*>(item->data);
    // Only a record of the page's own list.
    for (const InfoItem& own : m_records)
        if (&own == record) return record;
    return nullptr;
}

// Turns the page's stock, the selected index record and the key path into one packet. The text
// pane is told the title and stock first, so its own menu commands and keys work on the stock
// whose answer is about to arrive.
RequestPacket CViewInfo::MakeRequest(int serial, WORD type, const char* path) {
    CStockParam& page = GetPageRequest();
    if (m_textPane && m_textPane->GetSafeHwnd()) {
        m_textPane->SendMessage(kInfoTextMessage, kInfoTextTitle, reinterpret_cast<LPARAM>(m_title.GetString()));
        m_textPane->SendMessage(kInfoTextMessage, kInfoTextStock, reinterpret_cast<LPARAM>(&page.m_code));
    }
    // The two exchange indexes ask for the information of their twins.
    StockCode code = page.m_code;
    GetIndexCodePair(&page.m_code, &code);
    const InfoItem* record = GetSelectedIndexRecord();
    // A user information request carries a record even when no tab is selected, a zero-filled one;
    // the other types pass null then. The placeholder is declared out here because it has to live
    // until the packet is made.
    InfoItem none{};
    if (!record && type == kUserInfoRequest) record = &none;
    return MakeInfoTreeRequest(&code, serial, type, path, static_cast<int32_t>(m_key), record ? record->data() : nullptr,
                               nullptr, nullptr, kInfoPathFile);
}

// Asks for the stock's index or for one entry of it, depending on whether an index tab is
// selected. First it looks up the provider's configured value for the stock's market: an address
// template there is opened in the browser in place of a request. A stock that is not found gives
// an empty packet and leaves the page's title and mode alone.
RequestPacket CViewInfo::BuildStockInfoRequest(int serial) {
    const InfoItem* record = GetSelectedIndexRecord();
    const StockInfo* stock = FindStock(&GetPageRequest().m_code, false);
    if (!stock) return {};
    // The name field may be full with no terminating zero, so its length is bounded by the size of
    // the field.
    m_title = CString(std::string_view(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName)));
    m_htmlMode = 0;
    RecalcPaneLayout();
    const WORD type = record ? kIndexItemRequest : kStockInfoRequest;
    const CString provider = GetCurrentInfoProvider();
    CString key = m_keyFormat;
    // The key depends on the market: with a market name M the F10 format becomes "MF10资讯路径", read
    // from the provider's own section.
    key.Replace("%s", GetInfoMarketName(stock->m_code.m_wMarket, provider));
    CString value = GetPrivateProfileCString(provider, key, "", InfoPathFile());
    if (!value.IsEmpty()) {
        // Lower case lets "HTTP:" and "%S" in the settings match the tests below too.
        value.MakeLower();
        // Both parts are needed. A value without the scheme or without a place for the code is no
        // template, and the information is asked for with a packet as usual.
        if (value.Find("http:") >= 0 && value.Find("%s") >= 0) {
            // An address template: the page opens it; nothing is asked.
            m_htmlMode = 1;
            RecalcPaneLayout();
            CString address = value;
            address.Replace("%s", TrimmedCode(stock->m_code));
            SetDefaultUrl(address);
            NuvOpenIE2(address, 0);
            if (m_textPane && m_textPane->GetSafeHwnd())
                m_textPane->SendMessage(kInfoTextMessage, kInfoTextTitle, reinterpret_cast<LPARAM>(m_title.GetString()));
            // The empty packet stops SendInfoRequest from sending anything. Its check for a page
            // already shown then keeps the address just opened from being replaced by the home
            // page.
            return {};
        }
    }
    return MakeRequest(serial, type, m_keyFormat);
}

RequestPacket CViewInfo::BuildUserInfoRequest(int serial) {
    CString name;
    // Entries are counted from the id after kInfoPageUserFirst: that id reads entry 0, the next
    // one entry 1.
    const CString value = FindUserDefInfoEntry(kUserInfoFile, static_cast<int>(PageId()) - (kInfoPageUserFirst + 1), &name);
    if (value.IsEmpty()) return {};
    m_title = name;
    // An entry is either a bare path or "flag,path" with optional further fields. "1,p,x" opens p
    // in the browser and asks for nothing, "0,p,x" asks for p, and "p" alone is asked for whole.
    // Whatever follows the second comma is ignored.
    const int comma = value.Find(',');
    if (comma >= 0) {
        const CString flag = value.Left(comma);
        CString path = value.Mid(comma + 1);
        const int next = path.Find(',');
        if (next >= 0) path = path.Left(next);
        if (flag == "1") {
            m_htmlMode = 1;
            if (IBrowserPage* pane = GetBrowserPane()) pane->NavigatePage(path);
            RecalcPaneLayout();
            return {};
        }
        m_htmlMode = 0;
        RecalcPaneLayout();
        return MakeRequest(serial, kUserInfoRequest, path);
    }
    m_htmlMode = 0;
    RecalcPaneLayout();
    return MakeRequest(serial, kUserInfoRequest, value);
}

// Chooses the builder by page id. A browser mode other than 0 comes first and makes any page ask
// for stock information. The result is empty when there is no active frame, for a browser page,
// and for ids outside the known ranges, so callers have to test it before sending.
RequestPacket CViewInfo::BuildInfoRequest(int serial) {
    if (!GetActivePageHost(nullptr)) return {};
    const LONG id = PageId();
    if (id == kInfoPageStock || id == kInfoPageList || m_browserMode != 0) return BuildStockInfoRequest(serial);
    if (id == kInfoPageBrowser) {
        m_htmlMode = 1;
        GetBrowserPane();
        RecalcPaneLayout();
        return {};
    }
    if (id >= kInfoPageUserFirst && id <= kInfoPageUserLast) return BuildUserInfoRequest(serial);
    return {};
}

void CViewInfo::SendInfoRequest() {
    const int serial = NextRequestSerial(1);
    // The serial is noted before anything is sent, so the pane already knows it when the answer
    // comes. It is noted even if the packet turns out empty, which makes the pane refuse late
    // answers to the request before.
    if (m_textPane) m_textPane->NoteRequest(serial);
    const RequestPacket packet = BuildInfoRequest(serial);
    if (!packet.empty()) {
        SendRequestAuto(packet.data(), static_cast<int>(packet.size()), kSendAlsoLocal, -1);
        return;
    }
    const LONG id = PageId();
    // The home page only for a browser that shows nothing yet: an address
    // the request just opened stays.
    IBrowserPage* shown = FindBrowserPane();
    const bool showsPage = shown && !shown->GetPageUrl().IsEmpty();
    if ((id == kInfoPageBrowser || (id == kInfoPageText && !m_textPane)) && m_browserMode == 0 && !showsPage)
        NuvOpenIE2("", id == kInfoPageText ? 0 : m_browseFlag);
}

// Used when the caller gathers requests: it supplies the serial and gets the packet back, and
// nothing is sent here. The text pane has to learn this serial as well, or it would refuse the
// answer.
RequestPacket CViewInfo::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    if (m_textPane) m_textPane->NoteRequest(serial);
    return BuildInfoRequest(serial);
}

void CViewInfo::RerequestData() { SendInfoRequest(); }

// With keepTabs only the text is emptied, as a change of tab needs. Without it the tabs go first
// and then the records they point into.
void CViewInfo::ClearInfo(BOOL keepTabs) {
    if (!keepTabs) {
        if (m_tabs) m_tabs->DeleteAllItems();
        m_records.clear();
    }
    if (m_textPane && m_textPane->GetSafeHwnd())
        m_textPane->SendMessage(kInfoTextMessage, kInfoTextClear, 0);
}

// ---- index answers and tabs -----------------------------------------------------------------

void CViewInfo::OnInfoIndexAnswer(int kind, const CommNotify* answer) {
    std::vector<InfoItem> records;
    // The answer is read into a list of its own, so one that cannot be processed leaves the
    // present tabs and records as they were.
    if (!ProcessInfoIndexReply(kind, answer, &records, nullptr)) return;
    // The tabs point into the list: they go before it is replaced.
    if (m_tabs) m_tabs->DeleteAllItems();
    m_records = std::move(records);
    FillIndexTabs(TRUE);
    RecalcPaneLayout();
}

// Makes one tab for each record, restores the selection and, if asked and not in list mode,
// requests the selected entry's text. With no records it stops early and leaves the remembered tab
// and the hidden state alone.
void CViewInfo::FillIndexTabs(BOOL select) {
    if (!m_tabs) return;
    m_tabs->DeleteAllItems();
    int count = 0;
    for (const InfoItem& record : m_records) {
        const CString caption = InfoItemTitle(record);
        // The tab keeps the record's address, so m_records must not grow or be replaced while the
        // tabs stand.
        m_tabs->InsertItem(0, count++, caption, -1, reinterpret_cast<LPARAM>(&record));
    }
    if (count == 0) return;
    // The user's tab position outlives a change of stock. Remembered 3 selects tab 3 among five;
    // among two it selects 0 and remembers that. A single tab is selected without touching the
    // memory, so a stock with one entry in between does not lose the user's choice.
    if (m_rememberedTab >= 0 && m_rememberedTab < count) {
        m_tabs->SetCurSel(m_rememberedTab, TRUE);
    } else {
        m_tabs->SetCurSel(0, TRUE);
        if (count > 1) m_rememberedTab = 0;
    }
    // A strip hidden by a plain text comes back with its tabs.
    m_tabsHiddenByText = false;
    if (select && !m_tabs->IsListMode()) RequestSelectedIndexItem();
}

void CViewInfo::RequestSelectedIndexItem() {
    if (!m_tabs || m_tabs->GetCurSel() < 0) return;
    // The browser may still cover the page from an earlier HTML entry; the page goes back to text
    // mode first, and the answer then decides the pane anew.
    if (m_htmlMode && BrowserWindow()) {
        m_htmlMode = 0;
        RecalcPaneLayout();
    }
    // In browser mode 2 the first selection is used up here: the mode drops to 1, the tab is
    // deselected and nothing is asked. The next selection then goes through to the request.
    if (m_browserMode == 2) {
        m_browserMode = 1;
        m_htmlMode = 1;
        m_tabs->SetCurSel(-1, TRUE);
        return;
    }
    if (!GetSelectedIndexRecord()) return;
    // The tabs have to stay: BuildStockInfoRequest reads the selected record to ask for that
    // entry, and without one it would ask for the whole index again.
    ClearInfo(TRUE);
    const int serial = NextRequestSerial(1);
    if (m_textPane) m_textPane->NoteRequest(serial);
    const RequestPacket packet = BuildInfoRequest(serial);
    if (!packet.empty()) SendRequestAuto(packet.data(), static_cast<int>(packet.size()), kSendAlsoLocal, -1);
}

LRESULT CViewInfo::OnInfoTabNotify(WPARAM item, int code) {
    if (code == -6) return 0;
    // For these two codes item is a pointer to the fixed item, whose image field holds its id. For
    // the codes handled further down item is compared with -1, so this branch has to come first.
    if (code == -3 || code == -5) {
        const auto* fixed = reinterpret_cast<const CoolTabItem*>(item);
        if (!fixed) return 0;
        if (static_cast<DWORD>(fixed->image) == kIndexListItem) ShowIndexListMenu();
        if (static_cast<DWORD>(fixed->image) == kProviderItem) ShowProviderMenu();
        return 0;
    }
    if (static_cast<intptr_t>(item) == -1) return 0;
    if (code == -2) return 1;
    RequestSelectedIndexItem();
    // The position is remembered and not the entry, so the next stock's index opens on the tab in
    // the same place.
    if (m_tabs) m_rememberedTab = m_tabs->GetCurSel();
    // Keys go on reaching the page after a tab click.
    if (GetSafeHwnd() && ::GetFocus() != GetSafeHwnd()) SetFocus();
    return 1;
}

void CViewInfo::ShowIndexListMenu() {
    if (!m_tabs || m_tabs->GetItemCount() == 0) return;
    // A result of 0 or less means that nothing was chosen: the selection, text and remembered tab
    // stay. Otherwise the strip already has the new selection, which is why it is only read
    // afterwards.
    if (m_tabs->ShowItemListMenu(0, -1) <= 0) return;
    m_tabs->Invalidate();
    RequestSelectedIndexItem();
    m_rememberedTab = m_tabs->GetCurSel();
}

void CViewInfo::ShowProviderMenu() {
    const std::vector<CString> providers = ProviderNames();
    if (providers.empty()) return;
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const CString current = GetCurrentInfoProvider();
    // Ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. The provider at
    // index 2 thus has id 3, and the choice is mapped back with chosen - 1.
    UINT id = 1;
    for (const CString& name : providers) {
        CString text;
        text.Format("%u、%s", id, name.GetString());
        const bool checked = name.CompareNoCase(current) == 0;
        menu.AppendMenu(MF_STRING | (checked ? MF_CHECKED : 0), id++, text);
        // The list stops before it reaches the id of the settings entry, so at most 1023 providers
        // are offered and no provider can be mistaken for that entry.
        if (id >= kProviderSettings) break;
    }
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, kProviderSettings, "设置...");
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    if (chosen == 0) return;
    if (chosen == kProviderSettings) {
        bool (*settings)(CWnd*) = GetInfoWindowOpeners().providers;
        if (!settings) {
            ShowMissingWindowNotice(this, "资讯配置");
            return;
        }
        // A false result leaves the page as it is; only a changed provider is worth a new request.
        if (!settings(this)) return;
    } else {
        if (chosen > providers.size()) return;
        SetCurrentInfoProvider(providers[chosen - 1], true);
    }
    // The old tabs belong to the former provider's index. With them gone no record is selected, so
    // the request asks the new provider for its index.
    ClearInfo(FALSE);
    SendInfoRequest();
}

// ---- page-view operations -------------------------------------------------------------------

int CViewInfo::OnCreate(LPCREATESTRUCT lpcs) {
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    CreatePanes();
    return 0;
}

void CViewInfo::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    CreatePanes();
    RecalcPaneLayout();
}

void CViewInfo::OnDestroy() {
    // The panes are children of this window and are taken down while it still exists, before the
    // base class does its part.
    ReleasePanes();
    CViewCutPage::OnDestroy();
}

// ---- printing ----

void CViewInfo::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (m_textPane && m_textPane->GetSafeHwnd()) m_textPane->PrintText(pDC, pInfo);
    else CViewCutPage::OnPrint(pDC, pInfo);
}

void CViewInfo::OnFilePrintPreview() {
    if (!m_textPane || !m_textPane->GetSafeHwnd()) return;
    m_printPreview = 1;
    // The preview takes its colours from the pane, so the pane turns to black on white before it
    // opens. If it fails to open, the call at the end restores the usual colours; if it opens, the
    // end message does so.
    m_textPane->ApplyTextColour(true);
    m_textPane->ApplyBackColour(true);
    if (OpenPrintPreview()) return;
    AfxMessageBox("命令失败。");
    OnEndPrintPreview(0, 0);
}

void CViewInfo::OnEndPrintPreview(WPARAM wParam, LPARAM lParam) {
    if (wParam != 0 || lParam != 0) return;
    m_printPreview = 0;
    if (m_textPane && m_textPane->GetSafeHwnd()) m_textPane->ApplyColours();
}

// One message serves two purposes: both parameters 0 announce the end of the preview, otherwise
// they carry a device context and the print information for a page.
LRESULT CViewInfo::OnPrintMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0 && lParam == 0) OnEndPrintPreview(wParam, lParam);
    else OnPrint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), reinterpret_cast<CPrintInfo*>(lParam));
    return 0;
}

// ---- export ----

void CViewInfo::ExportToFile(const char*) {
    ExportChoice choice;
    choice.kinds = 4;  // a picture
    if (!PromptForExport(choice) || choice.path.IsEmpty()) return;
    if (!ConfirmExportTarget(GetSafeHwnd(), choice.path)) return;
    OnExport(choice.path.GetString(), choice.type);
}

// Only kind 2, a picture, is written; other kinds show a notice. The result is 0 for success and
// -1 for failure, the other way round from SaveAsBitmap, whose 1 means success.
int CViewInfo::OnExport(const char* path, int kind) {
    if (kind != 2) {
        // Texts and tables: the page has no rows to write.
        ::MessageBox(GetSafeHwnd(), "此页面没有可以导出的内容。", "提示", MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    if (SaveAsBitmap(path)) return 0;
    ::MessageBox(GetSafeHwnd(), "导出文件失败!", "提示", MB_OK | MB_ICONWARNING);
    return -1;
}

int CViewInfo::SaveAsBitmap(const char* fileName) {
    return fileName && *fileName && SaveWindowAsBitmap(fileName, this) ? 1 : 0;
}

void CViewInfo::OnDraw(CDC* pDC) {
    // The panes cover the page; what they leave takes the information
    // background.
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, InfoColor(kInfoColorBack, RGB(0, 0, 0)));
}

void CViewInfo::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    // A window without any extent, as when it is minimised, keeps the panes where they are.
    if (cx + cy > 0) RecalcPaneLayout();
}

// Passes keys on in a fixed order: to the list while list mode shows it, then Return to the base
// class, Escape to OnBackKey, and the rest to the text pane.
void CViewInfo::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_tabs && m_tabs->IsListMode()) {
        CRect client;
        m_tabs->GetClientRect(&client);
        // OnFullScreenChild shrinks the strip to nothing while the pane has the area; keys must
        // then pass the hidden list and reach the text.
        if (!client.IsRectEmpty() && m_tabs->GetListBox()) {
            m_tabs->GetListBox()->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
            return;
        }
    }
    if (key == VK_RETURN || !m_textPane) {
        CViewCutPage::OnKeyDown(key, repeat, flags);
        return;
    }
    if (key == VK_ESCAPE) {
        OnBackKey(1);
        return;
    }
    // The focus moves along with the key, so the keys that follow reach the text pane directly.
    m_textPane->SetFocus();
    m_textPane->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
    // The expression rebuilds the key message's lParam; it matches a repeat value of 0x1000 with
    // no flags. Browser mode 1 then makes BuildInfoRequest ask for stock information whatever the
    // page id.
    if (((flags << 16) | repeat) == 0x1000) m_browserMode = 1;
}

// Tries the ways back in order: a step in the chart page's history, the enclosing split view, and
// last the next frame's page. A key of -1 skips the split view. Each way returns 1, so the key
// counts as handled even when there was nowhere to go.
int CViewInfo::OnBackKey(int key) {
    // An information page shows no chart: GoBack's answer for an empty page
    // is no step back, so only a page with a chart asks it.
    if (m_pCurrentCut && (GoBack() & 1)) return 1;
    if (key != -1) {
        if (CVqSplitViewBase* split = FindParentSplitView(); split && split->OnBlockTabChanged()) return 1;
    }
    // The page the information was asked from comes back to the front.
    IPageFrames& frames = PageFrames();
    if (CViewCutPage* next = frames.CommandPage(frames.NextFrame())) {
        next->LayoutWholeArea();
        frames.RequestPageData(next->GetChildFrame());
    }
    return 1;
}

void CViewInfo::OnContextMenu(CWnd*, CPoint) {
    const LONG id = PageId();
    if (id == kInfoPageBrowser || id == kInfoPageText || !m_textPane) return;
    m_textPane->SetFocus();
}

// Answers take a detour through the text pane, which compares them with the noted serial and then
// calls this page back as its owner. Without the pane's window no answer reaches the page, not
// even an index answer.
LRESULT CViewInfo::DispatchAnswer(WPARAM, LPARAM lParam) {
    if (!m_textPane || !m_textPane->GetSafeHwnd()) return 0;
    return m_textPane->SendMessage(g_uMsgCommData, 0, lParam);
}

int CViewInfo::ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) {
    // The base class goes first, as the code below reads the page request it has to have taken
    // over.
    const int shown = CViewCutPage::ShowPage(request, withStock, activate, c, forceIntraday);
    const CStockParam& page = GetPageRequest();
    if (page.m_lKind == kInfoPageBrowser) {
        if (IBrowserPage* pane = GetBrowserPane()) {
            m_browseFlag = TestHostFlag(2) ? 0 : 1;
            pane->SetBrowseMode(m_browseFlag);
        }
    } else if (page.m_lId == kInfoPageKind && page.m_lKind == kInfoPageText) {
        GetBrowserPane();
        if (auto* paneView = dynamic_cast<CViewCutPage*>(BrowserWindow())) paneView->SetHostFlag(0x20006, FALSE);
        SetBrowseFlag(0);
        ShowInfoText("", -1, nullptr);
    }
    // Only the high word of the base result is passed on: 0x00010001 becomes 0x00010000.
    return static_cast<int>(static_cast<unsigned>(shown) & 0xFFFF0000u);
}

CString CViewInfo::GetPageTitle() {
    if (TestHostFlag(0x20000)) return "基本面分析";
    if (PageId() == kInfoPageBrowser && m_browserMode == 0) return "浏览器";
    if (m_title.IsEmpty()) return "信息浏览";
    return m_title;
}

LRESULT CViewInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        if (m_textPane && reinterpret_cast<HWND>(lParam) == m_textPane->GetSafeHwnd()) {
            const COLORREF back = InfoColor(kInfoColorBack, RGB(0, 0, 0));
            // The brush is a member because it is needed after this call has returned, and it is
            // remade only when the background colour has changed, not on each paint.
            if (!m_textBrush.IsCreated() || m_textBrush.GetLogBrush().lbColor != back) m_textBrush.CreateSolidBrush(back);
            if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
                dc->SetTextColor(InfoColor(kInfoColorText, RGB(255, 255, 0)));
            return reinterpret_cast<LRESULT>(&m_textBrush);
        }
    }
    // A registered message id is 0 when registration failed; the first test keeps a plain message
    // 0 from being taken for it.
    if (message != 0 && message == g_uMsgTabActivated && lParam) {
        const auto* info = reinterpret_cast<const POINT*>(lParam);
        // The point carries no position: x is the notification code and y the handle of the strip
        // that sent it. Only this page's own strip is served here, and other strips' messages go
        // on to the base class.
        if (m_tabs && info->y == static_cast<LONG>(reinterpret_cast<intptr_t>(m_tabs->GetSafeHwnd())))
            return OnInfoTabNotify(wParam, info->x);
    }
    return CViewCutPage::WindowProc(message, wParam, lParam);
}
