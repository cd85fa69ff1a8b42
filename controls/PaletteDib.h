// An 8-bit (or 1-, 4-, 24-bit) paletted bitmap holding a tooltip texture:
// palette built entry by entry, pixels set by value, drawn 1:1. The storage
// is a skin bitmap's; the palette blend rounds as the tooltip expects.
#pragma once

#include "controls/SkinDib.h"

class CPaletteDib {
public:
    // The pixel bytes, or null when the memory cannot be had.
    uint8_t* Create(int width, int height, int bits);
    void Clear() { m_dib.Free(); }
    uint8_t* GetBits() { return m_dib.IsEmpty() ? nullptr : m_dib.Pixels(); }
    int GetLineWidth() const { return m_dib.RowBytes(); }
    int GetWidth() const { return m_dib.Width(); }
    int GetHeight() const { return m_dib.Height(); }
    int GetPaletteEntries() const { return m_dib.PaletteEntries(); }
    void SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue);
    COLORREF GetPaletteColor(int index) const { return m_dib.GetPaletteColor(index); }
    // Every entry becomes (old × (100 − percent) + colour × percent) / 100;
    // percent above 100 counts as 100.
    void BlendPalette(COLORREF color, int percent);
    void FillBits(BYTE value) { m_dib.Fill(value); }
    // y counts from the top row; ignored outside the bitmap.
    void SetPixelIndex(int x, int y, BYTE index);
    // The byte of pixel x in stored row y (0 = bottom row).
    BYTE PixelFromBottom(int x, int y) const { return m_dib.PixelFromBottom(x, y); }
    void Draw(CDC* pDC, int x, int y) const { m_dib.Draw(pDC, x, y); }

private:
    CSkinDib m_dib;
};
