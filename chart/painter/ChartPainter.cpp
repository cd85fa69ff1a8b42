/*
 * Turns the rectangle given to a figure into an area, margins and a plot rectangle, and draws
 * lines, shapes, labels and title rows into them. Margin sizes are measured in the fonts, masked
 * by the option flags and then read by SetRect, so margins and the data window must be set before
 * SetRect is called. BeginDraw stores the device context that the drawing methods here work on and
 * EndDraw drops it; outside that pair they return without drawing. Primitives given no colour item
 * use the pen and brush already selected. DrawText places text by the alignment last set, so the
 * methods that call it set the alignment first.
 */
#include "chart/painter/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/EnvItems.h"
#include "chart/painter/ChartEnvironment.h"
#include "controls/EnvironmentPainting.h"
#include "chart/painter/PixelMath.h"
#include "chart/painter/TitleFit.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

using namespace painterflag;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Selects an object for the lifetime of the guard.
template <class T>
struct Selected {
    CDC* dc;
    T* previous;
    Selected(CDC* d, T* obj) : dc(d), previous(d->SelectObject(obj)) {}
    ~Selected() {
        if (previous) dc->SelectObject(previous);
    }
};

}  // namespace

CChartPainter::CChartPainter(IPainterOwner* owner) {
    Init();
    // Must follow Init, which sets the owner to null.
    m_pOwner = owner;
}

CChartPainter::~CChartPainter() = default;

// Returns a reference to one static description, so a change made through it is seen by every
// later caller. Code that needs a particular height sets it just before creating its font.
LOGFONT& CChartPainter::SharedFont() {
    static LOGFONT font = [] {
        LOGFONT lf{};
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = 1;
        gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, "宋体");
        return lf;
    }();
    return font;
}

// Resets ranges, scales, margins, flags and colour items. The data window, text alignment, axis
// type, grid divisions and device context are not touched: at construction they get their member
// initialisers, and on a later call they keep their current values.
void CChartPainter::Init() {
    m_pOwner = nullptr;
    m_pFigureList = nullptr;
    m_pFigureGroups = nullptr;
    m_rcArea = m_rcFull = m_rcPlot = RECT{};
    m_dFracLeft = m_dFracTop = 0.0;
    m_dFracRight = m_dFracBottom = 1.0;
    m_pBackColor = EnvColor(chartenv::kChartBackground);
    m_pGridVertColor = EnvColor(chartenv::kGridVert);
    m_pGridHorzColor = EnvColor(chartenv::kGridHorz);
    m_pFrameColor = EnvColor(chartenv::kFrame);
    m_pScaleLineColor = EnvColor(chartenv::kScaleLine);
    m_pAxisTextColor = EnvColor(chartenv::kAxisText);
    m_pTitleColor = EnvColor(chartenv::kTitle);
    m_dXStart = m_dXEnd = m_dXFirstBar = 0.0;
    m_dXAux = 1.0;
    m_nXDivisor = 1;
    m_nXDecimals = m_nXAuxInt = 0;
    m_dMin = m_dMax = m_dBaseValue = 0.0;
    m_dRangeAux = 1.0;
    m_nValueDivisor = 1;
    m_nValueDecimals = m_nRangeAuxInt = 0;
    SetLabelGaps(3, 3, 3, 4);
    m_marginSpec[0] = {66, 45, 70};
    m_marginSpec[1] = {20, 20, 30};
    m_marginSpec[2] = {50, 35, 60};
    m_marginSpec[3] = {23, 20, 30};
    // Has to come before SetMargins, which reads the flags. The initial flags enable only the left
    // and right margins, so the margins start as 66, 0, 50, 0.
    m_dwFlags = kInitial;
    SetMargins(m_marginSpec[0].size, m_marginSpec[1].size, m_marginSpec[2].size, m_marginSpec[3].size);
    m_rcSelection = RECT{};
    m_nHitCode = -1;
    m_nLastSignal = -1;
}

// ---- colour items -----------------------------------------------------------

CLineAttr* CChartPainter::EnvColor(SHORT id) { return chartenv::Color(id); }

// A missing item gives colour 0, black; MakePen likewise falls back to a solid black pen one pixel
// wide.
COLORREF CChartPainter::ColorOf(const CLineAttr* item) { return item ? item->color : 0; }

void CChartPainter::MakePen(CPen& pen, const CLineAttr* item) {
    if (item) pen.CreatePen(item->style, item->width, item->color);
    else pen.CreatePen(PS_SOLID, 1, 0);
}

// ---- set-up -----------------------------------------------------------------

void CChartPainter::SetRect(const RECT& rect) {
    // Works from the outside in: the area is cut from the full rectangle, the plot from the area,
    // and the cached edges and scales from the plot. None of these follow later changes to
    // fractions, margins or data window until SetRect runs again.
    m_rcFull = rect;
    CalcArea(rect.left, rect.top, rect.right, rect.bottom);
    m_rcPlot = RECT{m_rcArea.left + m_rcMargins.left, m_rcArea.top + m_rcMargins.top,
                    m_rcArea.right - m_rcMargins.right, m_rcArea.bottom - m_rcMargins.bottom};
    m_nLeft = m_rcPlot.left;
    m_nTop = m_rcPlot.top;
    m_nRight = m_rcPlot.right;
    m_nBottom = m_rcPlot.bottom;
    m_nWidth = m_nRight - m_nLeft;
    m_nHeight = m_nBottom - m_nTop;
    // Data units per pixel. A plot of zero width or height gets 0 instead of a division by zero; a
    // window from 0 to 200 over 400 pixels gives 0.5.
    m_dXPerPixel = m_nWidth ? (m_dDataRight - m_dDataLeft) / m_nWidth : 0.0;
    m_dYPerPixel = m_nHeight ? (m_dDataTop - m_dDataBottom) / m_nHeight : 0.0;
    m_nMinSide = std::min(m_nWidth, m_nHeight);
    // Only the vertical extent of the selection is set here; left and right keep their values.
    // With the area top at 100 and a top spec of 20 it runs from 101 to 119, even when the flags
    // leave the top margin at 0.
    m_rcSelection.top = m_rcArea.top + 1;
    m_rcSelection.bottom = m_rcArea.top + m_marginSpec[1].size - 1;
}

void CChartPainter::SetAreaFractions(double left, double top, double right, double bottom) {
    m_dFracLeft = left;
    m_dFracTop = top;
    m_dFracRight = right;
    m_dFracBottom = bottom;
}

// The near edges are measured from left and top, the far edges back from right and bottom. For a
// rectangle 0 to 201 high, a figure ending at fraction 0.5 and one starting there both get row
// 100, so they meet without a gap.
void CChartPainter::CalcArea(int left, int top, int right, int bottom) {
    const double w = static_cast<double>(right) - left, h = static_cast<double>(bottom) - top;
    m_rcArea = RECT{pixel::ClampTrunc(left + w * m_dFracLeft), pixel::ClampTrunc(top + h * m_dFracTop),
                    pixel::ClampTrunc(right - w * (1.0 - m_dFracRight)),
                    pixel::ClampTrunc(bottom - h * (1.0 - m_dFracBottom))};
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom; another index is ignored. The margins in
// force do not change until SetMargins or CalcMargins is called.
void CChartPainter::SetMarginSpec(const MarginSpec& spec, int side) {
    if (side >= 0 && side < 4) m_marginSpec[side] = spec;
}

// The pointer refers to the painter's own entry, so it shows later changes and must not outlive
// the painter. An index outside 0 to 3 gives null.
const MarginSpec* CChartPainter::GetMarginSpec(int side) const {
    return side >= 0 && side < 4 ? &m_marginSpec[side] : nullptr;
}

// A side whose flag is off gets 0 whatever size is passed, so changing a margin flag has no effect
// until the margins are set again.
void CChartPainter::SetMargins(int left, int top, int right, int bottom) {
    m_rcMargins.left = (m_dwFlags & kLeftMargin) ? left : 0;
    m_rcMargins.top = (m_dwFlags & kTopMargin) ? top : 0;
    m_rcMargins.right = (m_dwFlags & kRightMargin) ? right : 0;
    m_rcMargins.bottom = (m_dwFlags & kBottomMargin) ? bottom : 0;
}

void CChartPainter::MeasureMarginSpec(CDC* dc) {
    if (!dc) return;
    // Measures in the given font and puts the old one back; with a null font it measures in
    // whatever the context has selected.
    auto extent = [dc](CFont* font, const char* text) {
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
        if (old) dc->SelectObject(old);
        return size;
    };
    const CSize value = extent(GetFont(5), "999999.99");
    const CSize floating = extent(chartenv::Font(chartenv::kFontFloating), "+19990909 ");
    // The left margin must hold both the axis values and the floating label, so the wider one
    // decides, plus 4 pixels.
    m_marginSpec[0].size = std::max(value.cx, floating.cx) + 4;
    // A third of the text height is added as spacing: text 12 pixels high gives a row of 16.
    m_marginSpec[0].rowHeight = value.cy + value.cy / 3;
    m_marginSpec[2].size = extent(GetFont(5), "999.99%").cx;
    m_marginSpec[1].size = extent(GetFont(11), "测").cy + 4;
    m_marginSpec[3].size = extent(GetFont(4), "测").cy + 4;
    SetMargins(m_marginSpec[0].size, m_marginSpec[1].size, m_marginSpec[2].size, m_marginSpec[3].size);
}

// Applies the stored specs, after measuring them again if a context is given. Bit 0 of mode
// chooses the measured right margin over a fixed 70 pixels and a tighter label row: with a row
// height of 16, codeAndRow[1] becomes 17 with the bit set and 19 without. codeAndRow may be null,
// and its first element is not read here.
RECT CChartPainter::CalcMargins(int32_t codeAndRow[2], int mode, CDC* dc) {
    if (dc) MeasureMarginSpec(dc);
    m_rcMargins.left = (m_dwFlags & kLeftMargin) ? m_marginSpec[0].size : 0;
    if (codeAndRow) codeAndRow[1] = m_marginSpec[0].rowHeight + ((mode & 1) ? 1 : 3);
    // With the top margin flag set, the top keeps the value last given by SetMargins. Without it,
    // room is still made when a top label is to be shown.
    if (!(m_dwFlags & kTopMargin)) m_rcMargins.top = (m_dwFlags & kTopLabel) ? m_marginSpec[1].size : 0;
    m_rcMargins.right = (m_dwFlags & kRightMargin) ? ((mode & 1) ? m_marginSpec[2].size : 70) : 0;
    m_rcMargins.bottom = (m_dwFlags & kBottomMargin) ? m_marginSpec[3].size + 1 : 0;
    return m_rcMargins;
}

RECT CChartPainter::MeasureMargins(CDC* dc) {
    MeasureMarginSpec(dc);
    int32_t codeAndRow[2] = {0, 0};
    // The specs were measured just above, so a null context is passed to avoid doing it twice.
    // Mode 0 means the right margin, if enabled, is 70; the row height is discarded.
    return CalcMargins(codeAndRow, 0, nullptr);
}

// Keeps the tick total in step with the major divisions: 10 majors of 5 minor steps give 50 ticks.
void CChartPainter::SetXDivisions(int count) {
    m_nXMajor = count;
    m_nXTicks = count * m_nXMinorPerMajor;
}

void CChartPainter::SetYDivisions(int count) {
    m_nYMajor = count;
    m_nYTicks = count * m_nYMinorPerMajor;
}

void CChartPainter::SetLabelGaps(BYTE leftGap, BYTE topGap, BYTE rightGap, BYTE tickLength) {
    m_nLeftLabelGap = leftGap;
    m_nTopGap = topGap;
    m_nRightLabelGap = rightGap;
    m_nTickLength = tickLength;
}

// The range itself is stored as given, so a minimum of -1.0 is a real value here. The "keep" value
// applies from aux onwards, and a base equal to the "no value" number 2147483647 also leaves the
// old base in place.
void CChartPainter::SetValueRange(double min, double max, double aux, double base, int divisor, int decimals,
                                  int auxInt, int) {
    m_dMin = min;
    m_dMax = max;
    if (aux != -1.0) m_dRangeAux = aux;
    if (base != -1.0 && base != 2147483647.0) m_dBaseValue = base;
    if (divisor != -1) m_nValueDivisor = divisor;
    if (decimals != -1) m_nValueDecimals = decimals;
    if (auxInt != -1) m_nRangeAuxInt = auxInt;
}

// Each argument is kept or replaced on its own, so a scale value of exactly -1.0 cannot be set
// through this method.
void CChartPainter::SetScaleValues(double xStart, double xEnd, double xAux, double xFirstBar, int xDivisor,
                                   int xDecimals, int xAuxInt, int) {
    if (xStart != -1.0) m_dXStart = xStart;
    if (xEnd != -1.0) m_dXEnd = xEnd;
    if (xAux != -1.0) m_dXAux = xAux;
    if (xFirstBar != -1.0) m_dXFirstBar = xFirstBar;
    if (xDivisor != -1) m_nXDivisor = xDivisor;
    if (xDecimals != -1) m_nXDecimals = xDecimals;
    if (xAuxInt != -1) m_nXAuxInt = xAuxInt;
}

// A nonzero clear empties the list and ignores value, so a caller starts with one clearing call
// and then adds values one at a time.
void CChartPainter::SetScaleValue(double value, BOOL clear) {
    if (clear) m_arrScaleValues.clear();
    else m_arrScaleValues.push_back(value);
}

void CChartPainter::SetTextAlign(int horizontal, int vertical) {
    m_nTextAlignH = horizontal;
    m_nTextAlignV = vertical;
}

void CChartPainter::SetFigureLists(std::vector<IPainterOwner*>* figureList,
                                   std::vector<IFigureGroup*>* figureGroups) {
    m_pFigureList = figureList;
    m_pFigureGroups = figureGroups;
}

void CChartPainter::SetGridColorItems(CLineAttr* vertical, CLineAttr* horizontal) {
    m_pGridVertColor = vertical;
    m_pGridHorzColor = horizontal;
}

// ---- drawing frame ------------------------------------------------------------

void CChartPainter::BeginDraw(CDC* dc) {
    // Stored before the null test, so that a null context also replaces an earlier one and the
    // drawing methods do nothing.
    m_pDC = dc;
    if (!dc) return;
    m_nSavedBkMode = dc->SetBkMode(TRANSPARENT);
    if (m_dwFlags & kFillBackground) {
        CBrush brush(ColorOf(m_pBackColor));
        Selected<CBrush> sel(dc, &brush);
        // Fills the full rectangle, not just the area. It must precede the frame, which it would
        // otherwise paint over.
        dc->Rectangle(&m_rcFull);
    }
    if (m_dwFlags & kAreaFrame) DrawFrame(m_pFrameColor, 0);
}

// Restores the background mode saved by BeginDraw, so each EndDraw must pair with a BeginDraw on
// the same context. A second call in a row does nothing.
void CChartPainter::EndDraw() {
    if (m_pDC) m_pDC->SetBkMode(m_nSavedBkMode);
    m_pDC = nullptr;
}

void CChartPainter::DrawFrame(const CLineAttr* item, int inset) {
    if (!m_pDC) return;
    CPen pen;
    MakePen(pen, item);
    Selected<CPen> sel(m_pDC, &pen);
    DrawRectOutline(m_rcArea.left + inset, m_rcArea.top + inset, m_rcArea.right - inset, m_rcArea.bottom - inset);
}

// ---- primitives ---------------------------------------------------------------

void CChartPainter::DrawLine(int x1, int y1, int x2, int y2, int dotStep, const CLineAttr* item) {
    if (!m_pDC) return;
    // A positive dotStep selects dotted drawing, which needs an item for its colour; without one
    // nothing is drawn. A solid line without an item uses the pen already selected, which lets a
    // caller draw many lines with one pen.
    if (dotStep > 0) {
        if (item) DrawDottedLine(x1, y1, x2, y2, dotStep, item->color);
        return;
    }
    if (item) {
        CPen pen;
        MakePen(pen, item);
        Selected<CPen> sel(m_pDC, &pen);
        m_pDC->MoveTo(x1, y1);
        m_pDC->LineTo(x2, y2);
        return;
    }
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y2);
}

// Meant for horizontal and vertical lines: unless both y values are equal, the dots run straight
// down at x1 and x2 is ignored. The loops only count upwards, so the start must not exceed the
// end. From 0 to 10 with step 4, dots fall at 0, 4 and 8.
void CChartPainter::DrawDottedLine(int x1, int y1, int x2, int y2, int step, COLORREF color) {
    if (!m_pDC || step <= 0) return;
    if (y1 == y2)
        for (int x = x1; x <= x2; x += step) m_pDC->SetPixel(x, y1, color);
    else
        for (int y = y1; y <= y2; y += step) m_pDC->SetPixel(x1, y, color);
}

void CChartPainter::DrawRectOutline(int left, int top, int right, int bottom) {
    if (!m_pDC) return;
    m_pDC->MoveTo(left, top);
    m_pDC->LineTo(left, bottom);
    m_pDC->LineTo(right, bottom);
    m_pDC->LineTo(right, top);
    m_pDC->LineTo(left, top);
}

void CChartPainter::DrawCircle(int x, int y, int r) {
    // Equal start and end points make Arc draw the whole circle, without filling it as Ellipse
    // does in FillCircle.
    if (m_pDC) m_pDC->Arc(x - r, y - r, x + r, y + r, x, y + r, x, y + r);
}

void CChartPainter::FillCircle(int x, int y, int r) {
    if (m_pDC) m_pDC->Ellipse(x - r, y - r, x + r, y + r);
}

void CChartPainter::DrawCross(POINT p, int h) {
    if (!m_pDC) return;
    m_pDC->MoveTo(p.x - h, p.y - h);
    m_pDC->LineTo(p.x + h, p.y + h);
    m_pDC->MoveTo(p.x + h, p.y - h);
    m_pDC->LineTo(p.x - h, p.y + h);
}

// Kind is matched as a single value: although the values are powers of two, a combination of them
// draws nothing. Pens and brushes are those already selected. Size s is mostly a half extent, but
// kind 8 has a fixed radius of 2, and kind 8192 ignores both y and s and draws its image at the
// plot's top.
void CChartPainter::DrawShape(double x, double y, int kind, double s, const char* text) {
    if (!m_pDC) return;
    CDC* dc = m_pDC;
    auto T = pixel::ClampTrunc;
    auto line = [&](double ax, double ay, double bx, double by) {
        dc->MoveTo(T(ax), T(ay));
        dc->LineTo(T(bx), T(by));
    };
    auto polygon = [&](std::initializer_list<std::pair<double, double>> pts, bool fill) {
        std::vector<POINT> p;
        for (const auto& [px, py] : pts) p.push_back(POINT{T(px), T(py)});
        if (fill) {
            dc->Polygon(p.data(), static_cast<int>(p.size()));
        } else {
            // Polyline does not close its figure, so the first point is repeated; Polygon closes
            // it by itself.
            p.push_back(p.front());
            dc->Polyline(p.data(), static_cast<int>(p.size()));
        }
    };
    // Here t places an equilateral triangle of side 2s around the centre, d is the diagonal arm of
    // a cross with arm length s, and r3 is the height of a 60 degree arm. For s = 6, t is about
    // 3.46, so the upward triangle reaches 6.93 above y and 3.46 below.
    const double t = s * std::sqrt(3.0) / 3.0, d = s * std::sqrt(2.0) / 2.0, r3 = s * std::sqrt(3.0) / 2.0;
    switch (kind) {
        case 1:
            line(x - s, y, x + s, y);
            line(x, y - s, x, y + s);
            break;
        case 2:
            line(x + d, y - d, x - d, y + d);
            line(x - d, y - d, x + d, y + d);
            break;
        case 4:
            line(x - s, y, x + s, y);
            line(x - s / 2, y + r3, x + s / 2, y - r3);
            line(x - s / 2, y - r3, x + s / 2, y + r3);
            break;
        case 8: DrawCircle(T(x), T(y), 2); break;
        case 16: polygon({{x - s, y + t}, {x + s, y + t}, {x, y - 2 * t}}, false); break;
        case 32: polygon({{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}}, false); break;
        case 64: DrawRectOutline(T(x - s), T(y - s), T(x + s), T(y + s)); break;
        case 128: FillCircle(T(x), T(y), T(s)); break;
        case 256: polygon({{x - s, y + t}, {x + s, y + t}, {x, y - 2 * t}}, true); break;
        case 512: polygon({{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}}, true); break;
        case 1024: dc->Rectangle(T(x - s), T(y - s), T(x + s), T(y + s)); break;
        case 2048: {
            // The size is truncated apart from the position, so the square keeps the same width
            // wherever it lies. Inverting the same square twice restores the picture.
            const RECT r{T(x - s / 2), T(y - s / 2), T(x - s / 2) + T(s), T(y - s / 2) + T(s)};
            dc->InvertRect(&r);
            break;
        }
        // Points down but covers the same rows as kind 256, from y - 2t to y + t, so up and down
        // arrows line up in a row.
        case 4096: polygon({{x, y + t}, {x - s, y - 2 * t}, {x + s, y - 2 * t}}, true); break;
        case 8192:
            if (CImageList* list = chartenv::ImageList()) list->Draw(dc, 56, POINT{T(x) - 12, m_nTop}, ILD_TRANSPARENT);
            break;
        case 16384:
            if (text) dc->TextOut(T(x - s / 2), T(y - s / 2), CString(text));
            break;
        default: break;
    }
}

void CChartPainter::DrawShadedBar(int left, int top, int right, int bottom, const CLineAttr* item, DWORD flags) {
    if (!m_pDC) return;
    ::DrawShadedBar(m_pDC, RECT{left, top, right, bottom}, (flags & 0x8) ? 2 : 1, static_cast<float>(ColorOf(item)), 0);
}

BOOL CChartPainter::DrawText(int x, int y, double angle, const char* text, UINT, DWORD flags, int) {
    if (!m_pDC || !text) return FALSE;
    const int n = static_cast<int>(std::strlen(text));
    const CSize size = m_pDC->GetTextExtent(text, n);
    const double theta = angle * kPi / 180.0;
    // dx and dy are the distances from the text's start to its anchor, along and across the text.
    // They are turned by the angle because rows grow downwards: at 0 degrees, right and bottom
    // aligned text of 40 by 12 at (100, 50) starts at (60, 38); at 90 degrees it starts at (88,
    // 90). The angle moves only the start point; the slant of the letters comes from the selected
    // font.
    const double dx = m_nTextAlignH == 1 ? size.cx / 2.0 : m_nTextAlignH == 2 ? size.cx : 0.0;
    const double dy = m_nTextAlignV == 4 ? size.cy / 2.0 : m_nTextAlignV == 8 ? size.cy : 0.0;
    const int ax = pixel::ClampTrunc(x - dx * std::cos(theta) - dy * std::sin(theta));
    const int ay = pixel::ClampTrunc(y + dx * std::sin(theta) - dy * std::cos(theta));
    if (flags & 0x2) {
        CPen pen;
        MakePen(pen, EnvColor(chartenv::kFrame));
        Selected<CPen> sel(m_pDC, &pen);
        DrawRectOutline(ax, ay, ax + size.cx, ay + size.cy - 3);
    }
    return m_pDC->TextOut(ax, ay, text, n);
}

void CChartPainter::FormatValue(int decimals, CString& out, double value) {
    CString format;
    // Builds the real format first: 2 decimals give "%.2f", which prints 3.14159 as 3.14. Clamping
    // to 0 to 20 keeps a negative or huge count out of the format.
    format.Format("%%.%df", std::clamp(decimals, 0, 20));
    out.Format(format.GetString(), value);
    if (out.GetLength() > 0 && out[out.GetLength() - 1] == '.') out = out.Left(out.GetLength() - 1);
}

void CChartPainter::DrawEmphasisLine(int x1, int y1, int x2, int y2, int width, int style) {
    if (!m_pDC) return;
    CPen pen(style, width, chartenv::ColorValue(chartenv::kEmphasis));
    Selected<CPen> sel(m_pDC, &pen);
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y2);
}

// ---- title line -----------------------------------------------------------------

int CChartPainter::DrawFormattedText(std::initializer_list<const LabelValueItem*> items) {
    return TitleLine(std::vector<const LabelValueItem*>(items), false);
}

int CChartPainter::DrawTitleItems(const std::vector<const LabelValueItem*>& items) { return TitleLine(items, true); }

// Works in two passes: measure all entries, then draw as many from the front as FitTitle allows. A
// value of exactly 0.0 means the entry has a label only. If the row is too low for a title, the
// starting x is returned with nothing drawn. The title font is deselected on each way out, but the
// text colour and alignment stay changed.
int CChartPainter::TitleLine(const std::vector<const LabelValueItem*>& items, bool arrayForm) {
    if (!m_pDC) return 0;
    try {
        CDC* dc = m_pDC;
        Selected<CFont> font(dc, GetFont(11));
        const RECT title = GetTitleRect();
        int x = m_nLeft + 1;
        // Must come after the title font is selected, since the text height is measured in it.
        if (!TitleRowFits(dc)) return x;
        const int y = (m_rcArea.top + m_nTop) / 2 + 1;
        SetTextAlign(0, 4);
        // Each entry's label and value, measured, so that the line fits its
        // pane whole (chart/painter/TitleFit.h).
        std::vector<const LabelValueItem*> shown;
        // These lists run parallel to shown, so each accepted entry adds to all of them, with
        // empty strings when it has no value. Null entries are skipped, so an index here may
        // differ from the one in items.
        std::vector<CString> values, compactValues;
        std::vector<TitleItemWidth> widths;
        for (const LabelValueItem* item : items) {
            if (!item) continue;
            TitleItemWidth w;
            w.label = dc->GetTextExtent(item->m_strLabel).cx + 4;
            CString value, compact;
            if (item->m_dValue != 0.0) {
                FormatValue(item->m_nDecimals, value, item->m_dValue);
                FormatValue(CompactDecimals(item->m_dValue, item->m_nDecimals), compact, item->m_dValue);
                // The 12 pixels must match the 4 before and 8 after the arrow's centre in the
                // drawing loop, or the measured line and the drawn one would differ in length.
                const int arrow = item->HasArrow() ? 12 : 0;
                w.value = dc->GetTextExtent(value).cx + 4 + arrow;
                w.compactValue = dc->GetTextExtent(compact).cx + 4 + arrow;
            }
            shown.push_back(item);
            values.push_back(value);
            compactValues.push_back(compact);
            widths.push_back(w);
        }
        // The room runs from the first entry to 16 pixels short of the title's right edge. The
        // result says how many entries to draw and whether their values use the compact text.
        const TitleFit fit = FitTitle(title.right - 16 - x, 0, widths, 0);
        for (size_t i = 0; i < fit.items; ++i) {
            const LabelValueItem* item = shown[i];
            dc->SetTextColor(item->m_crColor);
            const int w = widths[i].label;
            if (item->HasBox()) {
                const int height = dc->GetTextExtent(item->m_strLabel).cy;
                // The box is filled before the label, which would otherwise be covered. In the
                // array form it is as high as the text, starting at the area's top; in the other
                // form it fills the title's height.
                const RECT box = arrayForm ? RECT{x, m_rcArea.top, x + w, m_rcArea.top + height}
                                           : RECT{x, title.top, x + w, title.bottom};
                dc->FillSolidRect(&box, chartenv::ColorValue(chartenv::kHighlightBack));
            }
            DrawText(x, y, 0, item->m_strLabel.GetString());
            x += w;
            if (item->m_dValue == 0.0) continue;
            const CString& text = fit.compact ? compactValues[i] : values[i];
            if (item->HasArrow()) {
                CBrush brush(item->m_crColor);
                CPen pen(PS_SOLID, 1, item->m_crColor);
                Selected<CBrush> b(dc, &brush);
                Selected<CPen> p(dc, &pen);
                x += 4;
                // The sign is read from the formatted text, so the arrow agrees with the number
                // shown beside it: down for a leading minus, up otherwise.
                DrawShape(x, y, text.GetLength() > 0 && text[0] == '-' ? 4096 : 256, 6);
                x += 8;
            }
            DrawText(x, y, 0, text.GetString());
            x += dc->GetTextExtent(text).cx + 4;
        }
        return x;
    } catch (...) {
        return 0;
    }
}

bool CChartPainter::TitleRowFits(CDC* dc) const {
    return dc && m_rcArea.bottom - m_rcArea.top >= dc->GetTextExtent("0").cy;
}

void CChartPainter::DrawLegendItem(COLORREF color, int row, const char* text) {
    if (!m_pDC) return;
    // Changes the shared font description, so it must run before the font is created from it.
    const int height = SetFontHeightByKind(3);
    CFont font;
    font.CreateFontIndirect(&SharedFont());
    // The layout scales with the space right of the plot: 50 pixels give u = 3, a line from 6 to
    // 18 pixels past the plot and text from 21. The sample line uses the pen the caller has
    // selected; color applies only to the text.
    const int u = (m_rcArea.right - m_nRight) / 20 + 1;
    const int x1 = m_nRight + 2 * u, x2 = x1 + 4 * u;
    // Row 0 lies on the plot's top edge and rows are one and a half font heights apart; with a
    // height of 12, row 1 is 18 pixels above it.
    const int y = m_nTop - row * 3 * height / 2;
    m_pDC->MoveTo(x1, y);
    m_pDC->LineTo(x2, y);
    Selected<CFont> sel(m_pDC, &font);
    m_pDC->SetTextColor(color);
    SetTextAlign(0, 4);
    DrawText(x2 + u, y, 0, text);
}

void CChartPainter::DrawBottomMarginText(const char* text, int side) {
    if (!m_pDC) return;
    Selected<CFont> sel(m_pDC, GetFont(4));
    // Side doubles as the horizontal alignment: 2 ends the text 8 pixels inside the plot's right
    // edge, 0 starts it 8 pixels inside the left.
    SetTextAlign(side, 4);
    const int x = side == 2 ? m_nRight - 8 : m_nLeft + 8;
    DrawText(x, m_nBottom + m_rcMargins.bottom / 2 + 1, 0, text);
}

void CChartPainter::DrawLeftMarginText(const char* text, BOOL atBottom) {
    if (!m_pDC || !text) return;
    Selected<CFont> sel(m_pDC, GetFont(5));
    // The text box is one major grid row high, at the plot's top or bottom; with no divisions it
    // takes the whole height, which also avoids dividing by zero.
    const int row = m_nYMajor ? m_nHeight / m_nYMajor : m_nHeight;
    RECT box{m_nLeft - m_rcMargins.left + 8, atBottom ? m_nBottom - row : m_nTop, m_nLeft - 4,
             atBottom ? m_nBottom : m_nTop + row};
    m_pDC->DrawText(text, -1, &box, atBottom ? (DT_WORDBREAK | DT_BOTTOM) : DT_WORDBREAK);
}
