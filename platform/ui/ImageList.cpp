/*
 * Cuts bitmap strips into equal cells held as ARGB pixels and paints single cells on a device
 * context. Create must set the cell size before Add accepts a strip. Masking happens once, in Add,
 * which leaves masked pixels at zero; the drawing methods then treat zero alpha as see-through.
 * Draw and DrawDisabled recolour a copy of the cell, and DrawImageData turns zero alpha into the
 * key colour that TransparentBlt skips.
 */
#include "platform/ui/ImageList.h"

#include "platform/SysColors.h"

namespace {
// A colour no image uses, for the transparent copy.
constexpr COLORREF kKeyColour = RGB(255, 0, 254);
constexpr uint32_t kKeyArgb = 0xFFFF00FEu;

// COLORREF keeps red in the low byte, ARGB keeps blue there, so the channels swap: RGB(255, 0,
// 254) becomes 0xFFFF00FE.
uint32_t Argb(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
}  // namespace

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0) return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    m_created = true;
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    const bool had = m_created;
    m_images.clear();
    m_created = false;
    return had ? TRUE : FALSE;
}

int CImageList::Add(CBitmap* pBitmap, COLORREF crMask) {
    if (!pBitmap) return -1;
    return Add(pBitmap->GetImageData(), crMask);
}

int CImageList::Add(const ImageData& strip, COLORREF crMask) {
    if (!m_created || strip.IsNull()) return -1;
    const int first = GetImageCount();
    // Columns left over at the right are dropped: a strip 50 wide with 16-pixel cells gives 3
    // images.
    const int count = strip.width / m_cx;
    if (count <= 0) return -1;
    // CLR_NONE: no mask colour, every pixel kept.
    const bool masked = crMask != CLR_NONE;
    const uint32_t mask = Argb(crMask) & 0x00FFFFFFu;
    for (int i = 0; i < count; ++i) {
        ImageData img;
        img.width = m_cx;
        img.height = m_cy;
        img.argb.assign(static_cast<size_t>(m_cx) * m_cy, 0);
        // Rows below a shorter strip stay zero, thus transparent; a taller strip is cropped.
        for (int y = 0; y < m_cy && y < strip.height; ++y)
            for (int x = 0; x < m_cx; ++x) {
                // The strip's own alpha is discarded, so only the mask colour can make a pixel
                // transparent.
                const uint32_t p = strip.Pixel(i * m_cx + x, y) | 0xFF000000u;
                img.argb[static_cast<size_t>(y) * m_cx + x] = masked && (p & 0x00FFFFFFu) == mask ? 0 : p;
            }
        m_images.push_back(std::move(img));
    }
    return first;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    const COLORREF old = m_bkColor;
    m_bkColor = cr;
    return old;
}

// The pointer refers into m_images: Create and DeleteImageList invalidate it, and Add may too.
const ImageData* CImageList::Image(int nImage) const {
    if (nImage < 0 || nImage >= GetImageCount()) return nullptr;
    return &m_images[static_cast<size_t>(nImage)];
}

BOOL CImageList::Blit(CDC* pDC, const ImageData& img, POINT pt) const { return DrawImageData(pDC, pt.x, pt.y, img); }

BOOL DrawImageData(CDC* pDC, int x, int y, const ImageData& img) {
    if (!pDC || img.IsNull()) return FALSE;
    const POINT pt{x, y};
    ImageData keyed = img;
    for (auto& p : keyed.argb)
        if ((p >> 24) == 0) p = kKeyArgb;
    CBitmap bmp;
    if (!bmp.FromImageData(keyed)) return FALSE;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return FALSE;
    CBitmap* old = mem.SelectObject(&bmp);
    const BOOL ok = pDC->TransparentBlt(pt.x, pt.y, img.width, img.height, &mem, 0, 0, img.width, img.height,
                                        kKeyColour);
    // The old bitmap goes back first, so bmp is not still selected when it is destroyed.
    mem.SelectObject(old);
    return ok;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const {
    const ImageData* img = Image(nImage);
    if (!pDC || !img) return FALSE;
    const bool fill = !(nStyle & ILD_TRANSPARENT) && m_bkColor != CLR_NONE;
    // The 50 percent blend wins when both flags are set.
    const int blend = (nStyle & ILD_BLEND50) ? 50 : (nStyle & ILD_BLEND25) ? 25 : 0;
    if (!fill && blend == 0) return Blit(pDC, *img, pt);
    ImageData drawn = *img;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const auto mix = [blend](uint32_t p, int shift, int h) {
        const int c = static_cast<int>((p >> shift) & 0xFF);
        // At blend 25, channel 100 with highlight 200 gives (7500 + 5000) / 100 = 125.
        return static_cast<uint32_t>((c * (100 - blend) + h * blend) / 100) << shift;
    };
    for (auto& p : drawn.argb) {
        if ((p >> 24) == 0) {
            if (fill) p = Argb(m_bkColor);
            continue;
        }
        // The image's own pixels take the highlight's share; the mask stays.
        if (blend > 0)
            p = 0xFF000000u | mix(p, 16, GetRValue(highlight)) | mix(p, 8, GetGValue(highlight)) | mix(p, 0, GetBValue(highlight));
    }
    return Blit(pDC, drawn, pt);
}

BOOL CImageList::DrawDisabled(CDC* pDC, int nImage, POINT pt) const {
    const ImageData* img = Image(nImage);
    if (!pDC || !img) return FALSE;
    // Dark pixels form the shape; it is drawn in the highlight colour one
    // pixel down and right, then in the shadow colour in place.
    ImageData shape = *img;
    for (auto& p : shape.argb) {
        if ((p >> 24) == 0) continue;
        const int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        // Pure red has luminance 76 and joins the shape; yellow has 226 and drops out.
        p = lum < 192 ? 0xFF000000u : 0;
    }
    auto tinted = [&](COLORREF c) {
        ImageData t = shape;
        for (auto& p : t.argb)
            if (p) p = Argb(c);
        return t;
    };
    // The order matters: the shadow copy must cover the highlight where they overlap, leaving a
    // lit edge at the lower right.
    Blit(pDC, tinted(GetSysColor(COLOR_BTNHIGHLIGHT)), POINT{pt.x + 1, pt.y + 1});
    return Blit(pDC, tinted(GetSysColor(COLOR_BTNSHADOW)), pt);
}
