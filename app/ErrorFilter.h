// The error filter that decides which server error codes the user is not
// shown, and the user-rights tests on markets and requests.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The process-wide filter text, empty at start: "ERRORFILTER" filters every
// code; otherwise codes written "|" + code + "|" or "|" + code + "-" + text +
// "|", codes as upper-case hexadecimal without leading zeros.
void SetErrorFilter(const char* filter);
CString GetErrorFilter();

// FALSE for code 0; TRUE when the filter holds "ERRORFILTER", "|C|", or,
// with a non-empty text, "|C-TEXT|" (TEXT in upper case).
BOOL IsErrorCodeFiltered(WORD code, const char* text);
// Whether no filter is set (as it is unless a server sends one): searches
// then skip making the text the filter would look at.
bool IsErrorFilterEmpty();

// The markets the user may not view, from the login's user-rights
// configuration. The login fills it (emptied before each fill); this is the
// smallest form the checks below need.
void SetRightsMarkets(const std::set<WORD>& markets);
// FALSE for 0, else TRUE when the market is in the map.
BOOL IsMarketInRightsMap(WORD marketType);

// The user-rights table of the login (the smallest form the request option
// needs): the flag 0x1000 allows everything, else the listed function ids.
struct RightsTable {
    DWORD flags = 0;
    std::set<int> functionIds;
    int32_t chatNumber = 0;
    CString techListGroup, moniMoney, jiaoYiParam, extraText;
    std::vector<CString> jiaoYiList;

    bool IsAllowed(int functionId) const { return (flags & 0x1000) != 0 || functionIds.count(functionId) != 0; }
    void AddFunction(int functionId) { functionIds.insert(functionId); }
    // The function ids and the chat number (a full login starts from here).
    void Clear() {
        functionIds.clear();
        chatNumber = 0;
    }
    // The chat number, the texts and the JiaoYiParam list.
    void ResetExtras() {
        chatNumber = 0;
        techListGroup.Empty();
        moniMoney.Empty();
        jiaoYiParam.Empty();
        extraText.Empty();
        jiaoYiList.clear();
    }
};

// 48 when the table allows function 20, else 53 (also for no table): the
// value the page views combine into the option word of their requests.
int GetRightsRequestOption(const RightsTable* table);
