/*
 * Keeps equal-sized images side by side in one bitmap and draws them by index in a normal, pushed,
 * disabled or indeterminate look. Load and AppendBitmap build the strip, and UpdateCount derives
 * the number of images from its width. Drawing is a bracket: PrepareDraw selects the strip and a
 * mask into the shared device contexts, Draw may then run for several indices, and EndDraw puts
 * the old bitmaps back. Because of the sharing, the brackets of two strips must not overlap.
 * Scaled or transparent drawing goes through a work bitmap that lives as long as the bracket.
 */
#include "controls/ImageStrip.h"

#include <algorithm>
#include <stdexcept>

#include "app/SystemLook.h"
#include "platform/SysColors.h"

namespace {

// The source DC holds the strip and the mask DC a monochrome mask during a
// draw bracket; both are shared by every strip.
std::unique_ptr<CDC>& SourceDC() {
    static std::unique_ptr<CDC> dc;
    return dc;
}
std::unique_ptr<CDC>& MaskDC() {
    static std::unique_ptr<CDC> dc;
    return dc;
}

void EnsureSharedDCs() {
    if (SourceDC() && MaskDC()) return;
    auto source = std::make_unique<CDC>();
    auto mask = std::make_unique<CDC>();
    if (!source->CreateCompatibleDC(nullptr) || !mask->CreateCompatibleDC(nullptr)) throw std::runtime_error("image strip: no device context");
    SourceDC() = std::move(source);
    MaskDC() = std::move(mask);
}

// Raster operations for a black and white source: this one paints the brush where the source is
// black and keeps the target elsewhere, the next does so where it is white.
constexpr DWORD kRopPatternWhereSourceBlack = 0x00B8074A;
constexpr DWORD kRopPatternWhereSourceWhite = 0x00E20746;

// COLORREF has red in the low byte and ARGB has blue there, so red 0x0000FF becomes 0xFFFF0000.
uint32_t ToArgb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Replaces pixels of the bitmap through map (COLORREF in, COLORREF out).
template <class Map>
bool MapPixels(CBitmap& bitmap, Map map) {
    ImageData image = bitmap.GetImageData();
    if (image.IsNull()) return false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            const COLORREF m = map(c);
            if (m != c) image.argb[static_cast<size_t>(y) * image.width + x] = ToArgb(m);
        }
    return bitmap.FromImageData(image) != FALSE;
}

}  // namespace

COLORREF MapButtonColor(COLORREF color, BOOL swapChannels) {
    const COLORREF probe = swapChannels ? RGB(GetBValue(color), GetGValue(color), GetRValue(color)) : color;
    int index = -1;
    switch (probe & 0xFFFFFF) {
        case 0x000000: index = COLOR_BTNTEXT; break;
        case 0x808080: index = COLOR_BTNSHADOW; break;
        case 0xC0C0C0: index = COLOR_BTNFACE; break;
        case 0xFFFFFF: index = COLOR_BTNHIGHLIGHT; break;
        default: return color;
    }
    const COLORREF mapped = GetSysColor(index);
    return swapChannels ? RGB(GetBValue(mapped), GetGValue(mapped), GetRValue(mapped)) : mapped;
}

BOOL LoadMapped3DBitmap(CBitmap& bitmap, UINT resourceId) {
    if (!bitmap.LoadBitmap(resourceId)) return FALSE;
    // Black and white stay as they are, unlike in MapButtonColor. Each pixel is mapped once, so a
    // result that equals another key is not mapped again.
    MapPixels(bitmap, [](COLORREF c) {
        switch (c & 0xFFFFFF) {
            case 0x808080: return GetSysColor(COLOR_3DSHADOW);
            case 0xC0C0C0: return GetSysColor(COLOR_3DFACE);
            case 0xDFDFDF: return GetSysColor(COLOR_3DLIGHT);
            default: return c;
        }
    });
    return TRUE;
}

void DrawTransparent(CDC* pTarget, int x, int y, int width, int height, CDC* pSource, int xSource, int ySource,
                     COLORREF transparent, int drawWidth, int drawHeight) {
    if (!pTarget || !pSource || width <= 0 || height <= 0) return;
    if (drawWidth < 0 || drawHeight < 0) drawWidth = width, drawHeight = height;
    pTarget->TransparentBlt(x, y, drawWidth, drawHeight, pSource, xSource, ySource, width, height, transparent);
}

// Must not run inside a draw bracket. The contexts are made again by the next CImageStrip
// constructor, not by PrepareDraw.
void FreeImageStripDCs() {
    SourceDC().reset();
    MaskDC().reset();
}

CImageStrip::CImageStrip() { EnsureSharedDCs(); }

CImageStrip::~CImageStrip() {
    if (m_workDC && m_oldWorkBitmap) m_workDC->SelectObject(m_oldWorkBitmap);
}

void CImageStrip::UpdateCount() {
    if (!m_strip || m_imageSize.cx <= 0) {
        m_count = 0;
        return;
    }
    // Whole images count: a strip 100 wide with images 16 wide gives 6, and the last 4 columns are
    // ignored.
    m_count = m_strip->GetBitmapDimension().cx / m_imageSize.cx;
}

int CImageStrip::FirstIndexOf(UINT resourceId) const {
    auto it = m_firstIndexById.find(resourceId);
    return it == m_firstIndexById.end() ? -1 : it->second;
}

BOOL CImageStrip::Load(UINT resourceId, void* module, BOOL append) {
    if (!append) {
        m_strip.reset();
        m_loadedIds.clear();
        m_firstIndexById.clear();
    } else if (std::find(m_loadedIds.begin(), m_loadedIds.end(), resourceId) != m_loadedIds.end()) {
        return TRUE;
    }
    auto loaded = std::make_unique<CBitmap>();
    if (!LoadMapped3DBitmap(*loaded, resourceId)) return FALSE;
    m_module = module;
    if (append) {
        // The count before appending is the index of the first new image: with 5 images held it is
        // 5.
        m_firstIndexById[resourceId] = m_count;
        AppendBitmap(loaded.get());
        m_loadedIds.push_back(resourceId);
    } else {
        m_strip = std::move(loaded);
    }
    UpdateCount();
    return TRUE;
}

// Joins the strip and the new bitmap in a fresh one and swaps it in at the end, so a failed step
// leaves the old strip in place. The result is the index of the last image: with images 16 wide,
// 80 columns plus 48 make 128, the count goes from 5 to 8 and 7 is returned.
int CImageStrip::AppendBitmap(CBitmap* bitmap) {
    if (!bitmap || !bitmap->IsCreated()) return -1;
    const CSize add = bitmap->GetBitmapDimension();
    const CSize old = m_strip ? m_strip->GetBitmapDimension() : CSize(0, 0);
    // An existing strip fixes the height, so a taller addition loses its lower rows.
    const int height = m_strip ? old.cy : add.cy;
    auto joined = std::make_unique<CBitmap>();
    if (!joined->CreateBitmap(old.cx + add.cx, height, 1, 32, nullptr)) return -1;
    CDC target, source;
    if (!target.CreateCompatibleDC(nullptr) || !source.CreateCompatibleDC(nullptr)) return -1;
    CBitmap* oldTarget = target.SelectObject(joined.get());
    if (m_strip) {
        CBitmap* oldSource = source.SelectObject(m_strip.get());
        target.BitBlt(0, 0, old.cx, height, &source, 0, 0, SRCCOPY);
        // A bitmap can be selected into one device context at a time, so each is taken out before
        // it is replaced or freed.
        source.SelectObject(oldSource);
    }
    CBitmap* oldSource = source.SelectObject(bitmap);
    target.BitBlt(old.cx, 0, add.cx, height, &source, 0, 0, SRCCOPY);
    source.SelectObject(oldSource);
    target.SelectObject(oldTarget);
    m_strip = std::move(joined);
    m_appended = TRUE;
    UpdateCount();
    return m_count - 1;
}

BOOL CImageStrip::MapSysColors() {
    if (!m_strip) return FALSE;
    return MapPixels(*m_strip, [](COLORREF c) { return MapButtonColor(c & 0xFFFFFF); }) ? TRUE : FALSE;
}

BOOL CImageStrip::PrepareDraw(DrawState& state, int drawWidth, int drawHeight) {
    if (!m_strip) return FALSE;
    m_stretch = FALSE;
    CDC* source = SourceDC().get();
    CDC* mask = MaskDC().get();
    state.oldSourceBitmap = source->SelectObject(m_strip.get());
    state.mask = std::make_unique<CBitmap>();
    // The two extra pixels each way leave room for what the emboss and the shifted mask push right
    // and down.
    if (!state.mask->CreateBitmap(m_imageSize.cx + 2, m_imageSize.cy + 2, 1, 1, nullptr)) {
        source->SelectObject(state.oldSourceBitmap);
        state.mask.reset();
        return FALSE;
    }
    state.oldMaskBitmap = mask->SelectObject(state.mask.get());
    m_drawSize = (drawWidth > 0 && drawHeight > 0) ? CSize(drawWidth, drawHeight) : m_imageSize;
    // Unscaled and with no transparent colour, Draw paints straight onto the target and needs no
    // work bitmap.
    if (m_drawSize == m_imageSize && m_transparent == static_cast<COLORREF>(-1)) return TRUE;
    m_stretch = m_drawSize != m_imageSize;
    m_workDC = std::make_unique<CDC>();
    m_workBitmap = std::make_unique<CBitmap>();
    if (!m_workDC->CreateCompatibleDC(nullptr) ||
        !m_workBitmap->CreateBitmap(m_imageSize.cx + 2, m_imageSize.cy + 2, 1, 32, nullptr)) {
        m_workDC.reset();
        m_workBitmap.reset();
        // The work objects are already gone, so EndDraw just takes the strip and the mask out of
        // the shared contexts.
        EndDraw(state);
        return FALSE;
    }
    m_oldWorkBitmap = m_workDC->SelectObject(m_workBitmap.get());
    return TRUE;
}

// Blits colour to monochrome, where pixels equal to the source's background colour turn white and
// the others black. The first pass whitens the button face; withHighlight adds the highlight
// colour to the white by OR, and withShadowOffset spreads the black one pixel right and down by
// AND.
void CImageStrip::CreateMask(int index, BOOL withHighlight, BOOL withShadowOffset) {
    CDC* source = SourceDC().get();
    CDC* mask = MaskDC().get();
    const int w = m_imageSize.cx, h = m_imageSize.cy;
    mask->PatBlt(0, 0, w + 2, h + 2, WHITENESS);
    const COLORREF oldBack = source->SetBkColor(GetSysColor(COLOR_BTNFACE));
    mask->BitBlt(0, 0, w, h, source, index * w, 0, SRCCOPY);
    if (withHighlight) {
        source->SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        mask->BitBlt(0, 0, w, h, source, index * w, 0, SRCPAINT);
    }
    source->SetBkColor(oldBack);
    if (withShadowOffset) mask->BitBlt(1, 1, w + 1, h + 1, mask, 0, 0, SRCAND);
}

BOOL CImageStrip::Draw(CDC* pDC, int x, int y, int index, BOOL pushed, BOOL disabled, BOOL indeterminate) {
    if (!pDC || index < 0 || index >= m_count || !m_strip) return FALSE;
    if (m_stretch) pushed = indeterminate = FALSE;
    CDC* source = SourceDC().get();
    CDC* mask = MaskDC().get();
    const int w = m_imageSize.cx, h = m_imageSize.cy;
    const bool viaWork = m_workDC && (m_stretch || m_transparent != static_cast<COLORREF>(-1));
    CDC* target = viaWork ? m_workDC.get() : pDC;
    const int tx = viaWork ? 0 : x, ty = viaWork ? 0 : y;
    CSystemLook& look = GetSystemLook();
    // The work bitmap is reused within the bracket, so this also wipes the image drawn before.
    if (viaWork) target->FillRect(CRect(0, 0, w, h), &look.m_faceBrush);

    if (!pushed && !disabled) {
        target->BitBlt(tx, ty, w, h, source, index * w, 0, SRCCOPY);
    } else {
        if (disabled || indeterminate) {
            CreateMask(index, TRUE, FALSE);
            // A monochrome source is expanded with the target's text and background colours; black
            // and white keep the mask true for the raster operations.
            const COLORREF oldText = target->SetTextColor(RGB(0, 0, 0));
            const COLORREF oldBack = target->SetBkColor(RGB(255, 255, 255));
            CBrush* oldBrush = nullptr;
            if (disabled) {
                oldBrush = target->SelectObject(&look.m_highlightBrushHandle);
                // The highlight lies one pixel down and right and the shadow then goes over it,
                // which gives the embossed look; indeterminate alone gets just the shadow.
                target->BitBlt(tx + 1, ty + 1, w + 2, h + 2, mask, 0, 0, kRopPatternWhereSourceBlack);
            }
            CBrush* previous = target->SelectObject(&look.m_shadowBrushHandle);
            // After the highlight pass previous is the highlight brush, so the brush to restore is
            // the one saved first.
            if (!oldBrush) oldBrush = previous;
            target->BitBlt(tx, ty, w + 2, h + 2, mask, 0, 0, kRopPatternWhereSourceBlack);
            target->SelectObject(oldBrush);
            target->SetTextColor(oldText);
            target->SetBkColor(oldBack);
        }
        if (pushed || indeterminate) {
            CBrush* oldBrush = target->SelectObject(&look.m_lightBrush);
            // With indeterminate the highlight pixels stay black in the mask and are not painted
            // over; with disabled the shifted mask also spares the embossed highlight.
            CreateMask(index, !indeterminate, disabled);
            const COLORREF oldText = target->SetTextColor(RGB(0, 0, 0));
            const COLORREF oldBack = target->SetBkColor(RGB(255, 255, 255));
            target->BitBlt(tx, ty, w, h, mask, 0, 0, kRopPatternWhereSourceWhite);
            target->SetTextColor(oldText);
            target->SetBkColor(oldBack);
            target->SelectObject(oldBrush);
        }
    }
    if (!viaWork) return TRUE;
    if (m_transparent != static_cast<COLORREF>(-1)) {
        DrawTransparent(pDC, x, y, w, h, m_workDC.get(), 0, 0, m_transparent, m_drawSize.cx, m_drawSize.cy);
    } else {
        pDC->StretchBlt(x, y, m_drawSize.cx, m_drawSize.cy, m_workDC.get(), 0, 0, w, h, SRCCOPY);
    }
    return TRUE;
}

void CImageStrip::EndDraw(DrawState& state) {
    // The mask must be deselected before it is freed. Null pointers are skipped, so a partly
    // opened state can be closed too.
    if (state.oldMaskBitmap) MaskDC()->SelectObject(state.oldMaskBitmap);
    state.mask.reset();
    state.oldMaskBitmap = nullptr;
    if (state.oldSourceBitmap) SourceDC()->SelectObject(state.oldSourceBitmap);
    state.oldSourceBitmap = nullptr;
    m_drawSize = CSize(0, 0);
    if (m_workDC) {
        if (m_oldWorkBitmap) m_workDC->SelectObject(m_oldWorkBitmap);
        m_oldWorkBitmap = nullptr;
        m_workDC.reset();
        m_workBitmap.reset();
    }
}
