// The ranking grid's title strip, its three menus and its right-button
// menu.
#include <cstdio>
#include <vector>

#include "app/Environment.h"
#include "controls/SkinImages.h"
#include "controls/NuvMenu.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/FrameLookup.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "grid/reports/RankingMenu.h"
#include "grid/reports/SortReportHost.h"
#include "bars/PageBlockMenus.h"
#include "chart/framework/PageFrames.h"

namespace {

constexpr SHORT kTitleTextColour = 128;  // 报表标题条文本
constexpr SHORT kBackgroundColour = 4;   // 背景
constexpr UINT kTitleMenuFlags = 0xE81;
constexpr UINT kRankingMenuFlags = 2049;
constexpr int kKindButtonSize = 16;
constexpr int kSkinImageSet = 2;
// Minutes offered by the 周期 menu. Each value doubles as its menu command id and is stored in one
// byte by ChoosePeriod, so an entry must stay between 1 and 255.
constexpr int kPeriodChoices[] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
// One entry of the 市场 menu. marketClass holds only the top four bits of a kind type, because
// FindMarketTypeByKind masks with 0xF000 before comparing.
struct MarketChoice {
    const char* text;
    WORD marketClass;
};
// Position matters: the entry at index i gets command id i + 1, and ChooseMarket turns the id back
// into that index.
constexpr MarketChoice kMarketChoices[] = {{"沪深股票", 0x1000}, {"国内期货", 0x4000}, {"国际市场", 0x5000}};

COLORREF EnvironmentColour(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    const CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

bool IsFastRanking(int kind) { return kind == 0x0004 || kind == 0x0008; }

}  // namespace

// Returns the first kind type, in the order ForEachMarket visits them, whose top four bits equal
// marketClass, or -1. A kind without stocks is passed over unless its high byte is 0x11: for
// 0x1000, an empty 0x1200 kind is skipped while an empty 0x1100 kind is taken.
int FindMarketTypeByKind(WORD marketClass) {
    int found = -1;
    ForEachMarket([&](MarketType, MarketInfo& market) {
        // The walk over the markets is not stopped by a match, so later visits return at once and
        // leave the first one in place.
        if (found != -1) return;
        const MarketHead& head = market.Head();
        const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
        for (int k = 0; k < kinds && found == -1; ++k) {
            const MarketKindInfo& kind = head.m_kinds[k];
            if ((kind.m_wKindType & 0xF000) != marketClass) continue;
            if (kind.m_nStockCount > 0 || (kind.m_wKindType & 0xFF00) == 0x1100) found = kind.m_wKindType;
        }
    });
    return found;
}

ISortReportHost* CNuvGridTableSpe::SortReportHost() { return dynamic_cast<ISortReportHost*>(GetHostView()); }

bool CNuvGridTableSpe::IsBlockRankingHost() {
    ISortReportHost* host = SortReportHost();
    return host && host->RanksBlock();
}

// Makes room for the title strip as an extra fixed row. Only a full setup with exactly one fixed
// row is changed, and the ranking must already be set by then. A setup of 20 rows with one fixed
// becomes 21 with two; 0 rows become 2.
int CNuvGridTableSpe::SetupGrid(const GridSetup& setup) {
    if (!m_ranking || !(setup.flags & kSetupFull) || setup.fixedRowCount != 1) return CVqGridTable::SetupGrid(setup);
    GridSetup withTitle = setup;
    withTitle.fixedRowCount = 2;
    withTitle.rowCount = std::max(setup.rowCount, 1) + 1;
    return CVqGridTable::SetupGrid(withTitle);
}

// Draws one framed text button that ends at right, then moves right leftwards for the next call.
// With right at 398 and a text 24 wide, the framed button spans 373 to 399 and right becomes 370.
CRect CNuvGridTableSpe::PlaceButton(CDC* dc, const char* text, int& right, const CRect& strip, COLORREF frame) {
    const int width = dc->GetTextExtent(text).cx;
    CRect button(right - width, strip.top, right, strip.bottom);
    dc->DrawText(text, &button, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    button.InflateRect(1, 0);
    CBrush brush;
    brush.CreateSolidBrush(frame);
    dc->FrameRect(&button, &brush);
    // The next button ends two pixels left of this one's frame, so that
    // the two frames stand apart.
    right = button.left - 3;
    return button;
}

// Paints the strip and records the three button rectangles that OnLButtonDown tests. They are
// emptied first, so a button not drawn in this pass cannot be hit.
void CNuvGridTableSpe::DrawTitle(CDC* dc, const CRect& strip, CFont* font) {
    m_kindButton.SetRectEmpty();
    m_marketButton.SetRectEmpty();
    m_periodButton.SetRectEmpty();
    if (!m_ranking || !dc) return;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF back = EnvironmentColour(kBackgroundColour, RGB(0, 0, 0));
    dc->SetTextColor(EnvironmentColour(kTitleTextColour, RGB(255, 255, 0)));
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(CRect(0, strip.top, strip.right, strip.bottom), back);
    ISortReportHost* host = SortReportHost();
    if (!host) {
        CRect text = strip;
        dc->DrawText(m_ranking->title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (oldFont) dc->SelectObject(oldFont);
        return;
    }
    // Scrolling the grid asks for the rows now in view.
    const int shownFirst = std::max(0, GetTopLeftNonFixedCell().row - GetFixedRowCount());
    if (shownFirst != m_firstRow) {
        // Stored before the request, so the next paint at the same scroll position finds no change
        // and asks for nothing.
        m_firstRow = shownFirst;
        host->RequestData();
    }
    const int kind = m_ranking->kind;
    const bool blockPage = IsBlockRankingHost();
    const CString title = StripTitle();
    const CSize extent = dc->GetTextExtent(title);
    CRect text = strip;
    dc->DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const int textTop = strip.top + std::max(0, (strip.Height() - extent.cy) / 2);
    m_kindButton = CRect(strip.left + extent.cx, textTop, strip.left + extent.cx + kKindButtonSize,
                         textTop + kKindButtonSize);
    StretchSkinBitmap(dc, m_kindButton.left, m_kindButton.top, kKindButtonSize, kKindButtonSize, "sortType.bmp",
                      kSkinImageSet);
    const COLORREF frame = RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
    int right = strip.right - 2;
    // Buttons are placed from the right edge inwards, 周期 first. When the ranking is not a fast
    // one, 市场 takes the outermost place because right has not moved.
    if (IsFastRanking(kind)) m_periodButton = PlaceButton(dc, "周期", right, strip, frame);
    if (!blockPage) m_marketButton = PlaceButton(dc, "市场", right, strip, frame);
    if (oldFont) dc->SelectObject(oldFont);
}

CString CNuvGridTableSpe::StripTitle() {
    if (!m_ranking) return CString();
    ISortReportHost* host = SortReportHost();
    if (!host) return m_ranking->title;
    const CStockParam& description = host->SortDescription();
    // The top byte of m_lKind holds the minutes, and the cast to DWORD keeps the shift unsigned.
    // 0x0A000004 gives 10; a zero byte is titled as 5 minutes.
    int minutes = static_cast<int>((static_cast<DWORD>(description.m_lKind) >> 24) & 0xFF);
    if (minutes == 0) minutes = 5;
    const int kind = m_ranking->kind;
    CString title = IsFastRanking(kind) ? FastRankingTitle(kind, minutes) : m_ranking->title;
    if (IsBlockRankingHost()) {
        CString name;
        if (const StockInfo* block = FindStock(&description.m_code, false)) name = CString(block->GetName()).Trim();
        title = "[ " + name + " ] " + title;
    }
    return title;
}

// Opens the menu under the button's left corner and returns the picked command. The menu is
// destroyed here, so the caller must not use it again. A result of 0 is refused by all three
// Choose methods, whose ids start at 1.
UINT CNuvGridTableSpe::TrackTitleMenu(CMenu& menu, const CRect& button) {
    CPoint corner(button.left, button.bottom);
    ClientToScreen(&corner);
    const UINT command = TrackFramePopupMenu(this, &menu, corner.x, corner.y, kTitleMenuFlags, nullptr);
    menu.DestroyMenu();
    return command;
}

// Callers write their choice into the sort description first; the old rows are then cleared before
// new data is requested.
void CNuvGridTableSpe::ResetAndRequest() {
    if (ISortReportHost* host = SortReportHost()) {
        host->ResetGridRows();
        host->RequestData();
    }
}

BOOL CNuvGridTableSpe::ChooseRankingKind(UINT command) {
    int count = 0;
    const RankingRow* rows = GetRankingTable(&count);
    if (command < 1 || static_cast<int>(command) > count) return FALSE;
    const RankingRow& row = rows[command - 1];
    SetRanking(CreateRankingDescriptorByKind(row.kind));
    if (ISortReportHost* host = SortReportHost()) {
        CStockParam& description = host->SortDescription();
        const DWORD option = static_cast<DWORD>(description.m_lKind);
        // Keeps bits 16 to 23, replaces the kind in the low word and clears the period byte:
        // 0x0A010004 with kind 0x0010 becomes 0x00010010. A fast ranking chosen here is therefore
        // titled with 5 minutes.
        description.m_lKind = static_cast<LONG>((option & 0x00FF0000u) | static_cast<WORD>(row.kind));
    }
    ResetAndRequest();
    return TRUE;
}

BOOL CNuvGridTableSpe::ChooseMarket(UINT command) {
    if (command < 1 || command > std::size(kMarketChoices)) return FALSE;
    const int market = FindMarketTypeByKind(kMarketChoices[command - 1].marketClass);
    ISortReportHost* host = SortReportHost();
    // A class with no matching kind gives -1, and the sort description is then left as it was.
    if (market < 0 || !host) return FALSE;
    host->SortDescription().m_code.m_wMarket = static_cast<WORD>(market);
    ResetAndRequest();
    return TRUE;
}

BOOL CNuvGridTableSpe::ChoosePeriod(UINT command) {
    ISortReportHost* host = SortReportHost();
    if (!host || std::find(std::begin(kPeriodChoices), std::end(kPeriodChoices), static_cast<int>(command)) ==
                     std::end(kPeriodChoices))
        return FALSE;
    CStockParam& description = host->SortDescription();
    // The period goes into the top byte above the kind in the low word: 15 minutes with kind
    // 0x0004 gives 0x0F000004.
    description.m_lKind = static_cast<LONG>((command << 24) | (static_cast<DWORD>(description.m_lKind) & 0xFFFFu));
    ResetAndRequest();
    return TRUE;
}

// A hit on a title button opens its menu and ends the handling here. Any other click goes on to
// the pane selection, and to the base grid as well unless it fell in the strip.
void CNuvGridTableSpe::OnLButtonDown(UINT flags, CPoint point) {
    if (m_ranking && SortReportHost()) {
        CMenu menu;
        if (m_kindButton.PtInRect(point) && menu.CreatePopupMenu()) {
            int count = 0;
            const RankingRow* rows = GetRankingTable(&count);
            for (int i = 0; i < count; ++i) menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), rows[i].title);
            ChooseRankingKind(TrackTitleMenu(menu, m_kindButton));
            return;
        }
        if (m_marketButton.PtInRect(point) && menu.CreatePopupMenu()) {
            for (size_t i = 0; i < std::size(kMarketChoices); ++i)
                menu.AppendMenu(MF_STRING, i + 1, kMarketChoices[i].text);
            ChooseMarket(TrackTitleMenu(menu, m_marketButton));
            return;
        }
        if (m_periodButton.PtInRect(point) && menu.CreatePopupMenu()) {
            for (int minutes : kPeriodChoices) {
                char text[16];
                std::snprintf(text, sizeof text, "%i分钟", minutes);
                menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(minutes), text);
            }
            ChoosePeriod(TrackTitleMenu(menu, m_periodButton));
            return;
        }
    }
    // The title strip is no header: it neither sorts nor sizes columns.
    const bool inTitle = HasTitleStrip() && GetFixedRowCount() > 1 && point.y >= 0 && point.y < GetRowHeight(0);
    if (!inTitle) CVqGridTable::OnLButtonDown(flags, point);
    if (CWnd* frame = GetActivePageHost()) {
        // SetSelectedPane hands back the pane selected before, which MoveFocusFrom needs to take
        // over from it; key 0 means that no arrow key was involved.
        CWnd* previous = PageFrames().SetSelectedPane(frame, this);
        MoveFocusFrom(previous, 0);
    }
}

void CNuvGridTableSpe::OnRButtonUp(UINT, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowRankingMenu(screen);
}

void CNuvGridTableSpe::ShowRankingMenu(CPoint screen) {
    CWnd* frame = GetActivePageHost();
    if (!frame) return;
    RegisterRankingMenu();
    CNuvMenu menu;
    if (!menu.LoadMenu(kRankingMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    // Collects the popups that BuildBlockMenu makes. This method owns them and deletes them only
    // after tracking has ended.
    std::vector<CMenu*> blockPopups;
    if (popup) {
        const int at = FindMenuItemByText(popup, "加入到板块", FALSE, FALSE);
        if (CMenu* blocks = at >= 0 ? popup->GetSubMenu(at) : nullptr)
            BuildBlockMenu(blocks, kAddToBlockFirst, &blockPopups, nullptr, 0, "", "block.def");
        const UINT command = TrackFramePopupMenu(frame, popup, screen.x, screen.y, kRankingMenuFlags, nullptr);
        // Posted rather than sent, so the command runs after this method has released its menus.
        if (command) frame->PostMessage(WM_COMMAND, command, 0);
    }
    for (CMenu* made : blockPopups) delete made;
    menu.DestroyMenu();
}

void CNuvGridTableSpe::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_F5) {
        // F5 takes the same path as a double click; wParam carries the key code instead of mouse
        // flags, and the point is 0, 0.
        SendMessage(WM_LBUTTONDBLCLK, key, 0);
        return;
    }
    // A ranking's order is the ranking itself: the grid's Esc would put its
    // rows back in code order and, once unsorted, keep the key, so the page
    // would never step back. Esc is the page's 返回 here.
    if (key == VK_ESCAPE && m_ranking) {
        if (CPageHostFrame* frame = GetParentChildFrame()) frame->SendMessage(WM_COMMAND, kCloseTableCommand, 0);
        return;
    }
    CVqGridTable::OnKeyDown(key, repeat, flags);
}
