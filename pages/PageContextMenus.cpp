// The page's right-click menus: the block menu of report pages (edited for
// the page's grid and the current stock's own-block membership), the stock
// menu of chart pages (the chart object's own menu, else the menu of the
// content kind), the tracking of either through the host, and the flat
// export of the page menu.
#include <cstring>

#include "app/Environment.h"
#include "app/ui/LayoutDesign.h"
#include "app/ui/MenuCommandUI.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/special/CutStarField.h"
#include "controls/NuvMenu.h"
#include "pages/MarketMenuIds.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/LayoutDesignMenu.h"
#include "pages/MenuFlattening.h"
#include "bars/PageBlockMenus.h"
#include "pages/PageContextMenus.h"
#include "pages/PageKeys.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kAddToBlock = "加入到板块";
constexpr UINT kBatchItem = 30039;
constexpr UINT kColumnsItem = 30033;
constexpr UINT kOwnBlockItem = 29997;
constexpr UINT kBackMenuBase = 31906;
constexpr DWORD kHistoryObjectState = 0x800000;
// A content kind without a stock menu of its own.
constexpr int kOtherPageMenu = -2;
// Menus of pages whose keys go to the active page: partner-linked, and the
// one that forwards for an object without a menu of its own.
constexpr int kLinkedKeyMenu = 31911;
constexpr int kForwardedObjectMenu = 26007;

// While a modal dialog holds the frame's window, no context menu opens.
bool InModalState(CWnd* frame) {
    CWnd* top = frame ? frame->GetTopLevelParent() : nullptr;
    if (!top) top = frame;
    return top && top->GetSafeHwnd() && !top->IsWindowEnabled();
}

// Items a report grid class adds: at position 10 (each inserted there, so
// the list reads bottom-up) or, under the base 31906, at position 1.
struct ReportClassItems {
    const char* gridClass;
    std::vector<std::pair<UINT, const char*>> items;
    std::vector<std::pair<UINT, const char*>> backItems;
};

const std::vector<ReportClassItems>& ReportClasses() {
    static const std::vector<ReportClassItems> table = {
        {"CGridIntensityReport",
         {{29921, "设定强度参数"}, {29920, "时间股票设置"}},
         {{29920, "时间股票设置"}, {29921, "设定强度参数"}}},
        {"CGridPhaseReport", {{29918, "更改参数设置"}}, {{29918, "更改参数设置"}}},
        {"CGridBlockReport",
         {{29921, "选择股票分类"}, {29872, "重新计算"}, {29936, "打开领跌股票"}, {29935, "打开领涨股票"}},
         {{29872, "重新计算"}, {29921, "选择股票分类"}}},
        {"CGridTechSortResult",
         {{29919, "添加分析指标"}, {29921, "更改分析指标"}, {29920, "时间股票设置"}},
         {{29919, "添加分析指标"}, {29921, "更改分析指标"}, {29920, "时间股票设置"}}},
    };
    return table;
}

const ReportClassItems* ReportClassOf(const CString& gridClass) {
    for (const ReportClassItems& entry : ReportClasses())
        if (gridClass == entry.gridClass) return &entry;
    return nullptr;
}

// Deleting (not removing) frees a popup item's sub-menu with it.
void RemoveAt(CMenu* popup, int position) {
    if (position >= 0 && position < popup->GetMenuItemCount())
        popup->DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

void InsertAt(CMenu* popup, int position, UINT id, const char* text) {
    popup->InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, id, text);
}

// The block report keeps its own list: the page's stock items go.
void TrimForBlockReport(CMenu* popup) {
    for (int i = 0; i < 7; ++i) RemoveAt(popup, 1);
    RemoveAt(popup, popup->GetMenuItemCount() - 2);
}

// A loaded menu with the popup objects its block menu made; the menu's
// handle (and with it the popups' handles) goes when it is done with.
struct LoadedMenu {
    CNuvMenu menu;
    std::vector<CMenu*> popups;
    LoadedMenu() = default;
    LoadedMenu(const LoadedMenu&) = delete;
    LoadedMenu& operator=(const LoadedMenu&) = delete;
    ~LoadedMenu() {
        for (CMenu* popup : popups) delete popup;
        menu.DestroyMenu();
    }
};

// Items removed around a separator leave two in a row (an empty band) or
// one at an end: only separators between items stay.
void RemoveLooseSeparators(CMenu* popup) {
    // A popup's state word carries its item count in the high byte.
    auto separator = [popup](int at) {
        return !popup->GetSubMenu(at) && (popup->GetMenuState(static_cast<UINT>(at), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    };
    for (int at = popup->GetMenuItemCount() - 1; at >= 0; --at) {
        const bool last = at == popup->GetMenuItemCount() - 1;
        if (separator(at) && (at == 0 || last || separator(at - 1))) popup->RemoveMenu(static_cast<UINT>(at), MF_BYPOSITION);
    }
}

}  // namespace

BOOL CViewCutPage::IsInLayoutDesign() { return IsLayoutDesignedIn(GetSafeHwnd()) ? TRUE : FALSE; }

int CViewCutPage::TrackMenu(UINT flags, int x, int y, void* menu, CWnd* owner, int, int) {
    CMenu* popup = static_cast<CMenu*>(menu);
    if (!popup || !popup->GetSafeHmenu()) return 0;
    CWnd* target = (owner && owner->GetSafeHwnd()) ? owner : this;
    const HWND self = GetSafeHwnd();
    const HWND targetWindow = target->GetSafeHwnd();
    const UINT chosen =
        static_cast<UINT>(popup->TrackPopupMenu(flags | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, target));
    // The page answers its own commands first, as the frame's routing would
    // hand them to its active view; the rest go to the frame.
    if (!chosen || !::IsWindow(self)) return 1;
    if (OnCommand(chosen, 0)) return 1;
    if (target != this && ::IsWindow(targetWindow)) ::SendMessage(targetWindow, WM_COMMAND, chosen, 0);
    return 1;
}

void CViewCutPage::TrackPagePopup(CMenu* popup, CPoint screen) {
    TrackMenu(0, screen.x, screen.y, popup, GetPageFrame(), 0, 0);
}

void CViewCutPage::FillAddToBlockPopup(CMenu* popup, std::vector<CMenu*>& popups) {
    const int at = FindMenuItemByText(popup, kAddToBlock, TRUE, FALSE);
    if (at >= 0) BuildBlockMenu(popup->GetSubMenu(at), kAddToBlockFirst, &popups, nullptr, 0, "", "block.def");
}

void CViewCutPage::EditForPageGrid(CMenu* popup, const PageMenuGrid& grid) {
    // A table page's grid is its one content, as a single chart object is.
    if (!IsSingleCut() && !grid.present) return;
    if (grid.present && grid.blockEntryKind == 0x300) {
        CPageHostFrame* frame = GetPageFrame();
        // The block's own name: a page without a title of its own would
        // lend the main window's, the program's name.
        CString name = grid.blockName;
        if (name.IsEmpty()) name = frame ? GetPageTitle() : CString("自选板块");
        const CString exportText = CString("导出") + name;
        popup->InsertMenu(kBatchItem, MF_BYCOMMAND | MF_STRING, 30044, "从板块中删除");
        popup->InsertMenu(kBatchItem, MF_BYCOMMAND | MF_STRING, 30064, exportText.GetString());
        popup->InsertMenu(kBatchItem, MF_BYCOMMAND | MF_STRING, 30066, "从文件导入...");
        popup->RemoveMenu(kOwnBlockItem, MF_BYCOMMAND);
    } else {
        popup->InsertMenu(kBatchItem, MF_BYCOMMAND | MF_STRING, 30066, "从文件导入...");
        popup->RemoveMenu(kBatchItem, MF_BYCOMMAND);
    }
}

void CViewCutPage::EditForReportClass(CMenu* popup, UINT base, const PageMenuGrid& grid) {
    const ReportClassItems* report = grid.present ? ReportClassOf(grid.gridClass) : nullptr;
    if (base == kBackMenuBase) {
        if (!report) return;
        for (auto it = report->backItems.rbegin(); it != report->backItems.rend(); ++it) {
            popup->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
            InsertAt(popup, 1, it->first, it->second);
        }
        if (grid.gridClass == "CGridBlockReport") TrimForBlockReport(popup);
        return;
    }
    if (!grid.present || !grid.columnSettings) {
        const int columns = FindMenuItemByText(popup, "设置显示字段...", TRUE, FALSE);
        if (columns > 0) RemoveAt(popup, columns - 1);
        popup->RemoveMenu(kColumnsItem, MF_BYCOMMAND);
    }
    if (report) {
        for (const auto& [id, text] : report->items) InsertAt(popup, 10, id, text);
        if (grid.gridClass == "CGridBlockReport") {
            TrimForBlockReport(popup);
            popup->RemoveMenu(kBatchItem, MF_BYCOMMAND);
        }
    } else {
        RemoveAt(popup, 9);
    }
    if (grid.present && grid.gridClass == "CGridHisBuySellOrder") {
        // Read from the top: 前一日, 后一日 (while a later day exists), 选择日期, a separator.
        popup->InsertMenu(3, MF_BYPOSITION | MF_SEPARATOR);
        InsertAt(popup, 3, 26217, "选择日期");
        if (grid.hasNextDay) InsertAt(popup, 3, 26235, "后一日");
        InsertAt(popup, 3, 26234, "前一日");
    }
}

int CViewCutPage::BuildBlockContextMenu(UINT flags, CPoint screen) {
    if (InModalState(GetPageFrame())) return 0;
    RegisterPageContextMenus();
    UINT id = 24600;
    if (flags == kBackMenuBase)
        id = IsEmbedded() ? 24600 : kBackMenuBase;
    else if (dynamic_cast<CVqGraphicFinanceView*>(this))
        id = 26030;
    const int menuId = GetMarketMenuId(static_cast<int>(id), -1);
    LoadedMenu loaded;
    if (menuId < 0 || !loaded.menu.LoadMenu(static_cast<UINT>(menuId))) return 0;
    CMenu* popup = FirstPopupOf(loaded.menu);
    if (!popup) return 0;
    FillAddToBlockPopup(popup, loaded.popups);
    const PageMenuGrid grid = DescribeMenuGrid();
    EditForPageGrid(popup, grid);
    if (dynamic_cast<CViewDetail*>(this)) RemoveAt(popup, FindMenuItemByText(popup, "批量加入板块", TRUE, FALSE));
    EditForReportClass(popup, flags, grid);
    TitleOwnBlockItem(popup);
    AppendLayoutDesignMenu(popup, this, FALSE);
    RemoveLooseSeparators(popup);
    TrackPagePopup(popup, screen);
    return 1;
}

int CViewCutPage::StockMenuOfContent(int x, int y, CVqDrawObj* object) {
    const bool forwarding = HasKeyForwardHook() != FALSE;
    if (forwarding && TestHostFlag(2)) return kLinkedKeyMenu;
    const int objectMenu = object->GetContextMenuId(0, x, y);
    switch (m_nContentKind) {
        case 3: return objectMenu == -1 && forwarding ? kForwardedObjectMenu : objectMenu;
        case 15: return forwarding ? kForwardedObjectMenu : objectMenu;
        case 17: return objectMenu;
        case 4:
            if (objectMenu == -1 && forwarding) return kForwardedObjectMenu;
            return objectMenu == 26033 ? -1 : objectMenu;
        case 5: return objectMenu == 26033 ? -1 : objectMenu;
        case 6: case 7: case 8: case 9: return 26036;
        default: return kOtherPageMenu;
    }
}

int CViewCutPage::AppendDesignMenu(CMenu* menu, BOOL force) { return AppendLayoutDesignMenu(menu, this, force); }

int CViewCutPage::BuildStockContextMenu(UINT flags, CPoint screen, int) {
    RegisterPageContextMenus();
    CVqDrawObj* object = m_pCurrentCut;
    if (!object || (object->m_dwState & kHistoryObjectState)) {
        if (dynamic_cast<CViewReport*>(this) || dynamic_cast<CViewDetail*>(this))
            return BuildBlockContextMenu(flags, screen);
        return 0;
    }
    if (InModalState(GetPageFrame())) return 0;
    CPoint client = screen;
    ScreenToClient(&client);
    const CPoint logical = DeviceToLogical(client);
    const int base = StockMenuOfContent(logical.x, logical.y, object);
    if (base == kOtherPageMenu) {
        // The frame's current page, when another one, shows its menu.
        CPageHostFrame* frame = GetPageFrame();
        auto* other = dynamic_cast<CViewCutPage*>(frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr);
        return (other && other != this) ? other->BuildStockContextMenu(0, screen, 0) : 0;
    }
    const int menuId = base < 0 ? -1 : GetMarketMenuId(base, -1);
    LoadedMenu loaded;
    if (menuId < 0 || !loaded.menu.LoadMenu(static_cast<UINT>(menuId))) return 0;
    CMenu* popup = FirstPopupOf(loaded.menu);
    if (!popup) return 0;
    if (m_nContentKind >= 6 && m_nContentKind <= 9)
        popup->CheckMenuItem(static_cast<UINT>(28465 + (GetPageRequest().m_lId - 16)), MF_BYCOMMAND | MF_CHECKED);
    AppendLayoutDesignMenu(popup, this, FALSE);
    if (StockInfo* stock = GetCurrentStock()) {
        if (m_nContentKind == 5 && IsStockIndexMarket(stock->m_code.m_wMarket))
            popup->RemoveMenu(30014, MF_BYCOMMAND);
        TitleOwnBlockItem(popup);
    }
    FillAddToBlockPopup(popup, loaded.popups);
    if (m_nContentKind == 4 || m_nContentKind == 5) BuildIndicatorMenus(popup, 1);
    PrepareStarFieldMenu(object, popup);
    TrackPagePopup(popup, screen);
    return 1;
}

const PageMenuItem* CViewCutPage::GetContextMenuItems(PageMenuRequest* request, int* count) {
    if (count) *count = 0;
    if (!request) return nullptr;
    if (CVqDrawObj* object = m_pCurrentCut) {
        const CPoint logical = DeviceToLogical(CPoint(request->point));
        object->OnMouseMoveElsewhere(0, logical.x, logical.y, 0);
        object->OnRButtonDown(0, logical.x, logical.y, 0, 0);
        if (object->OnContextMenu(0, logical.x, logical.y, 0, 0)) return nullptr;
        const int objectMenu = object->GetContextMenuId(0, logical.x, logical.y);
        LoadedMenu loaded;
        if (objectMenu >= 0 && loaded.menu.LoadMenu(static_cast<UINT>(objectMenu))) {
            CPoint screen(request->point);
            ClientToScreen(&screen);
            if (CMenu* popup = FirstPopupOf(loaded.menu)) TrackPagePopup(popup, screen);
        }
        return nullptr;
    }
    m_menuItems.clear();
    request->items.clear();
    LoadedMenu loaded;
    if (!BuildPageContextMenu(loaded.menu, loaded.popups)) return nullptr;
    CMenu* root = loaded.menu.GetSubMenu(0);
    if (CPageHostFrame* frame = GetPageFrame()) UpdateMenuCommandUI(root, frame, TRUE);
    FlattenMenu(m_menuItems, root, 0, false);
    m_menuItemCount = static_cast<int>(m_menuItems.size());
    if (count) *count = m_menuItemCount;
    return m_menuItems.empty() ? nullptr : m_menuItems.data();
}
