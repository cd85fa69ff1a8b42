/*
 * Runs a single modeless window that finds a broker by seat code and lists its buy and sell
 * queues. ShowBroker resolves the code, TakeBroker fills the names and the seat list, and
 * SendRequest asks the server for one seat or for the broker's whole list. The answer comes back
 * as a window message through WindowProc to OnAnswer, and ShowAnswer turns its blocks into rows.
 * m_seat and m_bAllSeats shape the request and also filter the answer, so they must be set before
 * sending.
 */
#include "dialogs/trading/DlgBrokerList.h"

#include <algorithm>
#include <cstring>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "data/ReferenceLookups.h"
#include "data/StockInfo.h"
#include "comm/RequestSending.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/StateProbe.h"

namespace {

using D = CDlgBrokerList;
constexpr const char* kUnknownSeat = "无此经纪席位号，请校对后重新输入!";
constexpr size_t kAnswerBlocks = 20;  // the block count at 16, the blocks from 20
constexpr size_t kEntrySize = 12;

// The constructor sets this pointer and the destructor clears it. It does not own the window,
// which deletes itself in PostNcDestroy.
CDlgBrokerList* g_instance = nullptr;

ResourceRegistrar s_dlgBrokerListTemplate([] {
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "经纪信息";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 420, 220};
    constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS;
    t.items = {
        DialogItem("Static", 0xFFFF, "经纪代码:", WS_VISIBLE, {7, 9, 40, 10}),
        DialogItem("Edit", D::IDC_CODE, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {48, 7, 50, 12}),
        DialogItem("Button", D::IDC_ENTER, "确定", WS_TABSTOP | BS_DEFPUSHBUTTON, {100, 7, 10, 12}),
        DialogItem("Static", 0xFFFF, "经纪商名:", WS_VISIBLE, {110, 9, 40, 10}),
        DialogItem("Static", D::IDC_NAME, "", WS_VISIBLE, {152, 9, 120, 10}),
        DialogItem("Static", D::IDC_SECOND_NAME, "", WS_VISIBLE, {275, 9, 140, 10}),
        DialogItem("ListBox", D::IDC_SEATS, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                   {7, 26, 50, 187}),
        DialogItem("Static", 0xFFFF, "买入队列", WS_VISIBLE, {64, 26, 60, 10}),
        DialogItem("SysListView32", D::IDC_BUY, "", kList, {64, 38, 170, 175}),
        DialogItem("Static", D::IDC_SELL_LABEL, "卖出队列", WS_VISIBLE, {243, 26, 60, 10}),
        DialogItem("SysListView32", D::IDC_SELL, "", kList, {243, 38, 170, 175}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Copying the bytes avoids a misaligned read from the packet; the caller must have checked that
// enough bytes remain.
template <typename T>
T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

CDlgBrokerList* CDlgBrokerList::Instance() { return g_instance; }

CDlgBrokerList* CDlgBrokerList::Show(CWnd* parent) {
    if (!g_instance) {
        // No assignment to g_instance is needed here, because the constructor makes it; the code
        // after the block relies on that.
        auto* dialog = new CDlgBrokerList(parent);
        if (!dialog->Create(IDD, parent)) {
            delete dialog;
            return nullptr;
        }
        // Centred only when created, so showing the window again leaves it where the user moved
        // it.
        dialog->CenterWindow();
    }
    g_instance->ShowWindow(SW_SHOW);
    return g_instance;
}

// Unlike Show, this displays the window only when the seat is known, and reports an unknown seat
// by no message. The dialog is returned in both cases, so a non-null result does not mean that it
// is visible.
CDlgBrokerList* CDlgBrokerList::OpenForSeat(CWnd* parent, const void* seat) {
    if (!g_instance) {
        auto* dialog = new CDlgBrokerList(parent);
        if (!dialog->Create(IDD, parent)) {
            delete dialog;
            return nullptr;
        }
    }
    CDlgBrokerList* dialog = g_instance;
    // Four bytes are copied into five zeroed ones, so the code is always terminated; a non-null
    // seat must point to at least four readable bytes.
    char code[5] = {};
    if (seat) std::memcpy(code, seat, 4);
    if (dialog->ShowBroker(code, FALSE)) {
        dialog->CenterWindow();
        dialog->ShowWindow(SW_SHOW);
    }
    return dialog;
}

CDlgBrokerList::CDlgBrokerList(CWnd* parent) : CNuvBaseDialog(IDD, parent) { g_instance = this; }

CDlgBrokerList::~CDlgBrokerList() {
    if (g_instance == this) g_instance = nullptr;
}

// This is the last call a window receives, so the object can free itself here. Instances must
// therefore come from new, and no member may be used afterwards.
void CDlgBrokerList::PostNcDestroy() { delete this; }

void CDlgBrokerList::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEATS, m_seats);
    DDX_Control(pDX, IDC_BUY, m_buy);
    DDX_Control(pDX, IDC_SELL, m_sell);
}

namespace {

// What the end-to-end tests read of the open window: the seat, then the
// buy and the sell rows as "code,name,levels,count" separated by ";",
// "|" between the parts; empty without the window.
void RegisterProbeField() {
    // The probe field is registered once per process although the window can be opened many times.
    // Its callback asks Instance() at each read instead of keeping a pointer that would outlive
    // the window.
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("broker.lists", [] {
        CDlgBrokerList* dialog = CDlgBrokerList::Instance();
        if (!dialog || !dialog->GetSafeHwnd()) return std::string();
        CString seat;
        dialog->GetDlgItemText(CDlgBrokerList::IDC_CODE, seat);
        std::string out = seat.GetString();
        for (CListCtrl* list : {&dialog->BuyList(), &dialog->SellList()}) {
            out += "|";
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (row > 0) out += ";";
                for (int column = 0; column < 4; ++column)
                    out += std::string(column ? "," : "") + list->GetItemText(row, column).GetString();
            }
        }
        return out;
    });
}

}  // namespace

BOOL CDlgBrokerList::OnInitDialog() {
    // The base class comes first because it attaches the list controls that the following lines
    // use.
    CNuvBaseDialog::OnInitDialog();
    RegisterProbeField();
    // Both lists get the same four columns, since ShowAnswer and the probe field address them by
    // the numbers 0 to 3.
    for (CListCtrl* list : {&m_buy, &m_sell}) {
        list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "代码", LVCFMT_LEFT, 60);
        list->InsertColumn(1, "名称", LVCFMT_LEFT, 90);
        list->InsertColumn(2, "档数", LVCFMT_RIGHT, 45);
        list->InsertColumn(3, "个数", LVCFMT_RIGHT, 45);
    }
    SayWhyEmpty();
    // Answers reach the dialog through the frame's forwarding.
    RegisterOpenDialog(GetSafeHwnd());
    // Layout ignores a WM_SIZE that arrives before the controls are attached, so it is run once
    // here.
    Layout();
    return TRUE;
}

BOOL CDlgBrokerList::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // IDOK is handled here as well as the button, so pressing Enter starts a lookup instead of
    // reaching the base class's OK handling.
    if (id == IDC_ENTER || (id == IDOK && HIWORD(wParam) == BN_CLICKED)) {
        OnEnter();
        return TRUE;
    }
    if (id == IDC_SEATS && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSeatChosen();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CDlgBrokerList::OnEnter() {
    CString text;
    GetDlgItemText(IDC_CODE, text);
    text.Trim();
    ShowBroker(text, TRUE);
}

// Looks up the seat and, when it is found, makes it the current one and requests its queues. For
// an unknown seat it returns FALSE before any member changes, so the earlier broker, seat and rows
// stay.
BOOL CDlgBrokerList::ShowBroker(const char* seat, BOOL message) {
    const BrokerRecord* broker = FindBroker(seat ? seat : "");
    if (!broker) {
        if (message) AfxMessageBox(kUnknownSeat, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // Zeroing first pads a short code with zero bytes. A code that fills the field has no
    // terminator, so later comparisons are limited by length.
    std::memset(m_seat, 0, sizeof m_seat);
    std::memcpy(m_seat, seat, std::min<size_t>(std::strlen(seat), sizeof m_seat));
    m_bAllSeats = false;
    // Names and seat list are rebuilt only for a different broker. m_seat must already be set,
    // because TakeBroker uses it to choose the selected line.
    if (broker != m_pBroker) TakeBroker(broker);
    SayWhyEmpty();
    SendRequest();
    return TRUE;
}

// Empty queues say why: no broker table in the folder, no broker chosen
// yet, or no answer (or an empty one) for the seats asked.
void CDlgBrokerList::SayWhyEmpty() {
    // The table is tested first: without one no broker can be found, and asking the user for a
    // code would mislead.
    const CBrokerTable* table = GetBrokerTable();
    const char* why = !table || table->GetCount() == 0 ? "程序目录中没有经纪席位资料，不能查询经纪队列。"
                      : !m_pBroker                       ? "请输入经纪代码后按确定。"
                                                         : "这个经纪席位现在没有买卖队列。";
    m_buy.SetEmptyText(why);
    m_sell.SetEmptyText(why);
}

// The seats the broker entry really holds.
int CDlgBrokerList::SeatCount() const {
    if (!m_pBroker) return 0;
    // The stored count is held between zero and the size of the seat array: -1 becomes 0, and a
    // count above the array's size becomes that size. Loops over the seats rely on this limit.
    return std::max(0, std::min(m_pBroker->m_nSeatCount, static_cast<int>(m_pBroker->m_seats.size())));
}

void CDlgBrokerList::TakeBroker(const BrokerRecord* broker) {
    m_pBroker = broker;
    // At most 36 bytes are looked at, so a name that fills them without a terminator is still read
    // correctly.
    SetDlgItemText(IDC_NAME, CString(std::string_view(broker->m_szNameCn, strnlen(broker->m_szNameCn, 36))));
    SetDlgItemText(IDC_SECOND_NAME, CString(std::string_view(broker->m_szNameEn, strnlen(broker->m_szNameEn, 36))));
    if (!m_seats.GetSafeHwnd()) return;
    m_seats.ResetContent();
    m_seats.AddString("All");
    int selected = -1;
    for (int i = 0; i < SeatCount(); ++i) {
        const std::string code = broker->GetSeat(i);
        m_seats.AddString(code.c_str());
        // The first match wins if a seat code occurs twice.
        if (std::strncmp(code.c_str(), m_seat, sizeof m_seat) == 0 && selected < 0) selected = i + 1;
    }
    // Setting the selection from code sends no LBN_SELCHANGE, so this does not start a second
    // request.
    if (selected >= 0) m_seats.SetCurSel(selected);
}

void CDlgBrokerList::OnSeatChosen() {
    if (!m_pBroker) return;
    const int index = m_seats.GetCurSel();
    // Without a selection the index is negative. With three seats the valid lines are 0 to 3,
    // which is why an index equal to SeatCount() is accepted.
    if (index < 0 || index > SeatCount()) return;
    if (index == 0) {
        m_bAllSeats = true;
    } else {
        m_bAllSeats = false;
        const std::string code = m_pBroker->GetSeat(index - 1);
        std::memset(m_seat, 0, sizeof m_seat);
        std::memcpy(m_seat, code.data(), std::min(code.size(), sizeof m_seat));
    }
    // The rows are removed at once, so those of the previous seat do not stand under the new
    // choice while the answer is on its way.
    m_buy.DeleteAllItems();
    m_sell.DeleteAllItems();
    SendRequest();
}

void CDlgBrokerList::SendRequest() {
    if (!m_pBroker) return;
    const int count = m_bAllSeats ? SeatCount() : 1;
    // The packet is the header followed by four bytes per seat, so three seats add 12 bytes; for a
    // single seat only m_seat follows.
    std::vector<uint8_t> packet(sizeof(RequestHeader) + 4 * static_cast<size_t>(count), 0);
    RequestHeader head{};
    head.m_wType = kRequestType;
    // The serial moves on with each request, so two in a row differ even when they ask for the
    // same seat.
    head.m_byIndex = ++m_bySerial;
    head.m_lKey = static_cast<int32_t>(HandleFromHwnd(GetSafeHwnd()));
    head.m_nCount = static_cast<int16_t>(count);
    std::memcpy(packet.data(), &head, sizeof head);
    uint8_t* seats = packet.data() + sizeof head;
    if (m_bAllSeats) {
        for (int i = 0; i < count; ++i) std::memcpy(seats + 4 * i, m_pBroker->m_seats[static_cast<size_t>(i)].data(), 4);
    } else {
        std::memcpy(seats, m_seat, 4);
    }
    // Dropping the earlier request first leaves only the newest one awaited. It is noted before
    // sending, so an answer cannot arrive ahead of its record.
    m_requests.Forget();
    m_requests.Note(packet);
    SendRequestAuto(packet.data(), static_cast<int>(packet.size()), 2, kHongKongServer);
}

// Returns 1 for a message that is dealt with here, including one it deliberately drops, and 0 for
// incomplete data or another packet type. At least two bytes are required because the type is read
// from them.
LRESULT CDlgBrokerList::OnAnswer(const CommNotify* record) {
    if (!record || record->m_state != kCommDataComplete || !record->m_pData || record->m_dwReceived < 2) return 0;
    const uint16_t type = Read<uint16_t>(record->m_pData);
    if (type == 0x0A05) return 1;
    if (type != kRequestType) return 0;
    // Only the answer to the dialog's latest request (not a late answer to
    // one it replaced, nor another window's).
    if (!m_requests.Takes(record->m_pData, record->m_dwReceived)) return 1;
    m_answer.assign(record->m_pData, record->m_pData + record->m_dwReceived);
    ShowAnswer();
    return 1;
}

// Blocks: the seat code, an entry count m and m entries of 12 bytes (the
// StockCode, the side, the level count, the order count). Only blocks and
// entries inside the answer are read.
void CDlgBrokerList::ShowAnswer() {
    // The lists are emptied before the length check, so an answer too short to hold a block count
    // leaves them showing their explanatory text.
    m_buy.DeleteAllItems();
    m_sell.DeleteAllItems();
    if (m_answer.size() < kAnswerBlocks) return;
    const int32_t blocks = Read<int32_t>(m_answer.data() + 16);
    const uint8_t* at = m_answer.data() + kAnswerBlocks;
    const uint8_t* end = m_answer.data() + m_answer.size();
    // A zero or negative block count skips the loop, and each block needs 8 bytes for its seat
    // code and entry count.
    for (int32_t b = 0; b < blocks && end - at >= 8; ++b) {
        const int32_t entries = Read<int32_t>(at + 4);
        // Dividing the remaining bytes avoids an overflow that multiplying the count could cause.
        // With 40 bytes left, (40 - 8) / 12 allows two entries; a count of three ends the reading,
        // and rows already added stay.
        if (entries < 0 || static_cast<size_t>(entries) > static_cast<size_t>(end - at - 8) / kEntrySize) return;
        // A block for another seat adds no rows, but its length still has to be checked and
        // stepped over to reach the next block.
        const bool counts = m_bAllSeats || std::memcmp(at, m_seat, 4) == 0;
        for (int32_t e = 0; counts && e < entries; ++e) {
            const uint8_t* entry = at + 8 + kEntrySize * static_cast<size_t>(e);
            StockCode code{};
            std::memcpy(&code, entry, sizeof code);
            const CString six = code.GetCode();
            if (six.IsEmpty()) continue;
            // Byte 8 is the side: zero goes to the sell list, any other value to the buy list.
            CListCtrl& list = entry[8] == 0 ? m_sell : m_buy;
            const int row = list.InsertItem(list.GetItemCount(), six);
            if (row < 0) continue;
            // A code missing from the market tables keeps its row, with the name left blank.
            if (const StockInfo* stock = FindStock(&code, false)) list.SetItemText(row, 1, stock->GetName());
            list.SetItemText(row, 2, CString::Formatted("%d", entry[9]));
            list.SetItemText(row, 3, CString::Formatted("%d", entry[10]));
        }
        // Two entries advance by 8 + 24 = 32 bytes to the next seat code.
        at += 8 + kEntrySize * static_cast<size_t>(entries);
    }
}

// The two lists share the width right of the seat list, 15 pixels apart and
// 10 pixels above the bottom; the sell label follows its list.
void CDlgBrokerList::Layout() {
    if (!m_buy.GetSafeHwnd() || !m_sell.GetSafeHwnd() || !m_seats.GetSafeHwnd()) return;
    CRect client, seats, buy;
    GetClientRect(&client);
    m_seats.GetWindowRect(&seats);
    ScreenToClient(&seats);
    m_buy.GetWindowRect(&buy);
    ScreenToClient(&buy);
    const int left = seats.right + 10;
    // With a client width of 700 and the seat list ending at 90, left is 100 and each list is (700
    // - 100 - 15 - 7) / 2 = 289 wide. The sell list then runs from 404 to 693, 7 pixels from the
    // edge. The minimum of 20 keeps the width positive in a narrow window.
    const int width = std::max(20, (client.right - left - 15 - 7) / 2);
    const int bottom = std::max(buy.top + 20, client.bottom - 10);
    m_buy.MoveWindow(left, buy.top, width, bottom - buy.top);
    m_sell.MoveWindow(left + width + 15, buy.top, width, bottom - buy.top);
    if (CWnd* label = GetDlgItem(IDC_SELL_LABEL)) {
        CRect r;
        label->GetWindowRect(&r);
        ScreenToClient(&r);
        label->MoveWindow(left + width + 15, r.top, r.Width(), r.Height());
    }
}

LRESULT CDlgBrokerList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnAnswer(reinterpret_cast<const CommNotify*>(lParam));
    // Unregistered before the base class handles the message, while the window handle is still
    // valid.
    if (message == WM_DESTROY) UnregisterOpenDialog(GetSafeHwnd());
    const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
    // The base class processes the new size first; the lists are then placed from the resulting
    // client area.
    if (message == WM_SIZE) Layout();
    return result;
}
