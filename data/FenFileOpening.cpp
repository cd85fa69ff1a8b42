// Opening the markets' snapshot files. Each market owns its snapshot-file
// object, from the first opening until CloseAllFenFiles (or the market's end).
#include <memory>
#include <mutex>
#include <vector>

#include "data/CFenFile.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"

std::shared_ptr<CFenFile> MarketInfo::GetFenFile() const {
    std::lock_guard<std::mutex> guard(m_fenLock);
    return m_pFenFile;
}

std::shared_ptr<CFenFile> MarketInfo::GetOrMakeFenFile() {
    std::lock_guard<std::mutex> guard(m_fenLock);
    if (!m_pFenFile) m_pFenFile = std::make_shared<CFenFile>(this, false);
    return m_pFenFile;
}

void MarketInfo::ReleaseFenFile() {
    std::shared_ptr<CFenFile> file;
    {
        std::lock_guard<std::mutex> guard(m_fenLock);
        file.swap(m_pFenFile);
    }
    if (file) file->Detach();
}

void MarketInfo::ClearSnapshotIndex() {
    if (const std::shared_ptr<CFenFile> file = GetFenFile()) {
        std::lock_guard<std::recursive_mutex> guard(file->GetLock());
        m_snapshotIndex.clear();
        return;
    }
    m_snapshotIndex.clear();
}

namespace {
// Snapshot files keep quotes: the local block-index and former-name tables
// have none, and a market without stocks has nothing to keep yet.
bool KeepsSnapshots(const MarketInfo& market) {
    const MarketType type = market.GetType();
    if (type == 0 || type == kMarketBlockIndex || type == kMarketFormerNames) return false;
    return market.GetStocks() && market.GetStockCount() > 0;
}
}  // namespace

int MarketInfo::OpenFenFile(MarketInfo* market, bool rebuild) {
    if (!market || !KeepsSnapshots(*market)) return 0;
    // A file of another trading date goes before it is opened again.
    if (rebuild && !market->GetFenFile()) market->DiscardStaleFenFile();
    if (market->GetFenPath("fen").IsEmpty()) return 0;
    const std::shared_ptr<CFenFile> file = market->GetOrMakeFenFile();
    if (!file->HasDataFile()) file->Open(market, false);
    FenFileHead head;
    head.m_lDate = market->Head().m_lDate;
    std::vector<const StockInfo*> stocks;
    for (int i = 0; i < market->GetStockCount(); ++i)
        if (const StockInfo* s = market->GetStock(i)) stocks.push_back(s);
    if (stocks.empty()) return 0;
    // A later day takes the file over: the day it holds is kept aside as
    // the last finished day (FinishedDayFiles.h).
    file->KeepDayBefore(head.m_lDate);
    return file->BuildIndex(&head, stocks, rebuild) == 1 ? 1 : 0;
}

int OpenAllFenFiles() {
    std::vector<MarketInfo*> markets;
    ForEachMarket([&](MarketType, MarketInfo& market) { markets.push_back(&market); });
    int opened = 0;
    for (MarketInfo* market : markets) opened += MarketInfo::OpenFenFile(market, false);
    return opened;
}

void CloseAllFenFiles() {
    ForEachMarket([](MarketType, MarketInfo& market) { market.ReleaseFenFile(); });
}

std::shared_ptr<CFenFile> GetFenFileOfStock(const StockCode* code) {
    if (!code) return nullptr;
    MarketInfo* market = GetMarketInfoOfType(code->m_wMarket);
    if (!market) return nullptr;
    std::shared_ptr<CFenFile> file = market->GetFenFile();
    return IsFenFileOpen(file.get()) ? file : nullptr;
}
