/*
 * Saving renders a window to an image, wraps it in a bitmap, turns that into a 32-bit block in
 * memory and writes the block out. Loading parses the file, decodes its raw bytes into the target
 * bitmap and builds the optional palette last, so a file that fails to parse or decode does not
 * reach the palette.
 */
#include "app/ui/WindowBitmap.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/BmpFile.h"
#include "platform/BmpFormat.h"
#include "platform/Palette.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Wnd.h"

namespace {

// The colours of the file's colour table, without the three bit-field masks
// that may precede them.
std::vector<RGBQUAD> TableColors(const bmp::Image& image) {
    std::vector<RGBQUAD> colors = image.colors;
    // With the plain 40-byte header the masks follow it and so come first in the colours; longer
    // headers hold them inside. The min keeps the erase in range when there are fewer than three
    // entries.
    if (image.info.biCompression == BI_BITFIELDS && image.info.biSize == sizeof(BITMAPINFOHEADER))
        colors.erase(colors.begin(), colors.begin() + std::min<size_t>(3, colors.size()));
    return colors;
}

void CreatePaletteFrom(const std::vector<RGBQUAD>& colors, CPalette& palette) {
    // LOGPALETTE already contains one entry, so the buffer has room for one more than is filled.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
    log->palVersion = 0x300;
    // The count must fit a WORD; the caller passes 1 to 256 colours.
    log->palNumEntries = static_cast<WORD>(colors.size());
    auto* entries = reinterpret_cast<PALETTEENTRY*>(buffer.data() + offsetof(LOGPALETTE, palPalEntry));
    // Copied by member because RGBQUAD stores blue first and PALETTEENTRY red first.
    for (size_t i = 0; i < colors.size(); ++i)
        entries[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    palette.CreatePalette(log);
}

}  // namespace

std::string BitmapToDIB(CBitmap* pBitmap, DWORD dwCompression, CPalette*) {
    if (!pBitmap || dwCompression != BI_RGB) return {};
    ImageData image = pBitmap->GetImageData();
    if (image.IsNull()) return {};
    return bmp::MakeDib32(image.width, image.height, image.argb.data());
}

BOOL SaveWindowAsBitmap(const char* path, CWnd* pWnd) {
    if (!path || !*path || !pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return FALSE;
    CBitmap bitmap;
    if (!bitmap.FromImageData(RenderWindowToImage(pWnd))) return FALSE;
    std::string dib = BitmapToDIB(&bitmap, BI_RGB, nullptr);
    return SaveDIBToFile(path, dib);
}

BOOL LoadBitmapFile(CBitmap* pBitmap, const char* path, CPalette* pPalette) {
    if (!pBitmap) return FALSE;
    bmp::Image image;
    std::string bytes;
    if (!ReadBitmapFile(path, image, bytes)) return FALSE;
    // The picture is only replaced when the pixels decode.
    if (!pBitmap->LoadFromMemory(bytes.data(), bytes.size())) return FALSE;
    if (pPalette) {
        std::vector<RGBQUAD> colors = TableColors(image);
        // An empty or larger table leaves the palette object untouched, and the load still returns
        // TRUE.
        if (!colors.empty() && colors.size() <= 256) CreatePaletteFrom(colors, *pPalette);
    }
    return TRUE;
}
