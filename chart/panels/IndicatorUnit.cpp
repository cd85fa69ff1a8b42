/*
 * Builds a cut whose single main figure is adopted by the base class, so m_pMain only borrows it,
 * and passes rectangle changes on to that figure.
 */
#include "chart/panels/IndicatorUnit.h"

#include "chart/framework/VqView.h"

CIndicatorUnit::CIndicatorUnit(const CRect& rect, const StockInfo* stock, CVqView* host, int mode)
    : CCutBase(rect, 0, host, 0), m_nMode(mode) {
    if (stock) SetStockRecord(stock);
    if (mode == 1) SetName("[个股-右小图成]");
}

CVqDrawObj* CIndicatorUnit::CreateMainFigure(int, std::vector<CVqBase*>& list, CVqBase* owner) {
    if (!m_pMain) {
        m_pMain = AdoptFigure(std::make_unique<CVqDrawObj>(CRect()));
        m_pMain->SetOwner(this);
        m_pMain->SetHost(m_pHost);
    }
    list.push_back(m_pMain);
    // AdoptFigure has already put the figure among this unit's children, so an owner equal to the
    // unit is skipped to avoid a second entry.
    if (owner && owner != this) owner->m_children.push_back(m_pMain);
    return m_pMain;
}

int CIndicatorUnit::OnHostNotify(int, int) {
    if (m_pHost) m_pHost->RedrawObject(this);
    return 0;
}

int CIndicatorUnit::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (m_pMain) m_pMain->SetRectOnHost(rect, host);
    return result;
}
