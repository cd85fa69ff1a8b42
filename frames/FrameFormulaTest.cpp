// The formula editor's 测试: a formula not yet saved, tried over the stock
// of the page in front, its drawn lines' last values as a short report.
#include "app/FormulaNumber.h"
#include "app/ui/PluginRecords.h"
#include "data/StockInfo.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "tasks/FormulaTestCalc.h"

namespace {

// The sentinel for "no value" shows as "--"; other values get three decimals, so 12.34567 gives
// "12.346".
CString ValueText(double value) {
    if (value == InvalidFormulaValue) return "--";
    CString text = CString::Formatted("%.3f", value);
    return text;
}

}  // namespace

// Returns 1 only when the report holds line values. A 0 with a filled report explains why there
// are none; a malformed request gives 0 and leaves the report untouched.
LRESULT CVqChildFrame::RunFormulaTest(LPARAM parameter) {
    auto* request = reinterpret_cast<FormulaTestRequest*>(parameter);
    // The size field must match this build's record before its pointers are read.
    if (!request || request->size != sizeof(FormulaTestRequest) || !request->formula || !request->report) return 0;
    CString& report = *request->report;
    CViewCutPage* page = GetActiveCutPage();
    // The frame's own stock counts only when there is no page; a page without a stock does not
    // fall back to it.
    const StockInfo* stock = page ? page->GetCurrentStock() : m_pCurrentStock;
    if (!stock) {
        report = "当前页面没有股票，请先打开一只股票的页面再测试。";
        return 0;
    }
    const CString title = CString::Formatted("%s(%s)", stock->GetName().GetString(), GetStockCodeText(stock).GetString());
    FormulaTestResult result;
    if (!::RunFormulaTest(*request->formula, *stock, result)) {
        // A failed test with zero bars means no daily data; with bars, the formula drew no line.
        report = result.barCount == 0 ? CString::Formatted("%s没有日线数据，无法测试。", title.GetString())
                                      : CString::Formatted("公式在%s上没有可以显示的输出线。", title.GetString());
        return 0;
    }
    report = CString::Formatted("%s 日线%d根，最后一根K线：", title.GetString(), result.barCount);
    for (const FormulaTestLine& line : result.lines)
        report += CString::Formatted("\r\n%s = %s", line.name.GetString(), ValueText(line.value).GetString());
    return 1;
}
