/*
 * Hosts several child views inside one page view and shows one of them at a time, with a tab strip
 * for switching. The window handles in m_subPages and the items of the strip run in parallel, so
 * one index names both, and each item also carries its window's pointer. Creating or adopting a
 * page records its handle first and then adds the tab, which may activate it. Activation leads
 * through ShowSubPage to layout, focus and the frame's active view. Stocks, answers, keys and data
 * requests arriving at this page are passed on to the shown sub-page.
 */
#include "pages/split/VqTabManagerView.h"

#include <algorithm>
#include <cstdlib>

#include "app/RequestSerial.h"
#include "app/RequestSwitch.h"
#include "chart/framework/RequestQuoteData.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/DialogTips.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/ViewRight.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNCREATE(CVqTabManagerView, CViewCutPage)

namespace {

constexpr int kNumpadPlus = 107;
constexpr int kNumpadMinus = 109;
constexpr UINT kTabItemMask = 11;

// "X" itself or "X:n" with a number after the colon.
bool IsNumberedForm(const CString& tab, const CString& caption) {
    // With caption "X", the tabs "X" and "X:12" match, while "X:", "X:a" and "XY" do not. The
    // length test demands at least one character after the colon, so the digit loop cannot pass on
    // an empty number.
    if (tab == caption) return true;
    if (tab.GetLength() <= caption.GetLength() + 1 || tab.Left(caption.GetLength()) != caption ||
        tab[caption.GetLength()] != ':')
        return false;
    for (int i = caption.GetLength() + 1; i < tab.GetLength(); ++i)
        if (tab[i] < '0' || tab[i] > '9') return false;
    return true;
}

}  // namespace

CVqTabManagerView::CVqTabManagerView() {
    // Without an application object the value is 1, the same as the default of the profile entry.
    m_nActivateNew = static_cast<int>(AfxGetApp() ? AfxGetApp()->GetProfileInt("NuvViewTab", "ActiveNewWnd", 1) : 1);
}

CVqTabManagerView::~CVqTabManagerView() {
    // The list holds bare handles, so clearing it destroys no window.
    m_subPages.clear();
    // The strip's window went with the view's; its object is the view's own.
    delete m_pStrip;
}

int CVqTabManagerView::OnCreate(LPCREATESTRUCT lpcs) {
    // The base class must have made this window first, because the strip is created as its child.
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    CreateTabBar();
    return 0;
}

void CVqTabManagerView::CreateTabBar() {
    // A second call keeps the existing strip, so its items survive.
    if (m_pStrip) return;
    m_pStrip = CreateCoolTab(this, kTabTop, "");
    if (!m_pStrip) return;
    m_pStrip->AddStyle(kTabDarkFill);
    // The strip starts hidden and disabled; UpdateTabBar brings it out once it holds two tabs.
    m_pStrip->ShowWindow(SW_HIDE);
    m_pStrip->EnableWindow(FALSE);
}

// Null for an index out of range and for a page whose window is already gone, so callers must test
// the result even for an index below GetSubPageCount. The permanent lookup returns only objects
// attached to the handle and makes no temporary wrapper, which the dynamic casts on the result
// rely on.
CWnd* CVqTabManagerView::GetSubPageAt(int index) const {
    if (index < 0 || index >= GetSubPageCount()) return nullptr;
    const HWND h = m_subPages[static_cast<size_t>(index)];
    return ::IsWindow(h) ? CWnd::FromHandlePermanent(h) : nullptr;
}

// The shown page is kept as a handle rather than a pointer, so a view destroyed from elsewhere is
// noticed here instead of leaving a dangling pointer.
CView* CVqTabManagerView::GetShownSubPage() const {
    if (!m_hShown || !::IsWindow(m_hShown)) return nullptr;
    return dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hShown));
}

CView* CVqTabManagerView::GetLastCreated() const {
    if (!m_hLastCreated || !::IsWindow(m_hLastCreated)) return nullptr;
    return dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hLastCreated));
}

CViewCutPage* CVqTabManagerView::GetActiveSubPage() const { return dynamic_cast<CViewCutPage*>(GetShownSubPage()); }

// Compares handles only, without asking whether the window still lives; -1 when the handle is not
// in the list.
int CVqTabManagerView::IndexOf(HWND window) const {
    const auto it = std::find(m_subPages.begin(), m_subPages.end(), window);
    return it == m_subPages.end() ? -1 : static_cast<int>(it - m_subPages.begin());
}

// Strip positions equal list positions, so the sub-page index serves directly as item index. Empty
// without a strip or an item.
CString CVqTabManagerView::GetTabCaption(int index) const {
    const CoolTabItem* item = m_pStrip ? m_pStrip->GetItemAt(index) : nullptr;
    return item ? item->caption : CString();
}

int CVqTabManagerView::GetContentIdOf(CWnd* window) const {
    const HWND h = window ? window->GetSafeHwnd() : nullptr;
    for (const auto& [w, id] : m_contentIds)
        if (w == h) return id;
    // 0 stands for a page without a content id, which is why SetContentIdOf does not store that
    // value.
    return 0;
}

void CVqTabManagerView::SetContentIdOf(CWnd* window, int contentId) {
    const HWND h = window ? window->GetSafeHwnd() : nullptr;
    if (!h) return;
    // Drops the window's earlier entry, so each window has at most one. Entries of destroyed
    // windows go too, because Windows may give their handle value to a new window, which would
    // then inherit a foreign id.
    std::erase_if(m_contentIds, [h](const auto& entry) { return entry.first == h || !::IsWindow(entry.first); });
    if (contentId) m_contentIds.emplace_back(h, contentId);
}

void CVqTabManagerView::OpenSubPage(CViewCutPage* page, const CStockParam& description) {
    if (!page) return;
    // The description is shown first for every kind of page; only a right-hand panel gets the
    // further steps, choosing its panel before it receives the stock.
    page->ShowPageDescription(description, TRUE, TRUE);
    auto* panel = dynamic_cast<CViewRight*>(page);
    if (!panel) return;
    if (description.m_lKind >= 40000 && description.m_lKind <= 40056) panel->SelectPanel(description.m_lKind);
    // A code that FindStock does not know leaves the panel without a new stock.
    if (const StockInfo* stock = FindStock(&description.m_code, false)) panel->ShowStockRecord(stock, 1);
}

// ---- creating ----------------------------------------------------------------

CView* CVqTabManagerView::CreateSubPage(const CRuntimeClass* viewClass) {
    // Refuses a class that is not a window before any object is made.
    if (!viewClass || !viewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return nullptr;
    CObject* object = viewClass->CreateObject();
    auto* window = dynamic_cast<CWnd*>(object);
    if (!window) {
        delete object;
        return nullptr;
    }
    // The sub-page shares the page's document (its commands and its file
    // are the page's). A view that fails to make its window deletes itself.
    CCreateContext context;
    context.m_pCurrentDoc = GetDocument();
    context.m_pNewViewClass = viewClass;
    // The window starts hidden and outside the visible area, but with a real size of 800 by 600,
    // until LayoutSubPages gives it its place. The object is not deleted on failure, since it has
    // already deleted itself.
    if (!window->Create(nullptr, nullptr, WS_CHILD, CRect(-800, -600, 0, 0), this, 0, &context)) return nullptr;
    window->ShowWindow(SW_HIDE);
    window->EnableWindow(FALSE);
    // The sub-page is reached through this page: it is no page view of the
    // frame's own (answers and requests would reach it twice).
    if (CPageHostFrame* frame = GetChildFrame()) {
        frame->RemovePageView(window->GetSafeHwnd());
        // If creating the view made it the frame's current page, that role returns to this page;
        // FollowInFrame hands it over again when the sub-page is actually shown.
        if (frame->m_hCurrentPage == window->GetSafeHwnd()) frame->m_hCurrentPage = GetSafeHwnd();
    }
    m_hLastCreated = window->GetSafeHwnd();
    auto* view = dynamic_cast<CView*>(window);
    // A null sender and hint are what MFC passes for a first full update, so the view can fill
    // itself from the shared document.
    if (view) view->OnUpdate(nullptr, 0, nullptr);
    // No tab is added here. The caller must follow with AddTabItem before another page is
    // recorded, or list and strip positions part.
    m_subPages.push_back(window->GetSafeHwnd());
    return view;
}

CView* CVqTabManagerView::CreateSubPage(const CRuntimeClass* viewClass, const char* caption) {
    CViewCutPage* page = CreateSubPageWithCaption(viewClass, caption, TRUE, -1);
    return page;
}

// Creates the page and then its tab, in that order, because AddTabItem activates the last recorded
// page. Null when the class does not yield a CViewCutPage.
CViewCutPage* CVqTabManagerView::CreateSubPageWithCaption(const CRuntimeClass* viewClass, const char* caption,
                                                          BOOL activate, int image) {
    auto* page = dynamic_cast<CViewCutPage*>(CreateSubPage(viewClass));
    if (!page) return nullptr;
    AddTabItem(caption, page, image, activate, kTabItemMask);
    return page;
}

// Makes equal captions distinct by renaming the tabs already there and returning the text for the
// new one. With no "X" present the new tab is "X"; with one "X" that becomes "X:1" and the new one
// "X:2". If "X:1" was closed and "X:2" remains, the next addition turns it into "X:1" and again
// returns "X:2". Closing a tab does not renumber by itself.
CString CVqTabManagerView::NumberTabCaptions(CNuvCoolTab* strip, const CString& caption) {
    int k = 1;
    for (int i = 0; i < strip->GetItemCount(); ++i) {
        CoolTabItem* item = strip->GetItemAt(i);
        if (!item || !IsNumberedForm(item->caption, caption)) continue;
        item->caption.Format("%s:%i", caption.GetString(), k++);
    }
    if (k == 1) return caption;
    CString numbered;
    numbered.Format("%s:%i", caption.GetString(), k);
    return numbered;
}

int CVqTabManagerView::AddTabItem(const char* caption, CWnd* window, int image, BOOL activate, UINT /*mask*/,
                                  CNuvCoolTab* strip) {
    if (!strip) strip = m_pStrip;
    if (!strip) return 0;
    const CString text = NumberTabCaptions(strip, caption ? caption : "");
    // The window pointer stored as item data is how FindItemByData and OnTabItemClicked get from
    // tab to page, so the item must leave the strip before the window object dies.
    strip->InsertItem(0, strip->GetItemCount(), text, image, reinterpret_cast<LPARAM>(window));
    if (activate) {
        // Takes the newest entry of m_subPages to be this window, so the caller must have appended
        // it already.
        ActivateTab(GetSubPageCount() - 1);
        strip->SetCurSel(strip->GetItemCount() - 1, TRUE);
    }
    UpdateTabBar(kStripShown);
    return 0;
}

// ---- showing -----------------------------------------------------------------

int CVqTabManagerView::ActivateTab(int index) {
    CWnd* window = GetSubPageAt(index);
    if (!window) return 0;
    // The selection is set only when it differs, so activating the tab already selected does not
    // select it again.
    if (m_pStrip && m_pStrip->GetCurSel() != index) m_pStrip->SetCurSel(index, TRUE);
    return ShowSubPage(window);
}

int CVqTabManagerView::ActivateSubPageWindow(CWnd* window) {
    // Looks the page up by the window pointer in the item data; a window without a tab here gives
    // 0 and changes nothing.
    const int index = m_pStrip && window ? m_pStrip->FindItemByData(reinterpret_cast<LPARAM>(window)) : -1;
    if (index < 0) return 0;
    m_pStrip->SetCurSel(index, TRUE);
    return ActivateTab(index);
}

void CVqTabManagerView::FollowInFrame(CView* shown) {
    if (!SubPagesFollowInFrame()) return;
    CPageHostFrame* frame = GetChildFrame();
    if (!frame) return;
    frame->SetActiveView(shown, 1);
    // Keys and commands of the page go to the shown sub-page.
    const HWND current = frame->m_hCurrentPage;
    // Takes over as the frame's current page only if that was this page, one of its sub-pages or a
    // dead window. With several units in a frame, a current page belonging to another unit stays.
    if (shown && (current == GetSafeHwnd() || IndexOf(current) >= 0 || !::IsWindow(current)))
        frame->m_hCurrentPage = shown->GetSafeHwnd();
}

int CVqTabManagerView::ShowSubPage(CWnd* window) {
    if (!window) return 0;
    // The old page is found through m_nShownIndex, so whoever removes or moves pages must reset
    // that index to -1 first, or the wrong page would be hidden. Disabling it as well keeps it
    // from receiving input while hidden.
    if (CWnd* old = GetSubPageAt(m_nShownIndex); old && old != window) {
        old->EnableWindow(FALSE);
        old->ShowWindow(SW_HIDE);
    }
    window->EnableWindow(TRUE);
    window->ShowWindow(SW_SHOW);
    m_nShownIndex = IndexOf(window->GetSafeHwnd());
    // A window that is not a view leaves m_hShown null; LayoutSubPages then does not size it and
    // GetActiveSubPage finds nothing.
    m_hShown = dynamic_cast<CView*>(window) ? window->GetSafeHwnd() : nullptr;
    LayoutSubPages();
    // Focus moves only when this page is visible, so filling a hidden page does not take the
    // keyboard from another one.
    if (IsWindowVisible()) window->SetFocus();
    FollowInFrame(GetShownSubPage());
    return 1;
}

int CVqTabManagerView::RemoveSubPage(int index) {
    CWnd* window = GetSubPageAt(index);
    if (index < 0 || index >= GetSubPageCount()) return 0;
    const HWND h = m_subPages[static_cast<size_t>(index)];
    // Every reference to the page is dropped before its window is destroyed: the handles here,
    // then the frame's active view and current page, the tab and the list entry. Messages sent
    // during the destruction then find no trace of it.
    if (h == m_hShown) m_hShown = nullptr;
    if (h == m_hLastCreated) m_hLastCreated = nullptr;
    if (CPageHostFrame* frame = GetChildFrame()) {
        if (frame->GetActiveView() == window) frame->SetActiveView(nullptr, 0);
        if (frame->m_hCurrentPage == h) frame->m_hCurrentPage = GetSafeHwnd();
    }
    if (m_pStrip) m_pStrip->DeleteItem(index);
    // Tab and list entry go together, so later pages move down by one in both.
    m_subPages.erase(m_subPages.begin() + index);
    if (window) window->DestroyWindow();
    return 1;
}

int CVqTabManagerView::CloseActiveSubPage() {
    if (!m_pStrip) return 0;
    // The last page has no neighbour to take over, so the shown index is reset and the strip
    // hidden. This path also serves an empty page, where RemoveSubPage does nothing.
    if (m_pStrip->GetItemCount() < 2) {
        RemoveSubPage(0);
        m_nShownIndex = -1;
        SendMessage(0x414);
        UpdateTabBar(kStripShown);
        Invalidate();
        return 0;
    }
    const int removed = m_pStrip->GetCurSel();
    if (removed < 0 || !RemoveSubPage(removed)) return 1;
    // The left neighbour takes over, or the new first page if the first was closed: of three tabs,
    // closing 2 shows 1, and closing 0 shows the former 1, now at 0.
    const int next = removed > 0 ? removed - 1 : 0;
    if (!m_pStrip->GetItemAt(next)) {
        m_pStrip->SetCurSel(-1, TRUE);
        return 0;
    }
    m_pStrip->SetCurSel(next, TRUE);
    // The old index may by now name a different page, and ShowSubPage would hide that one.
    m_nShownIndex = -1;
    ActivateTab(next);
    UpdateTabBar(kStripShown);
    return 1;
}

int CVqTabManagerView::SetTabCaptionFor(const char* caption, CWnd* window) {
    const int index = m_pStrip && window ? m_pStrip->FindItemByData(reinterpret_cast<LPARAM>(window)) : -1;
    CoolTabItem* item = index >= 0 ? m_pStrip->GetItemAt(index) : nullptr;
    if (!item) return 0;
    // Sets the text as given, without the numbering that AddTabItem applies.
    item->caption = caption ? caption : "";
    m_pStrip->Invalidate();
    return 1;
}

void CVqTabManagerView::AdoptSubPage(CWnd* window, const char* caption) {
    if (!window) return;
    // The window becomes a child of this page before it is recorded and activated, so that layout
    // places it in this page's client area.
    window->SetParent(this);
    m_hLastCreated = window->GetSafeHwnd();
    m_subPages.push_back(window->GetSafeHwnd());
    AddTabItem(caption, window, -1, TRUE, kTabItemMask);
}

// Moves the pages with their captions to another manager and shows the one that was selected here.
// The windows are reparented, not destroyed or created again.
int CVqTabManagerView::TransferSubPages(CVqTabManagerView* target) {
    if (!m_pStrip || !target || target == this) return 0;
    const int selected = m_pStrip->GetCurSel();
    std::vector<std::pair<HWND, CString>> moving;
    // Handles and captions are copied first, because the list and the strip are emptied at the
    // end.
    for (int i = 0; i < GetSubPageCount(); ++i) moving.emplace_back(m_subPages[static_cast<size_t>(i)], GetTabCaption(i));
    // This page forgets its shown page before the windows leave, so that it does not lay out or
    // hide a page now belonging to the target.
    m_nShownIndex = -1;
    m_hShown = m_hLastCreated = nullptr;
    if (CPageHostFrame* frame = GetChildFrame()) frame->SetActiveView(nullptr, 0);
    const int firstInTarget = target->GetSubPageCount();
    for (auto& [window, caption] : moving) {
        if (CWnd* w = ::IsWindow(window) ? CWnd::FromHandlePermanent(window) : nullptr) {
            w->ShowWindow(SW_HIDE);
            w->EnableWindow(FALSE);
            target->AdoptSubPage(w, caption);
        }
    }
    m_subPages.clear();
    m_pStrip->DeleteAllItems();
    UpdateTabBar(kStripShown);
    // Each adoption activated its own page, leaving the last one shown, so the selection is
    // restored here. With two pages already in the target and tab 1 selected here, index 3 is
    // activated.
    if (selected >= 0) target->ActivateTab(firstInTarget + selected);
    return 1;
}

// ---- the strip -----------------------------------------------------------------

int CVqTabManagerView::UpdateTabBar(int flags) {
    if (!m_pStrip) return 0;
    // This flag is a command to flip the position, not the wanted position: each call with it
    // moves the strip to the other edge. kStripShown, by contrast, works out visibility from the
    // item count and may be passed repeatedly.
    if (flags & kStripAtTop) {
        DWORD style = m_pStrip->GetStyle() & ~0xF0000u;
        if (TestHostFlag(kStripAtTop)) {
            ClearHostFlag(kStripAtTop, FALSE);
            style |= kTabBottom;
        } else {
            SetHostFlag(kStripAtTop, FALSE);
            style |= kTabTop;
        }
        // The position bits are cleared before the new ones are added, so top and bottom are not
        // both set.
        m_pStrip->RemoveStyle(0xF0000u);
        m_pStrip->AddStyle(style & 0xF0000u);
        m_pStrip->Invalidate();
    }
    if (flags & kStripShown) {
        // A single page needs no switching, so the strip appears from two tabs on and leaves its
        // space to the page below that.
        const bool show = m_pStrip->GetItemCount() >= 2;
        if (show)
            SetHostFlag(kStripShown, FALSE);
        else
            ClearHostFlag(kStripShown, FALSE);
        m_pStrip->EnableWindow(show);
        m_pStrip->ShowWindow(show ? SW_SHOW : SW_HIDE);
        m_pStrip->Invalidate();
    }
    // Runs for any flags, since a moved, shown or hidden strip changes the room left for the page.
    LayoutSubPages();
    return 1;
}

void CVqTabManagerView::LayoutSubPages() {
    // Shares out the client area in order: the caption strip at the top if that mode is on, then
    // the tab strip, then the shown page. Without caption mode, a client height of 300 and a
    // bottom strip of 20 put the strip at 280 and give the page 0 to 280. The minimums keep
    // heights from going negative in a tiny window.
    if (!GetSafeHwnd()) return;
    CRect area;
    GetClientRect(&area);
    if (TestHostFlag(kCaptionMode)) area.top = std::min<int>(area.bottom, area.top + kCaptionHeight);
    if (m_pStrip && ::IsWindow(m_pStrip->GetSafeHwnd()) && TestHostFlag(kStripShown)) {
        const int height = std::min<int>(area.Height(), m_pStrip->CalcItemSize().cy);
        if (TestHostFlag(kStripAtTop)) {
            m_pStrip->MoveWindow(area.left, area.top, area.Width(), height);
            area.top += height;
        } else {
            m_pStrip->MoveWindow(area.left, area.bottom - height, area.Width(), height);
            area.bottom -= height;
        }
    }
    // Only the shown page is sized; a hidden one gets its size when ShowSubPage lays out again.
    if (CView* shown = GetShownSubPage()) shown->MoveWindow(&area);
}

void CVqTabManagerView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    CViewCutPage::OnActivateView(activate, activated, deactivated);
    CView* shown = GetShownSubPage();
    // Acts only when this page itself becomes active. It then passes the activation on, so that
    // the sub-page and not its container gets the keys.
    if (!activate || activated != this || !shown) return;
    FollowInFrame(shown);
    if (IsWindowVisible()) shown->SetFocus();
}

void CVqTabManagerView::RequestShownPageSoon() {
    // The object's address plus one serves as timer id, which other units can work out from a
    // pointer. Calling again within the 100 milliseconds restarts the same timer, so several calls
    // end in one request.
    if (GetSafeHwnd()) SetTimer(reinterpret_cast<UINT_PTR>(this) + 1, 100, nullptr);
}

void CVqTabManagerView::OnTimer(UINT_PTR id) {
    if (id != reinterpret_cast<UINT_PTR>(this) + 1) return CViewCutPage::OnTimer(id);
    // Windows timers repeat, so it is stopped at once to make it fire a single time.
    KillTimer(id);
    // While sending is switched off this unit's request is dropped, not postponed; the timer is
    // already gone.
    if (IsRequestSendingEnabled()) RequestWaitingUnits();
}

void CVqTabManagerView::RequestEveryUnitSoon() {
    // Starts a timer in every unit; the first to fire collects the pages of those still waiting
    // and stops their timers.
    RequestShownPageSoon();
    for (CViewCutPage* sibling : GetSiblingViews())
        if (auto* unit = dynamic_cast<CVqTabManagerView*>(sibling); unit && unit != this) unit->RequestShownPageSoon();
}

void CVqTabManagerView::RequestWaitingUnits() {
    // The units of a page loaded together each asked to be requested soon.
    // Each unit's request alone would replace the one still waiting before
    // it, and only the answers to the last serial are taken: the shown
    // pages of this unit and of every unit still waiting ask together, in
    // one group with one serial.
    std::vector<CViewCutPage*> shownPages;
    if (CViewCutPage* shown = GetActiveSubPage()) shownPages.push_back(shown);
    for (CViewCutPage* sibling : GetSiblingViews()) {
        auto* unit = dynamic_cast<CVqTabManagerView*>(sibling);
        if (!unit || unit == this || !unit->GetSafeHwnd()) continue;
        // Must give the same number as in RequestShownPageSoon, so the address is taken from a
        // CVqTabManagerView pointer there and here. A pointer to another base of a derived unit
        // could hold a different address.
        const UINT_PTR waiting = reinterpret_cast<UINT_PTR>(unit) + 1;
        // KillTimer does two jobs: it reports whether the unit was still waiting, and it cancels
        // the timer so that the unit does not ask again by itself.
        if (!unit->KillTimer(waiting)) continue;
        if (CViewCutPage* shown = unit->GetActiveSubPage()) shownPages.push_back(shown);
    }
    // A lone page can use its own request path. With no page at all the code below runs, but the
    // packets stay empty and nothing is sent.
    if (shownPages.size() == 1) {
        shownPages.front()->RerequestData();
        return;
    }
    const int serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    for (CViewCutPage* page : shownPages) {
        // A page may add codes and packets to the shared lists and also return one of its own,
        // which is appended if it is not empty.
        RequestPacket own = page->BuildRequests(serial, codes, packets);
        if (!own.empty()) packets.push_back(std::move(own));
    }
    if (!packets.empty()) RequestQuoteData(serial, packets, codes, 0);
}

void CVqTabManagerView::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    LayoutSubPages();
}

int CVqTabManagerView::OnTabNotify(WPARAM first, int code) {
    // What first holds depends on the code: a pointer to an item for hovering and for the fixed
    // buttons, a tab index for the rest. The code must therefore be tested before first is used.
    if (code == kTabHover) return ShowBrowserTabTip(reinterpret_cast<const CoolTabItem*>(first));
    if (!m_pStrip) return 0;
    if (code == kFixedClicked || code == kFixedRightClicked) {
        const auto* item = reinterpret_cast<const CoolTabItem*>(first);
        if (!item) return 0;
        if (item->image == kFixedClose) {
            CloseActiveSubPage();
            return 1;
        }
        if (item->image == kFixedList) {
            const int chosen = m_pStrip->ShowItemListMenu(0, -1);
            // The menu counts from 1 and gives 0 or less when nothing is chosen, so choice 3
            // activates tab 2.
            if (chosen > 0 && dynamic_cast<CView*>(GetSubPageAt(chosen - 1))) ActivateTab(chosen - 1);
            return 1;
        }
        // Any other fixed button goes on as an item carrying only its image, with index -1 because
        // it belongs to no sub-page.
        CoolTabItem fixed;
        fixed.image = item->image;
        return OnTabItemClicked(&fixed, -1, code);
    }
    const int index = static_cast<int>(static_cast<INT_PTR>(first));
    if (index < 0) return 0;
    const CoolTabItem* tab = m_pStrip->GetItemAt(index);
    return tab ? OnTabItemClicked(tab, index, code) : 0;
}

int CVqTabManagerView::ShowBrowserTabTip(const CoolTabItem* tab) {
    // A browser tab's caption is its page title cut short: the whole title
    // shows in the tip (the browser view keeps it as its window text).
    const CRuntimeClass* browser = CRuntimeClass::FromName("CVqIEView");
    CWnd* window = nullptr;
    // Finds the page by the window pointer in the item data, as the hover code delivers an item
    // and no index.
    for (int i = 0; tab && i < GetSubPageCount(); ++i)
        if (reinterpret_cast<LPARAM>(GetSubPageAt(i)) == tab->data) window = GetSubPageAt(i);
    // The class is looked up by name, so this code needs no header of the browser view; if it is
    // not registered there is simply no tip. A caption without "..." is already whole.
    if (!browser || !window || tab->caption.Find("...") < 0 || !window->IsKindOf(browser)) return 0;
    CString title;
    window->GetWindowText(title);
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ShowDialogTip(cursor.x, cursor.y + 20, "提示", title, 0, 0);
    return 1;
}

int CVqTabManagerView::OnTabItemClicked(const CoolTabItem* tab, int index, int code) {
    // An item whose data is no view, such as a fixed button's, is left unhandled.
    if (!tab || !dynamic_cast<CView*>(reinterpret_cast<CObject*>(tab->data))) return 0;
    if (code == kTabDoubleClicked) {
        // The only page is not closed by a double click.
        if (GetSubPageCount() <= 1) return 1;
        CloseActiveSubPage();
    } else {
        ActivateTab(index);
    }
    CViewCutPage* shown = GetActiveSubPage();
    // After switching or closing, the page now shown is given its own current stock again, not
    // that of the page before it.
    const StockInfo* stock = shown ? shown->GetCurrentStock() : nullptr;
    if (shown && stock) {
        const bool panel = dynamic_cast<CViewRight*>(shown) != nullptr || IsIndexType(stock->m_code.m_wMarket);
        shown->ShowStockRecord(stock, panel ? 0 : 1);
    }
    return 1;
}

int CVqTabManagerView::OnTabContextMenu(WPARAM first, const POINT* record) {
    if (!record) return 0;
    // When the clicked tab differs from the index in the record it is selected first, so that a
    // menu opened by a derived class acts on the page under the mouse.
    if (static_cast<int>(static_cast<INT_PTR>(first)) != record->x) OnTabNotify(first, kTabSelected);
    return 0;
}

BOOL CVqTabManagerView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if ((message == g_uMsgTabActivated || message == g_uMsgTabRightButtonUp) && lParam && m_pStrip) {
        const auto* record = reinterpret_cast<const POINT*>(lParam);
        // The strip packs its message into a POINT: y holds its window handle, x the notification
        // code or tab index. Window handles have 32 significant bits, so widening y with its sign
        // restores the handle. Messages from other strips go on to the base class.
        if (reinterpret_cast<HWND>(static_cast<intptr_t>(record->y)) == m_pStrip->GetSafeHwnd()) {
            const LRESULT result = message == g_uMsgTabActivated ? OnTabNotify(wParam, record->x)
                                                                 : OnTabContextMenu(wParam, record);
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return CViewCutPage::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- keys, stocks, answers -------------------------------------------------------

void CVqTabManagerView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != kNumpadPlus && key != kNumpadMinus) CViewCutPage::OnKeyDown(key, repeat, flags);
    if (!m_pStrip || m_pStrip->GetItemCount() == 0) return;
    const int count = m_pStrip->GetItemCount();
    int selected = m_pStrip->GetCurSel();
    // Both directions wrap round: with three tabs, plus on tab 2 gives 0 and minus on tab 0 gives
    // 2. With nothing selected (-1), plus gives the first tab and minus the last.
    if (key == kNumpadPlus) selected = selected + 1 >= count ? 0 : selected + 1;
    if (key == kNumpadMinus) selected = selected - 1 < 0 ? count - 1 : selected - 1;
    if (key == kNumpadPlus || key == kNumpadMinus) m_pStrip->SetCurSel(selected, TRUE);
    m_pStrip->Invalidate();
    if (selected >= 0) OnTabNotify(static_cast<WPARAM>(selected), kTabSelected);
}

int CVqTabManagerView::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    CViewCutPage* shown = GetActiveSubPage();
    return shown ? shown->HandleKeyDown(key, repeat, flags) : 0;
}

int CVqTabManagerView::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    // A page without sub-pages that shows a page of its own (an older page
    // file's form) takes the stock itself.
    if (m_subPages.empty() && (m_pCurrentCut || GetPageRequest().m_lId != 0))
        return CViewCutPage::ShowStockRecord(stock, flags);
    // The upper half of the flags is replaced by 0x10000. Flags of 1 reach the shown page as
    // 0x10001 and the hidden pages as 0x10000 alone.
    const DWORD passed = (flags & 0xFFFF) | 0x10000;
    CView* shownView = GetShownSubPage();
    const bool index = stock && IsIndexType(stock->m_code.m_wMarket);
    // Loops over a copy, so a page that opens or closes sub-pages while taking the stock cannot
    // invalidate the iteration.
    for (HWND h : std::vector<HWND>(m_subPages)) {
        auto* page = ::IsWindow(h) ? dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(h)) : nullptr;
        // An index is not passed to the hidden pages; they keep the stock they had. The shown page
        // is served last.
        if (!page || page == shownView || index) continue;
        page->ShowStockRecord(stock, passed & 0x10000);
    }
    CViewCutPage* shown = GetActiveSubPage();
    if (!shown) return 0;
    // Only the shown page gets the mapped stock, which in a unit with code linkage can be a linked
    // counterpart; the hidden pages received the stock itself.
    return shown->ShowStockRecord(MapStockForShownPage(stock), passed);
}

LRESULT CVqTabManagerView::DispatchAnswer(WPARAM wParam, LPARAM lParam) {
    CViewCutPage* shown = GetActiveSubPage();
    // Without a shown sub-page the base class takes the answer only if this page is divided or has
    // a current page of its own; otherwise -1 reports that nobody took it.
    if (!shown) return GetSplitter() || m_pCurrentCut ? CViewCutPage::DispatchAnswer(wParam, lParam) : -1;
    return shown->DispatchAnswer(wParam, lParam);
}

RequestPacket CVqTabManagerView::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    // The shown sub-page builds the requests in place of this page, with the caller's serial, so
    // its answers belong to the same group.
    if (CViewCutPage* shown = GetActiveSubPage()) return shown->BuildRequests(serial, codes, packets);
    return CViewCutPage::BuildRequests(serial, codes, packets);
}
