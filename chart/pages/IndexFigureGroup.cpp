/*
 * Request sending, answer parsing, title drawing, key handling and layout as free functions that
 * keep no state of their own: the zoom level, the cursor and the layout flag belong to the caller
 * and come in by reference. The key functions only compute a new value, and applying it is left to
 * the caller. An empty layout rectangle enters through RelayoutWhenEmpty, which leaves the sizing
 * to ResizeToClient.
 */
#include "chart/pages/IndexFigureGroup.h"

#include <algorithm>
#include <cstring>

#include "app/RequestSerial.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr UINT kKeyEscape = 0x1B, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27,
               kKeyDown = 0x28;
constexpr int kMaxZoom = 7;
}  // namespace

void SendRegionRequests(CVqDrawObj& region, CVqView& host) {
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    // Region and pane append to the same two lists under the same serial, so both go out in one
    // RequestQuoteData call.
    region.BuildRequests(serial, codes, packets);
    host.CollectPaneRequests(serial, codes, packets);
    RequestQuoteData(serial, packets, codes, 1);
}

bool ReadAnswerKeyAndCode(const CommNotify* answer, DWORD& key, StockCode& code) {
    if (!answer || !answer->m_pData || answer->m_dwTotal < 16) return false;
    std::memcpy(&key, answer->m_pData + 4, 4);
    std::memcpy(&code, answer->m_pData + 8, sizeof code);
    return true;
}

void DrawTitleRow(CChartPainter& painter, CDC* dc, const std::vector<LabelValueItem>& items) {
    std::vector<const LabelValueItem*> list;
    // The list holds pointers into items, so items must stay unchanged until the drawing is done.
    for (const LabelValueItem& item : items) list.push_back(&item);
    painter.BeginDraw(dc);
    painter.DrawTitleItems(list);
    painter.EndDraw();
}

bool StepZoomLevel(UINT key, int& level) {
    if (key != kKeyUp && key != kKeyDown) return false;
    // From -1 either key gives 0. From 7, Up gives 8, and from 0, Down gives -1; both are refused
    // and level stays as it was.
    const int next = level == -1 ? 0 : level + (key == kKeyUp ? 1 : -1);
    if (next < 0 || next > kMaxZoom || next == level) return false;
    level = next;
    return true;
}

CursorKeyResult CursorKeyTarget(UINT key, const CDrawTechKLine& main, int count, int& cursor) {
    const int first = main.m_nFirstBar;
    const int visible = main.m_nVisibleCount;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (key) {
    case kKeyEscape: return CursorKeyResult::Cleared;
    // LastVisibleBar is one past the last bar shown, hence the - 1: with 120 and a count of 100,
    // End gives 99.
    case kKeyEnd: cursor = ctrl ? count - 1 : std::min(main.LastVisibleBar() - 1, count - 1); break;
    case kKeyHome: cursor = ctrl ? 0 : first; break;
    case kKeyLeft:
        cursor -= ctrl ? visible / 4 : 1;
        if (cursor < 0) {
            cursor = 0;
            // The cursor is already 0 here even though the key counts as ignored; with bars
            // scrolled off to the left it counts as a move.
            if (first == 0) return CursorKeyResult::Ignored;
        }
        break;
    case kKeyRight: cursor = std::min(cursor + (ctrl ? visible / 4 : 1), count - 1); break;
    default: return CursorKeyResult::Ignored;
    }
    return CursorKeyResult::Moved;
}

bool RelayoutWhenEmpty(CCutBase& region, const CRect& rect, bool& inLayout) {
    if (!rect.IsRectEmpty() || inLayout) return false;
    // Held during the layout so that a call coming back with a still empty rectangle returns false
    // instead of recursing.
    inLayout = true;
    ResizeToClient(region);
    inLayout = false;
    return true;
}

void ResizeToClient(CCutBase& region) {
    CVqView* host = region.GetOwnHost();
    CRect client;
    if (host) host->GetClientRect(client);
    if (!client.IsRectEmpty()) region.Resize(client, host, 1);
    else if (!region.m_rect.IsRectEmpty()) region.Resize(region.m_rect, host, 1);
}
