/*
 * Ranks the stocks of one block. ShowStockRecord writes a block index into the page request and
 * asks for data; BuildSortRequest packs that code with the sort kind and the visible rows;
 * OnRowsFilled then hands one stock to the linked views. The flag m_selectFirst links the two
 * ends, so that a new block moves the other views once and later refreshes leave them alone.
 */
#include "pages/ViewBlockSortReport.h"

#include <cstdio>
#include <cstring>

#include "comm/RequestMirror.h"
#include "data/StockInfo.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CViewBlockSortReport, CViewSortReport)

namespace {

constexpr int kBlockIndexKind = 14;

// Copies bytes, so the offset needs no alignment; the caller must keep the value inside the
// packet.
template <class T>
void Put(RequestPacket& p, size_t at, T value) {
    std::memcpy(p.data() + at, &value, sizeof value);
}

}  // namespace

bool IsBlockIndexMarket(WORD market) {
    // 0x110E passes; 0x100E fails for lack of an exchange.
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (market & 0x000F) == kBlockIndexKind;
}

RequestPacket CViewBlockSortReport::BuildSortRequest(int serial) {
    CNuvGridTableSpe* grid = GetGrid();
    if (!grid || !grid->GetRanking()) return {};
    RequestPacket p(kBlockRankingRequestSize, 0);
    Put<WORD>(p, 0, kBlockRankingRequest);
    p[2] = static_cast<BYTE>(serial);
    p[3] = 1 << 2;  // quotes
    Put<uint32_t>(p, 4, grid->GetRequestKey());
    Put<int16_t>(p, 16, 6);  // six 8-byte records follow
    const CStockParam& description = GetPageRequest();
    char code[32] = {};
    std::snprintf(code, sizeof code, "%s", description.m_code.GetCode().Left(6).GetString());
    // Fills bytes 20 to 51: up to six characters of the code, the rest zeros.
    std::memcpy(p.data() + 20, code, sizeof code);
    Put<WORD>(p, 52, static_cast<WORD>(grid->GetRanking()->kind));
    Put<WORD>(p, 54, static_cast<WORD>((static_cast<DWORD>(description.m_lKind) >> 24) & 0xFF));
    // The row is counted without the fixed ones: top row 12 under 2 fixed rows is sent as 10.
    Put<int16_t>(p, 56, static_cast<int16_t>(grid->GetTopLeftNonFixedCell().row - grid->GetFixedRowCount()));
    Put<int16_t>(p, 58, static_cast<int16_t>(RowsPerPage()));
    return p;
}

int CViewBlockSortReport::ShowStockRecord(const StockInfo* stock, DWORD) {
    if (!GetGrid() || !stock || !IsBlockIndexMarket(stock->m_code.m_wMarket)) return 0;
    CStockParam description = GetPageRequest();
    description.m_code = stock->m_code;
    SetPageRequest(description);
    RequestData();
    m_selectFirst = true;
    return 1;
}

LRESULT CViewBlockSortReport::SetPageStock(UINT key, const StockInfo* stock, int show, int) {
    return ShowStockInLinkedPanes(key, stock, show, 0);
}

void CViewBlockSortReport::OnRowsFilled() {
    if (!m_selectFirst) return;
    // Cleared before the stock is looked up, so an answer without rows uses up the selection too.
    m_selectFirst = false;
    CNuvGridTableSpe* grid = GetGrid();
    const StockInfo* stock = grid->GetCurrentStockInfo();
    if (!stock) stock = grid->GetRowStock(grid->GetFixedRowCount());
    if (!stock) return;
    // The linked views take the stock; the keyboard stays where it was.
    const HWND focus = ::GetFocus();
    GetRequestMirror().SendViewRequest(this, 13, stock, "");
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
}
