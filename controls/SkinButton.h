// The owner-drawn button that the control skinner puts in place of plain
// push buttons. It paints itself from generated face bitmaps whose palette
// runs from the button shadow colour through the face colour to the
// highlight colour, keeps a hover face while the mouse is over it and a
// pressed face while it is held, and, when its style asks for it, acts as a
// check box or radio button drawn pressed while checked. A checked radio
// button tells the other controls of its dialog group with message 0x500.
#pragma once

#include "controls/SkinDib.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"

// Sent (posted) to the other members of a radio button's group when it is checked.
#define WM_SKIN_UNCHECK 0x0500

class CSkinButton : public CButton {
    DECLARE_DYNAMIC(CSkinButton)
    DECLARE_MESSAGE_MAP()
public:
    enum ButtonType { kPush = 0, kCheckBox = 2, kRadio = 4 };

    CSkinButton();
    ~CSkinButton() override;

    // Builds the six face bitmaps for the window's current size: texture
    // kind 1..8 (others: flat noise), noise amount, hover tint percent,
    // normal tint percent and colour.
    void BuildFaces(int kind, BYTE noise, BYTE hoverTint, BYTE normalTint, COLORREF tintColor);

    int GetButtonType() const { return m_buttonType; }
    BOOL IsChecked() const { return m_checked; }
    BOOL IsHover() const { return m_hover; }
    BOOL IsHeld() const { return m_held; }
    const CSkinDib& NormalFace() const { return m_normalFace; }
    const CSkinDib& PressedFace() const { return m_pressedFace; }
    const CSkinDib& DisabledFace() const { return m_disabledFace; }
    const CSkinDib& HoverFace() const { return m_hoverFace; }
    const CSkinDib& HorizontalFocusStrip() const { return m_focusHorz; }
    const CSkinDib& VerticalFocusStrip() const { return m_focusVert; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Icons beside the caption: placement 256 left of it, 512 right of it,
    // 768 above it; the pressed and hover icons may be null (the icon then
    // stands in). Loaded icons belong to the program's resources.
    void SetIcons(HICON icon, HICON pressed = nullptr, HICON hover = nullptr, int placement = kIconAbove);
    // Where the icon was last drawn (empty without one).
    const CRect& IconRect() const { return m_iconRect; }

    enum IconPlacement { kIconLeft = 256, kIconRight = 512, kIconAbove = 768 };

    // Live objects, for tests of the skinner's bookkeeping.
    static int LiveCount();

    COLORREF m_highlight;
    COLORREF m_face;
    COLORREF m_shadow;
    CFont m_font;
    COLORREF m_textColor;
    COLORREF m_backColor;
    short m_border = 4;
    int m_drawBorder = 1;
    UINT m_captionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    HICON m_hIcon = nullptr;
    HICON m_hIconPressed = nullptr;
    HICON m_hIconHover = nullptr;
    int m_iconPlacement = kIconAbove;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnUncheck(WPARAM wParam, LPARAM lParam);

private:
    void ReadStyle(DWORD style);
    void PostToGroup(UINT message);
    void DrawCaption(CDC* pDC, CRect rect, COLORREF color);
    // Places the icon in the item and gives the caption the rest.
    void PlaceIcon(const CRect& item, CRect& caption);
    void DrawIcon(CDC* pDC, HICON icon, CPoint offset, bool disabled);

    CRect m_iconRect;

    BYTE m_checked = 0;
    BYTE m_pushLike = 0;
    int m_buttonType = kPush;
    BYTE m_flat = 0;
    bool m_styleRead = false;
    CSkinDib m_normalFace;
    CSkinDib m_pressedFace;
    CSkinDib m_disabledFace;
    CSkinDib m_hoverFace;
    CSkinDib m_focusHorz;
    CSkinDib m_focusVert;
    BYTE m_hover = 0;
    BYTE m_held = 0;
};

// Fills an 8-bit face with texture kind (rows counted from the bottom, the
// C run-time generator giving the noise); sizes too small for a kind's
// divisions leave those passes out.
void FillSkinTexture(CSkinDib& dib, int kind, BYTE noise);
