// Bars changed outside the page (the drawing tools edit them): the data
// source and the figures catch up without the working bars being rebuilt
// from the received ones.
#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsMap.h"
#include "formula/CVqDataSource.h"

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
    if (m_bInverseRate) ShowInverseRate(host, live);
    return 0;
}
