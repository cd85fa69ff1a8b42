// Page kinds of the page-switching commands: the description a page shows
// when a command switches its kind, and how a page adapts its kind to a
// stock it is given.
//
// Flags keep the high byte of each 16-bit half (AND 0xFF00FF00) and take
// the switch's own bits.
#pragma once

#include "app/StockParam.h"

struct StockInfo;

// Page kind codes.
constexpr LONG kKindTechAnalysis = 105;
constexpr LONG kKindIndexTechAnalysis = 36;
constexpr LONG kKindIntraday = 96;
constexpr LONG kKindTick = 113;
constexpr LONG kKindStarField = 114;
constexpr LONG kKindMultiDay = 115;
constexpr LONG kKindGann = 116;
constexpr LONG kKindKeepsKind = 117;
constexpr LONG kKindQuoteTable = 130;

// Commands.
constexpr int kCmdStarField = 30024;
constexpr int kCmdTickChart = 30038;
constexpr int kCmdGannFirst = 30074;
constexpr int kCmdGannLast = 30080;
constexpr int kCmdRecentDaysFirst = 29937;
constexpr int kCmdRecentDaysLast = 29947;

// The rights-dependent intraday flags: 48 when the user's rights allow
// function 20, else 53.
int CurrentRightsFlags();
// A stock counts as given unless it is the default record ("000001"
// without a name).
bool StockCountsAsGiven(const StockInfo* stock);
// The intraday page kind of a stock: 96, or the index page kind.
LONG IntradayPageKind(const StockCode& code);
// The stock the star field shows: an index, or a stock outside the stock
// markets, gives "000001".
StockCode StarFieldStock(const StockCode& code);

// The description SwitchPageKind shows: from the target's description, the
// stock's code (kept on a star-field page in the same frame), the kind and
// low flags of the command. rightsFlags: 48 or 53.
CStockParam SwitchDescription(const CStockParam& current, const StockCode& stock, int command, bool otherFrame,
                              int rightsFlags);
// Technical analysis of a stock (kind 36 for an index, else 105).
CStockParam TechAnalysisDescription(const CStockParam& current, const StockCode& stock);
// ShowStockRecord's adaption of a page's description to a stock; false
// when the page keeps its stock. flagsArg: the caller's flags word.
bool AdaptDescriptionToStock(CStockParam& description, const StockCode& stock, DWORD flagsArg, int rightsFlags);
