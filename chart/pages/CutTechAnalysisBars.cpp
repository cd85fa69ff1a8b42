// The K-line page's bar intake: merging arrived bars, rebuilding the working
// series and bringing the figures up to date.
#include <algorithm>
#include <cmath>

#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/BarMerge.h"
#include "chart/regions/CutTechAnalysis.h"
#include "app/DataRequest.h"
#include "app/Environment.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"
#include "data/PriceRules.h"
#include "formula/CVqDataSource.h"

void CCutTechAnalysis::MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count, CVqView* host,
                                 BOOL alternate, int fullUpdate) {
    if (!bars || count <= 0) return;
    if (!host) host = GetOwnHost();
    if (!MergeIntoSecondSeries(buffer, bars, count)) return;
    m_bFullUpdate = fullUpdate;
    ApplyBars(buffer, host, TRUE, alternate, nullptr);
    if (&buffer == m_pMainBuffer) LoadUserDrawings();
}

void CCutTechAnalysis::PrepareBars(CBarBuffer& buffer) {
    if (!buffer.GetSecondBars() || buffer.m_nSecondCount <= 0) return;
    const int before = buffer.m_nBarCount;
    if (!buffer.SetBars(buffer.GetSecondBars(), buffer.m_nSecondCount)) return;
    buffer.m_nBarCount = buffer.m_nSecondCount;
    buffer.m_dwState &= ~kBufferPricesInverted;
    if (&buffer == m_pMainBuffer) {
        MapInfoToBars(buffer.GetBars(), buffer.m_nBarCount);
    } else if (m_pMainBuffer) {
        ExRightsList events;
        GetExRightsRecords(&buffer.m_code, events);
        const int mode = m_pDataSource && m_pDataSource->HasFlag(kExRightsBackward) ? kExRightsBackward
                         : m_pDataSource && m_pDataSource->HasFlag(kExRightsForward) ? kExRightsForward
                                                                                      : 0;
        BarRecord* bars = buffer.GetBars();
        for (int i = 0; i < buffer.m_nBarCount; ++i) {
            bars[i].m_dwExtraHandle = 0;
            if (m_nPeriodCode == 6 && !events.empty())
                AdjustBarForExRights(&bars[i], events, mode, GetPriceUnitOfCode(&buffer.m_code), nullptr);
        }
        // An overlay shows one record per bar of the page's own stock.
        buffer.AlignTo(*m_pMainBuffer);
    }
    if (m_nBarModeCommand == 28749) buffer.m_nBarCount = MergeBarsByKey(buffer.GetBars(), buffer.m_nBarCount);
    if (&buffer == m_pMainBuffer && m_bFullUpdate && m_nCursorBar >= 0) {
        m_nCursorBar += buffer.m_nBarCount - before;
        m_nCursorBar = std::clamp(m_nCursorBar, -1, buffer.m_nBarCount - 1);
    }
}

void CCutTechAnalysis::ApplyExRightsChoice() {
    if (!m_pDataSource) return;
    // The environment's "日线图, 自动除权" turns adjustment on, backward with
    // "日线图, 向后除权", else forward.
    m_pDataSource->RemoveFlags(kExRightsForward | kExRightsBackward);
    const CEnvironment* env = GetEnvironment();
    const DWORD options = env ? env->GetOptionMask() : 0;
    if (options & 0x40000) m_pDataSource->AddFlags(options & 0x80000 ? kExRightsBackward : kExRightsForward);
    m_pDataSource->AddFlags(0x90000);
}

void CCutTechAnalysis::ReapplyExRights() {
    ApplyExRightsChoice();
    CVqView* host = GetOwnHost();
    if (!m_pMainBuffer || !host) return;
    GetExRightsRecords(&m_pMainBuffer->m_code, m_exRights);
    // The received copies stay as they came; the working bars are rebuilt
    // from them, the page's stock first (overlays align to its bars).
    auto held = [](const CBarBuffer& buffer) { return buffer.GetSecondBars() && buffer.m_nSecondCount > 0; };
    if (held(*m_pMainBuffer)) ApplyBars(*m_pMainBuffer, host, TRUE, FALSE, nullptr);
    for (auto& buffer : m_barBuffers)
        if (buffer.get() != m_pMainBuffer && held(*buffer)) ApplyBars(*buffer, host, TRUE, FALSE, nullptr);
    // Every bar changed, not the newest few that a delivery of the same
    // count recalculates: the figures compute their lines and scales anew.
    for (CVqBase* child : m_children)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(child); figure && figure->m_pBarBuffer == m_pMainBuffer)
            FeedFigure(figure, true);
    Invalidate(nullptr);
}

void CCutTechAnalysis::PrepareDataSource(CBarBuffer& buffer, BOOL live) {
    if (!m_pDataSource || &buffer != m_pMainBuffer) return;
    DataRequest stock;
    stock.m_code = buffer.m_code;
    m_pDataSource->SetStock(&stock, m_nPeriodCode, m_barRequest.m_wMultiple, m_nPeriodKind);
    m_pDataSource->SetData(buffer.GetBars(), buffer.m_nBarCount, m_nVolumeUnit, 0, -1, m_nPriceUnit, m_nPriceDecimals,
                           0, live);
}

void CCutTechAnalysis::RecomputeFigures(CBarBuffer& buffer, CVqView* host, BOOL keepCursor, int cursor) {
    IndicatorDataNotification n;
    // While a live bar is applied the figures recompute as for a real-time update.
    n.m_nKind = kWholeDataKind;
    n.m_nCount = buffer.m_nBarCount;
    n.m_pBars = buffer.GetBars();
    n.m_pSource = m_pDataSource;
    for (CVqBase* child : m_children) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(child);
        if (figure && figure->m_pBarBuffer == &buffer) figure->OnIndicatorData(n, host, keepCursor, cursor);
    }
}

void CCutTechAnalysis::ScrollToNewest(int barCount) {
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    int first = main ? main->m_nFirstBar : 0;
    if (main && main->m_nVisibleCount < barCount) {
        // The newest bar is wanted in view: the figure shows the last bars,
        // leaving the right edge width free.
        const float pitch = main->m_fBarPitch > 0 ? main->m_fBarPitch : 1.0f;
        first = static_cast<int>(std::floor((barCount - main->m_nVisibleCount) + m_nRightEdgeWidth / pitch));
    }
    for (CVqBase* child : m_children)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(child)) figure->ScrollTo(nullptr, first, FALSE);
}

int CCutTechAnalysis::ApplyBars(CBarBuffer& buffer, CVqView* host, BOOL prepare, BOOL, const BarRecord* live) {
    if (!host) return 0;
    if (prepare) PrepareBars(buffer);
    if (m_pDataSource == m_ownSource.get()) PrepareDataSource(buffer);
    const int n = buffer.m_nBarCount;
    const BOOL cursorShown = m_nCursorMode != 0;
    // With the inverse rate shown the figures compute once, on the
    // inverted prices below.
    if (!m_bInverseRate) RecomputeFigures(buffer, host, live != nullptr, cursorShown ? -1 : n - 1);
    if (!cursorShown && (m_dwPanelFlags & 0x10000000)) m_nCursorBar = n - 1;
    if (!cursorShown && m_bFullUpdate) m_nCursorBar = n - 1;
    if (m_bFullUpdate) {
        for (CVqBase* child : m_children)
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(child)) figure->SetCursorBar(m_nCursorBar, host, nullptr);
    }
    ScrollToNewest(n);
    if (!cursorShown) m_nCursorBar = -1;
    m_rcPrev = m_rect;
    if (m_bInverseRate) ShowInverseRate(host, live != nullptr);
    return 0;
}

void CCutTechAnalysis::ShowInverseRate(CVqView* host, BOOL live) {
    for (const auto& buffer : m_barBuffers) {
        // Each buffer's working bars are inverted once after they were
        // rebuilt: inverting again would show the plain rate.
        if (!(buffer->m_dwState & kBufferPricesInverted)) {
            buffer->InvertPrices(m_nPriceUnit);
            buffer->m_dwState |= kBufferPricesInverted;
        }
        if (buffer.get() == m_pMainBuffer && m_pDataSource == m_ownSource.get()) PrepareDataSource(*buffer);
        RecomputeFigures(*buffer, host, live, -1);
    }
}
