// A row of equal-sized images in one bitmap (image i occupies the columns
// i * width .. (i + 1) * width - 1), drawn one at a time: plainly, embossed
// as disabled, or through the light face brush of a pushed button, with an
// optional transparent colour and an optional draw size.
//
// Drawing happens in brackets: PrepareDraw, any number of Draw, EndDraw.
// The source and mask DCs are shared by all strips of the process, so the
// brackets of two strips must not overlap (GUI thread only).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/Dc.h"

class CImageStrip : public CObject {
public:
    // What the caller keeps between PrepareDraw and EndDraw.
    struct DrawState {
        std::unique_ptr<CBitmap> mask;
        CBitmap* oldMaskBitmap = nullptr;
        CBitmap* oldSourceBitmap = nullptr;
    };

    CImageStrip();
    ~CImageStrip() override;
    CImageStrip(const CImageStrip&) = delete;
    CImageStrip& operator=(const CImageStrip&) = delete;

    BOOL IsLoaded() const { return m_strip != nullptr; }
    void SetImageSize(int width, int height) { m_imageSize = CSize(width, height); }
    CSize GetImageSize() const { return m_imageSize; }
    // COLORREF, or -1 (CLR_NONE) for none.
    void SetTransparentColor(COLORREF color) { m_transparent = color; }
    int GetImageCount() const { return m_count; }
    CBitmap* GetStrip() const { return m_strip.get(); }

    // Loads bitmap resource id with the standard 3-D greys mapped to the
    // system's. Without append it replaces the strip; with append it is
    // added to the right end once per id.
    BOOL Load(UINT resourceId, void* module = nullptr, BOOL append = FALSE);
    // Appends a bitmap; the index of the last image, or -1.
    int AppendBitmap(CBitmap* bitmap);
    // Replaces the four standard button colours by the current system ones.
    BOOL MapSysColors();
    // The first image index of an appended resource, or -1.
    int FirstIndexOf(UINT resourceId) const;

    BOOL PrepareDraw(DrawState& state, int drawWidth = 0, int drawHeight = 0);
    BOOL Draw(CDC* pDC, int x, int y, int index, BOOL pushed = FALSE, BOOL disabled = FALSE,
              BOOL indeterminate = FALSE);
    void EndDraw(DrawState& state);

private:
    void UpdateCount();
    void CreateMask(int index, BOOL withHighlight, BOOL withShadowOffset);

    CSize m_imageSize{16, 15};
    CSize m_drawSize{0, 0};
    std::unique_ptr<CBitmap> m_strip;
    void* m_module = nullptr;
    CString m_name;
    BOOL m_appended = FALSE;
    int m_count = 0;
    std::vector<UINT> m_loadedIds;
    std::map<UINT, int> m_firstIndexById;
    BOOL m_stretch = FALSE;
    std::unique_ptr<CDC> m_workDC;
    std::unique_ptr<CBitmap> m_workBitmap;
    CBitmap* m_oldWorkBitmap = nullptr;
    COLORREF m_transparent = static_cast<COLORREF>(-1);
};

// Deletes the shared source and mask DCs (program exit).
void FreeImageStripDCs();

// The system colour for one of the four standard button colours (black,
// 0x808080, 0xC0C0C0, white), red and blue exchanged when swapChannels is
// set; other colours unchanged.
COLORREF MapButtonColor(COLORREF color, BOOL swapChannels = FALSE);

// Loads a bitmap resource with the greys 0x808080, 0xC0C0C0 and 0xDFDFDF
// mapped to the system's shadow, face and light colours.
BOOL LoadMapped3DBitmap(CBitmap& bitmap, UINT resourceId);

// Copies the source area to the target at the draw size (-1, -1: the same
// size), leaving the target where the source has the transparent colour.
void DrawTransparent(CDC* pTarget, int x, int y, int width, int height, CDC* pSource, int xSource, int ySource,
                     COLORREF transparent, int drawWidth = -1, int drawHeight = -1);
