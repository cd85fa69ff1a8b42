// The order-size panel: colours, requests, answers and the pie window.
#include "chart/special/DrawROrderSize.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr const char* kColourSection = "龙虎榜颜色";
// Same order as the table in OrderSizeColors; LoadColours pairs key and colour by index.
constexpr const char* kColourKeys[8] = {"特-买", "大-买", "中-买", "小-买", "特-卖", "大-卖", "中-卖", "小-卖"};
constexpr int kSnapshotBlock = 28;        // 0x0B07: code at 20, block at 28
constexpr int kBlockBytes = 112;          // the block is read up to offset 111
constexpr int kPushCount = 20, kPushRecords = 24, kPushRecordBytes = 128;
// Block offsets: buy volumes small..extra-large at 24, amounts at 40; sells at 80 and 96.
constexpr int kBuyVolumes = 24, kBuyAmounts = 40, kSellVolumes = 80, kSellAmounts = 96;

// "r,g,b" with three numbers 0..255; anything else is not a colour.
bool ParseColour(const CString& text, COLORREF& out) {
    // "255, 84,84" passes, as strtol skips blanks before a number and the loop those after it.
    // "255,84" fails because a comma must follow the second number. out is written only once all
    // three parts hold.
    const char* p = text.GetString();
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        // strtol sets errno on overflow but never resets it, so an older error would otherwise
        // reject a good number.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno || v < 0 || v > 255) return false;
        parts[i] = static_cast<int>(v);
        while (*end == ' ') ++end;
        if (i < 2) {
            if (*end != ',') return false;
            p = end + 1;
        } else if (*end != '\0') {
            return false;
        }
    }
    out = RGB(parts[0], parts[1], parts[2]);
    return true;
}

// A missing or malformed entry leaves the colour already in the table. As the table outlives the
// panels, that may be one read by an earlier panel and not the built-in colour.
void LoadColours() {
    const CString path = GetAdvanceFileCfgPath();
    std::array<COLORREF, 8>& table = OrderSizeColors();
    for (int i = 0; i < 8; ++i) {
        CString text;
        if (!ReadIniString(kColourSection, kColourKeys[i], text, path)) continue;
        COLORREF colour = 0;
        if (ParseColour(text, colour)) table[static_cast<size_t>(i)] = colour;
    }
}

// Copies the bytes out, since packet fields need not be aligned for T. The caller checks that
// offset + sizeof(T) lies inside the data.
template <typename T>
T Get(const BYTE* data, size_t offset) {
    T value{};
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

}  // namespace

// One table for the whole program, built on the first call. Callers get a reference, so a colour
// loaded by one panel shows in the notices of all.
std::array<COLORREF, 8>& OrderSizeColors() {
    static std::array<COLORREF, 8> table = {RGB(255, 84, 84), RGB(191, 63, 63), RGB(127, 42, 42), RGB(63, 21, 21),
                                            RGB(84, 255, 255), RGB(63, 191, 191), RGB(42, 127, 127), RGB(21, 63, 63)};
    return table;
}

CDrawROrderSize::CDrawROrderSize(const CRect& rect) : CVqDrawObj(rect) { LoadColours(); }

// The record changes before the sides are zeroed and sent, so the pie gets zeros for the new
// stock. A late answer for the former one then fails the code comparison in OnData.
void CDrawROrderSize::SetStockRecord(const StockInfo* stock) {
    if (!stock) return;
    CVqDrawObj::SetStockRecord(stock);
    m_buy = OrderSizeSide{};
    m_sell = OrderSizeSide{};
    SendNotice(0);
}

RequestPacket CDrawROrderSize::BuildRequests(int serial, RequestStockList&, RequestPacketList& packets) {
    // Without a stock the result is an empty packet and packets gets no entry.
    if (!GetStockRecord()) return {};
    packets.push_back(MakeStockRequest(kSnapshot, serial));
    return MakeStockRequest(kPush, serial);
}

void CDrawROrderSize::OnData(const CommNotify* answer, CVqView*) {
    const StockInfo* stock = GetStockRecord();
    if (!answer || answer->m_state != 4 || !answer->m_pData || !stock) return;
    const BYTE* data = answer->m_pData;
    // A received count of 0 stands for the total: total 200 with received 0 gives 200, with
    // received 150 it gives 150.
    const size_t length = std::min(answer->m_dwTotal, answer->m_dwReceived ? answer->m_dwReceived : answer->m_dwTotal);
    if (length < 20) return;
    if (IsAnswerType(data, kSnapshot)) {
        // The block is read up to offset 111: a shorter answer changes nothing.
        if (length < kSnapshotBlock + kBlockBytes) return;
        const StockCode code = Get<StockCode>(data, 20);
        if (IsSameStockCode(&code, &stock->m_code)) TakeBlock(data + kSnapshotBlock, kSnapshot);
        return;
    }
    if (!IsAnswerType(data, kPush) || length < kPushRecords) return;
    const int stated = Get<int32_t>(data, kPushCount);
    // Only records wholly inside the packet.
    const int whole = static_cast<int>((length - kPushRecords) / kPushRecordBytes);
    const int count = std::clamp(stated, 0, whole);
    for (int i = 0; i < count; ++i) {
        const BYTE* record = data + kPushRecords + static_cast<size_t>(i) * kPushRecordBytes;
        const StockCode code = Get<StockCode>(record, 0);
        if (!IsSameStockCode(&code, &stock->m_code)) continue;
        TakeBlock(record + sizeof(StockCode), kPush);
        // Only the first record of the stock is used; any later one in the packet is ignored.
        return;
    }
}

// Both answer types share this layout. The values replace the old ones and are not added to them.
// The caller must have checked that 112 bytes are there: the last read is the sell amount at 96 +
// 12, ending at offset 111.
void CDrawROrderSize::TakeBlock(const BYTE* block, WORD type) {
    // The block lists small to extra-large; the panel keeps extra-large first.
    for (int i = 0; i < 4; ++i) {
        // For i = 0 this is 12, so the extra-large buy volume comes from offset 36 and its amount
        // from offset 52.
        const size_t from = static_cast<size_t>(3 - i) * 4;
        m_buy.volume[i] = Get<int32_t>(block, kBuyVolumes + from);
        m_buy.amount[i] = Get<float>(block, kBuyAmounts + from) * 10.0f;
        m_sell.volume[i] = Get<int32_t>(block, kSellVolumes + from);
        m_sell.amount[i] = Get<float>(block, kSellAmounts + from) * 10.0f;
    }
    SendNotice(type);
}

// The notice holds pointers into this object and the colour table. SendMessage returns only after
// the window has handled it, so the local notice outlives its use. Without a pie window the
// volumes are still kept, just not shown.
void CDrawROrderSize::SendNotice(WPARAM type) {
    CVqView* host = GetOwnHost();
    CWnd* pie = host ? host->GetPane(kPanelId) : nullptr;
    if (!pie || !pie->GetSafeHwnd()) return;
    OrderSizeNotice notice;
    notice.buy = m_buy.volume;
    notice.sell = m_sell.volume;
    notice.buyColours = OrderSizeColors().data();
    notice.sellColours = OrderSizeColors().data() + 4;
    pie->SendMessage(g_uMsgCommData, type, reinterpret_cast<LPARAM>(&notice));
}

void CDrawROrderSize::DrawContent(CDC* dc, int) {
    CVqView* host = GetOwnHost();
    CWnd* pie = host ? host->GetPane(kPanelId) : nullptr;
    if (!dc || !pie || !pie->GetSafeHwnd()) return;
    // m_rect is in logical units, while MoveWindow needs device units.
    const CRect device = host->LogicalToDevice(m_rect);
    CRect client;
    pie->GetClientRect(&client);
    if (client.Width() != device.Width() && client.Height() != device.Height()) {
        pie->MoveWindow(&device, TRUE);
        pie->Invalidate(TRUE);
    }
    // Takes the rectangle out of the context's clip region, so what is drawn later with this
    // context does not paint over the pie window.
    dc->ExcludeClipRect(&m_rect);
}
