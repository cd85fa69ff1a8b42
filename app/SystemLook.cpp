/*
 * Builds the process-wide cache of system colours, brushes, fonts and text heights on the first
 * GetSystemLook call. The constructor reads the colours and makes the brushes, then creates the
 * fonts, and measures last because the heights come from the finished fonts. UpdateSysColors can
 * run again after a colour change and refills the same brush objects; it touches neither fonts nor
 * text heights.
 */
#include "app/SystemLook.h"

#include <cstring>

#include "platform/GbkText.h"
#include "platform/SysColors.h"

namespace {
constexpr const char* kTahoma = "Tahoma";
constexpr const char* kMsSansSerif = "MS Sans Serif";
constexpr const char* kArial = "Arial";

// The field is zeroed first so that no tail of a longer earlier face name stays behind the new
// one.
void SetFace(LOGFONT& lf, const char* face) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, face);
}
}  // namespace

CSystemLook& GetSystemLook() {
    static CSystemLook look;
    return look;
}

CSystemLook::CSystemLook() {
    UpdateSysColors();
    CreateFonts();
    UpdateTextMetrics();
}

void CSystemLook::CreateFonts() {
    LOGFONT menu{};
    GetNonClientMenuFont(&menu);
    LOGFONT lf{};
    lf.lfHeight = menu.lfHeight;
    lf.lfWeight = menu.lfWeight;
    lf.lfItalic = menu.lfItalic;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, menu.lfFaceName, sizeof lf.lfFaceName);
    // Western menu fonts (ANSI, default, symbol) are replaced; a Chinese
    // system's menu face stays.
    if (menu.lfCharSet <= 2) SetFace(lf, FontFamilyExists(kTahoma) ? kTahoma : kMsSansSerif);
    m_regularFont.CreateFontIndirect(&lf);
    lf.lfUnderline = 1;
    m_underlineFont.CreateFontIndirect(&lf);
    // The three fonts share lf: the underline is taken back here so that the bold font does not
    // inherit it.
    lf.lfUnderline = 0;
    lf.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&lf);

    LOGFONT vertical{};
    GetDefaultGuiFont(&vertical);
    vertical.lfHeight = menu.lfHeight;
    vertical.lfWeight = menu.lfWeight;
    vertical.lfItalic = menu.lfItalic;
    SetFace(vertical, kArial);
    // GDI counts these angles in tenths of a degree, anticlockwise: an escapement of 2700 makes
    // the text run downwards, and the 900 set below for the caption font makes it run upwards.
    vertical.lfOrientation = 900;
    vertical.lfEscapement = 2700;
    m_verticalFont.CreateFontIndirect(&vertical);
    vertical.lfEscapement = 900;
    m_verticalCaptionFont.CreateFontIndirect(&vertical);
}

void CSystemLook::UpdateSysColors() {
    m_clrBtnFace = GetSysColor(COLOR_BTNFACE);
    m_clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_clrBtnHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrBtnText = GetSysColor(COLOR_BTNTEXT);
    m_clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
    m_clr3DDkShadow = GetSysColor(COLOR_3DDKSHADOW);
    m_clr3DLight = GetSysColor(COLOR_3DLIGHT);
    m_clrGrayText = GetSysColor(COLOR_GRAYTEXT);
    m_clrHighlight = GetSysColor(COLOR_HIGHLIGHT);
    m_clrHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);

    m_pairFace = m_clrBtnFace;
    m_pairText = m_clrBtnText;
    ReplaceBrush(m_pairBrush, m_pairFace);
    for (size_t i = 0; i < m_colorRecords.size(); ++i) {
        ColorRecord& r = m_colorRecords[i];
        r.back = i == 0 ? m_clrBtnFace : RGB(255, 255, 255);
        r.text = m_clrBtnText;
        r.reserved = 0;
        ReplaceBrush(r.brush, r.back);
    }
    ReplaceBrush(m_shadowBrushHandle, m_clrBtnShadow);
    ReplaceBrush(m_highlightBrushHandle, m_clrBtnHilite);
    ReplaceBrush(m_faceBrush, m_clrBtnFace);
    ReplaceBrush(m_selectionBrush, m_clrHighlight);
    ReplaceBrush(m_darkShadowBrush, m_clr3DDkShadow);

    m_bitsPerPixel = GetDisplayBitsPerPixel();
    // Comes after the colour reads, since the light brush is derived from m_clrBtnFace and
    // m_clrBtnHilite.
    BuildLightBrush(m_bitsPerPixel);
}

void CSystemLook::BuildLightBrush(int bitsPerPixel) {
    if (bitsPerPixel < 9) {
        // Rows alternate 0x5555 and 0xAAAA (the dwords 0xAAAA5555, 0x5555AAAA).
        for (size_t row = 0; row < m_lightPattern.size(); ++row)
            m_lightPattern[row] = (row % 2 == 0) ? 0x5555 : 0xAAAA;
        m_lightIsPattern = true;
        ReplaceBrush(m_lightBrush, m_clrBtnFace);
        return;
    }
    m_lightPattern.fill(0);
    m_lightIsPattern = false;
    // Each channel is averaged with integer division: 240 and 255 give 495 / 2 = 247.
    const COLORREF mid = RGB((GetRValue(m_clrBtnFace) + GetRValue(m_clrBtnHilite)) / 2,
                             (GetGValue(m_clrBtnFace) + GetGValue(m_clrBtnHilite)) / 2,
                             (GetBValue(m_clrBtnFace) + GetBValue(m_clrBtnHilite)) / 2);
    ReplaceBrush(m_lightBrush, mid);
}

void CSystemLook::UpdateTextMetrics() {
    m_textHeight = MeasureFontTextHeight(m_regularFont.LogFont()) + 2;
    m_verticalTextHeight = MeasureFontTextHeight(m_verticalFont.LogFont()) + 2;
}

// The old GDI object is deleted before its successor is created, so repeated colour updates do not
// pile up brushes; a handle fetched from the brush earlier must not be used afterwards.
void CSystemLook::ReplaceBrush(CBrush& brush, COLORREF color) {
    if (brush.IsCreated()) brush.DeleteObject();
    brush.CreateSolidBrush(color);
}
