// One bar's formula drawing record: icons, lines, texts, sticks, fills and
// bands that the drawing functions of the formula language attach to the
// values of an output line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/DrawingRecord.h"
#include "app/EnvItems.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "app/ui/ImageListItem.h"
#include "app/ui/WindowBitmap.h"
#include "chart/painter/BitmapFile.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "controls/EnvironmentPainting.h"
#include "chart/painter/PixelMath.h"
#include "controls/PictureFile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

constexpr double kNoValue = 2147483647.0;

int T(double v) { return pixel::ClampTrunc(v); }

// Accepts a null line, so callers can look up an attribute without testing the line first.
const LineExtra* Attribute(const COutputLine* line, int32_t key) { return line ? line->FindExtra(key) : nullptr; }

bool HasImageList() { return chartenv::ImageList() != nullptr; }

void Line(CDC* dc, POINT a, POINT b) {
    dc->MoveTo(a);
    dc->LineTo(b);
}

// Splits at each backslash-n pair as written in the formula.
std::vector<CString> SplitLines(const CString& text) {
    // The result is never empty, because the rest after the last break is added even when it is
    // empty; DrawRecordText relies on this when it measures the first line. A text ending in a
    // break therefore gives a last empty line.
    std::vector<CString> lines;
    const char* s = text.GetString();
    const char* start = s;
    for (const char* q = s; *q; ++q) {
        if (q[0] == drawing::kLineBreak[0] && q[1] == drawing::kLineBreak[1]) {
            lines.emplace_back(start, static_cast<int>(q - start));
            // The next piece starts behind both characters of the break, and the extra step keeps
            // the second one from being examined again.
            start = q + 2;
            ++q;
        }
    }
    lines.emplace_back(start);
    return lines;
}

}  // namespace

// Attribute 0x200 may replace the row, and the other four then shift the point by pixels: down,
// up, left and right. The replacement must come first or it would wipe out the vertical shifts. In
// a plot from 100 to 300, value 3 with a 0x400 shift of 10 gives row 210. Other values of 0x200
// leave the point alone here; the icon and text code handle some of them.
void CChartPainterEx::ApplyPlacement(const COutputLine* line, POINT& p) const {
    if (const LineExtra* place = Attribute(line, 0x200)) {
        if (place->m_dValue == 3) p.y = m_nTop + (m_nBottom - m_nTop) / 2;
        else if (place->m_dValue == 4) p.y = m_nTop;
        else if (place->m_dValue == 5) p.y = m_nBottom;
    }
    if (const LineExtra* e = Attribute(line, 0x400)) p.y = T(p.y + e->m_dValue);
    if (const LineExtra* e = Attribute(line, 0x800)) p.y = T(p.y - e->m_dValue);
    if (const LineExtra* e = Attribute(line, 0x20000)) p.x = T(p.x - e->m_dValue);
    if (const LineExtra* e = Attribute(line, 0x40000)) p.x = T(p.x + e->m_dValue);
}

// Picks the drawing by the record's kind; an unlisted kind draws nothing. The points a and p are
// references, so a case that moves them changes the caller's points too. Cases must leave by
// break, not by return, so that the old brush is put back before the local one is destroyed.
void CChartPainterEx::DrawFormulaRecord(const OutputLineBlock& block, POINT& a, POINT& p, const FormulaNumber& value,
                                        const FormulaValueArray& record, int bar, float d, float e, POINT c,
                                        POINT dPoint, const RECT& barRect) {
    if (!m_pDC) return;
    CDC* dc = m_pDC;
    const COLORREF lineColor = ColorOf(block.linePen);
    CBrush brush(lineColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const COutputLine* line = block.line;
    switch (record.m_byKind) {
        case 1: {
            if (!HasImageList() || bar < 0) break;
            ApplyPlacement(line, p);
            if (record.m_pText && !record.m_pText->IsEmpty()) {
                const CString text = *record.m_pText;
                CString name = text;
                const int dot = text.ReverseFind('.');
                // A dot counts as the start of an extension only behind the last slash, so a dot
                // in a folder name does not split the path. With neither present both searches
                // give -1, and the name has no extension.
                const int slash = std::max(text.ReverseFind('\\'), text.ReverseFind('/'));
                if (m_pOwner) {
                    const CString stem = dot > slash ? text.Left(dot) : text;
                    const CString ext = dot > slash ? text.Mid(dot) : CString();
                    // The zoom level goes in front of the extension: "up.bmp" at level 3 becomes
                    // "up-3.bmp".
                    name.Format("%s-%i%s", stem.GetString(), m_pOwner->GetZoomLevel(), ext.GetString());
                }
                // The picture for the zoom level is tried first, and the name as written is used
                // when that one cannot be drawn.
                if (!DrawPictureFile(name.GetString(), dc, p.x, p.y, RGB(0, 0, 0), kPictureCentred, m_nPictureArg))
                    DrawPictureFile(text.GetString(), dc, p.x, p.y, RGB(0, 0, 0), kPictureCentred, m_nPictureArg);
                break;
            }
            // Without a picture name an icon is drawn, with its own nudges on top of
            // ApplyPlacement. For value 5 that call has already put the point on the bottom edge,
            // and 16 pixels up lift the icon off it.
            if (const LineExtra* place = Attribute(line, 0x200)) {
                if (place->m_dValue == 1) p.y += 8;
                else if (place->m_dValue == 2) p.y -= 8;
                else if (place->m_dValue == 5) p.y -= 16;
            }
            const int n = drawing::IconNumber(record);
            // Numbers from 1 count down from image 133 and stop at 118 for 16 and above. Numbers
            // below 1 count up instead: 0 gives image 106 and -1 gives 107.
            const int k = std::min(n - 1, 15);
            const int image = k < 0 ? 105 - k : 133 - k;
            p.x -= 5;
            DrawImageListItem(chartenv::ImageList(), dc, image, p.x, p.y, 1, RECT{});
            break;
        }
        case 2: DrawRecordLine(a, p, record); break;
        case 3:
        case 15:
        case 23: DrawRecordText(block, p, record); break;
        case 4:
            // Builds one connected line over several calls: a set option starts it and each later
            // record extends it from the context's current position. Moving that position between
            // the calls would break the chain.
            if (record.m_byOption[0]) dc->MoveTo(a);
            else dc->LineTo(a);
            break;
        case 5: DrawRecordStick(block, a, p, record, d); break;
        case 6: {
            CPen pen;
            MakePen(pen, chartenv::Color(record.m_byOption[0] == 1 ? chartenv::kRise : chartenv::kFlat));
            CPen* old = dc->SelectObject(&pen);
            Line(dc, a, p);
            DrawShape(a.x, a.y, 8, T(d));
            dc->SelectObject(old);
            break;
        }
        case 7: {
            if (record.m_byOption[0] != 1) break;
            const CLineAttr* rise = chartenv::Color(chartenv::kRise);
            CPen first(rise ? rise->style : PS_SOLID, 2, RGB(0xDB, 0xDB, 0x00));
            // GDI draws dashed pen styles only at widths up to 1, so this pen is kept apart from
            // the solid one of width 2.
            CPen second(PS_DASHDOT, 0, RGB(0xDB, 0xDB, 0x00));
            CPen* old = dc->SelectObject(&first);
            if (record.m_byOption[2] == 1) {
                // The mark stands one and a half times d to the left of the point: 12 pixels for a
                // d of 8. A line then joins it to p.
                const int xb = T(a.x - 3 * d / 2);
                dc->SetTextColor(chartenv::ColorValue(chartenv::kRise));
                DrawShape(xb, a.y, 16384, T(d), "B");
                Line(dc, POINT{xb, a.y}, p);
                dc->SelectObject(&second);
                DrawShape(xb, a.y - 5, 256, 4);
            } else if (record.m_byOption[2] == 2) {
                dc->SetTextColor(chartenv::ColorValue(chartenv::kFall));
                DrawShape(a.x, a.y, 16384, T(d), "S");
                dc->SelectObject(&second);
                DrawShape(a.x, a.y - 5, 256, 4);
            } else {
                Line(dc, a, p);
            }
            dc->SelectObject(old);
            break;
        }
        case 8: DrawRecordSlope(a, p, record); break;
        case 11: DrawRecordCandle(block, value, record, bar, d, a, p); break;
        case 16: {
            // Draws the two lines a to c and p to dPoint and fills the strip between them; option
            // 3 draws neither.
            if (record.m_byOption[0] == 3) break;
            CPen pen(block.linePen ? block.linePen->style : PS_SOLID, (block.linePen ? block.linePen->width : 0) + 1,
                     lineColor);
            CPen* old = dc->SelectObject(&pen);
            Line(dc, a, c);
            Line(dc, p, dPoint);
            dc->SelectObject(old);
            const int mode = dc->SetPolyFillMode(ALTERNATE);
            // The polygons overlap the lines just drawn, and the null pen keeps their diagonals
            // from showing as outlines.
            CPen none(PS_NULL, 0, 0);
            old = dc->SelectObject(&none);
            // When the two lines do not cross, each vertex order makes a bow tie. The first covers
            // the triangles along the lines a-c and p-dPoint, the second those along the sides a-p
            // and c-dPoint, so together they fill the whole strip.
            const POINT first[] = {a, c, p, dPoint}, second[] = {a, p, c, dPoint};
            dc->Polygon(first, 4);
            dc->Polygon(second, 4);
            dc->SelectObject(old);
            dc->SetPolyFillMode(mode);
            break;
        }
        case 17: Line(dc, POINT{a.x, m_nTop}, POINT{a.x, m_nBottom}); break;
        case 18: DrawRecordServerMarks(a, p, record, d, c, dPoint); break;
        case 21: DrawRecordBackground(block, record, e, barRect); break;
        case 22: DrawRecordPartLine(block, record, bar, barRect, a, p); break;
        default: break;
    }
    dc->SelectObject(oldBrush);
}

// Settles the anchor point first, then measures the text, then applies the placements that need
// its size. Kind 23 is placed by offsets from the plot's corner and kept in the plot, while the
// other kinds hang on the point passed in. The point is a reference, so the caller sees where it
// ended up.
void CChartPainterEx::DrawRecordText(const OutputLineBlock& block, POINT& p, const FormulaValueArray& record) {
    if (!record.m_pText || record.m_pText->IsEmpty()) return;
    CDC* dc = m_pDC;
    const int kind = record.m_byKind;
    if (kind == 23) {
        if (record.m_nCount < 1 || !record.m_pItems) return;
        // The offsets count from the left and top edges. The max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow.
        p.x = std::clamp(T(m_nLeft + record.m_pItems[0].GetValue()), m_nLeft, std::max(m_nLeft, m_nRight));
        p.y = std::clamp(T(m_nTop + record.m_dNumber), m_nTop, std::max(m_nTop, m_nBottom));
    }
    ApplyPlacement(block.line, p);
    CFont* oldFont = dc->SelectObject(GetFont(12));
    const bool highlight = chartenv::TestOption(chartenv::kOptionHighlightLabels);
    dc->SetTextColor(highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColorOf(block.linePen));
    const std::vector<CString> lines = SplitLines(*record.m_pText);
    int w = 0;
    // The widest line sets the width for the whole block, while the height of the first line
    // serves for every row.
    for (const CString& l : lines) w = std::max(w, static_cast<int>(dc->GetTextExtent(l).cx));
    const int h = dc->GetTextExtent(lines.front()).cy;
    const int n = static_cast<int>(lines.size());
    // ApplyPlacement may have shifted the point out of the plot again, so it is brought back, now
    // leaving room for the measured text.
    if (kind == 23) {
        if (p.x < m_nLeft) p.x = m_nLeft;
        if (p.x + w > m_nRight) p.x = m_nRight - w;
        if (p.y < m_nTop) p.y = m_nTop;
        if (p.y + h > m_nBottom) p.y = m_nBottom - h;
    }
    // These placements depend on the text size and so cannot be done in ApplyPlacement. For
    // centred text, value 1 ends it one pixel left of the point and value 2 starts it one pixel
    // right: with a width of 40, value 1 starts 41 pixels to the left.
    if (const LineExtra* place = block.line ? block.line->FindExtra(0x200) : nullptr) {
        if (place->m_dValue == 1) p.x -= w / 2 + 1;
        else if (place->m_dValue == 2) p.x += w / 2 + 1;
        else if (place->m_dValue == 5) p.y -= h;
        else if (place->m_dValue == 6) {
            p.x = m_nLeft + (m_nRight - m_nLeft - w) / 2;
            p.y = m_nTop + (m_nBottom - m_nTop - h) / 2;
        }
    }
    int y = p.y + 1;
    if (highlight) {
        RECT box{p.x + 5, y - n * h / 2, p.x + w + 5, y - n * h / 2 + n * h};
        dc->FillSolidRect(&box, chartenv::ColorValue(chartenv::kHighlightBack));
    }
    // Kind 23 starts at its point; the others are centred on it.
    const int x = kind == 23 ? p.x : p.x - w / 2;
    for (const CString& l : lines) {
        dc->TextOut(x, y, l);
        y += h + 1;
    }
    if (oldFont) dc->SelectObject(oldFont);
}

// Draws the segment and, depending on the mode, its extension to the left edge, the right edge or
// both. The originals are kept in a0 and p0 because a and p are overwritten with the ends of the
// extension, which the caller then sees.
void CChartPainterEx::DrawRecordLine(POINT& a, POINT& p, const FormulaValueArray& record) {
    CDC* dc = m_pDC;
    const POINT a0 = a, p0 = p;
    const BYTE mode = record.m_byOption[2];
    // Modes 4 to 7 draw without end squares, and only when the segment is horizontal.
    const bool strict = mode >= 4 && mode <= 7;
    auto squares = [&] {
        DrawShape(a0.x, a0.y, 1024, 2);
        DrawShape(p0.x, p0.y, 1024, 2);
    };
    if (a0.x == p0.x) {
        // A vertical segment has no slope to extend along: the segment and
        // its end squares only.
        if (strict) return;
        Line(dc, a0, p0);
        squares();
        return;
    }
    const double s = static_cast<double>(p.y - a.y) / (p.x - a.x);
    // The intercept comes from the midpoint. For (10, 20) and (30, 30) the slope is 0.5 and c is
    // 25 - 10 = 15, so column 50 lies on row 40.
    const double c = (a.y + p.y) / 2.0 - (a.x + p.x) * s / 2.0;
    auto at = [&](int x) { return POINT{x, T(x * s + c)}; };
    // Slides a point that is above or below the plot along the line to the edge it crossed, so the
    // direction is kept. On the line with slope 0.5 and c 15, a bottom of 35 moves the point (50,
    // 40) to (40, 35). A slope of 0 must leave first, as it would be a divisor.
    auto inside = [&](POINT pt) {
        if (s == 0.0) return pt;  // a horizontal line never leaves its row
        if (pt.y > m_nBottom) pt = at(T((m_nBottom - c) / s));
        if (pt.y < m_nTop) pt = at(T((m_nTop - c) / s));
        return pt;
    };
    switch (mode) {
        case drawing::kExpandNone:
            // No extension asked: the segment and its end squares.
            Line(dc, a0, p0);
            squares();
            return;
        case 2:
        case 6:
            // The extension runs on from the second point; the segment itself is drawn from p0 and
            // a0 below.
            a = p;
            p = inside(at(m_nRight));
            break;
        case 3:
        case 7:
            a = inside(at(m_nLeft));
            p = inside(at(m_nRight));
            break;
        case 4: break;
        default:
            // The extension to the left starts at the first point, so p has to take the old a
            // before a is replaced.
            p = a;
            a = inside(at(m_nLeft));
            break;
    }
    // Equal rows at both ends mean a slope of 0, which also keeps the extension on that row, so in
    // effect the first comparison decides.
    if (strict && !(a0.y == p0.y && a.y == p.y)) return;
    Line(dc, a0, p0);
    if (!strict) squares();
    Line(dc, a, p);
}

// Works out half the stick's width, then draws it hollow, shaded or solid. The points are copies,
// so the caller's stay as they were.
void CChartPainterEx::DrawRecordStick(const OutputLineBlock& block, POINT a, POINT p, const FormulaValueArray& record,
                                      float d) {
    CDC* dc = m_pDC;
    double half = 0.0;
    // Option 255 asks for the full width d. Otherwise the width factor is the option byte, unless
    // the record carries an item, which replaces it. A factor of 0 or a value that is not finite
    // leaves a half width of 0.
    if (record.m_byOption[0] == 255) {
        half = d / 2.0;
    } else {
        double w = record.m_byOption[0];
        if (record.m_nCount > 0 && record.m_pItems) w = record.m_pItems[0].GetValue();
        if (w != 0.0 && std::isfinite(w)) {
            // A factor of 10 gives t = 50 and thus the full d. With a factor of 5 and a d of 8, t
            // is 25, n is 4 and becomes 5, g is 1 and the half width is 3.
            const double t = std::clamp(5.0 * w, 5.0, 2000.0);
            int n = T(std::ceil(d * t / 50.0));
            // An even width above 2 is made odd so that the stick has a middle column.
            if (n > 2 && n % 2 == 0) ++n;
            double g = T(std::ceil((50.0 - t) * d / 800.0));
            // Very thin sticks take a fixed form: a factor of 1 with a d of 8 gives n = 1 and g =
            // 4, so a half width of 2.5.
            if (n < 2) {
                n = 1;
                g = d / 2.0;
            }
            half = (n + g) / 2.0;
        }
    }
    RECT r{T(a.x - half), a.y, T(a.x + half), p.y};
    // The three LineTo calls continue from where Line left the current position, so the order of
    // the corners matters.
    auto outline = [&] {
        Line(dc, POINT{r.left, r.top}, POINT{r.right, r.top});
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top);
    };
    if (record.m_byOption[1]) {
        outline();
    } else if (block.flags & 0x200) {
        RECT s{r.left + 2, std::min(r.top, r.bottom), r.right + 2, std::max(r.top, r.bottom) + 1};
        ::DrawShadedBar(dc, s, (block.flags & 0x8) ? 2 : 1, static_cast<float>(ColorOf(block.linePen)), 0);
    } else {
        // The value may lie above or below the base, so the rows are sorted before filling.
        // FillSolidRect leaves out the right column and bottom row, which the outline then covers.
        RECT fill{r.left, std::min(r.top, r.bottom), r.right, std::max(r.top, r.bottom)};
        dc->FillSolidRect(&fill, ColorOf(block.linePen));
        outline();
    }
}

// Draws a line of a given pixel slope from a to the column of p, to its mirror image on the left,
// or both ways. Only the row is clamped to the plot, not the column, so a steep line ends at the
// edge with a flatter course.
void CChartPainterEx::DrawRecordSlope(POINT& a, POINT& p, const FormulaValueArray& record) {
    CDC* dc = m_pDC;
    const double s = record.m_dNumber;
    auto draw = [&](POINT from, POINT to) {
        Line(dc, from, to);
        DrawShape(from.x, from.y, 1024, 2);
        DrawShape(to.x, to.y, 1024, 2);
    };
    auto rightward = [&](POINT from, POINT& to) {
        // With a slope of 0 the end point keeps the row it came with.
        if (s != 0.0) to.y = std::clamp(T(s * (to.x - from.x) + from.y), m_nTop, std::max(m_nTop, m_nBottom));
        draw(from, to);
    };
    auto leftward = [&](POINT from, POINT& to) {
        if (s != 0.0) {
            // Mirrors the end about the start: from column 100, an end at 140 becomes 60. At a
            // slope of 0.5 and a start row of 200 the new row is 180.
            to.x = 2 * from.x - to.x;
            to.y = std::clamp(T((to.x - from.x) * s + from.y), m_nTop, std::max(m_nTop, m_nBottom));
        }
        draw(from, to);
    };
    if (record.m_byOption[2] == 1) {
        leftward(a, p);
    } else if (record.m_byOption[2] == 2) {
        // The left half works on copies, because it would otherwise mirror p before the right half
        // uses it. The caller gets the right-hand end.
        POINT ca = a, cp = p;
        leftward(ca, cp);
        rightward(a, p);
    } else {
        rightward(a, p);
    }
}

// Open, high and low come from the record's first three items and the close from the line's value.
// On success a and p become the high and low ends of the candle; if any price has no row, nothing
// is drawn and both stay unchanged.
void CChartPainterEx::DrawRecordCandle(const OutputLineBlock& block, const FormulaNumber& value,
                                       const FormulaValueArray& record, int bar, float d, POINT& a, POINT& p) {
    if (record.m_nCount < 3 || !record.m_pItems) return;
    const double open = record.m_pItems[0], high = record.m_pItems[1], low = record.m_pItems[2];
    const double close = value.GetValue();
    int yh, yl, yo, yc;
    const float fx = BarX(block, bar);
    if (std::isnan(fx) || !TryValueToY(high, yh) || !TryValueToY(low, yl) || !TryValueToY(open, yo) ||
        !TryValueToY(close, yc))
        return;
    a = DataToPixel(fx, yh);
    p = DataToPixel(fx, yl);
    const POINT b1 = DataToPixel(fx - d / 2, yo), b2 = DataToPixel(fx + d / 2, yc);
    // Which of open and close is higher differs from bar to bar, so the corners are sorted into a
    // proper rectangle.
    const RECT body{std::min(b1.x, b2.x), std::min(b1.y, b2.y), std::max(b1.x, b2.x), std::max(b1.y, b2.y)};
    const bool rising = open <= close;
    const CLineAttr* item = chartenv::Color(rising ? chartenv::kRiseLine : chartenv::kFallLine);
    // Options 0 and 1 use the output line's own colour; other options use the colour for rising or
    // falling bars. An open equal to the close counts as rising.
    const bool lineColour = record.m_byOption[0] == 0 || record.m_byOption[0] == 1;
    CPen pen(item ? item->style : PS_SOLID, item ? item->width : 0, lineColour ? ColorOf(block.linePen) : ColorOf(item));
    CPen* old = m_pDC->SelectObject(&pen);
    ::DrawShadedBar(m_pDC, RECT{body.left + 2, body.top, body.right + 2, body.bottom + 2}, 2,
                  static_cast<float>(pen.GetLogPen().lopnColor), 0);
    // The line from high to low goes on after the body and so runs across it.
    Line(m_pDC, POINT{a.x, a.y}, POINT{a.x, p.y});
    m_pDC->SelectObject(old);
}

// Mode 1 draws an image; modes 2 to 4 build a polygon of four points that is filled at the end.
// Other modes draw nothing.
void CChartPainterEx::DrawRecordServerMarks(POINT a, POINT& p, const FormulaValueArray& record, float d, POINT c,
                                            POINT dPoint) {
    CDC* dc = m_pDC;
    const BYTE mode = record.m_byOption[2];
    if (mode == 1) {
        if (!HasImageList()) return;
        if (record.m_byOption[0] == 1) {
            if (record.m_byOption[1] == 0) p.y -= 20;
            DrawNumberedBitmap(dc, p.x, p.y, record.m_byOption[1], T(d));
        } else {
            DrawImageListItem(chartenv::ImageList(), dc, 107 + record.m_byOption[1], a.x, a.y, 1, RECT{});
        }
        return;
    }
    std::vector<POINT> polygon;
    if (mode == 2) {
        // Mode 2 fills from the segment a-p to a plot edge: the bottom for option 1, the top
        // otherwise.
        const int edge = record.m_byOption[0] == 1 ? m_nBottom : m_nTop;
        polygon = {a, p, POINT{p.x, edge}, POINT{a.x, edge}};
    } else if (mode == 3 || mode == 4) {
        // The order goes round the shape, with a-p and dPoint-c as opposite sides.
        polygon = {a, p, dPoint, c};
    } else {
        return;
    }
    // An item brings its own colour for both fill and outline. Without one the polygon takes the
    // brush that DrawFormulaRecord has selected, which has the line's colour.
    if (record.m_nCount > 0 && record.m_pItems) {
        const COLORREF colour = static_cast<COLORREF>(T(record.m_pItems[0].GetValue()));
        CBrush brush(colour);
        CPen pen(PS_SOLID, 1, colour);
        CBrush* ob = dc->SelectObject(&brush);
        CPen* op = dc->SelectObject(&pen);
        dc->Polygon(polygon.data(), static_cast<int>(polygon.size()));
        // Both old objects go back before the local brush and pen are destroyed at the end of this
        // block.
        dc->SelectObject(ob);
        dc->SelectObject(op);
    } else {
        dc->Polygon(polygon.data(), static_cast<int>(polygon.size()));
    }
}

// Paints a strip of full plot height behind one bar. The number of items picks the filling: 2 for
// a bitmap file, 4 for a gradient, anything else for the line's colour.
void CChartPainterEx::DrawRecordBackground(const OutputLineBlock& block, const FormulaValueArray& record, float e,
                                           const RECT& barRect) {
    CDC* dc = m_pDC;
    CPen pen;
    MakePen(pen, block.linePen);
    CPen* old = dc->SelectObject(&pen);
    const POINT l = DataToPixel(barRect.left, barRect.top), r = DataToPixel(barRect.right, barRect.top);
    // The strip reaches half of e beyond the bar on each side: a bar from 100 to 110 with an e of
    // 10 gives 95 to 115. Option 1 takes the left half back, giving 100 to 115.
    RECT band{T(std::min(l.x, r.x) - e / 2.0), m_nTop, T(std::max(l.x, r.x) + e / 2.0), m_nBottom};
    if (record.m_byOption[0] == 1) band.left = T(band.left + e / 2.0);
    if (record.m_nCount == 2) {
        CBitmap bitmap;
        // A bitmap that does not load leaves the strip unpainted.
        if (record.m_pText && LoadBitmapFile(&bitmap, record.m_pText->GetString(), nullptr)) {
            const CSize size = bitmap.GetBitmapDimension();
            StretchBitmap(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, &bitmap,
                          SIZE{size.cx, size.cy}, SRCCOPY);
        }
    } else if (record.m_nCount == 4 && record.m_pItems) {
        // The rectangle passed is the whole plot and the same for each bar; only the band differs
        // from bar to bar.
        DrawGradient(dc, GetPlotRect(), T(record.m_pItems[2].GetValue()),
                     static_cast<float>(T(record.m_pItems[0].GetValue())),
                     static_cast<COLORREF>(T(record.m_pItems[1].GetValue())), &band);
    } else {
        // The fill stops before column band.right, so the second line is what paints it.
        dc->FillSolidRect(&band, ColorOf(block.linePen));
        Line(dc, POINT{band.left, band.top}, POINT{band.left, band.bottom});
        Line(dc, POINT{band.right, band.top}, POINT{band.right, band.bottom});
    }
    dc->SelectObject(old);
}

// Joins the previous bar to this one, with item 0 as the value there and item 1 as the value here.
// Bar 0 has no previous bar and is refused. Returns true only when something was drawn, and a and
// p change only then.
bool CChartPainterEx::DrawRecordPartLine(const OutputLineBlock& block, const FormulaValueArray& record, int bar,
                                         const RECT& barRect, POINT& a, POINT& p) {
    if (record.m_nCount < 2 || !record.m_pItems || bar < 1) return false;
    const double v0 = record.m_pItems[0], v1 = record.m_pItems[1];
    int y0, y1;
    const float x0 = BarX(block, bar - 1), x1 = BarX(block, bar);
    if (v0 == kNoValue || v1 == kNoValue || std::isnan(x0) || std::isnan(x1) || !TryValueToY(v0, y0) ||
        !TryValueToY(v1, y1))
        return false;
    a = DataToPixel(x0, y0);
    p = DataToPixel(x1, y1);
    // With this flag the bar's rectangle replaces the line, but the checks on both values above
    // still decide whether it is drawn.
    if (block.flags & 0x200) {
        a = DataToPixel(std::min(barRect.left, barRect.right), std::min(barRect.top, barRect.bottom));
        p = DataToPixel(std::max(barRect.left, barRect.right), std::max(barRect.top, barRect.bottom));
        ::DrawShadedBar(m_pDC, RECT{a.x, p.y, p.x, a.y}, (block.flags & 0x8) ? 2 : 1,
                        static_cast<float>(ColorOf(block.linePen)), 0);
        return true;
    }
    Line(m_pDC, a, p);
    return true;
}
