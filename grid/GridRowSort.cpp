/*
 * Sorts row numbers by one text per row, either as plain bytes or by the number each text starts
 * with. The sort mask picks the way: either bit of kNumberBits selects numbers, and kAbsoluteBit
 * then drops their sign. OrderRowsByTexts builds one key per row, sorts the keys together with
 * their row numbers and returns the rows in their new order, which InvertOrder can turn into each
 * row's new place. CompareCellTexts compares two single texts by the same kind of key.
 */
#include "grid/GridRowSort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr uint32_t kNumberBits = 0x20000 | 0x40000;
constexpr uint32_t kAbsoluteBit = 0x800000;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The span of the leading number: [sign] digits [. digits] [e [sign] digits],
// at least one digit before or after the point.
size_t NumberSpan(std::string_view text, size_t start) {
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return start;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // The exponent counts only with a digit after it, so the span of 5e ends after the 5.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

struct NumberKey {
    double value;
    int row;
};

struct TextKey {
    std::string_view bytes;
    int row;
};

}  // namespace

double ReadLeadingNumber(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    const size_t end = NumberSpan(text, start);
    // A text without a leading number sorts as 0. NumberSpan accepts neither inf, nan nor hex
    // digits, so no NaN can upset the sort, and 0x1F reads as 0.
    if (end == start) return 0;
    const std::string number(text.substr(start, end - start));
    const double value = std::strtod(number.c_str(), nullptr);
    // A huge exponent reads as the largest finite value, keeping the order.
    constexpr double kLargest = std::numeric_limits<double>::max();
    return std::isfinite(value) ? value : (value < 0 ? -kLargest : kLargest);
}

int CompareCellTexts(const char* a, const char* b, uint32_t sortMask) {
    if (!(sortMask & kNumberBits)) {
        const int result = std::strcmp(a ? a : "", b ? b : "");
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    double x = ReadLeadingNumber(a ? a : "");
    double y = ReadLeadingNumber(b ? b : "");
    if (sortMask & kAbsoluteBit) {
        x = std::fabs(x);
        y = std::fabs(y);
    }
    // The larger number comes first here, while texts compare in strcmp order. With the absolute
    // bit, -5 comes before 3.
    if (x == y) return 0;
    return x > y ? -1 : 1;
}

// Both branches sort stably, so equal keys keep their input order in either direction. ascending
// runs against the order of CompareCellTexts: 2 before 10 as numbers, and b before a as texts.
std::vector<int> OrderRowsByTexts(const std::vector<CString>& texts, uint32_t sortMask, bool ascending) {
    std::vector<int> order(texts.size());
    if (sortMask & kNumberBits) {
        std::vector<NumberKey> keys;
        keys.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            double value = ReadLeadingNumber(texts[i].view());
            if (sortMask & kAbsoluteBit) value = std::fabs(value);
            keys.push_back({value, static_cast<int>(i)});
        }
        if (ascending) {
            std::stable_sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) { return a.value < b.value; });
        } else {
            std::stable_sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) { return a.value > b.value; });
        }
        for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].row;
        return order;
    }
    // The keys only point into texts, which must stay unchanged during the sort.
    std::vector<TextKey> keys;
    keys.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) keys.push_back({texts[i].view(), static_cast<int>(i)});
    // string_view compares bytes as unsigned char, as the C library does.
    if (ascending) {
        std::stable_sort(keys.begin(), keys.end(), [](const TextKey& a, const TextKey& b) { return a.bytes > b.bytes; });
    } else {
        std::stable_sort(keys.begin(), keys.end(), [](const TextKey& a, const TextKey& b) { return a.bytes < b.bytes; });
    }
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].row;
    return order;
}

// order must hold each number from 0 to its size less 1 once, since the values serve as indexes:
// {2, 0, 1} gives {1, 2, 0}.
std::vector<int> InvertOrder(const std::vector<int>& order) {
    std::vector<int> where(order.size());
    for (size_t i = 0; i < order.size(); ++i) where[static_cast<size_t>(order[i])] = static_cast<int>(i);
    return where;
}
