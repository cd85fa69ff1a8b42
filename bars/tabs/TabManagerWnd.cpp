/*
 * Subclasses a frame's MDI client and uses the MDI messages passing through it to keep page tabs
 * matched to the child windows. Attach picks the tab target, opens a page group from the ini file
 * and arms a timer. The create, activate and destroy handlers make quick changes to the tabs, then
 * arm the same timer, whose pass compares children and tabs by page name and corrects links and
 * selection. A lock flag held while the default MDI processing creates or activates a child
 * postpones that pass. Page names come from the hooks, so these belong in place before Attach.
 */
#include "bars/tabs/TabManagerWnd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PageRecord.h"
#include "app/ProfileHelpers.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/WinApp.h"

namespace {

CTabManagerWnd* g_tabManager = nullptr;
// Each hook may be empty: without pageNameOf no child counts as a page, without pageKnown every
// name in a group is accepted, and without openFirstPage no page is opened.
TabManagerPageHooks g_hooks;

constexpr UINT kRefreshDelay = 1000;
// Tested both on the flags given to AddTab and on the strip item's stored flags when its child is
// destroyed, so the bit has to survive the insertion.
constexpr int kTemporaryTab = 0x1;
// Search modes for the strip: by the visible caption, or by the item's command, which AddTab sets
// to the page name.
constexpr int kCaptionMode = 0;
constexpr int kCommandMode = 1;
constexpr UINT kTabMaskTextData = 0x9;
constexpr DWORD kFormulaTreeItems = 0x8000;
constexpr DWORD kCloseButtonItems = 0x8;
constexpr const char* kGroupSection = "TAB页面分组";
constexpr const char* kDefaultGroup = "当前打开分组";
constexpr const char* kTabSettings = "Tab设置";
constexpr COLORREF kOuterEdge = RGB(212, 208, 200);
constexpr int kSideBand = 24;
constexpr int kBandPadding = 12;

// The band styles of the four arrangements; other values give none.
DWORD ArrangementStyle(int arrangement) {
    switch (arrangement) {
        case 0: return kTabTop;
        case 1: return kTabBottom;
        case 2: return kTabLeft;
        case 3: return kTabRight;
        default: return 0;
    }
}

// A missing key reads as 0, so with no arrangement set ArrangementStyle(0) puts the strip along
// the top.
int AdvanceInt(const char* key) {
    return static_cast<int>(GetPrivateProfileInt(kTabSettings, key, 0, GetAdvanceFileCfgPath().GetString()));
}

// Sets the flag for the scope and clears it on every way out (a flag, not a
// counter: an inner guard clears it while an outer one still runs).
class UpdateGuard {
public:
    // Acts on the manager it is given, while LockUpdate acts on the registered instance. That
    // manager has to outlive the guard, whose destructor goes through Unlocked so that a postponed
    // refresh is armed again.
    explicit UpdateGuard(CTabManagerWnd* manager) : m_manager(manager) { m_manager->m_bUpdateLocked = TRUE; }
    ~UpdateGuard() { m_manager->Unlocked(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    CTabManagerWnd* m_manager;
};

// With no hook installed the result is empty, which callers read as "not a page frame".
CString PageNameOf(CWnd* child) { return g_hooks.pageNameOf ? g_hooks.pageNameOf(child) : CString(); }

// The page name is both key and value, so adding a page twice addresses the same line.
// OpenPageGroup reads the key as caption and the value as page name, so a page recorded here shows
// its own name as caption.
bool WriteGroupLine(const CString& group, const char* pageName) {
    if (group.IsEmpty() || !pageName || !*pageName) return false;
    return ini::Update(GetWindowTabIniPath().view(),
                       [&](ini::IniDocument& doc) { return doc.SetValue(group.view(), pageName, pageName); });
}

}  // namespace

void SetTabManagerPageHooks(TabManagerPageHooks hooks) { g_hooks = std::move(hooks); }

CString GetWindowTabIniPath() { return GetDirectory(DIR_SETTING) + "WindowTab.ini"; }

// The default covers a missing application object or an unset entry. Callers still test for an
// empty name.
CString CurrentPageGroupName() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kGroupSection, kGroupSection, kDefaultGroup) : CString(kDefaultGroup);
}

BOOL AddPageRecordToGroup(const PageRecord& record) { return AddPageNameToGroup(record.m_strName.GetString()); }

BOOL AddPageNameToGroup(const char* pageName) { return WriteGroupLine(CurrentPageGroupName(), pageName) ? TRUE : FALSE; }

// Deletes by key, which fits lines written by WriteGroupLine, where key and page name are equal.
BOOL RemovePageFromGroup(const char* pageName) {
    const CString group = CurrentPageGroupName();
    if (group.IsEmpty() || !pageName || !*pageName) return FALSE;
    return ini::Update(GetWindowTabIniPath().view(),
                       [&](ini::IniDocument& doc) { return doc.DeleteKey(group.view(), pageName); })
               ? TRUE
               : FALSE;
}

CTabManagerWnd* GetTabManager() { return g_tabManager; }

CTabManagerWnd::CTabManagerWnd() { g_tabManager = this; }

CTabManagerWnd::~CTabManagerWnd() {
    // Destroying an older manager must not unregister a newer one. With A made before B,
    // destroying A leaves B registered; destroying B leaves null and does not bring A back.
    if (g_tabManager == this) g_tabManager = nullptr;
}

void CTabManagerWnd::LockUpdate() {
    if (g_tabManager) g_tabManager->m_bUpdateLocked = TRUE;
}

void CTabManagerWnd::UnlockUpdate() {
    if (g_tabManager) g_tabManager->Unlocked();
}

void CTabManagerWnd::Unlocked() {
    m_bUpdateLocked = FALSE;
    // The request is dropped only when there is a window to carry the timer; otherwise it stays
    // set. The pass is armed, not run here, so it comes a full delay after the release.
    if (m_bRefreshDeferred && GetSafeHwnd()) {
        m_bRefreshDeferred = FALSE;
        ScheduleRefresh();
    }
}

// ---- Attaching ----------------------------------------------------------------

BOOL CTabManagerWnd::Attach(CMDIFrameWnd* frame, CWnd* tabCtrl, BOOL createOwn) {
    // A set m_pFrame means already attached, so a second Attach needs a Detach first.
    if (!frame || !::IsWindow(frame->GetSafeHwnd()) || m_pFrame) return FALSE;
    CWnd* client = frame->GetMDIClient();
    // m_pFrame is set only after the subclassing succeeds, so a failed Attach leaves the manager
    // detached and can be tried again.
    if (!client || !SubclassWindow(client->GetSafeHwnd())) return FALSE;
    m_pFrame = frame;
    SetClientEdge(TRUE);
    if (tabCtrl && ::IsWindow(tabCtrl->GetSafeHwnd())) {
        m_pTabCtrl = tabCtrl;
    } else if (!createOwn) {
        // Watching only: there are no tabs to fill, so no group is opened and no refresh armed
        // here.
        RecalcFrame();
        return TRUE;
    } else {
        CreateTabStrip();
    }
    CString group = CurrentPageGroupName();
    // An empty stored name falls back to the first section of the group file. OpenPageGroup then
    // saves that name, as it differs from the empty one in the profile. Without a section the name
    // stays empty and OpenPageGroup returns at once.
    if (group.IsEmpty()) {
        if (auto doc = ini::Load(GetWindowTabIniPath().view()); doc && !doc->SectionNames().empty())
            group = doc->SectionNames().front().c_str();
    }
    // Needs the tab target chosen above. The tabs it adds have no window yet; the refresh armed
    // below links them to child frames that are already open.
    OpenPageGroup(group.GetString(), FALSE);
    RecalcFrame();
    ScheduleRefresh();
    return TRUE;
}

BOOL CTabManagerWnd::Detach() {
    if (!m_pFrame) return FALSE;
    if (m_nRefreshTimer) KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
    // The strip belongs to the manager and is destroyed and deleted here. A supplied control
    // belongs to others, so only the pointer to it is dropped.
    if (m_pTabStrip) {
        m_pTabStrip->DestroyWindow();
        delete m_pTabStrip;
        m_pTabStrip = nullptr;
    }
    m_pTabCtrl = nullptr;
    // The edge has to go before the unsubclassing, because SetClientEdge works through the window
    // handle that UnsubclassWindow gives up.
    if (GetSafeHwnd()) {
        SetClientEdge(FALSE);
        UnsubclassWindow();
    }
    // The member is cleared before the last layout, so the manager already counts as detached
    // while the frame lays itself out; the local pointer carries the call. With the strip pointer
    // gone too, no band is cut off.
    CMDIFrameWnd* frame = m_pFrame;
    m_pFrame = nullptr;
    if (::IsWindow(frame->GetSafeHwnd())) frame->RecalcLayout();
    return TRUE;
}

// The framed edge the manager paints (WS_EX_CLIENTEDGE); the children are
// placed inside it again.
void CTabManagerWnd::SetClientEdge(BOOL on) {
    if (on) ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    else ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    CRect rc;
    GetClientRect(&rc);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    Invalidate();
}

CNuvCoolTab* CTabManagerWnd::CreateTabStrip() {
    // Repeated calls return the existing strip and do not read the settings again.
    if (m_pTabStrip) return m_pTabStrip;
    if (!m_pFrame) return nullptr;
    const int items = AdvanceInt("页面页签管理项");
    const DWORD side = ArrangementStyle(AdvanceInt("页面页签管理排列"));
    // The number from the settings is merged in unchanged, so its bits become style bits of the
    // strip next to the one for the side.
    DWORD style = side | static_cast<DWORD>(items);
    // The test is inverted: the bit being set in the settings keeps this style from being added. A
    // value of 0 adds it, a value of 8 does not.
    if (!(items & kCloseButtonItems)) style |= kTabCloseButton;
    m_pTabStrip = CreateCoolTab(m_pFrame, style, "页面管理-");
    if (!m_pTabStrip) return nullptr;
    // Needs both the setting and a strip at the top or left; with arrangement 1 (bottom) the items
    // are left out even when the setting is 1.
    if (AdvanceInt("是否显示公式树项") != 0 && (side == kTabTop || side == kTabLeft))
        m_pTabStrip->AddFixedItems(kFormulaTreeItems, nullptr);
    CWinApp* app = AfxGetApp();
    const CString profile = app && app->m_pszProfileName ? CString(app->m_pszProfileName) : CString();
    // No application or no profile name gives an empty path and skips the links. In the section
    // read below, the key is the first text passed to AddLinkItem and the value the second; a line
    // with either one empty is ignored.
    if (auto doc = profile.IsEmpty() ? nullptr : ini::Load(profile.view())) {
        for (const std::string& key : doc->KeyNames("TopTabDynamicItem")) {
            const std::string value = doc->GetValue("TopTabDynamicItem", key).value_or("");
            if (!key.empty() && !value.empty()) m_pTabStrip->AddLinkItem(kCoolTabLink, key.c_str(), value.c_str());
        }
    }
    // Without an environment or without this font item the strip keeps the look it was created
    // with.
    if (CEnvironment* env = GetEnvironment())
        if (const CEnvValueItem* tabFont = env->FindFontItem(2008)) m_pTabStrip->SetTabStyle(tabFont);
    return m_pTabStrip;
}

void CTabManagerWnd::RecalcFrame() {
    if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->RecalcLayout();
}

void CTabManagerWnd::CalcWindowRect(RECT* rect) {
    // With a supplied control, or before the strip has a window, the caller's rectangle is left as
    // it is.
    if (!rect || !m_pTabStrip || m_pTabCtrl || !::IsWindow(m_pTabStrip->GetSafeHwnd())) return;
    CRect r(*rect);
    CRect band(r);
    if (m_pTabStrip->HasStyle(kTabTop) || m_pTabStrip->HasStyle(kTabBottom)) {
        // The minimum keeps the band inside a small area. With items 20 high the band is 32: an
        // area from 0 to 600 becomes a band 0 to 32 and a rest 32 to 600 at the top, or a band 568
        // to 600 at the bottom. An area only 10 high goes wholly to the band and leaves an empty
        // rest.
        const int height = std::min(r.Height(), m_pTabStrip->CalcItemSize().cy + kBandPadding);
        if (m_pTabStrip->HasStyle(kTabTop)) {
            band.bottom = band.top + height;
            r.top = band.bottom;
        } else {
            band.top = band.bottom - height;
            r.bottom = band.top;
        }
    } else if (m_pTabStrip->HasStyle(kTabLeft) || m_pTabStrip->HasStyle(kTabRight)) {
        // At the sides the band has a fixed width, whatever the size of the items.
        const int width = std::min(r.Width(), kSideBand);
        if (m_pTabStrip->HasStyle(kTabLeft)) {
            band.right = band.left + width;
            r.left = band.right;
        } else {
            band.left = band.right - width;
            r.right = band.left;
        }
    } else {
        return;  // a strip along no edge takes no band
    }
    m_pTabStrip->MoveWindow(&band, TRUE);
    *rect = r;
}

// ---- Messages of the MDI client ---------------------------------------------------

LRESULT CTabManagerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The layout request carries a pointer to the rectangle in lParam. CalcWindowRect shrinks it
    // in place, which is how the caller learns what remains for the client.
    if (message == CalcWindowRectMessage()) {
        CalcWindowRect(reinterpret_cast<RECT*>(lParam));
        return 0;
    }
    switch (message) {
        // The three MDI handlers call DefWindowProc themselves, because each has work to do before
        // or after the default processing; passing the message on here as well would run it twice.
        case WM_MDICREATE: return OnMdiCreate(wParam, lParam);
        case WM_MDIACTIVATE: return OnMdiActivate(wParam, lParam);
        case WM_MDIDESTROY: return OnMdiDestroy(wParam, lParam);
        case WM_TIMER:
            // Windows timers repeat, so the timer is killed to make it fire once. The id is
            // cleared before the pass so that a new refresh can be armed from then on. Other
            // timers go on to the base class.
            if (m_nRefreshTimer && wParam == m_nRefreshTimer) {
                KillTimer(m_nRefreshTimer);
                m_nRefreshTimer = 0;
                RelabelTabs();
                return 0;
            }
            break;
        // The default non-client painting is skipped, so PaintEdge alone draws the border.
        case WM_NCPAINT: PaintEdge(); return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CTabManagerWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handlers above reach the MDI client's own behaviour through this override, passing this
    // window along.
    return MDIClientDefWindowProc(this, message, wParam, lParam);
}

LRESULT CTabManagerWnd::OnMdiCreate(WPARAM wParam, LPARAM lParam) {
    LRESULT made = 0;
    {
        // Creating a child can dispatch further messages. A refresh that comes due while the lock
        // is set is postponed, so it does not meet a half-built child. The inner block ends the
        // lock before the tabs are touched below.
        UpdateGuard guard(this);
        made = DefWindowProc(WM_MDICREATE, wParam, lParam);
    }
    if (made) {
        // The new child may have no tab, so nothing stays selected until the refresh finds the tab
        // of the active page. If creation failed, the selection is left alone.
        if (m_pTabStrip) m_pTabStrip->SetCurSel(-1, FALSE);
        else if (m_pTabCtrl) m_pTabCtrl->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(-1));
        ScheduleRefresh();
    }
    return made;
}

LRESULT CTabManagerWnd::OnMdiActivate(WPARAM wParam, LPARAM lParam) {
    {
        UpdateGuard guard(this);
        DefWindowProc(WM_MDIACTIVATE, wParam, lParam);
        // For this message wParam is the handle of the child to activate, and tabs store that
        // handle as their data. A tab not linked yet is not found here; the refresh matches it by
        // page name and selects it then.
        const auto window = static_cast<LPARAM>(wParam);
        if (m_pTabStrip) {
            if (const int index = m_pTabStrip->FindItemByData(window); index >= 0) m_pTabStrip->SetCurSel(index, FALSE);
        } else if (m_pTabCtrl) {
            if (const int index = FindControlTab(window); index >= 0)
                m_pTabCtrl->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index));
        }
    }
    ScheduleRefresh();
    return 0;
}

LRESULT CTabManagerWnd::OnMdiDestroy(WPARAM wParam, LPARAM lParam) {
    // Tabs and page name are handled before the default processing, because afterwards the child
    // window no longer exists to be asked for its name.
    const auto window = static_cast<LPARAM>(wParam);
    if (m_pTabStrip) {
        const int index = m_pTabStrip->FindItemByData(window);
        if (CoolTabItem* item = index >= 0 ? m_pTabStrip->GetItemAt(index) : nullptr) {
            // A lasting tab stays but loses its handle. The zero marks it as unlinked, so the next
            // refresh can tie it to a newly opened frame of the same page; a stale handle would
            // block that.
            if (item->flags & kTemporaryTab) m_pTabStrip->DeleteItem(index);
            else item->data = 0;
        }
    } else if (m_pTabCtrl) {
        // In a supplied control the tab is deleted whatever its kind, and the page's line is taken
        // out of the current group too.
        if (const int index = FindControlTab(window); index >= 0)
            m_pTabCtrl->SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index));
        const CString page = PageNameOf(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        if (!page.IsEmpty()) RemovePageFromGroup(page.GetString());
    }
    const LRESULT r = DefWindowProc(WM_MDIDESTROY, wParam, lParam);
    if (GetSafeHwnd()) ScheduleRefresh();
    return r;
}

void CTabManagerWnd::PaintEdge() {
    CWindowDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.Draw3dRect(&rc, kOuterEdge, kOuterEdge);
    rc.DeflateRect(1, 1);
    // Used when the environment has no matching colour entry. The search does not stop at a match,
    // so the last entry of that name decides.
    COLORREF inner = RGB(128, 0, 0);
    if (CEnvironment* env = GetEnvironment())
        for (const CLineAttr* item : env->GetColorItemList())
            if (item && item->name == "拆分边框色") inner = item->color;
    dc.Draw3dRect(&rc, inner, inner);
}

// ---- Refresh ------------------------------------------------------------------------

BOOL CTabManagerWnd::ScheduleRefresh() {
    // Requests made while the timer runs merge into one pass and do not extend the wait: events at
    // 0, 300 and 900 ms give a single refresh at about 1000 ms.
    if (m_nRefreshTimer || !GetSafeHwnd()) return FALSE;
    // The object's address serves as the timer id: it is never 0, which m_nRefreshTimer uses for
    // "none pending", and it differs between managers.
    const auto id = reinterpret_cast<UINT_PTR>(this);
    if (!SetTimer(id, kRefreshDelay, nullptr)) return FALSE;
    m_nRefreshTimer = id;
    return TRUE;
}

void CTabManagerWnd::RelabelTabs() {
    if (m_bUpdateLocked) {
        // Run once the lock is released, so that the tabs do not stay stale.
        m_bRefreshDeferred = TRUE;
        return;
    }
    if (!m_pFrame) return;
    if (m_pTabStrip) RelabelStrip();
    else if (m_pTabCtrl) RelabelControl();
}

namespace {

// Lives for one refresh pass only; what the tabs keep is the window handle, not this pointer.
struct ChildPage {
    CWnd* child;
    CString page;
};

// The page frames among the MDI children, first in Z order first.
std::vector<ChildPage> ChildPages(CWnd* client) {
    std::vector<ChildPage> pages;
    for (CWnd* c = client->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        CString page = PageNameOf(c);
        if (!page.IsEmpty()) pages.push_back({c, page});
    }
    return pages;
}

// A hidden active child counts as none, which makes the refresh clear the selection.
CWnd* ActiveShownChild(CMDIFrameWnd* frame) {
    CMDIChildWnd* active = frame->MDIGetActive();
    return active && active->IsWindowVisible() ? active : nullptr;
}

}  // namespace

void CTabManagerWnd::RelabelStrip() {
    CNuvCoolTab* strip = m_pTabStrip;
    CWnd* active = ActiveShownChild(m_pFrame);
    int wanted = -1;
    bool changed = false;
    for (const ChildPage& child : ChildPages(this)) {
        // Searches by command, not caption, since a group line may give a tab a caption other than
        // its page name.
        const int index = strip->FindItemByText(child.page.GetString(), kCommandMode);
        CoolTabItem* item = index >= 0 ? strip->GetItemAt(index) : nullptr;
        // The pass does not add tabs; a page without one is passed over.
        if (!item) continue;
        // A hidden page is neither linked nor selected, but it does cause a new layout and
        // repaint.
        if (!child.child->IsWindowVisible()) {
            changed = true;
            continue;
        }
        if (child.child == active) wanted = index;
        if (item->command != child.page) {
            item->command = child.page;
            changed = true;
        }
        // Only an unlinked tab is filled. With two frames of the same page, the one higher in Z
        // order gets the tab and the other does not replace it.
        if (item->data == 0) item->data = reinterpret_cast<LPARAM>(child.child->GetSafeHwnd());
    }
    // Three cases: wanted 2 with current 0 selects tab 2 and asks for a layout; wanted 2 with
    // current 2 only makes sure the button shows; wanted -1 hides the button and clears the
    // selection.
    if (wanted >= 0 && wanted != strip->GetCurSel()) {
        strip->ShowCurrentTabButton(TRUE);
        strip->SetCurSel(wanted, FALSE);
        changed = true;
    } else if (wanted < 0) {
        strip->ShowCurrentTabButton(FALSE);
        strip->SetCurSel(-1, FALSE);
        strip->Invalidate();
    } else {
        strip->ShowCurrentTabButton(TRUE);
    }
    if (changed) {
        RecalcFrame();
        strip->Invalidate();
    }
}

int CTabManagerWnd::FindControlTab(LPARAM window) const {
    // A null handle must be refused: unlinked tabs hold 0, so it would match the first of them.
    if (!m_pTabCtrl || !window) return -1;
    const int count = static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        TCITEM item{};
        item.mask = TCIF_PARAM;
        if (m_pTabCtrl->SendMessage(TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) &&
            item.lParam == window)
            return i;
    }
    return -1;
}

int CTabManagerWnd::FindControlText(const char* text) const {
    if (!m_pTabCtrl || !text) return -1;
    const int count = static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        char buffer[1024] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        // The buffer is of char, so its size in bytes is also the character count TCM_GETITEMA
        // expects. It holds 1023 characters and the terminator; a longer caption would be cut and
        // not match.
        item.cchTextMax = sizeof buffer;
        if (m_pTabCtrl->SendMessage(TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) &&
            CString(buffer).CompareNoCase(text) == 0)
            return i;
    }
    return -1;
}

// The same pass as RelabelStrip, but matched on the caption, because a plain tab item has only its
// text and one parameter and no separate command.
void CTabManagerWnd::RelabelControl() {
    CWnd* active = ActiveShownChild(m_pFrame);
    int wanted = -1;
    bool changed = false;
    for (const ChildPage& child : ChildPages(this)) {
        const int index = FindControlText(child.page.GetString());
        if (index < 0) continue;
        if (!child.child->IsWindowVisible()) {
            changed = true;
            continue;
        }
        if (child.child == active) wanted = index;
        char buffer[1024] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        m_pTabCtrl->SendMessage(TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        // The search ignores case while this comparison does not, so a tab "abc" found for a page
        // "ABC" is rewritten to the page's spelling.
        if (CString(buffer) != child.page) {
            CString text;
            text.Format("%s", child.page.GetString());
            TCITEM set{};
            set.mask = TCIF_TEXT;
            set.pszText = const_cast<char*>(text.GetString());
            m_pTabCtrl->SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&set));
            changed = true;
        }
        if (item.lParam == 0) {
            // A separate structure with only the parameter in its mask leaves the caption
            // untouched.
            TCITEM set{};
            set.mask = TCIF_PARAM;
            set.lParam = reinterpret_cast<LPARAM>(child.child->GetSafeHwnd());
            m_pTabCtrl->SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&set));
        }
    }
    const int current = static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETCURSEL));
    // Also covers the case without an active page: wanted -1 with current 3 clears the selection.
    // TCM_SETCURSEL raises no TCN_SELCHANGE, so selecting here does not look like a click on a
    // tab.
    if (wanted != current) {
        m_pTabCtrl->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(wanted));
        changed = true;
    }
    if (changed) {
        RecalcFrame();
        m_pTabCtrl->Invalidate();
    }
}

// ---- Groups and tabs ---------------------------------------------------------------

void CTabManagerWnd::OpenPageGroup(const char* name, BOOL openFirst) {
    // An empty name returns before anything is cleared, so the tabs on show stay.
    if (!name || !*name) return;
    const CString group = name;
    const CString file = GetWindowTabIniPath();
    if (m_pTabCtrl) m_pTabCtrl->SendMessage(TCM_DELETEALLITEMS);
    else if (m_pTabStrip) m_pTabStrip->DeleteAllItems();
    if (m_pTabStrip) m_pTabStrip->SetPageGroup(file.GetString(), group.GetString());
    CString first;
    std::vector<std::string> unknown;
    if (auto doc = ini::Load(file.view())) {
        for (const std::string& key : doc->KeyNames(group.view())) {
            if (key.empty()) continue;
            const std::optional<std::string> page = doc->GetValue(group.view(), key);
            if (!page) continue;
            // Unregistered pages get no tab, and their lines are deleted from the file after the
            // loop. The page registry therefore has to be filled before a group is opened, or
            // valid lines are lost.
            if (g_hooks.pageKnown && !g_hooks.pageKnown(CString(page->c_str()))) {
                unknown.push_back(key);
                continue;
            }
            // The first accepted page counts, not the first line: if line one is unregistered, the
            // page of line two is opened.
            if (openFirst && first.IsEmpty()) first = page->c_str();
            AddTab(key.c_str(), page->c_str(), nullptr, 0, TRUE);
        }
    }
    if (!unknown.empty())
        ini::Update(file.view(), [&](ini::IniDocument& doc) {
            bool any = false;
            // DeleteKey stands on the left of the || so that it runs for each key; the other way
            // round, the first success would stop further deletions.
            for (const std::string& key : unknown) any = doc.DeleteKey(group.view(), key) || any;
            return any;
        });
    if (openFirst && !first.IsEmpty() && g_hooks.openFirstPage) g_hooks.openFirstPage(first);
    // The group is remembered when it is not the one the profile gives.
    if (CWinApp* app = AfxGetApp(); app && app->GetProfileString(kGroupSection, kGroupSection, kDefaultGroup) != group)
        app->WriteProfileString(kGroupSection, kGroupSection, group.GetString());
    if (m_pTabStrip) m_pTabStrip->Invalidate();
}

void CTabManagerWnd::AddPageTab(const char* caption, const char* pageName, HWND window, int flags, BOOL record) {
    AddTab(caption, pageName, window, flags, record);
}

void CTabManagerWnd::AddTab(const char* caption, const char* pageName, HWND window, int flags, BOOL record) {
    const char* page = pageName ? pageName : "";
    if (flags & kTemporaryTab) {
        // A temporary tab is refused when a tab already has the page name as its caption; other
        // tabs are added without this check.
        const bool exists = m_pTabStrip ? m_pTabStrip->FindItemByText(page, kCaptionMode) >= 0
                                        : FindControlText(page) >= 0;
        if (exists) return;
    }
    const auto data = reinterpret_cast<LPARAM>(window);
    if (m_pTabStrip) {
        // Inserting at the current count puts the tab at the end.
        const int index = m_pTabStrip->InsertItem(kTabMaskTextData, m_pTabStrip->GetItemCount(), caption ? caption : "",
                                                  -1, data, static_cast<SHORT>(flags), "");
        if (CoolTabItem* item = index >= 0 ? m_pTabStrip->GetItemAt(index) : nullptr) {
            // The command is what RelabelStrip searches for. A group line "Chart=ChartPage" gives
            // the caption "Chart" and the command "ChartPage".
            item->command = page;
            item->extra = page;
        }
        m_pTabStrip->Invalidate();
    } else if (m_pTabCtrl) {
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        // A local copy, so that the text pointer stays valid until the insert message has
        // returned; the control keeps its own copy.
        CString text = caption ? caption : "";
        item.pszText = const_cast<char*>(text.GetString());
        item.lParam = data;
        const int count = static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETITEMCOUNT));
        m_pTabCtrl->SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
        // Only this branch acts on record; with the strip the argument has no effect.
        if (record) AddPageNameToGroup(page);
    }
}

// Unlike AddPageNameToGroup, this does not bring the group file into being and reports no result.
void CTabManagerWnd::RecordPageInGroup(const char* pageName) {
    // A group without a name is a section no group opens: nothing is written.
    const CString group = CurrentPageGroupName();
    if (group.IsEmpty() || !pageName || !*pageName) return;
    const CString file = GetWindowTabIniPath();
    if (!files::IsFile(file.view())) return;  // only into an existing file
    WriteGroupLine(group, pageName);
}
