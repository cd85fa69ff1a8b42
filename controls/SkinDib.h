// A bottom-up device-independent bitmap of 1, 4, 8 or 24 bits per pixel in
// one block: a 40-byte information header, the palette (blue, green, red,
// 0 per entry), then the pixel rows (the first stored row is the bottom
// row), each padded to a multiple of four bytes. The skin buttons build
// their faces in 8-bit ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CDC;

#pragma pack(push, 1)
struct SkinDibHeader {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(SkinDibHeader) == 40, "the information header is 40 bytes");

class CSkinDib {
public:
    // bits <= 1 gives 1, <= 4 gives 4, <= 8 gives 8, anything larger 24.
    bool Create(int width, int height, int bits);
    void Free();
    bool IsEmpty() const { return m_block.empty(); }
    int Width() const { return IsEmpty() ? 0 : m_header.biWidth; }
    int Height() const { return IsEmpty() ? 0 : m_header.biHeight; }
    int Bits() const { return IsEmpty() ? 0 : m_header.biBitCount; }
    int RowBytes() const { return m_rowBytes; }
    int PaletteEntries() const { return m_paletteEntries; }
    // Header + palette + image bytes.
    size_t TotalSize() const { return m_block.size(); }
    uint8_t* Pixels();
    const uint8_t* Pixels() const;
    // Entries 0..255 (the low byte of index); ignored past the palette.
    void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
    COLORREF GetPaletteColor(int index) const;
    // 8-bit bitmaps only; y counted from the top row; ignored outside.
    void SetPixel(int x, int y, BYTE value);
    // The byte of pixel x in stored row y (0 = bottom row), 8-bit only.
    BYTE PixelFromBottom(int x, int y) const;
    void Fill(BYTE value);
    // Moves every palette entry percent (capped at 100) of the way to color.
    void BlendPalette(COLORREF color, int percent);
    void CopyFrom(const CSkinDib& other);
    // The whole bitmap 1:1 at (x, y).
    void Draw(CDC* pDC, int x, int y) const;

private:
    std::vector<uint8_t> m_block;
    SkinDibHeader m_header{};
    int m_rowBytes = 0;
    int m_paletteEntries = 0;
};
