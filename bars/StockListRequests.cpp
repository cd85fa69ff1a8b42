/*
 * Gathers the stocks of the index tickers and of MonitoredStockList, has the registered builder
 * turn them into packets once per server class, and relabels each packet it keeps before appending
 * it. Requests already in the vector stay.
 */
#include "bars/StockListRequests.h"

#include "app/MonitoredStockList.h"
#include "bars/IndexTickerTable.h"
#include "platform/ByteReader.h"

namespace {
constexpr WORD kTickerListType = 0x0A02;
constexpr int kFirstClass = 1, kLastClass = 6;
}  // namespace

int BuildStockListRequests(std::vector<StockListPacket>& requests) {
    // The candidates of the status bar's index tickers, once its table exists.
    std::vector<StockInfo*> stocks;
    if (IndexTickerTable* tickers = GetIndexTickerTable()) tickers->CollectStocks(stocks);
    const std::vector<StockInfo*>& comparison = MonitoredStockList();
    stocks.insert(stocks.end(), comparison.begin(), comparison.end());
    const CodeListBuilder builder = GetCodeListBuilder();
    if (stocks.empty() || !builder) return 0;
    int added = 0;
    for (int serverClass = kFirstClass; serverClass <= kLastClass; ++serverClass) {
        for (StockListPacket& packet : builder(stocks, 0, serverClass)) {
            // The size is tested first, so that the two bytes read at offset 16 lie inside the
            // packet.
            if (packet.size() < 18 || LoadUnaligned<int16_t>(packet.data() + 16) <= 0) continue;
            StoreUnaligned<WORD>(packet.data(), kTickerListType);
            // The low two bits are kept and the class goes above them: class 6 with low bits 1
            // gives 25.
            packet[3] = static_cast<BYTE>((packet[3] & 0x3) | (serverClass << 2));
            requests.push_back(std::move(packet));
            ++added;
        }
    }
    return added;
}
