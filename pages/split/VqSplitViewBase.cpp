#include "pages/split/VqSplitViewBase.h"

#include "grid/GridPageHold.h"

#include <algorithm>

#include "app/RequestSwitch.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/VqView.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageRegistry.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/StockLinkMap.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"

IMPLEMENT_DYNCREATE(CVqSplitViewBase, CVqTabManagerView)

namespace {

// What the shown page of a unit is, in the words a trader uses for it: the
// quote tables, the day-bar charts, the intraday charts and the information
// pages by their kind, a content by its menu text, any other page by its
// caption in the unit's strip.
CString ShownContentName(CViewCutPage* shown, const CVqTabManagerView& unit) {
    if (!shown) return CString();
    if (auto* page = dynamic_cast<CVqView*>(shown)) {
        switch (page->GetPageRequest().m_lId) {
        case 130: case 304: case 320: return "报价表";
        case 105: return "K线";
        case 96: case 115: case 17: return "分时";
        case 80: case 163: return "信息";
        default: break;
        }
    }
    // A page put in from the content menu: the menu's words for it, not the
    // strip's short caption ("报" of a right-hand panel).
    if (const int id = unit.GetContentIdOf(shown))
        if (const ContentEntry* entry = FindContentEntry(id); entry && !entry->name.IsEmpty()) return entry->name;
    for (int index = 0; index < unit.GetSubPageCount(); ++index)
        if (unit.GetSubPageAt(index) == shown) return unit.GetTabCaption(index);
    return CString();
}

// The unit as the linkage dialog names it: its number and what it shows
// ("分析单元：5（K线）"; the number alone while it is empty).
CString LinkageName(CVqSplitViewBase& unit) {
    CString name = CString::Formatted("分析单元：%i", unit.GetUnitNumber());
    const CString shows = ShownContentName(unit.GetActiveSubPage(), unit);
    if (!shows.IsEmpty()) name += "（" + shows + "）";
    return name;
}

int16_t g_unitCounter = 1;

constexpr UINT kCmdClose = 40508;
constexpr UINT kCmdLinkage = 40509;
constexpr UINT kCmdLockUnit = 40510;
constexpr UINT kCmdLockWidth = 40511;
constexpr UINT kCmdLockHeight = 40512;
constexpr UINT kCmdCodeLinkage = 40513;
constexpr UINT kCmdFollowList = 40514;
constexpr UINT kCmd40516 = 40516;
constexpr UINT kFirstContent = 40531;
constexpr UINT kLastContent = 40611;
constexpr UINT kCmdInsertLeft = 29982;
constexpr UINT kCmdInsertAbove = 29983;
constexpr UINT kCmdInsertRight = 29984;
constexpr UINT kCmdInsertBelow = 29985;
constexpr UINT kCmdDeleteUnit = 29986;
constexpr UINT kCmdZoomUnit = 29987;
constexpr UINT kCmdStripOnTop = 40520;
// Host style bit of a page whose main region is hidden.
constexpr DWORD kStyleHidden = 2;

// Page kinds that keep their own code when inserted: quote lists, the
// market analysis, linked blocks and rankings.
bool KeepsItsCode(LONG kind) { return kind == 130 || kind == 17 || kind == 320 || kind == 304; }

bool IsUnitCommand(UINT id) {
    return (id >= kCmdClose && id <= kCmdFollowList) || id == kCmd40516 || (id >= kFirstContent && id <= kLastContent);
}

}  // namespace

const StockInfo* MapLinkedStock(CViewCutPage* page, const StockInfo* stock) {
    if (!page || !page->TestHostFlag(CVqSplitViewBase::kCodeLinkage)) return stock;
    return StockLinkMap::Shared().Map(stock);
}

CVqSplitViewBase::CVqSplitViewBase() {
    m_nUnitNumber = g_unitCounter++;
    // The whole flag word: only the title-bar bit 32 (no strip yet).
    ClearHostFlag(~0u, FALSE);
    SetHostFlag(32, FALSE);
}

namespace {

// A paged grid inside a unit whose linkage dialog is open keeps its pages.
bool UnitKeepsGridPages(const CWnd* grid) {
    for (CWnd* parent = grid ? grid->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (auto* unit = dynamic_cast<CVqSplitViewBase*>(parent))
            return unit->TestHostFlag(CVqSplitViewBase::kLinkageDialogOpen) != 0;
    return false;
}

[[maybe_unused]] const bool g_gridHoldInstalled = (SetGridPageHoldQuery(&UnitKeepsGridPages), true);

}  // namespace

int CVqSplitViewBase::OnCreate(LPCREATESTRUCT lpcs) {
    if (CVqTabManagerView::OnCreate(lpcs) == -1) return -1;
    SetUnitNumber(NextUnitNumber());
    return 0;
}

int CVqSplitViewBase::NextUnitNumber() {
    int largest = m_nUnitNumber;
    if (!GetChildFrame()) return largest + 1;
    for (CViewCutPage* view : GetSiblingViews()) {
        auto* unit = dynamic_cast<CVqSplitViewBase*>(view);
        if (unit && unit != this && ::IsWindow(unit->GetSafeHwnd())) largest = std::max(largest, unit->GetUnitNumber());
    }
    return largest + 1;
}

// ---- commands --------------------------------------------------------------------

BOOL CVqSplitViewBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (RunCellCommand(id)) return TRUE;
    if (IsUnitCommand(id)) {
        OnSplitCommand(id, 0, 0);
        return TRUE;
    }
    return CVqTabManagerView::OnCommand(wParam, lParam);
}

BOOL CVqSplitViewBase::ToggleFlag(DWORD bit) {
    if (TestHostFlag(bit))
        ClearHostFlag(bit, TRUE);
    else
        SetHostFlag(bit, TRUE);
    Invalidate();
    return TestHostFlag(bit) != 0;
}

int CVqSplitViewBase::OnSplitCommand(UINT id, WPARAM, LPARAM) {
    if (HasSplitWindow() || m_nPendingTool != 0) return 0;
    if (CPageHostFrame* frame = GetChildFrame()) frame->AddPageCounter(1);
    switch (id) {
    case kCmdClose:
        ApplyToSplitter(TRUE, FALSE);
        ApplyToSplitter(FALSE, FALSE);
        CloseActiveSubPage();
        Invalidate();
        break;
    case kCmdLinkage: EditLinkage(); break;
    case kCmdLockUnit: ToggleFlag(kUnitLocked); break;
    case kCmdLockWidth: ApplyToSplitter(TRUE, ToggleFlag(kFixedWidthFlag)); break;
    case kCmdLockHeight: ApplyToSplitter(FALSE, ToggleFlag(kFixedHeightFlag)); break;
    case kCmdCodeLinkage: ToggleFlag(kCodeLinkage); break;
    case kCmdFollowList: ToggleFlag(kFollowsQuoteList); break;
    case kCmd40516: ToggleFlag(kFlag40516); break;
    default:
        if (id >= kFirstContent && id <= kLastContent) InsertContent(id);
        break;
    }
    return 0;
}

int CVqSplitViewBase::ShowStockInLinkedUnits(const StockInfo* stock) {
    if (!stock) return 0;
    std::vector<int> numbers;
    CollectLinkedPanes(numbers, FALSE);
    const bool index = IsIndexType(stock->m_code.m_wMarket);
    int moved = 0;
    for (CViewCutPage* view : GetSiblingViews()) {
        auto* unit = dynamic_cast<CVqSplitViewBase*>(view);
        if (!unit || unit == this || unit->GetSplitter() || !unit->GetSafeHwnd()) continue;
        if (std::find(numbers.begin(), numbers.end(), unit->GetUnitNumber()) == numbers.end()) continue;
        CViewCutPage* shown = unit->GetActiveSubPage();
        const StockInfo* showing = shown ? shown->GetCurrentStock() : nullptr;
        if (showing && IsIndexType(showing->m_code.m_wMarket) && !index) continue;
        // No request of its own: the units ask together below.
        unit->ShowStockRecord(stock, 0);
        ++moved;
    }
    RequestEveryUnitSoon();
    return moved;
}

void CVqSplitViewBase::EditLinkage() {
    // Every unit shows its caption strip with its number while the dialog
    // is open, this one highlighted, so the trader sees which is which.
    const std::vector<CViewCutPage*> views = GetSiblingViews();
    for (CViewCutPage* view : views)
        if (view) view->SetHostFlag(kCaptionMode | kLinkageDialogOpen, TRUE);
    SetHostFlag(kTooltipCaption, TRUE);

    const CString key = CString::Formatted("%d", GetLinkNumber());
    std::vector<CString> linked;
    GetPageRegistry()->ReadPageList(key, linked, nullptr);
    CDlgFieldGroup dialog(this, CDlgFieldGroup::kLinkedPages);
    dialog.m_bForSplitPage = true;
    dialog.m_splitTitle = LinkageName(*this);
    for (CViewCutPage* view : views) {
        if (!view || view == this) continue;
        LinkedPageEntry entry;
        auto* unit = dynamic_cast<CVqSplitViewBase*>(view);
        entry.title = unit ? LinkageName(*unit) : view->GetPageTitle();
        entry.number = view->GetLinkNumber();
        entry.linked = std::any_of(linked.begin(), linked.end(),
                                   [&](const CString& n) { return std::atoi(n.GetString()) == entry.number; });
        // A divided unit shows no page of its own, only the units it holds:
        // it is offered only when a stored link names it, so as not to lose it.
        if (unit && unit->GetSplitter()) {
            if (!entry.linked) continue;
            entry.title += "（已拆分）";
        }
        dialog.m_pages.push_back(entry);
    }
    if (dialog.DoModal() == IDOK) {
        CString value;
        for (int number : dialog.m_linkedNumbers) value += CString::Formatted("%i,", number);
        GetPageRegistry()->WritePageValue(key, value, nullptr);
    }

    ClearHostFlag(kTooltipCaption, TRUE);
    for (CViewCutPage* view : GetSiblingViews()) {
        if (!view) continue;
        view->ClearHostFlag(kCaptionMode, FALSE);
        view->ClearHostFlag(kLinkageDialogOpen, TRUE);
    }
}

void CVqSplitViewBase::InsertContent(UINT id) {
    // A command without an entry leaves the unit as it is.
    const ContentEntry* entry = FindContentEntry(static_cast<int>(id));
    if (!entry) return;
    if (!entry->viewClass) {
        // A content whose page is not built yet says so.
        ShowMissingWindowNotice(this, entry->name.GetString());
        return;
    }
    const bool adding = ::GetKeyState(VK_CONTROL) < 0;
    if (GetShownSubPage() && !adding) CloseActiveSubPage();
    CViewCutPage* page = CreateSubPageWithCaption(entry->viewClass, ContentCaption(*entry), TRUE, -1);
    if (!page) return;
    SetContentIdOf(page, static_cast<int>(id));
    page->m_dwStyle &= ~kStyleHidden;
    page->OnInitialUpdate();
    CStockParam parameter = entry->parameter;
    if (!KeepsItsCode(parameter.m_lId)) {
        const StockInfo* last = GetCurrentStockCodeRecord();
        const StockInfo* found = last ? FindStock(&last->m_code, false) : nullptr;
        if (found) parameter.m_code = found->m_code;
    }
    OpenSubPage(page, parameter);
    UpdateTabBar(kStripShown);
    page->RerequestData();
}

int CVqSplitViewBase::OnBlockTabChanged() {
    auto* holder = dynamic_cast<ST_SplitterWnd*>(GetParent());
    if (!holder || !holder->HasHiddenPane()) return 0;
    // Requests stay off while the hidden units come back, however the
    // command ends. The zoom is undone from this unit: the frame's active
    // view may be a page of a unit that is hidden now.
    RequestSendingPause pause;
    RunCellCommand(kCmdZoomUnit);
    return 1;
}

BOOL CVqSplitViewBase::RunCellCommand(UINT id) {
    switch (id) {
    case kCmdInsertLeft: SplitParentByColumns(1); break;
    case kCmdInsertRight: SplitParentByColumns(0); break;
    case kCmdInsertAbove: SplitParentByRows(1); break;
    case kCmdInsertBelow: SplitParentByRows(0); break;
    case kCmdZoomUnit: SplitParentByColumns(kCmdZoomUnit); break;
    case kCmdDeleteUnit:
        // The split page closes the unit after this command returns.
        CloseSplitPaneLater();
        return TRUE;
    default: return FALSE;
    }
    Invalidate();
    return TRUE;
}

void CVqSplitViewBase::ApplyToSplitter(BOOL width, BOOL lock) {
    auto* holder = dynamic_cast<ST_SplitterWnd*>(GetParent());
    if (!holder) return;
    int size = 0;
    holder->SetPaneFixedSize(this, &size, lock ? (width ? kFixedWidthFlag : kFixedHeightFlag) : 0, width);
}

void CVqSplitViewBase::UnlockNested() {
    if (ST_SplitterWnd* splitter = GetSplitter()) splitter->ResetFixedSizes();
}

BOOL CVqSplitViewBase::HasFixedWidth() { return !GetSplitter() && TestHostFlag(kFixedWidthFlag); }

BOOL CVqSplitViewBase::HasFixedHeight() { return !GetSplitter() && TestHostFlag(kFixedHeightFlag); }

BOOL CVqSplitViewBase::ForwardFixedSize(int* size, DWORD flags, BOOL widthFlag) {
    auto* holder = dynamic_cast<ST_SplitterWnd*>(GetParent());
    return holder ? holder->SetPaneFixedSize(this, size, flags, widthFlag) : 0;
}

// ---- menus ---------------------------------------------------------------------------

void CVqSplitViewBase::ShowUnitMenu(CPoint screen) {
    CMenu* menu = GetUnitMenu();
    CMenu* popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup) return;
    // The page's only unit cannot be deleted.
    popup->EnableMenuItem(kCmdDeleteUnit, MF_BYCOMMAND | (CanBeDeleted() ? MF_ENABLED : MF_GRAYED));
    TrackPagePopup(popup, screen);
}

BOOL CVqSplitViewBase::CanBeDeleted() {
    CWnd* holder = GetParent();
    return dynamic_cast<ST_SplitterWnd*>(holder) && dynamic_cast<CViewCutPage*>(holder->GetParent());
}

void CVqSplitViewBase::OnRButtonUp(UINT flags, CPoint point) {
    if (GetShownSubPage() || GetSplitter()) return CVqTabManagerView::OnRButtonUp(flags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowUnitMenu(screen);
}

int CVqSplitViewBase::OnTabContextMenu(WPARAM first, const POINT* record) {
    if (!record) return 0;
    CVqTabManagerView::OnTabContextMenu(first, record);
    CPageHostFrame* frame = GetChildFrame();
    if (frame && !(frame->HasPageRecord() && frame->PageRecordRef().m_nPageId == CPageHostFrame::kSplitPageId)) return 0;
    RegisterSplitMenus();
    CMenu menu;
    if (!menu.LoadMenu(kStripMenuId)) return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return 0;
    if (CMenu* content = CreateSplitContentMenu()) {
        popup->InsertMenu(2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(content->GetSafeHmenu()), "插入内容");
        content->Detach();
        delete content;
    }
    popup->CheckMenuItem(kCmdStripOnTop, MF_BYCOMMAND | (TestHostFlag(kStripAtTop) ? MF_CHECKED : MF_UNCHECKED));
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD, cursor.x, cursor.y, this);
    menu.DestroyMenu();
    if (chosen == kCmdStripOnTop) {
        UpdateTabBar(kStripAtTop);
        if (CView* shown = GetShownSubPage()) shown->Invalidate();
    } else if (chosen != 0) {
        if (frame) frame->SendMessage(WM_COMMAND, chosen, 0);
        else SendMessage(WM_COMMAND, chosen, 0);
    }
    return 1;
}

// ---- the page view's operations --------------------------------------------------

LRESULT CVqSplitViewBase::DispatchAnswer(WPARAM wParam, LPARAM lParam) {
    return CVqTabManagerView::DispatchAnswer(wParam, lParam);
}

LRESULT CVqSplitViewBase::OnCompileDragData(WPARAM code, LPARAM data) {
    if (code != 4113) return CVqTabManagerView::OnCompileDragData(code, data);
    CViewCutPage* shown = GetActiveSubPage();
    return shown ? shown->OnCompileDragData(code, data) : 0;
}

CString CVqSplitViewBase::GetPageTitle() {
    if (!GetShownSubPage()) return CString();
    if (TestHostFlag(kCaptionMode)) return CString::Formatted("分析单元：%i", GetUnitNumber());
    CViewCutPage* shown = GetActiveSubPage();
    return shown ? shown->GetPageTitle() : CString();
}

const StockInfo* CVqSplitViewBase::MapStockForShownPage(const StockInfo* stock) {
    return MapLinkedStock(this, stock);
}

void CVqSplitViewBase::DrawOverlay(CDC* pDC, const CRect& rect) {
    if (GetShownSubPage() || GetSplitter() || m_pCurrentCut || !m_objects.empty()) return;
    pDC->SetTextColor(RGB(192, 192, 192));
    pDC->SetBkMode(TRANSPARENT);
    CRect area = rect;
    pDC->DrawText(kEmptyHint, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CVqSplitViewBase::OnDraw(CDC* pDC) {
    CVqTabManagerView::OnDraw(pDC);
    if (!GetShownSubPage() || !TestHostFlag(kCaptionMode)) return;
    CRect strip;
    GetClientRect(&strip);
    strip.bottom = std::min<int>(strip.bottom, strip.top + kCaptionHeight + 1);
    const bool tooltip = TestHostFlag(kTooltipCaption) != 0;
    pDC->FillSolidRect(&strip, tooltip ? RGB(255, 255, 225) : RGB(0, 0, 128));
    pDC->SetTextColor(tooltip ? RGB(0, 0, 0) : RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    const CString title = GetPageTitle();
    pDC->DrawText(title, &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
