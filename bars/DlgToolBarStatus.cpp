/*
 * Builds and places what the status bar shows: an index status window, or HTML pages over or in
 * place of it. FilterMenu.cfg decides which; the settings are read again at each use, not cached.
 * CreateStatusWindows makes the windows once, sets the bar's height and ends in LayoutContent,
 * which divides the client area. ReleaseContent undoes this and also clears the pointer that the
 * caller of CreateStatusWindows handed in.
 */
#include "bars/DlgToolBarStatus.h"

#include "app/DirectoryTable.h"
#include "bars/IndexStatusBar.h"
#include "bars/MainFrmTopTitle.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CDlgToolBarStatus, CDlgToolBarBase)

namespace {
constexpr int kIndexOverhang = 3;
constexpr const char* kTopKey = "是否使用超文本状态条_顶部";
constexpr const char* kBottomKey = "是否使用超文本状态条_底部";
constexpr const char* kBrowseKey = "是否使用超文本状态条_资讯浏览";
constexpr const char* kBrowseUrlKey = "是否使用超文本状态条_资讯浏览_URL";
constexpr const char* kBrowseMaxKey = "是否使用超文本状态条_资讯浏览_MAX";
// The index status window's row under the information-browse page.
constexpr int kIndexRow = 20;

CString FilterMenuPath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

int SettingValue(const char* key, int fallback = 0) {
    return static_cast<int>(GetPrivateProfileInt("选项", key, fallback, FilterMenuPath().GetString()));
}

// One setting is both switch and size: 0 means no page, another value is its height in pixels.
int HtmlBarHeight(const char* key) { return SettingValue(key); }
}  // namespace

// The top and bottom pages outrank the browse page: heights 30 and 25 give 55, whatever the browse
// setting is. With both at 0, a browse height of 100 gives 20 + 100 = 120, and with none set the
// result is 20.
int CDlgToolBarStatus::DefaultHeight() {
    const int pages = HtmlBarHeight(kTopKey) + HtmlBarHeight(kBottomKey);
    if (pages >= 1) return pages;
    const int browse = HtmlBarHeight(kBrowseKey);
    return browse >= 1 ? kDefaultHeight + browse : kDefaultHeight;
}

CDlgToolBarStatus::CDlgToolBarStatus() {
    GetDefaultSize(m_sizeDefault);
    m_sizeSaved = m_sizeDefault;
    m_barHeight = m_sizeDefault.cy;
}

CDlgToolBarStatus::~CDlgToolBarStatus() { ReleaseContent(); }

CDlgToolBarStatus* CDlgToolBarStatus::MakeOnFrame(CFrameWnd* frame, UINT id) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    auto* bar = new CDlgToolBarStatus;
    // Set before Create, so that the bar is deleted with its window from the moment it has one.
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kEmptyTemplate, kBarStyle | WS_VISIBLE, id)) {
        // Without a window nothing would trigger the automatic deletion, so the object is deleted
        // here; if a window exists, the object is left to it.
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    return bar;
}

void CDlgToolBarStatus::GetDefaultSize(CSize& size) { size = CSize(kDefaultHeight, DefaultHeight()); }

void CDlgToolBarStatus::SetStatusHeight(int height) {
    if (height < 0) return;
    m_sizeDefault.cy = height;
    // Both sizes change together, so that the saved size does not bring the old height back.
    m_sizeSaved = m_sizeDefault;
    SetBarHeight(height);
}

// Constructing the paint DC validates the update region; without it Windows would keep sending
// WM_PAINT.
void CDlgToolBarStatus::OnPaint() { CPaintDC dc(this); }

BOOL CDlgToolBarStatus::OnEraseBkgnd(CDC* pDC) { return CDialogBarBase::OnEraseBkgnd(pDC); }

std::unique_ptr<CMainFrmTopTitle> CDlgToolBarStatus::CreateHtmlBar(const char* key, const char* page) {
    if (HtmlBarHeight(key) == 0) return nullptr;
    auto bar = std::make_unique<CMainFrmTopTitle>(1, 1, page, 1, 2, 1);
    bar->CreateBar(this, CMainFrmTopTitle::kHtmlBarId);  // kept and laid out even when it failed
    return bar;
}

CIndexStatusBar* CDlgToolBarStatus::CreateStatusWindows(CIndexStatusBar** holder) {
    if (!m_top) m_top = CreateHtmlBar(kTopKey, "status_top.htm");
    if (!m_bottom) m_bottom = CreateHtmlBar(kBottomKey, "status_bottom.htm");
    // Heights count just for pages whose object exists.
    const int pagesHeight = (m_top ? HtmlBarHeight(kTopKey) : 0) + (m_bottom ? HtmlBarHeight(kBottomKey) : 0);
    if (pagesHeight > 0) SetStatusHeight(pagesHeight);
    if (!m_browse) {
        const CString url = GetPrivateProfileCString("选项", kBrowseUrlKey, "", FilterMenuPath().GetString());
        m_browse = CreateHtmlBar(kBrowseKey, url.GetString());
        // Collapsed ("_MAX" 0) the bar keeps the index row only.
        if (m_browse && !pagesHeight) SetStatusHeight(SettingValue(kBrowseMaxKey, 1) == 0 ? kDefaultHeight : DefaultHeight());
    }
    // The new holder replaces the one of an earlier call, which is then no longer cleared on
    // release.
    m_holder = holder;
    if (!m_index) {
        m_index = std::make_unique<CIndexStatusBar>(1);
        if (m_top || m_bottom) m_index->SetParts(5);
        if (!m_index->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 93, 17), this,
                             CIndexStatusBar::kControlId)) {
            // Dropping the failed object lets a later call try again, and the holder then receives
            // null.
            m_index.reset();
        }
    }
    if (m_index) {
        m_index->SetHtmlBar(m_top.get(), 0);
        m_index->SetHtmlBar(m_bottom.get(), 1);
        // The index window stays alive but hidden, so callers still get a valid pointer while the
        // pages are shown.
        if ((m_top || m_bottom) && m_index->GetSafeHwnd()) m_index->ShowWindow(SW_HIDE);
    }
    if (m_holder) *m_holder = m_index.get();
    LayoutContent();
    return m_index.get();
}

void CDlgToolBarStatus::LayoutContent() {
    if (!GetSafeHwnd()) return;
    if (m_top || m_bottom) {
        CRect client;
        GetClientRect(&client);
        CRect top = client, bottom = client;
        // With both pages, heights 30 and 25 give y 0 to 30 and 30 to 55. A single page keeps the
        // whole client area.
        if (m_top && m_bottom) {
            top.bottom = client.top + HtmlBarHeight(kTopKey);
            bottom.top = top.bottom;
            bottom.bottom = bottom.top + HtmlBarHeight(kBottomKey);
        }
        if (m_top && m_top->GetSafeHwnd()) m_top->MoveWindow(&top, TRUE);
        if (m_bottom && m_bottom->GetSafeHwnd()) m_bottom->MoveWindow(&bottom, TRUE);
        return;
    }
    if (!m_index || !m_index->GetSafeHwnd()) return;
    CRect slot;
    GetClientRect(&slot);
    if (m_browse) {
        CRect browse = slot;
        // In a client area 120 high the page takes y 0 to 100 and the index row 100 to 120, which
        // the inflation below widens to 97 to 123.
        browse.bottom -= kIndexRow;
        if (m_browse->GetSafeHwnd()) m_browse->MoveWindow(&browse, TRUE);
        slot.top = slot.bottom - kIndexRow;
    }
    slot.InflateRect(0, kIndexOverhang);
    m_index->MoveWindow(&slot, TRUE);
}

void CDlgToolBarStatus::ReleaseContent() {
    // The outside pointer is cleared before the window goes, so its owner is not left with a
    // dangling one. A second call finds everything null and does nothing.
    if (m_holder) {
        *m_holder = nullptr;
        m_holder = nullptr;
    }
    // The index window goes before the HTML bars because SetHtmlBar gave it raw pointers to two of
    // them.
    if (m_index && m_index->GetSafeHwnd()) m_index->DestroyWindow();
    m_index.reset();
    for (auto* bar : {&m_browse, &m_top, &m_bottom}) {
        if (*bar && (*bar)->GetSafeHwnd()) (*bar)->DestroyWindow();
        bar->reset();
    }
}
