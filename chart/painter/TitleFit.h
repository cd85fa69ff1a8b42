// How a figure's title line fits the width its pane gives it, whatever the
// pane's size. A title is a lead (the name), the parameter text, and items:
// a label with the value at the cursor bar ("MA2:24.04").
//
// - An item is shown whole or not at all: never a label without its value,
//   never a value cut through its digits.
// - When the whole line does not fit, it gives up, in this order: the
//   parameter text; the superfluous digits of the values (CompactDecimals);
//   then the last items, so that the first (the most important) stay.
// - The lead is the caller's: it is drawn before the fit is asked.
#pragma once

#include <cstddef>
#include <vector>

// The measured widths of one item: its label, its value as formatted and its
// value with fewer digits (0 where the line has no value at the bar).
struct TitleItemWidth {
    int label = 0;
    int value = 0;
    int compactValue = 0;
};

struct TitleFit {
    bool parameters = true;  // the parameter text is drawn
    bool compact = false;    // the values are drawn with CompactDecimals
    size_t items = 0;        // the first this many items are drawn
};

// room: the width from the end of the lead to the last pixel the line may
// use; parameters: the parameter text's width with its gap; gap: the space
// between two items.
TitleFit FitTitle(int room, int parameters, const std::vector<TitleItemWidth>& items, int gap);

// The decimals of a value drawn short: four significant digits, never more
// decimals than given, never fewer than none (10025.00 -> 10025, 1234.56 ->
// 1235, 24.04 and 0.57 unchanged at two).
int CompactDecimals(double value, int decimals);
