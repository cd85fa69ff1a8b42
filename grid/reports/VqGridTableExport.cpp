// CVqGridTable: the page's export writes the whole list, not the page on
// screen. A paged grid holds only the rows of its current page and has the
// quotes of the rows the trader has looked at, so the export shows the whole
// list as one page, asks for the quotes of all its stocks in one request
// (the server's sorted page over the whole list when the board is sorted by
// the server, else the visible-window request over every listed stock),
// waits for the answer without taking the trader's input, writes the rows,
// and puts the page, the focus and the list back as they were.
#include <algorithm>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/LocalDataChannel.h"
#include "data/StockInfo.h"
#include "comm/RequestSending.h"
#include "grid/GridColumn.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessagePump.h"

namespace {

constexpr int kHead = 20;

}  // namespace

int CVqGridTable::SaveToTextFile(const char* file, int kind, int unused) {
    if (kind == 2 || !m_pagedRows || !file || !*file) return CVqGridCtrl::SaveToTextFile(file, kind, unused);
    ShownRows shown;
    const bool complete = ShowWholeList(shown);
    // The rows are numbered in the list's order: by the 序 column, else by
    // a 序 field the file puts first.
    const int result = complete ? WriteTextExport(file, FindColumnIndex(10073) < 0) : FALSE;
    RestoreShownRows(shown);
    if (!complete) AfxMessageBox("导出失败：没有收到全部行的行情数据，文件未写出。");
    return result;
}

bool CVqGridTable::ShowWholeList(ShownRows& shown) {
    shown.pages = m_pages;
    shown.list = m_stockList;
    shown.focus = m_focusCell;
    if (m_refreshTimer && GetSafeHwnd()) KillTimer(m_refreshTimer);
    m_refreshTimer = 0;
    if (GetSafeHwnd()) SetRedraw(FALSE);
    m_wholeListShown = true;
    BuildSinglePage(static_cast<int>(m_stockList.size()));
    ShowRowRange(m_pages.GetCurrentPage());
    const int answered = m_answersFilled;
    if (!SendWholeListRequest()) return true;
    // Counted in sleeps, not by the program's clock (which tests may stop).
    constexpr int kStepMs = 5;
    for (unsigned waited = 0; m_answersFilled == answered; waited += kStepMs) {
        if (waited >= m_wholeListWaitMs) return false;
        AfxPumpMessagesExceptInput(kStepMs);
    }
    // A board sorted here (by name, code or a finance field) sorts the whole
    // list as it sorts a page.
    if (m_sortColumn >= 0 && GetColumn(m_sortColumn) && IsLocallySorted()) {
        SortCurrentPageLocally();
        ShowRowRange(m_pages.GetCurrentPage());
    }
    return true;
}

void CVqGridTable::RestoreShownRows(const ShownRows& shown) {
    m_wholeListShown = false;
    m_stockList = shown.list;
    m_pages = shown.pages;
    m_focusCell = shown.focus;
    ShowRowRange(m_pages.GetCurrentPage());
    if (GetSafeHwnd()) {
        SetRedraw(TRUE);
        Invalidate();
    }
    // The page on screen is asked for again, which also gives the server the
    // rows to push and restarts a sorted board's refresh.
    RefreshRequest(0, 0, 0, 0);
}

void CVqGridTable::BuildSinglePage(int total) {
    m_pages.m_fixedRows = GetFixedRowCount();
    m_pages.m_blockCount = 1;
    const int dataRows = std::max(1, total - GetFixedRowCount());
    m_pages.Build(std::max(total, GetFixedRowCount() + 1), dataRows, 1);
    m_pages.m_currentPage = 0;
}

int CVqGridTable::SendWholeListRequest() {
    switch (m_stockParam.GetListKind()) {
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400: break;
    default: return 0;  // not a list of stocks the server quotes
    }
    // Neither a quote server nor the local store: nobody would answer, and
    // the board shows no quotes beyond what it holds.
    if (!IsClassOpen(kServerClassQuotes) && GetLocalStoreHandle() == 0) return 0;
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    const bool serverSorted = m_sortColumn >= 0 && GetColumn(m_sortColumn) && !IsLocallySorted();
    std::vector<BYTE> packet;
    if (serverSorted) {
        int length = 0;
        BYTE* sorted = MakeSortedRequest(&length, serial, nullptr);
        if (sorted && length > 0) packet.assign(sorted, sorted + length);
        delete[] sorted;
    } else {
        std::vector<const StockInfo*> stocks;
        for (size_t i = static_cast<size_t>(GetFixedRowCount()); i < m_stockList.size(); ++i)
            if (m_stockList[i]) stocks.push_back(m_stockList[i]);
        const int n = static_cast<int>(stocks.size());
        if (n == 0 || n > 0x7FFF) return 0;
        // The visible-window request over every listed stock.
        packet.assign(static_cast<size_t>(28 + 8 * n), 0);
        StoreUnaligned<uint16_t>(packet.data(), 0x0E05);
        packet[2] = serial;
        StoreUnaligned<uint32_t>(packet.data() + 4, m_requestKey);
        StoreUnaligned(packet.data() + 8, stocks.front()->m_code);
        StoreUnaligned<int16_t>(packet.data() + 16, static_cast<int16_t>(n));
        StoreUnaligned<int16_t>(packet.data() + 18, static_cast<int16_t>(0x0E | GetColumnBits()));
        for (int i = 0; i < n; ++i) StoreUnaligned(packet.data() + kHead + 8 * i, stocks[static_cast<size_t>(i)]->m_code);
    }
    if (packet.empty()) return 0;
    RequestPackets packets;
    packets.packets.push_back(std::move(packet));
    return SendPackets(packets, serial, (serverSorted ? 2 : 1) | kRequestAtOnce, false) ? 1 : 0;
}
