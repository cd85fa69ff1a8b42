// Device contexts: CDC draws with the system's GDI calls into an image (a
// window's backing image, or the bitmap selected into a memory DC). Pens,
// brushes and fonts are the descriptions of platform/GdiObjects.h; a DC copies
// what it needs at SelectObject, so drawing never reads a freed object.
//
// Geometry follows the system's rules: right/bottom edges are exclusive,
// LineTo leaves out its end pixel, a pen of width 0 or 1 is one pixel wide
// whatever the transform. Raster operations (SetROP2, BitBlt ROP codes) work
// on the pixels, so XOR cursors and masks behave as the system expects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/Geometry.h"
#include "platform/ui/Messages.h"

class CWnd;
class CDC;

namespace uidetail {
struct DcImpl;
struct BitmapData;
struct RgnData;
}

// Pixels in a form free of any outside library: ARGB 0xAARRGGBB, row-major.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    bool IsNull() const { return width <= 0 || height <= 0; }
    uint32_t Pixel(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    // The pixel as a COLORREF (alpha dropped).
    COLORREF ColorAt(int x, int y) const {
        const uint32_t p = Pixel(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

#pragma pack(push, 1)
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
#pragma pack(pop)

// A bitmap over an image. Monochrome bitmaps (1 bit per pixel) keep only
// black and white and convert like the system's: into colour through the
// destination's text (0) and background (1) colours, from colour by matching
// the source's background colour.
class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // bitsPerPixel 1 gives a monochrome bitmap; bits (may be null) are rows of
    // WORD-aligned 1-bit data or 32-bit BGRX pixels.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    // From the resource table.
    BOOL LoadBitmap(UINT nIDResource);
    // From an encoded picture (BMP, PNG, JPEG ...) in memory or a file (GBK path).
    BOOL LoadFromMemory(const void* data, size_t size);
    BOOL LoadFromFile(LPCTSTR path);
    BOOL FromImageData(const ImageData& image);
    BOOL DeleteObject();

    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;
    bool IsMonochrome() const;
    ImageData GetImageData() const;
    // Copies the pixels to or from a buffer of 32-bit BGRX rows.
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);

    uidetail::BitmapData* Data() const { return m_data.get(); }
    // DCs share the pixels, so a bitmap destroyed while selected stays valid
    // for the DC.
    const std::shared_ptr<uidetail::BitmapData>& SharedData() const { return m_data; }

private:
    std::shared_ptr<uidetail::BitmapData> m_data;
};

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

class CRgn : public CGdiObject {
public:
    CRgn();
    ~CRgn() override;
    CRgn(const CRgn&) = delete;
    CRgn& operator=(const CRgn&) = delete;

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    // Combines two regions into this one (which must be created); returns the
    // region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    // The region as a list of non-overlapping rectangles.
    std::vector<RECT> GetRects() const;
    BOOL DeleteObject();

    uidetail::RgnData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<uidetail::RgnData> m_data;
};

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    CHAR tmFirstChar;
    CHAR tmLastChar;
    CHAR tmDefaultChar;
    CHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// DrawText flags.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000

// Background modes, text alignment, ExtTextOut options.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Binary raster operations of pens (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (BitBlt, StretchBlt, PatBlt).
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// StretchBlt modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Hatch styles.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Further pen style bits.
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000

// Font quality.
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

// GetDeviceCaps.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define MM_TEXT 1
#define MM_ANISOTROPIC 8
#define RC_PALETTE 0x0100

// The stock objects of the system (never deleted).
CGdiObject* GetStockObject(int index);
// Brush from a hatch style (description only).
BOOL CreateHatchBrush(CBrush& brush, int nIndex, COLORREF crColor);

// One drawing call as a recording DC saw it, with the state it drew with.
struct DcRecord {
    std::string op;           // "LineTo", "DrawText", "FillSolidRect" ...
    std::vector<LONG> args;   // coordinates in logical units, as given (point lists: x, y pairs)
    CString text;             // text calls: the GBK text
    UINT flags = 0;           // DrawText flags, ExtTextOut options, ROP code
    COLORREF color = 0;       // the colour argument of FillSolidRect, SetPixel ...
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC hDC);
    // Printing DCs draw for paper; chart drawing swaps colours by it.
    BOOL m_bPrinting = FALSE;
    BOOL IsPrinting() const { return m_bPrinting; }

    // Draws into another DC's target with that DC's state (objects,
    // colours, clip, origin) and printing flag, without owning them; FALSE
    // when hDC names no DC, this DC, or this DC already shares one. The
    // other DC must outlive the sharing.
    BOOL Attach(HDC hDC);
    // Lets go of the shared DC (its state stays as drawn) and returns its
    // handle; null when nothing was attached. The destructor detaches.
    HDC Detach();

    // A memory DC: draws into the bitmap selected into it (1x1 monochrome
    // until one is selected).
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    // --- objects ---
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    int SelectObject(CRgn* pRgn);
    virtual CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // --- attributes ---
    virtual COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int SetROP2(int nDrawMode);
    int GetROP2() const;
    // ALTERNATE (odd-even) or WINDING; polygons fill by it.
    int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    int SetStretchBltMode(int nStretchMode);
    // MM_TEXT and MM_ANISOTROPIC (other modes are refused with 0); the
    // extents take effect in MM_ANISOTROPIC only. There a logical point maps
    // to (p - window origin) x viewport extent / window extent + viewport
    // origin, for drawing, clips, pixels, blit positions and LPtoDP alike;
    // a printer DC (platform/ui/PrinterDC.h) instead sizes its page image by
    // the window extent and draws 1:1 into it.
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    int SetTextCharacterExtra(int nCharExtra);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    int GetDeviceCaps(int nIndex) const;

    // --- lines and shapes ---
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    // --- fills ---
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    // Also leaves the background colour set to clr, as the system's does.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    // Fills, with the selected brush, the area around (x, y) bounded by
    // pixels of the colour crColor (4-connected).
    BOOL FloodFill(int x, int y, COLORREF crColor);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    // The pattern is the selected brush: its colour, or the halftone
    // checkerboard (aligned to device pixels) for the halftone brush.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    // The process-wide halftone (checkerboard) brush.
    static CBrush* GetHalftoneBrush();
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // --- text (GBK) ---
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    const int* lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths);
    // Returns the text height; with DT_CALCRECT it only measures, adjusting
    // lpRect. nCount -1 means the whole zero-terminated text.
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    CSize GetTabbedTextExtent(const CString& str, int nTabPositions, const int* lpnTabStopPositions) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const;
    int GetTextFace(int nCount, LPTSTR lpszFacename) const;

    // --- clipping ---
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // Null removes the clip region; the region is in device units.
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int GetClipBox(LPRECT lpRect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT lpRect) const;

    // --- state ---
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    // --- blits ---
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    // Copies the source where it differs from the transparent colour.
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent);

    // The pixels this DC draws into (after finishing pending drawing).
    ImageData GetImageData() const;
    // The drawing calls seen so far when recording (see CRecordingDC).
    const std::vector<DcRecord>* Records() const;

    uidetail::DcImpl* Impl() const { return m_impl.get(); }

protected:
    std::unique_ptr<uidetail::DcImpl> m_impl;
    // The own state while another DC's is attached.
    std::unique_ptr<uidetail::DcImpl> m_ownImpl;
    HDC m_hAttached = nullptr;
};

// The DC of a window's WM_PAINT: clipped to the invalid area, which it
// validates when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};
    HWND m_hWnd = nullptr;
};

// A DC on a window's client area at any time. It draws into the window's
// backing image and schedules the screen update, so what it draws shows at
// once and stays until the window repaints that area.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
    HWND m_hWnd = nullptr;
};

// The whole window (this layer draws no non-client area, so the same as the
// client DC).
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};

// A DC over its own image that records every drawing call with the state it
// used, for tests that must not depend on fonts or exact pixels.
class CRecordingDC : public CDC {
public:
    CRecordingDC(int width = 200, int height = 100);
    const std::vector<DcRecord>& Calls() const { return *Records(); }
    // The calls of one kind, in order.
    std::vector<DcRecord> CallsOf(const std::string& op) const;
    void ClearRecords();
};
