/*
 * Hosts a window made by a plug-in library inside the page. ShowPage leads to EnsurePluginView,
 * which loads the library through LoadPlugin and calls its create entry; the stock and the content
 * rectangle are then passed on to the new view. m_libraryPath and m_failure steer everything: a
 * path without a failure means another attempt, which OnDraw posts to the page, while a recorded
 * failure stops attempts until ChooseLibrary clears it. The entry pointers belong to the loaded
 * library and are looked up afresh at each load.
 */
#include "pages/split/ViewExternDllPage.h"

#include <utility>

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "app/RunLog.h"
#include "app/ui/ProgramGlobals.h"
#include "data/ExternalDllLoader.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/MainFrameHost.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/FileSystem.h"
#include "platform/TrustedCode.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"

IMPLEMENT_DYNCREATE(CViewExternDllPage, CViewCutPage)

namespace {

constexpr int kExternDllFolder = 23;
constexpr COLORREF kInvitationColour = RGB(255, 0, 0);
constexpr int kInvitationDrop = 20;
// Posted to itself: a paint asks the library again outside the paint.
constexpr UINT kRetryMessage = WM_USER + 0x70B;

bool DefaultChooser(CString& path) { return PromptForFileName(path, TRUE, "动态库文件 (*.so)|*.so||") != FALSE; }

// An empty function here means that no chooser was installed, and ChooseLibrary falls back to
// DefaultChooser.
CViewExternDllPage::LibraryChooser& InstalledChooser() {
    static CViewExternDllPage::LibraryChooser chooser;
    return chooser;
}

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
    // A missing export gives null, so optional entries are tested before each call.
    return reinterpret_cast<Fn>(GetProcAddress(library, name));
}

// The file name of a path, folders left off (either separator).
CString FileNameOf(const CString& path) {
    // ReverseFind gives -1 for an absent separator, so the larger result is the last one of either
    // kind: "ExternDll\sub/x.so" has them at 9 and 13, and Mid(14) leaves "x.so".
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

CViewExternDllPage::LibraryChooser CViewExternDllPage::SetLibraryChooser(LibraryChooser chooser) {
    LibraryChooser previous = InstalledChooser();
    InstalledChooser() = std::move(chooser);
    return previous;
}

CViewExternDllPage::CViewExternDllPage() = default;

CViewExternDllPage::~CViewExternDllPage() { DeletePluginView(); }

CString CViewExternDllPage::GetInvitation() const {
    CString text;
    if (m_failure.IsEmpty()) text.Format("插件文件无效：[%s] \r\n鼠标单击重新加入...", m_libraryPath.GetString());
    else text.Format("插件文件无效：[%s] %s\r\n鼠标单击重新加入...", m_libraryPath.GetString(), m_failure.GetString());
    return text;
}

CString CViewExternDllPage::LibraryOfDescription() const {
    CString name = const_cast<CViewExternDllPage*>(this)->GetPageRequest().GetName32();
    name.Trim();
    // A file of the folder only: the name comes from a page file.
    if (name.IsEmpty() || name.FindOneOf("/\\:") >= 0) return {};
    const CString path = GetDirectory(kExternDllFolder) + name;
    if (files::Exists(path.GetString())) return path;
    // "X.dll" stands for the shared object the loader names for it.
    const CString found = FindExternalDll(name.GetString());
    // When neither lookup finds a file, the plain path is still returned: LoadPlugin then records
    // a failure and the invitation can name the file.
    return found.IsEmpty() ? path : found;
}

void CViewExternDllPage::LoadPlugin() {
    if (m_libraryPath.IsEmpty()) m_libraryPath = LibraryOfDescription();
    if (m_libraryPath.IsEmpty()) return;
    if (!files::Exists(m_libraryPath.GetString())) {
        m_failure = "文件不存在";
        return;
    }
    // Only a library shipped with the program or one the trader installed:
    // the page description that names it may have come from a server.
    const trustedcode::Verdict verdict = trustedcode::CheckFile(m_libraryPath.view());
    if (!trustedcode::IsTrusted(verdict)) {
        m_failure = "不是随程序安装或用户选定的插件";
        AppendRunLog(("plug-in library refused: " + m_libraryPath.str() + ": " + trustedcode::Reason(verdict)).c_str());
        return;
    }
    // After kDeleteViewMessage the old library is still loaded, so it is released before loading
    // again. The entries are cleared before the result is tested, because a failed load must not
    // leave pointers into the released library.
    if (m_library) FreeLibrary(m_library);
    m_library = LoadLibrary(m_libraryPath.GetString());
    m_create = nullptr;
    m_setStock = nullptr;
    m_getRequest = nullptr;
    m_onDraw = nullptr;
    m_delete = nullptr;
    m_setNews = nullptr;
    if (!m_library) {
        m_failure = "不能加载";
        return;
    }
    m_create = Entry<XvqCreateViewFn>(m_library, "XVQ_CreateView");
    m_setStock = Entry<XvqSetStockInfoFn>(m_library, "XVQ_SetStockInfo");
    m_getRequest = Entry<XvqGetRequestDataFn>(m_library, "XVQ_GetRequestData");
    m_onDraw = Entry<XvqOnDrawFn>(m_library, "XVQ_OnDraw");
    m_delete = Entry<XvqDeleteFn>(m_library, "XVQ_Delete");
    m_setNews = Entry<XvqSetNewsDataFn>(m_library, "XVQ_SetNewsData");
    if (!m_create) m_failure = "没有XVQ_CreateView";
}

// OnDestroy and the destructor both come here. Clearing the entry makes the second call do
// nothing, so the library is asked to delete only once per load.
void CViewExternDllPage::DeletePluginView() {
    if (m_delete) m_delete(m_view);
    m_delete = nullptr;
    m_view = nullptr;
}

void CViewExternDllPage::EnsurePluginView() {
    if (HasLivePluginView() || !m_failure.IsEmpty()) return;
    LoadPlugin();
    if (!m_create) return;
    m_view = m_create(GetSafeHwnd(), nullptr);
    // The view must be a live child of the page; anything else is no view.
    if (!HasLivePluginView() || ::GetParent(m_view) != GetSafeHwnd()) {
        m_view = nullptr;
        // The failure also keeps OnDraw from posting another retry, which would otherwise repeat
        // at every paint.
        m_failure = "插件没有建立视图";
    }
}

int CViewExternDllPage::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    // The retry and ChooseLibrary pass the page's own request, which needs no copying onto itself.
    if (&request != &GetPageRequest()) SetPageRequest(request);
    EnsurePluginView();
    bool inMainFrame = false;
    for (CWnd* parent = GetParent(); parent && !inMainFrame; parent = parent->GetParent())
        inMainFrame = dynamic_cast<CMainFrameHost*>(parent) != nullptr;
    if (inMainFrame) {
        StockCode code = GetPageRequest().m_code;
        const StockInfo* stock = FindStock(&code, false);
        // A code that FindStock does not know gives way to the current stock, and ShowStockRecord
        // then writes that stock's code into the page request.
        if (!stock) stock = GetCurrentStock();
        ShowStockRecord(stock, 1);
    }
    PlacePluginView();
    return 0;
}

int CViewExternDllPage::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    if (!stock) return 0;
    // The code is kept even without a live view, so a later ShowPage in the main frame can hand it
    // to a new one.
    GetPageRequest().m_code = stock->m_code;
    // Only the low 16 bits reach the library: flags of 0x20001 arrive as 1.
    if (m_setStock && HasLivePluginView()) m_setStock(m_view, stock, static_cast<int>(flags & 0xFFFF), 0);
    return 1;
}

// The folder is left off because LibraryOfDescription turns away names with a separator.
void CViewExternDllPage::StorePageRecord(PageFileRecord& record) {
    // The library's file name, so the page finds it again in ExternDll.
    if (!m_libraryPath.IsEmpty()) GetPageRequest().SetName32(FileNameOf(m_libraryPath).GetString());
    CViewCutPage::StorePageRecord(record);
}

void CViewExternDllPage::PlacePluginView() {
    if (!HasLivePluginView()) return;
    const CRect area = GetContentRect();
    ::MoveWindow(m_view, area.left, area.top, area.Width(), area.Height(), TRUE);
}

void CViewExternDllPage::ChooseLibrary() {
    CString path = GetDirectory(kExternDllFolder);
    const LibraryChooser& chooser = InstalledChooser();
    // Cancelling leaves the present library and failure text as they were.
    if (!(chooser ? chooser(path) : DefaultChooser(path)) || path.IsEmpty()) return;
    // The trader's own choice installs the library: its present bytes join
    // the trader's list.
    std::string bytes;
    // A file that is too large or unreadable is not added to the list; LoadPlugin's own check then
    // decides about it.
    const auto size = files::FileSize(path.view());
    if (size && *size <= trustedcode::kMaxCodeFile && files::ReadAll(path.view(), bytes))
        trustedcode::Trust(path.view(), bytes);
    m_libraryPath = path;
    // Must come before ShowPage, since EnsurePluginView gives up while a failure is set.
    m_failure.Empty();
    ShowPage(GetPageRequest(), TRUE, TRUE, 0, FALSE);
    Invalidate();
    PlacePluginView();
}

void CViewExternDllPage::OnDraw(CDC* pDC) {
    if (HasLivePluginView()) return;
    const CRect content = GetContentRect();
    pDC->FillSolidRect(&content, GetBackgroundColour());
    // m_retryPosted keeps repeated paints from queueing more than one retry. If posting fails it
    // stays false, and the next paint tries again.
    if (!m_libraryPath.IsEmpty() && m_failure.IsEmpty()) {
        // A library to try: asked again once the paint is over.
        if (!m_retryPosted) m_retryPosted = PostMessage(kRetryMessage) != FALSE;
        return;
    }
    CRect area = content;
    area.top += kInvitationDrop;
    pDC->SetTextColor(kInvitationColour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(GetInvitation(), &area, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void CViewExternDllPage::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    PlacePluginView();
}

void CViewExternDllPage::OnLButtonDown(UINT flags, CPoint point) {
    // Without a live view, a left click anywhere on the page opens the chooser.
    if (HasLivePluginView()) {
        CViewCutPage::OnLButtonDown(flags, point);
        return;
    }
    ChooseLibrary();
}

void CViewExternDllPage::OnDestroy() {
    DeletePluginView();
    CViewCutPage::OnDestroy();
}

LRESULT CViewExternDllPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeleteViewMessage) {
        DeletePluginView();
        // The repaint finds a path but no view, so OnDraw posts the retry that builds the next
        // one.
        Invalidate();
        return 0;
    }
    if (message == kRetryMessage) {
        // Cleared first, so that a later paint can post again if the view goes away.
        m_retryPosted = false;
        ShowPage(GetPageRequest(), TRUE, TRUE, 0, FALSE);
        Invalidate();
        return 0;
    }
    // Other notices are also answered with 0 and do not reach the base class.
    if (message == g_uMsgDllNotify) {
        if (wParam == kActivateNotice)
            if (CPageHostFrame* frame = dynamic_cast<CPageHostFrame*>(GetParentFrame())) frame->SwitchActiveView(this);
        return 0;
    }
    return CViewCutPage::WindowProc(message, wParam, lParam);
}
