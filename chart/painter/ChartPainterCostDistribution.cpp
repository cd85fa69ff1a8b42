// The chart painter's cost distribution: spreading each bar's volume over
// the price rows between its low and high, by age layer, and painting the
// layers as horizontal bars with their outlines, legend and text block.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/CostDistribution.h"
#include "data/BarRecord.h"
#include "platform/ui/Dc.h"

namespace {

// Size of the point buffer on the stack; rows from this one on get no outline.
constexpr int kMaxOutlinePoints = 1000;

int Trunc(double v) {
    // Converting a double outside the int range is undefined in C++, so the value is clamped first
    // and NaN or infinity becomes 0.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The layer of a bar of age a by the thresholds: between two thresholds
// the upper one's layer, below the first 0, past the last `count`; -1
// keeps the previous bar's layer.
int LayerByThresholds(const int32_t* days, int count, int age, int previous) {
    for (int j = 0; j < count; ++j) {
        // An age equal to an inner threshold belongs to the younger side, as the first match wins.
        // With days 5, 10, 20 the ages 3, 10, 15 and 25 give layers 0, 1, 2 and 3.
        if (j < count - 1 && days[j] <= age && age <= days[j + 1]) return j + 1;
        if (age < days[0]) return 0;
        if (age > days[count - 1]) return count;
    }
    // With ascending thresholds a caller gets here only when there is a single threshold and the
    // age equals it.
    return previous;
}

// Adds a bar's volume as a triangle over its rows top .. bottom, peaking
// at the middle row. The triangle is laid over the bar's whole span and only
// the rows inside the plot (0 .. H) take their share: a bar reaching past
// the plot's edge must not squeeze all its volume into the rows it shows.
void SpreadTriangle(double* rows, int H, int top, int bottom, uint64_t volume) {
    // The height h must be above 0 because the shares divide by it; CalcCostDistribution skips
    // flatter bars before calling.
    const int64_t h = static_cast<int64_t>(bottom) - top;
    const int64_t mid = (static_cast<int64_t>(top) + bottom) / 2;
    const int64_t vv = static_cast<int64_t>(volume);
    // Integer shares as long as 4 * volume * h fits; a span of hundreds of
    // millions of rows leaves each visible row next to nothing anyway.
    const bool exact = h < (int64_t{1} << 28);
    // The share grows with the distance from the nearer end, and the factor 4 / h² makes the whole
    // triangle add up to the volume. For rows 0 to 4 and a volume of 16 the rows get 0, 4, 8 and
    // 4. Integer division can lose a little of the total.
    auto share = [&](int64_t distance) {
        if (exact) return static_cast<double>(4 * vv * distance / h / h);
        return 4.0 * static_cast<double>(vv) * static_cast<double>(distance) / static_cast<double>(h) / static_cast<double>(h);
    };
    const int64_t first = std::max<int64_t>(top, 0), last = std::min<int64_t>(bottom, H);
    for (int64_t r = first; r < std::min(mid, last); ++r) rows[r] += share(r - top);
    for (int64_t r = std::max(mid, first); r < last; ++r) rows[r] += share(bottom - r);
}

// Layers with equal rows give exactly equal sums, which the == tests in CalcCostDistribution count
// on.
float SumLayer(const double* layer, int rows) {
    float sum = 0;
    for (int r = 0; r < rows; ++r) sum += static_cast<float>(layer[r]);
    return sum;
}

}  // namespace

// One result shared by all painters: CalcCostDistribution fills it and DrawCostDistribution reads
// it, so a drawing shows whatever was calculated last.
CostDistributionResult* GetCostDistributionResult() {
    static CostDistributionResult result;
    return &result;
}

// Finds the window of bars, spreads their volumes over the rows by age layer, cumulates the layers
// and derives the ratios. valid is cleared first and set only at the end, so after any early
// return DrawCostDistribution refuses to draw.
int CChartPainter::CalcCostDistribution(const BarRecord* bars, int count, MoveCostState* state, int cur,
                                        double totalShares) {
    if (!state) return 0;
    state->valid = 0;
    if (!bars || count <= 0 || !GetOwner() || cur < 0 || cur >= count) return 0;
    const MoveCostData& settings = *GetMoveCostData();
    // At most one mode holds: flame wins over activity, and activity over plain.
    // DrawCostDistribution repeats this choice, so the options must not change between the two
    // calls.
    const bool flame = chartenv::TestOption(kMoveCostFlame);
    const bool activity = !flame && chartenv::TestOption(kMoveCostActivity);
    const bool plain = !flame && !activity && chartenv::TestOption(kMoveCostPlain);
    const int K = std::clamp(settings.flameCount, 0, kMoveCostDays);
    const int W = std::clamp(settings.activityCount, 0, kMoveCostDays);

    int window = 0;
    if (IsCapitalKnown(totalShares)) {
        const double capital = totalShares * 10000.0;
        int i = cur;
        double sum = 0;
        // Walks back until the volume traded reaches the capital, and the bar that reaches it is
        // part of the window. With a capital of 1,000,000 and 300,000 per bar, the fourth bar does
        // so and the window is 3. If it is never reached, the window goes back to bar 0.
        while (i > 0) {
            sum += bars[i].m_dwVolume;
            if (sum >= capital) break;
            --i;
        }
        window = cur - i;
    } else {
        window = state->fallbackWindow;
        if (window <= 0) return 0;
    }
    const int start = std::max(0, cur - window);
    const int H = std::max(0, m_nHeight);
    // Starting at 1 keeps the largest row above zero, as the bar lengths are divided by it.
    state->largestRow = 1.0;
    CostLayerTable& table = GetCostLayerTable();
    table.EnsureRows(H);
    // The loop below adds to the rows, so volumes from an earlier calculation must not remain in
    // them.
    ClearCostGrid();

    double range = m_dMax - m_dMin;
    // Written as a negation so that a NaN range also becomes 1.
    if (!(range > 1.0)) range = 1.0;
    int layer = -1;
    // Runs from the newest bar to the oldest, so the age only grows and LayerByThresholds can fall
    // back on the layer of a younger bar. With no mode set the layer stays -1 and the first bar
    // inside the plot ends the loop.
    for (int i = cur; i >= start; --i) {
        const BarRecord& bar = bars[i];
        // Rows count downwards from m_dMax. With a range of 1000 to 1100 and 200 rows, a bar from
        // 1020 to 1050 covers rows 100 to 160.
        int top = Trunc(H * (m_dMax - bar.m_nHigh) / range);
        int bottom = Trunc(H * (m_dMax - bar.m_nLow) / range);
        uint64_t v = bar.m_dwVolume;
        // In mode 2 each row gets an equal share instead of a triangle. The share is worked out
        // before clipping, so a bar partly outside the plot doesn't crowd its volume into the
        // visible rows.
        if (settings.mode == 2) v /= static_cast<uint64_t>(std::max(1, bottom - top + 1));
        if (top > H || bottom < 0) continue;
        const int age = cur - i;
        if (flame) {
            if (K == 0) return 0;
            layer = LayerByThresholds(settings.flameDays, K, age, layer);
        } else if (activity) {
            if (W == 0) return 0;
            layer = LayerByThresholds(settings.activityDays, W, age, layer);
        } else if (plain) {
            // Splits the window into five age groups, 4 for the newest and 0 for the oldest. A
            // window of 20 gives groups of 5 bars: ages 0 to 4 are layer 4 and age 20 is layer 0.
            // The + 1 avoids a zero divisor for short windows and keeps the oldest bar from going
            // below 0.
            layer = 4 - age / (window / 5 + 1);
        }
        if (layer < 0 || layer > 10) break;
        double* rows = table.Layer(layer);
        if (bottom - top <= 0) continue;
        if (settings.mode == 2) {
            for (int r = std::max(top, 0); r < std::min(bottom, H); ++r) rows[r] += static_cast<double>(v);
        } else {
            SpreadTriangle(rows, H, top, bottom, v);
        }
    }

    int total = 0;
    for (int r = 0; r < H; ++r) {
        if (flame) {
            // Running downwards makes each layer hold itself and all older ones, so layer 0 is the
            // total: 5, 3, 2 becomes 10, 5, 2. The activity case runs upwards, so its total is in
            // layer W: 5, 8, 10. The opposite direction would add only the direct neighbour.
            for (int h = K; h >= 1; --h) table.Layer(h - 1)[r] += table.Layer(h)[r];
        } else if (plain) {
            for (int k = 3; k >= 0; --k) table.Layer(k)[r] += table.Layer(k + 1)[r];
        } else if (activity) {
            for (int l = 0; l < W; ++l) table.Layer(l + 1)[r] += table.Layer(l)[r];
        }
        total = activity ? W : 0;
        if (table.Layer(total)[r] > state->largestRow) state->largestRow = table.Layer(total)[r];
    }
    // Set again because the loop doesn't run when the plot has no rows.
    total = activity ? W : 0;

    CostDistributionResult& result = *GetCostDistributionResult();
    result.Clear();
    result.date = static_cast<int32_t>(bars[cur].m_dwDate);
    const int c = std::max(0, Trunc(H * (m_dMax - bars[cur].m_nClose) / range));
    if (flame || activity) {
        // Rows below the close are cheaper, so the volume there is in profit: 30 above and 70
        // below give 0.7. This ratio is a fraction, whereas the layer ratios further down are
        // percentages.
        double above = 0, below = 0;
        const double* t = table.Layer(total);
        for (int r = 0; r < std::min(c, H); ++r) above += t[r];
        for (int r = c; r < H; ++r) below += t[r];
        if (above + below != 0) result.profitRatio = static_cast<float>(below / (above + below));
    }
    result.closeRow = static_cast<float>(c);

    const float T = SumLayer(table.Layer(total), table.rows);
    if (flame) {
        for (int h = 1; h <= K; ++h) {
            const float s = SumLayer(table.Layer(h), table.rows);
            // Older layers are contained in this one, so they are empty too. The first ratio left
            // at 0 is where the legend stops.
            if (s == 0) break;
            result.flameRatio[h - 1] = s / T * 100;
        }
    } else if (activity) {
        for (int l = 0; l < W; ++l) {
            const float s = SumLayer(table.Layer(l), table.rows);
            // A layer equal to the total already holds everything, and so do the later ones. This
            // also ends the loop before dividing when there is no volume at all.
            if (s == T) break;
            result.activityRatio[l] = s / T * 100;
        }
    }
    state->valid = 1;
    return 1;
}

int CChartPainter::DrawCostDistribution(const MoveCostState* state, const MoveCostColours* colours,
                                        const RECT& textRect, double tradable) {
    CDC* dc = m_pDC;
    if (!state || !state->valid || !colours || !dc) return 0;
    const bool flame = chartenv::TestOption(kMoveCostFlame);
    const bool activity = !flame && chartenv::TestOption(kMoveCostActivity);
    const bool plain = !flame && !activity && chartenv::TestOption(kMoveCostPlain);
    const MoveCostData& settings = *GetMoveCostData();
    const CostDistributionResult& result = *GetCostDistributionResult();
    const CostLayerTable& table = GetCostLayerTable();
    // The plot height may differ from the one used in the calculation, so the rows are limited to
    // those the table has.
    const int H = std::min(std::max(0, m_nHeight), table.rows);
    const double largest = state->largestRow > 0 ? state->largestRow : 1.0;

    int base = 0, w = 0, y0 = 0;
    if (chartenv::TestOption(kMoveCostOverlay)) {
        base = m_nRight;
        w = m_nWidth / 3;
        y0 = m_nTop;
    } else {
        base = m_nLeft;
        // The negative width makes bars grow rightwards from the left edge. At a width of 300, a
        // row with half the largest volume reaches 150 pixels right of it; in the overlay it
        // reaches 50 pixels left of the right edge.
        w = -m_nWidth;
        y0 = m_nTop + 9;
    }
    auto X = [&](int k, int r) { return Trunc(base - w * table.Layer(k)[r] / largest); };

    const int n = std::min(static_cast<int>(colours->layers.size()), kCostLayers);
    CPen pens[kCostLayers];
    for (int k = 0; k < n; ++k)
        pens[k].CreatePen(colours->attr.style, k == 10 ? 1 : colours->attr.width, colours->layers[k].colour);
    const CLineAttr* back = chartenv::Color(chartenv::kBackground);
    const COLORREF inverse = back ? back->GetInverseColor() : 0xFFFFFF;
    CPen outline(PS_SOLID, 1, inverse);
    // The pens are locals, so every return from here on must first select the old pen again.
    CPen* oldPen = dc->SelectObject(&outline);
    // A one-pixel solid pen draws a row as a one-pixel rectangle of the
    // same pixels (the line from x towards base, without base itself),
    // which is many times cheaper than a line.
    const bool solid = colours->attr.style <= PS_SOLID || colours->attr.style > PS_INSIDEFRAME;
    const bool thin = solid && colours->attr.width <= 1;
    COLORREF penColour = inverse;
    bool penThin = true;
    auto use = [&](CPen& pen, COLORREF colour, bool isThin) {
        dc->SelectObject(&pen);
        penColour = colour;
        penThin = isThin;
    };
    // FillSolidRect changes the DC's background colour, so it is saved here and restored after the
    // bars.
    const COLORREF savedBack = dc->GetBkColor();
    auto bar = [&](int k, int r) {
        const int x = X(k, r);
        if (x == base) return;
        if (penThin) {
            // The right side is exclusive, and both cases leave out the column of base, as LineTo
            // does.
            const int left = x < base ? x : base + 1, right = x < base ? base : x + 1;
            dc->FillSolidRect(left, y0 + r, right - left, 1, penColour);
            return;
        }
        dc->MoveTo(x, y0 + r);
        dc->LineTo(base, y0 + r);
    };
    auto layerColour = [&](int k) { return colours->layers[k].colour; };

    // Layer by layer over the rows: the same picture as row by row (rows
    // are one pixel apart and a later layer overwrites an earlier one in
    // its row), with one pen change per layer.
    if (flame || plain) {
        // With an eleventh colour record, the total's rows above the close take that colour; the
        // rest of the total, or all of it without the record, is drawn in the inverse colour.
        // Every third row is drawn.
        if (n > 10) {
            use(pens[10], layerColour(10), solid);
            for (int r = 0; r < H && r < result.closeRow; r += 3) bar(0, r);
        }
        use(outline, inverse, true);
        for (int r = 0; r < H; r += 3)
            if (n <= 10 || r >= result.closeRow) bar(0, r);
        // Layer k in colour record k, as the legend shows it.
        for (int k = 1; k < n; ++k) {
            // A later layer is part of the one before it and so never longer, which leaves the end
            // of the longer bar visible. Pen 10 has a fixed width of 1, so only the style matters
            // for it.
            use(pens[k], layerColour(k), k == 10 ? solid : thin);
            for (int r = 0; r < H; ++r) bar(k, r);
        }
    } else if (activity) {
        // Activity layers grow with their index, so the longest is painted first and the shorter
        // ones go over it.
        for (int k = n - 1; k >= 0; --k) {
            use(pens[k], layerColour(k), k == 10 ? solid : thin);
            for (int r = 0; r < H; r += k < 10 ? 1 : 3) bar(k, r);
        }
    }
    dc->SetBkColor(savedBack);
    if (plain || (!flame && !activity)) {
        dc->SelectObject(oldPen);
        return 1;
    }

    dc->SelectObject(&outline);
    POINT points[kMaxOutlinePoints];
    for (int k = n - 2; k >= 0; --k) {
        // Flame outlines layers n - 1 down to 1 and leaves out the total in layer 0; activity
        // outlines n - 2 down to 0.
        const int layer = activity ? k : k + 1;
        int used = 0;
        for (int r = 0; r < std::min(H, kMaxOutlinePoints); ++r) {
            // An empty row ends the outline; it starts again at the next
            // row that holds volume.
            if (table.Layer(layer)[r] == 0) {
                if (used > 1) dc->Polyline(points, used);
                used = 0;
                continue;
            }
            points[used++] = POINT{X(layer, r), y0 + r};
        }
        if (used > 1) dc->Polyline(points, used);
    }
    if (result.date == 0) {
        dc->SelectObject(oldPen);
        return 1;
    }

    CFont* oldFont = nullptr;
    if (CFont* font = chartenv::Font(chartenv::kFontCostCloud)) oldFont = dc->SelectObject(font);
    dc->SetTextColor(RGB(0, 0, 0));
    const CSize a = dc->GetTextExtent(CString("A"));
    const int lineH = a.cy + 2, charW = a.cx;
    const int right = textRect.right - 5;
    const int left = std::max(0, right - 16 * charW);
    auto legendRow = [&](int idx, COLORREF fill, const CString& text) {
        // Rows stack upwards from just above the four-line text block. With a bottom of 500 and a
        // line height of 14, row 0 ends at 441 and row 1 at 427.
        const int bottom = textRect.bottom - idx * lineH - 4 * lineH - 3;
        CRect row(left, bottom - lineH, right, bottom);
        dc->FillSolidRect(&row, fill);
        dc->Draw3dRect(&row, inverse, inverse);
        CRect inner = row;
        inner.left += 2;
        dc->DrawText(text, &inner, DT_LEFT | DT_TOP);
    };
    if (flame) {
        for (int idx = 0; idx < std::min(settings.flameCount, kMoveCostDays) && result.flameRatio[idx] != 0; ++idx) {
            CString text;
            text.Format("%d天前%.2f%%", settings.flameDays[idx], result.flameRatio[idx]);
            // Flame ratio idx was taken from layer idx + 1, hence the shifted colour; activity
            // ratio l belongs to layer l and needs no shift.
            legendRow(idx, idx + 1 < n ? colours->layers[idx + 1].colour : 0, text);
        }
    } else {
        for (int l = 0; l < std::min(settings.activityCount, kMoveCostDays) && result.activityRatio[l] != 0; ++l) {
            CString text;
            text.Format("%d天内%.2f%%", settings.activityDays[l], result.activityRatio[l]);
            legendRow(l, l < n ? colours->layers[l].colour : 0, text);
        }
    }

    CRect block(textRect.left, textRect.bottom - 4 * lineH, textRect.right - 5, textRect.bottom);
    dc->SetTextColor(inverse);
    CString lines[4];
    lines[0].Format("成本分布日期：%d", result.date);
    lines[1].Format("获利盘：%.2f%%", result.profitRatio * 100.0);
    lines[2].Format("套牢盘：%.2f%%", (1.0 - result.profitRatio) * 100.0);
    // The two int limits stand for an unknown amount and print a dash. Otherwise 5000 prints as
    // 50.00万 and 2500000 as 2.50亿.
    if (tradable == static_cast<double>(INT_MIN) || tradable == static_cast<double>(INT_MAX))
        lines[3] = "流通盘：-";
    else if (tradable > 10000)
        lines[3].Format("流通盘：%.2f亿", tradable / 1000000.0);
    else
        lines[3].Format("流通盘：%.2f万", tradable / 100.0);
    for (const CString& line : lines) {
        dc->DrawText(line, &block, DT_LEFT | DT_TOP);
        block.OffsetRect(0, lineH);
    }
    dc->SetTextColor(back ? back->color : 0);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    return 1;
}
