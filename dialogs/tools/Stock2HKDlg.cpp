/*
 * Compares the prices of paired A and H shares in a list with one row per pair. LoadPairs fills
 * m_pairs and the rows while the window is created, and a one-shot timer then sends the quote
 * requests for both sides. Answers and later pushes both arrive through OnCommData, pass through
 * UpdatePrice into the pair, and end in UpdateDifferences, which needs both prices. The list rows
 * and the monitored stock list hold raw pointers into m_pairs, so the pairs must outlive both
 * uses.
 */
#include "dialogs/tools/Stock2HKDlg.h"

#include <cstring>
#include <string_view>

#include "app/DirectoryTable.h"
#include "app/MonitoredStockList.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "comm/RequestSending.h"
#include "bars/StockListRequests.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Resources.h"

namespace {

// The two price offsets have different bases: kPushPriceOffset counts from the start of a push
// record, kBodyPriceOffset from the end of a quote record's head.
constexpr WORD kQuoteType = 0x0201, kPushType = 0x0A02;
constexpr int kPushRecordSize = 32, kPushPriceOffset = 8, kBodyPriceOffset = 12;
constexpr int kRequestFlags = 0x801;
// A pair file is a short text; a larger one is not read.
constexpr ULONGLONG kMaxPairFileBytes = 4 * 1024 * 1024;
// The constructor fills this through its slot argument before it creates the window, so code that
// runs during creation already finds the instance.
CStock2HKDlg* g_instance = nullptr;

ResourceRegistrar s_stock2HKDlgTemplate([] {
    DialogTemplate t;
    t.id = CStock2HKDlg::IDD;
    t.caption = "HA股价差比较";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 330, 200};
    t.items = {
        DialogItem(WC_LISTVIEW, CStock2HKDlg::IDC_LIST, "",
                   WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                       LVS_SHOWSELALWAYS,
                   {0, 0, 330, 200}),
    };
    RegisterDialogTemplate(std::move(t));
});

// InsertColumn uses the same index for the text and the column, so the order here must follow the
// Column enum.
constexpr const char* kHeaders[CStock2HKDlg::kColumns] = {"A股", "H股", "公司", "H股(港元)", "A股(港元)",
                                                          "差价(港元)", "差价(%)"};

// Compares every byte of the structure, market included, so codes that differ only behind a text
// terminator count as different.
bool SameCode(const StockCode& a, const StockCode& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

CStock2HKDlg* CStock2HKDlg::Instance() { return g_instance; }

// The constructor creates the window itself and cannot report failure, so success is judged by the
// window handle. On failure the slot is cleared before the delete; otherwise the next call would
// return a dead pointer.
CStock2HKDlg* CStock2HKDlg::Open(CWnd* parent) {
    if (g_instance) return g_instance;
    auto* dialog = new CStock2HKDlg(parent, &g_instance);
    if (!::IsWindow(dialog->GetSafeHwnd())) {
        g_instance = nullptr;
        delete dialog;
        return nullptr;
    }
    return dialog;
}

CStock2HKDlg::CStock2HKDlg(CWnd* parent, CStock2HKDlg** ownerSlot)
    : CNuvBaseDialog(IDD, parent), m_handle(handles::Register(this)) {
    m_requests.SetOwnerKey(m_handle);
    // The second callback holds only while the window exists, is visible and has pairs. Both
    // callbacks capture this, so they are valid only during the dialog's life.
    m_requests.SetAskAgain({}, [this] { SendQuoteRequests(); },
                           [this] { return ::IsWindow(m_hWnd) && IsWindowVisible() && !m_pairs.empty(); });
    if (ownerSlot) {
        *ownerSlot = this;
        SetInstanceSlot(reinterpret_cast<void**>(ownerSlot));
    }
    if (!Create(IDD, parent)) return;
    CenterWindow(parent);
    ShowDialogWindow(SW_SHOW);
    RegisterOpenDialog(GetSafeHwnd());
}

CStock2HKDlg::~CStock2HKDlg() {
    // The pair stocks leave the pushed list before their copies go.
    MonitoredStockList().clear();
    handles::Release(m_handle);
}

// The columns must exist before LoadPairs writes cell texts, and the list must be attached before
// anything touches it. Without pairs no timer starts, so no request with an empty code list goes
// out.
BOOL CStock2HKDlg::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    m_list.SetImageStyle(23);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < kColumns; ++i) m_list.InsertColumn(i, kHeaders[i], LVCFMT_RIGHT, 72);
    Resize();
    LoadPairs();
    if (!m_pairs.empty()) SetTimer(m_handle, kRequestDelayMs);
    else m_list.SetEmptyText("程序目录中没有A股与H股的对照资料（Setting\\HACompare.txt），没有可比较的股票。");
    return TRUE;
}

// Turns each line into a pair and a row. A line without a comma, or with a code that FindStockEx
// does not know, is skipped; a missing, empty or oversized file leaves m_pairs empty.
void CStock2HKDlg::LoadPairs() {
    CFile file;
    const CString path = GetDirectory(DIR_SETTING) + "HACompare.txt";
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return;
    const ULONGLONG length = file.GetLength();
    if (length == 0 || length > kMaxPairFileBytes) return;
    std::string text(static_cast<size_t>(length), '\0');
    // Read may deliver fewer bytes than asked for; cutting the text to that count keeps the zero
    // filler out of the last line.
    text.resize(file.Read(text.data(), static_cast<UINT>(length)));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Steps over the two-byte line break. A last line without one sets start beyond the size,
        // which ends the loop: with 20 bytes, end is 20 and start becomes 22.
        start = end + 2;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const size_t second = line.find(',', comma + 1);
        const std::string aCode = line.substr(0, comma);
        // Text behind a second comma is ignored. For "111111,22222,x" the commas are at 6 and 12,
        // so the H code is the 12 - 6 - 1 = 5 characters after the first.
        const std::string hCode = line.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
        const StockInfo* a = FindStockEx(aCode.c_str(), 0, 1, false);
        const StockInfo* h = a ? FindStockEx(hCode.c_str(), 0, 1, false) : nullptr;
        if (!a || !h) continue;
        // Each pair has its own allocation because the row data and the monitored list keep its
        // address; pairs stored by value would move when the vector grows.
        auto pair = std::make_unique<HAPricePair>();
        pair->a.CopyFrom(*a);
        pair->h.CopyFrom(*h);
        // If the insertion fails, the pair stays with row -1: it is still requested and priced,
        // but the cell updates skip it.
        const int row = m_list.InsertItem(m_list.GetItemCount(), pair->a.GetCode());
        pair->row = row;
        if (row >= 0) {
            m_list.SetItemText(row, kHCode, pair->h.GetCode());
            m_list.SetItemText(row, kCompany, pair->a.GetName());
            m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(pair.get()));
        }
        m_pairs.push_back(std::move(pair));
    }
}

// Builds one packet with the codes of one side and adds those stocks to the monitored list. Codes
// start at byte 20, eight bytes apart: three pairs give 52 bytes, with codes at 20, 28 and 36. The
// header is copied first so that it cannot overwrite them.
void CStock2HKDlg::AppendCodeRequest(RequestPacketList& packets, bool hSide, int serial) {
    if (m_pairs.empty()) return;
    const size_t n = m_pairs.size();
    RequestPacket packet(28 + 8 * n, 0);
    RequestHeader head{};
    head.m_wType = kQuoteType;
    head.m_byIndex = static_cast<uint8_t>(serial);
    head.m_lKey = static_cast<int32_t>(m_handle);
    head.m_nCount = static_cast<int16_t>(n);
    std::memcpy(packet.data(), &head, sizeof head);
    for (size_t i = 0; i < n; ++i) {
        StockInfo& side = hSide ? m_pairs[i]->h : m_pairs[i]->a;
        std::memcpy(packet.data() + 20 + 8 * i, &side.m_code, sizeof side.m_code);
        MonitoredStockList().push_back(&side);
    }
    packets.insert(packets.begin(), std::move(packet));
}

void CStock2HKDlg::SendQuoteRequests() {
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    // Emptying the list first keeps a repeated request from entering the same stocks twice.
    MonitoredStockList().clear();
    // AppendCodeRequest inserts at the front, so the A packet, added second, ends up ahead of the
    // H packet. The push packets follow, built once both sides are in the monitored list.
    AppendCodeRequest(packets, true, serial);
    AppendCodeRequest(packets, false, serial);
    std::vector<StockListPacket> pushes;
    BuildStockListRequests(pushes);
    for (StockListPacket& push : pushes) packets.push_back(std::move(push));
    RequestQuoteData(serial, packets, RequestStockList{}, kRequestFlags);
}

// The market class picks the side to search, and any class other than the two gives null. The
// first match wins, so a code listed in two pairs updates only the earlier one.
HAPricePair* CStock2HKDlg::FindPair(const StockCode& code, bool& aSide) {
    const MarketType market = MarketClassOf(code.m_wMarket);
    aSide = market == kMarketClassStocks;
    if (!aSide && market != 0x2000) return nullptr;
    for (auto& pair : m_pairs)
        if (SameCode(aSide ? pair->a.m_code : pair->h.m_code, code)) return pair.get();
    return nullptr;
}

void CStock2HKDlg::UpdatePrice(const StockCode& code, int32_t price) {
    bool aSide = false;
    HAPricePair* pair = FindPair(code, aSide);
    if (!pair) return;
    const StockInfo& stock = aSide ? pair->a : pair->h;
    if (stock.m_code.m_wMarket == 0 || stock.GetCode().IsEmpty()) return;
    // Prices arrive as integers scaled by the market's unit: 1234 with unit 100 is stored as
    // 12.34. The fallback to 1 avoids a division by zero.
    int unit = GetPriceUnit(stock.m_code.m_wMarket);
    if (unit <= 0) unit = 1;
    char text[64];
    FormatSignedLong(price, stock.m_lPrevClose, unit, static_cast<SHORT>(GetPriceDecimalsEx(&stock.m_code)), text, 0);
    const float value = static_cast<float>(static_cast<double>(price) / unit);
    if (aSide) pair->aPrice = value;
    else pair->hPrice = value;
    if (pair->row >= 0) m_list.SetItemText(pair->row, aSide ? kAPrice : kHPrice, text);
}

// Walks records whose length depends on the market. The caller has already checked that the packet
// holds a full header.
void CStock2HKDlg::ApplyQuoteRecords(const BYTE* packet, int length) {
    RequestHeader head{};
    std::memcpy(&head, packet, sizeof head);
    const BYTE* end = packet + length;
    const BYTE* at = packet + sizeof head;
    for (int i = 0; i < head.m_nCount && at + kRealtimeRecordHead <= end; ++i) {
        StockCode code{};
        std::memcpy(&code, at, sizeof code);
        int body = RealtimeBodySize(code);
        // When the record's own code gives no body size, the code in the header decides.
        if (body == 0) body = RealtimeBodySize(head.m_code);
        const BYTE* next = NextAnswerRecord(at, end, nullptr, nullptr, body);
        // No progress means the record cannot be stepped over; without this exit the same one
        // would be read again until the count ran out.
        if (next == at) break;
        // The price takes body bytes 12 to 15, so a body under 16 bytes is passed over without
        // being read or handed to TakeQuoteRecord.
        if (body >= kBodyPriceOffset + 4 && TakeQuoteRecord(at, next)) UpdatePrice(code, LoadUnaligned<int32_t>(at + kRealtimeRecordHead + kBodyPriceOffset));
        at = next;
    }
    UpdateDifferences();
}

void CStock2HKDlg::ApplyPushRecords(const BYTE* packet, int length) {
    if (m_pairs.empty()) return;
    RequestHeader head{};
    std::memcpy(&head, packet, sizeof head);
    // Only the records inside the received bytes.
    const int fits = (length - static_cast<int>(sizeof head)) / kPushRecordSize;
    // The smaller of the announced and the received count is used. With 100 bytes behind the
    // header, 100 / 32 leaves 3 whole records, even if the header announces 5.
    const int count = head.m_nCount < fits ? head.m_nCount : fits;
    for (int i = 0; i < count; ++i) {
        const BYTE* record = packet + sizeof head + static_cast<size_t>(i) * kPushRecordSize;
        StockCode code{};
        std::memcpy(&code, record, sizeof code);
        UpdatePrice(code, LoadUnaligned<int32_t>(record + kPushPriceOffset));
    }
    UpdateDifferences();
}

// A price of 0 means none has arrived, and skipping it also prevents a division by zero. The
// percentage is relative to the A price: H 12 and A 10 give 2.00 and 20.00, H 8 and A 10 give
// -2.00 and -20.00.
void CStock2HKDlg::UpdateDifferences() {
    for (const auto& pair : m_pairs) {
        if (pair->row < 0 || pair->aPrice == 0 || pair->hPrice == 0) continue;
        const double difference = static_cast<double>(pair->hPrice) - pair->aPrice;
        m_list.SetItemText(pair->row, kDifference, CString::Formatted("%.2f", difference));
        m_list.SetItemText(pair->row, kPremium, CString::Formatted("%.2f", difference / pair->aPrice * 100));
    }
}

LRESULT CStock2HKDlg::OnCommData(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData || !m_requests.Takes(notify)) return 0;
    const int length = static_cast<int>(notify->m_dwReceived);
    if (length < static_cast<int>(sizeof(RequestHeader))) return 0;
    RequestHeader head{};
    std::memcpy(&head, notify->m_pData, sizeof head);
    if (head.m_nCount <= 0) return 0;
    // A push is not tested for this window's key; FindPair sorts out foreign stocks by code. A
    // quote answer must carry the handle that AppendCodeRequest put in its header.
    if (head.m_wType == kPushType) ApplyPushRecords(notify->m_pData, length);
    else if (head.m_wType == kQuoteType && static_cast<uint32_t>(head.m_lKey) == m_handle)
        ApplyQuoteRecords(notify->m_pData, length);
    return 0;
}

void CStock2HKDlg::OpenStock(const StockInfo& stock) { CVqGridTable::OpenStockFromList(&stock, nullptr, nullptr, 0); }

void CStock2HKDlg::OpenStockAt(CPoint screen) {
    const int mark = m_list.GetSelectionMark();
    if (mark < 0) return;
    const auto* pair = reinterpret_cast<const HAPricePair*>(m_list.GetItemData(mark));
    CRect row;
    if (!pair || !m_list.GetItemRect(mark, &row, LVIR_BOUNDS)) return;
    CPoint at = screen;
    m_list.ScreenToClient(&at);
    // Measuring from the row's left edge keeps the hit right when the list is scrolled sideways.
    // With both columns 72 wide, x = 100 opens the H share and x = 150 opens nothing.
    const int x = at.x - row.left, first = m_list.GetColumnWidth(kACode), second = m_list.GetColumnWidth(kHCode);
    if (x >= 0 && x < first) OpenStock(pair->a);
    else if (x >= first && x < first + second) OpenStock(pair->h);
}

void CStock2HKDlg::Resize() {
    CRect client;
    GetClientRect(&client);
    // A size message can arrive during creation, before the list is attached.
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(&client);
}

LRESULT CStock2HKDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnCommData(reinterpret_cast<const CommNotify*>(lParam));
    if (message == WM_TIMER && wParam == m_handle) {
        // Windows timers repeat, so it is stopped before sending to make the request happen once.
        KillTimer(m_handle);
        SendQuoteRequests();
        return 0;
    }
    if (message == WM_LIST_NOTIFY) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        OpenStockAt(cursor);
        return 0;
    }
    if (message == WM_DESTROY) UnregisterOpenDialog(m_hWnd);
    const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) Resize();
    return result;
}
