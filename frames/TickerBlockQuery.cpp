/*
 * Handles two "Compile Data" codes for the ticker and reports the rest as not handled. Choosing a
 * block runs the installed picker and sends the name back to the ticker; a stock query is filled
 * in place in the caller's record.
 */
#include "frames/TickerBlockQuery.h"

#include <vector>

#include "app/Environment.h"
#include "bars/DynNewsWnd.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/CompileDataHandlers.h"
#include "chart/framework/PageHostFrame.h"

namespace {

constexpr WPARAM kChooseBlock = 1;
constexpr WPARAM kTickerBlockChosen = 2;
constexpr WPARAM kBlockStocks = 80;

// The ticker's block source was switched on: the user picks its block,
// which goes back to the ticker (it loads and lays out the block's stocks).
bool ChooseTickerBlock(LPARAM parameter, LRESULT* result) {
    CDynNewsWnd* ticker = GetDynNewsWnd();
    if (!ticker || parameter != reinterpret_cast<LPARAM>(ticker)) return false;
    CString block;
    auto& runner = BlockChoiceRunner();
    // The window is tested again after the picker returns, as the ticker may have gone meanwhile.
    // SendMessage returns only once the ticker has handled the name, so the local string outlives
    // its use.
    if (runner && runner(ticker, &block) && ::IsWindow(ticker->GetSafeHwnd()))
        ticker->SendMessage(g_uMsgCompileData, kTickerBlockChosen, reinterpret_cast<LPARAM>(block.GetString()));
    // A cancelled choice also counts as handled, with result 0.
    if (result) *result = 0;
    return true;
}

bool AnswerBlockQuery(CPageHostFrame*, WPARAM code, LPARAM parameter, LRESULT* result) {
    if (code == kChooseBlock) return ChooseTickerBlock(parameter, result);
    if (code != kBlockStocks || !parameter) return false;
    auto* query = reinterpret_cast<DynNewsBlockQuery*>(parameter);
    std::vector<StockInfo*> stocks;
    GetEnvironment()->LoadBlockFile(&stocks, query->blockName.GetString(), FALSE, nullptr);
    query->stocks.assign(stocks.begin(), stocks.end());
    if (result) *result = static_cast<LRESULT>(query->stocks.size());
    return true;
}

}  // namespace

std::function<bool(CWnd*, CString*)>& BlockChoiceRunner() {
    // Built on first call, so it can be assigned whatever the initialisation order of other files.
    static std::function<bool(CWnd*, CString*)> runner;
    return runner;
}

void InstallTickerBlockQuery() { AddCompileDataHandler(&AnswerBlockQuery); }
