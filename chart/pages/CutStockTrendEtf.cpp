// The intraday page's ETF mode ('4', set by the page's creator): the lines
// of the ETF market the user switches on in the line menu, and the two
// requests that ask the server for them (0x306 for the lines of the first
// set, 0x308 with the second set's four values).
#include <algorithm>
#include <cstring>

#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kHeadLength = 20;
constexpr int kValuesOffset = 30;
constexpr UINT kLineMenu = 10189;
constexpr UINT kBackCommand = 30009;
constexpr int kMenuHandled = -100;
constexpr int16_t kTradePrice = 0, kTradeVolume = 1;

}  // namespace

// Builds a zero-filled packet, so every field not written below goes out as zero. The size is
// worked out before the values are copied, and length is set to the packet's full byte count for
// the caller.
RequestPacket CCutStockTrend::BuildEtfLineRequest(const StockInfo* stock, int serial, int& length, int which,
                                                  TrendLineSet& set) const {
    length = 0;
    const WORD type = which == 1 ? kEtfLinesRequest : kEtfValuesRequest;
    std::vector<int16_t> values;
    if (which == 1) {
        const int n = static_cast<int>(set.Lines().size()) + 2;
        if (n < 1) return {};
        values = {kTradeVolume, kTradePrice};
        std::vector<int16_t> keys(static_cast<size_t>(n - 2));
        // The buffer has room for one id per line in the set; it is then cut to the number
        // actually collected, so the count written at offset 28 can be smaller than the slot count
        // used for sizing.
        keys.resize(static_cast<size_t>(set.CollectExtraIds(keys.data(), n - 2)));
        values.insert(values.end(), keys.begin(), keys.end());
    } else {
        int16_t four[4];
        set.GetSelectedIds(four);
        values.assign(four, four + 4);
    }
    const int slotCount = which == 1 ? static_cast<int>(set.Lines().size()) + 2 : 4;
    // After the head come 8 bytes of stock code, 2 of value count and 2 per value, held in 8-byte
    // slots with one to spare. Four values give 18 bytes, 18 >> 3 = 2, plus 1 = 3 slots, so length
    // is 3 * 8 + 20 = 44.
    const int slots = ((slotCount * 2 + 10) >> 3) + 1;
    length = slots * 8 + kHeadLength;
    RequestPacket p(static_cast<size_t>(length), 0);
    std::memcpy(p.data(), &type, 2);
    p[2] = static_cast<BYTE>(serial);
    const DWORD key = GetKeyHandle();
    std::memcpy(p.data() + 4, &key, 4);
    const int16_t count = static_cast<int16_t>(slots);
    std::memcpy(p.data() + 16, &count, 2);
    // The code goes in twice, in the head and at the start of the body; without a stock both
    // places stay zero.
    if (stock) {
        std::memcpy(p.data() + 8, &stock->m_code, 8);
        std::memcpy(p.data() + kHeadLength, &stock->m_code, 8);
    }
    const int16_t written = static_cast<int16_t>(values.size());
    std::memcpy(p.data() + 28, &written, 2);
    for (size_t i = 0; i < values.size() && kValuesOffset + 2 * (i + 1) <= p.size(); ++i)
        std::memcpy(p.data() + kValuesOffset + 2 * i, &values[i], 2);
    return p;
}

// Menu command ids double as line ids, so a choice can be checked, looked up and toggled without a
// mapping table. Every path returns kMenuHandled, including a missing window or a dismissed menu.
int CCutStockTrend::RunEtfLineMenu() {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    CMenu menu;
    if (!window || !menu.LoadMenu(kLineMenu)) return kMenuHandled;
    for (const auto& line : m_priceLineSet.Lines())
        if (line.first != kTradePrice && line.first != kTradeVolume)
            menu.CheckMenuItem(static_cast<UINT>(line.first), MF_BYCOMMAND | MF_CHECKED);
    CPoint at;
    ::GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, window));
    // TPM_RETURNCMD hands the choice back instead of posting it, so this command has to be
    // forwarded to the frame by hand.
    if (chosen == kBackCommand) {
        if (CFrameDataSinkBase* sink = GetFrameDataSink())
            if (CWnd* frame = sink->GetSinkFrame()) frame->SendMessage(WM_COMMAND, kBackCommand, 0);
        return kMenuHandled;
    }
    // Zero means the menu was closed without a choice.
    if (chosen == 0 || chosen >= static_cast<UINT>(kTrendLineIdCount)) return kMenuHandled;
    const int id = static_cast<int>(chosen);
    if (m_priceLineSet.Find(id)) m_priceLineSet.RemoveLine(id);
    else m_priceLineSet.AddLines({id});
    // After a removal Find yields null, so only a line just switched on gets storage, sized to the
    // page's slot capacity before the refresh.
    if (TrendLine* line = m_priceLineSet.Find(id)) line->Allocate(m_nSlotCapacity);
    Refresh();
    return kMenuHandled;
}
