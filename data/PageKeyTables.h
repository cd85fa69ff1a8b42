// The page keys' shared tables: the hot-key table that binds key words to
// the sixteen key actions, the index-page steps, the period steps, the
// market tests, the browse words, the F10 address and the quick-block list.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct StockCode;

constexpr int kNoHotKeyBinding = 0x7FFFFFFF;
// Key word of a key and its modifiers: vk << 16 | Shift 4 | Ctrl 8 | Alt 0x10.
UINT PageKeyWord(UINT vk, bool shift, bool ctrl, bool alt);
// The action the shortcut-key table binds to a key word, or -1: keys the
// table leaves unbound (all of them while no table is loaded) keep the
// page's own handling.
int HotKeyActionOf(UINT keyWord);

// Index pages 16-34: the next (Page Down) or previous (Page Up) kind; 0
// outside 16-34.
int StepIndexKind(int kind, bool next);
// The index-group cycle of a market (Shanghai 17 18 21 22 23, Shenzhen 26 27
// 30 31 32): the next or previous kind of the cycle; 0 when kind is not in it.
int StepIndexGroup(WORD market, int kind, bool next);
// The host's period steps (1 minute .. 10 180 minutes).
int NextPeriodCode(int period);
int PreviousPeriodCode(int period);

// A stock-exchange index market: class 0x1000, exchange bits set, kind 0 or 14.
BOOL IsStockIndexMarket(WORD type);
BOOL IsGoldFuturesMarket(WORD type);
BOOL SameMarketClass(WORD a, WORD b);
// The product letters of a futures code; FALSE (out empty) when none.
BOOL GetFuturesProduct(const StockCode& code, CString& out);
// Browse words: "url" 1, "urlie" 2, "txt" 3, "xiadan" 4, "urlnotBar" 5,
// "urlclose" 6, else 0.
int ParseBrowseCommand(const char* word);
// The pattern with every "%s" replaced by the code; any other "%" stays.
CString FormatStockUrl(const char* pattern, const char* code);
// The F10 address of a code: the browse number and the address, from the
// value read in AdvanceFile.cfg (section "%hx-F10" of the market class, key
// "URL" or the futures product); FALSE when the value is empty.
BOOL ReadStockInfoAddress(const StockCode& code, int& browse, CString& address);

// The quick blocks the numbers 51-58 open (entry n - 51).
std::vector<CString>& QuickBlockNames();
// The page kind a stock opens in by default: an index its major index page
// (16-34, 40 for other indexes), any other stock the intraday chart (96).
int DefaultKindForStock(const StockCode& code);
