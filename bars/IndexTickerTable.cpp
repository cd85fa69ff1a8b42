/*
 * Keeps the candidate indices of each ticker with their latest quotes and turns them into the text
 * cells of the status bar, five cells to a ticker. A quote enters through UpdateTickerQuote, which
 * looks the candidate up by market and code, stores the quote and formats that ticker's cells;
 * Rotate and ShowCandidate take the same path with no new quote, so the stored one is shown again.
 * Candidates and the rotation interval are kept in an archive file, the two show flags in the
 * program's profile. One shared table serves the program and exists only between its explicit
 * creation and deletion.
 */
#include "bars/IndexTickerTable.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ArchiveHeader.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ui/WinApp.h"

namespace {

// The show flags of the third and fourth tickers, in the program's profile.
constexpr const char* kShowSection = "指数状态条";
constexpr const char* kShowThirdKey = "是否显示第三个指数";
constexpr const char* kShowFourthKey = "是否显示第四个指数";

// Per ticker, the number passed to GetMajorIndexStock for its default candidate 0.
constexpr int kMajorIndexNumbers[IndexTickerTable::kTickers] = {18, 27, 16, 27};
// The top four bits of a market word select its class: 0x1100 and 0x1200 both give 0x1000.
constexpr WORD kClassMask = 0xF000;

std::unique_ptr<IndexTickerTable>& TableSlot() {
    static std::unique_ptr<IndexTickerTable> table;
    return table;
}

// The market counts too, since the same code can occur in two markets.
bool SameCode(const StockCode& a, const StockCode& b) {
    return a.m_wMarket == b.m_wMarket && a.GetCode() == b.GetCode();
}

// Judged by the code alone: a code of blanks is empty whatever the name says.
bool IsEmpty(const StockInfo& stock) { return stock.m_code.GetCode().Trim().IsEmpty(); }

// The text with its first character replaced by the marker.
CString Marked(char marker, const char* text) {
    CString out(text);
    // SetAt needs an existing character, so an empty text comes back unchanged.
    if (!out.IsEmpty()) out.SetAt(0, marker);
    return out;
}

// The format must take exactly one double; a result beyond 63 characters is cut off.
CString Printf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

IndexTickerTable::IndexTickerTable() = default;

// Indices out of range are ignored and a null stock clears the place. The whole entry is reset
// first, so the old stock's quote cannot show under the new one; for the same reason, stock must
// not point into the entry being replaced.
void IndexTickerTable::SetCandidate(int ticker, int candidate, const StockInfo* stock) {
    if (ticker < 0 || ticker >= kTickers || candidate < 0 || candidate >= kCandidates) return;
    Entry& entry = m_candidates[ticker][candidate];
    entry = Entry{};
    if (stock) entry.stock.CopyFrom(*stock);
}

// Appends pointers into the table itself, candidate by candidate, skipping empty places. They are
// valid only while the table lives. The defaults are filled in only while the first ticker has no
// candidate 0, and then replace candidate 0 of every ticker.
void IndexTickerTable::CollectStocks(std::vector<StockInfo*>& list) {
    if (IsEmpty(m_candidates[0][0].stock)) {
        for (int t = 0; t < kTickers; ++t) SetCandidate(t, 0, GetMajorIndexStock(kMajorIndexNumbers[t]));
    }
    for (int c = 0; c < kCandidates; ++c)
        for (int t = 0; t < kTickers; ++t)
            if (!IsEmpty(m_candidates[t][c].stock)) list.push_back(&m_candidates[t][c].stock);
}

// Fills the cells with dashes until a quote is formatted. Ticker t owns cells 5t to 5t+4: name,
// last value, change, percentage, turnover. A candidate out of range falls back to 0.
void IndexTickerTable::ResetTickerCells(int candidate) {
    m_haveCells = true;
    const int c = candidate >= 0 && candidate < kCandidates ? candidate : 0;
    for (int t = 0; t < kTickers; ++t) {
        const StockInfo& stock = m_candidates[t][c].stock;
        TickerCell* cells = &m_cells[static_cast<size_t>(5 * t)];
        for (int k = 0; k < 5; ++k) cells[k] = TickerCell{};
        cells[0].stock.CopyFrom(stock);
        cells[0].text = CString(" ") + stock.GetName();
        cells[1].text = "     —";
        cells[2].text = "    —";
        cells[2].arrow = true;
        cells[3].text = "   —%";
        cells[4].text = "    —";
    }
}

// Searches candidate 0 of every ticker before candidate 1, so a code held twice resolves to the
// lowest candidate, then the lowest ticker. The ticker is written only on a match.
IndexTickerTable::Entry* IndexTickerTable::Find(const StockCode& code, int* ticker) {
    for (int c = 0; c < kCandidates; ++c)
        for (int t = 0; t < kTickers; ++t)
            if (!IsEmpty(m_candidates[t][c].stock) && SameCode(m_candidates[t][c].stock.m_code, code)) {
                *ticker = t;
                return &m_candidates[t][c];
            }
    return nullptr;
}

bool IndexTickerTable::UpdateTickerQuote(const StockCode* code, const IndexQuote* quote) {
    if (!code || code->m_wMarket == 0) return false;
    // An answer before the first request: the major indices become the
    // candidates now that the markets are known.
    if (IsEmpty(m_candidates[0][0].stock)) {
        // The candidates must be filled before the cells are reset, because the reset copies their
        // names.
        std::vector<StockInfo*> ignored;
        CollectStocks(ignored);
        ResetTickerCells(0);
    }
    if (!m_haveCells) ResetTickerCells(0);
    const StockInfo* stock = FindStock(code, false);
    if (!stock) return false;
    int ticker = 0;
    Entry* entry = Find(*code, &ticker);
    if (!entry) return false;
    // A null quote keeps the stored one and only formats the cells again.
    if (quote) entry->quote = *quote;
    Format(ticker, *stock, entry->quote);
    return true;
}

void IndexTickerTable::Format(int ticker, const StockInfo& stock, const IndexQuote& quote) {
    TickerCell* cells = &m_cells[static_cast<size_t>(5 * ticker)];
    const WORD market = stock.m_code.m_wMarket;
    const WORD marketClass = market & kClassMask;
    cells[0].stock.CopyFrom(stock);
    if ((market & 0xFF00) == 0x1100) cells[0].text = " 沪";
    else if ((market & 0xFF00) == 0x1200) cells[0].text = " 深";
    else cells[0].text = CString(" ") + (IsEmpty(stock) || stock.GetName().IsEmpty() ? stock.m_code.GetCode() : stock.GetName());

    int unit = GetPriceUnit(market);
    // Keeps the divisions below from dividing by zero.
    if (unit < 1) unit = 1000;
    const LONG previous = stock.m_lPrevClose;
    // Without both a last value and a previous close the change counts as 0 and the marker is "=".
    // With last 3123450, previous 3100000 and unit 1000 it is 23.45, marked "+".
    const double change =
        quote.last >= 1 && previous >= 1 ? static_cast<double>(quote.last - previous) / unit : 0.0;
    const char marker = change < 0 ? '-' : change > 0 ? '+' : '=';

    if (marketClass == 0x8000) {
        const double value = static_cast<double>(quote.last) / unit;
        // Keeps about five significant digits: 152.34 gets two decimals, 7.1234 four. The format
        // built next is then "+%.2lf " or "+%.4lf ", whose plus only holds the place for the
        // marker.
        const int decimals = value >= 10000 ? 0 : value >= 1000 ? 1 : value >= 100 ? 2 : value >= 10 ? 3 : 4;
        char format[16];
        std::snprintf(format, sizeof format, "+%%.%dlf ", decimals);
        cells[1].text = Marked(marker, Printf(format, value).GetString());
    } else {
        cells[1].text = Marked(marker, Printf("+%.2lf ", static_cast<double>(quote.last) / unit).GetString());
    }
    cells[2].text = Marked(marker, Printf("+%.2lf", std::fabs(change)).GetString());
    cells[2].arrow = true;

    if (marketClass == 0x1000 || marketClass == 0x2000) {
        const int kind = market & 0x000F;
        // Selects the divisor and unit: an amount of 250000000 reads 250.00亿 in market 0x1100 but
        // 25000.00万 in class 0x2000.
        const bool hundredMillions = marketClass == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
        cells[4].text = hundredMillions ? Printf(" %.2lf亿", quote.amount / 1000000.0)
                                        : Printf(" %.2lf万", quote.amount / 10000.0);
    } else {
        cells[4].text = " ";
    }

    if (quote.last - previous != 0 && previous > 0 && quote.last >= 1) {
        // The percentage in hundredths: 23450 on 3100000 gives 75.6, rounded to 76. Multiplying as
        // double avoids overflowing a LONG, which a difference of 300000 would already do.
        const LONG basisPoints =
            static_cast<LONG>(std::llround(static_cast<double>(quote.last - previous) * 10000.0 / previous));
        char text[32];
        FormatSignedLong(basisPoints, 0, 100, 2, text, kFmtPercent);
        cells[3].text = Marked(marker, text);
    } else {
        cells[3].text = Marked(marker, GetEmptyValueText().GetString());
    }
}

// Wraps to candidate 0 after the last. A ticker whose candidate is empty here keeps the cells it
// had.
void IndexTickerTable::Rotate() {
    ++m_current;
    if (m_current > kCandidates - 1 || m_current < 0) m_current = 0;
    for (int t = 0; t < kTickers; ++t) {
        Entry& entry = m_candidates[t][m_current];
        if (!IsEmpty(entry.stock)) UpdateTickerQuote(&entry.stock.m_code, nullptr);
    }
}

// Rotation continues from the candidate shown; one out of range changes nothing.
void IndexTickerTable::ShowCandidate(int candidate) {
    if (candidate < 0 || candidate >= kCandidates) return;
    m_current = candidate;
    for (int t = 0; t < kTickers; ++t) {
        Entry& entry = m_candidates[t][candidate];
        if (!IsEmpty(entry.stock)) UpdateTickerQuote(&entry.stock.m_code, nullptr);
    }
}

CString IndexTickerTable::FilePath() { return GetDirectory(DIR_USER_DEFINE_INDEX_FILE); }

bool IndexTickerTable::Load() {
    if (CWinApp* app = AfxGetApp()) {
        // Read before the file, so the flags apply even when it is missing or damaged.
        m_showThird = app->GetProfileInt(kShowSection, kShowThirdKey, 0) != 0;
        m_showFourth = app->GetProfileInt(kShowSection, kShowFourthKey, 0) != 0;
    }
    const CString path = FilePath();
    std::string bytes;
    if (!files::ReadAll(path.str(), bytes)) return false;
    CMemFile memory(std::move(bytes));
    LONG interval = 0;
    // Read into a local copy first, so a file that breaks off halfway leaves the table untouched.
    std::array<std::array<StockInfo, kCandidates>, kTickers> stocks{};
    try {
        CArchive ar(&memory, CArchive::load);
        ArchiveHeader header;
        header.Serialize(ar);
        ar >> interval;
        // Candidates outside, tickers inside: the order must match Serialized.
        for (int c = 0; c < kCandidates; ++c)
            for (int t = 0; t < kTickers; ++t) stocks[t][c].Serialize(ar);
    } catch (const CArchiveException&) {
        // Kept for the user to look at; the defaults stay.
        files::Rename(path.str(), (path + ".bad").str());
        return false;
    }
    m_rotationInterval = interval;
    for (int t = 0; t < kTickers; ++t)
        for (int c = 0; c < kCandidates; ++c) {
            m_candidates[t][c] = Entry{};
            m_candidates[t][c].stock.CopyFrom(stocks[t][c]);
        }
    return true;
}

// The file's content as bytes; empty means that storing failed, which both save methods check
// before writing.
std::string IndexTickerTable::Serialized() const {
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store);
        ArchiveHeader header;
        header.Serialize(ar);
        ar << static_cast<LONG>(m_rotationInterval);
        for (int c = 0; c < kCandidates; ++c)
            for (int t = 0; t < kTickers; ++t) {
                // Serialize works in both directions and this method is const, so a copy is
                // stored.
                StockInfo stock;
                stock.CopyFrom(m_candidates[t][c].stock);
                stock.Serialize(ar);
            }
    } catch (const CArchiveException&) {
        return {};
    }
    std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// With onlyChanged, a flag is written only if it differs from the profile, where a missing key
// counts as not shown.
void IndexTickerTable::SaveShowFlags(bool onlyChanged) const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const std::pair<const char*, bool> flags[] = {{kShowThirdKey, m_showThird}, {kShowFourthKey, m_showFourth}};
    for (const auto& [key, shown] : flags)
        if (!onlyChanged || (app->GetProfileInt(kShowSection, key, 0) != 0) != shown)
            app->WriteProfileInt(kShowSection, key, shown ? 1 : 0);
}

// The result speaks for the file only; the show flags are written either way.
bool IndexTickerTable::Save() const {
    SaveShowFlags(false);
    const std::string bytes = Serialized();
    return !bytes.empty() && atomicfile::WriteFile(FilePath().str(), bytes);
}

bool IndexTickerTable::SaveIfChanged() const {
    SaveShowFlags(true);
    const std::string bytes = Serialized();
    if (bytes.empty()) return false;
    std::string kept;
    if (files::Exists(FilePath().str())) {
        // An existing file that cannot be read falls through and is written anew.
        if (files::ReadAll(FilePath().str(), kept) && kept == bytes) return true;
    } else {
        // With no file yet, the table is compared with a fresh one holding the default candidates,
        // so unchanged defaults create no file.
        IndexTickerTable defaults;
        std::vector<StockInfo*> stocks;
        defaults.CollectStocks(stocks);
        if (defaults.Serialized() == bytes) return true;
    }
    return atomicfile::WriteFile(FilePath().str(), bytes);
}

// Null before CreateIndexTickerTable and after DeleteIndexTickerTable; creating twice returns the
// same table.
IndexTickerTable* GetIndexTickerTable() { return TableSlot().get(); }
IndexTickerTable& CreateIndexTickerTable() {
    if (!TableSlot()) TableSlot() = std::make_unique<IndexTickerTable>();
    return *TableSlot();
}
// Also ends the validity of pointers obtained from CollectStocks.
void DeleteIndexTickerTable() { TableSlot().reset(); }
