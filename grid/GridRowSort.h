// Ordering of a grid's rows by the texts of one column, as the column mask
// says: compared as numbers (0x20000 or 0x40000; absolute values with
// 0x800000) or as GBK byte strings. Ascending lists numbers smallest first
// and texts in falling byte order; descending the reverse.
//
// Each key is read once: the text's bytes, or its leading number (blanks,
// sign, digits, point, exponent; 0 when none; never inf, nan or hex). The
// order is stable, so rows with equal keys keep their order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/CString.h"

// The leading decimal number of a text, 0 when it has none.
double ReadLeadingNumber(std::string_view text);

// Negative, 0 or positive: a text that sorts later gives a positive result,
// a larger number gives -1.
int CompareCellTexts(const char* a, const char* b, uint32_t sortMask);

// The new order of the rows: entry i is the old index of the row that goes
// to position i.
std::vector<int> OrderRowsByTexts(const std::vector<CString>& texts, uint32_t sortMask, bool ascending);

// Where each old index went (the inverse of an order).
std::vector<int> InvertOrder(const std::vector<int>& order);

// Rearranges values in one pass so that position i holds old values[order[i]].
template <typename T>
void ApplyRowOrder(std::vector<T>& values, const std::vector<int>& order) {
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (int index : order) sorted.push_back(std::move(values[static_cast<size_t>(index)]));
    values = std::move(sorted);
}
