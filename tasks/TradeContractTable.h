// The futures contracts' trading settings that the trading functions look
// up by contract code: 476-byte records, each keyed by its leading text
// (lower-cased), loaded on first use from the simulated account's contract
// file Exchange\JySetting\MoniCodeData.dat. A later record of the same key
// replaces the earlier one. A missing, empty or malformed file (a length
// that is no multiple of 476) loads nothing, and the next lookup reads the
// file again. The file is only read, so a read-only installation loads it.
//
// The back-test lookup of the K-line page goes through BacktestRegistry,
// which nothing fills: it always answers that there are no signals.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/CString.h"

// One contract's settings as the trading settings keep them.
using ContractRecord = std::array<uint8_t, 476>;

class TradeContractTable {
public:
    static constexpr size_t kRecordSize = 476;

    // The program's table.
    static TradeContractTable& Instance();

    // Loads the file when the table is empty; the number of entries.
    int Load(const CString& path);
    // The record of the code (any letter case), or null.
    const ContractRecord* Find(const char* code) const;
    int Count() const { return static_cast<int>(m_records.size()); }
    void Clear() { m_records.clear(); }

private:
    std::map<std::string, ContractRecord> m_records;
};

// The simulated account's contract file.
CString TradeContractFilePath();
// Loads the program's table from that file when it is empty; its entries.
int LoadTradeContracts();
// The record of a contract code, loading the table first; null when none.
// The account context is that of a logged-in trading account, which this
// program never has: the simulated account's file answers.
const ContractRecord* FindTradeContract(const char* code, const void* accountContext = nullptr);

// The back-test results by stock and period; nothing registers any.
class BacktestRegistry {
public:
    static BacktestRegistry& Instance();
    bool IsEmpty() const { return m_results.empty(); }

private:
    std::map<std::string, const void*> m_results;
};

// The back-test signals of a stock's period: always null, the registry
// holds none.
const void* FindBacktestSignals(void** out, const char* stockCode, int period, int kindBits, int sideBits);
