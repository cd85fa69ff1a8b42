// Bars changed outside the page (the drawing tools edit them): the data
// source and the figures catch up without the working bars being rebuilt
// from the received ones.
#include <memory>

#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsMap.h"
#include "formula/CVqDataSource.h"
#include "platform/ui/Messages.h"

// Recomputes the figures after bars or formulas changed, and keeps overlays aligned to the leading
// buffer. RefreshBars handles one buffer: an overlay is aligned before the figures are computed,
// while the main buffer may first have its data source prepared and then has cursor and scroll
// position carried over. OnFormulaUpdate does the like for all buffers when the registered message
// asks for it, then hands on to the base class. Both prepare the data source only when it is the
// page's own.
int CCutTechAnalysis::RefreshBars(CBarBuffer* buffer, CVqView* host, BOOL prepare, BOOL, BOOL live) {
    if (!buffer || !host) return 0;
    const bool overlay = buffer != m_pMainBuffer;
    if (prepare && !overlay) {
        ApplyExRightsChoice();
        GetExRightsRecords(&buffer->m_code, m_exRights);
        LoadMemos(&buffer->m_code);
        if (m_pDataSource == m_ownSource.get()) PrepareDataSource(*buffer, live);
    }
    const int n = buffer->m_nBarCount;
    const BOOL cursorShown = m_nCursorMode != 0;
    if (overlay) {
        if (m_pMainBuffer) buffer->AlignTo(*m_pMainBuffer);
        if (!m_bInverseRate) {
            for (size_t i = 1; i < m_barBuffers.size(); ++i) RecomputeFigures(*m_barBuffers[i], host, live, -1);
            if (m_pMainBuffer) RecomputeFigures(*m_pMainBuffer, host, live, -1);
        }
    } else {
        if (!m_bInverseRate) RecomputeFigures(*buffer, host, live, cursorShown ? -1 : n - 1);
        if (cursorShown) UpdateCursorInfo(host);
        // Without a cursor the last bar stands in while the figures are set, for example bar 99 of
        // 100; the field goes back to -1 further down.
        if (!cursorShown && m_bFullUpdate) m_nCursorBar = n - 1;
        if (m_bFullUpdate && !m_bInverseRate)
            for (CVqBase* child : m_children)
                if (auto* figure = dynamic_cast<CDrawTechKLine*>(child)) figure->SetCursorBar(m_nCursorBar, host, nullptr);
        if (live) {
            // The figures keep the main figure's view.
            const int first = m_pMainFigure ? m_pMainFigure->m_nFirstBar : 0;
            for (CVqBase* child : m_children)
                if (auto* figure = dynamic_cast<CDrawTechKLine*>(child)) figure->ScrollTo(nullptr, first, FALSE);
        }
        if (!cursorShown) m_nCursorBar = -1;
    }
    m_rcPrev = m_rect;
    // Takes the place of the RecomputeFigures calls, which are skipped above in this mode.
    if (m_bInverseRate) ShowInverseRate(host, live);
    return 0;
}

void CCutTechAnalysis::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    if (!m_pMainBuffer || m_barBuffers.empty()) return;
    if (!host) host = GetOwnHost();
    static const UINT message = RegisterWindowMessage("Compile Update Data");
    const bool everyFormula = code == static_cast<LPARAM>(message) || code == static_cast<LPARAM>(message) - 1;
    if (everyFormula && host) {
        CBarBuffer& first = *m_barBuffers.front();
        // Has to precede the recomputing, which would otherwise run before the source is prepared
        // again.
        if (&first == m_pMainBuffer && m_pDataSource == m_ownSource.get()) PrepareDataSource(first);
        RecomputeFigures(first, host, FALSE, -1);
        for (size_t i = 1; i < m_barBuffers.size(); ++i) {
            CBarBuffer& overlay = *m_barBuffers[i];
            overlay.AlignTo(first);
            RecomputeFigures(overlay, host, FALSE, -1);
        }
    }
    // The current default is read by swapping it out and at once back in, so nothing that needs
    // the default may come between these two calls.
    CVqDataSource* shared = SwapDefaultDataSource(nullptr);
    SwapDefaultDataSource(shared);
    // Declared outside the condition so that the link lives until the base class call has
    // returned.
    std::unique_ptr<CDataSourceLink> link;
    if (shared && m_pDataSource) link = std::make_unique<CDataSourceLink>(shared, m_pDataSource, 1);
    CCutBase::OnFormulaUpdate(host, code, formula);
}
