#include "frames/TickerBlockQuery.h"

#include <vector>

#include "app/Environment.h"
#include "bars/DynNewsWnd.h"
#include "frames/CompileDataHandlers.h"

namespace {

constexpr WPARAM kBlockStocks = 80;

bool AnswerBlockQuery(CVqChildFrame*, WPARAM code, LPARAM parameter, LRESULT* result) {
    if (code != kBlockStocks || !parameter) return false;
    auto* query = reinterpret_cast<DynNewsBlockQuery*>(parameter);
    std::vector<StockInfo*> stocks;
    GetEnvironment()->LoadBlockFile(&stocks, query->blockName.GetString(), FALSE, nullptr);
    query->stocks.assign(stocks.begin(), stocks.end());
    if (result) *result = static_cast<LRESULT>(query->stocks.size());
    return true;
}

}  // namespace

void InstallTickerBlockQuery() { AddCompileDataHandler(&AnswerBlockQuery); }
