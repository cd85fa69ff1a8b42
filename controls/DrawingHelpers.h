// Drawing pieces shared by the hover button and owner-drawn menus: a
// buffered DC, selectors that put the DC back as it was when they end,
// colour arithmetic in hue, lightness and saturation, and one menu item's
// record.
#pragma once

#include <memory>

#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

#ifndef MFS_DEFAULT
#define MFS_DEFAULT 0x00001000
#endif

// Draws into a memory copy of (0, 0)-(rect.right, rect.bottom) and copies
// the rectangle to the target when it ends. An empty rectangle means the
// target's clip box.
class CBufferedDC : public CDC {
public:
    CBufferedDC(CDC* target, const RECT& rect = RECT{0, 0, 0, 0});
    ~CBufferedDC() override;
    CBufferedDC(const CBufferedDC&) = delete;
    CBufferedDC& operator=(const CBufferedDC&) = delete;

private:
    CDC* m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
};

class CPenSelector {
public:
    CPenSelector(CDC& dc, COLORREF color);
    ~CPenSelector();
    void SetColor(COLORREF color);

private:
    CDC& m_dc;
    std::unique_ptr<CPen> m_pen;
    CPen* m_old;
};

// colour -1 (0xFFFFFFFF) selects the hollow brush.
class CBrushSelector {
public:
    CBrushSelector(CDC& dc, COLORREF color);
    ~CBrushSelector();
    void SetColor(COLORREF color);

private:
    void Select(COLORREF color);
    CDC& m_dc;
    std::unique_ptr<CBrush> m_brush;
    CBrush* m_old = nullptr;
    bool m_hasOld = false;
};

// A stock font; the text colour 0xFF000000 keeps the DC's.
class CFontSelector {
public:
    static constexpr COLORREF kKeepColor = 0xFF000000;
    CFontSelector(CDC& dc, int stockFont, COLORREF textColor = kKeepColor);
    ~CFontSelector();
    void SetFont(int stockFont);
    void SetTextColor(COLORREF color);

private:
    CDC& m_dc;
    CFont* m_old;
    COLORREF m_firstColor = 0;
    bool m_colorChanged = false;
};

// A bold (700) or normal (400) copy of the DC's font, when it differs.
class CBoldFontSelector {
public:
    CBoldFontSelector(CDC& dc, bool bold);
    ~CBoldFontSelector();

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

CString GetControlText(CWnd* window);
CRect GetClientRectOf(CWnd* window);
COLORREF GetPenColor(const CPen& pen);

// Packed hue (bits 0-7), lightness (8-15) and saturation (16-23), each 0..255.
DWORD RGBToHLS(COLORREF color);
COLORREF HLSToRGB(DWORD hls);
int HueToRGB(double m1, double m2, double hue);
// Moves lightness and saturation by percents: a positive p towards 255 by
// (255 - v) * p / 100, a negative one scales by (100 + p) / 100.
COLORREF AdjustColorHLS(COLORREF color, int lightnessPercent, int saturationPercent);

// One menu item: its state, id, submenu, type and text.
class CMenuItemInfo {
public:
    CMenuItemInfo() = default;
    // False when the menu is none or holds no such item.
    bool Read(CMenu* menu, UINT item, bool byPosition);

    bool IsSeparator() const { return (m_type & MF_SEPARATOR) != 0; }
    bool IsChecked() const { return (m_state & MF_CHECKED) != 0; }
    bool IsRadioCheck() const { return (m_type & MFT_RADIOCHECK) != 0; }
    bool IsDisabled() const { return (m_state & (MF_GRAYED | MF_DISABLED)) == (MF_GRAYED | MF_DISABLED); }
    bool IsDefault() const { return (m_state & MFS_DEFAULT) != 0; }
    // The text before the first tab; returns its length minus one, or the
    // whole length when there is no tab.
    int GetItemText(CString& text) const;
    // The text after the first tab and its length; empty and 0 without one.
    int GetAccelText(CString& text) const;

    UINT m_state = 0;
    UINT m_type = 0;
    UINT m_id = 0;
    CMenu* m_subMenu = nullptr;
    CString m_text;
    CPoint m_imagePos{0, 0};
};
