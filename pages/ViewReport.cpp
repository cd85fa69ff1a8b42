/*
 * Hosts a quote table as the content of a page and passes the page's work on to it. The page
 * reaches the table through the TableWindowOps callbacks, each of which may be unset and is tested
 * before use. OnInitialUpdate attaches the table; before that, drawing and the current stock fall
 * back to the base page. Wizard input arrives as a key message marked with 0x1000: WindowProc
 * first tries to open a chosen stock, and what it does not take goes on to the usual key handling.
 */
#include "pages/ViewReport.h"

#include <cstdlib>
#include <cstring>

#include "app/PendingKeyInput.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "data/MarketRegistry.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/TablePageMessages.h"
#include "platform/ui/Messages.h"

IMPLEMENT_DYNCREATE(CViewReport, CViewCutPage)

namespace {

// With flags 0 this is also the whole lParam of the key message, which is why WindowProc can
// compare lParam with it while OnKeyDown has to join repeat and flags again.
constexpr UINT kWizardConfirm = 0x1000;  // repeat 0x1000, flags 0
constexpr int kNotAStock = 0x1001;

}  // namespace

CStockParam CViewReport::DefaultParam() {
    CStockParam param;
    param.Zero();
    param.m_lId = 130;
    param.m_lKind = 0x8100;
    param.m_code.m_wMarket = 0x1101;
    return param;
}

void CViewReport::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    // A table that is already attached stays, so a repeated initial update does not replace it.
    if (GetTableWindow()) return;
    const CStockParam& own = GetPageRequest();
    // An id of 0 means the page was given no description, and the default one is used instead.
    AttachTableTo(kBlockTable, this, own.m_lId != 0 ? own : DefaultParam());
}

StockInfo* CViewReport::GetCurrentStock() {
    const TableWindowOps& ops = GetTableWindowOps();
    // The table's row is used only for its code: the record returned comes from FindStock. Without
    // a table, a callback or a current row, the page's own stock answers.
    if (CWnd* table = GetTableWindow(); table && ops.currentStock)
        if (const StockInfo* row = ops.currentStock(table)) return FindStock(&row->m_code, false);
    return CViewCutPage::GetCurrentStock();
}

CWnd* CViewReport::GetGridWindow() const {
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    return table && ops.grid ? ops.grid(table) : nullptr;
}

PageMenuGrid CViewReport::DescribeMenuGrid() {
    PageMenuGrid described;
    CWnd* grid = GetGridWindow();
    if (!grid || !grid->GetSafeHwnd()) return described;
    described.present = true;
    if (const CRuntimeClass* cls = grid->GetRuntimeClass()) described.gridClass = cls->m_lpszClassName;
    // The list the table shows: its current report tab, else the page's own.
    CStockParam shown = GetPageRequest();
    const TableWindowOps& ops = GetTableWindowOps();
    if (CWnd* table = GetTableWindow(); table && ops.currentReportTab) {
        CStockParam tab;
        if (ops.currentReportTab(table, tab)) shown = tab;
    }
    // Only the third hex digit from the right is kept: a kind of 0x8100 gives 0x0100.
    described.blockEntryKind = static_cast<int>(shown.m_lKind & 0x0F00);
    described.blockName = shown.GetName32();
    return described;
}

void CViewReport::OnDraw(CDC* pDC) {
    if (!GetTableWindow()) CViewCutPage::OnDraw(pDC);
}

BOOL CViewReport::OpenWizardStock() {
    // The wizard's Enter (lParam 0x1000) with a stock it chose: the stock
    // opens as Enter on its row would open it. Quick numbers (no stock) and
    // embedded report pages keep the page keys' handling.
    PendingKeyInput& input = GetPendingKeyInput();
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!input.HasCode() || !table || !ops.openStock || IsEmbedded()) return FALSE;
    // The code is copied before the pending input is cleared, since clearing would take it away.
    // Clearing comes before the opening, so the input is used up even when openStock reports
    // failure.
    const StockCode code = input.m_code;
    ClearPendingKeyInput();
    return ops.openStock(table, code, this) ? TRUE : FALSE;
}

void CViewReport::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if ((flags << 16 | repeat) != kWizardConfirm) {
        CViewCutPage::OnKeyDown(key, repeat, flags);
        return;
    }
    if (!GetActivePageHost()) return;
    const CString text = GetPendingKeyInput().GetText();
    // Only Enter with exactly two characters counts as a quick number; "3" or a longer text is
    // left to the base page.
    if (key != VK_RETURN || text.GetLength() != 2) {
        CViewCutPage::OnKeyDown(key, repeat, flags);
        return;
    }
    // "03" gives 3 and so VK_F1 + 2, which is F3. Text that does not begin with a number gives 0,
    // falls outside 1 to 6 and is handled as Enter.
    const int number = std::atoi(text.GetString());
    if (number == 7 || number == 8) return;
    if (number < 1 || number > 6) {
        CViewCutPage::OnKeyDown(VK_RETURN, repeat, flags);
        return;
    }
    const UINT fkey = VK_F1 + static_cast<UINT>(number - 1);
    if (CWnd* grid = GetGridWindow()) {
        grid->SendMessage(WM_KEYDOWN, fkey, kWizardConfirm);
        return;
    }
    CViewCutPage::OnKeyDown(fkey, repeat, flags);
}

int CViewReport::OnStockChosen(int code, const StockPick* pick) {
    if ((code != 0x1000 && code != kNotAStock) || !pick) return 0;
    const StockInfo* shown = GetCurrentStock();
    // Market kinds are compared by their top hex digit: 0x1101 and 0x1201 both give 0x1000 and
    // count as the same kind. A page that shows no stock accepts any kind.
    const bool sameKind = !shown || (shown->m_code.m_wMarket & 0xF000) == (pick->code.m_wMarket & 0xF000);
    if (code == kNotAStock || sameKind) return HandleKeyDown(VK_RETURN, kWizardConfirm, 0);
    return 0x1000;
}

LRESULT CViewReport::SendPageMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* grid = GetGridWindow();
    return grid ? grid->SendMessage(message, wParam, lParam) : 0;
}

int CViewReport::ShowDefaultReport(int mode) {
    CStockParam& own = GetPageRequest();
    // The name is cleared in the page's own description, so the change lasts beyond this call; the
    // id 130 is set in the copy alone.
    std::memset(own.m_szName, 0, sizeof(own.m_szName));
    CStockParam report = own;
    report.m_lId = 130;
    if (mode != 1) {
        ShowRecordInReportPage(report, 0, TRUE);
        return 0;
    }
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!table) return 0;
    if (ops.show) ops.show(table, this, report);
    if (ops.request) ops.request(table);
    return 0;
}

LRESULT CViewReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // This comes before the general routing because Enter would otherwise be handled as a plain
    // key. When OpenWizardStock returns FALSE, the message carries on below.
    if (message == WM_KEYDOWN && wParam == VK_RETURN && lParam == kWizardConfirm && OpenWizardStock()) return 0;
    // As the shown sub-page of a unit the page takes answers through its
    // unit, which passes them to the other units of the page and back here.
    if (message == g_uMsgCommData) {
        auto* holder = dynamic_cast<CViewCutPage*>(GetParent());
        if (holder && holder->GetContentPage() == this) return CViewCutPage::WindowProc(message, wParam, lParam);
    }
    LRESULT result = 0;
    if (RouteTablePageMessage(this, message, wParam, lParam, result)) return result;
    return CViewCutPage::WindowProc(message, wParam, lParam);
}

LRESULT CViewReport::DispatchAnswer(WPARAM wParam, LPARAM lParam) {
    CWnd* table = GetMainTable();
    // Without a live table window the base page takes the answer, so it is not lost while the page
    // has no table.
    if (!table || !::IsWindow(table->GetSafeHwnd())) return CViewCutPage::DispatchAnswer(wParam, lParam);
    return table->SendMessage(g_uMsgCommData, wParam, lParam);
}

RequestPacket CViewReport::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    // The page's own request is built first and returned as the result; the table adds its
    // requests to the shared packet and code lists.
    RequestPacket own = CViewCutPage::BuildRequests(serial, codes, packets);
    const TableWindowOps& ops = GetTableWindowOps();
    if (CWnd* table = GetMainTable(); table && ::IsWindow(table->GetSafeHwnd()) && ops.appendRequests)
        ops.appendRequests(table, serial, packets, codes);
    return own;
}
