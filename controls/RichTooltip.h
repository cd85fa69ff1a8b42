// The rich tooltip: a popup tip window with markup text, an optional icon,
// a balloon outline whose tail points at the mouse, a drop shadow, a border
// and a background effect. It keeps a list of tools (areas of windows, or
// window-less areas by id and rectangle), each with its text and optional
// overrides of the look. The owner relays the messages of its loop
// (RelayEvent); when the mouse rests on a tool for the initial delay the tip
// shows next to the cursor, flipped to stay on the screen; clicks, keys and
// leaving the tool hide it.
//
// The text is a small tag language of bold, italic, underline and strike-out
// runs, text and background colours (direct or from the colour table), line
// breaks, tab steps, aligned lines, horizontal rules and images. One
// interpreter measures (recording every line's width and height) and draws.
// Lines end only where the text says so.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "controls/PaletteDib.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CImageList;

// One tool. Rectangles are client coordinates of the tool's window; for a
// window-less tool screen coordinates (parent client coordinates with
// behaviour 0x40). An empty rectangle covers everything.
struct RichToolInfo {
    HWND hWnd = nullptr;
    UINT nID = 0;
    RECT rect{};
    HICON hIcon = nullptr;
    CString text;
    DWORD overrides = 0;  // 0x01 styles, 0x02 effect, 0x04 colours, 0x08 direction, 0x10 behaviour
    DWORD styles = 0;
    int direction = 0;
    int effect = 0;
    DWORD behaviour = 0;
    BYTE granularity = 0;
    COLORREF colors[3] = {};  // background, middle, end
};

// Display notification sent to the notify window (WM_NOTIFY, code 1124).
struct NMRICHTOOLTIP {
    NMHDR hdr;
    POINT* anchor;
    RichToolInfo* tool;
};

class CRichTooltip : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    enum : DWORD {
        kStyleTail = 0x001, kStyleShadow = 0x002, kStyleRounded = 0x004, kStyleTextVCenter = 0x008,
        kStyleTextBottom = 0x010, kStyleIconVCenter = 0x020, kStyleIconBottom = 0x040, kStyleNoActiveWindow = 0x100,
        kStyleDisabledChildren = 0x200,
    };
    enum : DWORD {
        kRestartInTool = 0x01, kKeepInTool = 0x04, kKeepWhileOver = 0x08, kNoAutoHide = 0x10, kRemoveOnLeave = 0x20,
        kParentCoordinates = 0x40,
    };
    enum { kSizeCornerX, kSizeCornerY, kSizeMarginX, kSizeMarginY, kSizeShadowX, kSizeShadowY, kSizeTailWidth,
           kSizeTailHeight, kSizeTailDistance, kSizeBorderX, kSizeBorderY, kSizeCount };
    static constexpr UINT_PTR kShowTimer = 256;
    static constexpr UINT_PTR kHideTimer = 257;
    // How long a note stays without an auto-hide time of the tooltip.
    static constexpr UINT kNoteMilliseconds = 4000;
    // The id of the window-less tool a note is while it shows.
    static constexpr UINT kNoteToolId = 0xFFFFFFFEu;
    static constexpr UINT kDisplayNotify = 1124;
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
    ~CRichTooltip() override;

    // --- the window and its settings ---
    virtual BOOL Create(CWnd* pParent, BOOL balloon = TRUE);
    void SetFont(const LOGFONT& lf) { m_lfBase = lf; }
    // The system's status-bar font.
    void SetDefaultFont();
    void SetColor(int index, COLORREF color);
    void SetDefaultColors();
    void SetSize(int index, int value);
    int GetSize(int index) const { return index >= 0 && index < kSizeCount ? m_sizes[index] : 0; }
    void SetDefaultSizes(BOOL balloon);
    // kind 3 the initial delay, kind 2 the auto-hide time.
    void SetDelayTime(DWORD kind, UINT milliseconds);
    void SetNotify(BOOL notify);
    // Per tool (a valid index) or as the default (any other index, by custom -1).
    void ModifyStyles(DWORD add, DWORD remove, int tool = -1);
    void SetStyles(DWORD styles, int tool = -1) { ModifyStyles(styles, ~0u, tool); }
    void SetDefaultStyles(int tool = -1) { SetStyles(0x27, tool); }
    void SetEffectBk(int effect, BYTE granularity = 2, int tool = -1);
    void SetDirection(int direction, int tool = -1);
    void SetBehaviour(DWORD behaviour, int tool = -1);
    DWORD GetBehaviour() const { return m_dwBehaviour; }

    // --- tools ---
    void AddTool(CWnd* pWnd, LPCTSTR text, HICON icon = nullptr, LPCRECT rect = nullptr, UINT id = 0);
    void SetTool(const RichToolInfo& tool);
    int FindToolByWindow(HWND hWnd, LPCRECT rect = nullptr) const;
    int FindToolById(UINT id) const;
    BOOL GetTool(int index, RichToolInfo& tool) const;
    void UpdateTool(int index, const RichToolInfo& tool);
    BOOL IsValidTool(int index) const { return index >= 0 && index < static_cast<int>(m_tools.size()); }
    void RemoveAllTools() { m_tools.clear(); }
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The tool at a point in the parent's client coordinates, or -1.
    int FindToolAtPoint(CPoint point);

    // --- events ---
    void RelayEvent(const MSG* pMsg);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void HideTooltip();
    // Shows a text (and an icon) at once, below the rectangle's left corner
    // (screen), with its own behaviour word; the owner may be null. The
    // rectangle is the note's tool while it shows: a click or a key, the
    // mouse leaving it, or the note's time hide the note. The same note sent
    // again (its owner does on every mouse move) keeps a shown note as it is
    // and does not bring back one a click, a key or its time hid until the
    // mouse has left the rectangle.
    void ShowNote(CWnd* owner, const CString& text, HICON icon, const CRect& rect, DWORD behaviour);
    BOOL IsCursorOverTooltip() const;
    int GetPendingTool() const { return m_nPendingTool; }
    int GetDisplayedTool() const { return m_nDisplayedTool; }
    int GetPlacedDirection() const { return m_nPlacedDirection; }
    const RichToolInfo& GetShownTool() const { return m_shown; }
    // The window rectangle for a content size at an anchor (screen), and the
    // direction it ends with; what PlaceWindow uses.
    CRect CalcPosition(CPoint anchor, CSize size, int& direction) const;
    const CRgn& GetWindowRegion() const { return m_rgnWindow; }
    const CRgn& GetShadowRegion() const { return m_rgnShadow; }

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
    void DrawBackground(CDC* pDC, const CRect& rect, int effect, COLORREF back, COLORREF middle, COLORREF end);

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
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void OnKillFocus(CWnd* pNewWnd) override;

    void StartShowing(int index, bool delayed);
    void ShowToolAt(CPoint anchor);
    void PlaceWindow(CPoint anchor, CSize size);
    void MakeBalloonRegion(CRgn& region, int width, int height, CPoint anchor) const;
    void DrawContent(CDC* pDC, CRect rect);
    CWnd* FindWindowAtPoint(CPoint screen) const;
    CSize CalcTextSize(const CString& text);
    static CSize GetIconSize(HICON icon);

    // Text measuring, replaceable where fixed metrics are wanted.
    virtual CSize TextExtent(CDC* pDC, const CString& run);
    // Character height and average character width of the selected font.
    virtual void BaseMetrics(CDC* pDC, int& height, int& averageWidth);

    // The window's state.
    std::vector<RichToolInfo> m_tools;
    HWND m_hNotify = nullptr;
    CWnd* m_pParent = nullptr;
    int m_nPlacedDirection = -1;
    int m_nPendingTool = -1;
    int m_nDisplayedTool = -1;
    int m_sizes[kSizeCount] = {};
    DWORD m_dwDefaultStyles = 0x27;
    int m_nDefaultDirection = 3;
    int m_nDefaultEffect = 0;
    BYTE m_nDefaultGranularity = 2;
    DWORD m_dwBehaviour = 0x20;
    UINT m_nAutoHide = 0;
    UINT m_nInitialDelay = 500;
    CPoint m_ptLastMouse{-1, -1};
    CRgn m_rgnWindow;  // the outline, with the shadow when shown
    CRgn m_rgnShadow;
    CRgn m_rgnBody;    // the outline alone: background and border
    CSize m_sizeIcon{0, 0};
    CSize m_sizeText{0, 0};
    RichToolInfo m_shown;
    // A note hidden by a click, a key or its time while the mouse stays in
    // its rectangle.
    bool m_noteSpent = false;

private:
    int NoteTool() const { return FindToolById(kNoteToolId); }
    bool ShowsNote() const;
    void SpendNote();
    void DropNote();
    struct Pass;
    void ApplyTag(Pass& p, const CString& text, int& pos, CString name);
    void SelectFont(Pass& p);
    void EndLine(Pass& p, int64_t n);
    void AlignLine(Pass& p);
    int64_t RecordedHeight(const Pass& p) const;
};
