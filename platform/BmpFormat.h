// The BMP file layout: file header, information header and colour entries,
// a writer of 32-bit device-independent bitmaps and a reader that checks
// every size and offset against the file before anything is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType;  // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0 bottom-up, < 0 top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3

namespace bmp {

constexpr WORD kBmSignature = 0x4D42;  // "BM"

// Colour entries the system's bitmap writer puts after the information
// header: 1 << (bits % 32), none when that is above 256 (so one zero entry
// for 32 bits per pixel).
int WriterColorEntries(int bitCount);
// Bytes of one pixel row, padded to 4 bytes.
uint64_t RowBytes(int64_t width, int bitCount);

// A 32-bit uncompressed bottom-up DIB block (information header, one zero
// colour entry, pixels) from top-down rows of 0xAARRGGBB pixels.
std::string MakeDib32(int width, int height, const uint32_t* topDownPixels);

// The bits per pixel a picture of a display is saved with, from the
// display's bits per pixel times its planes: up to 1 gives 1, up to 4 gives
// 4, up to 8 gives 8, anything more 24.
int SaveBitCountForDisplay(int displayBits);
// The colour table written with a picture of 1, 4 or 8 bits (2, 16 or 256
// entries: black and white, the sixteen standard colours, a 6x6x6 colour
// cube with 40 greys); empty for other bit counts.
std::vector<RGBQUAD> DefaultPalette(int bitCount);
// A whole BMP file of top-down 0xAARRGGBB pixels at 1, 4, 8 or 24 bits per
// pixel: the 14-byte file header, the 40-byte information header (size,
// width, height, planes 1, the bits; every further field 0), the colour
// table for up to 8 bits (each pixel its nearest entry) and bottom-up rows
// padded to 4 bytes. Empty for another bit count, an empty picture or one
// whose file would pass 2 GiB.
std::string WriteBmpFile(int width, int height, const uint32_t* topDownPixels, int bitCount);

// The 14-byte file header for a DIB block: size = block + 14, pixel offset
// = 14 + header size + 4 x WriterColorEntries. Empty when the block is too
// short to hold its header.
std::string FileHeaderFor(std::string_view dib);

// A BMP file checked against its length.
struct Image {
    BITMAPINFOHEADER info{};
    std::vector<RGBQUAD> colors;  // the colour table (masks for bit fields)
    size_t pixelOffset = 0;       // from the start of the file
    size_t pixelBytes = 0;
};
// False, with a reason, when the header, the colour table or the pixels do
// not fit the file. The colour count is the used-colour count, or 1 << bits
// for up to 8 bits per pixel when that is 0.
bool Parse(std::string_view file, Image& out, std::string* error = nullptr);

}  // namespace bmp
