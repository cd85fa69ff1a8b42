/*
 * Gathers indicator formulas and prepares a sorting run over the stocks of a range. OnCompileData
 * takes codes 29870 and 29871, updates the indicator list, expands the range, refreshes the header
 * texts and returns what PrepareRun gives. StartAnalysis reaches the same code by posting 29870 to
 * the page frame.
 */
#include "grid/reports/analysis/GridTechSortResult.h"

#include "formula/CExpression.h"
#include "chart/framework/PageHostFrame.h"
#include "tasks/RangeExpansion.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CGridTechSortResult, CGridReportAnalysisBase)

CGridTechSortResult::CGridTechSortResult() {
    m_sectionName = "[指标排列分析报表]";
    m_reportCode = kChooseCode;
}

void CGridTechSortResult::SetResultText() {
    CString text = "指标:";
    for (size_t i = 0; i < m_indicators.size(); ++i) {
        if (i) text += ",";
        CString name = m_indicators[i]->m_strName;
        name.Trim();
        text += name;
    }
    SetInfoText(kInfoResult, text);
}

void CGridTechSortResult::StartAnalysis() {
    CGridReportAnalysisBase::StartAnalysis();
    // The run goes again with the indicators chosen so far.
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return;
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Posted, not sent, so this method returns before the frame handles it; the redraw above has
    // been painted by then.
    frame->PostMessage(AnalysisCompileDataMessage(), kChooseCode, 0);
}

int CGridTechSortResult::OnSettingsCommand(UINT command) {
    // A negative result from the base class stops the command before the cases below.
    if (CGridReportAnalysisBase::OnSettingsCommand(command) < 0) return -1;
    switch (command) {
    case 29919: OpenTaskDialog(kAddCode); break;
    case 29921: OpenTaskDialog(kChooseCode); break;
    case 29920: EditSettings(); break;
    default: break;
    }
    return 0;
}

LRESULT CGridTechSortResult::OnCompileData(WPARAM code, LPARAM data) {
    if (code != static_cast<WPARAM>(kChooseCode) && code != static_cast<WPARAM>(kAddCode))
        return CGridReportAnalysisBase::OnCompileData(code, data);
    // A negative value only brings the window forward; the list and the range stay as they are.
    if (data < 0) {
        if (CWnd* top = GetTopLevelParent()) top->BringWindowToTop();
        return 0;
    }
    CGridReportAnalysisBase::StartAnalysis();
    const auto* formula = reinterpret_cast<const CExpression*>(data);
    // A rerun without a formula keeps the list, and so does 29871, which adds to it.
    if (code == static_cast<WPARAM>(kChooseCode) && formula) ClearIndicators();
    AddIndicator(formula);
    ExpandRangeToStockList(m_range.get(), nullptr);
    SetStockRangeText(*m_range, false);
    SetTimeRangeText();
    SetResultText();
    if (m_indicators.empty()) {
        ::MessageBox(GetSafeHwnd(), "请先选择分析指标！", "提示", MB_ICONWARNING);
        return 0;
    }
    return PrepareRun(CLargeSettings::kTaskSort);
}
