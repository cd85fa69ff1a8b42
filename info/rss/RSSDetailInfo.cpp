/*
 * Turns a news item into an HTML page on disk and shows it in a browser pane inside one reusable
 * dialog. OpenRSSDetail makes the dialog on first use and brings it back later, then ShowItem runs
 * the chain: ComposePage fills the template, WritePage stores the result, and the pane navigates
 * to the path returned. The dialog pointer and the template text are shared by the whole process.
 * Creation has to succeed before ShowItem has any effect, because the pane is made in
 * OnInitDialog.
 */
#include "info/rss/RSSDetailInfo.h"

#include "app/DirectoryTable.h"
#include "info/rss/RSSItem.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/ForeignPage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// The template lists no controls: OnInitDialog adds the browser pane and stretches it over the
// client area.
ResourceRegistrar s_resources([] {
    DialogTemplate t;
    t.id = CRSSDetailInfo::IDD;
    t.caption = "资讯内容浏览器";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 402, 198};
    RegisterDialogTemplate(t);
});

CRSSDetailInfo* g_instance = nullptr;

// The template text, kept once read with some content.
CString& TemplateText() {
    static CString text;
    return text;
}

CString RSSFolderFile(const char* name) { return GetDirectory(DIR_RSS_ITEM_DATA) + name; }

// The template read-only (an installed, write-protected copy reads too).
CString ReadTemplate() {
    CFile file;
    if (!file.Open(RSSFolderFile(CRSSDetailInfo::kTemplateName), CFile::modeRead | CFile::shareDenyNone)) return {};
    // An empty or oversized file counts as no template, and so does a short read, so a page is
    // built from the whole file or not at all.
    const uint64_t size = file.GetLength();
    if (size == 0 || size > CRSSDetailInfo::kLargestTemplate) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (file.Read(bytes.data(), static_cast<UINT>(size)) != static_cast<UINT>(size)) return {};
    // The text ends at a zero byte, as a C string does.
    if (const size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
    return CString(std::move(bytes));
}

void RemoveAll(CString& text, const char* word) { text.Replace(word, ""); }

}  // namespace

IMPLEMENT_DYNAMIC(CRSSDetailInfo, CNuvBaseDialog)

CRSSDetailInfo::CRSSDetailInfo(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CRSSDetailInfo::~CRSSDetailInfo() {
    // Only the registered window clears the pointer; one deleted after a failed Create was not
    // registered yet.
    if (g_instance == this) g_instance = nullptr;
}

BOOL CRSSDetailInfo::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (CWnd* view = CreateBrowserPageWindow(this, IDC_VIEW)) {
        m_hView = view->GetSafeHwnd();
        BrowserPageOf(view)->SetBrowseMode(0);
        view->ShowWindow(SW_SHOW);
        CRect client;
        GetClientRect(&client);
        view->MoveWindow(&client);
    }
    return TRUE;
}

// The pane deletes itself with its window, so the handle is kept instead of a pointer and is
// checked on each use.
CWnd* CRSSDetailInfo::ViewWindow() const {
    return m_hView && ::IsWindow(m_hView) ? CWnd::FromHandlePermanent(m_hView) : nullptr;
}

IBrowserPage* CRSSDetailInfo::View() const { return BrowserPageOf(ViewWindow()); }

void CRSSDetailInfo::OnSize(UINT nType, int cx, int cy) {
    CNuvBaseDialog::OnSize(nType, cx, cy);
    CWnd* view = ViewWindow();
    if (!view) return;
    CRect client;
    GetClientRect(&client);
    view->MoveWindow(&client);
}

void CRSSDetailInfo::OnCancel() { ShowWindow(SW_HIDE); }

void CRSSDetailInfo::ShowItem(const CRSSItem* item) {
    IBrowserPage* view = View();
    if (!item || !view) return;
    view->NavigatePage(WritePage(ComposePage(*item)));
}

void CRSSDetailInfo::ForgetTemplate() { TemplateText().Empty(); }

CString CRSSDetailInfo::ComposePage(const CRSSItem& item) {
    CString& templ = TemplateText();
    // An empty result is not remembered as final: while no template could be read, each new page
    // tries the file again.
    if (templ.IsEmpty()) templ = ReadTemplate();
    CString page = templ;
    page.Replace("『strTitle』", item.title);
    page.Replace("『strLink』", item.link);
    page.Replace("『strDate』", CleanDateText(item.pubDate));
    page.Replace("『strAuthor』", item.author);
    page.Replace("『strCategory』", item.category);
    page.Replace("『strDescription』", item.description);
    return page;
}

// For example "Tue, 10 Jun 2003 04:00 GMT" becomes "10 JUN 2003 04:00". The upper-casing comes
// first because the zone and day words are matched in capitals.
CString CRSSDetailInfo::CleanDateText(const CString& text) {
    CString date = text;
    date.MakeUpper();
    for (const char* zone : {"GMT", "PST", "EST"}) RemoveAll(date, zone);
    for (const char* day : {"MON,", "TUE,", "WED,", "THU,", "FRI,", "SAT,", "SUN,"}) RemoveAll(date, day);
    date.Trim();
    // A numeric zone ("-0700") at the end goes with the blank before it.
    const int dash = date.Find('-');
    // Five characters from the first dash to the end mean a sign and four digits. In "10 JUN 2003
    // 04:00 -0700" the dash is at 18 of 23, so Left(17) also drops the blank. "2003-06-10" has six
    // from its first dash and stays whole.
    if (dash >= 0 && date.GetLength() - dash == 5) {
        date = date.Left(dash > 0 ? dash - 1 : 0);
        date.TrimRight();
    }
    return date;
}

CString CRSSDetailInfo::WritePage(const CString& page) {
    const CString path = RSSFolderFile(kPageName);
    CreateDirectoryForFile(path.GetString(), TRUE);
    // The page holds the feed's own text: marked as foreign, its links never
    // reach the program's commands.
    if (!atomicfile::WriteFile(path.view(), foreignpage::Mark(page.view()))) return {};
    return path;
}

CRSSDetailInfo* RSSDetailInstance() { return g_instance; }

CRSSDetailInfo* OpenRSSDetail(const CRSSItem* item) {
    if (!g_instance) {
        CWnd* main = AfxGetMainWnd();
        auto* window = new CRSSDetailInfo(main);
        // The pointer is set only after Create succeeds, so a failed attempt leaves it null and
        // the next call starts afresh.
        if (!window->Create(CRSSDetailInfo::IDD, main)) {
            delete window;
            return nullptr;
        }
        g_instance = window;
        window->SetInstanceSlot(reinterpret_cast<void**>(&g_instance));
        window->CenterWindow(main);
        window->ShowWindow(SW_SHOW);
    }
    if (!g_instance->IsWindowVisible()) g_instance->ShowWindow(SW_SHOW);
    if (g_instance->IsIconic()) g_instance->ShowDialogWindow(SW_SHOWNORMAL);
    g_instance->ShowItem(item);
    return g_instance;
}
