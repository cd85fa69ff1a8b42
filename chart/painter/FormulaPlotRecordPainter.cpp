// Formula drawings that paint once over the whole plot: volume-by-price
// rows, an angle ray, a background picture, a background gradient and the
// order-size display.
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/EnvItems.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "controls/EnvironmentPainting.h"
#include "chart/painter/PixelMath.h"
#include "controls/PictureFile.h"
#include "platform/ui/Dc.h"

namespace {

// The marker for a bar without a value; a double holds it exactly, so comparing with == is
// reliable.
constexpr double kNoValue = 2147483647.0;

int T(double v) { return pixel::ClampTrunc(v); }

// Turns a bad index, a missing line or a value without a record into the same null, so callers
// test one pointer.
const FormulaValueArray* RecordAt(const COutputLine* line, int index) {
    if (!line || !line->GetValues() || index < 0 || index >= line->GetCount()) return nullptr;
    return line->GetValues()[index].GetAttached();
}

}  // namespace

// Returns FALSE when there is no record, the kind is not handled here, the record lacks the data
// its kind needs, or a kind painted at the last visible bar is asked for at another one. TRUE also
// covers calls that had nothing to draw.
BOOL CChartPainterEx::DrawFormulaPlotRecord(const OutputLineBlock& block, int bar) {
    const COutputLine* line = block.line;
    if (block.count < 0 || !line || !line->GetValues() || line->GetCount() <= 0) return TRUE;
    if (!m_pDC) return TRUE;
    const FormulaValueArray* current = RecordAt(line, block.valueStart + bar);
    const FormulaValueArray* last = RecordAt(line, line->GetCount() - 1);
    // The bar's own record wins and the line's last one stands in. This only picks the kind: the
    // cases below read their data from `last` or from `current` explicitly.
    const FormulaValueArray* record = current ? current : last;
    if (!record) return FALSE;
    CDC* dc = m_pDC;
    CBrush brush(ColorOf(block.linePen));
    CBrush* oldBrush = dc->SelectObject(&brush);
    BOOL result = TRUE;
    const double firstValue = block.values ? block.values[block.first].GetValue() : kNoValue;
    const bool lastBar = bar == block.first + block.count - 1;
    const int kind = record->m_byKind;
    if ((kind == 9 || kind == 10 || kind == 13 || kind == 14 || kind == 19) && firstValue == kNoValue) {
        dc->SelectObject(oldBrush);
        return TRUE;
    }
    switch (kind) {
        case 9: {
            if (!last) {
                result = FALSE;
                break;
            }
            // m_dNumber is the divisor of each row's length, so 0 must leave here.
            if (last->m_nCount <= 0 || !last->m_pItems || last->m_dNumber == 0.0) break;
            // A row whose value equals m_dNumber spans a third of the plot width. With a width of
            // 900, half of m_dNumber gives 150 pixels. Item r belongs to the r-th pixel row from
            // the top.
            const int16_t w3 = static_cast<int16_t>(m_nWidth / 3);
            for (int r = 0; r < m_nHeight && r < last->m_nCount; ++r) {
                const int y = m_nTop + r;
                int length;
                if (!pixel::Trunc(w3 * last->m_pItems[r].GetValue() / last->m_dNumber, length)) continue;
                if (last->m_byOption[0]) {
                    dc->MoveTo(T(static_cast<double>(m_nRight) - length), y);
                    dc->LineTo(m_nRight, y);
                } else {
                    dc->MoveTo(T(static_cast<double>(m_nLeft) + length), y);
                    dc->LineTo(m_nLeft, y);
                }
            }
            break;
        }
        case 10: {
            if (!last) {
                result = FALSE;
                break;
            }
            const double s = last->m_dNumber;
            int y0;
            const float x0 = BarX(block, block.first);
            // Without a position for the first visible bar and its value the ray has no origin.
            if (std::isnan(x0) || !TryValueToY(firstValue, y0)) break;
            const POINT start = DataToPixel(x0, y0);
            POINT end = DataToPixel(m_nRight - m_nLeft, y0);
            int j = 0;
            if (s != 0.0 && std::isfinite(s)) {
                // The slope is in pixels, and y grows downwards, so a positive one descends: from
                // (100, 200) to column 500 at 0.5 the end lands on row 400.
                end.y = T(s * (end.x - start.x) + start.y);
                // Walk the end back until the ray is inside the plot.
                const int limit = std::max(0, end.x - start.x);
                // A descending ray can only leave through the bottom and a rising one through the
                // top. The limit ends the walk even when the start itself lies outside the plot.
                if (s > 0)
                    while (end.y > m_nBottom && j <= limit) end.y = T((end.x - start.x - j) * s + start.y), ++j;
                else
                    while (end.y < m_nTop && j <= limit) end.y = T((end.x - start.x - j) * s + start.y), ++j;
            }
            dc->MoveTo(start);
            dc->LineTo(end.x - j, end.y);
            break;
        }
        case 13:
            // Waiting for the last visible bar paints the picture once rather than at every bar.
            // The old brush goes back first, because the local one is destroyed on return.
            if (!lastBar) return (dc->SelectObject(oldBrush), FALSE);
            if (!current) {
                result = FALSE;
                break;
            }
            if (current->m_pText) {
                const RECT plot = GetPlotRect();
                DrawPictureFileStretched(current->m_pText->GetString(), dc, plot.left, plot.top, plot.right - plot.left,
                                         plot.bottom - plot.top, RGB(0, 0, 0));
            }
            break;
        case 14:
            if (!lastBar) return (dc->SelectObject(oldBrush), FALSE);
            // The count must match exactly because all three items are read by index: item 2 goes
            // in ahead of the colours, which are items 0 and 1.
            if (!current || current->m_nCount != 3 || !current->m_pItems) {
                result = FALSE;
                break;
            }
            DrawGradient(dc, GetPlotRect(), T(current->m_pItems[2].GetValue()),
                         static_cast<float>(T(current->m_pItems[0].GetValue())),
                         static_cast<COLORREF>(T(current->m_pItems[1].GetValue())), nullptr);
            break;
        case 19:
            if (!lastBar) return (dc->SelectObject(oldBrush), FALSE);
            // The six items are three pairs, which DrawServerBoxes reads without checking the
            // count again.
            if (!current || current->m_nCount != 6 || !current->m_pItems) {
                result = FALSE;
                break;
            }
            DrawServerBoxes(*current);
            break;
        default: result = FALSE; break;
    }
    dc->SelectObject(oldBrush);
    return result;
}

// Draws the left half as three pairs of bars on one common scale and the right half as a legend.
// The caller must have checked that the record holds six items.
void CChartPainterEx::DrawServerBoxes(const FormulaValueArray& record) {
    CDC* dc = m_pDC;
    const RECT plot = GetPlotRect();
    const int L = plot.left, Tp = plot.top, B = plot.bottom;
    // Starts one pixel in, so the plot's left column and top row keep what is already painted
    // there.
    RECT clear{L + 1, Tp + 1, plot.right, B};
    dc->FillSolidRect(&clear, chartenv::ColorValue(chartenv::kBackground));
    double max = -2147483648.0, min = 2147483647.0;
    double share[6];
    for (int k = 0; k < 6; ++k) {
        const double v = record.m_pItems[k].GetValue();
        max = std::max(max, v);
        min = std::min(min, v);
    }
    // A pair that adds up to 0 has no shares (and shows no percentages).
    for (int k = 0; k < 6; k += 2) {
        const double sum = record.m_pItems[k].GetValue() + record.m_pItems[k + 1].GetValue();
        // Shares are taken within a pair only: 30 and 70 give 0.3 and 0.7, whatever the other
        // pairs hold.
        share[k] = sum == 0.0 ? 0.0 : record.m_pItems[k].GetValue() / sum;
        share[k + 1] = sum == 0.0 ? 0.0 : record.m_pItems[k + 1].GetValue() / sum;
    }
    // The middle of the plot (from its left edge, so a plot with a left
    // margin keeps its bars and legend apart).
    const int half = L + (plot.right - L) / 2;
    // Places the pairs a third of the half apart. For a plot from 0 to 600 the bars start at 100
    // and 112, 200 and 212, 300 and 312.
    const int third = (half - L) / 3;
    RECT barRect{L + third, Tp, L + third + 10, B};
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontCostCloud));
    dc->SetTextColor(RGB(0xFF, 0xFF, 0x00));
    static const char* const kCaptions[] = {"小单", "大单", "全部"};
    static const char* const kLegend[] = {"小 %.f %.f%%", "大 %.f %.f%%", "全 %.f %.f%%"};
    // The colour travels in the record attached to the item. An item without one is passed over in
    // both the bar loop and the legend loop.
    auto colourOf = [&](int k, COLORREF& colour) {
        const FormulaValueArray* attached = record.m_pItems[k].GetAttached();
        if (!attached) return false;
        colour = static_cast<COLORREF>(T(attached->m_dNumber));
        return true;
    };
    for (int k = 0; k < 6; ++k) {
        COLORREF colour;
        if (!colourOf(k, colour)) continue;
        const double v = record.m_pItems[k].GetValue();
        int h;
        // The smallest of the six gets height 0 and the largest the full plot height: with values
        // from 100 to 300 and a height of 400, 150 gives 100 pixels. Equal values take the other
        // branches, since the range would divide by zero.
        if (max != min) h = T(m_nHeight * (v - min) / (max - min));
        else if (min == 2147483647.0) h = T(m_nHeight * v + 0.5);
        else h = T(m_nHeight * (v - min) + 0.5);
        // Bars stand on the bottom edge and grow upwards. A height of 0 or 1 leaves no rows, hence
        // the test before filling.
        RECT filled{barRect.left, B - h + 1, barRect.right, B};
        if (filled.top < filled.bottom) dc->FillSolidRect(&filled, colour);
        if (share[k] != 0.0) {
            CString text;
            text.Format("%.f%%", share[k] * 100);
            // The first bar of a pair has its percentage on the left and the second on the right,
            // so the two texts stay off the narrow gap between them.
            dc->TextOut(k % 2 == 0 ? barRect.left - 23 : barRect.left + 10, B - h + 1, text);
        }
        // The caption is written once per pair, at the first bar. Moving on by 12 leaves 2 pixels
        // between the bars of 10; the second bar then moves on by the rest of the third.
        if (k % 2 == 0) {
            RECT caption{barRect.left - 30, B - 15, barRect.right, B};
            dc->DrawText(kCaptions[k / 2], -1, &caption, DT_BOTTOM);
            barRect.left += 12, barRect.right += 12;
        } else {
            barRect.left += third - 12, barRect.right += third - 12;
        }
    }
    // The legend is a grid of two columns by three rows: k % 2 picks the column and k / 2 the row,
    // so each pair shares a row.
    const int left = half + 90, top = Tp + 20, cw = ((half - L) + 90) / 2, rh = (B - Tp) / 3;
    for (int k = 0; k < 6; ++k) {
        COLORREF colour;
        if (!colourOf(k, colour)) continue;
        const int x = left + cw * (k % 2), y = top + rh * (k / 2);
        RECT square{x, y, x + 10, y + 10};
        dc->FillSolidRect(&square, colour);
        CString text;
        text.Format(kLegend[k / 2], record.m_pItems[k].GetValue(), share[k] * 100);
        RECT box{x + 13, y - 4, x + 13 + cw, y + 46};
        dc->DrawText(text, &box, DT_BOTTOM);
    }
    if (oldFont) dc->SelectObject(oldFont);
}
