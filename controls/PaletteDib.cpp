/*
 * Puts range and depth checks in front of a CSkinDib, so that bad indexes and coordinates are
 * ignored.
 */
#include "controls/PaletteDib.h"

#include <algorithm>

uint8_t* CPaletteDib::Create(int width, int height, int bits) {
    // The old bitmap is freed even when the new size is then refused.
    m_dib.Free();
    if (width < 0 || height < 0 || !m_dib.Create(width, height, bits)) return nullptr;
    return GetBits();
}

void CPaletteDib::SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue) {
    if (index >= m_dib.PaletteEntries()) return;
    m_dib.SetPaletteEntry(index, red, green, blue);
}

void CPaletteDib::BlendPalette(COLORREF color, int percent) {
    percent = std::clamp(percent, 0, 100);
    // Integer division drops the remainder: 10 blended toward 255 at 30 percent is (700 + 7650) /
    // 100 = 83.
    const auto mix = [percent](int old, int to) { return static_cast<BYTE>((old * (100 - percent) + to * percent) / 100); };
    for (int i = 0; i < m_dib.PaletteEntries(); ++i) {
        const COLORREF c = m_dib.GetPaletteColor(i);
        m_dib.SetPaletteEntry(i, mix(GetRValue(c), GetRValue(color)), mix(GetGValue(c), GetGValue(color)),
                              mix(GetBValue(c), GetBValue(color)));
    }
}

void CPaletteDib::SetPixelIndex(int x, int y, BYTE index) {
    // Only bitmaps with one byte per pixel are written.
    if (m_dib.PaletteEntries() == 0 || m_dib.Bits() != 8) return;
    if (x < 0 || y < 0 || x >= m_dib.Width() || y >= m_dib.Height()) return;
    m_dib.SetPixel(x, y, index);
}
