// An image list: equally sized images cut from bitmap strips, with a mask
// colour that becomes transparent. Drawing goes through a CDC, so it works on
// window, memory and recording DCs alike.
#pragma once

#include <vector>

#include "platform/ui/Dc.h"

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
// Blends: the image's pixels mixed with the system highlight colour, a
// quarter (focused) or a half (selected).
#define ILD_BLEND25 0x0002
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x0004
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define CLR_NONE 0xFFFFFFFFu

// Draws the pixels at (x, y); fully transparent pixels leave the DC as it was.
BOOL DrawImageData(CDC* pDC, int x, int y, const ImageData& image);

class CImageList {
public:
    CImageList() = default;
    ~CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    bool IsCreated() const { return m_created; }
    // Cuts the bitmap into images of the list's width, left to right; pixels
    // of the mask colour become transparent. Returns the index of the first
    // new image, or -1.
    int Add(CBitmap* pBitmap, COLORREF crMask);
    int Add(const ImageData& strip, COLORREF crMask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_bkColor; }
    SIZE GetImageSize() const { return SIZE{m_cx, m_cy}; }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
    // The system's disabled look: the image's shape embossed in the 3D
    // highlight and shadow colours.
    BOOL DrawDisabled(CDC* pDC, int nImage, POINT pt) const;
    const ImageData* Image(int nImage) const;

private:
    BOOL Blit(CDC* pDC, const ImageData& img, POINT pt) const;
    bool m_created = false;
    int m_cx = 0;
    int m_cy = 0;
    COLORREF m_bkColor = CLR_NONE;
    std::vector<ImageData> m_images;  // transparent pixels have alpha 0
};
