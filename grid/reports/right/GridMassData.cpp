/*
 * Lists large orders for the market of the page's current stock, one row per order with time,
 * name, price, size and number of trades. Building a request clears the table; its answer replaces
 * the rows and pushes add to them, both filtered by the class bounds in m_setting. Each row rests
 * on its own StockInfo copy in m_orderStocks, whose address is the key of the row's values, so
 * rows and copies must go together. ShowOrderRows then sizes, sorts and redraws the table. Opening
 * a row leads back to the page through the stock table's own entry.
 */
#include "grid/reports/right/GridMassData.h"

#include <algorithm>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/RequestSerial.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "grid/GridColumn.h"
#include "grid/reports/TradeMinute.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/ByteReader.h"
#include "platform/ui/Menu.h"

namespace {

constexpr int kTimeColumn = 11000;
constexpr int kNameColumn = 10047;
constexpr int kPriceColumn = 10049;
constexpr int kSizeColumn = 10052;
constexpr int kTradesColumn = 11006;
constexpr SHORT kRightTableFont = 2023;  // "右边小图表格字体"
constexpr WORD kBlockIndexMarket = 0x1400;
constexpr int kBlockListPage = 130;
// Serves twice: the class bounds are in hundreds of lots, and the push filter counts 100 shares as
// a lot.
constexpr int kHundred = 100;
constexpr UINT kPanelMenu = 26007;
constexpr UINT kBackMenu = 31906;

ResultCell Cell(const CString& text) {
    ResultCell cell;
    cell.number = text;
    return cell;
}

// A size text always starting with the mark.
CString Marked(CString text, char mark) {
    if (text.IsEmpty()) return CString(mark);
    // The first character is replaced, not kept, so the text must arrive with a mark or blank of
    // its own; a digit in that place would be lost.
    return CString(mark) + text.Mid(1);
}

CString PriceText(const StockInfo& stock, int32_t price) {
    // A unit below 1 is raised to 1, so the formatter is not given 0 or a negative unit.
    const LONG unit = std::max(1, GetPriceUnitOfCode(&stock.m_code));
    return FormatSignedLongText(price, stock.m_lPrevClose, unit, static_cast<SHORT>(GetPriceDecimalsEx(&stock.m_code)), 0);
}

}  // namespace

CGridMassData::CGridMassData() {
    m_style |= 0x80000;
    m_sectionName = "[个股-右小图单]";
    // No market has been asked for yet, so the first market change is not taken in BuildRequest
    // for a repeat of the same market.
    m_setting.market = -1;
    ReadMassClass(m_setting.classBegin, m_setting.classEnd);
}

CGridMassData::~CGridMassData() {
    if (m_registered) UnregisterOpenDialog(m_registered);
}

// The new bounds filter later answers and pushes at once, but rows already shown stay until the
// next request. The end is exclusive, and a begin of 0 stops requests altogether.
void CGridMassData::SetClass(int begin, int end) {
    m_setting.classBegin = static_cast<int16_t>(begin);
    m_setting.classEnd = static_cast<int16_t>(end);
}

CFont* CGridMassData::GetCustomFont() {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(kRightTableFont);
    // The font still belongs to the environment item, so the caller must not delete it.
    return item ? item->font.get() : nullptr;
}

void CGridMassData::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    for (int id : {kTimeColumn, kNameColumn, kPriceColumn, kSizeColumn, kTradesColumn}) AddColumn(id);
    // The name column places itself first; the time leads this table.
    const auto time = std::find_if(m_columns.begin(), m_columns.end(),
                                   [](const CGridColumn* column) { return column && column->m_id == kTimeColumn; });
    // Moves the time to the front and keeps the others in order: name, time, price becomes time,
    // name, price. The column index is rebuilt afterwards because the positions have changed.
    if (time != m_columns.end()) std::rotate(m_columns.begin(), time, time + 1);
    RebuildColumnIndex();
}

// ---- window --------------------------------------------------------------------------

int CGridMassData::OnCreate(LPCREATESTRUCT createStruct) {
    if (CGridReportAnalysisBase::OnCreate(createStruct) == -1) return -1;
    m_registered = GetSafeHwnd();
    RegisterOpenDialog(m_registered);
    // The window asks for its data through this timer a little after it is made; OnTimer stops it
    // at the first tick.
    m_refreshTimer = SetTimer(kRefreshTimerId, kRefreshDelayMs);
    return 0;
}

void CGridMassData::OnDestroy() {
    if (m_refreshTimer) KillTimer(m_refreshTimer);
    m_refreshTimer = 0;
    if (m_registered) UnregisterOpenDialog(m_registered);
    m_registered = nullptr;
    CGridReportAnalysisBase::OnDestroy();
}

void CGridMassData::OnTimer(UINT_PTR id) {
    // A zero m_refreshTimer catches a tick that was still queued when the timer was stopped.
    if (id != kRefreshTimerId || !m_refreshTimer) {
        CGridReportAnalysisBase::OnTimer(id);
        return;
    }
    // The timer fires once: a tick that finds the window hidden or its page frame inactive is used
    // up and not repeated.
    KillTimer(m_refreshTimer);
    m_refreshTimer = 0;
    if (!IsWindowVisible()) return;
    // Only the table of the active page frame asks again.
    CPageHostFrame* own = GetParentChildFrame();
    if (own && own != GetActivePageHost()) return;
    RefreshRequest(-1, -1, kModeTimer, 0);
}

// ---- the request ---------------------------------------------------------------------

void CGridMassData::ClearOrderRows() {
    // The row values go first, because they are keyed by the addresses of the copies freed next.
    ClearResults(true, -1);
    m_orderStocks.clear();
}

BYTE* CGridMassData::BuildRequest(const StockInfo* stock, BYTE serial, int* length, int mode) {
    if (length) *length = 0;
    if (m_setting.classBegin == 0 || !stock) return nullptr;
    const WORD market = stock->m_code.m_wMarket;
    // Moving to another stock of the same market needs no new list, so the rows stay. Other modes,
    // such as the timer's, ask again even for the same market.
    if (mode == kModeMarketChange && static_cast<int16_t>(market) == m_setting.market) return nullptr;
    // From here on the old rows are gone, whether or not an answer arrives.
    ClearOrderRows();
    GridSetup setup;
    setup.flags = 0x100000;
    setup.rowCount = 0;
    SetupGrid(setup);
    RedrawGrid();
    std::memset(m_setting.answerBlock, 0, sizeof m_setting.answerBlock);
    m_setting.requestMark = 1;
    // Keeps the stock's own market for the comparison above; the packet's copy of the setting gets
    // the converted market instead.
    m_setting.market = static_cast<int16_t>(market);

    MassRequest request{};
    request.type = kMassRequestType;
    request.serial = serial;
    request.key = GetRequestKey();
    request.code = stock->m_code;
    // Counts what follows the first 20 bytes in units of 8 bytes, so it follows the size of
    // MassRequest by itself.
    request.count = static_cast<int16_t>((sizeof request - 20) / 8);
    request.setting = m_setting;
    request.setting.market = MassRequestMarket(market);
    // Handed to the caller, who must release it with delete[], as RefreshRequest does.
    BYTE* packet = new BYTE[sizeof request];
    std::memcpy(packet, &request, sizeof request);
    if (length) *length = static_cast<int>(sizeof request);
    return packet;
}

BYTE* CGridMassData::MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>*,
                                 RequestPackets*) {
    if (total) *total = 0;
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    // Builds the packet for the caller to send, while RefreshRequest builds and sends it itself.
    // Without an active page the null stock gives no packet.
    return BuildRequest(page ? page->PageChartHost()->GetCurrentStock() : nullptr, serial, length, mode);
}

void CGridMassData::RefreshRequest(int, int, int mode, int) {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    const StockInfo* stock = page ? page->PageChartHost()->GetCurrentStock() : nullptr;
    if (!stock) return;
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    int length = 0;
    BYTE* packet = BuildRequest(stock, serial, &length, mode);
    if (!packet) return;
    RequestPacketList packets;
    if (length > 0) packets.emplace_back(packet, packet + length);
    delete[] packet;
    if (packets.empty()) return;
    // Noted before sending, so that HandleAnswer can match the answer against m_requests when it
    // comes.
    m_requests.NoteFrom(packets, 0);
    // The page's own codes go along, so that its pushes go on.
    RequestStockList codes;
    frame->CollectPageRequests(codes, serial);
    RequestQuoteData(static_cast<signed char>(serial), packets, codes, 2);
}

// ---- answers and pushes ----------------------------------------------------------------

void CGridMassData::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // The type and the key together end at byte 8, so anything shorter cannot be read.
    if (length < 8) return;
    const uint16_t type = LoadUnaligned<uint16_t>(answer);
    const uint32_t key = LoadUnaligned<uint32_t>(answer + 4);
    // Pushes belong to no request of this table: they are known by their fixed key and do not go
    // through m_requests, while an answer must carry this grid's own key.
    if (type == kMassPushType && key == kMassPushKey) {
        TakeMassPush(answer, length);
        return;
    }
    if (type == kMassRequestType && key == GetRequestKey() && m_requests.Takes(answer, static_cast<size_t>(length)))
        TakeMassAnswer(answer, length);
}

RowValueMap* CGridMassData::AddOrderRow(const StockCode& code, int minute, int32_t price) {
    const StockInfo* known = FindStock(&code, false);
    if (!known) return nullptr;
    // A copy for each order lets one stock fill several rows, since the values are keyed by
    // address. The unique_ptr keeps that address when the vector grows. A stock that is not in the
    // table gives null and adds nothing.
    m_orderStocks.push_back(std::make_unique<StockInfo>(*known));
    const StockInfo& copy = *m_orderStocks.back();
    RowValueMap& values = GetOrCreateRowValues(&copy);
    TradingPeriods periods;
    // Without trading periods for the market the time cell stays empty, but the row is still
    // added.
    if (GetTradingPeriods(copy.m_code.m_wMarket, periods)) values[kTimeColumn] = Cell(FormatTradeMinute(minute, periods));
    values[kPriceColumn] = Cell(PriceText(copy, price));
    return &values;
}

void CGridMassData::ShowOrderRows() {
    GridSetup setup;
    setup.flags = 0x1100000;
    setup.rowCount = static_cast<int>(m_orderStocks.size());
    SetupGrid(setup);
    const int fixedRows = GetFixedRowCount();
    // A focus still on a data row is kept; otherwise it moves to the last row, or to the first
    // place below the header when there are no rows.
    if (m_focusCell.row < fixedRows || m_focusCell.row >= GetRowCount())
        m_focusCell = CellId{std::max(fixedRows, GetRowCount() - 1), GetFixedColumnCount()};
    SetCurrentPage(-1, TRUE);
    // Pushed orders are appended at the end, so sorting is what puts them in their place by time.
    SortByColumn(kTimeColumn);
    RedrawGrid();
}

void CGridMassData::TakeMassAnswer(const BYTE* answer, int length) {
    if (!answer || length < kMassAnswerHead) return;
    if (LoadUnaligned<uint16_t>(answer) != kMassRequestType) return;
    const int32_t count = LoadUnaligned<int32_t>(answer + kMassAnswerCount);
    // The records counted must all lie in what arrived.
    if (count < 1 || count > (length - kMassAnswerHead) / static_cast<int>(sizeof(MassAnswerRecord))) return;
    // Kept until BuildRequest zeroes it for the next request.
    std::memcpy(m_setting.answerBlock, answer + kMassAnswerBlock, sizeof m_setting.answerBlock);
    ClearOrderRows();
    // A class from 5 to 10 admits 500 to 999 lots. The filter runs here as well, so records
    // outside the class make no row.
    const int low = m_setting.classBegin * kHundred, high = m_setting.classEnd * kHundred;
    for (int32_t i = 0; i < count; ++i) {
        const auto record =
            LoadUnaligned<MassAnswerRecord>(answer + kMassAnswerHead + static_cast<size_t>(i) * sizeof(MassAnswerRecord));
        if (record.lots < low || record.lots >= high) continue;
        RowValueMap* values = AddOrderRow(record.code, record.minute, record.price);
        if (!values) continue;
        (*values)[kSizeColumn] = Cell(Marked(FormatSignedLongText(record.lots, 0, 1, 0, 0), '+'));
        // A count outside this range leaves the cell empty instead of showing a number.
        if (record.trades >= 1 && record.trades <= 999998)
            (*values)[kTradesColumn] = Cell(FormatSignedLongText(record.trades, 0, 1, 0, 0));
    }
    ShowOrderRows();
}

void CGridMassData::TakeMassPush(const BYTE* packet, int length) {
    if (!packet || length < kMassPushHead) return;
    if (LoadUnaligned<uint16_t>(packet) != kMassPushType || LoadUnaligned<uint32_t>(packet + 4) != kMassPushKey) return;
    const int16_t count = LoadUnaligned<int16_t>(packet + kMassPushCount);
    if (count < 1 || count > (length - kMassPushHead) / static_cast<int>(sizeof(MassPushRecord))) return;
    const int low = m_setting.classBegin * kHundred, high = m_setting.classEnd * kHundred;
    bool counted = false;
    for (int i = 0; i < count; ++i) {
        const auto record =
            LoadUnaligned<MassPushRecord>(packet + kMassPushHead + static_cast<size_t>(i) * sizeof(MassPushRecord));
        // The filter takes 100 shares as a lot for each stock, while the size shown below uses the
        // stock's own lot: 150000 shares pass as 1500 lots, but show as 300 for a lot of 500.
        const int64_t lots = record.shares / kHundred;
        if (lots < low || lots >= high) continue;
        counted = true;
        RowValueMap* values = AddOrderRow(record.code, record.minute, record.price);
        if (!values) continue;
        const StockInfo& copy = *m_orderStocks.back();
        LONG lot = 1;
        // In this market group the lot stays 1, so the size is the record's count undivided.
        if ((copy.m_code.m_wMarket & 0xF000) != 0x4000) {
            lot = GetLotSizeOfCode(&copy.m_code, 0);
            if (lot <= 0) lot = kHundred;
        }
        // The size takes the price's colour.
        const CString price = (*values)[kPriceColumn].number;
        const char sign = price.IsEmpty() ? '+' : price[0];
        (*values)[kSizeColumn] =
            Cell(Marked(FormatSignedLongText(static_cast<LONG>(record.shares / static_cast<uint32_t>(lot)), 0, 1, 0, 0), sign));
    }
    // Orders that arrive while the window is hidden are still stored; the table takes them in at
    // the next ShowOrderRows, unless a request clears them first.
    if (counted && GetSafeHwnd() && IsWindowVisible()) ShowOrderRows();
}

// ---- opening a row ------------------------------------------------------------------------

void CGridMassData::OnLButtonDblClk(UINT flags, CPoint point) {
    // With VK_RETURN as flags the row is opened from the keyboard and the point means nothing, so
    // the header test is skipped.
    if (flags != VK_RETURN) {
        const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
        if (cell.row >= 0 && cell.row < GetFixedRowCount()) return;
    }
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) {
        if (flags != VK_RETURN) CVqGridCtrl::OnLButtonDblClk(flags, point);
        return;
    }
    OpenRowStock(stock);
}

void CGridMassData::OpenRowStock(const StockInfo* stock) {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) return;
    // The low four bits are ignored, so 0x1400 to 0x140F count as block indexes, which open a list
    // page instead of a stock.
    if ((stock->m_code.m_wMarket & 0xFFF0) == kBlockIndexMarket) {
        const CString name = stock->GetName();
        CStockParam list;
        list.m_lId = kBlockListPage;
        list.m_lKind = GetEnvironment()->IsBlockName(name) ? 0x8300 : 0x8200;
        list.m_code.m_wMarket = stock->m_code.m_wMarket;
        list.SetName32(name.Left(32));
        page->ShowPageDescription(list, FALSE, TRUE);
        return;
    }
    // The row holds a copy: the page takes the stock table's own entry.
    StockInfo* entry = FindStock(&stock->m_code, false);
    // ClearOrderRows frees the copies at the next request, and a page still holding one would be
    // left with a dangling pointer. A stock no longer found opens nothing.
    if (entry) page->ShowStockInPage(entry, TRUE);
}

// ---- menus -------------------------------------------------------------------------------

void CGridMassData::OnRButtonUp(UINT flags, CPoint point) {
    const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    // The validity test comes first because a click outside the cells may give a negative row,
    // which would otherwise pass for the header.
    const bool onHeader = IsValidCell(cell.row, cell.col) && cell.row < GetFixedRowCount();
    auto* page = dynamic_cast<CPageHostView*>(m_hostWindow);
    if (onHeader || !page || !::IsWindow(page->PageWindow()->GetSafeHwnd())) {
        CVqGridTable::OnRButtonUp(flags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    // With no data rows there is no stock to act on, so the block menu is shown.
    if (GetRowCount() > GetFixedRowCount()) page->BuildStockContextMenu(0, screen, 0);
    else page->BuildBlockContextMenu(kBackMenu, screen);
}

void CGridMassData::OnDataContextMenu(CPoint point) {
    CMenu menu;
    if (!menu.LoadMenu(kPanelMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    CPageHostFrame* frame = GetActivePageHost();
    if (!popup || !frame) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu needs screen coordinates, and the frame is its owner, so the chosen command goes to
    // the frame and not to this grid.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, frame);
    menu.DestroyMenu();
}
