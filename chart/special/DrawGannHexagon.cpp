/*
 * Draws numbers along nested hexagon rings around a centre, with twelve labelled date spokes and
 * coloured arms turned to the start date. EnsureLayout computes the centre, the radius, the rings
 * and the highlighted number; painting adds the drag offset to those stored places. DrawCell
 * stores the box of a label as it paints it, and ActivateCellAt tests double clicks against those
 * boxes, so hits follow the last paint. EditParameters clears the laid-out flag when a value
 * changed, and the next paint rebuilds the geometry.
 */
#include "chart/special/DrawGannHexagon.h"

#include <algorithm>
#include <cmath>

#include "app/NumericUtil.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/GannParamBlocks.h"
#include "platform/ui/Dc.h"

IMPLEMENT_SERIAL(CDrawGannHexagon, CDrawGannBase, 0)

namespace {
constexpr SHORT kNameText = 6;  // 名称文本

double Radians(double degrees) { return degrees * CDrawGannBase::kPi / 180.0; }

// Screen y grows downward, so the sine is subtracted and angles run counterclockwise from the
// right: from (400, 300), 90 degrees and length 100 give (400, 200).
CPoint PointAt(CPoint origin, double degrees, double length) {
    const double a = Radians(degrees);
    return CPoint(origin.x + TruncateToInt32(std::cos(a) * length), origin.y - TruncateToInt32(length * std::sin(a)));
}
}  // namespace

// The cells are created anew only when their number changes. A new zoom or start price therefore
// keeps the stored cells, with their label boxes and other flags, and sets just the number and the
// highlight again.
void GannHexSide::Setup(CPoint from, CPoint to, int highlighted, int first, int count) {
    start = from;
    end = to;
    if (static_cast<int>(cells.size()) != count) cells.assign(static_cast<size_t>(std::max(count, 0)), GannHexCell{});
    for (int i = 0; i < count; ++i) {
        GannHexCell& cell = cells[static_cast<size_t>(i)];
        cell.number = first + i;
        if (cell.number == highlighted) cell.flags |= GannHexCell::kHighlighted;
        else cell.flags &= ~GannHexCell::kHighlighted;
    }
}

// Cell i sits at (i + 1) / n of the side, so the last one lies on the end vertex and the start
// vertex belongs to the side before. On a side from x = 0 to 80 with two cells they fall at 40 and
// 80. The side must have cells, as n is the divisor.
CPoint GannHexSide::Anchor(int i, CPoint offset) const {
    const double n = static_cast<double>(cells.size());
    const double f = (i + 1) / n;
    return CPoint(TruncateToInt32(start.x + f * (end.x - start.x) + offset.x),
                  TruncateToInt32(start.y + f * (end.y - start.y) + offset.y));
}

CDrawGannHexagon::CDrawGannHexagon() {
    m_crSelection = RGB(255, 0, 0);
    SetKindAndId(kId, 2);
    SetName("[江恩六角]");
}

CDrawGannHexagon::~CDrawGannHexagon() = default;

// Counts 30 degrees a month from 21 March and ignores the year: 21 March gives 0, 21 June 90 and 1
// January -80. A date of -1, meaning none, also gives 0. The result can be negative, which the
// remainders in ArmLengths have to allow for.
int CDrawGannHexagon::DateAngle(int date) {
    if (date == -1) return 0;
    const int month = (date % 10000) / 100, day = date % 100;
    return month * 30 - 90 + day - 21;
}

CDrawGannHexagon::Arms CDrawGannHexagon::ArmLengths(int dateAngle, int radius) {
    // The remainder keeps the sign of the angle: -80 gives -20.
    const int phi = dateAngle % 60;
    const int band = std::abs(phi) >= 15 && std::abs(phi) <= 45 ? 1 : 0;
    // Each case below leaves v within 0 to 30, so neither cosine used as a divisor comes near
    // zero.
    int v = 0;
    if (phi < 0) v = std::abs(phi + 30);
    else if (phi > 30) v = phi - 30;
    else if (phi != 0) v = 30 - phi;
    const double a = std::cos(Radians(30)) * radius;
    const int l1 = TruncateToInt32(a / std::cos(Radians(30 - v)));
    const int l2 = TruncateToInt32(a / std::cos(Radians(v)));
    Arms arms;
    // At date angle 0 both v and band are 0: the arms at 0 and 180 degrees take l1, the distance
    // to a corner, and those at 90 and 270 take the shorter l2, the distance to the middle of a
    // side.
    for (int k = 0; k < 4; ++k) {
        const bool even = k % 2 == 0;
        arms.cross[k] = band ? (even ? l2 : l1) : (even ? l1 : l2);
    }
    for (int j = 1; j <= 2; ++j) {
        // Adding at least 120 keeps the remainder from going negative even for the lowest date
        // angle, that of 1 January: 120 - 80 leaves 40.
        const int d = (120 * j + dateAngle) % 60;
        arms.star[j - 1] = d < 15 || d > 45 ? l1 : l2;
    }
    return arms;
}

// Searches from the inner ring outward; when the number is not found, the three outputs are left
// untouched.
bool CDrawGannHexagon::FindNumber(int n, int& ring, int& side, int& index) const {
    for (int p = 0; p < kRings; ++p)
        for (int k = 0; k < 6; ++k)
            for (size_t i = 0; i < m_rings[p][k].cells.size(); ++i)
                if (m_rings[p][k].cells[i].number == n) {
                    ring = p, side = k, index = static_cast<int>(i);
                    return true;
                }
    return false;
}

// ---- layout ----------------------------------------------------------------------------------

void CDrawGannHexagon::BuildRing(int ring, CPoint centre, double radius, int perSide, int first) {
    // Neighbouring sides share a vertex, and the remainder by 6 joins the last side to the first.
    // Numbers run on from side to side: with first 19 and three a side, the sides start at 19, 22,
    // 25, 28, 31 and 34.
    CPoint vertices[6];
    for (int k = 0; k < 6; ++k) vertices[k] = PointAt(centre, 60.0 * k + m_nBaseAngle, radius);
    for (int k = 0; k < 6; ++k)
        m_rings[ring][k].Setup(vertices[k], vertices[(k + 1) % 6], m_nHighlighted, first + perSide * k, perSide);
}

BOOL CDrawGannHexagon::EnsureLayout() {
    // TRUE from the base means there is nothing to do; FALSE means it has just set the flag and
    // the geometry must be built now.
    if (CDrawGannBase::EnsureLayout()) return TRUE;
    const LOGFONT font = AxisFont(m_nZoom <= 10);
    m_pLabelFont = std::make_unique<CFont>();
    m_pLabelFont->CreateFontIndirect(&font);
    // Adding 0.5 before truncating rounds to the nearest whole number: price 128 with factor 0.1
    // gives 12.8, so 13 is highlighted.
    m_nHighlighted = TruncateToInt32(static_cast<double>(m_fFactor) * m_fStartPrice + 0.5);
    const CRect area = ZoomedArea();
    if (area.IsRectEmpty()) return FALSE;
    m_ptCentre = CPoint(area.left + area.Width() / 2, area.top + area.Height() / 2);
    m_nRadius = std::min(area.Width(), area.Height()) / 2;
    const double step = m_nRadius / 16.0;
    // Ring p holds 6 * (p + 1) numbers, so 3 * p * (p + 1) come before it: the rings start at 1,
    // 7, 19 and so on. The step stays a double so that the outer rings gather no rounding error.
    for (int p = 0; p < kRings; ++p) BuildRing(p, m_ptCentre, (p + 1) * step, p + 1, 1 + 3 * p * (p + 1));
    m_nDateAngle = m_nStartDate != -1 ? DateAngle(m_nStartDate) : 0;
    return TRUE;
}

// ---- drawing --------------------------------------------------------------------------------

void CDrawGannHexagon::DrawContent(CDC* dc, int) {
    if (!dc) return;
    PlaceAt(m_rect);
    m_rcClip = m_rect;
    // Has to run before the label font is selected below, because a new layout replaces that font
    // object.
    EnsureLayout();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, m_crLine);
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = m_pLabelFont ? dc->SelectObject(m_pLabelFont.get()) : nullptr;
    dc->FillSolidRect(&m_rect, m_crBackground);
    DrawFrame(dc);
    if (!m_rect.IsRectEmpty()) {
        for (auto& ring : m_rings) {
            for (GannHexSide& side : ring) {
                for (size_t i = 0; i < side.cells.size(); ++i)
                    DrawCell(dc, side.cells[i], side.Anchor(static_cast<int>(i), m_ptOffset));
                dc->MoveTo(side.end + m_ptOffset);
                dc->LineTo(side.start + m_ptOffset);
            }
        }
    }
    // Painted after the rings, so the bar covers numbers dragged up over it.
    DrawTitleBar(dc);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
}

void CDrawGannHexagon::DrawFrame(CDC* dc) {
    const CPoint origin = m_ptCentre + m_ptOffset;
    CPen line(PS_SOLID, 1, m_crLine), blue(PS_SOLID, 2, RGB(30, 116, 162)), yellow(PS_SOLID, 2, RGB(255, 255, 0));
    const COLORREF oldColor = dc->SetTextColor(chartenv::ColorValue(kNameText));
    CPen* oldPen = dc->SelectObject(&line);
    const int apothem = TruncateToInt32(std::cos(Radians(30)) * m_nRadius);
    for (int i = 0; i < 12; ++i) {
        // Even spokes reach the corners at the full radius; odd ones stop at the middle of a side,
        // about 0.866 of it.
        const CPoint end = PointAt(origin, 30.0 * i, i % 2 == 0 ? m_nRadius : apothem);
        dc->MoveTo(origin);
        dc->LineTo(end);
        CString label;
        // The spoke at 0 degrees is month 3, in step with DateAngle, where 21 March is 0. Spoke 9
        // gives remainder 0, which is written as 12.
        const int month = (i + 3) % 12;
        label.Format("21/%d", month == 0 ? 12 : month);
        const CSize size = dc->GetTextExtent(label);
        CRect box;
        // The label is set on the side of the spoke's end that faces away from the centre, and
        // centred where the two coordinates are equal.
        box.left = end.x < origin.x ? end.x - size.cx : end.x == origin.x ? end.x - size.cx / 2 : end.x;
        box.top = end.y < origin.y ? end.y - size.cy : end.y == origin.y ? end.y - size.cy / 2 : end.y;
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
        dc->DrawText(label, &box, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    }
    const Arms arms = ArmLengths(m_nDateAngle, m_nRadius);
    dc->SelectObject(&blue);
    for (int k = 0; k < 4; ++k) {
        dc->MoveTo(origin);
        dc->LineTo(PointAt(origin, 90.0 * k + m_nDateAngle, arms.cross[k]));
    }
    dc->SelectObject(&yellow);
    // Two yellow arms are enough: the third direction, 120 degrees from both, is that of the first
    // blue arm.
    for (int j = 1; j <= 2; ++j) {
        dc->MoveTo(origin);
        dc->LineTo(PointAt(origin, 120.0 * j + m_nDateAngle, arms.star[j - 1]));
    }
    dc->SelectObject(oldPen);
    dc->SetTextColor(oldColor);
}

void CDrawGannHexagon::DrawCell(CDC* dc, GannHexCell& cell, CPoint anchor) {
    if (!m_rcClip.PtInRect(anchor) || cell.number > kLastWritten) return;
    const CPoint origin = GetAnchorPoint();
    CString text;
    text.Format("%d", cell.number);
    const CSize size = dc->GetTextExtent(text);
    CRect box;
    // Pushes the number away from the anchor point, so it stays clear of the ring line: left of
    // that point the box ends at the cell's place, right of it the box begins there.
    box.left = origin.x < anchor.x ? anchor.x : origin.x == anchor.x ? anchor.x - size.cx / 2 : anchor.x - size.cx;
    box.right = box.left + size.cx;
    box.top = anchor.y < origin.y ? anchor.y - size.cy : anchor.y == origin.y ? anchor.y - size.cy / 2 : anchor.y;
    box.bottom = box.top + size.cy;
    const COLORREF old =
        dc->SetTextColor(cell.flags & GannHexCell::kHighlighted ? RGB(255, 0, 0) : m_crText);
    dc->DrawText(text, &box, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    dc->SetTextColor(old);
    // The extra pixel leaves room for the mark's frame and also widens the target for a double
    // click.
    box.InflateRect(1, 1);
    cell.labelBox = box;
    if (cell.Mark() == 0) return;
    CPen pen(PS_SOLID, 1, chartenv::ColorValue(cell.Mark() == 1 ? chartenv::kRise : chartenv::kFall));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.left, box.bottom - 1);
    dc->LineTo(box.right, box.bottom - 1);
    dc->LineTo(box.right, box.top);
    dc->LineTo(box.left, box.top);
    dc->SelectObject(oldPen);
}

CString CDrawGannHexagon::GetTitleText() const {
    CString format;
    // Builds the format first: the doubled percent signs survive this pass, so with 2 decimals the
    // price becomes %.2f for the second one. The cap at 9 keeps the precision to one digit.
    format.Format("江恩六角  起始时间:%%d   起始价格:%%.%df   变换系数:%%.3f", std::min<int>(m_wDecimals, 9));
    CString title;
    title.Format(format.GetString(), m_nStartDate, static_cast<double>(m_fStartPrice), static_cast<double>(m_fFactor));
    return title;
}

// ---- mouse and dialog -----------------------------------------------------------------------

int CDrawGannHexagon::ActivateCellAt(UINT, int x, int y) {
    // Where label boxes overlap, the first match from the inner ring outward wins, and no other
    // cell changes.
    for (auto& ring : m_rings)
        for (GannHexSide& side : ring)
            for (GannHexCell& cell : side.cells)
                if (cell.labelBox.PtInRect(CPoint(x, y))) {
                    cell.CycleMark();
                    Redraw();
                    return 1;
                }
    return 0;
}

int CDrawGannHexagon::EditParameters() {
    CVqView* host = GetOwnHost();
    if (!host) return 0;
    // The dialog works on a copy, so leaving it with 0 keeps the figure as it was.
    GannHexagonParams block;
    block.startPrice = m_fStartPrice;
    block.factor = m_fFactor;
    block.date = m_nStartDate;
    if (!host->OpenObjectDialog(kGannHexagonDialog, &block)) return 0;
    // Brought back to float before comparing, so a value the trader did not touch compares equal
    // to the member.
    const float price = static_cast<float>(block.startPrice), factor = static_cast<float>(block.factor);
    const bool changed = price != m_fStartPrice || factor != m_fFactor || block.date != m_nStartDate;
    m_fStartPrice = price;
    m_fFactor = factor;
    // The start time becomes -1 on every accepted dialog, even when nothing else changed.
    SetStartTime(block.date, -1);
    if (changed) {
        SetStateFlag(0);
        Redraw();
    }
    return changed ? 1 : 0;
}
