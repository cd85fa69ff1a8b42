/*
 * Ties a quote grid to the stocks of its rows, to the page around it and to its server requests.
 * The stock list runs parallel to the grid rows, with null entries standing for the fixed rows,
 * and feeds row moves and block files, while the current stock is read from the cells. Window
 * messages enter through WindowProc, which picks out answers, refresh requests and grid commands
 * before the base class sees the rest. Timers drive delayed fills, redraws, refreshes and
 * auto-scroll. Keys and clicks are offered to parents, hosts or the active page.
 */
#include "grid/reports/VqGridTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/ScreenshotGate.h"
#include "app/ServerCapability.h"
#include "app/ui/PageOpening.h"
#include "chart/panels/DefRightBase.h"
#include "chart/framework/PageAskAgain.h"
#include "chart/framework/PageHostFrame.h"
#include "data/BlockFileReaders.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/PageHostView.h"
#include "platform/AtomicFile.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Messages.h"

IMPLEMENT_DYNCREATE(CVqGridTable, CWnd)

namespace {

// The waiting flag StopWaiting clears, and the auto-scroll tick count.
bool g_waitingForAnswer = false;
int g_autoScrollTicks = 0;

constexpr UINT kRequestMessage = WM_USER + 100;
constexpr UINT kBackMenu = 31906;  // "返回（&B）"
constexpr UINT kAutoScrollOption = 26165;  // "自动换页时间", seconds

// Windows returns the same id for the same string to every caller, so sender and receiver need to
// share only the text; the static keeps it to one registration.
UINT ParentNotifyMessage() {
    static const UINT id = RegisterWindowMessage("NUV_PARENT_MSG");
    return id;
}

// Parents that are offered a key before the grid acts on it.
bool OffersKeysTo(CWnd* parent) {
    if (!parent) return false;
    // Walking up the base classes by name also accepts a parent whose class derives from one of
    // the four below.
    for (const CRuntimeClass* cls = parent->GetRuntimeClass(); cls; cls = cls->m_pBaseClass) {
        const char* name = cls->m_lpszClassName;
        if (!std::strcmp(name, "CVqSplitterWnd") || !std::strcmp(name, "CNuvTabCtrl") ||
            !std::strcmp(name, "CDefRightBase") || !std::strcmp(name, "CNuvBaseDialog"))
            return true;
    }
    return false;
}

}  // namespace

CVqGridTable::CVqGridTable() : CVqGridCtrl(0, 0, 0, 0) {
    m_stockParam.Zero();
    // The key object is a member, not the window itself: the window keeps
    // its own entry in the handle registry.
    m_requestKey = handles::Register(&m_requestKey);
    // Needs the key registered just above; the destructor releases that key again.
    m_requests.SetOwnerKey(m_requestKey);
    // The lambda holds a bare this, so it must not be called once the grid is gone.
    AskAgainWithPage(m_requests, [this]() -> CWnd* { return this; });
}

void CVqGridTable::NoteRequest(const BYTE* packet, int length, const RequestPackets* further) {
    // The request's own packet is noted before the further ones. A null or empty packet is
    // skipped, but the further packets are still noted.
    if (packet && length > 0) m_requests.Note(packet, static_cast<size_t>(length));
    if (further) m_requests.NoteFrom(further->packets, 0);
}

CVqGridTable::~CVqGridTable() {
    // The hold is given back only when this grid has taken it.
    if (m_holdsScreenshot) ReleaseScreenshot();
    StopWaiting();
    ClearStockList();
    RemoveColumns(-1, -1);
    handles::Release(m_requestKey);
}

int CVqGridTable::OnCreate(LPCREATESTRUCT createStruct) { return CVqGridCtrl::OnCreate(createStruct) == -1 ? -1 : 0; }

void CVqGridTable::OnDestroy() {
    CVqGridCtrl::OnDestroy();
    // The loop runs over the addresses of the members so that the ids themselves are zeroed and a
    // later check does not take a dead timer for a running one.
    for (UINT_PTR* timer : {&m_redrawTimer, &m_fillTimer, &m_refreshTimer}) {
        if (*timer) KillTimer(*timer);
        *timer = 0;
    }
    // The auto-scroll timer has a fixed id and no member in the loop above, so it is stopped
    // separately.
    StartAutoScroll(-1);
}

BOOL CVqGridTable::StopWaiting() {
    // The flag is shared by all grids of the program, so a call from one grid, its destructor
    // included, clears it for the others too.
    g_waitingForAnswer = false;
    return TRUE;
}

// The option word is the flags word of the quote server's login answer,
// which the frame's login handling stores as the server capability word.
WORD CVqGridTable::GetLoginOptionWord() { return GetServerCapabilityWord(); }
void CVqGridTable::SetLoginOptionWord(WORD word) { SetServerCapabilityWord(word); }

void CVqGridTable::ApplyHeadPrevClose(const BYTE* head, LONG* entryPrevClose, WORD options) {
    // The head's previous close is taken over only when option bit 0x4000 is set.
    if (!(options & 0x4000) || !entryPrevClose || !head) return;
    LONG prevClose;
    std::memcpy(&prevClose, head + 16, sizeof prevClose);  // head offset 24, counted after the code
    // A zero in the head leaves the stored close alone, so a known value is not wiped.
    if (prevClose != 0 && prevClose != *entryPrevClose) *entryPrevClose = prevClose;
}

const void* CVqGridTable::ChangeStyle() { return &GetEnvironment()->m_reportTipBack; }

// ---- stocks of rows -------------------------------------------------------

const StockInfo* CVqGridTable::GetRowRecord(int index) const {
    if (index < 0 || index >= static_cast<int>(m_stockList.size())) return nullptr;
    return m_stockList[static_cast<size_t>(index)];
}

// Reads the stock pointer from the param of the cell in column 10047, or in 10058 when the first
// is not found. The first cell found decides, even if its param is null. A grid showing neither
// column gives null, whatever the stock list holds.
const StockInfo* CVqGridTable::GetRowStock(int row) {
    if (row < 1) return nullptr;
    for (int id : {10047, 10058}) {
        const int column = FindColumnIndex(id);
        if (column < 0) continue;
        if (CGridCell* cell = GetCell(row, column)) return reinterpret_cast<const StockInfo*>(cell->param);
    }
    return nullptr;
}

const StockInfo* CVqGridTable::GetCurrentStockInfo() {
    const StockInfo* stock = nullptr;
    // The focused row comes first; the selection anchor's row is asked only when the focus is
    // invalid or yields no stock.
    if (IsValidCell(m_focusCell.row, m_focusCell.col)) stock = GetRowStock(m_focusCell.row);
    if (!stock && IsValidCell(m_selectionAnchor.row, m_selectionAnchor.col))
        stock = GetRowStock(m_selectionAnchor.row);
    return stock;
}

const void* CVqGridTable::GetCurrentStock() {
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return nullptr;
    // The record lives in a member, so the returned pointer stays with the grid and the next call
    // overwrites what it points to.
    m_currentStockRecord = stock->ToRecord();
    return &m_currentStockRecord;
}

void CVqGridTable::ClearStockList() { m_stockList.clear(); }

void CVqGridTable::ResetStockList() {
    ClearStockList();
    // One null per fixed row makes a list index equal to its grid row. SetStockPointers and
    // MoveRow rely on this.
    m_stockList.assign(static_cast<size_t>(GetFixedRowCount()), nullptr);
    m_ownStockRow = -1;
}

void CVqGridTable::SetStockPointers(StockInfo* const* stocks, int count) {
    ResetStockList();
    for (int i = 0; i < count; ++i) {
        StockInfo* stock = stocks[i];
        // Only the first match counts. The list size before the push is the stock's row: with one
        // fixed row, a match at i = 2 gives row 3.
        if (m_ownStockRow == -1 && stock &&
            std::memcmp(&stock->m_code, &m_stockParam.m_code, sizeof(StockCode)) == 0)
            m_ownStockRow = static_cast<int>(m_stockList.size());
        // Null stocks are appended too, so the rows after them keep their numbers. The list stores
        // the pointers without owning the stocks.
        m_stockList.push_back(stock);
    }
}

int CVqGridTable::SetStockParam(const CStockParam*, void*) {
    // Both arguments are unused here; the call only refreshes the layout.
    RefreshLayout(FALSE);
    return TRUE;
}

int CVqGridTable::MoveRow(int source, int target, void*) {
    const int size = static_cast<int>(m_stockList.size());
    // Both positions are list indexes counting the fixed rows, and both must exist already, so a
    // move past the last row is refused.
    if (source == target || source < 0 || target < 0 || source >= size || target >= size) return 0;
    StockInfo* moved = m_stockList[static_cast<size_t>(source)];
    // A null entry, such as that of a fixed row, cannot be moved.
    if (!moved) return 0;
    m_stockList.erase(m_stockList.begin() + source);
    // The stock lands in front of the one that stood at target. The erase shifts later entries
    // down by one, hence target - 1 when moving down: in [null, A, B, C], moving 1 to 3 gives
    // [null, B, A, C]. Moving a row to the next index therefore changes nothing.
    m_stockList.insert(m_stockList.begin() + (source < target ? target - 1 : target), moved);
    const LONG kind = m_stockParam.GetListKind();
    const CString name = m_stockParam.GetName32();
    // Only named lists of these two kinds are saved; in other lists the new order lives in memory
    // alone.
    if ((kind == 0x200 || kind == 0x300) && !name.IsEmpty()) {
        // The block file is replaced in one step: a failed write keeps the
        // old member list instead of an emptied file.
        CAtomicFile file;
        // When the file cannot be opened the move still stands in the list and on screen.
        if (file.Open(BlockMemberFilePath(name))) {
            file.Write(&kBlockFileMarker, sizeof kBlockFileMarker);
            // The codes follow the marker in the new row order; the nulls are left out, so fixed
            // rows do not reach the file.
            for (const StockInfo* stock : m_stockList)
                if (stock) file.Write(&stock->m_code, sizeof(StockCode));
            file.Commit();
        }
    }
    BuildPageTable(std::max(0, size - GetFixedRowCount()) + GetFixedRowCount(), -1, 0x1000000);
    OnVisibleRowsChanged(0, 0);
    return 1;
}

// ---- keys -------------------------------------------------------------------

namespace {

// Insert: the current row's stock goes into the own block, or out of it when
// it is a member; the row's code shows the change.
void ToggleOwnBlockRow(CVqGridTable& grid) {
    const StockInfo* stock = grid.GetCurrentStockInfo();
    if (!stock) return;
    GetEnvironment()->AddStockToSelfBlock(stock);  // adds a stranger, takes a member out
    // Comes after the block has changed and before the cells are invalidated, so that the repaint
    // finds the new membership.
    CVqGridCtrl::RefreshSelfSelectedStockMap();
    const int row = grid.GetFocusCell().row;
    if (grid.IsValidCell(row, 0))
        for (int column = 0; column < grid.GetColumnCount(); ++column) grid.InvalidateCell(CellId{row, column});
}

// The report page's frame, activated: an open one, else a new one.
CFrameWnd* ReportPageFrame() {
    constexpr int kReportPage = 26201;
    if (auto* open = dynamic_cast<CFrameWnd*>(PageFrames().FindTemplateFrame(kReportPage))) {
        // Skips the activation when the frame is already the active page.
        if (open != GetActivePageHost()) open->ActivateFrame(SW_SHOWNORMAL);
        return open;
    }
    return OpenOrActivatePage(kReportPage);
}

}  // namespace

void CVqGridTable::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    CWnd* parent = GetParent();
    if (OffersKeysTo(parent)) {
        ParentNotifyRecord record;
        record.key = static_cast<int32_t>(key);
        // SendMessage returns only after the parent has handled the record, so a record on the
        // stack is enough. A nonzero reply means the parent used up the key; otherwise it may have
        // put another key into the record, which the grid then handles.
        const LRESULT reply = parent->SendMessage(ParentNotifyMessage(), reinterpret_cast<WPARAM>(GetSafeHwnd()),
                                                  reinterpret_cast<LPARAM>(&record));
        if (reply) return;
        key = static_cast<UINT>(record.key);
    }
    // The base class sees the key first, and the switch then adds this grid's own actions, so a
    // key listed below gets both.
    CVqGridCtrl::OnKeyDown(key, repeat, flags);
    switch (key) {
    case VK_RETURN:
    case VK_F5:
        // Both open the row as a double click does; F5 keeps its own code so
        // that a block row opens nothing on F5 and its block on Enter.
        SendMessage(WM_LBUTTONDBLCLK, key == VK_F5 ? VK_F5 : VK_RETURN, 0);
        break;
    case VK_SUBTRACT:
    case 0xBD:  // the main keyboard's minus
        // The key toggles: a stopped grid starts in mode 3, paging down, and a grid scrolling in
        // any mode stops.
        StartAutoScroll(m_autoScrollMode == -1 ? 3 : -1);
        break;
    case VK_F3:
    case VK_F4:
        // A lead page whose chart is not there yet is refused before the
        // default page opens for it.
        if (CPageHostView* page = GetHostPageView(); page && page->RefuseUnshownIndexPage(key == VK_F3 ? 28467 : 28476))
            break;
        // The key is passed on to the view of the page just opened or activated, which acts on it.
        if (CFrameWnd* frame = OpenOrActivatePage(-1))
            if (CWnd* view = frame->GetActiveView()) view->SendMessage(WM_KEYDOWN, key, 0);
        break;
    case VK_F6:
        // The report page runs its own-block action when it shows a page
        // view: the report page already open (the board itself, say) is the one.
        if (CFrameWnd* frame = ReportPageFrame())
            if (CPageHostView* page = PageFrames().CommandPageView(frame)) page->OnKeyOwnBlock(page->GetActivePage());
        break;
    case VK_F12:
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, 28912, 0);
        break;
    case VK_INSERT:
        ToggleOwnBlockRow(*this);
        break;
    default:
        break;
    }
}

void CVqGridTable::OnChar(UINT ch, UINT, UINT) {
    // The active page receives the character with a fixed lParam in place of the repeat count and
    // flags.
    if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_CHAR, ch, static_cast<LPARAM>(0xFFFF0000u));
}

void CVqGridTable::OnSysChar(UINT ch, UINT repeat, UINT flags) { OnChar(ch, repeat, flags); }

void CVqGridTable::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Windows sends F10 as a system key and by default activates the menu bar with it; returning
    // here keeps that from happening.
    if (key == VK_F10) {
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, 30014, 0);
        return;
    }
    CVqGridCtrl::OnSysKeyDown(key, repeat, flags);
}

// ---- mouse and menus ---------------------------------------------------------

void CVqGridTable::OnLButtonDown(UINT flags, CPoint point) {
    CVqGridCtrl::OnLButtonDown(flags, point);
    LinkRowToPage(flags);
}

void CVqGridTable::OnContextMenu(CWnd*, CPoint point) {
    // WM_CONTEXTMENU carries screen coordinates, while OnRButtonUp expects client coordinates.
    ScreenToClient(&point);
    OnRButtonUp(0, point);
}

void CVqGridTable::OnRButtonUp(UINT, CPoint point) {
    // The page the grid lies in becomes its frame's selected pane.
    if (CPageHostView* page = GetHostView())
        PageFrames().SetSelectedPane(page->PageWindow()->GetParentFrame(), page->PageWindow());
    const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    // Three cases follow in order: a fixed row opens the header menu, then a live host window
    // takes the click, and only a grid without such a host reaches the data menu.
    if (IsValidCell(cell.row, cell.col) && cell.row < GetFixedRowCount()) {
        const CString text = GetItemText(cell.row, cell.col);
        m_contextColumn = static_cast<int16_t>(cell.col);
        OnHeaderContextMenu(point.x, point.y, text);
        return;
    }
    // IsWindow guards against a host object whose window has already been destroyed.
    if (m_hostWindow && ::IsWindow(m_hostWindow->GetSafeHwnd())) {
        // The host shows its own menu at the cursor, the "返回" menu on an
        // empty grid; a page view shows its block menu, other hosts find the
        // request kept.
        CPoint screen = point;
        ClientToScreen(&screen);
        m_hostMenuRequest = {screen, GetRowCount() > GetFixedRowCount() ? 0u : kBackMenu};
        if (auto* page = dynamic_cast<CPageHostView*>(m_hostWindow))
            page->BuildBlockContextMenu(m_hostMenuRequest.menu, screen);
        return;
    }
    OnDataContextMenu(point);
}

void CVqGridTable::OnDataContextMenu(CPoint point) {
    // A right-hand table panel shows its page's stock menu.
    auto* host = dynamic_cast<CDefRightBase*>(GetParent());
    CPageHostView* page = host ? host->FindParentPage() : nullptr;
    // A grid under another kind of parent, or in a panel without a page, shows no menu here.
    if (!page) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    page->BuildStockContextMenu(0, screen, 0);
}

// ---- timers -----------------------------------------------------------------

UINT CVqGridTable::StartAutoScroll(int mode) {
    // Modes 0 to 3 equal the Windows scroll codes for line up, line down, page up and page down;
    // -1 stops. Line modes tick once a second, page modes at the configured number of seconds. The
    // result is the period in milliseconds, or 0 when stopped.
    m_autoScrollMode = mode;
    if (mode == -1) {
        if (GetSafeHwnd()) KillTimer(kReportAutoScrollTimerId);
        return 0;
    }
    UINT period = 1000;
    if (mode >= 2) {
        EnvOptionItem* option = GetEnvironment()->FindOptionByKey(kAutoScrollOption);
        const int seconds = option ? std::atoi(option->value) : 1;
        // The product is formed in 64 bits: 3,000,000 seconds make 3,000,000,000 ms, too much for
        // an int, and the cap below brings that to 0x7FFFFFFF.
        const long long ms = static_cast<long long>(seconds) * 1000;
        if (ms < 1) {
            // A zero, negative or non-numeric setting is replaced by "1" in the option itself, and
            // the period keeps its default of 1000.
            if (option) option->value = "1";
        } else {
            period = static_cast<UINT>(std::min<long long>(ms, 0x7FFFFFFF));
        }
    }
    if (GetSafeHwnd()) SetTimer(kReportAutoScrollTimerId, period);
    return period;
}

void CVqGridTable::ScrollByCode(int code, int tick) {
    if (code < 0 || code > 3) return;
    // The qualified name calls the base class directly, so an override of OnVScroll is not run for
    // automatic steps.
    CVqGridCtrl::OnVScroll(static_cast<UINT>(code), static_cast<UINT>(tick), nullptr);
}

void CVqGridTable::OnTimer(UINT_PTR id) {
    switch (id) {
    case kSortedRefreshTimerId:
        // Windows timers repeat until killed. The timer is stopped and its id cleared before the
        // refresh is sent, so the refresh is free to arm it anew.
        KillTimer(id);
        m_refreshTimer = 0;
        SendTimedRefresh();
        return;
    case kPushRedrawTimerId:
        // A board behind another page keeps its cells until it is in front.
        if (GetActivePageHost() == GetParentChildFrame()) {
            // The timer is killed only inside this branch. While another page is in front it keeps
            // running, and the next tick tries again.
            KillTimer(id);
            m_redrawTimer = 0;
            RedrawPushedRows();
        }
        return;
    case kFillTimerId:
        KillTimer(id);
        m_fillTimer = 0;
        FillRows(m_pendingFillCount, FALSE);
        m_pendingFillCount = 0;
        return;
    case kReportAutoScrollTimerId: {
        // A hidden grid ends its auto-scroll instead of pausing it; showing the grid again does
        // not restart it here.
        if (!IsWindowVisible()) {
            StartAutoScroll(-1);
            return;
        }
        // At either end the current page is put just outside the range, so the scroll step that
        // follows lands on the opposite end. With 5 pages, going up from page 0 sets 5 and steps
        // to 4, and going down from page 4 sets -1 and steps to 0.
        if (m_pagedRows) {
            CGridPageTable& pages = m_pages;
            if ((m_autoScrollMode == 0 || m_autoScrollMode == 2) && pages.m_currentPage < 1)
                pages.m_currentPage = pages.GetPageCount();
            else if ((m_autoScrollMode == 1 || m_autoScrollMode == 3) &&
                     pages.m_currentPage >= pages.GetPageCount() - 1)
                pages.m_currentPage = -1;
        }
        // The count is shared by all grids and is not reset when scrolling starts; it is handed on
        // as the scroll position.
        ++g_autoScrollTicks;
        ScrollByCode(m_autoScrollMode, g_autoScrollTicks);
        return;
    }
    default:
        CVqGridCtrl::OnTimer(id);
        return;
    }
}

// ---- messages ------------------------------------------------------------------

void CVqGridTable::OnRequestMessage(WPARAM wParam, LPARAM) {
    if (wParam == 1) OnVisibleRowsChanged(1, 0);
    else RefreshRequest(0, 30, 0, 0);
}

LRESULT CVqGridTable::OnCommData(WPARAM, LPARAM lParam) {
    HandleAnswer(reinterpret_cast<const CommNotify*>(lParam));
    return 0;
}

LRESULT CVqGridTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message gets its number at run time, so it is compared in an if and could not
    // be a case label.
    static const UINT commData = RegisterWindowMessage("NUV Comm Data");
    if (message == commData) return OnCommData(wParam, lParam);
    if (message == kRequestMessage) {
        OnRequestMessage(wParam, lParam);
        return 0;
    }
    // Only commands from 27432 to 27474, both included, go to the grid's handler; other commands
    // fall through to the base class.
    if (message == WM_COMMAND && LOWORD(wParam) >= 27432 && LOWORD(wParam) <= 27474) {
        OnGridCommand(LOWORD(wParam));
        return 0;
    }
    return CVqGridCtrl::WindowProc(message, wParam, lParam);
}

// ---- column sets and settings ------------------------------------------------

void CVqGridTable::GetTabSettingsSection(CString& section) {
    CString caption = m_stockParam.GetName32();
    // A list without a name falls back to the grid's title, so the section depends on whichever is
    // set at the time.
    if (caption.IsEmpty()) caption = GetTitle();
    section.Format("%s-报表标签设置", caption.GetString());
}

void CVqGridTable::SaveColumnSetName(const char* name) {
    // A grid without a report key or inside a split page saves nothing, so its column set does not
    // replace the stored one.
    if (m_reportKey.IsEmpty() || IsInSplitPage() || !name) return;
    CEnvironment* environment = GetEnvironment();
    environment->WriteProfileString("报表TAB对应的抬头", m_reportKey, name);
    CString section;
    // The name is stored twice under the same key, in the common section and in one named after
    // the caption. GetColumnSetName reads back the common one.
    GetTabSettingsSection(section);
    environment->WriteProfileString(section, m_reportKey, name);
}

// TRUE means that the name was chosen, by the tab title or by the stored setting. FALSE means a
// default was filled in from the list kind or market type, except with an empty report key, where
// name is left untouched.
BOOL CVqGridTable::GetColumnSetName(CString& name, const char* defaultName) {
    if (m_reportKey.IsEmpty()) return FALSE;
    if (!m_tabTitle.IsEmpty()) {
        name = m_tabTitle;
        return TRUE;
    }
    CString stored;
    GetEnvironment()->ReadProfileString("报表TAB对应的抬头", m_reportKey, stored);
    // A stored "缺省" (default) counts as no choice and goes on to the defaults below.
    if (!stored.IsEmpty() && stored != "缺省") {
        name = stored;
        return TRUE;
    }
    (void)defaultName;
    const LONG kind = m_stockParam.GetListKind();
    if (kind == 0x200 || kind == 0x300) {
        name = m_reportKey;
        return FALSE;
    }
    const WORD type = m_stockParam.m_code.m_wMarket;
    // The top four bits choose the market family, and the low bits refine it where needed: 0x5100
    // gives "股票" but 0x5200 "期货", while 0x1108 gives "基金" and 0x1103 "债券".
    switch (type & 0xF000) {
    case 0x4000:
    case 0x5000: name = (type & 0xFFF0) == 0x5100 ? "股票" : "期货"; break;
    case 0x2000: name = "港股"; break;
    case 0x8000: name = "外汇"; break;
    case 0x1000:
        if ((type & 0xF) == 4 || (type & 0xF) == 8) name = "基金";
        else if ((type & 0x3) == 3) name = "债券";
        else name = "股票";
        break;
    default: name = "股票"; break;
    }
    return FALSE;
}

int CVqGridTable::SetRankingColumn(int columnId) {
    m_sortAscending = 0;
    // The sort index points at the first column after the fixed ones. The ranking column id is set
    // before the columns are reloaded, the same order as in ClearSort.
    m_sortColumn = static_cast<int16_t>(GetFixedColumnCount());
    m_rankingColumn = columnId;
    LoadColumns(m_columnSetName);
    AutoSizeColumns();
    if (GetSafeHwnd()) Invalidate();
    return RequestSorted(m_sortColumn, -1, TRUE);
}

int CVqGridTable::ClearSort(BOOL) {
    // With no sort in force nothing is requested; the result only tells whether the grid's page is
    // the active one.
    if (m_sortColumn == -1) {
        CPageHostFrame* frame = GetActivePageHost();
        return frame && frame == GetParentChildFrame() ? TRUE : FALSE;
    }
    m_sortColumn = -1;
    m_sortState.Reset();
    if (m_rankingColumn != -1) {
        m_rankingColumn = -1;
        LoadColumns(m_columnSetName);
        AutoSizeColumns();
    }
    CStockParam copy = m_stockParam;
    // Changing the first character makes the copy's code differ from that of m_stockParam, which
    // itself stays as it is.
    ++copy.m_code.m_szCode[0];
    SetStockParam(&copy, nullptr);
    m_sortAscending = 1;
    m_sortColumn = static_cast<int16_t>(FindColumnIndex(10058));
    // One last sorted request, ascending by column 10058, replaces the former order. The column is
    // then set back to -1, so the grid counts as unsorted and a further ClearSort takes the early
    // exit.
    RequestSorted(m_sortColumn, -1, TRUE);
    m_sortColumn = -1;
    return TRUE;
}

void CVqGridTable::ResetSortState() {
    // Only the fields are reset: unlike ClearSort, this neither reloads the columns nor sends a
    // request.
    m_requestedRowCount = m_firstRequestedRow = m_lastRequestedRow = 0;
    m_sortColumn = -1;
    m_rankingColumn = -1;
    m_sortState.Reset();
    m_sortState.fieldId = -1;
}

// ---- shared helpers ---------------------------------------------------------------

BOOL IsStockIndexType(WORD type) {
    // The second hex digit must be nonzero and the last must be 0 or 14: 0x1100 and 0x110E pass,
    // while 0x1000 and 0x1101 do not.
    return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14);
}
