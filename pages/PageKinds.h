// The fixed names of page kinds: the system pages (names that stand for
// built-in page classes and that no user page may take), the view classes a
// page file may name, and the page-kind names under which a user's own page
// for a command and a market is kept in the page registry.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/CString.h"

struct CRuntimeClass;
struct StockCode;

// The system pages in table order: (name, page id). "技术分析" has id -1,
// which counts as found.
const std::vector<std::pair<const char*, int>>& SystemPageTable();

// Page id of a system page name (letter case ignored, a file extension
// removed first), or 0.
int GetSystemPageId(const char* name);
// Name of a system page id, or empty.
CString GetSystemPageName(int pageId);
// 1 when the name is a system page name. With a text, it receives the
// header line and one numbered line per system page name.
int IsSystemPageName(const char* name, CString* list = nullptr);

// The names a page file may give as the class of its content page.
const std::vector<const char*>& PageViewClassNames();
// The runtime class of such a name (null for other names, and for names
// whose class is not part of this program).
const CRuntimeClass* GetViewClassByName(const char* className);

// The content kind of a page kind: 6 and 9 index intraday, 7 index ADM, 5
// index K-line, 3 intraday, 4 K-line, 15 star field, 17 Gann; 0 for the
// rest (the table pages among them).
int ContentKindOfPageKind(int pageKind);

// Commands that have page-kind names.
constexpr int kCmdTechAnalysis = 30012;
constexpr int kCmdIntraday = 30013;
constexpr int kCmdStockInfo = 30014;
constexpr int kCmdTradeDetails = 28402;
constexpr int kCmdPriceTable = 28407;
constexpr int kLargeOrdersCommand = 28408;  // "大单..."
constexpr int kCmdQuoteBoard = 26201;

// Naming styles, picked from the display-option word.
enum class PageNameStyle { None, Board, Page, Short };
PageNameStyle PageNameStyleOf(uint32_t displayOptions);

// The page-kind name of a command for a stock (null: none given) in a
// style; 0 and out untouched when there is none.
int PageKindNameFor(PageNameStyle style, const StockCode* stock, int command, CString& out);
// The same in the style of the current window style's display options.
int GetPageKindName(const StockCode* stock, int command, CString& out);
