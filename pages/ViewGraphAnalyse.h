// The graph-analysis page "[图形分析]": a K-line page that opens on the
// page's stock with the finance formula used last (UserData/LastFinFormula
// of the main profile, read once per run) as its indicator, and keeps the
// indicators it showed when it is shown another stock.
#pragma once

#include <vector>

#include "pages/ViewCutPage.h"

class CViewGraphAnalyse : public CViewCutPage {
    DECLARE_DYNCREATE(CViewGraphAnalyse)
public:
    static constexpr const char* kTitle = "[图形分析]";

    // The description's stock; page kind 36 for an index, 105 otherwise; the
    // page id's low byte becomes 6 (day bars) and its third byte 1. The
    // indicators shown before stay. The low word of the result is 0.
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    CString GetPageTitle() override;
    // The formulas a new K-line region of the page takes (one name, maybe
    // empty).
    const std::vector<CString>& GetFormulaNames() const { return m_formulaNames; }
    // The finance formula read for this run (tests reset it).
    static CString& LastFinanceFormula();

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // A K-line region made by this show takes the last finance formula.
    void ApplyFinanceFormula();

    std::vector<CString> m_formulaNames;
};
