/*
 * Recognises a drawing attribute word and gives its kind code and number. Words that carry a
 * number are tried first from a table, then the fixed line styles, then the colour form. Matching
 * is by prefix and ignores ASCII case, except for one style that must match whole. The result is 1
 * when the word is understood and 0 otherwise.
 */
#include "formula/LineAttrKeyword.h"

#include <cstdlib>
#include <cstring>

#include "formula/FormulaText.h"
#include "platform/Path.h"

namespace {
struct NumberKeyword {
    const char* word;
    int kind;
};
constexpr NumberKeyword kNumberKeywords[] = {
    {"LINETHICK", 0x80000}, {"LAYER", 32},     {"MOVE", 64},         {"PRECIS", 128},     {"VALIGN", 256},
    {"ALIGN", 512},         {"PXDN", 1024},    {"PXUP", 2048},       {"PXLEFT", 0x20000}, {"PXRIGHT", 0x40000},
    {"SHIFT", 4096},        {"TFILTER", 8192}, {"DEC", 0x100000},
};

int HexPair(const char* p) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int hi = digit(p[0]);
    // The second character is read only after a valid first one, so the scan never passes the
    // terminating NUL.
    const int lo = hi >= 0 ? digit(p[1]) : -1;
    return (hi >= 0 && lo >= 0) ? hi * 16 + lo : -1;
}
}  // namespace

int EvaluateLineAttrKeyword(double* value, const char* name, int* kind) {
    double v = 0;
    int k = 0;
    int found = 0;
    if (name) {
        const size_t length = std::strlen(name);
        for (const NumberKeyword& keyword : kNumberKeywords) {
            if (!StartsWithNoCase(name, keyword.word)) continue;
            const size_t wordLength = std::strlen(keyword.word);
            // "LINETHICK3" gives 3 with kind 0x80000. The bare word has no number and is not
            // found, and the jump below then skips the remaining words as well.
            if (length > wordLength) {
                v = static_cast<double>(std::atol(name + wordLength));
                k = keyword.kind;
                found = 1;
            }
            goto done;
        }
        // Each keyword is compared over its own length, in this order.
        if (StartsWithNoCase(name, "DASHLINE") || StartsWithNoCase(name, "LINEDASH")) {
            v = 1, k = 2, found = 1;
        } else if (StartsWithNoCase(name, "DOTLINE") || StartsWithNoCase(name, "LINEDOT")) {
            v = 2, k = 2, found = 1;
        } else if (StartsWithNoCase(name, "DASHDOTDOT")) {
            v = 4, k = 2, found = 1;
        } else if (path::EqualsNoCase(name, "DASHDOT") || StartsWithNoCase(name, "LINEDASHDOT")) {
            v = 3, k = 2, found = 1;
        } else if (StartsWithNoCase(name, "COLOR")) {
            // One to three hex pairs: blue, green, red.
            const char* p = name + 5;
            int pairs[3] = {0, 0, 0};
            int n = 0;
            while (n < 3 && HexPair(p) >= 0) {
                pairs[n++] = HexPair(p);
                p += 2;
            }
            // Anything left after the pairs, such as an odd digit or a fourth pair, rejects the
            // word. "COLORFF8000" gives 0xFF8000, and "COLORFF" gives 0xFF0000 because missing
            // pairs stay 0.
            if (n > 0 && *p == '\0') {
                v = static_cast<double>(pairs[2] | (pairs[1] << 8) | (pairs[0] << 16));
                k = 1;
                found = 1;
            }
        }
    }
done:
    // Both outputs are written even on failure, as 0, so callers never see old values; either
    // pointer may be null.
    if (value) *value = found ? v : 0;
    if (kind) *kind = found ? k : 0;
    return found;
}
