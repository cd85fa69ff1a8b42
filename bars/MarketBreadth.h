// The market breadth of the status bar: for Shanghai and Shenzhen the
// rising, falling and total counts of the latest index answer, the three
// breadth values A, B, C with the previous B and C, and the trend codes of
// the last eight answers that changed them (oldest first).
//
// Trend codes: with A >= B, 1 when B rose, 2 when it fell, 3 when it stayed;
// with A < B, 5 when C rose, 4 when it fell, 6 when it stayed.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class CDC;
struct IndexQuote;

struct MarketBreadth {
    static constexpr int kTrendCount = 8;
    int16_t rising = 0;
    int16_t falling = 0;
    int16_t valueA = 0;
    int16_t valueB = 0;
    int16_t valueC = 0;
    int16_t total = 0;
    int16_t previousB = 0;
    int16_t previousC = 0;
    int16_t trend[kTrendCount] = {3, 3, 3, 3, 3, 3, 3, 3};

    // Takes the counts and values of an index quote and appends its trend.
    void Take(const IndexQuote& quote);
};

int TrendCode(int a, int b, int c, int previousB, int previousC);

// Width of the breadth area, and the trend strip bitmap: six 6 x 6 icons
// side by side, code k at x = (k - 1) * 6.
constexpr int kMarketBreadthWidth = 125;
constexpr UINT kTrendIconsBitmap = 10043;
void RegisterTrendIcons();

// The widths of the red (rising), white (unchanged) and green (falling)
// parts of a bar of the given width; a total of 0 gives all green.
struct BreadthBarParts {
    int red = 0, white = 0, green = 0;
};
BreadthBarParts SplitBreadthBar(const MarketBreadth& breadth, int width);

// Paints the Shanghai and Shenzhen bars with their trend icons into the
// breadth area whose top-left corner is (x0, y0).
void PaintMarketBreadth(CDC* dc, int x0, int y0, const MarketBreadth& shanghai, const MarketBreadth& shenzhen);
