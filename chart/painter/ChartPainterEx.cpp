/*
 * Converts between plot offsets and pixels, and draws and hit-tests through that conversion.
 * SetDataWindow fixes the corner and the units per pixel that the conversions read, so it has to
 * run first, and again when the plot size changes. Converted points then go to the device context
 * or to the base class.
 */
#include "chart/painter/ChartPainterEx.h"

#include "chart/painter/PixelMath.h"
#include "platform/ui/Dc.h"

void CChartPainterEx::SetDataWindow(double x1, double y1, double x2, double y2) {
    m_dDataLeft = x1;
    m_dDataBottom = y1;
    m_dDataRight = x2;
    m_dDataTop = y2;
    // A plot without width or height gets a scale of 0, which DataToPixel checks for before it
    // divides.
    m_dXPerPixel = m_nWidth ? (m_dDataRight - m_dDataLeft) / m_nWidth : 0.0;
    m_dYPerPixel = m_nHeight ? (m_dDataTop - m_dDataBottom) / m_nHeight : 0.0;
}

int CChartPainterEx::HitTest(DWORD flags, POINT point, RECT shape, int hitCode) {
    auto convert = [this](LONG& x, LONG& y) {
        const POINT p = DataToPixelF(static_cast<float>(x), static_cast<float>(y));
        if (x != -1) x = p.x;
        if (y != -1) y = p.y;
    };
    convert(shape.left, shape.top);
    convert(shape.right, shape.bottom);
    return CChartPainter::HitTest(flags, point, shape, hitCode);
}

void CChartPainterEx::PixelToData(POINT point, float& x, float& y) const {
    x = static_cast<float>((point.x - m_nLeft) * m_dXPerPixel + m_dDataLeft);
    y = static_cast<float>((m_nBottom - point.y) * m_dYPerPixel + m_dDataBottom);
}

void CChartPainterEx::MoveToData(double x, double y) {
    if (!m_pDC) return;
    m_pDC->MoveTo(DataToPixel(x, y));
}

void CChartPainterEx::LineToData(double x, double y) {
    if (!m_pDC) return;
    m_pDC->LineTo(DataToPixel(x, y));
}

void CChartPainterEx::DrawShapeAtData(double x, double y, int kind, double size) {
    const POINT p = DataToPixel(x, y);
    DrawShape(p.x, p.y, kind, size);
}

int CChartPainterEx::DrawMarkIfSpaced(double x, double y, double& last, double spacing) {
    // Written as a negation so that a NaN x is refused too.
    if (!(x - last > spacing)) return 0;
    DrawShapeAtData(x, y, 2048, 6);
    last = x;
    return 1;
}
