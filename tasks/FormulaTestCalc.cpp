/*
 * Runs a copy of one formula through a TaskEvaluator over one stock's day bars and collects the
 * last value of each flagged output line. The bars are loaded once and handed to a local TaskRun,
 * which also holds the copy. BeginStock, Prepare and Calculate follow in that order, and only then
 * are the lines read from the item.
 */
#include "tasks/FormulaTestCalc.h"

#include <memory>

#include "app/FormulaNumber.h"
#include "data/StockInfo.h"
#include "formula/CExpression.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"

namespace {

constexpr CycleRecord kDayCycle{1, 0x10};
constexpr int kDayPeriodCode = 6;
// The name the copy is known by inside its run (a new formula has none yet).
constexpr const char* kRunName = "FORMULATEST";

}  // namespace

bool RunFormulaTest(const CExpression& formula, const StockInfo& stock, FormulaTestResult& result) {
    result = FormulaTestResult{};
    const TaskBarLoader load = GetTaskBarLoader();
    if (!load) return false;
    std::vector<BarRecord> bars;
    if (!load(stock, kDayCycle, false, bars) || bars.empty()) return false;
    // Set before the formula is prepared, so a false return with a count above 0 points to the
    // formula and not to the bars.
    result.barCount = static_cast<int>(bars.size());

    const int type = formula.GetKind() > 0 ? formula.GetKind() : CExpression::kIndicator;
    TaskRun run;
    auto copy = std::make_shared<CExpression>();
    copy->CopyFrom(&formula);
    run.formulas.push_back(TaskFormula{kRunName, type, copy});
    // Answers every request with the bars already loaded, whatever cycle is asked for. The capture
    // is by reference, so bars must outlive the evaluator.
    run.loadBars = [&bars](const StockInfo&, const CycleRecord&, bool, std::vector<BarRecord>& out) {
        out = bars;
        return true;
    };
    CGroupItem definition;
    definition.m_strName = kRunName;
    definition.m_lValue = type;
    TaskEvaluator evaluator(run, true, false);
    TaskEvalItem item;
    item.item = &definition;
    item.cycle = kDayCycle;
    item.periodCode = kDayPeriodCode;
    evaluator.BeginStock(stock);
    if (!evaluator.Prepare(item) || !evaluator.Calculate(item, 0, result.barCount)) return false;
    for (size_t i = 0; i < item.lines.size(); ++i) {
        if (!item.lineFlags[i]) continue;
        const COutputLine& line = *item.lines[i];
        FormulaTestLine out;
        out.name = item.names[i];
        out.value = line.GetValues() && line.GetCount() > 0 ? line.GetValues()[line.GetCount() - 1].m_dValue
                                                            : InvalidFormulaValue;
        result.lines.push_back(out);
    }
    return true;
}
