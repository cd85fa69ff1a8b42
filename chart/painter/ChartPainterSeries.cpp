// Series drawn in plot offsets: volume sticks, centred sticks, value lines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/EnvItems.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/PixelMath.h"
#include "platform/ui/Dc.h"

namespace {

// Unlike a bounds-checked lookup, this reads positions[i] directly, so the array must hold at
// least as many entries as the block's count.
bool ValidPosition(const BarPosition* positions, int i, float& x) {
    x = positions[i].x;
    return std::isfinite(x) && CChartPainter::IsValidFloat(&x);
}

}  // namespace

void CChartPainterEx::DrawTickVolumeSticks(const VolumeSticksBlock& block) { DrawVolumeSticksFrom(block, true); }
void CChartPainterEx::DrawVolumeSticks(const VolumeSticksBlock& block) { DrawVolumeSticksFrom(block, false); }

// Each stick's height is its volume's share of the range, and its pen follows the price against
// the entry before. Requiring minimum below maximum keeps the division below away from zero.
void CChartPainterEx::DrawVolumeSticksFrom(const VolumeSticksBlock& block, bool slots) {
    if (!m_pDC || !(block.minimum < block.maximum) || !block.volumes || !block.positions || block.count <= 0) return;
    CPen rise, fall;
    MakePen(rise, block.risePen);
    MakePen(fall, block.fallPen);
    CPen* old = m_pDC->SelectObject(&rise);
    CPen* current = &rise;
    // The 10-byte price slots leave every other price unaligned: read by copy.
    const BYTE* prices = slots ? reinterpret_cast<const BYTE*>(block.priceSlots) : reinterpret_cast<const BYTE*>(block.prices);
    const size_t stride = slots ? sizeof(PriceSlot) : sizeof(int32_t);
    auto price = [&](int i) {
        int32_t value;
        std::memcpy(&value, prices + static_cast<size_t>(i) * stride, sizeof value);
        return value;
    };
    for (int i = 0; i < block.count; ++i) {
        float x;
        if (!ValidPosition(block.positions, i, x)) continue;
        // The first stick, an unchanged price and a block without prices all use the rise pen. The
        // comparison takes entry i - 1 even if that one was not drawn.
        if (i > 0 && prices) {
            CPen* want = price(i) < price(i - 1) ? &fall : &rise;
            if (want != current) m_pDC->SelectObject(current = want);
        }
        const double v = block.volumes[i];
        if (v == block.minimum) continue;
        int c;
        // With a height of 200, a range of 0 to 1000 and a volume of 250, the sum is 50.5, which
        // cuts to 50, so the stick runs from 1 to 49. The 0.5 turns truncation into rounding.
        if (!pixel::Trunc(m_nHeight * (v - block.minimum) / (block.maximum - block.minimum) + 0.5, c)) continue;
        MoveToData(x - m_nLeft, 1);
        LineToData(x - m_nLeft, c - 1);
    }
    m_pDC->SelectObject(old);
}

void CChartPainterEx::DrawCentredSticks(CentredSticksBlock& block) {
    if (!m_pDC) return;
    // The centre is handed back through the block, and is set before the data checks so that the
    // caller gets it even when there is nothing to draw. With m_nTop at 40 and a height of 200 it
    // is 140.
    block.centre = m_nYMajor != 0 ? m_nTop + m_nHeight / 2 : m_nTop;
    if (!block.values || !block.positions) return;
    CPen rise, fall;
    MakePen(rise, block.risePen);
    MakePen(fall, block.fallPen);
    CPen* old = m_pDC->SelectObject(&rise);
    for (int i = 0; i < block.count; ++i) {
        const int32_t v = block.values[i];
        if (!IsValidInt(&v)) continue;
        // The scale is a divisor, so zero ends the loop before the division.
        if (block.scale == 0.0) break;
        float fx;
        if (!ValidPosition(block.positions, i, fx) || v == 0) continue;
        // m_nLeft is not subtracted here, because these sticks go straight to the device context
        // and not through MoveToData.
        const int x = pixel::ClampTrunc(fx);
        int d;
        if (!pixel::Trunc(m_nHeight * v / block.scale + 0.5, d)) continue;
        m_pDC->MoveTo(x, block.centre);
        m_pDC->SelectObject(v > 0 ? &rise : &fall);
        // With a height of 200, a value of 25 and a scale of 100, d is 50, so from a centre of 140
        // the line goes to 89. The extra 1 makes up for the last pixel, which GDI's LineTo does
        // not draw.
        m_pDC->LineTo(x, v > 0 ? block.centre - d - 1 : block.centre - d + 1);
    }
    m_pDC->SelectObject(old);
}

void CChartPainterEx::DrawTickLine(const ValueLineBlock& block) { DrawValueLineFrom(block, true); }
void CChartPainterEx::DrawValueLine(const ValueLineBlock& block) { DrawValueLineFrom(block, false); }

// Invalid values break the line: a segment joins two neighbouring valid
// values only.
void CChartPainterEx::DrawValueLineFrom(const ValueLineBlock& block, bool slots) {
    const int32_t* plain = block.values;
    if (!m_pDC || !block.positions || (slots ? !block.priceSlots : !plain) || block.count <= 0) return;
    CPen pen;
    MakePen(pen, block.pen);
    CPen* old = m_pDC->SelectObject(&pen);
    auto value = [&](int i) { return slots ? block.priceSlots[i].price : plain[i]; };
    bool havePrevious = false;
    double lastMark = 0.0;
    POINT last{};
    bool haveLast = false;
    for (int i = 0; i < block.count; ++i) {
        const int32_t v = value(i);
        if (!IsValidInt(&v)) {
            havePrevious = false;
            continue;
        }
        // A flat range would divide by zero, and it is the same for every entry, so the loop ends
        // at once.
        if (block.maximum == block.minimum) break;
        float fx;
        int y;
        if (!ValidPosition(block.positions, i, fx) ||
            !pixel::Trunc(m_nHeight * (v - block.minimum) / (block.maximum - block.minimum), y)) {
            havePrevious = false;
            continue;
        }
        const double x = fx - m_nLeft;
        if (havePrevious) {
            LineToData(x, y);
            // A previous slot that carries information gets its mark at the plot top.
            if (slots && (block.priceSlots[i - 1].flags & 0x1)) DrawShape(DataToPixel(x, y).x, m_nTop, 8192, 10);
            if (slots && block.selectionMarks) DrawMarkIfSpaced(x, y, lastMark, m_nWidth / 10);
            // Drawing a mark may move the device context's current position, and the next segment
            // starts from there, so it is put back on this point.
            m_pDC->MoveTo(DataToPixel(x, y));
        } else {
            MoveToData(x, y);
        }
        havePrevious = true;
        // Unlike havePrevious, this is not cleared by a gap, so the extension below starts at the
        // last valid point even when invalid values follow it.
        haveLast = true;
        last = POINT{static_cast<LONG>(x), y};
    }
    // The final segment stops at the plot's right edge.
    if ((block.seriesFlags & 0x20000000) && haveLast) {
        MoveToData(last.x, last.y);
        LineToData(m_nRight - m_nLeft, last.y);
    }
    m_pDC->SelectObject(old);
}
