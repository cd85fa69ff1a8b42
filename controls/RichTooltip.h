// The rich tooltip's text: a small tag language of bold, italic, underline
// and strike-out runs, text and background colours (direct or from the
// colour table), line breaks, tab steps, aligned lines, horizontal rules
// and bitmap images. One interpreter measures (recording every line's width
// and height) and draws. Lines end only where the text says so.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "controls/PaletteDib.h"
#include "platform/ui/Dc.h"

class CImageList;

class CRichTooltip {
public:
    struct NamedImage {
        CString name;
        UINT id = 0;
        BYTE kind = 0;  // 0 icon, 1 bitmap, 2 bitmap with its mask colour
        COLORREF mask = 0;
    };

    static constexpr int kColorCount = 26;
    static constexpr int kDefaultText = 17;
    static constexpr int kDefaultBack = 18;

    CRichTooltip();
    virtual ~CRichTooltip();

    // Measuring records the lines and returns the widest line and the total
    // height; drawing uses the recorded lines. An empty text gives (0, 0).
    CSize RenderMarkup(CDC* pDC, const CRect& rect, const CString& text, bool measureOnly);

    static CString ReadTextRun(const CString& text, int& pos);
    static CString ReadTagName(const CString& text, int& pos);
    static CString ReadAttributeName(const CString& text, int& pos);
    static CString ReadAttributeValue(const CString& text, int& pos);
    static UINT ReadNumberValue(const CString& text, int& pos, UINT defaultValue);
    static void SkipToTagEnd(const CString& text, int& pos);

    CSize DrawBitmapResource(CDC* pDC, int x, int y, int lineHeight, UINT id, bool useMask, COLORREF mask, int cx,
                             int cy, bool measureOnly);
    CSize DrawImageListImage(CDC* pDC, int x, int y, int cx, int cy, CImageList* pList, int index, bool measureOnly);
    // An icon resource at cx x cy (0: its own size), on the line's bottom.
    CSize DrawIconResource(CDC* pDC, int x, int y, int lineHeight, UINT id, int cx, int cy, bool measureOnly);
    CSize DrawNamedImage(const CString& name, CDC* pDC, int x, int y, int lineHeight, int cx, int cy,
                         bool measureOnly);
    void DrawRule(CDC* pDC, int x1, int x2, int y);
    int FindNamedImage(const CString& name) const;

    // Backgrounds: 0 (and above 15) solid, 1-6 gradients of 64 bands, 7-15
    // textures built by BuildTexture beforehand.
    void DrawGradient(CDC* pDC, const CRect& rect, COLORREF from, COLORREF to, bool horizontal);
    // The texture of an effect 7-15 over the rectangle's size; its palette
    // runs from the end colour through the middle one to the background.
    void BuildTexture(const CRect& rect, int effect, int granularity, int blendPercent, COLORREF back, COLORREF middle,
                      COLORREF end);
    void DrawBackground(CDC* pDC, const CRect& rect);

    LOGFONT m_lfBase{};
    COLORREF m_colors[kColorCount] = {};
    std::vector<uint32_t> m_lineWidths;
    std::vector<uint32_t> m_lineHeights;
    CImageList* m_pImageList = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    std::vector<NamedImage> m_namedImages;
    int m_nEffect = 0;
    CPaletteDib m_texture;

protected:
    // Text measuring, replaceable where fixed metrics are wanted.
    virtual CSize TextExtent(CDC* pDC, const CString& run);
    // Character height and average character width of the selected font.
    virtual void BaseMetrics(CDC* pDC, int& height, int& averageWidth);

private:
    struct Pass;
    void ApplyTag(Pass& p, const CString& text, int& pos, CString name);
    void SelectFont(Pass& p);
    void EndLine(Pass& p, int64_t n);
    void AlignLine(Pass& p);
    int64_t RecordedHeight(const Pass& p) const;
};
