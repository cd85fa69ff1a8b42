// The indicator figure's zoom requests: the interval between two points, or
// a horizontal drag, described as a zoom record and sent to the host window
// as a key message carrying the record's address; the page applies it to
// every figure of its column.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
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

constexpr BYTE kEventScroll = 17;

// The record goes as a handle in the message's second parameter, which
// the key message's repeat count and flags carry to the page; the record
// that undoes it (when given) goes as a handle in its last field.
void SendZoom(HWND window, UINT key, ZoomRecord& record, ZoomRecord* restore = nullptr) {
    if (!window) return;
    const uint32_t restoreHandle = restore ? handles::Register(restore, kZoomRecordHandleKind) : 0;
    record.m_dwRestore = restoreHandle;
    const uint32_t handle = handles::Register(&record, kZoomRecordHandleKind);
    ::SendMessage(window, WM_KEYDOWN, key, static_cast<LPARAM>(handle));
    handles::Release(handle);
    if (restoreHandle) handles::Release(restoreHandle);
    record.m_dwRestore = 0;
}

int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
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
        m_zoomRecord = ZoomRecord{3, static_cast<float>(x0), static_cast<float>(LastVisibleBar()), 0};
        m_restoreRecord = ZoomRecord{4, m_fBarPitch, static_cast<float>(LastVisibleBar()), 0};
        SendZoom(window, kZoomKey, m_zoomRecord, &m_restoreRecord);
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
    m_zoomRecord = ZoomRecord{1, static_cast<float>(n), static_cast<float>(s), 0};
    // Undoing shows the bars that were in view again: the pitch before and
    // the view's last bar.
    m_restoreRecord = ZoomRecord{2, m_fBarPitch, static_cast<float>(LastVisibleBar() - 1), 0};
    if (!event) {
        SendZoom(window, kIntervalZoomKey, m_zoomRecord, &m_restoreRecord);
        return this;
    }
    // After an interval picked with the right button the page view asks
    // for the interval menu.
    if ((kind == kEventZoom || kind == kEventZoomRubber) && window) ::SendMessage(window, WM_RBUTTONUP, kRightUpCode, 0);
    return this;
}

int CDrawTechKLine::ApplyRangeZoom(const ZoomRecord& record) {
    const int shown = std::abs(m_nFirstBar - LastVisibleBar());
    if (record.m_fValue1 == 0 || shown == 0) return 0;
    return ApplyZoomPitch(m_fBarPitch + record.m_fValue1 / static_cast<float>(shown), record, true);
}

int CDrawTechKLine::ApplyCountZoom(const ZoomRecord& record) {
    const int shown = std::abs(m_nFirstBar - LastVisibleBar());
    if (record.m_fValue1 == 0 || shown == 0) return 0;
    const float pitch = (static_cast<float>(shown) + record.m_fValue1) * (m_fBarPitch / static_cast<float>(shown));
    return ApplyZoomPitch(pitch, record, record.m_nKind != kCountZoomKeepLeft);
}

int CDrawTechKLine::ApplyZoomPitch(float pitch, const ZoomRecord& record, bool keepRight) {
    const float largest = IsCompactPage() ? kCompactLargestPitch : ZoomLevelPitch(kZoomLevelCount - 1);
    if (!(pitch > 0) || pitch > largest || pitch == m_fBarPitch) return 0;
    const int visible = Trunc((m_rcPlot.Width() - 2) / pitch);
    if (visible <= 0) return 0;
    m_fBarPitch = pitch;
    float body = pitch - 1;
    if (body > 3) body = static_cast<float>(Trunc(body - body / 4));
    if (body >= pitch) body = pitch - 1;
    // Candle bodies stay an odd number of pixels, as in every layout.
    if (body > 1 && Trunc(body) % 2 == 0) body -= 1;
    m_fBodyWidth = body;
    m_nVisibleCount = visible;
    m_columnX.clear();
    m_barPos.assign(static_cast<size_t>(visible) + 1, BarPosEntry{});
    if (keepRight) {
        for (int j = 0; j <= visible; ++j)
            m_barPos[j] = {static_cast<float>(m_rcPlot.right) - static_cast<float>(visible - j) * pitch, j};
    } else {
        m_barPos[0] = {static_cast<float>(m_rcPlot.left + Trunc(body) / 2 + 2), 0};
        for (int j = 1; j <= visible; ++j) m_barPos[j] = {m_barPos[j - 1].x + pitch, j};
    }
    // The table's last entry holds the plot's right edge and is never drawn.
    m_barPos[visible].index = m_rcPlot.right;
    LayoutRows();
    // The cursor stays on a bar that exists (value2 may lie past the last).
    m_nCursorBar = std::min(Trunc(record.m_fValue2), m_nBarCount - 1);
    const int first = keepRight ? Trunc(record.m_fValue2 - static_cast<float>(visible)) : m_nFirstBar;
    m_nFirstBar = std::clamp(first, 0, std::max(m_nBarCount - 1, 0));
    if (CChartPainterEx* painter = GetPainterEx()) painter->m_dXFirstBar = m_nFirstBar;
    // The value range of the bars now in view.
    ScrollTo(nullptr, m_nFirstBar, TRUE);
    ApplyPainterLayout();
    return 1;
}

int CDrawTechKLine::StepReplay(int step, BOOL stop) {
    CVqView* host = GetHost();
    BYTE scroll = kEventScroll;
    if (stop) {
        if (m_nReplayOffset == 0) return 0;
        m_nReplayOffset = 0;
        OnGroupEvent(host, m_nBarCount - m_nVisibleCount, &scroll);
        return 1;
    }
    if (step > 0) {
        if (m_nReplayOffset >= 0) {
            // Nothing hidden: the next window starts hidden, unless this is
            // the last window.
            const int end = m_nFirstBar + m_nVisibleCount;
            if (end == m_nBarCount) {
                m_nReplayOffset = 0;
                return 0;
            }
            if (end > m_nBarCount) {
                OnGroupEvent(host, m_nBarCount - m_nVisibleCount, &scroll);
                return 0;
            }
            OnGroupEvent(host, end + 1, &scroll);
            m_nReplayOffset = -m_nVisibleCount;
        }
    } else if (std::abs(m_nReplayOffset) == m_nVisibleCount) {
        // The whole window hidden: back to the window before.
        const int first = m_nFirstBar - m_nVisibleCount + 1;
        if (first < 0) {
            m_nReplayOffset = 0;
            OnGroupEvent(host, 1, &scroll);
            return 0;
        }
        OnGroupEvent(host, first, &scroll);
        m_nReplayOffset = 0;
    }
    m_nReplayOffset += step;
    MarkWholeRect();
    if (host) host->RedrawObject(this);
    return 0;
}
