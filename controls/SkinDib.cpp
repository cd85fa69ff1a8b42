/*
 * Builds a palette or 24-bit bitmap in memory, lets callers edit it and paints it on a device
 * context. Create lays out one zeroed block and keeps the header, row size and palette size beside
 * it. The other methods compute their offsets from those members, so block and members must change
 * together. Draw converts the block afresh at each call, so edits show at the next Draw.
 */
#include "controls/SkinDib.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Dc.h"

bool CSkinDib::Create(int width, int height, int bits) {
    // Freeing first means that a rejected size leaves the bitmap empty instead of holding its
    // former picture.
    Free();
    if (width <= 0 || height <= 0) return false;
    bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    m_paletteEntries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // Rounds the row up to whole 32-bit units: 13 pixels at 8 bits are 104 bits, (104 + 31) / 32 =
    // 4 units, so 16 bytes. The 64-bit product keeps a large width from overflowing.
    m_rowBytes = static_cast<int>((static_cast<long long>(width) * bits + 31) / 32 * 4);
    const size_t image = static_cast<size_t>(m_rowBytes) * static_cast<size_t>(height);
    m_header = SkinDibHeader{40, width, height, 1, static_cast<WORD>(bits), 0, static_cast<DWORD>(image), 0, 0, 0, 0};
    m_block.assign(sizeof(SkinDibHeader) + static_cast<size_t>(m_paletteEntries) * 4 + image, 0);
    std::memcpy(m_block.data(), &m_header, sizeof m_header);
    return true;
}

void CSkinDib::Free() {
    m_block.clear();
    m_block.shrink_to_fit();
    m_header = SkinDibHeader{};
    m_rowBytes = 0;
    m_paletteEntries = 0;
}

uint8_t* CSkinDib::Pixels() {
    return IsEmpty() ? nullptr : m_block.data() + sizeof(SkinDibHeader) + m_paletteEntries * 4;
}
const uint8_t* CSkinDib::Pixels() const {
    return IsEmpty() ? nullptr : m_block.data() + sizeof(SkinDibHeader) + m_paletteEntries * 4;
}

void CSkinDib::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue) {
    // The mask wraps instead of rejecting: 256 writes entry 0, and -1 becomes 255, which a
    // 16-entry palette then ignores. GetPaletteColor does not wrap.
    index &= 0xFF;
    if (IsEmpty() || index >= m_paletteEntries) return;
    uint8_t* entry = m_block.data() + sizeof(SkinDibHeader) + index * 4;
    entry[0] = blue, entry[1] = green, entry[2] = red, entry[3] = 0;
}

COLORREF CSkinDib::GetPaletteColor(int index) const {
    if (IsEmpty() || index < 0 || index >= m_paletteEntries) return 0;
    const uint8_t* entry = m_block.data() + sizeof(SkinDibHeader) + index * 4;
    return RGB(entry[2], entry[1], entry[0]);
}

void CSkinDib::SetPixel(int x, int y, BYTE value) {
    if (IsEmpty() || m_header.biBitCount != 8 || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    // Turns the top-down y into a stored row: y = 0 in a bitmap 10 high lands in row 9.
    Pixels()[static_cast<size_t>(Height() - 1 - y) * m_rowBytes + x] = value;
}

BYTE CSkinDib::PixelFromBottom(int x, int y) const {
    if (IsEmpty() || m_header.biBitCount != 8 || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return Pixels()[static_cast<size_t>(y) * m_rowBytes + x];
}

void CSkinDib::Fill(BYTE value) {
    if (!IsEmpty()) std::memset(Pixels(), value, m_header.biSizeImage);
}

void CSkinDib::BlendPalette(COLORREF color, int percent) {
    if (IsEmpty()) return;
    percent = std::clamp(percent, 0, 100);
    const int target[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    uint8_t* palette = m_block.data() + sizeof(SkinDibHeader);
    for (int i = 0; i < m_paletteEntries; ++i)
        for (int c = 0; c < 3; ++c) {
            uint8_t& v = palette[i * 4 + c];
            // Integer division drops the fraction: 200 going 25 percent toward 100 gives 175,
            // while 10 going 50 percent toward 11 stays 10.
            v = static_cast<uint8_t>(v + (target[c] - v) * percent / 100);
        }
}

void CSkinDib::CopyFrom(const CSkinDib& other) {
    if (other.IsEmpty()) {
        Free();
        return;
    }
    // Create sets the header copy, row size and palette size; the assignment then replaces its
    // zeroed block with the other bitmap's contents.
    Create(other.Width(), other.Height(), other.Bits());
    m_block = other.m_block;
}

void CSkinDib::Draw(CDC* pDC, int x, int y) const {
    if (!pDC || IsEmpty()) return;
    const int w = Width(), h = Height(), bits = Bits();
    ImageData image;
    image.width = w;
    image.height = h;
    image.argb.resize(static_cast<size_t>(w) * h);
    const uint8_t* pixels = Pixels();
    const uint8_t* palette = m_block.data() + sizeof(SkinDibHeader);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = pixels + static_cast<size_t>(h - 1 - row) * m_rowBytes;
        for (int col = 0; col < w; ++col) {
            uint32_t b, g, r;
            if (bits == 24) {
                b = src[col * 3], g = src[col * 3 + 1], r = src[col * 3 + 2];
            } else {
                int index = 0;
                // The leftmost pixel sits in the highest bits: at 4 bits column 0 is shifted by 4
                // and column 1 by 0, at 1 bit column 0 is bit 7.
                if (bits == 8) index = src[col];
                else if (bits == 4) index = (src[col / 2] >> ((1 - col % 2) * 4)) & 0xF;
                else index = (src[col / 8] >> (7 - col % 8)) & 1;
                b = palette[index * 4], g = palette[index * 4 + 1], r = palette[index * 4 + 2];
            }
            image.argb[static_cast<size_t>(row) * w + col] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    CBitmap bitmap;
    CDC mem;
    if (!bitmap.FromImageData(image) || !mem.CreateCompatibleDC(pDC)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    pDC->BitBlt(x, y, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}
