// The synchronous formula calculation of "Compile Data" code 66. It runs on
// the calling thread with a context of its own (bars, data source, item),
// so a batch task running meanwhile is neither disturbed nor disturbing.
#include <algorithm>
#include <memory>

#include "app/PeriodTable.h"
#include "data/StockInfo.h"
#include "formula/CExpression.h"
#include "tasks/BarSearch.h"
#include "tasks/ExchangeTable.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"

namespace {

// The bars of the last call: the record's window start points into them
// until the next call.
std::vector<BarRecord>& LastBars() {
    thread_local std::vector<BarRecord> bars;
    return bars;
}

bool HasValues(const COutputLine& line) { return line.GetValues() && line.GetCount() > 0; }

// Copies the line's values from bar s on into the slot. False when the slot
// is missing or too small (then the values that fit are delivered).
bool Deliver(const COutputLine& line, int s, const ExchOutputLine* slot) {
    if (!slot || !slot->m_pValues || !slot->m_pCount) return false;
    const int count = std::max(0, line.GetCount() - s);
    const int fits = std::clamp(slot->m_nCapacity, 0, count);
    for (int i = 0; i < fits; ++i) slot->m_pValues[i].AssignValue(FormulaNumber(line.GetValues()[s + i].m_dValue));
    *slot->m_pCount = fits;
    return fits == count;
}

const ExchOutputLine* Slot(const ExchCheckRecord& record, int line) {
    return record.m_pOutput ? &record.m_pOutput->m_lines[line] : nullptr;
}

int Calculate(ExchCheckRecord& record) {
    WORD multiple = 0, unit = 0;
    if (record.m_nPeriod < 1 || record.m_nPeriod > 10 || !PeriodToCycle(record.m_nPeriod, &multiple, &unit))
        return kExchBadRequest;
    const TaskBarLoader load = GetTaskBarLoader();
    if (!record.m_pCode || !load) return kExchNoBars;
    StockInfo stock;
    stock.m_code = *record.m_pCode;
    const CycleRecord cycle{multiple, unit};
    std::vector<BarRecord>& bars = LastBars();
    bars.clear();
    if (!load(stock, cycle, record.m_nExRights != 0, bars) || bars.empty()) return kExchNoBars;
    int count = static_cast<int>(bars.size());
    // e: the first bar not earlier than the end date; s: the bar of the
    // start date or the first after it, else the first bar.
    const int e = FindBarAtOrAfter(record.m_lEndDate, bars.data(), count);
    int s = FindBarIndex(record.m_lStartDate, bars.data(), count, true);
    if (s < 0 || s > e) s = 0;
    if (e <= 0) return kExchNoBars;
    if (e < count) count = e + 1;
    bars.resize(static_cast<size_t>(count));
    record.m_pWindowStart = bars.data() + s;

    // The formula in a temporary item of a run of its own.
    if (!record.m_pFormula) return kExchNoLineA;
    TaskRun run;
    auto copy = std::make_shared<CExpression>();
    copy->CopyFrom(record.m_pFormula);
    run.formulas.push_back(TaskFormula{record.m_pFormula->GetName(), record.m_pFormula->GetKind(), copy});
    run.loadBars = [&bars](const StockInfo&, const CycleRecord&, bool, std::vector<BarRecord>& out) {
        out = bars;
        return true;
    };
    CGroupItem definition;
    definition.m_strName = record.m_pFormula->GetName();
    definition.m_lValue = record.m_pFormula->GetKind();
    if (record.m_pLines) {
        definition.m_strName2 = record.m_pLines[0];
        definition.m_extra.m_strFirst = record.m_pLines[1];
        definition.m_extra.m_strSecond = record.m_pLines[2];
    }
    TaskEvaluator evaluator(run, true, false);
    TaskEvalItem item;
    item.item = &definition;
    item.cycle = cycle;
    item.periodCode = record.m_nPeriod;
    evaluator.BeginStock(stock);
    if (!evaluator.Prepare(item) || !evaluator.Calculate(item, 0, count)) return kExchNoLineA;
    const COutputLine& a = *item.lines[static_cast<size_t>(item.lineA)];
    if (!HasValues(a)) return kExchNoLineA;
    if (!Deliver(a, s, Slot(record, 0))) return kExchNotDelivered;
    const int others[2] = {item.lineB, item.lineC};
    for (int k = 0; k < 2; ++k) {
        if (others[k] < 0 || !HasValues(*item.lines[static_cast<size_t>(others[k])])) continue;
        if (!Deliver(*item.lines[static_cast<size_t>(others[k])], s, Slot(record, k + 1))) return kExchNotDelivered;
    }
    return kExchDelivered;
}

}  // namespace

int WumExchCalc(ExchCheckRecord* record) {
    if (!record) return kExchBadRequest;
    try {
        return Calculate(*record);
    } catch (...) {
        return kExchNotDelivered;
    }
}
