// K-line bars in six styles, the colour bars and signal marks of other
// indicators on them, the labels of the extreme bars, and the bars' hit test.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/EnvItems.h"
#include "app/OutputLine.h"
#include "app/ui/ImageListItem.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "controls/EnvironmentPainting.h"
#include "chart/painter/PixelMath.h"
#include "formula/DataSourceRecords.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Puts the smaller row on top whichever way the bar went. The drawing code relies on it: the close
// of a rising bar is at body.top, that of a falling bar at body.bottom.
RECT Normalised(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The sign of close - previous close; the bar's own close stands in for a
// missing previous bar; 0 when the close is 0.
int CompareCloses(const BarRecord* previous, const BarRecord& bar) {
    if (bar.m_nClose == 0) return 0;
    const int32_t prev = previous ? previous->m_nClose : bar.m_nClose;
    return bar.m_nClose > prev ? 1 : bar.m_nClose < prev ? -1 : 0;
}

void DrawImage(CDC* dc, int image, int x, int y, UINT style) {
    if (CImageList* list = chartenv::ImageList()) DrawImageListItem(list, dc, image, x, y, style, RECT{});
}

}  // namespace

// Takes each bar from values to plot offsets with TryValueToY, then to pixels with DataToPixel,
// and hands it to DrawKLineBar. Some styles build on the bar before, through the last close or the
// tower block in the draw state, so the bars have to be drawn in ascending order.
void CChartPainterEx::DrawKLineBars(const KLineBlock& block) {
    if (!m_pDC || !block.bars || !block.positions || block.positionCount <= 0 || block.first < 0 || block.count <= 0)
        return;
    // A signal of this paint never links to an anchor left from the last one.
    m_nLastSignal = -1;
    KLineDrawState localState;
    KLineDrawState& state = block.state ? *block.state : localState;
    CPen risePen, fallPen;
    MakePen(risePen, block.risePen);
    MakePen(fallPen, block.fallPen);
    CBrush riseBrush(ColorOf(block.riseFill)), fallBrush(ColorOf(block.fallFill));
    CPen* oldPen = m_pDC->SelectObject(&risePen);
    CBrush* oldBrush = m_pDC->SelectObject(&riseBrush);
    const ExtremeRecord* lowest = nullptr;
    const ExtremeRecord* highest = nullptr;
    // Flag 0x2000 leaves out the labels of the extreme bars and, through the cleared group below,
    // whatever the other indicators of the group would draw on the bars.
    if (!(state.flags & 0x2000)) {
        lowest = GetExtremeRecord(0);
        highest = GetExtremeRecord(1);
    }
    KLineBlock pass = block;
    if (state.flags & 0x2000) pass.group = nullptr;
    // No real body has these coordinates, so the first bar is not mistaken for a repeat.
    RECT previousBody{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    bool lowDone = false, highDone = false, rising = true;
    double lastMark = 0.0;
    const int w = block.barWidth;
    // The nearest of three limits ends the loop: 120 bars, first 100, count 50 and 40 positions
    // give min(120, 140) = 120.
    const int end = std::min(block.barCount, block.first + std::min(block.count, block.positionCount));
    for (int bar = block.first; bar < end; ++bar) {
        const BarRecord& b = block.bars[bar];
        const int32_t date = static_cast<int32_t>(b.m_dwDate);
        // Positions are counted from the first visible bar, while bars are counted from the start
        // of the data.
        float fx = block.positions[bar - block.first].x;
        // IsValidFloat refuses only the missing-value markers, so infinity and NaN need the
        // separate isfinite test.
        if (!IsValidInt(&date) || !IsValidInt(&b.m_nClose) || !std::isfinite(fx) || !IsValidFloat(&fx)) continue;
        int highY, lowY, openY, closeY;
        if (!TryValueToY(b.m_nHigh, highY) || !TryValueToY(b.m_nLow, lowY) || !TryValueToY(b.m_nOpen, openY) ||
            !TryValueToY(b.m_nClose, closeY))
            continue;
        // Positions are in pixels, but DataToPixel adds the plot's left edge itself, so it is
        // taken off first.
        const double x = fx - m_nLeft;
        // Selection marks sit on the highs, more than a tenth of the plot width apart: over 80
        // pixels in a plot of 800.
        if (IsHitCode(kKLineHitCode)) DrawMarkIfSpaced(x, highY, lastMark, m_nWidth / 10);
        const POINT high = DataToPixel(x, highY), low = DataToPixel(x, lowY);
        const RECT body = Normalised(DataToPixel(x - w / 2, openY), DataToPixel(x + w / 2, closeY));
        int highRow = high.y, lowRow = low.y;
        // When many bars share few pixels, a bar whose body covers the same pixels as the last one
        // drawn is skipped, with its wick and marks. The extreme labels below stay outside this
        // check, so a skipped bar can still be labelled.
        if (!SameRect(body, previousBody)) {
            rising = ::IsBarUp(block.bars, block.barCount, bar);
            int cell = body.right - body.left;
            if (state.style == kStyleCircleCross) {
                if (cell > 0) {
                    // The symbols sit on a grid that starts at the row of the axis maximum, so
                    // they line up from bar to bar. With the grid at 101, cell 10, high at 125 and
                    // low at 158, row stops at 131 and cells is 2. That gives highRow 126 and
                    // lowRow 156, from which DrawBarInStyle places four symbols centred on 131,
                    // 141, 151 and 161.
                    int row = DataToPixel(x, ValueToY(m_dMax)).y;
                    while (row < high.y) row += cell;
                    const int cells = std::max(0, (low.y - row) / cell);
                    highRow = row - cell / 2;
                    lowRow = cell * (cells + 1) + row - cell / 2;
                }
                // This style goes by close against previous close, not by open and close. An
                // unchanged close counts as falling, and so does the first bar.
                rising = CompareCloses(bar > 0 ? &block.bars[bar - 1] : nullptr, b) > 0;
            }
            DrawKLineBar(pass, block.bars, bar, high.x, highRow, lowRow, body, rising, &risePen, &riseBrush,
                         &fallPen, &fallBrush, cell);
            previousBody = body;
        }
        const int px = high.x;
        if (lowest && lowest->m_nBar == bar && !lowDone) {
            // DrawExtremeLabel needs the bar's own pen to extend the line in the close-line style.
            state.barPen = rising ? &risePen : &fallPen;
            DrawExtremeLabel(state, px, low.y, lowest->m_dValue);
            lowDone = true;
        }
        if (highest && highest->m_nBar == bar && !highDone) {
            state.barPen = rising ? &risePen : &fallPen;
            DrawExtremeLabel(state, px, high.y, highest->m_dValue);
            highDone = true;
        }
    }
    // The pointer refers to pens that are local to this method, and the caller's state outlives
    // them.
    state.barPen = nullptr;
    // The old objects go back before the local pens and brushes are destroyed, because GDI objects
    // must not be deleted while selected.
    m_pDC->SelectObject(oldPen);
    m_pDC->SelectObject(oldBrush);
}

void CChartPainterEx::DrawKLineBar(const KLineBlock& block, const BarRecord* bars, int bar, int x, int highRow,
                                   int lowRow, RECT body, bool rising, CPen* risePen, CBrush* riseBrush,
                                   CPen* fallPen, CBrush* fallBrush, int cell) {
    KLineDrawState localState;
    KLineDrawState& state = block.state ? *block.state : localState;
    const BarRecord& b = bars[bar];
    bool colourBars = false, drawn = false;
    // A group with a single figure has no other indicator to contribute, so the scan is left out.
    if (block.group && block.group->GetCount() > 1) {
        for (int i = 0; i < block.group->GetCount(); ++i) {
            IPainterOwner* figure = block.group->GetFigureAt(i);
            IPainterIndicator* indicator = figure ? figure->GetIndicator() : nullptr;
            if (!indicator || indicator->IsSuppressed()) continue;
            const DWORD kind = indicator->GetKindWord();
            if (kind & kIndicatorPlain) continue;
            // Set before the lines are looked at. An indicator that colours bars therefore
            // replaces the normal colours even on bars where it has no value.
            if (kind & kIndicatorColorBars) colourBars = true;
            for (int n = 0; n < indicator->GetLineCount(); ++n) {
                COutputLine* line = indicator->GetLine(n);
                // A line may hold fewer values than there are bars, so the index is checked
                // against its own count.
                if (!line || !line->TestFlags(linestyle::kShown) || !line->GetValues() || bar >= line->GetCount())
                    continue;
                const double v = line->GetValues()[bar].GetValue();
                // 0 and the missing-value markers mean no signal on this bar.
                if (v == 0.0 || !IsValidDouble(v)) continue;
                if (kind & kIndicatorCondition) {
                    // The mark bit is the one HitTest sets when the image strip under the bar is
                    // hit; it switches the image to style 3.
                    DrawImage(m_pDC, 22, x - 1, lowRow + 1, (kind & kMarkCondition) ? 3 : 1);
                } else if (kind & kIndicatorTradingSystem) {
                    CFont* old = m_pDC->SelectObject(GetFont(12));
                    m_pDC->SetTextColor(line->m_LineAttr.color);
                    const UINT style = (kind & kMarkTradingSystem) ? 3 : 1;
                    // Only a line named EXITLONG, in any letter case, gets the sell mark above the
                    // bar. Every other line of a trading system gets the buy mark below it.
                    if (line->m_strName.CompareNoCase("EXITLONG") == 0) {
                        m_pDC->TextOut(x - 7, highRow - 34, CString("卖"));
                        DrawImage(m_pDC, 84, x - 9, highRow - 17, style);
                    } else {
                        m_pDC->TextOut(x - 6, lowRow + 17, CString("买"));
                        DrawImage(m_pDC, 24, x - 6, lowRow + 2, style);
                    }
                    if (old) m_pDC->SelectObject(old);
                } else if (kind & kIndicatorColorBars) {
                    CPen pen;
                    MakePen(pen, &line->m_LineAttr);
                    CBrush brush(line->m_LineAttr.color);
                    CPen* op = m_pDC->SelectObject(&pen);
                    CBrush* ob = m_pDC->SelectObject(&brush);
                    // The line's pen is passed for rising and falling too, because the
                    // circle-cross and tower styles pick from those two and would otherwise ignore
                    // the line's colour.
                    DrawBarInStyle(state, x, highRow, lowRow, body, b.m_dwVolume, rising, &pen, &brush, &pen, &pen,
                                   cell);
                    m_pDC->SelectObject(op);
                    m_pDC->SelectObject(ob);
                    drawn = true;
                }
            }
        }
    }
    if (!colourBars) {
        DrawBarInStyle(state, x, highRow, lowRow, body, b.m_dwVolume, rising, rising ? risePen : fallPen,
                       rising ? riseBrush : fallBrush, risePen, fallPen, cell);
    } else if (!drawn) {
        // Reached when an indicator colours bars but drew nothing on this one. The circle-cross
        // style keeps its two colours; the other styles use the falling colours for both
        // directions.
        if (state.style == kStyleCircleCross)
            DrawBarInStyle(state, x, highRow, lowRow, body, b.m_dwVolume, rising, rising ? risePen : fallPen,
                           rising ? riseBrush : fallBrush, risePen, fallPen, cell);
        else
            DrawBarInStyle(state, x, highRow, lowRow, body, b.m_dwVolume, rising, fallPen, fallBrush, fallPen,
                           fallPen, cell);
    }
    // Negative flags, that is the top bit set, turn the signal marks off.
    if (state.flags >= 0) DrawSignalMarks(x, m_nBottom, RECT{body.left, highRow, body.right, lowRow}, b);
}

void CChartPainterEx::DrawBarInStyle(KLineDrawState& state, int x, int highRow, int lowRow, RECT body,
                                     double volume, bool rising, CPen* pen, CBrush* brush, CPen* risePen,
                                     CPen* fallPen, int cell) {
    CDC* dc = m_pDC;
    CPen* oldPen = dc->SelectObject(pen);
    CBrush* oldBrush = dc->SelectObject(brush);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    switch (state.style) {
        case kStyleOhlc:
            line(x, highRow, x, lowRow);
            // The tick on the left is the open and the one on the right the close. As the body is
            // sorted, a rising bar opens at its bottom row and closes at its top row.
            if (rising) {
                line(body.left, body.bottom, x, body.bottom);
                line(x, body.top, body.right, body.top);
            } else {
                line(body.left, body.top, x, body.top);
                line(x, body.bottom, body.right, body.bottom);
            }
            break;
        case kStyleCompressed: {
            line(x, highRow, x, body.top);
            line(x, lowRow, x, body.bottom);
            int h;
            // The width of the box is the bar's share of the total volume. In a plot of 800, a bar
            // with 5% of the total gets h = 20, a box 40 pixels wide around x.
            if (pixel::Trunc(m_nWidth * volume / state.volumeTotal / 2, h)) DrawRectOutline(x - h, body.top, x + h, body.bottom);
            break;
        }
        case kStyleCloseLine: {
            const POINT close{x, rising ? body.top : body.bottom};
            // (-1, -1) means there is no earlier close, so the first bar only places the pen.
            if (state.lastClose.x == -1 && state.lastClose.y == -1) dc->MoveTo(close);
            else line(state.lastClose.x, state.lastClose.y, close.x, close.y);
            state.lastClose = close;
            break;
        }
        case kStyleCircleCross: {
            const int h = cell / 2;
            // A cell of 0 or 1 leaves no radius to draw with. The plain line takes its place, and
            // leaving here also keeps a zero cell out of the division below.
            if (h < 1) {
                line(x, highRow, x, lowRow);
                break;
            }
            const int n = std::abs(lowRow - highRow) / cell + 1;
            // The direction selects the pen here, in place of the one selected at the top. The
            // final SelectObject still restores the caller's pen.
            dc->SelectObject(rising ? risePen : fallPen);
            for (int i = 0; i < n; ++i) {
                const int y = highRow + h + i * cell;
                if (rising) DrawCross(POINT{x, y}, h);
                else DrawCircle(x, y, h);
            }
            break;
        }
        case kStyleTower:
            DrawTowerBar(state, x, body, rising, rising ? body.top : body.bottom, risePen, fallPen);
            break;
        default: {
            const RECT shaded{body.left + 2, body.top, body.right + 2, body.bottom + 2};
            // The body's colour is read from the pen rather than from the brush, so both callers
            // must pass a pen in the colour they want.
            LOGPEN lp = pen->GetLogPen();
            ::DrawShadedBar(dc, shaded, 2, static_cast<float>(lp.lopnColor), 0);
            line(x, highRow, x, lowRow);
            break;
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// Rows grow downward: T is the reference block's top row, B its bottom row.
void CChartPainterEx::DrawTowerBar(KLineDrawState& state, int x, RECT body, bool rising, int closeRow,
                                   CPen* risePen, CPen* fallPen) {
    CDC* dc = m_pDC;
    auto box = [&](CPen* pen, int top, int bottom) {
        CPen* old = dc->SelectObject(pen);
        DrawRectOutline(body.left, std::min(top, bottom), body.right, std::max(top, bottom));
        dc->SelectObject(old);
    };
    int& T = state.towerTop;
    int& B = state.towerBottom;
    // -1 means no tower has been started: the first bar only sets the direction and the reference
    // block and draws nothing.
    if (state.towerDir == -1) {
        state.towerDir = rising ? 1 : 0;
        T = body.top;
        B = body.bottom;
        return;
    }
    if (state.towerDir == 1) {
        if (rising) {
            box(risePen, body.top, body.bottom);
            T = body.top, B = body.bottom;
        } else if (closeRow < B) {
            // A falling bar that closes inside the rising block does not turn the tower. With T
            // 100, B 120 and a close at row 110, rows 100 to 110 are drawn in the rising pen and
            // become the new block.
            box(risePen, T, closeRow);
            const int top = std::min(T, closeRow), bottom = std::max(T, closeRow);
            T = top, B = bottom;
        } else if (closeRow > B) {
            // A close below the block turns the tower. With T 100, B 120 and a close at row 130,
            // rows 100 to 120 are drawn rising and 121 to 130 falling, and the block becomes 100
            // to 130. A close exactly on B draws nothing and changes nothing.
            box(risePen, T, B);
            box(fallPen, B + 1, closeRow);
            state.towerDir = 0;
            const int top = std::min(T, closeRow), bottom = std::max(T, closeRow);
            T = top, B = bottom;
        }
        return;
    }
    // The mirror image for a falling tower, where the block's top is the edge to break: with T
    // 100, B 120 and a close at row 90, rows 100 to 120 are drawn falling and 90 to 99 rising, and
    // the tower turns upward.
    if (!rising) {
        box(fallPen, body.top, body.bottom);
        T = body.top, B = body.bottom;
    } else if (closeRow > T) {
        box(fallPen, closeRow, B);
        const int top = std::min(closeRow, B), bottom = std::max(closeRow, B);
        T = top, B = bottom;
    } else if (closeRow < T) {
        box(fallPen, T, B);
        box(risePen, closeRow, T - 1);
        state.towerDir = 1;
        const int top = std::min(closeRow, B), bottom = std::max(closeRow, B);
        T = top, B = bottom;
    }
}

void CChartPainterEx::DrawExtremeLabel(KLineDrawState& state, int x, int row, double value) {
    if (!m_pOwner || (m_pOwner->GetStateBits() & kFigureNoExtremeLabels) || !m_pDC) return;
    CDC* dc = m_pDC;
    CFont* oldFont = dc->SelectObject(GetFont(12));
    SetTextAlign(0, 4);
    const bool highlight = chartenv::TestOption(chartenv::kOptionHighlightLabels);
    const CLineAttr* background = chartenv::Color(chartenv::kBackground);
    const COLORREF inverse = background ? background->GetInverseColor() : RGB(255, 255, 255);
    dc->SetTextColor(highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : inverse);
    CPen pen(background ? background->style : PS_SOLID, background ? background->width : 1, inverse);
    CString text;
    FormatValue(m_nValueDecimals, text, m_nValueDivisor ? value / m_nValueDivisor : value);
    const CSize size = dc->GetTextExtent(text);
    int labelRow = row;
    // Moves the label half a text height inside the plot when it is too near an edge. With the top
    // at 100 and a text height of 16, row 105 becomes 108, so the highlight box centred on it
    // starts at row 100.
    if (labelRow < m_nTop + size.cy) labelRow = m_nTop + size.cy / 2;
    else if (labelRow > m_nBottom - size.cy) labelRow = m_nBottom - size.cy / 2;
    int labelX = x;
    bool moved = false;
    // With the right edge at 800, a text 40 wide and x at 770, labelX becomes 755 and the leader
    // ends at 760. The later shift by the text width puts the text at 720 to 760, so it ends where
    // the leader does.
    if (labelX + 5 + size.cx > m_nRight) {
        labelX = m_nRight - size.cx - 5;
        moved = true;
    }
    // The close line does not reach the bar's high or low. This stroke starts at the current pen
    // position, so it has to come before the MoveTo below.
    if (state.style == kStyleCloseLine && state.barPen) {
        CPen* old = dc->SelectObject(state.barPen);
        dc->LineTo(x, row);
        dc->SelectObject(old);
    }
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(x, row);
    dc->LineTo(labelX + 5, labelRow);
    DrawShape(x, row, 1, 2);
    if (moved) labelX -= size.cx;
    if (highlight) {
        RECT box{labelX + 5, labelRow - size.cy / 2, labelX + 5 + size.cx, labelRow - size.cy / 2 + size.cy};
        dc->FillSolidRect(&box, chartenv::ColorValue(chartenv::kHighlightBack));
    }
    DrawText(labelX + 5, labelRow, 0, text.GetString());
    dc->SelectObject(oldPen);
    if (oldFont) dc->SelectObject(oldFont);
}

int CChartPainterEx::HitTestKLineBars(const KLineBlock& block) {
    if (!block.bars || !block.positions || block.first < 0) return -1;
    int previousLeft = INT_MIN;
    // Here the range is limited by block.end, not by first plus count as in DrawKLineBars.
    const int end = std::min({block.end, block.barCount, block.first + block.positionCount});
    for (int bar = block.first; bar < end; ++bar) {
        const BarRecord& b = block.bars[bar];
        const int32_t date = static_cast<int32_t>(b.m_dwDate);
        float fx = block.positions[bar - block.first].x;
        if (!IsValidInt(&date) || !std::isfinite(fx) || !IsValidFloat(&fx)) continue;
        int openY, closeY;
        if (!TryValueToY(b.m_nOpen, openY) || !TryValueToY(b.m_nClose, closeY)) continue;
        const int left = pixel::ClampTrunc(fx - m_nLeft - block.barWidth / 2);
        // Of neighbouring bars that share a left pixel only the first is tested, so that is the
        // index a click there returns.
        if (left == previousLeft) continue;
        previousLeft = left;
        // The body as it is drawn, its last row and column included: a click
        // on the close of a falling bar or on a bar that opens at its close
        // hits it.
        const double x = fx - m_nLeft;
        RECT body = Normalised(DataToPixel(x - block.barWidth / 2, openY), DataToPixel(x + block.barWidth / 2, closeY));
        // HitTest leaves out the right and bottom edges of a rectangle. A body with open and close
        // both on row 50 becomes 50 to 51, and row 50 can be hit.
        body.right += 1;
        body.bottom += 1;
        const int r = CChartPainter::HitTest(block.flags, block.point, body, kKLineHitCode);
        // Flags that make HitTest return 2 do so for every bar, so the search ends at once without
        // a hit.
        if (r == 2) return -1;
        if (r == 1) {
            // With 0x4000 the bar is still returned, but the stored hit code stays unchanged.
            if (!(block.flags & 0x4000)) SetHitCode(kKLineHitCode);
            return bar;
        }
    }
    return -1;
}
