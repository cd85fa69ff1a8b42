// The system test of a trading system: its lines ENTERLONG and EXITLONG
// over one stock's bars within a date window (the program's synchronous
// formula calculation, "Compile Data" 66), long trades simulated on them,
// and the figures the test windows show.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

class FormulaNumber;
struct StockInfo;

// One long trade: bought at the close of the entry bar, sold at the close
// of the exit bar; a trade still open at the window's end is closed at the
// last close and marked open (持仓).
struct TradeRecord {
    int32_t entryDate = 0, exitDate = 0;
    double entry = 0, exit = 0;
    bool open = false;
    double Return() const { return entry > 0 ? (exit - entry) / entry : 0; }
};

// Flat, a bar whose A holds (valid and not 0) buys at its close; holding, a
// bar whose B holds sells at its close.
std::vector<TradeRecord> SimulateLongTrades(const std::vector<int32_t>& dates, const std::vector<double>& closes,
                                            const std::vector<double>& a, const std::vector<double>& b);

struct StockTestResult {
    const StockInfo* stock = nullptr;
    CString code, name;
    bool noData = false;  // the calculation gave nothing (no bars, no line)
    std::vector<TradeRecord> trades;
    int Wins() const;
    // The trades one after another, each reinvesting the last: percent.
    double ReturnPercent() const;
};

// 测试股票 (stocks with data), 交易次数, 成功率 (winning trades, percent),
// 平均收益率 (per trade, percent) and 累计收益率 (the trades' returns added,
// percent).
struct SystemTestSummary {
    int stocks = 0, trades = 0, wins = 0;
    double successPercent = 0, averagePercent = 0, cumulativePercent = 0;
};
SystemTestSummary SummarizeSystemTest(const std::vector<StockTestResult>& results);

// What one test runs: a trading system of the library at the parameter
// values held on it, over a period and date window (0: open).
struct SystemTestSettings {
    void* formula = nullptr;
    int period = 6;
    int32_t startDate = 0, endDate = 0;
    bool exRights = false;
};

// Calls the program's calculation for one stock at a time into buffers of
// the program's value allocator, kept for the calculator's life.
class SystemTestCalc {
public:
    SystemTestCalc();
    ~SystemTestCalc();
    SystemTestCalc(const SystemTestCalc&) = delete;
    SystemTestCalc& operator=(const SystemTestCalc&) = delete;

    StockTestResult Test(const SystemTestSettings& settings, const StockInfo& stock);

private:
    static constexpr int kCapacity = 20000;
    FormulaNumber* m_lines[2] = {nullptr, nullptr};
};

// The range's stocks as the program expands it ("Compile Data" 67).
std::vector<const StockInfo*> ExpandRange(const std::vector<struct RangeEntry>& range);
