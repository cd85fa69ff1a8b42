/*
 * Provides scoped drawing helpers, colour arithmetic and a reader for menu items. The DC helpers
 * select their object on construction and put the old one back on destruction, so the DC must
 * outlive them and nested ones should end in reverse order. AdjustColorHLS goes through RGBToHLS
 * and back through HLSToRGB, which asks HueToRGB for one channel at a time. CMenuItemInfo::Read
 * copies an item's data, and the text getters then split the copied string at its tab.
 */
#include "controls/DrawingHelpers.h"

#include <algorithm>

#include "platform/ui/Wnd.h"

CBufferedDC::CBufferedDC(CDC* target, const RECT& rect) : m_target(target), m_rect(rect) {
    if (m_rect.IsRectEmpty() && target) target->GetClipBox(&m_rect);
    CreateCompatibleDC(target);
    // The bitmap starts at the target's origin, so callers draw in target coordinates. For
    // (40,10)-(100,30) it is 100 by 30, and 60 by 20 pixels are copied back. The minimum of 1
    // covers an empty clip box.
    m_bitmap.CreateCompatibleBitmap(target, std::max(1, static_cast<int>(m_rect.right)), std::max(1, static_cast<int>(m_rect.bottom)));
    m_oldBitmap = SelectObject(&m_bitmap);
    // Only the rectangle is copied back: keep drawing out of the rest.
    ExcludeClipRect(0, 0, m_rect.right, m_rect.top);
    ExcludeClipRect(0, 0, m_rect.left, m_rect.bottom);
}

CBufferedDC::~CBufferedDC() {
    if (m_target)
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // Members are destroyed before the CDC base, so the bitmap has to leave the DC here, after the
    // copy.
    SelectObject(m_oldBitmap);
}

CPenSelector::CPenSelector(CDC& dc, COLORREF color)
    : m_dc(dc), m_pen(std::make_unique<CPen>(PS_SOLID, 1, color)), m_old(dc.SelectObject(m_pen.get())) {}
CPenSelector::~CPenSelector() { m_dc.SelectObject(m_old); }
void CPenSelector::SetColor(COLORREF color) {
    auto pen = std::make_unique<CPen>(PS_SOLID, 1, color);
    // The new pen is selected before the assignment frees the old one, so the DC does not hold a
    // deleted pen. m_old keeps the pen from before construction.
    m_dc.SelectObject(pen.get());
    m_pen = std::move(pen);
}

CBrushSelector::CBrushSelector(CDC& dc, COLORREF color) : m_dc(dc) { Select(color); }
CBrushSelector::~CBrushSelector() {
    if (m_hasOld) m_dc.SelectObject(m_old);
}
void CBrushSelector::SetColor(COLORREF color) { Select(color); }
void CBrushSelector::Select(COLORREF color) {
    CBrush* previous = nullptr;
    if (color == 0xFFFFFFFF) {
        previous = static_cast<CBrush*>(m_dc.SelectStockObject(NULL_BRUSH));
        m_brush.reset();
    } else {
        auto brush = std::make_unique<CBrush>(color);
        previous = m_dc.SelectObject(brush.get());
        m_brush = std::move(brush);
    }
    // Only the first call records the DC's own brush; later ones would record a brush of this
    // object.
    if (!m_hasOld) {
        m_old = previous;
        m_hasOld = true;
    }
}

CFontSelector::CFontSelector(CDC& dc, int stockFont, COLORREF textColor)
    : m_dc(dc), m_old(static_cast<CFont*>(dc.SelectStockObject(stockFont))) {
    if (textColor != kKeepColor) SetTextColor(textColor);
}
CFontSelector::~CFontSelector() {
    m_dc.SelectObject(m_old);
    if (m_colorChanged) m_dc.SetTextColor(m_firstColor);
}
void CFontSelector::SetFont(int stockFont) { m_dc.SelectStockObject(stockFont); }
void CFontSelector::SetTextColor(COLORREF color) {
    const COLORREF before = m_dc.SetTextColor(color);
    // The colour to restore is the one before the first change, however many follow.
    if (!m_colorChanged) {
        m_firstColor = before;
        m_colorChanged = true;
    }
}

CBoldFontSelector::CBoldFontSelector(CDC& dc, bool bold) : m_dc(dc) {
    LOGFONT lf{};
    CFont* current = dc.GetCurrentFont();
    if (!current || !current->GetLogFont(&lf)) return;
    // Only a weight of exactly 700 counts as bold: asking for bold turns 600 into 700, while
    // asking for normal leaves 600 alone. On the early returns m_old stays null and the destructor
    // restores nothing.
    if (bold == (lf.lfWeight == FW_BOLD)) return;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    m_font.CreateFontIndirect(&lf);
    m_old = dc.SelectObject(&m_font);
}
CBoldFontSelector::~CBoldFontSelector() {
    if (m_old) m_dc.SelectObject(m_old);
}

CString GetControlText(CWnd* window) {
    CString text;
    if (window) window->GetWindowText(text);
    return text;
}

CRect GetClientRectOf(CWnd* window) {
    CRect rect;
    if (window) window->GetClientRect(&rect);
    return rect;
}

COLORREF GetPenColor(const CPen& pen) { return pen.GetLogPen().lopnColor; }

DWORD RGBToHLS(COLORREF color) {
    const double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 510.0;
    double h = 0, s = 0;
    // Greys keep hue and saturation 0, which also avoids dividing by zero.
    if (mx != mn) {
        s = l <= 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (510.0 - mx - mn);
        const double dr = (mx - r) / (mx - mn), dg = (mx - g) / (mx - mn), db = (mx - b) / (mx - mn);
        if (b == mx) h = 60 * (4 + dg - dr);
        else if (g == mx) h = 60 * (2 + dr - db);
        else h = 60 * (6 + db - dg);
        if (h > 360) h -= 360;
    }
    const auto byte = [](double v) { return static_cast<DWORD>(static_cast<BYTE>(static_cast<int>(v))); };
    return byte(h * 255 / 360) | (byte(l * 255) << 8) | (byte(s * 255) << 16);
}

// Rises from m1 to m2 over 0..60, stays there to 180, falls back by 240 and then remains at m1.
// One turn is corrected at most, enough for the h - 120 to h + 120 that HLSToRGB passes.
int HueToRGB(double m1, double m2, double hue) {
    if (hue < 0) hue += 360;
    else if (hue > 360) hue -= 360;
    double v;
    if (hue < 60) v = m1 + (m2 - m1) * hue / 60;
    else if (hue < 180) v = m2;
    else if (hue < 240) v = m1 + (m2 - m1) * (240 - hue) / 60;
    else v = m1;
    return static_cast<int>(v * 255);
}

COLORREF HLSToRGB(DWORD hls) {
    const int hByte = hls & 0xFF, lByte = (hls >> 8) & 0xFF, sByte = (hls >> 16) & 0xFF;
    if (sByte == 0) return RGB(lByte, lByte, lByte);
    const double l = lByte / 255.0, s = sByte / 255.0;
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    const double h = hByte * 360.0 / 255;
    return RGB(HueToRGB(m1, m2, h + 120), HueToRGB(m1, m2, h), HueToRGB(m1, m2, h - 120));
}

// A lightness of 100 becomes 131 at +20 and 80 at -20. Percents must stay within -100..100, since
// the masks below would wrap larger results. Even 0 and 0 can shift a colour slightly through
// rounding.
COLORREF AdjustColorHLS(COLORREF color, int lightnessPercent, int saturationPercent) {
    const DWORD hls = RGBToHLS(color);
    const auto move = [](int value, int percent) {
        if (percent > 0) return value + (255 - value) * percent / 100;
        if (percent < 0) return value * (100 + percent) / 100;
        return value;
    };
    const int l = move(static_cast<int>((hls >> 8) & 0xFF), lightnessPercent);
    const int s = move(static_cast<int>((hls >> 16) & 0xFF), saturationPercent);
    return HLSToRGB((hls & 0xFF) | (static_cast<DWORD>(l & 0xFF) << 8) | (static_cast<DWORD>(s & 0xFF) << 16));
}

bool CMenuItemInfo::Read(CMenu* menu, UINT item, bool byPosition) {
    if (!menu || !menu->GetSafeHmenu()) return false;
    const UINT by = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    const UINT flags = menu->GetMenuState(item, by);
    // On failure the fields keep what an earlier Read stored.
    if (flags == static_cast<UINT>(-1)) return false;
    m_state = m_type = flags;
    // By position, an item that opens a submenu has the id -1. By command, the id is the one
    // passed in and no submenu is looked up.
    m_id = byPosition ? menu->GetMenuItemID(static_cast<int>(item)) : item;
    m_subMenu = byPosition ? menu->GetSubMenu(static_cast<int>(item)) : nullptr;
    m_text.Empty();
    if (!IsSeparator()) menu->GetMenuString(item, m_text, by);
    return true;
}

int CMenuItemInfo::GetItemText(CString& text) const {
    const int tab = m_text.Find('\t');
    if (tab < 0) {
        text = m_text;
        return text.GetLength();
    }
    text = m_text.Left(tab);
    // "Open\tCtrl+O" gives "Open" and returns 3, while "Open" without a tab returns 4.
    return text.GetLength() - 1;
}

int CMenuItemInfo::GetAccelText(CString& text) const {
    const int tab = m_text.Find('\t');
    // A tab at the very end gives the same empty text and 0 as no tab.
    text = tab < 0 ? CString() : m_text.Mid(tab + 1);
    return text.GetLength();
}
