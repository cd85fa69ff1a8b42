// The figure's bar replay: the replay window starts it, steps it, asks for
// the date of a position or the position of a date, and has the figure
// drawn showing only the bars up to the position.
#include <algorithm>
#include <cstdlib>

#include "chart/figures/BarDateCodec.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/Time.h"

namespace {

constexpr int kReplayZoomLevel = 6;
constexpr DWORD kStateOverlayFigure = 0x40000;

}  // namespace

void CDrawTechKLine::ReplayBegin() {
    m_replay.active = 1;
    m_replay.windowStart = m_replay.firstBar = m_replay.position = 0;
    m_replay.lastBar = LastVisibleBar();
    ScrollTo(nullptr, 0, TRUE);
    m_replay.savedPitch = m_fBarPitch;
    SetVisibleRange(kReplayZoomLevel, GetHost(), nullptr, 0);
    ScrollTo(nullptr, 0, TRUE);
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

void CDrawTechKLine::ReplayEnd() {
    // The pitch of levels 0 to 10 of a normal page is the level itself
    // (0.01 for level 0), so rounding it gives the former level back.
    const int level = static_cast<int>(m_replay.savedPitch + 0.5f);
    SetVisibleRange(level, GetHost(), nullptr, 0);
    ScrollTo(nullptr, m_replay.lastBar - m_nVisibleCount, TRUE);
    m_replay = ReplayState{};
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

void CDrawTechKLine::ReplayMove(int delta) {
    const int span = std::max(0, m_replay.lastBar - m_replay.firstBar);
    const int position = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(m_replay.position) + delta, 0, span));
    if (position == m_replay.position) return;
    m_replay.position = position;
    const int reached = m_replay.firstBar + position;
    if (reached < m_replay.windowStart) {
        m_replay.windowStart = reached;
        ScrollTo(nullptr, m_replay.windowStart, TRUE);
    } else if (position - (m_replay.windowStart - m_replay.firstBar) > m_nVisibleCount) {
        m_replay.windowStart = reached - m_nVisibleCount;
        ScrollTo(nullptr, m_replay.windowStart, TRUE);
    } else if (m_pIndicator && m_pIndicator->IsKLineIndicator()) {
        m_pIndicator->GetMinMax(this, m_replay.windowStart, reached, TRUE);
        m_pIndicator->CalcBarExtremes(this, m_replay.windowStart, reached);
        TakeIndicatorRange();
    }
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

BOOL CDrawTechKLine::ReplayGetDate(int offset, SYSTEMTIME* date) const {
    if (!date) return FALSE;
    if (!m_pIndicator || !m_pIndicator->IsKLineIndicator() || (GetState() & kStateOverlayFigure) || !m_pBars)
        return FALSE;
    const int bar = m_replay.firstBar + offset;
    if (bar < 0 || bar >= m_nBarCount) return FALSE;
    const CCutTechAnalysis* page = GetPage();
    DecodeBarDate(page ? page->GetPeriodCode() : 6, m_pBars[bar].m_dwDate, *date);
    return TRUE;
}

int CDrawTechKLine::ReplayFindBar(const SYSTEMTIME& date) const {
    const int to = std::min(m_replay.lastBar, m_nBarCount);
    uint32_t key = 0;
    if (m_wStyle == kFigureStyleIndicator) {
        if (!m_pIndicator || !m_pIndicator->IsKLineIndicator() || (GetState() & kStateOverlayFigure) || !m_pBars)
            return -1;
        const CCutTechAnalysis* page = GetPage();
        key = EncodeBarDate(page ? page->GetPeriodCode() : 6, date);
    } else if (m_wStyle == kFigureStyleFixed) {
        key = uint32_t{date.wMonth} * 1000000u + uint32_t{date.wDay} * 10000u + uint32_t{date.wHour} * 100u +
              date.wMinute;
    } else {
        return -1;
    }
    int best = -1;
    uint32_t bestDistance = 0;
    for (int bar = m_replay.firstBar; bar < to; ++bar) {
        uint32_t value = 0;
        if (m_wStyle == kFigureStyleIndicator) {
            value = m_pBars[bar].m_dwDate;
        } else {
            CString text;
            if (!GetBarTimeText(bar, text, 0)) continue;
            value = static_cast<uint32_t>(std::strtoul(text.GetString(), nullptr, 10));
        }
        // Keys are unsigned: minute keys from 2012 on lie above 2^31 - 1.
        const uint32_t distance = value > key ? value - key : key - value;
        if (best < 0 || distance < bestDistance) {
            best = bar;
            bestDistance = distance;
        }
    }
    return best < 0 ? -1 : best - m_replay.firstBar;
}

void CDrawTechKLine::ReplayDraw(CDC* dc, const CRect&) {
    const int savedFirst = m_nFirstBar, savedOffset = m_nReplayOffset;
    m_nFirstBar = m_replay.windowStart;
    const int shown = std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar);
    m_nReplayOffset = m_replay.firstBar + m_replay.position - m_replay.windowStart - shown;
    DrawContent(dc, 0);
    m_nFirstBar = savedFirst;
    m_nReplayOffset = savedOffset;
}

BOOL CDrawTechKLine::ThrottleElapsed() {
    const int64_t now = timeutil::NowSeconds();
    if (m_tLastRecalc != 0 && now - m_tLastRecalc < kRecalcThrottleSeconds) return FALSE;
    m_tLastRecalc = now;
    return TRUE;
}
