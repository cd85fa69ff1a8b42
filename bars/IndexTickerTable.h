// The index tickers of the status bar: four tickers, each cycling through
// up to six candidate indices, and the 20 display cells they fill (cell
// 5t + k of ticker t: k 0 name, 1 last value, 2 change with an arrow, 3
// change in percent (kept, not drawn), 4 turnover). Every cell text starts
// with a marker that is not drawn: '+' rise, '-' fall, '=' unchanged, a
// blank for names and turnovers.
//
// Quotes come with the index answers (one IndexQuote per index) through
// UpdateTickerQuote; the rotation shows the next candidate of every ticker.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "data/StockInfo.h"
#include "platform/CString.h"

#pragma pack(push, 1)
// The data part of one item of the index answer.
struct IndexQuote {
    int32_t last = 0;    // scaled by the market's price unit
    int32_t second = 0;  // not used here
    float amount = 0;    // turnover amount
    int16_t rising = 0;
    int16_t falling = 0;
    int16_t valueA = 0;
    int16_t valueB = 0;
    int16_t valueC = 0;
    int16_t total = 0;
};
#pragma pack(pop)
static_assert(sizeof(IndexQuote) == 24);

struct TickerCell {
    StockInfo stock;
    CString text;
    bool arrow = false;
};

class IndexTickerTable {
public:
    static constexpr int kTickers = 4;
    static constexpr int kCandidates = 6;
    static constexpr int kCells = 20;

    struct Entry {
        StockInfo stock;  // empty code: no candidate
        IndexQuote quote;
    };

    IndexTickerTable();

    Entry& Candidate(int ticker, int candidate) { return m_candidates[ticker][candidate]; }
    // Sets a candidate to a stock (null clears it).
    void SetCandidate(int ticker, int candidate, const StockInfo* stock);
    // Fills candidate 0 of the four tickers with the major indices when the
    // first is empty, then appends every non-empty candidate (candidate i of
    // tickers 0 to 3, for i = 0 to 5).
    void CollectStocks(std::vector<StockInfo*>& list);

    // Clears the cells and shows candidate c's names with dashes.
    void ResetTickerCells(int candidate);
    // Stores the quote of a candidate (when given) and formats its ticker's
    // cells from the stored quote; false when the code is no candidate.
    bool UpdateTickerQuote(const StockCode* code, const IndexQuote* quote);
    // The next candidate of every ticker (after 5 and from a negative
    // index back to 0), formatted from its stored quote.
    void Rotate();

    // After the ticker settings: the next rotation starts again at
    // candidate 0 (the current index turns negative until then).
    void RestartCycle() { m_current = m_current % kCandidates - kCandidates; }
    // Shows candidate c of every ticker from its stored quote.
    void ShowCandidate(int candidate);

    // The table file (UserDefineIndex.dat in the UserDefineIndex folder):
    // an ArchiveHeader, the rotation interval and the 24 candidates
    // (candidate 0 of tickers 0 to 3, then candidate 1 ...) as stock
    // records; the quotes are not stored. The show flags live in the
    // profile ([指数状态条]). A file that cannot be read is set aside
    // (".bad") and the defaults stay; false then, and when there is none.
    bool Load();
    bool Save() const;
    // Saves only what differs from what is kept: the table when its bytes
    // differ from the file's, or, without a file, from the defaults' (the
    // major indices, five seconds); a show flag when it differs from the
    // profile's. A close with nothing changed writes nothing.
    bool SaveIfChanged() const;
    static CString FilePath();

    const std::array<TickerCell, kCells>& Cells() const { return m_cells; }
    bool HasCells() const { return m_haveCells; }
    int Current() const { return m_current; }
    int m_rotationInterval = 5000;  // milliseconds, 0: no rotation
    bool m_showThird = false;
    bool m_showFourth = false;

private:
    Entry* Find(const StockCode& code, int* ticker);
    // The file's bytes for the table; empty when it cannot be stored.
    std::string Serialized() const;
    void SaveShowFlags(bool onlyChanged) const;
    void Format(int ticker, const StockInfo& stock, const IndexQuote& quote);

    std::array<std::array<Entry, kCandidates>, kTickers> m_candidates{};
    std::array<TickerCell, kCells> m_cells{};
    bool m_haveCells = false;
    int m_current = 0;
};

// The program-wide table (created by the index status window).
IndexTickerTable* GetIndexTickerTable();
IndexTickerTable& CreateIndexTickerTable();
void DeleteIndexTickerTable();
