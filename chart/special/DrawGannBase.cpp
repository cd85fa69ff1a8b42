/*
 * Holds the behaviour shared by the Gann figures: placing the rectangles, zooming, dragging and
 * painting the title bar. Geometry is cached behind the laid-out flag: a zoom change clears it and
 * calls the virtual EnsureLayout, where a derived figure rebuilds its shapes. Dragging changes
 * nothing but the offset added at paint time, so it needs a redraw and no new layout. PlaceAt has
 * to run before EnsureLayout, which tests the content rectangle.
 */
#include "chart/special/DrawGannBase.h"

#include <algorithm>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/Archive.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

IMPLEMENT_SERIAL(CDrawGannBase, CVqDrawObj, 0)

namespace {
constexpr SHORT kFixedText = 5;  // 固定文本
constexpr SHORT kVerticalLine = 18;  // 竖线
}  // namespace

CDrawGannBase::CDrawGannBase() {
    const CTime now = CTime::GetCurrentTime();
    // Date and time are packed as decimal digits: 7 March 2024 gives 20240307, and 14:05:09 gives
    // 140509.
    m_nStartDate = now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
    m_nStartTime = now.GetHour() * 10000 + now.GetMinute() * 100 + now.GetSecond();
    m_crText = chartenv::ColorValue(kFixedText);
    m_crBackground = chartenv::ColorValue(chartenv::kBackground);
    m_crLine = chartenv::ColorValue(kVerticalLine);
}

CDrawGannBase::~CDrawGannBase() = default;

// Only the chart-object part is kept.
void CDrawGannBase::Serialize(CArchive& ar) { CVqBase::Serialize(ar); }

void CDrawGannBase::Redraw() {
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// A rectangle less than 20 pixels high gives a content rectangle whose bottom lies above its top.
// That counts as empty, so EnsureLayout leaves the flag alone and tries again later.
void CDrawGannBase::PlaceAt(const CRect& rect) {
    m_rect = rect;
    m_rcTitle = CRect(rect.left, rect.top, rect.right, rect.top + kTitleHeight);
    m_rcContent = CRect(rect.left, rect.top + kTitleHeight, rect.right, rect.bottom);
}

CRect CDrawGannBase::ZoomedArea() const {
    // The top left corner stays fixed and the area grows to the right and down. Multiplying before
    // dividing keeps the precision: a width of 805 at zoom 7 gives 5635 / 10 = 563.
    return CRect(m_rcContent.left, m_rcContent.top, m_rcContent.left + m_rcContent.Width() * m_nZoom / 10,
                 m_rcContent.top + m_rcContent.Height() * m_nZoom / 10);
}

BOOL CDrawGannBase::EnsureLayout() {
    if (m_nLaidOut || m_rcContent.IsRectEmpty()) return TRUE;
    m_nLaidOut = 1;
    return FALSE;
}

void CDrawGannBase::ZoomStep(bool in) {
    // At either limit the zoom stays as it is, but the figure is still laid out and redrawn.
    m_nZoom = in ? std::min(m_nZoom + 1, kMaxZoom) : std::max(m_nZoom - 1, kMinZoom);
    m_nLaidOut = 0;
    EnsureLayout();
    Redraw();
}

BOOL CDrawGannBase::Pan(CPoint delta, bool resetOffset, bool resetZoom) {
    // With resetOffset the delta is ignored.
    if (resetOffset) m_ptOffset = CPoint(0, 0);
    else m_ptOffset.Offset(delta.x, delta.y);
    if (resetZoom && m_nZoom != kDefaultZoom) {
        m_nZoom = kDefaultZoom;
        m_nLaidOut = 0;
        EnsureLayout();
    }
    Redraw();
    return TRUE;
}

// ---- mouse ----------------------------------------------------------------------------------

int CDrawGannBase::OnLButtonDown(UINT, int x, int y, int) {
    if (!m_rcContent.PtInRect(CPoint(x, y)) && !GetOwnHost()) return FALSE;
    m_nDragging = 1;
    m_ptLast = CPoint(x, y);
    return TRUE;
}

// Adds the distance since the last handled point, not since the press: from (100, 100) to (110,
// 95) adds (10, -5), then on to (115, 95) adds (5, 0).
int CDrawGannBase::OnMouseMoveElsewhere(UINT, int x, int y, int) {
    if (!m_nDragging) return TRUE;
    CVqView* host = GetOwnHost();
    if (!host || !host->GetWindowObject()) return FALSE;
    m_ptOffset.Offset(x - m_ptLast.x, y - m_ptLast.y);
    Redraw();
    // Without this step the same distance would be added again on the next move.
    m_ptLast = CPoint(x, y);
    return TRUE;
}

int CDrawGannBase::OnButtonUp(UINT, CPoint) {
    m_nDragging = 0;
    return TRUE;
}

int CDrawGannBase::OnLButtonDblClk(UINT flags, int x, int y, int) {
    // ActivateCellAt's result is dropped; the answer is 0 in both cases.
    if (m_rcTitle.PtInRect(CPoint(x, y))) EditParameters();
    else ActivateCellAt(flags, x, y);
    return 0;
}

int CDrawGannBase::ActivateCellAt(UINT, int, int) { return 0; }

int CDrawGannBase::GetCursorTip(CPoint, CString& title, CString& text) {
    title.Empty();
    text = "江恩分析公具";
    return TRUE;
}

CString CDrawGannBase::GetTitleText() const { return "江恩分析工具"; }

// ---- drawing --------------------------------------------------------------------------------

LOGFONT CDrawGannBase::AxisFont(bool narrow) {
    LOGFONT lf{};
    if (CFont* font = chartenv::Font(chartenv::kFontBottomAxis)) font->GetLogFont(&lf);
    else lf.lfHeight = -12;
    // Narrowing replaces just the size and weight, so the typeface of the environment's font is
    // kept. A positive height is the cell height in GDI, a negative one the character height.
    if (narrow) {
        lf.lfHeight = 12;
        lf.lfWidth = 4;
        lf.lfWeight = 400;
    }
    return lf;
}

// The base paints nothing; it refreshes the rectangles from m_rect and gives the layout a chance
// to run.
void CDrawGannBase::DrawContent(CDC* dc, int) {
    if (!dc) return;
    PlaceAt(m_rect);
    EnsureLayout();
}

void CDrawGannBase::DrawTitleBar(CDC* dc) {
    if (!dc || m_rcTitle.IsRectEmpty()) return;
    CFont* font = chartenv::Font(chartenv::kFontTitle);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->FillSolidRect(&m_rcTitle, m_crBackground);
    const COLORREF back = chartenv::ColorValue(chartenv::kBackground);
    // The title's colour is the inverse of the environment's background: white, 255 in each part,
    // gives black.
    const COLORREF oldColor = dc->SetTextColor(RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back)));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect text = m_rcTitle;
    text.OffsetRect(1, 0);
    const CString title = GetTitleText();
    dc->DrawText(title, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    CPen pen(PS_DOT, 1, chartenv::ColorValue(kVerticalLine));
    CPen* oldPen = dc->SelectObject(&pen);
    // The bottom edge lies outside the rectangle, so its last pixel row is bottom - 1.
    dc->MoveTo(m_rcTitle.left, m_rcTitle.bottom - 1);
    dc->LineTo(m_rcTitle.right, m_rcTitle.bottom - 1);
    // The local pen must leave the device context before its destructor deletes it.
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    if (oldFont) dc->SelectObject(oldFont);
}

namespace {
using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }

Items GannMenu(const char* other, UINT otherId) {
    // Separators after the first, third, fifth, sixth and eighth items.
    return {Cmd("返回\tEsc", 30009),         Sep(), Cmd("技术分析\tF5", 30012),        Cmd(other, otherId), Sep(),
            Cmd("个股资料\tF10", 30014),     Cmd("备忘录...", 29804),              Sep(), Cmd("参数设置...", 30080),
            Sep(),                          Cmd("所属板块...\tCtrl+R", 30045),    Cmd("加入到板块...\tCtrl+Z", 29998),
            Sep(),                          Cmd("全屏显示\tALT+ENTER", 29996)};
}
}  // namespace

// Either menu offers the other figure, so the square's carries command 30075 and the hexagon's
// 30074.
void RegisterGannMenus() {
    RegisterMenuResource(26091, GannMenu("江恩六角", 30075));
    RegisterMenuResource(26090, GannMenu("江恩正方", 30074));
}
