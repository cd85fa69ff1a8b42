/*
 * Holds small lookups for keys and stock pages: key words, the next or previous index kind and
 * period, market type tests, and the address of a stock's information page. Market types are taken
 * apart by masks, the top hex digit giving the class. ReadStockInfoAddress joins several helpers:
 * the futures product picks the profile key, ParseBrowseCommand reads the word before the bar, and
 * FormatStockUrl puts the code into the pattern.
 */
#include <cstdio>
#include <cstring>
#include <map>

#include "app/HotKeyTable.h"
#include "app/ProfileHelpers.h"
#include "app/StockCode.h"
#include "data/KindNavigation.h"
#include "data/PageKeyTables.h"
#include "platform/Profile.h"
#include "platform/ui/Messages.h"

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The key code starts at bit 16 and the modifiers lie below it: 0x74 with Ctrl gives 0x740008.
UINT PageKeyWord(UINT vk, bool shift, bool ctrl, bool alt) {
    return (vk << 16) | (shift ? 4u : 0u) | (ctrl ? 8u : 0u) | (alt ? 0x10u : 0u);
}

int HotKeyActionOf(UINT keyWord) { return FindHotKeyAction(keyWord); }

int StepIndexKind(int kind, bool next) {
    if (kind < 16 || kind > 34) return 0;
    // 18 and 27 are skipped; 21-23 and 30-32 are stepped over as one.
    static const int kUp[] = {16, 17, 19, 20, 24, 25, 26, 28, 29, 33, 34};
    const int n = static_cast<int>(sizeof kUp / sizeof kUp[0]);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kUp[i] == kind) at = i;
    // The index set here is the answer itself, not a place to step on from: 22 gives 24 forwards
    // and 20 backwards.
    if (at < 0) {
        // Inside a skipped block: step from its neighbours.
        if (kind == 18) at = next ? 2 : 1;
        else if (kind >= 21 && kind <= 23) at = next ? 4 : 3;
        else if (kind == 27) at = next ? 7 : 6;
        else at = next ? 9 : 8;  // 30-32
        return kUp[at];
    }
    // Adding n - 1 steps back without a negative remainder. The ends join, so 34 goes on to 16.
    return kUp[(at + (next ? 1 : n - 1)) % n];
}

// Returns 0 for another market or a kind outside its cycle. Adding 4 modulo 5 steps back, so 17
// goes to 23.
int StepIndexGroup(WORD market, int kind, bool next) {
    static const int kShanghai[] = {17, 18, 21, 22, 23};
    static const int kShenzhen[] = {26, 27, 30, 31, 32};
    const int* cycle = nullptr;
    if ((market & 0xFFF0) == 0x1100) cycle = kShanghai;
    else if ((market & 0xFFF0) == 0x1200) cycle = kShenzhen;
    if (!cycle) return 0;
    for (int i = 0; i < 5; ++i)
        if (cycle[i] == kind) return cycle[(i + (next ? 1 : 4)) % 5];
    return 0;
}

// 5 falls to the default, which gives 6, as do unknown codes; 9 wraps to 1.
int NextPeriodCode(int period) {
    switch (period) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 6: return 7;
    case 7: return 8;
    case 8: return 9;
    case 9: return 1;
    default: return 6;
    }
}

int PreviousPeriodCode(int period) {
    switch (period) {
    case 9: return 8;
    case 8: return 7;
    case 6: return 5;
    case 5: return 4;
    case 4: return 3;
    case 3: return 2;
    case 2: return 1;
    case 1: return 9;
    default: return 6;
    }
}

// 0x1100 and 0x110E pass; 0x1101 fails on its kind and 0x1000 on its zero group digit.
BOOL IsStockIndexMarket(WORD type) {
    const int kind = type & 0xF;
    return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

BOOL IsGoldFuturesMarket(WORD type) { return (type & 0xFFF0) == 0x4400 && (type & 0xF) == 1; }

BOOL SameMarketClass(WORD a, WORD b) { return (a & 0xF000) == (b & 0xF000); }

BOOL GetFuturesProduct(const StockCode& code, CString& out) {
    out.Empty();
    const WORD type = code.m_wMarket;
    if ((type & 0xF000) != 0x4000) return FALSE;
    const CString text = code.GetCode();
    const auto c = [&](int i) { return static_cast<unsigned char>(text[i]); };
    const int length = text.GetLength();
    const WORD group = type & 0xFFF0;
    if (group == 0x4100) {
        if (length >= 1 && IsLetter(c(0))) out = text.Left(1);
    } else if (group == 0x4200 || group == 0x4300 || group == 0x4500 || group == 0x4800 || group == 0x4900 ||
               (group == 0x4400 && (type & 0xF) != 1)) {
        if (length >= 2 && (IsLetter(c(0)) || IsLetter(c(1)))) out = text.Left(2);
    } else if (group == 0x4600 || group == 0x4610 || group == 0x4620 || group == 0x4630) {
        if (length < 2) return FALSE;
        // 0x4600 takes two characters as they are before looking for a digit. The other three
        // groups start at the first, so a code beginning with a digit yields an empty product and
        // FALSE.
        int end = group == 0x4600 ? 2 : 0;
        while (end < length && !IsDigit(c(end))) ++end;
        out = text.Left(end);
    }
    return out.IsEmpty() ? FALSE : TRUE;
}

int ParseBrowseCommand(const char* word) {
    // The order is the result: "txt" is 3. A new word belongs at the end, with the loop's bound
    // raised, or the numbers of the others shift.
    static const char* kWords[] = {"url", "urlie", "txt", "xiadan", "urlnotBar", "urlclose"};
    if (!word) return 0;
    const CString text(word);
    for (int i = 0; i < 6; ++i)
        if (text.CompareNoCase(kWords[i]) == 0) return i + 1;  // "URL" is "url"
    return 0;
}

CString FormatStockUrl(const char* pattern, const char* code) {
    CString out;
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        // Each %s is replaced; other percent signs, as in "%20", pass through unchanged, which a
        // printf format would not allow.
        if (p[0] == '%' && p[1] == 's') {
            out += code ? code : "";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

BOOL ReadStockInfoAddress(const StockCode& code, int& browse, CString& address) {
    browse = 0;
    address.Empty();
    char section[16];
    std::snprintf(section, sizeof section, "%hx-F10", static_cast<unsigned short>(code.m_wMarket & 0xF000));
    CString key = "URL";
    // A product without an entry ends in FALSE; there is no second look under "URL".
    if (CString product; GetFuturesProduct(code, product)) key = product;
    char value[1024] = {};
    GetPrivateProfileString(section, key.GetString(), "", value, sizeof value, GetAdvanceFileCfgPath().GetString());
    if (!value[0]) return FALSE;
    const char* bar = std::strchr(value, '|');
    const char* pattern = value;
    // With "txt|a%s|b" and code 600000, browse becomes 3 and address "a600000". Without a bar the
    // whole value is the pattern and browse stays 0.
    if (bar) {
        browse = ParseBrowseCommand(CString(std::string_view(value, bar - value)).GetString());
        pattern = bar + 1;
        // Only the second part is the pattern.
        if (const char* next = std::strchr(pattern, '|')) {
            address = FormatStockUrl(CString(std::string_view(pattern, next - pattern)).GetString(),
                                     code.GetCode().GetString());
            return TRUE;
        }
    }
    address = FormatStockUrl(pattern, code.GetCode().GetString());
    return TRUE;
}

// Callers share one vector, so a change made through the reference lasts.
std::vector<CString>& QuickBlockNames() {
    static std::vector<CString> names;
    return names;
}

int DefaultKindForStock(const StockCode& code) { return GetMajorIndexNumber(&code); }
