// The process-wide market registry (market type -> MarketInfo) and the
// cross-market stock search.
//
// Markets are visited in the registry's order: 17 buckets by
// ((uint32)(int32)(int16)type >> 4) % 17, newest first within a bucket.
// Searches by type 0 or by a class-only type return the first market in
// this order that holds the text.
//
// Every function here takes the market lock itself (data/MarketLock.h).
// Returned StockInfo pointers stay valid until the market is unregistered
// or cleared; MarketInfo pointers until the market is unregistered.
#pragma once

#include <functional>
#include <memory>

#include "data/MarketInfo.h"

MarketInfo* GetMarketInfo(MarketType type);
MarketInfo* GetMarketInfoOfType(MarketType type);
// The kind descriptor of the type (slot 0 when its slot is beyond the
// market's kind count); null without a market.
const MarketKindInfo* GetKindInfo(MarketType type);
// 0 for null or type 0. Otherwise 1; the registry takes the market unless
// its type is registered already, in which case market stays with the caller.
int RegisterMarket(std::unique_ptr<MarketInfo>& market);
// The market of the type's group (or class); when there is none, a new
// empty market of the type, registered. Null for type 0.
MarketInfo* GetOrCreateMarket(MarketType type);
int UnregisterMarket(MarketType type);
void ClearMarkets();
// Registers the empty block-index (0x1400) and former-names (0xF000) markets.
void CreateLocalMarkets();
int SetStockNameOverride(const char* code, MarketType type, const StockNameOverride& value);
const StockNameOverride* GetStockNameOverride(const char* code, MarketType type);

// Calls fn(key, market) for every market in registry order. The caller
// holds a MarketReadLock or MarketWriteLock.
void ForEachMarket(const std::function<void(MarketType key, MarketInfo& market)>& fn);

// The stock's index in the market set through market, or -1 (market null).
int SearchMarkets(MarketInfo** market, const char* text, MarketType type, uint32_t flags);
// The stock of the code (code search in the code's type); when not found,
// the placeholder stock with placeholder set, else null.
StockInfo* FindStock(const StockCode* code, bool placeholder = true);
// As FindStock for any text and flags; SEARCH_NO_PLACEHOLDER suppresses the
// placeholder.
StockInfo* FindStockEx(const char* text, MarketType type, uint32_t flags, bool placeholder = true);
// The first hit, in registry order, of the markets other than 0x1400 and
// 0xF000 that passes the stock filter for type.
StockInfo* FindStockInOrdinaryMarkets(const char* text, MarketType type, uint32_t flags);
StockInfo* FindBlockIndexStock(const char* text, uint32_t flags);

// The placeholder stock of the calling thread: Shanghai "600000" until the
// current-stock provider fills it with the current view's stock.
StockInfo* GetPlaceholderStock();
// Given a record, copies the current stock over it when there is one.
using CurrentStockProvider = void (*)(StockInfo& stock);
// Installs fn when no provider is installed; true when installed. Null
// removes the provider.
bool InstallCurrentStockProvider(CurrentStockProvider fn);
