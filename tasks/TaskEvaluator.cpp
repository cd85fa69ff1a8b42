/*
 * Evaluates condition items for one stock after another. BeginStock comes first and drops the last
 * stock's bars and results; EvaluateItem then prepares the formula, fetches the bars, picks a
 * window of them, calculates the output lines through m_source and runs the item's kind over those
 * lines. The items share the one data source, so GetBarValues sees only the window calculated last
 * and has to be called before another item is calculated. m_firstBar converts between positions in
 * that window and positions in the stock's full bar list.
 */
#include "tasks/TaskEvaluator.h"

#include <algorithm>
#include <cstdlib>

#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaValues.h"
#include "formula/LastBarSpan.h"

namespace {

constexpr DWORD kTaskSourceOptions = 0x120000;

// Compares trimmed names without regard to case and takes the first match; an empty name matches
// nothing and gives -1.
int FindLine(const TaskEvalItem& item, const CString& name) {
    CString wanted = name;
    wanted.Trim();
    if (wanted.IsEmpty()) return -1;
    for (size_t i = 0; i < item.names.size(); ++i)
        if (item.names[i].CompareNoCase(wanted) == 0) return static_cast<int>(i);
    return -1;
}

// Line B or C: another output line of the formula, else a number.
int FindOtherLine(const TaskEvalItem& item, const CString& name) {
    // Line A must be set before this runs, since a name that leads back to line A counts as no
    // line here.
    const int line = FindLine(item, name);
    return line == item.lineA ? -1 : line;
}

KindLine LineOrNumber(const TaskEvalItem& item, int line, const CString& text) {
    if (line >= 0) return KindLine::Line(item.lines[static_cast<size_t>(line)]->GetValues());
    return KindLine::Number(text);
}

}  // namespace

// The run is kept by reference and the items point into it, so it must outlive the evaluator.
// m_source is declared before m_groups, so the output lines that point to it are destroyed first.
TaskEvaluator::TaskEvaluator(const TaskRun& run, bool singleGroup, bool withPeriods)
    : m_run(run), m_source(nullptr, kTaskSourceOptions), m_groups(BuildEvalGroups(run, singleGroup, withPeriods)) {}

// Only per-stock state is reset; compiled formulas and their line numbers stay for the whole run.
// The stock is kept by address and must live until the next call.
void TaskEvaluator::BeginStock(const StockInfo& stock) {
    m_pStock = &stock;
    m_bars.clear();
    m_missing.clear();
    for (TaskEvalGroup& group : m_groups) {
        group.results.clear();
        for (auto& item : group.items) {
            item->hits = 0;
            item->barCount = 0;
            item->out = KindOutput{};
        }
    }
}

// The returned pointer stays good until the next BeginStock, because adding another cycle to the
// map does not move the vectors already in it.
const std::vector<BarRecord>* TaskEvaluator::Bars(const CycleRecord& cycle) {
    if (!m_pStock || !m_run.loadBars) return nullptr;
    const auto key = std::make_pair(static_cast<int>(cycle.m_wUnit), static_cast<int>(cycle.m_wCount));
    if (auto it = m_bars.find(key); it != m_bars.end()) return &it->second;
    if (m_missing.count(key)) return nullptr;
    std::vector<BarRecord> bars;
    if (!m_run.loadBars(*m_pStock, cycle, m_run.Has(CLargeSettings::kTaskExRights), bars) || bars.empty()) {
        // A failed or empty load is remembered too, so further items of the same cycle don't ask
        // the loader again for this stock.
        m_missing[key] = true;
        return nullptr;
    }
    return &(m_bars[key] = std::move(bars));
}

bool TaskEvaluator::Prepare(TaskEvalItem& item) {
    if (item.prepared) return item.lineA >= 0;
    // Set before the work, so a failed preparation is not tried again for each stock: lineA stays
    // -1 and later calls return false at once.
    item.prepared = true;
    const CExpression* source = m_run.FindFormula(CString(item.item->m_strName).Trim(), ItemFormulaType(*item.item));
    if (!source) return false;
    item.formula = std::make_unique<CExpression>();
    // Each evaluator compiles and calculates its own copy, leaving the library's formula untouched
    // for the other threads.
    item.formula->CopyFrom(source);
    item.formula->Compile();
    CExpressionMap* table = item.formula->GetVarMap();
    for (int i = 0; table && i < table->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(table->GetOrderedAt(i));
        // Entries that are not values are skipped in all the vectors alike, so one index means the
        // same statement in values, names, lineFlags and lines.
        if (!value) continue;
        item.values.push_back(value);
        item.names.push_back(table->FindFormulaKeyByValue(value));
        item.lineFlags.push_back(value->TestValueFlags(CValue::kDrawnLine));
        item.lines.push_back(std::make_unique<COutputLine>());
        item.lines.back()->m_pDataSource = &m_source;
    }
    // Without a drawn line the formula gives no line A.
    if (std::none_of(item.lineFlags.begin(), item.lineFlags.end(), [](DWORD drawn) { return drawn != 0; }))
        return false;
    // An empty line A names the formula's last line.
    item.lineA = CString(item.item->m_strName2).Trim().IsEmpty() ? static_cast<int>(item.values.size()) - 1
                                                                  : FindLine(item, item.item->m_strName2);
    item.lineB = FindOtherLine(item, item.item->m_extra.m_strFirst);
    item.lineC = FindOtherLine(item, item.item->m_extra.m_strSecond);
    return item.lineA >= 0;
}

// With to = 250 and a span of 20 the test starts at bar 230; a span longer than the series falls
// back to from. The span depends on the formula and kind alone, so it is worked out once and kept
// in the item.
int TaskEvaluator::FirstBarNeeded(TaskEvalItem& item, int from, int to) {
    if (!item.formula) return from;
    if (item.lastBarsSpan < 0) item.lastBarsSpan = LastBarsSpan(*item.formula, LastBarsRead(item.Kind()));
    return item.lastBarsSpan == kWholeSeries ? from : std::max(from, to - item.lastBarsSpan);
}

bool TaskEvaluator::Calculate(TaskEvalItem& item, int from, int to) {
    const std::vector<BarRecord>* bars = Bars(item.cycle);
    // Counts all the stock's bars of this cycle, not just the window, and is set even when the
    // window is then refused.
    item.barCount = bars ? static_cast<int>(bars->size()) : 0;
    if (!bars || from < 0 || to > static_cast<int>(bars->size()) || from >= to) return false;
    DataRequest request;
    request.m_header.m_wType = 0x0402;
    request.m_header.m_nCount = 3;
    request.m_code = m_pStock->m_code;
    m_source.SetStock(&request, item.periodCode, -1, -1);
    const int unit = GetPriceUnitOfCode(&m_pStock->m_code);
    m_source.SetData(bars->data() + from, to - from, 1, 1, 2, unit > 0 ? unit : 1000,
                     GetPriceDecimals(&m_pStock->m_code), 0, FALSE);
    // The source numbers its bars from 0 at the start of the window; this offset leads back to the
    // stock's own numbering.
    m_firstBar = from;
    for (size_t i = 0; i < item.values.size(); ++i) {
        COutputLine* line = item.lines[i].get();
        line->FreeValues();
        item.values[i]->Calc(&line, 0, 0, nullptr, nullptr);
    }
    return true;
}

// Needs a prepared item with a line A whose lines were just calculated, because the dates and
// closes come from whatever window m_source holds now.
int TaskEvaluator::EvaluateKind(TaskEvalItem& item, bool allBars) {
    const COutputLine& a = *item.lines[static_cast<size_t>(item.lineA)];
    const int count = std::min(a.GetCount(), m_source.GetBarCount());
    if (count <= 0 || !a.GetValues()) return 0;
    // The kind gets one count for all its lines, so a line B or C with fewer values than that ends
    // the test with no hits.
    for (int line : {item.lineB, item.lineC})
        if (line >= 0 && item.lines[static_cast<size_t>(line)]->GetCount() < count) return 0;
    KindInput in;
    in.a = KindLine::Line(a.GetValues());
    in.b = LineOrNumber(item, item.lineB, item.item->m_extra.m_strFirst);
    in.c = LineOrNumber(item, item.lineC, item.item->m_extra.m_strSecond);
    if (const FormulaNumber* dates = m_source.GetKindArray(CVqDataSource::kDate)) in.dates = KindLine::Line(dates);
    if (const FormulaNumber* closes = m_source.GetKindArray(CVqDataSource::kClose)) in.closes = KindLine::Line(closes);
    in.count = count;
    in.allBars = allBars;
    in.history = item.history;
    // The sizes before the call mark which entries are new, so only those are shifted. With
    // m_firstBar = 230 a signal at window bar 19 becomes bar 249 of the stock.
    const size_t signals = item.out.signals.size(), history = item.out.history.size();
    const int hits = EvaluateFormulaKind(item.Kind(), in, item.out);
    for (size_t i = signals; i < item.out.signals.size(); ++i) item.out.signals[i].m_nIndex += m_firstBar;
    for (size_t i = history; i < item.out.history.size(); ++i) item.out.history[i].m_nIndex += m_firstBar;
    return hits;
}

int TaskEvaluator::EvaluateItem(TaskEvalItem& item, bool allBars) {
    item.hits = 0;
    try {
        if (item.IsDataField()) {
            item.hits = EvaluateDataField(item);
        } else if (Prepare(item)) {
            const std::vector<BarRecord>* bars = Bars(item.cycle);
            const int count = bars ? static_cast<int>(bars->size()) : 0;
            // A last-bar test calculates only the bars it reaches, and the
            // bar before its last for the passing stock's previous prices.
            int first = 0;
            // With 250 bars and a span of 1, FirstBarNeeded gives 249 and count - 2 lowers it to
            // 248, so two bars are calculated. With a single bar count - 2 is -1 and the outer max
            // brings it back to 0. Tests of all bars, and items that record history, start at 0.
            if (!allBars && !item.history) first = std::max(0, std::min(FirstBarNeeded(item, 0, count), count - 2));
            if (bars && Calculate(item, first, count)) item.hits = EvaluateKind(item, allBars);
        }
    } catch (...) {
        // An exception costs only this item its result; signals gathered before it are dropped so
        // that hits and output agree.
        item.hits = 0;
        item.out = KindOutput{};
    }
    return item.hits;
}

// Uses no bars: the second name is read as a field number and the stock's value of that field is
// tested. A missing reader, a failed read or an invalid value counts as no hit.
int TaskEvaluator::EvaluateDataField(TaskEvalItem& item) {
    double value = 0;
    const int field = std::atoi(item.item->m_strName2);
    if (!m_pStock || !m_run.readField || !m_run.readField(*m_pStock, field, value) || !HasValue(value)) return 0;
    // The test sees the value rounded to three decimals, so 12.34567 is compared as 12.346.
    const CString text = CString::Formatted("%.3f", value);
    return EvaluateDataFieldKind(item.Kind(), text, item.item->m_extra.m_strFirst, item.item->m_extra.m_strSecond,
                                 item.out);
}

bool TaskEvaluator::GetBarValues(const TaskSignal& signal, BarValuesRecord& record) {
    record = BarValuesRecord{};
    // There is no bar to look up here, so the first value goes out as the amount, the second as
    // the volume, and the other fields keep their defaults.
    if (signal.IsWildcard() || signal.m_nIndex < 0) {
        record.m_fAmount = signal.m_fValue1;
        record.m_fVolume = signal.m_fValue2;
        return true;
    }
    // Undoes the shift made in EvaluateKind: bar 249 with m_firstBar = 248 is window bar 1, and
    // window bar 0 supplies the previous close and high.
    const int i = signal.m_nIndex - m_firstBar;
    if (i < 0 || i >= m_source.GetBarCount()) return false;
    const FormulaNumber* date = m_source.GetKindArray(CVqDataSource::kDate);
    const FormulaNumber* open = m_source.GetKindArray(CVqDataSource::kOpen);
    const FormulaNumber* high = m_source.GetKindArray(CVqDataSource::kHigh);
    const FormulaNumber* low = m_source.GetKindArray(CVqDataSource::kLow);
    const FormulaNumber* close = m_source.GetKindArray(CVqDataSource::kClose);
    const FormulaNumber* volume = m_source.GetKindArray(CVqDataSource::kVolume);
    const FormulaNumber* amount = m_source.GetKindArray(CVqDataSource::kAmount);
    if (!date || !open || !high || !low || !close || !volume || !amount) return false;
    record.m_nDate = static_cast<int32_t>(date[i].m_dValue);
    record.m_fOpen = static_cast<float>(open[i].m_dValue);
    record.m_fHigh = static_cast<float>(high[i].m_dValue);
    record.m_fLow = static_cast<float>(low[i].m_dValue);
    record.m_fClose = static_cast<float>(close[i].m_dValue);
    record.m_fVolume = static_cast<float>(volume[i].m_dValue);
    record.m_fAmount = static_cast<float>(amount[i].m_dValue);
    if (i > 0) {
        record.m_fPrevClose = static_cast<float>(close[i - 1].m_dValue);
        record.m_fPrevHigh = static_cast<float>(high[i - 1].m_dValue);
    }
    return true;
}
