// ITrendPage: what the intraday figures read of the page that owns them
// (the page's shared scale, its state, its slot times and title). A figure
// without such an owner scales to its own data and draws its own title.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CChartPainter;
struct StockInfo;

// Scale modes of the page's price figures.
inline constexpr BYTE kScaleOwn = 0;
inline constexpr BYTE kScalePercent = 1;
inline constexpr BYTE kScaleLimit = 2;

class ITrendPage {
public:
    virtual ~ITrendPage() = default;
    virtual double* TrendScaleValue() = 0;
    virtual BYTE* TrendScaleMode() = 0;
    virtual DWORD TrendPageState() const = 0;
    virtual const StockInfo* TrendStock() const = 0;
    // The page's price unit truncated to an integer.
    virtual int TrendPriceUnit() const = 0;
    // Minutes between two vertical grid lines.
    virtual int TrendGridStep() const = 0;
    // The slot's time text (kind 0 compact, 1 cursor label, 2 axis label).
    virtual CString TrendSlotText(int slot, int kind) = 0;
    // Draws the price figure's title line; its width.
    virtual int DrawTrendTitle(CChartPainter* painter) = 0;
};
