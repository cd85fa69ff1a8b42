// Indicator output lines in every style, and their hit test.
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/EnvItems.h"
#include "app/DrawingRecord.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/PixelMath.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"

using namespace linestyle;

namespace {

// This is the largest 32-bit int held as a double. It is exactly representable, so comparing with
// == is reliable, and it is finite, so the isfinite test alone would let it through as a real
// value.
constexpr double kNoValue = 2147483647.0;

// The index is checked before the array is read, so callers may pass a neighbour such as bar - 1
// or bar + offset without checking it first. Once the index has passed, x is written even when the
// result is false, so only the return value tells whether x is usable.
bool PositionX(const BarPosition* positions, int count, int i, float& x) {
    if (i < 0 || i >= count) return false;
    x = positions[i].x;
    return std::isfinite(x) && CChartPainter::IsValidFloat(&x);
}

}  // namespace

// Turns a bar's position into an offset from the plot's left edge: a position of 150 with m_nLeft
// at 40 gives 110. NaN stands for "no position", and since it compares false with everything,
// callers must test it with isnan before using it.
float CChartPainterEx::BarX(const OutputLineBlock& block, int bar) const {
    float x = 0.0f;
    if (!PositionX(block.positions, block.positionCount, bar, x)) return std::nanf("");
    return x - static_cast<float>(m_nLeft);
}

// Walks the bars once and lets the first matching flag choose the style, in the order kDrawings,
// sticks, kDraw3d, kLineStick, kStick, then dots or a plain line. A block with several flags set
// therefore follows the earliest branch, and moving a branch changes what such blocks look like.
void CChartPainterEx::DrawOutputLine(const OutputLineBlock& block) {
    if (!m_pDC || (block.flags & kNotDrawLine) || !block.values || block.valueCount <= 0 || !block.positions ||
        block.positionCount <= 0 || block.first < 0 || block.count <= 0)
        return;
    CDC* dc = m_pDC;
    const DWORD f = block.flags;
    CPen linePen, risePen, fallPen;
    MakePen(linePen, block.linePen);
    MakePen(risePen, block.risePen);
    MakePen(fallPen, block.fallPen);
    CBrush riseBrush(ColorOf(block.riseFill)), fallBrush(ColorOf(block.fallFill));
    const bool sticks = f & (kVolStick | kColorStick);
    // The rise pen and brush must be the ones selected here, because risingColours starts as true
    // and the loop selects again only when the direction changes. If the two disagreed, the first
    // run of sticks would get the wrong colours.
    CPen* oldPen = dc->SelectObject(sticks ? &risePen : &linePen);
    CBrush* oldBrush = sticks ? dc->SelectObject(&riseBrush) : nullptr;
    bool risingColours = true;
    const CLineAttr* currentItem = block.riseFill;

    // With first 10, count 50 and 40 values, end is 40. Positions need no clamp here, since BarX
    // gives NaN past their end and the loop skips such a bar.
    const int end = std::min(block.first + block.count, block.valueCount);
    // A previousY of -1 means there is no earlier point to join to.
    int previousY = -1;
    int previousBar = -1;
    bool havePoint = false;  // the previous bar's point for the drawing records
    POINT previousPoint{}, previousSecond{};
    double lastMark = 0.0;
    bool polylineStarted = false;
    int zeroY = 0;
    TryValueToY(0.0, zeroY);
    const int groupShift = (block.group && block.lineIndex != 0) ? block.lineIndex * block.group->step : 0;
    for (int bar = block.first; bar < end; ++bar) {
        const FormulaNumber& number = block.values[bar];
        const double value = number.GetValue();
        int F = 0;
        // A missing value clears both memories of the previous bar, so neither a plain line nor a
        // chained record is drawn across the gap.
        if (value == kNoValue || !std::isfinite(value) || !TryValueToY(value, F)) {
            previousY = -1;
            havePoint = false;
            continue;
        }
        const float fx = BarX(block, bar);
        if (std::isnan(fx)) continue;
        const double x = fx;
        RECT r;
        // With x at 100, a bar width of 8 and a group shift of 12, left is 108 and right is 116.
        // The right edge is derived from the truncated left edge, which keeps the sticks equally
        // wide wherever x falls.
        r.left = pixel::ClampTrunc(x - block.barWidth / 2) + groupShift;
        r.right = r.left + pixel::ClampTrunc(block.barWidth);
        // The value may lie on either side of zero, hence min and max. The extra 1 keeps the
        // rectangle from having no height when F equals zeroY.
        r.top = std::min(F, zeroY);
        r.bottom = std::max(F, zeroY) + 1;

        if (f & kDrawings) {
            FormulaValueArray* record = number.GetAttached();
            const BYTE kind = record ? record->m_byKind : 0;
            if (!record || kind == 9 || kind == 10 || kind == 13 || kind == 14 || kind == 19) {
                // A true result ends the loop for the whole block, not just this bar; the zero
                // line and the restoring of pen and brush after the loop still run.
                if (DrawFormulaPlotRecord(block, bar)) break;
            } else if (kind != FormulaValueArray::kText) {
                // INT_MIN marks a value that has no y. Each case has to test for it before passing
                // the result to DataToPixel.
                auto yOf = [this](double v) {
                    int y = 0;
                    return TryValueToY(v, y) ? y : INT_MIN;
                };
                const POINT here = DataToPixel(x, F);
                // All four points start at the bar's own point, so a case sets only those that
                // differ. Kinds 11 and 17 hand over the same point four times.
                POINT a = here, p = here, c = here, d = here;
                bool draw = true, chained = false;
                POINT second = here;  // the point of the record's second series
                switch (kind) {
                    case 2:
                    // Both kinds reach to another bar: at bar 20 an offset of -5 gives bar 15.
                    // Kind 2 takes the far end's height from m_dNumber, kind 8 stays level at F.
                    // The far bar may lie before block.first, but not below 0 or at end and
                    // beyond.
                    case 8: {
                        const int other = bar + drawing::BarOffset(*record);
                        const float ox = BarX(block, other);
                        const int ry = kind == 2 ? yOf(record->m_dNumber) : F;
                        if (other >= end || other < 0 || std::isnan(ox) || ry == INT_MIN) draw = false;
                        else p = DataToPixel(ox, ry);
                        break;
                    }
                    case 4:
                        // The first vertex of this call starts the polyline afresh.
                        if (!polylineStarted) record->m_byOption[0] = 1;
                        // The flag is not cleared at missing values, so a gap does not start a
                        // second polyline. The option byte is written through the attached
                        // record's pointer, even though number itself is const.
                        polylineStarted = true;
                        break;
                    // Both ends share this bar's x, which gives a vertical span from F to the y of
                    // m_dNumber.
                    case 5: {
                        const int ry = yOf(record->m_dNumber);
                        if (ry == INT_MIN) draw = false;
                        else p = DataToPixel(x, ry);
                        break;
                    }
                    case 11:
                    case 17: break;
                    // Items 0 and 1 give the two heights at the previous bar's x, items 2 and 3
                    // those at this bar's x. One height without a y drops the whole shape.
                    case 16: {
                        chained = true;
                        if (record->m_nCount < 4 || !record->m_pItems) {
                            draw = false;
                            break;
                        }
                        // Without a previous bar the bar's own x stands in.
                        const float px = bar > 0 && !std::isnan(BarX(block, bar - 1)) ? BarX(block, bar - 1) : fx;
                        const int y0 = yOf(record->m_pItems[0]), y1 = yOf(record->m_pItems[1]);
                        const int y2 = yOf(record->m_pItems[2]), y3 = yOf(record->m_pItems[3]);
                        if (y0 == INT_MIN || y1 == INT_MIN || y2 == INT_MIN || y3 == INT_MIN) {
                            draw = false;
                            break;
                        }
                        a = DataToPixel(px, y0);
                        p = DataToPixel(px, y1);
                        c = DataToPixel(x, y2);
                        d = DataToPixel(x, y3);
                        const BYTE mode = record->m_byOption[0];
                        // Items 4 and 5 exist only from a count of 6. At bar 20, mode 1 moves c
                        // and d to bar 18 and mode 2 to bar 21; if that bar or either height is
                        // unusable, c and d keep this bar's values. BarX may be called before ok
                        // is tested because it rejects an index out of range.
                        if ((mode == 1 || mode == 2) && record->m_nCount >= 6) {
                            const int other = mode == 1 ? bar - 2 : bar + 1;
                            const bool ok = mode == 1 ? bar >= 2 : other < end;
                            const float ox = BarX(block, other);
                            const int y4 = yOf(record->m_pItems[4]), y5 = yOf(record->m_pItems[5]);
                            if (ok && !std::isnan(ox) && y4 != INT_MIN && y5 != INT_MIN) {
                                c = DataToPixel(ox, y4);
                                d = DataToPixel(ox, y5);
                            }
                        } else if (mode == 3) {
                            a = here;
                            p = havePoint ? previousPoint : here;
                        }
                        break;
                    }
                    // Spans two series between the previous bar (a, c) and this one (p, d). At the
                    // start of a run a equals p and c equals d, so the shape has no width. Without
                    // a second height, d falls back to the bar's own point.
                    case 18: {
                        chained = true;
                        const int ry = yOf(record->m_dNumber);
                        p = here;
                        d = ry == INT_MIN ? here : DataToPixel(x, ry);
                        a = havePoint ? previousPoint : p;
                        c = havePoint ? previousSecond : d;
                        second = d;
                        break;
                    }
                    case 22: {
                        const int ry = yOf(record->m_dNumber);
                        p = here;
                        const float px = bar > 0 ? BarX(block, bar - 1) : std::nanf("");
                        a = (std::isnan(px) || ry == INT_MIN) ? p : DataToPixel(px, ry);
                        break;
                    }
                    default:
                        chained = true;
                        p = here;
                        a = havePoint ? previousPoint : p;
                        break;
                }
                if (draw) {
                    // The step is the distance to the next bar, for example 8 for offsets 110 and
                    // 118. The last bar, or one whose neighbour has no position, uses the bar
                    // width instead.
                    const float step = bar + 1 < end && !std::isnan(BarX(block, bar + 1)) ? BarX(block, bar + 1) - fx
                                                                                        : block.barWidth;
                    DrawFormulaRecord(block, a, p, number, *record, bar, block.barWidth, step, c, d, r);
                }
                // This runs even when draw is false, so a chained record that was not drawn still
                // serves as the next bar's previous point. A kind that does not chain clears the
                // flag, and the chain after it starts afresh.
                havePoint = chained;
                previousPoint = here;
                previousSecond = second;
            }
        } else if (sticks) {
            // kColorStick goes by the value's sign, with zero counted as rising. kVolStick asks
            // whether the bar itself is up; bar counts within this block, so barOffset is added.
            // With both flags set, either one is enough.
            const bool rising = ((f & kColorStick) && value >= 0) ||
                                ((f & kVolStick) && IsBarUp(block.barOffset + bar));
            if (rising != risingColours) {
                risingColours = rising;
                dc->SelectObject(rising ? &risePen : &fallPen);
                dc->SelectObject(rising ? &riseBrush : &fallBrush);
                currentItem = rising ? block.riseFill : block.fallFill;
            }
            const bool box = (f & kVolStick) || (block.linePen && block.linePen->style == -100);
            if (box || (f & kDraw3d)) {
                const POINT tl = DataToPixel(r.left, r.top), br = DataToPixel(r.right, r.bottom);
                // GDI's Rectangle leaves out the right and bottom edges, so a box without width or
                // height would vanish. Those two cases are drawn as an outline or a line instead.
                if (tl.x == br.x) {
                    DrawRectOutline(tl.x, tl.y, br.x, br.y);
                } else if (tl.y == br.y) {
                    dc->MoveTo(tl.x, tl.y - 1);
                    dc->LineTo(br.x, br.y - 1);
                } else if (f & kDraw3d) {
                    DrawShadedBar(tl.x, std::min(tl.y, br.y), br.x, std::max(tl.y, br.y), currentItem, f);
                } else {
                    dc->Rectangle(tl.x, std::min(tl.y, br.y), br.x, std::max(tl.y, br.y));
                }
            } else {
                MoveToData(x, r.top);
                LineToData(x, r.bottom);
            }
        } else if (f & kDraw3d) {
            // The corners are taken bottom first and may come out of DataToPixel in either
            // vertical order, so min and max sort them before the shaded bar is drawn.
            const POINT a = DataToPixel(r.left, r.bottom), b = DataToPixel(r.right, r.top);
            if (a.x == b.x) {
                DrawRectOutline(a.x, a.y, b.x, b.y);
                DrawRectOutline(a.x - 2, a.y - 2, b.x - 2, b.y - 2);
            } else if (a.y == b.y) {
                dc->MoveTo(a.x, a.y - 1);
                dc->LineTo(b.x, b.y - 1);
            } else {
                DrawShadedBar(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y), block.linePen, f);
            }
        } else if (f & kLineStick) {
            MoveToData(x, r.top);
            LineToData(x, r.bottom);
            // The stick is drawn before the join, and the join runs from the previous bar's value
            // point to this one, so a missing value leaves sticks without a connecting line.
            if (previousY != -1 && bar > block.first && previousBar >= 0) {
                MoveToData(BarX(block, previousBar), previousY);
                LineToData(x, F);
            }
            previousY = F;
        } else if (f & kStick) {
            MoveToData(x, F);
            LineToData(x, zeroY);
        } else {
            if (previousY != -1 && bar > block.first && previousBar >= 0) {
                const double px = BarX(block, previousBar);
                if (f & (kCrossDot | kCircleDot | kPointDot)) {
                    // When several dot flags are set, the cross wins over the circle and the
                    // circle over the point.
                    const int kind = (f & kCrossDot) ? 1 : (f & kCircleDot) ? 8 : 128;
                    DrawShapeAtData(px, previousY, kind, (f & kCrossDot) ? 4 : 1);
                } else if (f & kLineDraw3d) {
                    const POINT a = DataToPixel(px, previousY), b = DataToPixel(x, F);
                    if (a.y == b.y) {
                        dc->MoveTo(a.x, a.y - 1);
                        dc->LineTo(b.x, b.y - 1);
                    } else {
                        DrawShadedBar(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y), block.linePen, f);
                    }
                } else {
                    MoveToData(px, previousY);
                    LineToData(x, F);
                }
            }
            previousY = F;
        }
        previousBar = bar;
        // The hit code is the one HitTestOutputLine sets, so a line that has been hit shows marks
        // on the next draw. lastMark lives across the loop so that spacing is measured along the
        // whole line; a plot 800 wide asks for 80 between marks.
        if (IsHitCode(block.lineIndex)) DrawMarkIfSpaced(r.left, F, lastMark, m_nWidth / 10);
    }
    if (f & kZeroLine) {
        // The stick styles leave the rise or fall pen selected, so the line's own pen has to be
        // chosen here.
        CPen* old = dc->SelectObject(&linePen);
        MoveToData(0, zeroY);
        LineToData(m_nRight - m_nLeft, zeroY);  // stops at the plot's right edge
        dc->SelectObject(old);
    }
    // The pens and brushes are locals, so the earlier objects must go back into the device context
    // before these are destroyed. oldBrush is null unless a stick style replaced the brush.
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
}

// Returns the first bar whose shape contains the point, or -1. It rebuilds the geometry used by
// DrawOutputLine, so a change to a shape there usually needs the matching change here.
int CChartPainterEx::HitTestOutputLine(const OutputHitBlock& block) {
    const DWORD f = block.flags;
    if ((f & kNotDrawLine) || !block.values || block.valueCount <= 0 || !block.positions ||
        block.positionCount <= 0 || block.first < 0)
        return -1;
    int previousY = -1, previousLeft = INT_MIN;
    float previousX = 0.0f;
    int zeroY = 0;
    TryValueToY(0.0, zeroY);
    // Here the block gives an absolute end, not a count. With end 120, 100 values and 90
    // positions, the loop stops before bar 90.
    const int end = std::min({block.end, block.valueCount, block.positionCount});
    for (int bar = block.first; bar < end; ++bar) {
        const double value = block.values[bar].GetValue();
        int F = 0;
        if (value == kNoValue || !std::isfinite(value) || !TryValueToY(value, F)) {
            previousY = -1;
            continue;
        }
        float fx;
        if (!PositionX(block.positions, block.positionCount, bar, fx)) continue;
        const float x = fx - m_nLeft;
        const int left = pixel::ClampTrunc(x - block.barWidth / 2);
        // When bars are packed closer than a pixel, only the first bar on each left pixel is
        // tested. A skipped bar does not update the previous point either, so the next segment
        // starts at the last bar tested.
        if (left == previousLeft) continue;
        previousLeft = left;
        const int ix = pixel::ClampTrunc(x);
        int result = 0;
        if (f & kBarPairs) {
            // Running out of bars ends the whole search, whereas a zero value or a high or low
            // without a y skips just this bar.
            if (!block.bars || bar >= block.barCount) return -1;
            if (value == 0.0) continue;
            int high, low;
            if (!TryValueToY(block.bars[bar].m_nHigh, high) || !TryValueToY(block.bars[bar].m_nLow, low)) continue;
            result = HitTest(f, block.point, RECT{left, high, left + block.barWidth, low}, block.lineIndex);
        } else if (f & (kVolStick | kDraw3d)) {
            int shift = 0;
            if ((f & kDraw3d) && block.group && block.lineIndex) shift = block.group->step * block.lineIndex;
            result = HitTest(f, block.point, RECT{left + shift, F, left + shift + block.barWidth, std::max(zeroY, 0)},
                             block.lineIndex);
        } else if (f & (kColorStick | kStick)) {
            result = HitTest(f, block.point, RECT{ix, F, ix, zeroY}, block.lineIndex);
        } else if (f & kLineStick) {
            result = HitTest(f, block.point, RECT{ix, F, ix, zeroY}, block.lineIndex);
            // The join to the previous bar is tried only when the stick itself gave 0, so a stick
            // hit or a result of 2 is kept.
            if (result == 0 && previousY != -1)
                result = HitTest(f, block.point, RECT{pixel::ClampTrunc(previousX), previousY, ix, F}, block.lineIndex);
        } else if (previousY != -1) {
            if (f & (kCrossDot | kCircleDot | kPointDot))
                result = HitTest(f, block.point, RECT{ix, F, -1, -1}, block.lineIndex);
            else
                result = HitTest(f, block.point, RECT{pixel::ClampTrunc(previousX), previousY, ix, F}, block.lineIndex);
        }
        // The previous point is updated after the tests, since they need the old one.
        previousY = F;
        previousX = x;
        // A result of 2 stops the search with no bar and leaves the hit code alone. With kNoSelect
        // a hit still returns its bar, but the line is not made the current hit.
        if (result == 2) return -1;
        if (result == 1) {
            if (!(f & kNoSelect)) SetHitCode(block.lineIndex);
            return bar;
        }
    }
    return -1;
}
