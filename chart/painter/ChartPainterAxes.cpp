// The painter's plot frame, grid lines, value axes and bottom axis.
#include <algorithm>
#include <cmath>

#include "app/EnvItems.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/PixelMath.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"

using namespace painterflag;

namespace {

// Selects an object into the DC for one scope and puts the previous one back on exit. Declare it
// after the pen it selects: locals are destroyed in reverse order, so the pen leaves the DC before
// it is deleted. A null object selects nothing and restores nothing.
template <class T>
struct Selected {
    CDC* dc;
    T* previous;
    Selected(CDC* d, T* obj) : dc(d), previous(obj ? d->SelectObject(obj) : nullptr) {}
    ~Selected() {
        if (previous) dc->SelectObject(previous);
    }
};

int Trunc(double v) { return pixel::ClampTrunc(v); }

// Zero takes the flat colour, and so does a NaN, because both comparisons fail for it.
COLORREF SignColor(double v) {
    return chartenv::ColorValue(v < 0 ? chartenv::kFall : v > 0 ? chartenv::kRise : chartenv::kFlat);
}

}  // namespace


// The frame is drawn first with a pen of its own. The scale pen selected after it stays in the DC
// while the axis methods run, and their ticks rely on it. An uncentred right axis appears only
// when HasNonIntradayOwner holds, while a centred one needs just its flags.
void CChartPainter::DrawAxes() {
    if (!m_pDC) return;
    DrawPlotFrame();
    CPen pen;
    MakePen(pen, m_pScaleLineColor);
    Selected<CPen> sel(m_pDC, &pen);
    m_pDC->SetTextColor(ColorOf(m_pAxisTextColor));
    if (m_dwFlags & kBottomAxis) {
        SetTextAlign(1, 0);
        DrawBottomAxis();
    }
    if (m_dwFlags & kLeftAxis) {
        SetTextAlign(2, 4);
        if (m_dwFlags & kCentred) DrawLeftAxisCentered();
        else DrawLeftAxis();
    }
    if (!m_bHideRightAxis && (m_dwFlags & kRightAxis)) {
        if (m_dwFlags & kCentred) DrawRightAxisCentered();
        else if (HasNonIntradayOwner()) DrawRightAxis();
    }
}

void CChartPainter::DrawPlotFrame() {
    if (!m_pOwner || !m_pDC) return;
    CDC* dc = m_pDC;
    CPen pen;
    MakePen(pen, m_pFrameColor);
    Selected<CPen> sel(dc, &pen);
    // LineTo leaves out its end point, so the bottom line reaches one pixel past m_rcArea.right.
    const int xEnd = m_rcArea.right + 2;
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    if (m_pOwner->IsIntraday()) {
        // The centred intraday plot is a closed rectangle. The other layouts draw single sides,
        // whose verticals start at the top of the area instead of the top of the plot.
        if (m_dwFlags & kCentred) {
            DrawRectOutline(m_nLeft, m_nTop, m_nRight, m_nBottom);
            return;
        }
        line(m_nLeft, m_rcArea.top, m_nLeft, m_nBottom);
        line(m_nLeft, m_nTop, m_nRight, m_nTop);
        line(m_nRight, m_rcArea.top, m_nRight, m_nBottom);
        line(m_nLeft, m_nBottom, xEnd, m_nBottom);
    } else if (m_dwFlags & kRightMargin) {
        // With a right margin the top is dotted and no left side is drawn; the last branch does
        // the reverse, with a left side and no right one.
        DrawDottedLine(m_nLeft, m_nTop, m_nRight, m_nTop, 3, chartenv::ColorValue(chartenv::kTopLine));
        line(m_nRight, m_rcArea.top, m_nRight, m_nBottom);
        line(m_nLeft, m_nBottom, xEnd, m_nBottom);
    } else {
        DrawLine(m_nLeft, m_nTop, m_nRight, m_nTop, 0, m_pGridVertColor);
        line(m_nLeft, m_rcArea.top, m_nLeft, m_nBottom);
        line(m_rcArea.left, m_nBottom, xEnd, m_nBottom);
    }
}

// The row of a value, kept one pixel inside the plot.
int CChartPainter::RowOf(double value) {
    int y = 0;
    TryValueToY(value, y);
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires, even for a plot one or two rows high. With top 10 and bottom 110, an offset of 100
    // gives row 10 and is moved to 11, and an offset of 0 gives 110 and is moved to 109.
    return std::clamp(m_nBottom - y, m_nTop + 1, std::max(m_nTop + 1, m_nBottom - 1));
}

void CChartPainter::DrawGrid() {
    if (!m_pDC) return;
    const CLineAttr* emphasis = chartenv::Color(chartenv::kEmphasis);
    const int emWidth = emphasis ? emphasis->width : 1, emStyle = emphasis ? emphasis->style : PS_SOLID;
    if (chartenv::TestOption(chartenv::kOptionVertGrid) && m_nXMajor > 0) {
        // The loop leaves out 0 and m_nXMajor, since those positions are the plot's own edges.
        for (int i = 1; i < m_nXMajor; ++i) {
            // Multiplying before dividing spreads the remainder over the columns: a width of 100
            // in 3 parts gives 33 and 66.
            const int x = m_nLeft + i * m_nWidth / m_nXMajor;
            if (i % 8 == 0) DrawEmphasisLine(x, m_nTop + 1, x, m_nBottom - 1, emWidth, emStyle);
            else
                DrawDottedLine(x, m_nTop + 1, x, m_nBottom - 1, (i % 2 == 0 && (m_dwFlags & kDenseEvenGrid)) ? 1 : 3,
                               ColorOf(m_pGridVertColor));
        }
    }
    // Explicit scale values replace the regular horizontal grid; DrawRightAxis draws a dotted line
    // at each one it labels.
    if (m_arrScaleValues.empty() && m_nYMajor != 0) {
        const int n = m_nYMajor;
        const bool daily = HasNonIntradayOwner();
        const bool shortRight = m_nAxisType == 5 || m_nAxisType == 7 || m_nAxisType == 8;
        // Two separate options switch the horizontal lines, one for the dotted daily grid and one
        // for the solid intraday grid. An emphasised line bypasses both and is drawn whatever they
        // say.
        auto gridLine = [&](int y) {
            if (daily) {
                if (chartenv::TestOption(chartenv::kOptionDailyGridHorz))
                    DrawDottedLine(m_nLeft + 1, y, m_nRight - 1, y, 3, ColorOf(m_pGridHorzColor));
            } else if (chartenv::TestOption(chartenv::kOptionIntradayGridHorz)) {
                DrawLine(m_nLeft + 1, y, shortRight ? m_nRight - 1 : m_nRight, y, 0, m_pGridHorzColor);
            }
        };
        auto line = [&](int y, bool emphasised) {
            if (emphasised) DrawEmphasisLine(m_nLeft, y, m_nRight - 1, y, emWidth, emStyle);
            else gridLine(y);
        };
        const bool centred = m_dwFlags & kCentred;
        // Types 8 and 7 divide the height at fixed fractions, the same ones DrawLeftAxis labels,
        // so a change to either list must be made in both places. For type 8 and a height of 200
        // the lines lie 50, 100 and 150 rows below the top.
        if (m_nAxisType == 8) {
            for (int q = 1; q <= 3; ++q) line(m_nTop + Trunc(m_nHeight * q / 4.0), centred && q == 2);
        } else if (m_nAxisType == 7) {
            for (double f : {0.191, 0.382, 0.5, 0.618, 0.809}) line(m_nTop + Trunc(m_nHeight * f), centred && f == 0.5);
        } else {
            const bool logAxis = daily && (m_nAxisType == 4 || m_nAxisType == 5);
            // The ratio between neighbouring lines on a log axis. Base 10 and base e give the same
            // ratio, the n-th root of max / min; it is used only when logAxis is set.
            const double r = m_nAxisType == 4 ? std::pow(10.0, (std::log10(m_dMax) - std::log10(m_dMin)) / n)
                                              : std::exp((std::log(m_dMax) - std::log(m_dMin)) / n);
            for (int i = 1; i < n; ++i) {
                int y = m_nTop + i * m_nHeight / n;
                if (logAxis) {
                    // Here i counts from the lowest line upwards, unlike the linear case, which
                    // counts from the top. With min 1, max 10000 and n = 4 the ratio is 10, and i
                    // = 1, 2, 3 give 10, 100 and 1000.
                    const double v = m_dMax / std::pow(r, n - i);
                    if (!std::isfinite(v) || !(v > 0)) continue;  // a log axis over values <= 0
                    y = RowOf(v);
                }
                line(y, centred && i == n / 2);
            }
        }
    }
    // An empty range is left out because the offset below divides by max - min.
    if ((m_dwFlags & kZeroLine) && (m_dMin != 0.0 || m_dMax != 0.0) && m_dMax != m_dMin) {
        int off;
        // The 0.5 rounds the offset to the nearest row. With min -50, max 150 and a height of 200,
        // zero lies 50 rows above the bottom.
        if (pixel::Trunc(m_nHeight * (0 - m_dMin) / (m_dMax - m_dMin) + 0.5, off))
            DrawEmphasisLine(m_nLeft + 1, m_nBottom - off, m_nRight - 1, m_nBottom - off, 1, PS_SOLID);
    }
}

// Leaves out untouched when there is no owner or the owner has no text for the bar. DrawBottomAxis
// passes an empty string and takes a still empty one as "no label". The short time region wins
// over isLast in the choice of format.
void CChartPainter::FormatBarTime(int bar, CString& out, BOOL isLast) const {
    if (!m_pOwner) return;
    const int kind = (m_pOwner->GetRegionState() & kRegionShortTimeBits) ? 2 : isLast ? 4 : 3;
    CString text;
    if (m_pOwner->GetBarTimeText(bar, text, kind)) out = text;
}

// Places n + 1 positions evenly over the width and labels every p-th one; the others get a short
// tick. Zero ticks or zero minors per major would divide by zero, so they end the method first.
void CChartPainter::DrawBottomAxis() {
    const int n = m_nXTicks, p = m_nXMinorPerMajor;
    if (!m_pDC || n == 0 || p == 0) return;
    Selected<CFont> font(m_pDC, GetFont(4));
    bool drewLabel = false;
    int previousX = 0;
    for (int i = 0; i <= n; ++i) {
        if ((i == 0 && (m_dwFlags & kOmitFirstXLabel)) || (i == n && (m_dwFlags & kOmitLastXLabel))) continue;
        const int x = m_nLeft + Trunc(static_cast<double>(m_nWidth) * i / n);
        int tickEnd = m_nBottom + 2;
        if (i % p == 0) {
            tickEnd = m_nBottom + m_nTickLength;
            CString label;
            if (m_dwFlags & kTimeLabels) {
                // Here m_nXDivisor is the number of bars between labels. With p = 2, a divisor of
                // 30 and a first bar of 5, tick 4 shows the time of bar 2 * 30 + 5 = 65.
                FormatBarTime(Trunc((i / p) * static_cast<double>(m_nXDivisor) + m_dXFirstBar), label, i == n);
            } else {
                // For numeric labels the same m_nXDivisor is a unit instead. From 0 to 240 in 4
                // steps, tick 1 is 60, and a divisor of 60 turns that into 1.
                double v = m_dXStart + i * (m_dXEnd - m_dXStart) / n;
                if (m_nXDivisor != 0) v /= m_nXDivisor;
                FormatValue(m_nXDecimals, label, v);
            }
            const int width = label.IsEmpty() ? 0 : m_pDC->GetTextExtent(label).cx;
            // A label too close to the last one drawn is dropped along with its tick. With a width
            // of 40, a label 30 pixels further on fails the test against 41. previousX moves only
            // when a label is drawn, so a dropped label doesn't push out the next one.
            if (label.IsEmpty() || (drewLabel && x - previousX < width + 1)) continue;
            DrawText(x, m_nBottom + m_nTickLength, 0, label.GetString());
            drewLabel = true;
            previousX = x;
        }
        // The two ends get no tick, as the frame's lines may already stand there.
        if (i > 0 && i < n) {
            m_pDC->MoveTo(x, m_nBottom);
            m_pDC->LineTo(x, tickEnd);
        }
    }
}

// Unit scaling of the value labels: when the label of the largest value is
// wider than the room by some characters, the range is divided by 10 per
// character. Returns the factor (1 when none).
int CChartPainter::UnitScaleFactor(double& lo, double& hi, int room) const {
    if (!HasNonIntradayOwner()) return 1;
    const int packed = MeasureLabel(m_pDC, TRUE);
    // The character count sits in the high 16 bits and the pixel width in the low 16. A value
    // above 0xFFFF therefore has at least one character, which the division below needs.
    if (packed <= 0xFFFF) return 1;
    const int chars = packed >> 16, width = packed & 0xFFFF;
    const int c = width / chars, excess = width - room;
    if (c <= 0 || excess <= 0) return 1;
    // Rounds the excess up to whole characters. A label of 6 characters and 60 pixels in a room of
    // 35 has 25 too many at 10 each, so k is 3 and the factor 1000. The cap of 9 keeps the factor
    // within a 32-bit int.
    const int k = std::min((excess + c - 1) / c, 9);
    int factor = 1;
    for (int i = 0; i < k; ++i) factor *= 10;
    // The caller's range is changed in place, so the axis methods pass local copies and leave
    // m_dMin and m_dMax as they are for the row calculations.
    lo /= factor;
    hi /= factor;
    return factor;
}

void CChartPainter::DrawUnitSuffix(int factor, int x, int y) {
    if (factor <= 1) return;
    Selected<CFont> font(m_pDC, GetFont(10));
    const CLineAttr* background = chartenv::Color(chartenv::kBackground);
    const COLORREF old = m_pDC->SetTextColor(background ? background->GetInverseColor() : RGB(255, 255, 255));
    DrawText(x, y, 0, UnitSuffix(factor).GetString(), 0, 0x2);
    m_pDC->SetTextColor(old);
}

// Writes either the value itself or its coloured difference from m_dBaseValue. The difference
// appears only without kPlainLabels and when the first figure group contains the owner's key; a
// missing owner or an empty group list falls back to the plain value.
void CChartPainter::DrawValueLabel(double value, int x, int y) {
    if (!std::isfinite(value)) return;
    bool plain = (m_dwFlags & kPlainLabels) != 0;
    if (!plain) {
        IFigureGroup* first = m_pFigureGroups && !m_pFigureGroups->empty() ? m_pFigureGroups->front() : nullptr;
        plain = !m_pOwner || !first || !first->Contains(m_pOwner->GetKey());
    }
    CString text;
    if (plain) {
        FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
        DrawText(x, y, 0, text.GetString());
        return;
    }
    // The difference is shown in the unit of the plain labels: prices held
    // in thousandths would otherwise read a thousand times too large.
    const double diff = (value - m_dBaseValue) / (m_nValueDivisor ? m_nValueDivisor : 1);
    // The sign is written by hand in front of the absolute value. With a base of 12000, a value of
    // 11500 and a divisor of 1000 the text is "-0.50" in the falling colour.
    text.Format(diff < 0 ? "-%.2f" : "%.2f", std::fabs(diff));
    const COLORREF old = m_pDC->SetTextColor(SignColor(diff));
    DrawText(x, y, 0, text.GetString());
    m_pDC->SetTextColor(old);
}

void CChartPainter::DrawLeftAxis() {
    // A range of 0 to 0 counts as no data, and no labels or ticks are drawn.
    if (!m_pDC || (m_dMin == 0.0 && m_dMax == 0.0)) return;
    Selected<CFont> font(m_pDC, GetFont(5));
    double lo = m_dMin, hi = m_dMax;
    const int factor = UnitScaleFactor(lo, hi, m_marginSpec[0].size);
    const int labelX = m_nLeft - m_nLeftLabelGap;
    auto tick = [&](int from, int y) {
        m_pDC->MoveTo(from, y);
        m_pDC->LineTo(m_nLeft, y);
    };
    if (m_nAxisType == 7 || m_nAxisType == 8) {
        const std::vector<double> fractions = m_nAxisType == 7 ? std::vector<double>{0.191, 0.382, 0.5, 0.618, 0.809}
                                                               : std::vector<double>{0.25, 0.5, 0.75};
        for (double f : fractions) {
            const int y = m_nTop + Trunc(m_nHeight * f);
            // The fractions run down from the top, so they are taken off the high end: between 100
            // and 200, 0.382 labels 161.8.
            DrawValueLabel(hi - (hi - lo) * f, labelX, y);
            tick(labelX, y);
        }
        return;
    }
    const int t = m_nYTicks, q = m_nYMinorPerMajor;
    if (t == 0 || q == 0) return;
    // Dividing lo and hi by the same factor leaves their ratio alone, so r fits the scaled and the
    // unscaled range alike.
    const double r = m_nYMajor == 0 ? 1.0
                     : m_nAxisType == 4 ? std::pow(10.0, (std::log10(hi) - std::log10(lo)) / m_nYMajor)
                     : m_nAxisType == 5 ? std::exp((std::log(hi) - std::log(lo)) / m_nYMajor)
                                        : 1.0;
    for (int i = 0; i <= t; ++i) {
        int y = m_nTop + Trunc(static_cast<double>(m_nHeight) * i / t);
        if (i % q != 0) {
            if (i > 0 && i < t) tick(m_nLeft - 1, y);
            continue;
        }
        if (i == 0 && !(m_dwFlags & kTopLabel)) continue;
        // Both quotients are whole numbers, so this finds the last labelled tick even when t isn't
        // a multiple of q. Without kBottomLabel its place goes to the unit suffix, which tells the
        // reader what the labels were divided by.
        if (i / q == t / q && !(m_dwFlags & kBottomLabel)) {
            DrawUnitSuffix(factor, labelX, y - 2 * m_nTickLength);
        } else if (m_nAxisType == 4 || m_nAxisType == 5) {
            const double v = hi / std::pow(r, m_nYMajor - i / q - 1);
            if (!std::isfinite(v) || !(v > 0)) continue;
            // On a log axis the evenly spaced row is replaced by the row of the value. RowOf works
            // on the unscaled range, so the factor is multiplied back in, while the label keeps
            // the scaled value. The tick below then uses the new row.
            y = RowOf(v * factor);
            DrawValueLabel(v, labelX, y);
        } else {
            DrawValueLabel(hi - i * (hi - lo) / t, labelX, y);
        }
        if (i > 0 && i < t) tick(labelX, y);
    }
}

void CChartPainter::DrawRightAxis() {
    if (!m_pDC || (m_dMin == 0.0 && m_dMax == 0.0)) return;
    Selected<CFont> font(m_pDC, GetFont(5));
    m_pDC->SetTextColor(ColorOf(m_pAxisTextColor));
    // DrawAxes sets the alignment only for the bottom and left axes, so without a left axis the
    // bottom axis's alignment would still be in force here.
    SetTextAlign(2, 4);
    auto tick = [&](int from, int y) {
        m_pDC->MoveTo(from, y);
        m_pDC->LineTo(m_nRight, y);
    };
    // Explicit scale values take the place of the regular ticks, and the early return also leaves
    // out the price tag of the last bar. A value equal to m_dMin is passed over because it falls
    // on the bottom line.
    if (!m_arrScaleValues.empty()) {
        for (double v : m_arrScaleValues) {
            if (v == m_dMin) continue;
            int off;
            if (!TryValueToY(v, off)) continue;
            const int y = m_nBottom - off;
            tick(m_nRight + m_nRightLabelGap, y);
            CString text;
            FormatValue(m_nValueDecimals, text, v);
            DrawText(m_rcArea.right - 2, y, 0, text.GetString());
            DrawDottedLine(m_nLeft + 1, y, m_nRight - 1, y, 3, ColorOf(m_pGridHorzColor));
        }
        return;
    }
    double lo = m_dMin, hi = m_dMax;
    const int factor = UnitScaleFactor(lo, hi, m_rcMargins.right);
    const int t = m_nYTicks, q = m_nYMinorPerMajor;
    if (t != 0 && q != 0) {
        IFigureGroup* first = m_pFigureGroups && !m_pFigureGroups->empty() ? m_pFigureGroups->front() : nullptr;
        // The same choice as in DrawValueLabel, but the other form here is a percentage instead of
        // a difference; keep the two conditions in step.
        const bool plain = (m_dwFlags & kPlainLabels) || !m_pOwner || !first || !first->Contains(m_pOwner->GetKey());
        for (int i = 0; i <= t; ++i) {
            const int y = m_nTop + Trunc(static_cast<double>(m_nHeight) * i / t);
            if (i % q != 0) {
                if (i > 0 && i < t) tick(m_nRight + 1, y);
                continue;
            }
            if (i == 0 && !(m_dwFlags & kTopLabel)) continue;
            if (i / q == t / q && !(m_dwFlags & kBottomLabel)) {
                DrawUnitSuffix(factor, m_rcArea.right, y - m_nTickLength - 1);
            } else {
                const double value = hi - i * (hi - lo) / t;
                CString text;
                if (plain) {
                    FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
                    DrawText(m_rcArea.right - 2, y, 0, text.GetString());
                } else {
                    // The percentage has no sign, so only the colour tells the direction: a base
                    // of 2000 and a value of 1900 give "5.00%" in the falling colour. A base of 0
                    // gives 0 instead of a division by zero.
                    const double pct = m_dBaseValue == 0.0 ? 0.0 : std::fabs((value - m_dBaseValue) / m_dBaseValue) * 100;
                    text.Format("%.2f%%", pct);
                    const COLORREF old = m_pDC->SetTextColor(SignColor(value - m_dBaseValue));
                    DrawText(m_rcArea.right - 2, y, 0, text.GetString());
                    m_pDC->SetTextColor(old);
                }
            }
            if (i > 0 && i < t) tick(m_nRight + m_nRightLabelGap, y);
        }
    }
    // The tag comes after the labels so that its filled box covers any label at the same height.
    if (m_pOwner && m_pOwner->GetKey() == kMainKLineKey && m_pOwner->GetBars() && m_pOwner->GetBarCount() > 0) {
        const BarRecord& last = m_pOwner->GetBars()[m_pOwner->GetBarCount() - 1];
        SetTextAlign(2, 4);
        DrawPriceTag(last.m_nClose, RGB(255, 0, 0), 0xEFF7F0, ColorOf(m_pGridVertColor), nullptr, 10);
    }
}

// Draws a dotted line at the value's row. With a label the text goes to the left edge; without one
// the value is written into a filled box in the right margin. Nothing is drawn when the value has
// no row or its row is outside the area.
void CChartPainter::DrawPriceTag(double value, COLORREF textColor, COLORREF boxColor, COLORREF lineColor,
                                 const char* label, int dotStep) {
    int off;
    if (!m_pDC || !TryValueToY(value, off)) return;
    const int y = m_nBottom - off;
    if (y < m_rcArea.top || y > m_rcArea.bottom) return;
    const int e = m_rcArea.right - m_rcMargins.right;
    DrawDottedLine(m_rcArea.left, y, e + 1, y, std::max(1, dotStep), lineColor);
    const COLORREF old = m_pDC->SetTextColor(textColor);
    if (label) {
        DrawText(m_rcArea.left, y, 0, label);
    } else {
        RECT box{e + 1, y - 8, m_rcArea.right, y + 10};
        m_pDC->FillSolidRect(&box, boxColor);
        CString text;
        FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
        DrawText(m_rcArea.right - 2, y, 0, text.GetString());
    }
    m_pDC->SetTextColor(old);
}

void CChartPainter::DrawLeftAxisCentered() {
    const int t = m_nYTicks, q = m_nYMinorPerMajor;
    if (!m_pDC || t == 0 || q == 0) return;
    Selected<CFont> font(m_pDC, GetFont(6));
    // The index of the middle labelled tick. With t = 8 and q = 2 the labels are 0 to 4 and the
    // middle is 2.
    const int middle = (t / q) / 2;
    for (int i = 0; i <= t; ++i) {
        const int y = m_nTop + Trunc(static_cast<double>(m_nHeight) * i / t);
        const bool major = i % q == 0;
        m_pDC->MoveTo(major ? m_nLeft - m_nLeftLabelGap : m_nLeft - 1, y);
        m_pDC->LineTo(m_nLeft, y);
        // The tick is already drawn at this point, so the flags suppress only the label; unlike
        // DrawLeftAxis, the end positions keep their ticks.
        if (!major || (i == 0 && !(m_dwFlags & kTopLabel)) || (i / q == t / q && !(m_dwFlags & kBottomLabel)))
            continue;
        const double value = m_dMax - i * (m_dMax - m_dMin) / t;
        CString text;
        FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
        const int m = i / q;
        // The colour follows the position, not the value: labels above the middle rise, the middle
        // one is flat and those below fall.
        const COLORREF old = m_pDC->SetTextColor(SignColor(middle - m));
        DrawText(m_nLeft - m_nLeftLabelGap, y, 0, text.GetString());
        m_pDC->SetTextColor(old);
    }
}

void CChartPainter::DrawRightAxisCentered() {
    const int t = m_nYTicks, q = m_nYMinorPerMajor;
    // Labels here are spaced linearly, and axis types other than 0 and 1 get no centred right
    // axis.
    if (!m_pDC || t == 0 || q == 0 || (m_nAxisType != 0 && m_nAxisType != 1)) return;
    Selected<CFont> font(m_pDC, GetFont(9));
    SetTextAlign(0, 4);
    const int middle = (t / q) / 2;
    for (int i = 0; i <= t; ++i) {
        const int y = m_nTop + Trunc(static_cast<double>(m_nHeight) * i / t);
        const bool major = i % q == 0;
        m_pDC->MoveTo(m_nRight, y);
        // The line starts on the frame's column and leaves out its end point, so a minor tick
        // shows one pixel outside the frame.
        m_pDC->LineTo(major ? m_nRight + m_nRightLabelGap : m_nRight + 2, y);
        if (!major || (i == 0 && !(m_dwFlags & kTopLabel)) || (i / q == t / q && !(m_dwFlags & kBottomLabel)))
            continue;
        const double value = m_dMax - i * (m_dMax - m_dMin) / t;
        CString text;
        // Only the flag decides here; the figure groups play no part. The percentage is unsigned,
        // and its direction shows in the colour picked by position.
        if (m_dwFlags & kPlainLabels)
            FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
        else
            text.Format("%.2f%%", m_dBaseValue == 0.0 ? 0.0 : std::fabs((value - m_dBaseValue) / m_dBaseValue) * 100);
        const COLORREF old = m_pDC->SetTextColor(SignColor(middle - i / q));
        DrawText(m_nRight + m_nRightLabelGap, y, 0, text.GetString());
        m_pDC->SetTextColor(old);
    }
}
