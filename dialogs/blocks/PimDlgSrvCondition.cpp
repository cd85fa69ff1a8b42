/*
 * Turns a chosen condition into a table of stocks whose prices stay current. Control runs down a
 * chain: a tab change refills the conditions, selecting one sends a stock request, its answer
 * fills the result rows, and those rows supply the codes for the quote request. Answers arrive
 * through WindowProc and are sorted by packet type in OnCommData. m_stocks is rebuilt from the
 * rows in row order, so an index into it is also a row number when quotes and pushes are applied.
 * It must therefore be cleared whenever the rows are.
 */
#include "dialogs/blocks/PimDlgSrvCondition.h"

#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/ConditionStockRequest.h"
#include "chart/framework/FrameDataAccess.h"
#include "comm/RequestSending.h"
#include "grid/reports/VqGridTable.h"
#include "chart/framework/PageHostView.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Resources.h"

namespace {

PimDlgSrvCondition* g_instance = nullptr;

constexpr WORD kConditionType = 0x0408, kQuoteType = 0x0201, kPushType = 0x0A02;
// Layout of the 0x0408 answer. The byte length at 48 counts 4 bytes more than the codes
// themselves, which start at 56 and take 8 bytes each.
constexpr size_t kListLengthOffset = 48, kCodesOffset = 56, kCodeSize = 8;
constexpr int kPushRecordSize = 32, kPushPriceOffset = 8;
// Counted from the end of a quote record's head, unlike the push offset above, which counts from
// the start of its record.
constexpr int kBodyOpenOffset = 0, kBodyPriceOffset = 12;
constexpr int kQuoteFlags = 0x801;
constexpr int kResultsImageStyle = 2;
constexpr int kColumnWidth = 60;
constexpr const char* kExplanationSection = "说明";
constexpr int kTextLimit = 127;  // tab texts and explanations are read back this long

// The results list and the explanation box share one rectangle. The box starts without WS_VISIBLE,
// so the list is what shows first; OnExplain and Layout swap the two.
const ResourceRegistrar s_pimDlgSrvConditionTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    DialogTemplate t;
    t.id = PimDlgSrvCondition::IDD;
    t.caption = "系统选股";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 380, 226};
    t.items = {
        DialogItem(WC_TABCONTROL, PimDlgSrvCondition::IDC_TABS, "", kShown | WS_TABSTOP, {2, 1, 376, 14}),
        // The conditions: one column without a header.
        DialogItem(WC_LISTVIEW, PimDlgSrvCondition::IDC_CONDITIONS, "", kList | LVS_REPORT | LVS_NOCOLUMNHEADER,
                   {3, 18, 100, 184}),
        DialogItem(WC_LISTVIEW, PimDlgSrvCondition::IDC_RESULTS, "", kList | LVS_REPORT, {108, 18, 268, 184}),
        DialogItem("Edit", PimDlgSrvCondition::IDC_EXPLANATION, "",
                   WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, {108, 18, 268, 184}),
        DialogItem("Button", PimDlgSrvCondition::IDC_EXPLAIN, "说明", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                   {170, 208, 46, 14}),
        DialogItem("Button", PimDlgSrvCondition::IDC_TREND, "走势", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {222, 208, 46, 14}),
        DialogItem("Button", PimDlgSrvCondition::IDC_TECH, "技术", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {274, 208, 46, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON, {326, 208, 46, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Must follow the order of the Column enum, because the index here is also the column that
// SetItemText is given later.
constexpr const char* kHeaders[PimDlgSrvCondition::kColumns] = {"代码", "名称", "现价", "开盘", "涨幅"};

CString ConditionFile() { return GetDirectory(DIR_SETTING) + "condition.ini"; }

CString Limited(const CString& text) { return text.GetLength() > kTextLimit ? text.Left(kTextLimit) : text; }

}  // namespace

PimDlgSrvCondition* PimDlgSrvCondition::Instance() { return g_instance; }

PimDlgSrvCondition* PimDlgSrvCondition::Open(CWnd* parent) {
    if (g_instance) return g_instance;
    auto* dialog = new PimDlgSrvCondition(parent, &g_instance);
    // The constructor cannot return a failure, so a missing window is the only sign of one.
    if (!::IsWindow(dialog->GetSafeHwnd())) {
        // Cleared before the delete; otherwise the next Open would return a pointer to the deleted
        // dialog.
        g_instance = nullptr;
        delete dialog;
        return nullptr;
    }
    return dialog;
}

PimDlgSrvCondition::PimDlgSrvCondition(CWnd* parent, PimDlgSrvCondition** instanceSlot)
    : CNuvBaseDialog(IDD, parent), m_handle(handles::Register(this)) {
    // The key has to be in place before Create, since OnInitDialog selects the first condition and
    // that can already send a request.
    m_requests.SetOwnerKey(m_handle);
    m_requests.SetAskAgain({}, [this] { AskAgain(); }, [this] { return ::IsWindow(m_hWnd) && IsWindowVisible(); });
    // Without a slot the object is left with no window; the caller then has to create one itself.
    if (!instanceSlot) return;
    *instanceSlot = this;
    // The slot is filled before Create, so Instance() already finds the dialog while OnInitDialog
    // runs.
    SetInstanceSlot(reinterpret_cast<void**>(instanceSlot));
    if (!Create(IDD, parent)) return;
    ShowDialogWindow(SW_SHOW);
}

PimDlgSrvCondition::~PimDlgSrvCondition() { handles::Release(m_handle); }

BOOL PimDlgSrvCondition::OnInitDialog() {
    // The three controls are attached first, as everything below, down to the first layout, works
    // through these members.
    m_results.SubclassDlgItem(IDC_RESULTS, this);
    m_conditions.SubclassDlgItem(IDC_CONDITIONS, this);
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    CNuvBaseDialog::OnInitDialog();
    // Every server answer reaches the window as "NUV Comm Data".
    RegisterOpenDialog(GetSafeHwnd());
    m_results.SetImageStyle(kResultsImageStyle);
    m_results.SetExtendedStyle(m_results.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < kColumns; ++i) m_results.InsertColumn(i, kHeaders[i], LVCFMT_RIGHT, kColumnWidth);
    CRect conditions;
    m_conditions.GetClientRect(&conditions);
    // The single column fills the list at its template width. Layout keeps that width when the
    // window is resized, so the column need not be sized again.
    m_conditions.InsertColumn(0, "", LVCFMT_LEFT, conditions.Width());

    std::vector<CString> sections;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(nullptr, sections, ConditionFile());
    // Counts inserted tabs rather than sections, so the skipped section leaves no gap in the tab
    // indexes.
    int tab = 0;
    for (const CString& section : sections)
        if (section != kExplanationSection) m_tabs.InsertItem(tab++, section.GetString());
    if (tab > 0) m_tabs.SetCurSel(0);
    // SetCurSel sends no TCN_SELCHANGE, so the conditions of the first tab have to be loaded by a
    // direct call.
    OnTabChange();
    // Runs after the tabs are inserted because it measures the first tab's height.
    Layout();
    return TRUE;
}

// The tab's text doubles as the section name for reading condition.ini. An empty result means no
// tab is selected or its text could not be read, and callers stop on it.
CString PimDlgSrvCondition::SelectedTabText() const {
    const int selected = m_tabs.GetCurSel();
    if (selected < 0) return CString();
    char text[kTextLimit + 1] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextLimit + 1;
    if (!m_tabs.GetItem(selected, &item)) return CString();
    return Limited(CString(text));
}

void PimDlgSrvCondition::OnTabChange() {
    m_conditions.DeleteAllItems();
    const CString tab = SelectedTabText();
    if (tab.IsEmpty()) return;
    std::vector<CString> names;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(tab.GetString(), names, ConditionFile());
    // The key name becomes the item text, from which OnConditionChanged later takes it to read the
    // value and to name the condition to the server.
    for (size_t i = 0; i < names.size(); ++i) m_conditions.InsertItem(static_cast<int>(i), names[i].GetString());
    // Selecting the first condition asks for it at once.
    if (!names.empty()) m_conditions.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void PimDlgSrvCondition::OnConditionChanged(int item) {
    // Rows and stocks go together before anything is asked, so a late quote or push for the
    // previous condition finds no row to change.
    m_results.DeleteAllItems();
    m_stocks.clear();
    if (m_conditions.GetItemCount() <= 0) return;
    const CString name = m_conditions.GetItemText(item, 0);
    const CString tab = SelectedTabText();
    if (tab.IsEmpty()) return;
    // Stands in when the key has no value: tab "A" with condition "B" shows "A-B".
    m_explanation = tab + "-" + name;
    CString value;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileString(tab.GetString(), name.GetString(), value, ConditionFile());
    value = Limited(value);
    // A condition without an explanation is shown but never asked for.
    if (!value.IsEmpty()) {
        m_explanation = value;
        RequestConditionStocks(name.GetString(), static_cast<int32_t>(m_handle));
    }
    SetDlgItemText(IDC_EXPLANATION, m_explanation);
}

void PimDlgSrvCondition::OnExplain() {
    m_showExplanation = m_showExplanation ? 0 : 1;
    if (CWnd* edit = GetDlgItem(IDC_EXPLANATION)) edit->ShowWindow(m_showExplanation ? SW_SHOW : SW_HIDE);
    m_results.ShowWindow(m_showExplanation ? SW_HIDE : SW_SHOW);
}

void PimDlgSrvCondition::Layout() {
    CWnd* close = GetDlgItem(IDCANCEL);
    // WM_SIZE can arrive while the window is still being created, before the controls are
    // attached.
    if (!m_tabs.GetSafeHwnd() || !m_conditions.GetSafeHwnd() || !close) return;
    // Zero marks the first layout. The template sizes must be taken before the first MoveWindow
    // below changes the list.
    if (m_buttonHeight == 0) {
        CRect button, list;
        close->GetWindowRect(&button);
        m_conditions.GetWindowRect(&list);
        m_buttonHeight = button.Height();
        m_conditionsWidth = list.Width();
    }
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height(), h = m_buttonHeight, w = m_conditionsWidth;
    m_tabs.MoveWindow(4, 2, W - 4, h - 3);
    CRect first;
    // Without tabs the height counts as 0 and the lists move up by that much.
    const int t = m_tabs.GetItemRect(0, &first) ? first.Height() : 0;
    // With H 400, h 24 and t 20 the lists get 400 - 24 - 20 - 16 = 340, running from 28 to 368 and
    // leaving 32 below for the buttons. A very small window gives 0 instead of a negative height.
    const int c = std::max(0, H - h - t - 16);
    m_conditions.MoveWindow(6, 8 + t, w, c);
    // With W 600 and w 150 this is 434, so the right side runs from 160 to 594 and keeps a margin
    // of 6.
    const int right = std::max(0, W - 16 - w);
    m_results.MoveWindow(10 + w, 8 + t, right, c);
    if (CWnd* edit = GetDlgItem(IDC_EXPLANATION)) edit->MoveWindow(10 + w, 8 + t, right, c);
    m_results.ShowWindow(m_showExplanation ? SW_HIDE : SW_SHOW);
    if (CWnd* edit = GetDlgItem(IDC_EXPLANATION)) edit->ShowWindow(m_showExplanation ? SW_SHOW : SW_HIDE);
}

BOOL PimDlgSrvCondition::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_EXPLAIN: OnExplain(); return TRUE;
    case IDC_TREND: ShowSelected(false); return TRUE;
    case IDC_TECH: ShowSelected(true); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

BOOL PimDlgSrvCondition::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
        OnTabChange();
        *pResult = 0;
        return TRUE;
    }
    if (header && header->idFrom == IDC_CONDITIONS && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Only a condition that has just become selected and focused.
        if (change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED) && change->iItem >= 0 &&
            change->iItem < m_conditions.GetItemCount())
            OnConditionChanged(change->iItem);
        *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT PimDlgSrvCondition::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnCommData(reinterpret_cast<const CommNotify*>(lParam));
    // Only the results list tells (its double-click).
    if (message == WM_LIST_NOTIFY) {
        OnResultDblClk();
        return 0;
    }
    // Done ahead of the base class, while m_hWnd still names this window, so that the entry made
    // in OnInitDialog is the one removed.
    if (message == WM_DESTROY) UnregisterOpenDialog(m_hWnd);
    const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
    // Laid out after the base class has handled the new size.
    if (message == WM_SIZE) Layout();
    return result;
}

// ---- answers ------------------------------------------------------------------------

LRESULT PimDlgSrvCondition::OnCommData(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData || !m_requests.Takes(notify)) return 0;
    const size_t length = notify->m_dwReceived;
    // The handlers below copy the header again and subtract its size from the length without a
    // test of their own, so they rely on this check.
    if (length < sizeof(RequestHeader)) return 0;
    RequestHeader head{};
    // Copied out because the received bytes need not be aligned for the struct.
    std::memcpy(&head, notify->m_pData, sizeof head);
    // Pushes are taken before the key is compared: they are matched to rows by stock code, not to
    // a request.
    if (head.m_wType == kPushType) {
        if (head.m_nCount > 0) ApplyPushRecords(notify->m_pData, length);
        return 0;
    }
    // Answers to another window's requests are not this window's.
    if (static_cast<uint32_t>(head.m_lKey) != m_handle) return 0;
    if (head.m_wType == kConditionType) OnConditionStocks(notify->m_pData, length);
    else if (head.m_wType == kQuoteType && head.m_nCount > 0) ApplyQuoteRecords(notify->m_pData, length);
    return 0;
}

void PimDlgSrvCondition::OnConditionStocks(const BYTE* packet, size_t length) {
    // Leaves before the rows are cleared, so without an active page host the list stays as it was.
    // RequestQuotes needs the host as well.
    if (!GetActivePageHost()) return;
    m_results.DeleteAllItems();
    m_stocks.clear();
    if (length < kListLengthOffset + 4) return;
    // A value of 28 means (28 - 4) / 8 = 3 codes. Values under 4 count as none, since the unsigned
    // subtraction would otherwise wrap to a huge number.
    const uint32_t listBytes = LoadUnaligned<uint32_t>(packet + kListLengthOffset);
    size_t count = listBytes < 4 ? 0 : (listBytes - 4) / kCodeSize;
    // Only the codes that arrived whole.
    const size_t arrived = length > kCodesOffset ? (length - kCodesOffset) / kCodeSize : 0;
    // If 3 codes are announced but the packet is 75 bytes long, (75 - 56) / 8 gives 2, and 2 are
    // read.
    count = std::min(count, arrived);
    for (size_t i = 0; i < count; ++i) {
        const auto code = LoadUnaligned<StockCode>(packet + kCodesOffset + i * kCodeSize);
        const StockInfo* stock = FindStockOrCurrent(&code, false);
        // Codes that find no stock get no row, so the list can be shorter than the answer.
        if (!stock) continue;
        const int row = m_results.InsertItem(m_results.GetItemCount(), stock->GetCode().GetString());
        if (row < 0) continue;
        m_results.SetItemText(row, kName, stock->GetName());
        // The row keeps a bare pointer that it does not own. RequestQuotes and SelectedStock read
        // it back, so the stock must outlive the row.
        m_results.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
    }
    // Comes after the loop because it collects its codes from the finished rows.
    RequestQuotes();
}

void PimDlgSrvCondition::AskAgain() {
    // RequestQuotes is what fills m_stocks, so a non-empty list means the condition was already
    // answered and only the prices need asking for.
    if (!m_stocks.empty()) {
        RequestQuotes();
        return;
    }
    const int item = m_conditions.GetNextItem(-1, LVNI_SELECTED);
    if (item >= 0) OnConditionChanged(item);
}

void PimDlgSrvCondition::RequestQuotes() {
    if (m_results.GetItemCount() <= 0 || !GetActivePageHost()) return;
    const int serial = NextRequestSerial(1);
    // Rebuilt from the item data with one entry for each row. Skipping a row here would shift
    // every later index and put prices on the wrong stocks.
    m_stocks.clear();
    for (int row = 0; row < m_results.GetItemCount(); ++row)
        m_stocks.push_back(reinterpret_cast<const StockInfo*>(m_results.GetItemData(row)));
    int length = 0;
    // The caller owns the returned array. Its bytes are copied into the packet list before
    // delete[], which also accepts null when nothing was built.
    BYTE* bytes = CVqGridTable::BuildCodesRequest(m_stocks, static_cast<BYTE>(serial), &length, m_handle, nullptr);
    RequestPacketList packets;
    if (bytes && length > 0) packets.emplace_back(bytes, bytes + length);
    delete[] bytes;
    RequestQuoteData(serial, packets, RequestStockList{}, kQuoteFlags);
}

void PimDlgSrvCondition::ApplyQuoteRecords(const BYTE* packet, size_t length) {
    RequestHeader head{};
    std::memcpy(&head, packet, sizeof head);
    const BYTE* end = packet + length;
    const BYTE* at = packet + sizeof head;
    // Bounded twice: by the announced count and by the received bytes, which must still hold a
    // whole record head.
    for (int i = 0; i < head.m_nCount && at + kRealtimeRecordHead <= end; ++i) {
        const auto code = LoadUnaligned<StockCode>(at);
        int body = RealtimeBodySize(code);
        // A record code without a known body size falls back to the size for the code in the
        // packet header.
        if (body == 0) body = RealtimeBodySize(head.m_code);
        const BYTE* next = NextAnswerRecord(at, end, nullptr, nullptr, body);
        // Records vary in length, so each one is found from the one before. No step forward means
        // the rest cannot be split, and the walk ends.
        if (next == at) break;
        // The body must reach the end of the price, 12 + 4 = 16 bytes. A shorter or refused record
        // changes no row, but the walk goes on behind it.
        if (body >= kBodyPriceOffset + 4 && TakeQuoteRecord(at, next)) {
            const int32_t open = LoadUnaligned<int32_t>(at + kRealtimeRecordHead + kBodyOpenOffset);
            UpdateRow(code, LoadUnaligned<int32_t>(at + kRealtimeRecordHead + kBodyPriceOffset), &open);
        }
        at = next;
    }
}

void PimDlgSrvCondition::ApplyPushRecords(const BYTE* packet, size_t length) {
    if (m_stocks.empty()) return;
    RequestHeader head{};
    std::memcpy(&head, packet, sizeof head);
    // Only the records inside the received bytes.
    const size_t fits = (length - sizeof head) / kPushRecordSize;
    // The caller passes only positive counts, so the cast is exact. With 5 announced and 100 bytes
    // after the header, 100 / 32 = 3 records are read.
    const size_t count = std::min(static_cast<size_t>(head.m_nCount), fits);
    for (size_t i = 0; i < count; ++i) {
        const BYTE* record = packet + sizeof head + i * kPushRecordSize;
        // Null for the opening price leaves that cell as the last quote answer set it.
        UpdateRow(LoadUnaligned<StockCode>(record), LoadUnaligned<int32_t>(record + kPushPriceOffset), nullptr);
    }
}

int PimDlgSrvCondition::FindResultRow(const std::vector<const StockInfo*>& stocks, const StockCode& code) {
    for (size_t i = 0; i < stocks.size(); ++i)
        if (stocks[i] && IsSameStockCode(&stocks[i]->m_code, &code)) return static_cast<int>(i);
    return -1;
}

void PimDlgSrvCondition::UpdateRow(const StockCode& code, int32_t price, const int32_t* open) {
    const int row = FindResultRow(m_stocks, code);
    // The list and the vector are separate, so an index found in one is checked against the other
    // before use.
    if (row < 0 || row >= m_results.GetItemCount()) return;
    const StockInfo& stock = *m_stocks[static_cast<size_t>(row)];
    if (stock.m_code.m_wMarket == 0 || stock.GetCode().IsEmpty()) return;
    // The previous close is the reference for price and open, and also the unit of the change,
    // which makes that a percentage. A price of 1050 against 1000 passes 50 * 100 = 5000 with unit
    // 1000, which is 5.00.
    const LONG reference = stock.m_lPrevClose;
    const LONG unit = GetPriceUnit(stock.m_code.m_wMarket);
    const auto decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock.m_code));
    char text[64];
    m_results.SetItemText(row, kPrice, FormatSignedLong(price, reference, unit, decimals, text, 0));
    if (open) m_results.SetItemText(row, kOpen, FormatSignedLong(*open, reference, unit, decimals, text, 0));
    // Without a price or a reference there is no change to show.
    if (price > 0 && reference > 0)
        FormatSignedLong((price - reference) * 100, 0, reference, 2, text, 4);
    else
        FormatSignedLong(0, reference, unit, decimals, text, 0);
    // Both branches leave their result in the shared buffer, which the price and open cells have
    // used before.
    m_results.SetItemText(row, kChange, text);
}

// ---- showing a stock ------------------------------------------------------------

const StockInfo* PimDlgSrvCondition::SelectedStock() const {
    const int mark = m_results.GetSelectionMark();
    // The mark is -1 when there is none, and is also held against the row count before the item
    // data is read as a pointer.
    if (mark < 0 || mark >= m_results.GetItemCount()) return nullptr;
    return reinterpret_cast<const StockInfo*>(m_results.GetItemData(mark));
}

void PimDlgSrvCondition::OnResultDblClk() {
    if (const StockInfo* stock = SelectedStock()) OpenStockInPage(*stock);
}

void PimDlgSrvCondition::OpenStockInPage(const StockInfo& stock) {
    CFrameWnd* page = OpenOrActivatePage(-1, nullptr, 1, 0, 0);
    // A null first result is tried once more before the double-click is given up.
    if (!page) page = OpenOrActivatePage(-1, nullptr, 1, 0, 0);
    if (!page || !page->GetSafeHwnd()) return;
    CStockLabel label;
    label.SetCode(&stock.m_code);
    // The label lives on this stack frame. SendMessage returns only after the page has handled it;
    // a posted message would carry a dangling pointer.
    page->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}

void PimDlgSrvCondition::ShowSelected(bool technical) {
    const StockInfo* stock = SelectedStock();
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    // Both buttons act on the active host's current page and do nothing without one, whereas the
    // double-click goes through OpenOrActivatePage.
    if (!stock || !page) return;
    if (technical) page->ShowStockInPage(stock, TRUE);
    else page->SwitchPageKind(stock, 0, nullptr);
}
