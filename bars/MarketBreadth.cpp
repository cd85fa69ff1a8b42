/*
 * Paints two market bars, each with a strip of eight trend icons, and keeps the history behind
 * those icons. Take stores a quote, remembers the B and C it replaces and puts the code from
 * TrendCode at the end of the history. PaintMarketBreadth then divides each bar with
 * SplitBreadthBar and copies one icon per stored code from a bitmap strip. DrawTrendIcon draws
 * that strip in memory, and it has to be registered before LoadBitmap asks for it, so painting
 * starts with RegisterTrendIcons.
 */
#include "bars/MarketBreadth.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "bars/IndexTickerTable.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kIcon = 6;
constexpr int kIconStep = 7;
constexpr int kBarHeight = 5;
constexpr COLORREF kRise = RGB(255, 0, 0);
constexpr COLORREF kFall = RGB(0, 255, 0);

// Drawn trend icons: arrows up (codes 1 and 5), down (2 and 4) and a bar
// (3 and 6); red for the strong side (A >= B), green for the weak one.
void DrawTrendIcon(std::vector<uint32_t>& argb, int code) {
    const int x0 = (code - 1) * kIcon;
    const bool strong = code <= 3;
    const uint32_t ink = strong ? 0xFFE00000u : 0xFF00B000u;
    const int shape = code == 1 || code == 5 ? 1 : code == 2 || code == 4 ? -1 : 0;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            bool on = false;
            if (shape == 0) {
                on = y >= 2 && y <= 3;
            } else {
                const int row = shape > 0 ? y : kIcon - 1 - y;  // the point at row 0 (up) or 5 (down)
                // 2 * x - 5 is twice the distance from the icon's middle, which keeps the test in
                // whole numbers: row 1 lights x = 2 and 3, row 2 lights 1 to 4, rows 3 to 5 light
                // all six.
                on = std::abs(2 * x - (kIcon - 1)) <= 2 * row;
            }
            argb[static_cast<size_t>(y) * kIcon * 6 + static_cast<size_t>(x0 + x)] = on ? ink : 0xFF000000u;
        }
}

void PaintBar(CDC* dc, int left, int right, int top, const MarketBreadth& breadth) {
    const int width = right - left;
    dc->FillSolidRect(left - 1, top - 1, width + 2, kBarHeight + 2, RGB(0, 0, 0));
    const BreadthBarParts parts = SplitBreadthBar(breadth, width);
    int x = left;
    if (parts.red > 0) dc->FillSolidRect(x, top, parts.red, kBarHeight, kRise);
    x += parts.red;
    if (parts.white > 0) dc->FillSolidRect(x, top, parts.white, kBarHeight, RGB(255, 255, 255));
    x += parts.white;
    if (parts.green > 0) dc->FillSolidRect(x, top, parts.green, kBarHeight, kFall);
}

void PaintTrend(CDC* dc, CDC& icons, int left, int top, const MarketBreadth& breadth) {
    for (int i = 0; i < MarketBreadth::kTrendCount; ++i) {
        // The clamp keeps the source rectangle inside the six-icon strip: code 6 reads from x =
        // 30, the last icon.
        const int code = std::clamp<int>(breadth.trend[i], 1, 6);
        dc->BitBlt(left + i * kIconStep, top, kIcon, kIcon, &icons, (code - 1) * kIcon, 0, SRCCOPY);
    }
}

}  // namespace

int TrendCode(int a, int b, int c, int previousB, int previousC) {
    if (a >= b) return b > previousB ? 1 : b < previousB ? 2 : 3;
    return c > previousC ? 5 : c < previousC ? 4 : 6;
}

void MarketBreadth::Take(const IndexQuote& quote) {
    // Saved before the new values overwrite them, since TrendCode below compares the new B and C
    // with these.
    previousB = valueB;
    previousC = valueC;
    rising = quote.rising;
    falling = quote.falling;
    valueA = quote.valueA;
    valueB = quote.valueB;
    valueC = quote.valueC;
    total = quote.total;
    std::copy(trend + 1, trend + kTrendCount, trend);
    trend[kTrendCount - 1] = static_cast<int16_t>(TrendCode(valueA, valueB, valueC, previousB, previousC));
}

void RegisterTrendIcons() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<uint32_t> argb(static_cast<size_t>(kIcon * 6 * kIcon), 0xFF000000u);
        for (int code = 1; code <= 6; ++code) DrawTrendIcon(argb, code);
        RegisterBitmapPixels(kTrendIconsBitmap, kIcon * 6, kIcon, std::move(argb));
    });
}

BreadthBarParts SplitBreadthBar(const MarketBreadth& breadth, int width) {
    BreadthBarParts parts;
    if (breadth.total <= 0 || width <= 0) {
        parts.green = std::max(0, width);
        return parts;
    }
    const int64_t total = breadth.total;
    const int64_t rising = std::clamp<int64_t>(breadth.rising, 0, total);
    // Counts that add up to more than total would make this negative; the clamp turns that into 0
    // and also keeps red and white together within the bar.
    const int64_t unchanged = std::clamp<int64_t>(total - breadth.rising - breadth.falling, 0, total - rising);
    parts.red = static_cast<int>(width * rising / total);
    parts.white = static_cast<int>(width * unchanged / total);
    // Both divisions round down and green takes the remainder, so the parts add up to width: 400
    // rising and 500 falling of 1000 on 54 pixels give 21, 5 and 28.
    parts.green = width - parts.red - parts.white;
    return parts;
}

void PaintMarketBreadth(CDC* dc, int x0, int y0, const MarketBreadth& shanghai, const MarketBreadth& shenzhen) {
    if (!dc) return;
    RegisterTrendIcons();
    CDC icons;
    icons.CreateCompatibleDC(dc);
    CBitmap strip;
    const bool haveIcons = strip.LoadBitmap(kTrendIconsBitmap) != FALSE;
    if (haveIcons) icons.SelectObject(&strip);
    const int barTop = y0 + 1;
    PaintBar(dc, x0 + 4, x0 + 58, barTop, shanghai);
    PaintBar(dc, x0 + 64, x0 + 120, barTop, shenzhen);
    // Without the strip the bars still stand, just with no icons below.
    if (!haveIcons) return;
    const int trendTop = barTop + kBarHeight + 2;
    PaintTrend(dc, icons, x0 + 4, trendTop, shanghai);
    PaintTrend(dc, icons, x0 + 64, trendTop, shenzhen);
}
