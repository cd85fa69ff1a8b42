/*
 * Runs a trading system over one stock and reduces the result to trades and figures.
 * SystemTestCalc::Test has the program fill the two line buffers, copies bars and values out, and
 * passes them to SimulateLongTrades; SummarizeSystemTest later pools many such results.
 * ExpandRange supplies the stocks to test. The buffers are shared by successive Test calls, so
 * each call overwrites the last one's values.
 */
#include "plugins/Comp/SystemTest.h"

#include <cmath>
#include <cstring>

#include "app/FormulaNumber.h"
#include "app/RangeEntry.h"
#include "data/StockInfo.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "tasks/ExchangeTable.h"

namespace {

constexpr WPARAM kSyncCalculation = 66;
constexpr WPARAM kExpandRange = 67;

// A signal is any finite nonzero number, negative ones included; the invalid marker, NaN and
// infinity count as no signal.
bool Holds(double value) { return std::isfinite(value) && value != InvalidFormulaValue && value != 0; }

CString FixedText(const char* text, size_t size) { return CString(text, static_cast<int>(strnlen(text, size))).Trim(); }

}  // namespace

std::vector<TradeRecord> SimulateLongTrades(const std::vector<int32_t>& dates, const std::vector<double>& closes,
                                            const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<TradeRecord> trades;
    // Inputs of unequal length are cut to the shortest, so every index below is valid in all four.
    const size_t count = std::min({dates.size(), closes.size(), a.size(), b.size()});
    bool holding = false;
    for (size_t i = 0; i < count; ++i) {
        // The exit is tried first and the entry sits in the else branch, so one bar never both
        // sells and buys again. Closes 10, 11, 12 with A on the first bar and B on the third give
        // one trade from 10 to 12, a return of 0.2.
        if (holding && Holds(b[i])) {
            trades.back().exitDate = dates[i];
            trades.back().exit = closes[i];
            holding = false;
        } else if (!holding && Holds(a[i])) {
            TradeRecord trade;
            trade.entryDate = dates[i];
            trade.entry = closes[i];
            trades.push_back(trade);
            holding = true;
        }
    }
    // A buy on the last bar also ends here, with equal entry and exit prices and a return of 0.
    if (holding && count > 0) {
        trades.back().exitDate = dates[count - 1];
        trades.back().exit = closes[count - 1];
        trades.back().open = true;
    }
    return trades;
}

int StockTestResult::Wins() const {
    int wins = 0;
    for (const TradeRecord& trade : trades) wins += trade.Return() > 0 ? 1 : 0;
    return wins;
}

// Compounds the returns: +10% then -10% gives 1.1 * 0.9 = 0.99, so -1%. No trades gives 0.
double StockTestResult::ReturnPercent() const {
    double value = 1;
    for (const TradeRecord& trade : trades) value *= 1 + trade.Return();
    return (value - 1) * 100;
}

// Every trade weighs the same whichever stock it came from. Returns are added, not compounded:
// +10% and -10% give a cumulative 0 and a success rate of 50%.
SystemTestSummary SummarizeSystemTest(const std::vector<StockTestResult>& results) {
    SystemTestSummary summary;
    double sum = 0;
    for (const StockTestResult& result : results) {
        if (result.noData) continue;
        ++summary.stocks;
        summary.trades += static_cast<int>(result.trades.size());
        summary.wins += result.Wins();
        for (const TradeRecord& trade : result.trades) sum += trade.Return();
    }
    if (summary.trades > 0) {
        summary.successPercent = summary.wins * 100.0 / summary.trades;
        summary.averagePercent = sum * 100 / summary.trades;
    }
    summary.cumulativePercent = sum * 100;
    return summary;
}

SystemTestCalc::SystemTestCalc() {
    for (FormulaNumber*& line : m_lines) line = FormulaHostLink::Get().AllocValues(kCapacity);
}

SystemTestCalc::~SystemTestCalc() {
    for (FormulaNumber* line : m_lines) FormulaHostLink::Get().FreeValues(line);
}

StockTestResult SystemTestCalc::Test(const SystemTestSettings& settings, const StockInfo& stock) {
    StockTestResult result;
    result.stock = &stock;
    result.code = FixedText(stock.m_code.m_szCode, sizeof stock.m_code.m_szCode);
    result.name = FixedText(stock.m_szName, sizeof stock.m_szName);
    // Set before the first early return, so a failed calculation is reported as no data.
    result.noData = true;
    FormulaHostLink& link = FormulaHostLink::Get();
    CExpression* formula = link.FormulaOf(settings.formula);
    if (!formula || !m_lines[0] || !m_lines[1]) return result;
    const CString lines[3] = {"ENTERLONG", "EXITLONG", ""};
    int32_t counts[2] = {0, 0};
    ExchOutput output;
    // The program writes through these pointers into the buffers and counts, which must stay alive
    // until AskProgram returns.
    for (int k = 0; k < 2; ++k) output.m_lines[k] = ExchOutputLine{m_lines[k], kCapacity, &counts[k]};
    ExchCheckRecord record;
    record.m_pCode = &stock.m_code;
    record.m_pFormula = formula;
    record.m_pLines = lines;
    // An open end (0) becomes a date far ahead; an open start is passed on as 0.
    record.m_lEndDate = settings.endDate ? settings.endDate : 20991231;
    record.m_lStartDate = settings.startDate;
    record.m_nPeriod = settings.period;
    record.m_pOutput = &output;
    record.m_nExRights = settings.exRights ? 1 : 0;
    if (link.AskProgram(kSyncCalculation, &record) != kExchDelivered || !record.m_pWindowStart) return result;
    // The bars and values hold only until the next call: copied now, no
    // more than the buffers were given.
    const int count = std::clamp(counts[0], 0, kCapacity);
    const int unit = link.Host()->priceUnit(&stock);
    std::vector<int32_t> dates(static_cast<size_t>(count));
    // Exit values start invalid, so bars beyond a shorter EXITLONG line give no sell signal.
    std::vector<double> closes(dates.size()), a(dates.size()), b(dates.size(), InvalidFormulaValue);
    for (int i = 0; i < count; ++i) {
        dates[i] = static_cast<int32_t>(record.m_pWindowStart[i].m_dwDate);
        // Prices are stored as whole numbers: 1234 with a unit of 100 is 12.34.
        closes[i] = static_cast<double>(record.m_pWindowStart[i].m_nClose) / unit;
        a[i] = m_lines[0][i].GetValue();
        if (i < std::clamp(counts[1], 0, kCapacity)) b[i] = m_lines[1][i].GetValue();
    }
    result.noData = count == 0;
    result.trades = SimulateLongTrades(dates, closes, a, b);
    return result;
}

// The list read here belongs to the program; only its pointers are copied. No answer gives an
// empty result, and null entries are dropped.
std::vector<const StockInfo*> ExpandRange(const std::vector<RangeEntry>& range) {
    std::vector<const StockInfo*> stocks;
    const auto* list = reinterpret_cast<const std::vector<StockInfo*>*>(
        FormulaHostLink::Get().AskProgram(kExpandRange, const_cast<std::vector<RangeEntry>*>(&range)));
    if (list)
        for (const StockInfo* stock : *list)
            if (stock) stocks.push_back(stock);
    return stocks;
}
