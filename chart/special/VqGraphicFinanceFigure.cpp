/*
 * Draws finance records as a row of 3D bars in cells of equal width, with the date below and the
 * value above each bar. SetFinanceData builds the items from the field selected by m_nFieldIndex.
 * When painting, the title comes before the cells, because it sets the height that GetItemRect
 * takes off their top. Title and value labels share the display unit that ChooseDisplayUnit
 * derives from the items, so the unit descriptor and the data have to be set before the title
 * text.
 */
#include "chart/special/VqGraphicFinanceFigure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/NumericUtil.h"
#include "controls/EnvironmentPainting.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/Archive.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr SHORT kPrintingFont = 2016;  // 打印标题文本
// Upper bound for the item count read from an archive, 1,048,576.
constexpr DWORD kMostStoredItems = 1u << 20;

// Takes each channel to four fifths, for example 200 to 160; used for the top face of a bar.
COLORREF Shade(COLORREF c) {
    return RGB(GetRValue(c) * 4 / 5, GetGValue(c) * 4 / 5, GetBValue(c) * 4 / 5);
}

COLORREF Inverted(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// Keeps the three colour bytes and drops the high byte, which GDI would read as a palette flag.
COLORREF Solid(COLORREF c) { return c & 0xFFFFFF; }

// The size is in tenths of a point, so 120 means 12 points.
void MakeFigureFont(CFont& font) { font.CreatePointFont(120, "FixedSys"); }

}  // namespace

IMPLEMENT_SERIAL(CVqGraphicFinanceFigure, CVqDrawObj, 0)

CVqGraphicFinanceFigure::CVqGraphicFinanceFigure() {
    MakeFigureFont(m_font);
    MakeFigureFont(m_titleFont);
    SetName("[财务图示]");
}

CVqGraphicFinanceFigure::CVqGraphicFinanceFigure(CWnd* hostWindow) : CVqGraphicFinanceFigure() {
    m_pHostWindow = hostWindow;
}

CVqGraphicFinanceFigure::~CVqGraphicFinanceFigure() = default;

BOOL CVqGraphicFinanceFigure::IsKindOfOwnClass() const {
    return IsKindOf(RUNTIME_CLASS(CVqGraphicFinanceFigure));
}

// Only the number of items is stored, with an eight-byte zero for each; their values and colours
// are not. Reading skips those words to keep the archive in step for whatever follows, and leaves
// the list empty until SetFinanceData fills it.
void CVqGraphicFinanceFigure::Serialize(CArchive& ar) {
    CVqDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) ar << static_cast<ULONGLONG>(0);
        return;
    }
    DWORD count = 0;
    ar >> count;
    if (count > kMostStoredItems) throw CArchiveException(CArchiveException::badIndex, "finance item count");
    for (DWORD i = 0; i < count; ++i) {
        ULONGLONG word = 0;
        ar >> word;
    }
    m_items.clear();
}

void CVqGraphicFinanceFigure::DeleteContents() {
    m_items.clear();
    CVqDrawObj::DeleteContents();
}

// The drawing rectangle follows only when the base class accepts the new one.
int CVqGraphicFinanceFigure::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (result) m_rcDraw = rect;
    return result;
}

void CVqGraphicFinanceFigure::SetHostView(CVqView* host) {
    m_pChartHost = host;
    SetHost(host);
}

// A null stock keeps the previous one.
void CVqGraphicFinanceFigure::SetPageStock(StockInfo* stock) {
    if (stock) m_pPageStock = stock;
}

void CVqGraphicFinanceFigure::SetMode(int mode, BOOL redraw) {
    m_nMode = mode;
    if (redraw) InvalidateDrawing(TRUE);
}

int CVqGraphicFinanceFigure::SetUnitDescriptor(const FinanceUnitDescriptor* descriptor) {
    if (!descriptor) return 0;
    m_unit = *descriptor;
    // The copied text may fill the whole array, so it is terminated before it is used as a string.
    m_unit.unit[sizeof(m_unit.unit) - 1] = '\0';
    m_strDisplayUnit = m_unit.unit;
    return 0;
}

// Replaces all items. The list ends at the first null record, even if others follow. With a field
// index out of range each item gets the value 0, which is later shown as "__" on a flat bar.
void CVqGraphicFinanceFigure::SetFinanceData(const std::vector<const FinanceFigureRecord*>& records) {
    DeleteContents();
    const bool inRecord = m_nFieldIndex >= 0 && m_nFieldIndex < kFieldCount;
    for (const FinanceFigureRecord* record : records) {
        if (!record) break;
        auto item = std::make_unique<FinanceBarItem>();
        item->value = inRecord ? record->values[m_nFieldIndex] : 0.0;
        item->date = record->date;
        m_items.push_back(std::move(item));
    }
    InvalidateFigure(nullptr);
}

// The unit is appended in brackets, and GetTipText relies on that bracket to cut it off again.
// Without items ChooseDisplayUnit changes nothing, and the unit already held is used.
void CVqGraphicFinanceFigure::SetTitleText(const char* text) {
    m_strTitle = text ? text : "";
    if (m_strTitle.IsEmpty()) return;
    double divisor = 1;
    ChooseDisplayUnit(divisor);
    if (!m_strDisplayUnit.IsEmpty()) m_strTitle += "(" + m_strDisplayUnit + ")";
}

// Index -1 paints all items; another index outside the list changes nothing and returns 0. A
// second or third colour of -1 takes the face colour.
int CVqGraphicFinanceFigure::SetBarColors(int index, COLORREF face, COLORREF second, COLORREF third, BOOL redraw) {
    const COLORREF none = static_cast<COLORREF>(-1);
    auto paint = [&](FinanceBarItem& item) {
        item.face = face;
        item.second = second == none ? face : second;
        item.third = third == none ? face : third;
    };
    if (index == -1) {
        for (auto& item : m_items) paint(*item);
    } else {
        if (index < 0 || index >= ItemCount()) return 0;
        paint(*m_items[index]);
    }
    if (redraw) InvalidateDrawing(TRUE);
    return 1;
}

// A null window means the host window. Without a live window nothing happens, so data can be set
// before one exists.
void CVqGraphicFinanceFigure::InvalidateFigure(CWnd* window) {
    CWnd* target = window ? window : m_pHostWindow;
    if (!target || !::IsWindow(target->GetSafeHwnd())) return;
    CRect rect;
    GetRect(rect);
    target->InvalidateRect(&rect, TRUE);
}

void CVqGraphicFinanceFigure::InvalidateDrawing(BOOL erase) {
    if (!m_pHostWindow || !::IsWindow(m_pHostWindow->GetSafeHwnd())) return;
    m_pHostWindow->InvalidateRect(&m_rcDraw, erase);
}

const FinanceBarItem* CVqGraphicFinanceFigure::GetItem(int index) const {
    return index >= 0 && index < ItemCount() ? m_items[index].get() : nullptr;
}

// The width is rounded down: 100 pixels for 3 items give cells of 33, and the last pixel on the
// right belongs to no cell. The index is not checked here.
CRect CVqGraphicFinanceFigure::GetItemRect(int index) const {
    CRect rect = m_rcDraw;
    rect.NormalizeRect();
    if (m_items.empty()) return rect;
    const int width = rect.Width() / ItemCount();
    return CRect(rect.left + index * width, rect.top + m_nTitleHeight, rect.left + index * width + width,
                 rect.bottom);
}

// Returns -2 outside the figure, and -1 inside it but in no cell, as in the title band or the
// strip left over by rounding.
int CVqGraphicFinanceFigure::HitTestCell(CPoint point) const {
    CRect rect = m_rcDraw;
    rect.NormalizeRect();
    if (!rect.PtInRect(point)) return -2;
    for (int i = 0; i < ItemCount(); ++i)
        if (GetItemRect(i).PtInRect(point)) return i;
    return -1;
}

int CVqGraphicFinanceFigure::GetTipText(CString& text, CPoint point) const {
    const int hit = HitTestCell(point);
    if (hit == -2) {
        text.Empty();
        return 0;
    }
    if (hit == -1) {
        text = m_strTitle;
        return 1;
    }
    const FinanceBarItem* item = GetItem(hit);
    if (!item) return 1;
    // The tip gives the raw value in the descriptor's unit, so the display unit at the end of the
    // title is cut off. A bracket in the first position stays, since cutting there would leave no
    // title.
    const int bracket = m_strTitle.Find('(');
    text = bracket > 0 ? m_strTitle.Left(bracket) : m_strTitle;
    text.AppendFormat("  日期：%8d", item->date);
    text.AppendFormat("  数据：%f (%4s)", item->value, m_unit.unit);
    return 1;
}

// The unit follows the smallest non-zero magnitude, so that the shortest bar still gets a readable
// number. With a scale of 1000 and a smallest value of 250000 the divisor is 100000, and that item
// reads 2.50 in "亿元". Besides the divisor this changes m_strDisplayUnit, which later calls see.
int CVqGraphicFinanceFigure::ChooseDisplayUnit(double& divisor) {
    if (m_items.empty() || !m_items[0]) return 0;
    double smallest = std::fabs(m_items[0]->value);
    for (size_t i = 1; i < m_items.size(); ++i) {
        const double magnitude = std::fabs(m_items[i]->value);
        // Zeros are passed over; smallest stays 0 only when all values are zero.
        if (magnitude != 0 && (smallest == 0 || magnitude < smallest)) smallest = magnitude;
    }
    // Percentages return before the lower limit of 1 below, so a fractional scale is kept as the
    // divisor.
    if (m_strDisplayUnit.CompareNoCase("%") == 0) {
        divisor = m_unit.scale;
        return 1;
    }
    // Where the descriptor's own unit stays, the labels show the raw value,
    // so that number and unit agree.
    if (m_unit.scale == 1000) {
        if (smallest > 100000) {
            divisor = 100000;
            m_strDisplayUnit = "亿元";
        } else if (smallest > 1000) {
            divisor = 1000;
            m_strDisplayUnit = "百万元";
        } else {
            divisor = 1;
        }
    } else if (m_unit.scale == 10000) {
        if (smallest > 10000) {
            divisor = 10000;
            m_strDisplayUnit = "亿股";
        } else if (smallest > 100) {
            divisor = 100;
            m_strDisplayUnit = "百万股";
        } else {
            divisor = 1;
        }
    }
    if (divisor < 1) divisor = 1;
    return 1;
}

// Zero gives "__". Quotients below 1 get five decimals, so that small values do not shrink to
// 0.00. The sign is put back after formatting the magnitude: -50000 with a divisor of 100000
// becomes "-0.50000".
CString CVqGraphicFinanceFigure::FormatScaledValue(double value, double divisor) {
    CString text;
    if (value == 0) return "__";
    const double quotient = std::fabs(value) / (divisor > 0 ? divisor : 1);
    text.Format(quotient < 1 ? "%.5f" : "%4.2f", quotient);
    if (value < 0) text = "-" + text;
    return text;
}

bool CVqGraphicFinanceFigure::FormatItemTexts(int index, CString& date, CString& value) {
    const FinanceBarItem* item = GetItem(index);
    if (!item) return false;
    // The date is a yyyymmdd number, and month and day decide the label: 20231231 leaves 1231,
    // above 700, and shows "2023", while 20230630 leaves 630 and is shown in full.
    if (item->date % 10000 > 700)
        date.Format("%d", item->date / 10000);
    else
        date.Format("%d", item->date);
    double divisor = 1;
    ChooseDisplayUnit(divisor);
    value = FormatScaledValue(item->value, divisor);
    return true;
}

// Adds 3 pixels in each direction as slack. An empty text measures 0 by 0, without the slack.
CSize CVqGraphicFinanceFigure::MeasureText(CDC* dc, const CString& text, CFont* font) {
    if (text.IsEmpty()) return CSize(0, 0);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    CSize size = dc->GetTextExtent(text);
    if (old) dc->SelectObject(old);
    return CSize(size.cx + 3, size.cy + 3);
}

// A depth that is not set defaults to an eighth of the cell width, for example 10 for a cell of
// 80; the vertical depth then follows the horizontal one.
CSize CVqGraphicFinanceFigure::ItemDepth(int index) const {
    const FinanceBarItem* item = GetItem(index);
    int dx = item ? item->depthX : 0;
    if (dx <= 0) dx = GetItemRect(index).Width() / 8;
    int dy = item ? item->depthY : 0;
    if (dy <= 0) dy = dx;
    return CSize(dx, dy);
}

// Puts the date at the bottom of the cell, the value at the top and the bar in what is left. The
// index must be valid.
CVqGraphicFinanceFigure::ItemLayout CVqGraphicFinanceFigure::LayoutItem(CDC* dc, int index) const {
    const FinanceBarItem& item = *m_items[index];
    const CRect cell = GetItemRect(index);
    CString yearText, valueText;
    if (item.date != 0) yearText.Format("%d", item.date / 10000);
    if (item.value != 0) valueText.Format("%f", item.value);
    CFont* figureFont = const_cast<CFont*>(&m_font);
    const CSize dateSize = MeasureText(dc, yearText, item.dateFont ? item.dateFont : figureFont);
    const CSize valueSize = MeasureText(dc, valueText, item.valueFont ? item.valueFont : figureFont);
    ItemLayout layout;
    layout.date = cell;
    layout.date.top = cell.bottom - dateSize.cy;
    layout.bar = cell;
    layout.bar.bottom = layout.date.top - 1;
    layout.value = cell;
    layout.value.bottom = cell.top + valueSize.cy;
    // The first item's depth sets the room every cell keeps for the 3D top.
    const int free = cell.Height() - (dateSize.cy + valueSize.cy + ItemDepth(0).cy);
    // For a cell from 0 to 200 with texts of 19 and a depth of 10, free is 152 and the bar runs
    // from 29 to 180, which leaves 10 pixels below the value for the 3D top. When free is negative
    // the bar keeps the cell's top, and DrawItem then sees the value overlap it and stops.
    if (free >= 0) layout.bar.top = layout.bar.bottom - free + 1;
    return layout;
}

// On entry bar is the room available; on success its top is moved to the highest point drawn,
// which DrawItem uses to place the value. False means that no bar was drawn.
bool CVqGraphicFinanceFigure::DrawBar(CDC* dc, int index, CRect& bar) const {
    const FinanceBarItem& item = *m_items[index];
    const CSize depth = ItemDepth(index);
    const int dx = depth.cx, dy = depth.cy;
    const int width = bar.Width() / 3;
    // Nothing is painted for zero; the one-pixel rectangle only tells the caller where to put the
    // label.
    if (item.value == 0) {
        bar.top = bar.bottom - 1;
        return true;
    }
    const int room = bar.Height();
    double most = 0, least = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const double magnitude = std::fabs(m_items[i]->value);
        if (i == 0 || magnitude > most) most = magnitude;
        if (i == 0 || magnitude < least) least = magnitude;
    }
    if (least > most) return false;
    // Heights are measured from zero, not from the smallest value, so that they stay in
    // proportion: with 152 pixels of room and a greatest magnitude of 200, a value of 50 gets 38
    // pixels.
    if (least > 0) least = 0;
    int height = most > least ? TruncateToInt32((std::fabs(item.value) - least) * room / (most - least)) : room;
    // A tiny value still shows as one pixel.
    if (height < 1) height = 1;
    if (room - height < 0) return false;
    bar.top += room - height;
    if (bar.top >= bar.bottom) return false;

    const bool negative = item.value < 0;
    const COLORREF face = negative ? RGB(255, 255, 255) : Solid(item.face);
    const COLORREF dark = Shade(face);
    CRect front = bar;
    if (front.IsRectEmpty()) return false;
    if (front.Height() < 1) front.top = front.bottom - 1;
    // Centres the front and the side face together. In a cell 90 wide with a depth of 10, the
    // front is 30 wide and runs from 25 to 55, and the side face ends at 65.
    front.left = front.CenterPoint().x - (dx + width) / 2;
    front.right = front.left + width;
    FillGradientRect(dc, front, negative ? RGB(212, 212, 212) : face, negative ? RGB(255, 255, 255) : RGB(0, 0, 0),
                     FALSE);

    auto polygon = [dc](const POINT (&points)[4], COLORREF colour) {
        CPen pen(PS_SOLID, 1, colour);
        CBrush brush(colour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->Polygon(points, 4);
        // The old objects go back into the device before the local pen and brush are destroyed, as
        // a selected object must not be deleted.
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    };
    const POINT top[4] = {{front.left, front.top},
                          {front.left + dx, front.top - dy},
                          {front.right + dx, front.top - dy},
                          {front.right, front.top}};
    polygon(top, dark);
    const POINT side[4] = {{front.right, front.bottom},
                           {front.right + dx, front.bottom - dy},
                           {front.right + dx, front.top - dy},
                           {front.right, front.top}};
    polygon(side, face);
    // Counts the 3D top as part of the bar, so that the label is placed above it.
    bar.top -= dy;
    return true;
}

// The printing font takes precedence over an item's own font.
CFont* CVqGraphicFinanceFigure::TextFont(CDC* dc, CFont* own) {
    if (dc->IsPrinting()) return chartenv::Font(kPrintingFont);
    return own ? own : &m_font;
}

void CVqGraphicFinanceFigure::DrawItem(CDC* dc, int index) {
    const CRect cell = GetItemRect(index);
    // The dotted divider is drawn to the right of every cell but the last.
    if (index + 1 < ItemCount()) {
        CPen dotted(PS_DOT, 1, Solid(m_crBorder));
        CPen* old = dc->SelectObject(&dotted);
        dc->MoveTo(cell.right, cell.top);
        dc->LineTo(cell.right, cell.bottom);
        dc->SelectObject(old);
    }
    ItemLayout layout = LayoutItem(dc, index);
    CString dateText, valueText;
    if (!FormatItemTexts(index, dateText, valueText)) return;
    const FinanceBarItem& item = *m_items[index];
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->SetBkColor(Solid(item.textBack));
    if (layout.date.top >= cell.top && layout.date.bottom <= cell.bottom) {
        CFont* old = dc->SelectObject(TextFont(dc, item.dateFont));
        // Odd items use the inverted colour, which sets neighbouring dates apart.
        dc->SetTextColor(index % 2 ? Inverted(item.dateColour) : item.dateColour);
        dc->DrawText(dateText, &layout.date, format);
        if (old) dc->SelectObject(old);
    }
    // In a cell too low for all three parts the bar and the value are left out, while a date
    // already drawn stays.
    if (layout.bar.bottom > layout.date.top || cell.top > layout.bar.top || layout.value.bottom > layout.bar.top)
        return;
    if (!DrawBar(dc, index, layout.bar)) return;
    CFont* valueFont = TextFont(dc, item.valueFont);
    int valueHeight = layout.value.Height();
    // A zero value leaves no room in the layout, yet its "__" is shown on
    // the flat bar.
    if (valueHeight == 0) valueHeight = MeasureText(dc, valueText, valueFont).cy;
    layout.value.bottom = layout.bar.top;
    layout.value.top = layout.value.bottom - valueHeight;
    if (layout.value.top < cell.top) return;
    CFont* old = dc->SelectObject(valueFont);
    dc->SetTextColor(item.value < 0 ? RGB(255, 255, 255) : item.valueColour);
    dc->DrawText(valueText, &layout.value, format);
    if (old) dc->SelectObject(old);
}

// Takes the title band off the top of rect. The height is kept in m_nTitleHeight, so the cells and
// the hit tests that use GetItemRect move down by the same amount.
void CVqGraphicFinanceFigure::DrawTitle(CDC* dc, CRect& rect) {
    const StockInfo* stock = m_pChartHost ? m_pChartHost->GetCurrentStock() : nullptr;
    if (!stock) stock = m_pPageStock;
    if (!stock || m_strTitle.IsEmpty()) return;
    CFont* font = dc->IsPrinting() ? chartenv::Font(kPrintingFont) : &m_titleFont;
    const CSize text = MeasureText(dc, m_strTitle, font);
    m_nTitleHeight = text.cy + 8;
    CRect band(rect.left, rect.top, rect.right, rect.top + m_nTitleHeight);
    rect.top = band.bottom;
    const bool fits = band.bottom <= rect.bottom && band.Width() >= text.cx;
    band.left += 1;
    if (m_crTitleBack != m_crBackground) dc->FillSolidRect(&band, Solid(m_crTitleBack));
    CPen edge(PS_SOLID, 1, Solid(m_crBackground));
    CPen* oldPen = dc->SelectObject(&edge);
    dc->MoveTo(band.right - 1, band.top);
    dc->LineTo(band.right - 1, band.bottom);
    dc->SelectObject(oldPen);
    // A text that does not fit is left out, but its band is painted and its height stays reserved.
    if (!fits) return;
    dc->SetTextColor(m_crTitleText);
    dc->SetBkColor(Solid(m_crTitleBack));
    CFont* old = dc->SelectObject(font);
    dc->DrawText(m_strTitle, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
}

void CVqGraphicFinanceFigure::DrawContent(CDC* dc, int) {
    CRect rect = m_rcDraw;
    rect.NormalizeRect();
    if (!dc || rect.Width() < 1 || rect.Height() < 1) return;
    // The title and the items change the mode and both colours freely, so they are saved here once
    // and restored at the end.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->GetTextColor();
    const COLORREF oldBack = dc->GetBkColor();
    dc->FillSolidRect(&rect, Solid(m_crBackground));
    CBrush frame(Solid(m_crBorder));
    dc->FrameRect(&rect, &frame);
    DrawTitle(dc, rect);
    for (int i = 0; i < ItemCount(); ++i) DrawItem(dc, i);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}
