// CSystemLook: the system colours, the brushes and fonts made from them and
// a few display facts, cached once so that every owner-drawn control draws
// with the same set. One process-wide object (GetSystemLook).
#pragma once

#include <array>

#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class CSystemLook {
public:
    // A back colour, a text colour and a solid brush of the back colour.
    struct ColorRecord {
        COLORREF back = 0;
        COLORREF text = 0;
        DWORD reserved = 0;
        CBrush brush;
    };

    CSystemLook();
    CSystemLook(const CSystemLook&) = delete;
    CSystemLook& operator=(const CSystemLook&) = delete;

    // Reads the colours again and rebuilds the brushes.
    void UpdateSysColors();
    // Measures the text heights of the regular and the vertical font.
    void UpdateTextMetrics();
    // Recreates the brush as a solid brush of color.
    static void ReplaceBrush(CBrush& brush, COLORREF color);
    // The light brush for a display of that depth: a checkerboard of face
    // and highlight up to 8 bits per pixel, else their mid colour.
    void BuildLightBrush(int bitsPerPixel);

    CBrush m_shadowBrushHandle;
    CBrush m_highlightBrushHandle;

    COLORREF m_clrBtnFace = 0;
    COLORREF m_clrBtnShadow = 0;
    COLORREF m_clrBtnHilite = 0;
    COLORREF m_clrBtnText = 0;
    COLORREF m_clrWindowFrame = 0;
    COLORREF m_clr3DDkShadow = 0;
    COLORREF m_clr3DLight = 0;
    COLORREF m_clrGrayText = 0;
    COLORREF m_clrHighlight = 0;
    COLORREF m_clrHighlightText = 0;

    COLORREF m_pairFace = 0;
    COLORREF m_pairText = 0;
    CBrush m_pairBrush;

    // Record 0 on the button face, records 1-7 on white; all button text.
    std::array<ColorRecord, 8> m_colorRecords;

    CBrush m_faceBrush;
    CBrush m_selectionBrush;
    CBrush m_darkShadowBrush;
    // Solid mid colour, or (m_lightIsPattern) the 8 x 8 one-bit checkerboard
    // in m_lightPattern: set bits take m_clrBtnHilite, clear bits
    // m_clrBtnFace; m_lightBrush then carries the face colour.
    CBrush m_lightBrush;
    bool m_lightIsPattern = false;
    std::array<WORD, 8> m_lightPattern{};

    std::array<void*, 4> m_extraHandles{};

    CFont m_regularFont;
    CFont m_boldFont;
    CFont m_underlineFont;
    CFont m_verticalFont;         // reading downwards
    CFont m_verticalCaptionFont;  // reading upwards

    bool m_isOldNt = false;  // Windows NT 4 or older: never here
    int m_bitsPerPixel = 0;
    DWORD m_reserved = 0;
    int m_textHeight = 0;
    int m_verticalTextHeight = 0;

private:
    void CreateFonts();
};

CSystemLook& GetSystemLook();
