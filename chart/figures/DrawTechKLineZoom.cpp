// The indicator figure's zoom requests: the interval between two points, or
// a horizontal drag, described as a zoom record and sent to the host window
// as a key message carrying the record's address; the page applies it to
// every figure of its column.
#include <algorithm>
#include <cstdint>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Wnd.h"

namespace {

// Key codes of the two zoom messages: continuous zoom or reset, and the
// interval zoom the page can undo.
constexpr UINT kZoomKey = 0x400;
constexpr UINT kIntervalZoomKey = 0x401;
constexpr BYTE kEventDragA = 9, kEventDragReset = 10, kEventDragB = 18;
constexpr BYTE kEventZoom = 12, kEventZoomRubber = 13;
constexpr UINT kRightUpCode = 38;
// The largest bar pitch of a compact page's zoom table.
constexpr float kCompactLargestPitch = 180.0f;

// The record goes as a handle in the message's second parameter, which
// the key message's repeat count and flags carry to the page.
void SendZoom(HWND window, UINT key, ZoomRecord& record) {
    if (!window) return;
    const uint32_t handle = handles::Register(&record, kZoomRecordHandleKind);
    ::SendMessage(window, WM_KEYDOWN, key, static_cast<LPARAM>(handle));
    handles::Release(handle);
}

}  // namespace

void* CDrawTechKLine::ZoomToRange(int x0, int, int x1, int, BYTE* event) {
    CVqView* host = GetHost();
    const HWND window = host ? host->GetWindow() : nullptr;
    const BYTE kind = event ? *event : 0;
    if (event && (kind == kEventDragA || kind == kEventDragReset || kind == kEventDragB)) {
        if (m_nFirstBar <= 0 && x0 < 0) return nullptr;
        ZoomRecord record;
        if (kind == kEventDragReset) {
            record.m_nKind = 5;
            SendZoom(window, kZoomKey, record);
            return nullptr;
        }
        if (m_fBarPitch == 0 || x0 == 0) return nullptr;
        record.m_nKind = 3;
        record.m_fValue1 = static_cast<float>(x0);
        record.m_fValue2 = static_cast<float>(LastVisibleBar());
        SendZoom(window, kZoomKey, record);
        return this;
    }
    const float largest = IsCompactPage() ? kCompactLargestPitch : ZoomLevelPitch(kZoomLevelCount - 1);
    auto redrawOnly = [&]() -> void* {
        if (host) host->RedrawObject(this);
        return nullptr;
    };
    if (m_fBarPitch >= largest) return redrawOnly();
    const int under0 = HitTestBar(x0, m_rcPlot.top, TRUE);
    const int under1 = HitTestBar(x1, m_rcPlot.top, TRUE);
    // A point beside the bars takes the view's first (respectively last) bar.
    int r = under0 >= 0 ? under0 : m_nFirstBar;
    int s = under1 >= 0 ? under1 : LastVisibleBar() - 1;
    if (s < r) std::swap(r, s);
    const int n = s - r + 1;
    if (n <= 1) return redrawOnly();
    ZoomRecord record;
    record.m_nKind = 1;
    record.m_fValue1 = static_cast<float>(n);
    record.m_fValue2 = static_cast<float>(s);
    if (!event) {
        SendZoom(window, kIntervalZoomKey, record);
        return this;
    }
    // After an interval picked with the right button the page view asks
    // for the interval menu.
    if ((kind == kEventZoom || kind == kEventZoomRubber) && window) ::SendMessage(window, WM_RBUTTONUP, kRightUpCode, 0);
    return this;
}
