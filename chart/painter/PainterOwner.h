// What the chart painter asks of the figure that owns it and of the page's
// figure columns. The figures implement these; every query has an answer
// for "none" (null, 0, -1 or false), so a painter without an owner draws
// what needs no owner and skips the rest.
#pragma once

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class COutputLine;
class CChartPainter;
struct BarRecord;

// The lowest or highest visible bar of an indicator: its index in the bar
// buffer and the price to label.
struct ExtremeRecord {
    int32_t m_nBar = -1;
    double m_dValue = 0.0;
};

// Indicator kind word: the low bits name the kind, the top three bits are
// the marks that the hit test sets and the bar and title drawing read.
inline constexpr DWORD kIndicatorPlain = 1;
inline constexpr DWORD kIndicatorCondition = 2;
inline constexpr DWORD kIndicatorTradingSystem = 4;
inline constexpr DWORD kIndicatorColorBars = 8;
inline constexpr DWORD kMarkCondition = 0x20000000;
inline constexpr DWORD kMarkColorBars = 0x40000000;
inline constexpr DWORD kMarkTradingSystem = 0x80000000;
inline constexpr DWORD kMarkBits = 0xE0000000;

class IPainterIndicator {
public:
    virtual ~IPainterIndicator() = default;
    virtual DWORD GetKindWord() const = 0;
    virtual void SetMarkBits(DWORD bits) = 0;
    // A suppressed indicator adds nothing to the bars.
    virtual bool IsSuppressed() const { return false; }
    virtual int GetLineCount() const = 0;
    virtual COutputLine* GetLine(int n) const = 0;
    virtual const ExtremeRecord* GetLowestRecord() const = 0;
    virtual const ExtremeRecord* GetHighestRecord() const = 0;
};

// Figure state bits the painter reads.
inline constexpr DWORD kFigureNoExtremeLabels = 0x40000;
// The key of the main K-line figure.
inline constexpr DWORD kMainKLineKey = 0x20000;
// Region state bits that pick the short bar-time format.
inline constexpr DWORD kRegionShortTimeBits = 0x400000 | 0x200000;

class IPainterOwner {
public:
    virtual ~IPainterOwner() = default;
    virtual DWORD GetKey() const = 0;
    virtual DWORD GetStateBits() const = 0;
    // Style bit 1: an intraday figure.
    virtual bool IsIntraday() const = 0;
    // 0 while the figure is hidden.
    virtual int GetActiveId() const = 0;
    virtual int GetTitleEnd() const = 0;
    virtual int GetTitleButtonWidth() const = 0;
    virtual int GetZoomLevel() const = 0;
    // The host shows the figure as the active one.
    virtual bool IsActiveInHost() const = 0;
    virtual CChartPainter* GetPainter() = 0;
    virtual IPainterIndicator* GetIndicator() const = 0;
    // The bar buffer (null and 0 without one).
    virtual const BarRecord* GetBars() const = 0;
    virtual int GetBarCount() const = 0;
    // The owning region's time text of a bar; false without a region.
    virtual bool GetBarTimeText(int bar, CString& out, int kind) const = 0;
    virtual DWORD GetRegionState() const = 0;
};

// One column of the page's figures, in display order.
class IFigureGroup {
public:
    virtual ~IFigureGroup() = default;
    virtual int GetCount() const = 0;
    virtual bool Contains(DWORD key) const = 0;
    virtual int IndexOf(DWORD key) const = 0;
    // Null outside the list or when the key no longer maps to a figure.
    virtual IPainterOwner* GetFigureAt(int position) const = 0;
};

// close > open, or close = open and (first bar or close >= previous close);
// false outside the array.
bool IsBarUp(const BarRecord* bars, int count, int bar);
