/*
 * Shows news items as rows of a list inside a chart, driven by three timers on the panel's window.
 * SetStock arms the fetch timer, whose tick starts a job; AddItems collects what arrives in
 * m_pending and arms the flush timer, whose tick moves the items to m_shown and builds the rows.
 * The rows hold plain pointers into m_shown, so rows and items have to be replaced together.
 * Shutdown stops the timers and detaches the jobs before the panel is deleted.
 */
#include "info/rss/RSSDataBrowser.h"

#include "chart/painter/ChartEnvironment.h"
#include "info/rss/RSSDetailInfo.h"
#include "info/rss/RSSFetchJob.h"
#include "platform/ui/Resources.h"

namespace {

constexpr SHORT kTextColour = 24;  // the chart's axis text
// The two columns take 180 + 120 = 300, which leaves 20 over.
constexpr int kTitleSpare = 320;   // the time and author columns

ResourceRegistrar s_resources([] {
    DialogTemplate t;
    t.id = CRSSDataBrowser::IDD;
    t.style = WS_CHILD | WS_SYSMENU | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 260, 98};
    t.items = {DialogItem("SysListView32", CRSSDataBrowser::IDC_LIST, "",
                          WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED |
                              LVS_NOCOLUMNHEADER,
                          {7, 7, 246, 84})};
    RegisterDialogTemplate(t);
});

IRSSListSink* MakePanel(CWnd* parent) {
    auto* panel = new CRSSDataBrowser(parent);
    // The constructor cannot report a failure, so a missing window handle is the sign of one.
    if (panel->GetSafeHwnd()) return panel;
    delete panel;
    return nullptr;
}

int ClosePanel(IRSSListSink* sink) {
    // A null sink or one of another class gives null here and is left alone. After a return of 1
    // the caller's pointer is dead.
    auto* panel = dynamic_cast<CRSSDataBrowser*>(sink);
    if (!panel) return 0;
    panel->Shutdown();
    delete panel;
    return 1;
}

}  // namespace

IMPLEMENT_DYNAMIC(CRSSDataBrowser, CNuvBaseDialog)

void InstallRSSDataBrowser() { SetRSSDataBrowserFunctions(MakePanel, ClosePanel); }

CRSSDataBrowser::CRSSDataBrowser(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    if (!parent || !parent->GetSafeHwnd()) return;
    if (!CNuvBaseDialog::Create(IDD, parent)) return;
    ShowDialogWindow(SW_HIDE);
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    MoveWindow(0, 0, 0, 0, FALSE);
}

CRSSDataBrowser::~CRSSDataBrowser() {
    Shutdown();
    // The window is destroyed here because m_list, which is attached to its control, still exists
    // at this point.
    if (GetSafeHwnd()) DestroyWindow();
}

void CRSSDataBrowser::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CRSSDataBrowser::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.AttachScrollOverlay();
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "文章标题", LVCFMT_LEFT, 420);
    m_list.InsertColumn(1, "发表时间", LVCFMT_LEFT, 180);
    m_list.InsertColumn(2, "作者", LVCFMT_LEFT, 120);
    m_list.SetBkColor(chartenv::ColorValue(chartenv::kChartBackground));
    m_list.SetTextBkColor(chartenv::ColorValue(chartenv::kChartBackground));
    m_list.SetTextColor(chartenv::ColorValue(kTextColour));
    if (CFont* font = chartenv::Font(chartenv::kFontInner)) m_list.SetFont(font);
    return TRUE;
}

void CRSSDataBrowser::OnSize(UINT nType, int cx, int cy) {
    CNuvBaseDialog::OnSize(nType, cx, cy);
    // A size message can arrive before DoDataExchange has attached the list.
    if (!m_list.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_list.MoveWindow(&client);
    m_list.SetColumnWidth(0, client.Width() - kTitleSpare);
}

UINT_PTR CRSSDataBrowser::TimerId(int offset) const {
    // The panel's own handle, plus a small offset, names its timers.
    return reinterpret_cast<UINT_PTR>(GetSafeHwnd()) + static_cast<UINT_PTR>(offset);
}

// Stopping the old timer first restarts the delay, so a burst of calls ends in one tick: stocks
// set at 0 and 300 ms lead to one fetch at about 800 ms. Offsets 0, 1 and 2 are fetch, flush and
// redraw.
void CRSSDataBrowser::Arm(UINT_PTR& slot, int offset, UINT delay) {
    Disarm(slot);
    if (!GetSafeHwnd()) return;
    slot = SetTimer(TimerId(offset), delay, nullptr);
}

void CRSSDataBrowser::Disarm(UINT_PTR& slot) {
    if (slot && GetSafeHwnd()) KillTimer(slot);
    // The slot is cleared even without a window. OnTimer tests it, because KillTimer does not
    // remove a timer message that is already queued.
    slot = 0;
}

int CRSSDataBrowser::SetStock(const StockInfo* stock) {
    if (!stock) return 0;
    // The stock is copied, so the caller's object need not outlive the call. A null stock leaves
    // the earlier one and its timer as they were.
    m_stock = *stock;
    m_hasStock = true;
    Arm(m_fetchTimer, 0, kFetchDelayMs);
    return 1;
}

void CRSSDataBrowser::SetRect(const CRect& rect) {
    // The flag is needed because the first rectangle may equal the initial value of m_placed and
    // must still be applied.
    if (m_placedOnce && rect == m_placed) return;
    m_placed = rect;
    m_placedOnce = true;
    if (!GetSafeHwnd()) return;
    MoveWindow(&rect, TRUE);
    Arm(m_redrawTimer, 2, kRedrawDelayMs);
}

// Takes the items over and leaves the caller's list empty. An empty delivery arms the timer too,
// so with nothing else pending the flush clears the rows.
void CRSSDataBrowser::AddItems(RSSItemList& items) {
    for (auto& item : items)
        if (item) m_pending.push_back(std::move(item));
    items.clear();
    Arm(m_flushTimer, 1, kFlushDelayMs);
}

void CRSSDataBrowser::AddRow(const CRSSItem* item, const char* title) {
    if (!m_list.GetSafeHwnd()) return;
    LVITEM row{};
    row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    row.iItem = m_list.GetItemCount();
    row.pszText = const_cast<LPSTR>(title);
    row.iImage = 1;
    // The row keeps the bare pointer, which OpenRow reads back, so the item must live as long as
    // the row. A row of plain text carries null.
    row.lParam = reinterpret_cast<LPARAM>(item);
    const int at = m_list.InsertItem(&row);
    if (at < 0 || !item) return;
    const CString* columns[] = {&item->pubDate, &item->author};
    for (int c = 1; c <= 2; ++c) {
        LVITEM cell{};
        cell.mask = LVIF_TEXT;
        cell.iItem = at;
        cell.iSubItem = c;
        cell.pszText = const_cast<LPSTR>(columns[c - 1]->GetString());
        m_list.SetItem(&cell);
    }
}

void CRSSDataBrowser::ShowText(const char* text) {
    // The rows go before the items they point to. m_pending is not touched, so items already
    // delivered still replace this text at the next flush.
    if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
    m_shown.clear();
    if (text && *text) AddRow(nullptr, text);
}

void CRSSDataBrowser::JobFinished(CRSSFetchJob* job) { m_jobs.erase(job); }

void CRSSDataBrowser::StartFetch() {
    Disarm(m_fetchTimer);
    if (!m_hasStock) return;
    RSSFetchRequest request;
    // The market is sent as lower-case hexadecimal without a prefix: 26 becomes "1a".
    request.marketText.Format("%x", static_cast<unsigned>(m_stock.m_code.m_wMarket));
    request.notifyWindow = GetSafeHwnd();
    request.owner = this;
    if (CRSSFetchJob* job = StartRSSFetch(&request)) m_jobs.insert(job);
}

void CRSSDataBrowser::FlushPending() {
    Disarm(m_flushTimer);
    ShowText("");
    for (auto& item : m_pending) {
        // The row is added before the move, while item can still be read. Moving the owner into
        // m_shown does not move the item itself, so the row's pointer stays good.
        AddRow(item.get(), item->title.GetString());
        m_shown.push_back(std::move(item));
    }
    m_pending.clear();
}

void CRSSDataBrowser::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TimerId(0) && m_fetchTimer) {
        StartFetch();
    } else if (nIDEvent == TimerId(1) && m_flushTimer) {
        FlushPending();
    } else if (nIDEvent == TimerId(2) && m_redrawTimer) {
        // A window timer repeats until it is killed, so each of the three branches disarms its own
        // to make it fire once.
        Disarm(m_redrawTimer);
        Invalidate(TRUE);
        if (m_list.GetSafeHwnd()) m_list.Invalidate(TRUE);
    } else {
        CNuvBaseDialog::OnTimer(nIDEvent);
    }
}

bool CRSSDataBrowser::OpenRow(int row) {
    // The selection mark is -1 when no row is selected.
    if (row < 0 || !m_list.GetSafeHwnd() || row >= m_list.GetItemCount()) return false;
    const auto* item = reinterpret_cast<const CRSSItem*>(m_list.GetItemData(row));
    if (!item) return false;
    OpenRSSDetail(item);
    return true;
}

BOOL CRSSDataBrowser::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_DBLCLK && header->idFrom == IDC_LIST) {
        if (pResult) *pResult = 0;
        OpenRow(m_list.GetSelectionMark());
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

void CRSSDataBrowser::Shutdown() {
    Disarm(m_fetchTimer);
    Disarm(m_flushTimer);
    Disarm(m_redrawTimer);
    // The loop walks m_jobs itself, so nothing called in it may come back into JobFinished, which
    // erases from that set. A second Shutdown, as when ClosePanel is followed by the destructor,
    // finds nothing left to do.
    for (CRSSFetchJob* job : m_jobs) DetachRSSSearchReceiver(job);
    m_jobs.clear();
    while (!m_shown.empty()) m_shown.pop_back();
    m_pending.clear();
}
