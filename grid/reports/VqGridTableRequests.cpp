// CVqGridTable: building and sending the requests for the rows on screen.
//
// The visible-window request 0x0E05 lists the rows in view plus one (the
// row above, the header row at the top of the grid); the sorted page request
// 0x0203 asks the server for one page of the list sorted by a column. For
// the list named on the server (kind 0x400) the request holds its 16 fixed
// bytes, an i32 0, the 32-byte name and the values one after the other.
#include <algorithm>
#include <cstring>

#include "app/InfoRequests.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/FinanceRecord.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ByteReader.h"

namespace {

// Fixed head length of the packets built here: type at 0, serial at 2, op at 3, key at 4, a stock
// code slot at 8, count at 16 and option at 18. The 8-byte records follow at offset 20.
constexpr int kHead = 20;
constexpr double kInvalidFormulaValue = 2147483647.0;

// Bytes 8 to 15 are left untouched, so they stay zero from the caller's zero-filled buffer unless
// the caller stores a stock code there afterwards.
void WriteHeader(BYTE* packet, WORD type, BYTE serial, BYTE op, uint32_t key, int16_t count, int16_t option) {
    StoreUnaligned<uint16_t>(packet, type);
    packet[2] = serial;
    packet[3] = op;
    StoreUnaligned<uint32_t>(packet + 4, key);
    StoreUnaligned<int16_t>(packet + 16, count);
    StoreUnaligned<int16_t>(packet + 18, option);
}

// Copies the bytes into a new[] array that the caller owns and must release with delete[].
BYTE* Detach(std::vector<BYTE>& bytes, int* length) {
    *length = static_cast<int>(bytes.size());
    BYTE* packet = new BYTE[bytes.size()];
    std::memcpy(packet, bytes.data(), bytes.size());
    return packet;
}

// The value a server sort by 换手率 or 市盈率 needs for one stock.
float SortValueOf(const StockInfo* stock, int columnId) {
    if (!stock) return 0;
    const FinanceRecord* record = LookupFinanceRecord(stock->m_code);
    if (!record) return 0;
    double value = columnId == 10122 ? GetFinanceRatioValue(record, &stock->m_code)
                                     : GetFinanceFieldValue(record, 11195) * 1000.0;
    // The invalid marks are compared after scaling, so the scaled mark needs its own test: a field
    // value of 2147483647 arrives here as 2147483647000. All of them are sent as 0.
    if (value == kInvalidFormulaValue || value == -2147483648.0 || value == kInvalidFormulaValue * 1000.0) return 0;
    return static_cast<float>(value);
}

}  // namespace

// Maps the list kind to the kind number the sorted request sends and to the number of entries
// whose codes or values go with it. An unknown list kind returns FALSE and leaves both outputs
// unset, so callers must test the result first.
BOOL CVqGridTable::GetRequestScope(const CStockParam& param, int columnId, int* count, int* kind) {
    const int fixedRows = GetFixedRowCount();
    int entries = 0;
    switch (param.GetListKind()) {
    case 0x100:
    case 0x400: {
        // A market type with bit 0x40 is sent as 0x1300 plus its low four bits, so 0x42 gives
        // 0x1302. Other types pass unchanged, which is how kind 0x400 reaches MakeSortedRequest.
        const WORD type = param.m_code.m_wMarket;
        *kind = (type & 0x40) ? (0x1300 | (type & 0xF)) : type;
        // Entries are counted only for the two columns whose sort values travel with the request;
        // for other columns the count is 0.
        entries = (columnId == 10122 || columnId == 10124) ? static_cast<int>(m_stockList.size()) - fixedRows : 0;
        break;
    }
    case 0x200:
        *kind = 0x800;
        // This changes the grid's own list parameter as a side effect: bits 8 to 11 become 3 and
        // the rest stay, so 0x0215 turns into 0x0315.
        m_stockParam.m_lKind = (m_stockParam.m_lKind & ~0x0F00) | 0x300;
        entries = static_cast<int>(m_stockList.size()) - fixedRows;
        break;
    case 0x300:
        *kind = 0x800;
        entries = static_cast<int>(m_blockStockList.size()) - fixedRows;
        break;
    default:
        return FALSE;
    }
    *count = std::max(0, entries);
    return TRUE;
}

// Returns the main packet, owned by the caller, while additional packets go into packets. A null
// result therefore doesn't mean packets is empty. Only mode 0 adds the information path request.
BYTE* CVqGridTable::MakeRequest(int* total, BYTE serial, int* length, int mode,
                                std::vector<const StockInfo*>* collected, RequestPackets* packets) {
    *length = 0;
    if (total) *total = 0;
    if (mode == 0 && packets) AppendInfoPathRequest(serial, *packets);
    return MakeQuoteRequest(total, serial, length, mode, collected, packets);
}

void CVqGridTable::AppendInfoPathRequest(BYTE serial, RequestPackets& packets) {
    // The information path of the listed market, when one is configured.
    std::vector<BYTE> packet = MakeInfoTreeRequest(&m_stockParam.m_code, serial, 0x0502, "%s报表资讯路径",
                                                   static_cast<int32_t>(m_requestKey), nullptr, nullptr, nullptr,
                                                   "infopath.ini");
    // The three integers below fill bytes 24 to 35, so a shorter packet can't hold them and is
    // dropped.
    if (packet.size() < 36) return;
    const int32_t zero = 0, one = 1;
    std::memcpy(packet.data() + 24, &zero, 4);
    std::memcpy(packet.data() + 28, &zero, 4);
    std::memcpy(packet.data() + 32, &one, 4);
    packets.packets.push_back(std::move(packet));
}

// Chooses between the sorted page request and the visible-window request. A sort column without a
// current page is cleared and nothing is requested.
BYTE* CVqGridTable::MakeQuoteRequest(int* total, BYTE serial, int* length, int mode,
                                     std::vector<const StockInfo*>* collected, RequestPackets* packets) {
    if (m_sortColumn >= 0 && GetColumn(m_sortColumn)) {
        if (!m_pages.GetCurrentPage()) {
            m_sortColumn = -1;
            RedrawGrid();
            return nullptr;
        }
        if (IsLocallySorted()) {
            // Mode -2 skips the sort and keeps the present row order. Otherwise the sort has to
            // come first, because the window request below reads the rows in their new order.
            if (mode != -2) SortCurrentPageLocally();
            const int16_t sortColumn = m_sortColumn;
            // With the sort column at -1 the nested call falls through to the visible-window
            // request, which also ends the recursion after one level. The column is restored
            // afterwards so the grid remains sorted.
            m_sortColumn = -1;
            BYTE* packet = MakeQuoteRequest(total, serial, length, mode, collected, packets);
            m_sortColumn = sortColumn;
            return packet;
        }
        return MakeSortedRequest(length, serial, collected);
    }
    return MakeVisibleWindowRequest(length, serial, collected, packets);
}

BYTE* CVqGridTable::MakeVisibleWindowRequest(int* length, BYTE serial, std::vector<const StockInfo*>* collected,
                                             RequestPackets* packets) {
    if (m_stockList.empty()) return nullptr;
    const int first = GetTopVisibleRow() - 1;
    // With top row 5, last row 24 and 100 rows, first is 4 and count is 20. The increment below
    // adds the row above, giving 21 records for rows 4 to 24. Two column blocks would give 41.
    int count = std::min(GetLastVisibleRow(), GetRowCount() - 1) - first;
    if (count < 1) return nullptr;
    if (m_columnBlocks > 1) count *= m_columnBlocks;
    ++count;
    const int16_t option = static_cast<int16_t>(0x0E | GetColumnBits());

    if (m_stockParam.GetListKind() == 0x300) {
        std::vector<std::vector<BYTE>> made;
        // Stocks are split into one packet per server class. A class with no stock on screen makes
        // no packet, and a stock of another class is left out.
        for (int serverClass : {1, 2, 4, 5, 6}) {
            std::vector<const StockInfo*> stocks;
            for (int i = 0; i < count; ++i) {
                const StockInfo* stock = GetRowStock(first + i);
                if (stock && GetServerClassOfMarket(&stock->m_code) == serverClass) stocks.push_back(stock);
            }
            if (stocks.empty()) continue;
            const int k = static_cast<int>(stocks.size());
            // The count field says k + 1, so one zero record follows the stocks, and 8 more zero
            // bytes end the packet. Three stocks take 60 bytes: codes at 20 to 43, then 16 zero
            // bytes.
            std::vector<BYTE> packet(static_cast<size_t>(36 + 8 * k), 0);
            WriteHeader(packet.data(), 0x0E05, serial, 0, m_requestKey, static_cast<int16_t>(k + 1), 0);
            for (int i = 0; i < k; ++i) StoreUnaligned(packet.data() + kHead + 8 * i, stocks[static_cast<size_t>(i)]->m_code);
            // Here the collected stocks are grouped by server class, not in row order, and empty
            // rows are not included.
            if (collected) collected->insert(collected->end(), stocks.begin(), stocks.end());
            made.push_back(std::move(packet));
        }
        if (made.empty()) return nullptr;
        // The last packet becomes the return value and the earlier ones are handed over through
        // packets.
        std::vector<BYTE> last = std::move(made.back());
        made.pop_back();
        if (packets)
            for (auto& packet : made) packets->packets.push_back(std::move(packet));
        // Only the returned packet carries the option bits; the others keep option 0.
        StoreUnaligned<int16_t>(last.data() + 18, option);
        return Detach(last, length);
    }

    std::vector<BYTE> packet(static_cast<size_t>(28 + 8 * count), 0);
    WriteHeader(packet.data(), 0x0E05, serial, 0, m_requestKey, static_cast<int16_t>(count), option);
    bool privateSet = false;
    for (int i = 0; i < count; ++i) {
        const StockInfo* stock = GetRowStock(first + i);
        // Empty rows are collected as null too, so each position in the list still matches its
        // record in the packet. The record itself stays zero.
        if (collected) collected->push_back(stock);
        if (!stock) continue;
        StoreUnaligned(packet.data() + kHead + 8 * i, stock->m_code);
        // The first stock found in the window also goes into the head's code slot.
        if (!privateSet) {
            StoreUnaligned(packet.data() + 8, stock->m_code);
            privateSet = true;
        }
    }
    return Detach(packet, length);
}

// Builds a head, a 16-byte description of the page wanted, then the codes or the list name, and
// last the optional sort values. The length is counted in units of 8 bytes.
BYTE* CVqGridTable::MakeSortedRequest(int* length, BYTE serial, std::vector<const StockInfo*>* collected) {
    CGridColumn* column = GetColumn(m_sortColumn);
    int count = 0, kind = 0;
    if (!GetRequestScope(m_stockParam, column->m_id, &count, &kind)) {
        m_sortColumn = -1;
        RedrawGrid();
        return nullptr;
    }
    const int fixedRows = GetFixedRowCount();
    const GridPageEntry* current = m_pages.GetCurrentPage();
    // The page size comes from page 0 when there is one, so a current page with fewer rows doesn't
    // alter the size asked for.
    const GridPageEntry* sizing = m_pages.GetPage(0) ? m_pages.GetPage(0) : current;
    // Sort values are left out when the caller collects stocks.
    const bool withValues = (column->m_id == 10122 || column->m_id == 10124) && !collected;

    int fixedBody = 16;  // kind, first, page size, direction, reserved, column, count, reserved
    if (kind == 0x800) fixedBody += 8 * count;
    else if (kind == 0x400) fixedBody += 4 + 32;
    const int valueBytes = withValues ? 4 * count : 0;
    int units = 3;
    if (kind == 0x800) units = count + 3;
    else if (kind == 0x400) units = (fixedBody + valueBytes + 7) / 8;
    // For kind 0x800 with 5 entries and values, units is 8 + 3 = 11, while the 76 bytes of body
    // need 10. The packet is then 20 + 88 = 108 bytes, and the unused tail stays zero.
    if (withValues && kind != 0x400) units += (4 * count + 4 + 7) / 8;
    units = std::max(units, (fixedBody + valueBytes + 7) / 8);
    // The unit count is stored in a signed 16-bit field of the head, so a larger request is not
    // built.
    if (units > 0x7FFF) return nullptr;

    std::vector<BYTE> packet(static_cast<size_t>(kHead + 8 * units), 0);
    const BYTE op = (kind == 0x800 || kind == 0x400) ? 4 : 0;
    WriteHeader(packet.data(), 0x0203, serial, op, m_requestKey, static_cast<int16_t>(units),
                static_cast<int16_t>(0x06 | GetColumnBits()));
    BYTE* body = packet.data() + kHead;
    StoreUnaligned<int16_t>(body, static_cast<int16_t>(kind));
    // Page rows count the fixed rows, but the server's position doesn't: with one fixed row, first
    // row 31 is sent as 30.
    StoreUnaligned<int16_t>(body + 2, static_cast<int16_t>(current->firstRow - fixedRows));
    StoreUnaligned<int16_t>(body + 4, static_cast<int16_t>(sizing->lastRow - sizing->firstRow + 1));
    // The direction byte is inverted: 0 means ascending and 1 descending.
    body[6] = m_sortAscending == 0 ? 1 : 0;
    // Column 10126 is sorted under field 10059; other columns use their own id.
    StoreUnaligned<int32_t>(body + 8, column->m_id == 10126 ? 10059 : column->m_id);
    StoreUnaligned<int16_t>(body + 12, static_cast<int16_t>(count));
    BYTE* payload = body + 16;
    if (kind == 0x800) {
        for (int i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(fixedRows + i);
            // A missing stock leaves its 8-byte slot zero, so the codes after it keep their
            // places.
            const StockInfo* stock = at < m_blockStockList.size() ? m_blockStockList[at] : nullptr;
            if (stock) StoreUnaligned(payload + 8 * i, stock->m_code);
        }
        payload += 8 * count;
    } else if (kind == 0x400) {
        const CString name = m_stockParam.GetName32();
        // The integer before the name stays zero. At most 32 bytes are copied, so a name of full
        // length has no terminator, and a shorter one is padded with zeros.
        std::memcpy(payload + 4, name.GetString(), std::min<size_t>(32, static_cast<size_t>(name.GetLength())));
        payload += 36;
    }
    if (withValues)
        for (int i = 0; i < count; ++i)
            StoreUnaligned<float>(payload + 4 * i, SortValueOf(GetRowRecord(fixedRows + i), column->m_id));

    if (collected) {
        const int start = GetTopVisibleRow() - 1;
        for (int row = start; row < GetLastVisibleRow() - start && row < GetRowCount(); ++row)
            collected->push_back(GetRowStock(row));
    }
    return Detach(packet, length);
}

// Builds a request for an explicit list of stocks, one 8-byte code each, with null entries as zero
// records. An empty list, or one too long for the 16-bit count, gives null and length 0.
BYTE* CVqGridTable::BuildCodesRequest(const std::vector<const StockInfo*>& stocks, BYTE serial, int* length,
                                      uint32_t key, std::vector<const StockInfo*>* collected) {
    *length = 0;
    const int n = static_cast<int>(stocks.size());
    if (n == 0 || n > 0x7FFF) return nullptr;
    std::vector<BYTE> packet(static_cast<size_t>(kHead + 8 * n), 0);
    WriteHeader(packet.data(), 0x0201, serial, 0, key, static_cast<int16_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const StockInfo* stock = stocks[static_cast<size_t>(i)];
        if (collected) collected->push_back(stock);
        if (stock) StoreUnaligned(packet.data() + kHead + 8 * i, stock->m_code);
    }
    // A request for a single stock repeats its code in the head's code slot.
    if (n == 1 && stocks[0]) StoreUnaligned(packet.data() + 8, stocks[0]->m_code);
    return Detach(packet, length);
}

// ---- sending ------------------------------------------------------------------------

int CVqGridTable::SendPackets(RequestPackets& packets, BYTE serial, int flags, bool) {
    if (!GetActivePageHost()) return 0;  // nowhere to send: the packets are dropped
    m_requests.NoteFrom(packets.packets, 0);
    // The serial is passed as a signed value, so 200 arrives as -56.
    return RequestQuoteData(static_cast<signed char>(serial), packets.packets, GetVisibleRowStocks(), flags);
}

RequestStockList CVqGridTable::GetVisibleRowStocks() {
    // The stocks on screen go along as the code list the server pushes.
    RequestStockList codes;
    // Unlike the window request, this starts at the top visible row itself, without the row above,
    // and skips empty rows.
    const int last = GetLastVisibleRow();
    for (int row = GetTopVisibleRow(); row <= last; ++row)
        if (const StockInfo* stock = GetRowStock(row)) codes.push_back(const_cast<StockInfo*>(stock));
    return codes;
}

bool CVqGridTable::BuildRefreshRequest(BYTE serial, RequestPackets& packets) {
    int length = 0;
    BYTE* packet = MakeRequest(nullptr, serial, &length, 0, nullptr, &packets);
    // The main packet goes to the front, ahead of the information path and server class packets
    // that MakeRequest has already appended.
    if (packet && length > 0)
        packets.packets.insert(packets.packets.begin(), std::vector<BYTE>(packet, packet + length));
    delete[] packet;
    // The page that sends these for the grid may key them otherwise.
    m_requests.NoteFrom(packets.packets, 0);
    // This is also true when there was no main packet but an additional one was made.
    return !packets.packets.empty();
}

void CVqGridTable::RefreshRequest(int, int, int, int) {
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    RequestPackets packets;
    // Read before the build, because building can reset m_sortColumn to -1.
    const bool sorted = m_sortColumn >= 0 && GetColumn(m_sortColumn);
    if (BuildRefreshRequest(serial, packets)) SendPackets(packets, serial, sorted ? 2 : 1, true);
}

void CVqGridTable::SendTimedRefresh() {
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    RequestPackets packets;
    int length = 0;
    // Mode -1 leaves out the information path request; a locally sorted column is still re-sorted.
    BYTE* packet = MakeRequest(nullptr, serial, &length, -1, nullptr, &packets);
    if (packet && length > 0) packets.packets.emplace_back(packet, packet + length);
    delete[] packet;
    if (!packets.packets.empty()) SendPackets(packets, serial, 0x1802, false);
}

int CVqGridTable::RequestSorted(int, int, BOOL fallBack) {
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    RequestPackets packets;
    int length = 0;
    BYTE* packet = MakeRequest(nullptr, serial, &length, -1, nullptr, &packets);
    if (packet && length > 0) packets.packets.emplace_back(packet, packet + length);
    // The result is noted before delete[], since the pointer must not be used after it.
    const bool made = packet != nullptr;
    delete[] packet;
    if (!made) {
        // The failed attempt may have cleared the sort column, in which case this refresh asks for
        // the visible window instead. The return value is still 0.
        if (fallBack) RefreshRequest(-1, -1, 1, 0);
        return 0;
    }
    return SendPackets(packets, serial, 2, false);
}

// ---- stock collection -----------------------------------------------------------------

int CVqGridTable::CollectRowStocks(std::vector<const StockInfo*>& list) {
    CGridColumn* column = GetColumn(m_sortColumn);
    // The stock list is taken whole, fixed entries included, when the sort column needs no
    // different order; otherwise the stocks are read from the grid rows. Both append to list, and
    // the returned size includes what it already held.
    if (m_sortColumn < 0 || !column || column->m_id == m_sortState.fieldId || m_codeListReplaced) {
        list.insert(list.end(), m_stockList.begin(), m_stockList.end());
    } else {
        for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) list.push_back(GetRowStock(row));
    }
    return static_cast<int>(list.size());
}

std::vector<StockInfo*> CVqGridTable::GetRowStocks(int mode) {
    std::vector<StockInfo*> stocks;
    if (mode != 2) return stocks;
    const int first = GetTopVisibleRow() - 1;
    int count = GetLastVisibleRow() - first;
    const int listSize = static_cast<int>(m_stockList.size());
    // A window of three rows or fewer at the top is widened to 30, or to the list size if that is
    // smaller. The loop includes its upper bound, so up to 31 entries are visited; nulls and
    // positions outside the list are skipped.
    if (first == 0 && count <= 3) count = std::min(30, listSize);
    for (int i = 0; count > 0 && i <= count; ++i)
        if (first + i >= 0 && first + i < listSize && m_stockList[static_cast<size_t>(first + i)])
            stocks.push_back(m_stockList[static_cast<size_t>(first + i)]);
    return stocks;
}

// Mode 1 takes all rows, mode 2 the window in view, and any other mode the selected rows.
int CVqGridTable::CollectStocks(std::vector<const StockInfo*>& list, int mode) {
    if (mode == 1) return CollectRowStocks(list);
    if (mode == 2) {
        const int first = GetTopVisibleRow() - 1;
        int count = GetLastVisibleRow() - first;
        const int listSize = static_cast<int>(m_stockList.size());
        if (first == 0 && count <= 3) count = std::min(30, listSize);
        if (count <= 0) return 0;
        // These members record the window asked for: top row 11 and last row 30 give first 10,
        // last 30 and 21 rows. Null stocks are kept, so list positions match rows. An empty window
        // returns earlier and leaves the members unchanged.
        m_firstRequestedRow = first;
        m_lastRequestedRow = first + count;
        if (m_lastRequestedRow > GetRowCount() && m_lastRequestedRow > listSize) m_lastRequestedRow = listSize;
        m_requestedRowCount = count + 1;
        for (int i = 0; i < m_requestedRowCount; ++i) list.push_back(GetRowRecord(first + i));
        return static_cast<int>(list.size());
    }
    bool any = false;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        // The first column after the fixed ones stands for the whole row when testing the
        // selection; if all columns are fixed, column 0 does.
        const int column = GetFixedColumnCount() < GetColumnCount() ? GetFixedColumnCount() : 0;
        if (GetItemState(row, column) & GVIS_SELECTED) {
            list.push_back(GetRowStock(row));
            any = true;
        }
    }
    if (!any) return 0;
    if (mode != 5) RedrawGrid();
    return static_cast<int>(list.size());
}

void CVqGridTable::SortCurrentPageLocally() {
    const GridPageEntry* page = m_pages.GetCurrentPage();
    CGridColumn* column = GetColumn(m_sortColumn);
    if (!page || !column) return;
    const int first = std::max(page->firstRow, 0);
    // The end is exclusive and clamped to the list: page rows 1 to 30 sort the range from 1 up to,
    // but not including, 31.
    const int end = std::min(page->lastRow + 1, static_cast<int>(m_stockList.size()));
    if (end - first < 2) return;
    const int id = column->m_id;
    auto key = [id](const StockInfo* stock) -> CString {
        if (!stock) return CString();
        return id == 10047 ? stock->GetName() : stock->GetCode();
    };
    const bool ascending = m_sortAscending != 0;
    // Only this page's part of m_stockList is reordered. Both directions use strict comparisons,
    // as the sort requires, so equal stocks keep their order either way.
    std::stable_sort(m_stockList.begin() + first, m_stockList.begin() + end,
                     [&](const StockInfo* a, const StockInfo* b) {
                         // Ids from 11151 up compare as finance numbers, with a missing stock as
                         // 0. Lower ids compare text byte by byte, the name for 10047 and the code
                         // otherwise, with a missing stock as an empty string.
                         if (id >= 11151) {
                             const double va = a ? GetFinanceFieldValue(LookupFinanceRecord(a->m_code), id) : 0;
                             const double vb = b ? GetFinanceFieldValue(LookupFinanceRecord(b->m_code), id) : 0;
                             return ascending ? va < vb : vb < va;
                         }
                         const int order = std::strcmp(key(a), key(b));
                         return ascending ? order < 0 : order > 0;
                     });
    ShowRowRange(page);
}
