// Opening the markets' snapshot files. The snapshot-file objects are owned
// here, one per market, and live until CloseAllFenFiles.
#include <memory>
#include <mutex>
#include <vector>

#include "data/CFenFile.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"

namespace {
struct OwnedFen {
    MarketInfo* market;
    std::unique_ptr<CFenFile> file;
};
std::mutex g_ownedLock;
std::vector<OwnedFen>& Owned() {
    static std::vector<OwnedFen> owned;
    return owned;
}

// The market's snapshot object, made on first use.
CFenFile* FenFileFor(MarketInfo* market) {
    if (CFenFile* file = market->GetFenFile()) return file;
    auto file = std::make_unique<CFenFile>(market, false);
    CFenFile* raw = file.get();
    {
        std::lock_guard<std::mutex> guard(g_ownedLock);
        Owned().push_back({market, std::move(file)});
    }
    market->SetFenFile(raw);
    return raw;
}
}  // namespace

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
    CFenFile* file = FenFileFor(market);
    if (!file->HasDataFile()) file->Open(market, false);
    FenFileHead head;
    head.m_lDate = market->Head().m_lDate;
    std::vector<const StockInfo*> stocks;
    for (int i = 0; i < market->GetStockCount(); ++i)
        if (const StockInfo* s = market->GetStock(i)) stocks.push_back(s);
    if (stocks.empty()) return 0;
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
    std::vector<OwnedFen> owned;
    {
        std::lock_guard<std::mutex> guard(g_ownedLock);
        owned.swap(Owned());
    }
    ForEachMarket([&](MarketType, MarketInfo& market) { market.SetFenFile(nullptr); });
    for (auto& entry : owned) entry.file->Close();
}

CFenFile* GetFenFileOfStock(const StockCode* code) {
    if (!code) return nullptr;
    MarketInfo* market = GetMarketInfoOfType(code->m_wMarket);
    if (!market) return nullptr;
    CFenFile* file = market->GetFenFile();
    return IsFenFileOpen(file) ? file : nullptr;
}
