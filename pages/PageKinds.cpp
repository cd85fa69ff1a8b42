/*
 * Maps between page names, page ids, view classes and page-kind names by linear search of fixed
 * tables, so adding a page or a market case mostly means editing a table. A command's page-kind
 * name is found in steps: the display options give a style, which picks a column; the stock's
 * market gives a row for the intraday and technical commands, while other commands have one row
 * whatever the market. The tables are static and never change, so pointers and references into
 * them stay valid while the program runs. A lookup that finds nothing answers 0, null or an empty
 * text.
 */
#include "pages/PageKinds.h"

#include "pages/ViewGraphAnalyse.h"
#include "pages/ViewTopPage.h"
#include "pages/info/ViewInfoIndex.h"
#include "pages/split/ViewExternDllPage.h"
#include "pages/split/ViewExternExePage.h"

#include "app/Environment.h"
#include "app/StockCode.h"
#include "data/MarketType.h"
#include "platform/GbkText.h"
#include "platform/Object.h"

const std::vector<std::pair<const char*, int>>& SystemPageTable() {
    static const std::vector<std::pair<const char*, int>> table = {
        {"技术分析", -1},       {"动态显示牌", 26201},   {"多图组合", 29856},     {"主菜单", 30121},
        {"资料浏览", 28491},    {"浏览器", 28691},       {"特色资料浏览", 26040}, {"明细表", 26023},
        {"报表分析", 26024},    {"财务分析", 26025},     {"数据搜索页面", 26041}, {"拆分页面", 26043},
        {"财务图示", 30649},    {"两股对比", 29899},     {"信息树浏览", 28496},   {"新拆分框架", 28497},
        {"板块热点追踪", 28791}, {"套利分析", 30058},     {"LEVEL2走势", 29902},   {"Trastel股票池", 28495},
    };
    return table;
}

namespace {

// The name without its extension: the text before the last '.', unless
// that dot is the second byte of a double-byte character.
CString WithoutExtension(const char* name) {
    // A null name becomes an empty text here, which matches no table row and so ends as id 0.
    CString text = name ? name : "";
    const std::string_view s = text.view();
    int dot = -1;
    // Steps over both bytes of a double-byte character, so only whole characters are tested; a
    // lead byte that ends the text counts as one byte. The last hit wins: "a.b.c" leaves dot at 3
    // and gives "a.b".
    for (size_t i = 0; i < s.size(); i += (gbk::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1)
        if (s[i] == '.') dot = static_cast<int>(i);
    return dot < 0 ? text : text.Left(dot);
}

}  // namespace

// Callers must compare the result with 0 and not test for a positive number, since "技术分析" gives
// -1.
int GetSystemPageId(const char* name) {
    const CString bare = WithoutExtension(name);
    for (const auto& [pageName, id] : SystemPageTable())
        if (bare.CompareNoCase(pageName) == 0) return id;
    return 0;
}

CString GetSystemPageName(int pageId) {
    for (const auto& [pageName, id] : SystemPageTable())
        if (id == pageId) return pageName;
    return CString();
}

// Unlike GetSystemPageId, this compares the name as given, extension included: "主菜单.x" has the id
// 30121 there but is not found here.
int IsSystemPageName(const char* name, CString* list) {
    const CString text = name ? name : "";
    int found = 0;
    // Replaces whatever text the caller's list held.
    if (list) *list = "以下为系统页面名称:\r\n";
    int number = 1;
    for (const auto& [pageName, id] : SystemPageTable()) {
        // No early exit on a match, because the list still needs the remaining rows.
        if (text.CompareNoCase(pageName) == 0) found = 1;
        // The number is padded to two places, so the first row reads "( 1)、技术分析" after its indent.
        if (list) *list += CString::Formatted("   (%2i)、%s\r\n", number++, pageName);
    }
    return found;
}

const std::vector<const char*>& PageViewClassNames() {
    static const std::vector<const char*> names = {
        "CViewQuote",          "CViewReport",          "CViewMulti",      "CViewMenuPage",  "CViewInfo",
        "CViewSpecial",        "CViewDetail",          "CViewReportAnalysis", "CViewFinanceAnalysis",
        "CViewSearch",         "CVqSplitViewBase",     "CViewRight",      "CViewInfoIndex", "CViewTopPage",
        "CViewSortReport",     "CViewBlockSortReport", "CViewExternExePage", "CViewExternDllPage",
    };
    return names;
}

const CRuntimeClass* GetViewClassByName(const char* className) {
    // Must come before the comparisons below, as a string_view cannot be built from a null
    // pointer.
    if (!className || !*className) return nullptr;
    // Pages that only page files and the content catalogue name: found here
    // first, so that the program links their classes.
    static const CRuntimeClass* const kNamedOnly[] = {RUNTIME_CLASS(CViewInfoIndex), RUNTIME_CLASS(CViewTopPage),
                                                      RUNTIME_CLASS(CViewGraphAnalyse),
                                                      RUNTIME_CLASS(CViewExternDllPage),
                                                      RUNTIME_CLASS(CViewExternExePage)};
    // Class names are compared by content and with letter case, unlike the page names.
    // CViewGraphAnalyse is found only by this loop, being absent from PageViewClassNames.
    for (const CRuntimeClass* named : kNamedOnly)
        if (std::string_view(named->m_lpszClassName) == className) return named;
    // Only listed names reach FromName, so a page file cannot ask for any other runtime class by
    // its name.
    for (const char* name : PageViewClassNames())
        if (std::string_view(name) == className) return CRuntimeClass::FromName(name);
    return nullptr;
}

// The highest of the three bits decides: 7 gives Board, 3 gives Page, 1 gives None and 0 gives
// Short.
PageNameStyle PageNameStyleOf(uint32_t options) {
    if (options & 4) return PageNameStyle::Board;
    if (options & 2) return PageNameStyle::Page;
    if (!(options & 1)) return PageNameStyle::Short;
    return PageNameStyle::None;
}

namespace {

// Market rows of the name tables, in the order the tests are made.
enum MarketRow { kNoStock, kHkKind3, kHkIndex, kHkOther, kGold, kFutures, kStocks, kForex, kOther, kRowCount };

// The result indexes both name tables, so a new row needs an entry at the same position in each; a
// row left out at the end would hold null names.
MarketRow RowOf(const StockCode* stock) {
    if (!stock) return kNoStock;
    const MarketType t = stock->m_wMarket;
    const MarketType cls = MarketClassOf(t);
    // Kind 3 goes first, so a Hong Kong type of that kind takes this row even when its exchange is
    // 0x300.
    if (cls == kMarketClassHongKong && KindOf(t) == 3) return kHkKind3;
    if (cls == kMarketClassHongKong && ExchangeOf(t) == 0x300) return kHkIndex;
    if (cls == kMarketClassHongKong) return kHkOther;
    // Tested ahead of the futures class, so that a match keeps its own row whichever class it
    // belongs to.
    if (MarketGroupOf(t) == 0x4400 && KindOf(t) == 1) return kGold;
    if (cls == kMarketClassFutures || cls == kMarketClassForeign) return kFutures;
    if (cls == kMarketClassStocks) return kStocks;
    if (cls == kMarketClassForex) return kForex;
    return kOther;
}

// Columns: board, page, short style.
using NameRow = const char* [3];

constexpr NameRow kIntradayNames[kRowCount] = {
    {"股票大利市", "期货分时页", "股票分时"},     // no stock
    {"股证大利市", "股证分时页", "股证实时"},     // Hong Kong kind 3
    {"港股指数", "港股指数", "港股指数"},         // Hong Kong index
    {"港股大利市", "港股分时页", "港股实时"},     // other Hong Kong
    {"期货大利市", "期货分时页", "黄金期货分时"}, // gold futures
    {"期货大利市", "期货分时页", "期货分时"},     // futures, foreign markets
    {"股票大利市", "股票分时页", "股票分时"},     // stocks
    {"外汇大利市", "外汇分时页", "外汇分时"},     // foreign exchange
    {"股票大利市", "期货分时页", "股票分时"},     // anything else
};

constexpr NameRow kTechNames[kRowCount] = {
    {"技术分析图", "期货技术页", "期货技术"},
    {"技术分析图", "股证技术页", "港股技术"},
    {"技术分析图", "港股指数", "港股技术"},
    {"技术分析图", "港股技术页", "港股技术"},
    {"技术分析图", "期货技术页", "黄金期货分时"},
    {"技术分析图", "期货技术页", "期货技术"},  // futures: as anything else
    {"技术分析图", "股票技术页", "股票技术"},
    {"技术分析图", "外汇技术页", "外汇技术"},
    {"技术分析图", "期货技术页", "期货技术"},
};

// Returns the three names of a command that does not depend on the market, or null for other
// commands. The rows are static because the caller reads them after the return.
const char* const* FixedNames(int command) {
    static constexpr NameRow details = {"成交明细图", "成交明细页", "成交明细"};
    static constexpr NameRow prices = {"分价图", "分价页", "分价"};
    static constexpr NameRow info = {"个股资料图", "个股资料页", "资料"};
    static constexpr NameRow board = {"报价图", "报价页", "报价"};
    switch (command) {
    case kCmdTradeDetails: return details;
    case kCmdPriceTable: return prices;
    case kCmdStockInfo: return info;
    case kCmdQuoteBoard: return board;
    default: return nullptr;
    }
}

}  // namespace

int PageKindNameFor(PageNameStyle style, const StockCode* stock, int command, CString& out) {
    // Index types have no page-kind name for any command, so this is settled before a table is
    // read.
    if (stock && IsIndexType(stock->m_wMarket)) return 0;
    if (style == PageNameStyle::None) return 0;
    // With the Page style, no stock and kCmdIntraday, column 1 of row 0 gives "期货分时页".
    const int column = style == PageNameStyle::Board ? 0 : style == PageNameStyle::Page ? 1 : 2;
    const char* const* names = nullptr;
    if (command == kCmdIntraday)
        names = kIntradayNames[RowOf(stock)];
    else if (command == kCmdTechAnalysis)
        names = kTechNames[RowOf(stock)];
    else
        names = FixedNames(command);
    if (!names) return 0;
    out = names[column];
    return 1;
}

int GetPageKindName(const StockCode* stock, int command, CString& out) {
    CEnvironment* env = GetEnvironment();
    // With no environment the options count as 0, which selects the Short style rather than no
    // name.
    const uint32_t options = env ? env->GetWindowStyle().option : 0;
    return PageKindNameFor(PageNameStyleOf(options), stock, command, out);
}

// Among page kinds 16 to 34, the values 24, 33 and 34 have no case and give 0, the same answer as
// for an unknown kind.
int ContentKindOfPageKind(int pageKind) {
    switch (pageKind) {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: return 6;
    case 18: case 27: return 9;
    case 21: case 22: case 23: case 30: case 31: case 32: return 7;
    case 36: return 5;
    case 96: case 113: case 115: return 3;
    case 105: return 4;
    case 114: return 15;
    case 116: return 17;
    default: return 0;
    }
}
