/*
 * Fills the page with one table window and drives it through the function table that
 * GetTableWindowOps() returns, testing each entry before it is called. A stock confirmed in the
 * wizard arrives in OnKeyDown, which looks it up from the pending key input, passes a request to
 * the linked pages and calls ShowStockInTable. ShowStockRecord ends there too. ShowStockInTable
 * stores the new description as the page request and then hands it to the table.
 */
#include "pages/ViewDetail.h"

#include <cstdlib>

#include "app/PendingKeyInput.h"
#include "comm/RequestMirror.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "data/MarketRegistry.h"
#include "chart/framework/DetailKinds.h"
#include "grid/reports/detail/OrderDayQuery.h"
#include "chart/framework/TableWindowOps.h"
#include "grid/table/SuperTitle.h"
#include "pages/TablePageMessages.h"
#include "platform/ui/Messages.h"

IMPLEMENT_DYNCREATE(CViewDetail, CViewCutPage)

namespace {
constexpr UINT kWizardConfirm = 0x1000;  // repeat 0x1000, flags 0
bool IsDayCommand(UINT id) { return id == 26217 || id == 26234 || id == 26235; }
}  // namespace

void CViewDetail::OnDraw(CDC* pDC) {
    // The table window covers the page once it exists.
    if (!GetTableWindow()) CViewCutPage::OnDraw(pDC);
}

StockInfo* CViewDetail::GetCurrentStock() {
    const TableWindowOps& ops = GetTableWindowOps();
    // The table hands out a const record, so the stock is looked up again by its code. If that
    // lookup finds nothing, null is returned; the base class is asked only when the table names no
    // stock.
    if (CWnd* table = GetTableWindow(); table && ops.currentStock)
        if (const StockInfo* shown = ops.currentStock(table)) return FindStock(&shown->m_code, false);
    return CViewCutPage::GetCurrentStock();
}

int CViewDetail::ShowStockInTable(const StockInfo* stock, BOOL request) {
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!stock || !table || !ops.show) return 0;
    // Works on a copy, so the stored request stays as it was until the description is complete.
    CStockParam description = GetPageRequest();
    // The table's current report tab, when it has one, gives the kind;
    // without one the stock's ticks.
    if (CStockParam tab; ops.currentReportTab && ops.currentReportTab(table, tab)) {
        // This replaces the whole description, so the stock's code has to be written after it.
        description = tab;
        description.m_code = stock->m_code;
    } else {
        description.m_lId = 97;
        description.m_code = stock->m_code;
        AdjustDetailKind(description, 0);
    }
    GetPageRequest() = description;
    ops.show(table, this, description);
    LayoutCuts(CRect());
    // Showing and asking for data are separate steps: with request FALSE the table gets the
    // description but no request, and the result is still 1.
    if (request && ops.request) ops.request(table);
    return 1;
}

void CViewDetail::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Joins both values to test them at once: repeat 0x1000 with flags 0 gives 0x1000, while flags
    // 1 would give 0x11000 and go to the base class as an ordinary key.
    if ((flags << 16 | repeat) != kWizardConfirm) {
        CViewCutPage::OnKeyDown(key, repeat, flags);
        return;
    }
    CPageHostFrame* frame = GetChildFrame();
    CViewCutPage* active = GetActivePage();
    if (!frame || !active) return;
    PendingKeyInput& input = GetPendingKeyInput();
    const CString text = input.GetText();
    if (text.GetLength() == 1 || text.GetLength() == 2 || key == VK_F10) {
        // Only two characters are read as a number: "04" gives 4 and so VK_F3 + 1, which is F4. A
        // single "4" gives 0 and leaves the key alone.
        const int number = text.GetLength() == 2 ? std::atoi(text.GetString()) : 0;
        // "03" to "05" act as F3 to F5 while the page shows its table alone.
        if (number >= 3 && number <= 5 && active->GetMainTable()) key = VK_F3 + static_cast<UINT>(number - 3);
        CViewCutPage::OnKeyDown(key, repeat, flags);
        return;
    }
    const StockInfo* stock = input.HasCode() ? FindStock(&input.m_code, false) : nullptr;
    if (!stock) return;
    // Cleared only once a stock is found, so an entry that matches nothing stays pending.
    ClearPendingKeyInput();
    if (!GetTableWindow()) return;
    // The pages linked to this one follow (the relay target too); the
    // table asks last, so its answer is the one the serial check keeps.
    GetRequestMirror().SendViewRequest(this, 34, stock, nullptr);
    ShowStockInTable(stock, TRUE);
}

int CViewDetail::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    // Flags 0x00010000 has a low word of 0 and asks for no data; 0x00000001 does.
    return ShowStockInTable(stock, LOWORD(flags) != 0);
}

CViewDetail::CViewDetail() = default;
CViewDetail::~CViewDetail() = default;

int CViewDetail::OnCreate(LPCREATESTRUCT lpcs) {
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    CreateTitleBar();
    return 0;
}

void CViewDetail::CreateTitleBar() {
    if (!m_titleBar) m_titleBar = std::make_unique<CSuperTitle>(this, CSuperTitle::IDD_DETAIL, 1);
}

LRESULT CViewDetail::SetPageStock(UINT key, const StockInfo* stock, int show, int) {
    return ShowStockInLinkedPanes(key, stock, show, 0);
}

int CViewDetail::OnStockChosen(int code, const StockPick* pick) {
    if (code != 0x1000 || !pick) return 0;
    const StockInfo* shown = GetCurrentStock();
    // Compares the top four bits of the markets: 0x1101 and 0x1205 both give 0x1000 and match.
    // With no stock shown, the pick counts as the same kind.
    const bool sameKind = !shown || (shown->m_code.m_wMarket & 0xF000) == (pick->code.m_wMarket & 0xF000);
    if (!sameKind) return 0x1000;
    // The low word of lParam is the repeat count, so OnKeyDown sees repeat 0x1000 and flags 0. It
    // takes the stock from the pending input; the pick serves only for the market test above.
    SendMessage(WM_KEYDOWN, VK_RETURN, kWizardConfirm);
    return 1;
}

BOOL CViewDetail::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The order detail's day commands (选择日期, 前一日, 后一日) belong to its table.
    if (IsDayCommand(LOWORD(wParam))) {
        const TableWindowOps& ops = GetTableWindowOps();
        CWnd* table = GetTableWindow();
        // Without a table or grid the command falls through to the base class.
        if (CWnd* grid = table && ops.grid ? ops.grid(table) : nullptr) {
            grid->SendMessage(WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
    }
    return CViewCutPage::OnCommand(wParam, lParam);
}

PageMenuGrid CViewDetail::DescribeMenuGrid() {
    PageMenuGrid described;
    const TableWindowOps& ops = GetTableWindowOps();
    CWnd* table = GetTableWindow();
    CWnd* grid = table && ops.grid ? ops.grid(table) : nullptr;
    if (!grid || !grid->GetSafeHwnd()) return described;
    described.present = true;
    if (const CRuntimeClass* cls = grid->GetRuntimeClass()) described.gridClass = cls->m_lpszClassName;
    // Only an answer of exactly 1 counts as a later day.
    described.hasNextDay = grid->SendMessage(kOrderDayQueryMessage, 0, 0) == 1;
    return described;
}

LRESULT CViewDetail::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (RouteTablePageMessage(this, message, wParam, lParam, result)) return result;
    return CViewCutPage::WindowProc(message, wParam, lParam);
}
