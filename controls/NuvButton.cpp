/*
 * Paints a push button completely by itself and follows the mouse to know when it is hovered or
 * pressed. The mouse handlers change m_bHover and m_bPressed and invalidate the window; the
 * following paint reaches DrawItem, which draws ground and frame and passes the rectangle left
 * over to DrawContent for text and image. Hover tracking rests on the mouse capture, without which
 * no move outside the button would arrive. Each image setter starts with FreeImages, so a new
 * image replaces the old one of either sort. Colours and font are read through pointers at paint
 * time.
 */
#include "controls/NuvButton.h"

#include <algorithm>

#include "app/SystemLook.h"
#include "controls/ButtonGlyphs.h"
#include "controls/IconDrawing.h"
#include "controls/ImageStrip.h"
#include "platform/SysColors.h"
#include "platform/ui/ButtonCaption.h"
#include "platform/ui/Cursor.h"

namespace {
// Draws the bitmap at (x, y); disabled, its dark pixels come out embossed
// in the highlight and shadow colours.
void DrawBitmapState(CDC* pDC, CBitmap* bitmap, int x, int y, bool disabled) {
    if (!bitmap || !bitmap->IsCreated()) return;
    const CSize size = bitmap->GetBitmapDimension();
    if (!disabled) {
        CDC mem;
        if (!mem.CreateCompatibleDC(pDC)) return;
        CBitmap* old = mem.SelectObject(bitmap);
        pDC->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        return;
    }
    const ImageData img = bitmap->GetImageData();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The highlight pass goes first, one pixel down and right; the shadow pass then covers it at
    // the true position. In the other order the highlight would overwrite parts of the shadow.
    for (int pass = 0; pass < 2; ++pass) {
        const COLORREF ink = pass == 0 ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
        const int d = pass == 0 ? 1 : 0;
        for (int j = 0; j < img.height; ++j)
            for (int i = 0; i < img.width; ++i) {
                const COLORREF c = img.ColorAt(i, j);
                // Dark means a channel sum below 384: RGB(100, 120, 130) sums to 350 and is inked,
                // RGB(192, 192, 192) sums to 576 and is skipped. The face colour is tested
                // separately, so a dark system face does not become ink.
                if (c != face && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) pDC->SetPixelV(x + i + d, y + j + d, ink);
            }
    }
}
}  // namespace

IMPLEMENT_DYNAMIC(CNuvButton, CButton)

CNuvButton::CNuvButton()
    : m_pFont(&GetSystemLook().m_regularFont),
      m_pcrBack(&GetSystemLook().m_clrBtnFace),
      m_pcrText(&GetSystemLook().m_clrBtnText) {}

CNuvButton::~CNuvButton() { FreeImages(); }

BOOL CNuvButton::PreCreateWindow(CREATESTRUCT& cs) {
    // Button types are values, not independent flags, so the old type is cleared before owner-draw
    // goes in; merely adding the bits could yield another type.
    cs.style = (cs.style & ~static_cast<LONG>(BS_TYPEMASK)) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

// Covers a window that existed before this object took it over, such as a dialog template's
// button: the type is then replaced on the live window.
void CNuvButton::PreSubclassWindow() { ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW); }

void CNuvButton::FreeImages() {
    if (m_bOwnImages) {
        delete m_hBitmap;
        // One bitmap may serve as both normal and hot; the comparison keeps it from being deleted
        // twice.
        if (m_hBitmapHot != m_hBitmap) delete m_hBitmapHot;
    }
    m_hBitmap = m_hBitmapHot = nullptr;
    m_hIcon = m_hIconHot = nullptr;
    m_nSharedImage = -1;
    m_bOwnImages = FALSE;
    m_sizeImage = CSize(0, 0);
}

void CNuvButton::SetBitmaps(UINT normalId, UINT hotId) {
    FreeImages();
    if (normalId == 0) return;
    auto* normal = new CBitmap;
    if (!LoadMapped3DBitmap(*normal, normalId)) {
        delete normal;
        if (m_hWnd) ShowWindow(SW_HIDE);
        return;
    }
    CBitmap* hot = nullptr;
    if (hotId) {
        hot = new CBitmap;
        // A hot bitmap that does not load is no failure: DrawContent then shows the normal one
        // while hovered too.
        if (!LoadMapped3DBitmap(*hot, hotId)) {
            delete hot;
            hot = nullptr;
        }
    }
    SetBitmapHandles(normal, TRUE, hot);
}

void CNuvButton::SetBitmapHandles(CBitmap* normal, BOOL own, CBitmap* hot) {
    FreeImages();
    if (!normal) {
        // Without a normal bitmap the hot one is not kept, so an owned one is deleted here instead
        // of leaking.
        if (own) delete hot;
        return;
    }
    m_hBitmap = normal;
    m_hBitmapHot = hot;
    m_bOwnImages = own;
    // Layout and centring use the normal bitmap's size for the hot one as well, so both should
    // measure the same.
    m_sizeImage = normal->GetBitmapDimension();
    if (m_hWnd) Invalidate();
}

void CNuvButton::SetIcons(HICON normal, HICON hot) {
    FreeImages();
    m_sizeImage = GetIconSize(normal);
    if (m_sizeImage.cx <= 0) return;
    m_hIcon = normal;
    m_hIconHot = hot;
    if (m_hWnd) Invalidate();
}

void CNuvButton::SetTooltipText(LPCTSTR text) {
    if (text) {
        // The tooltip window is made with the first text. Null only deactivates it, and a later
        // text reuses the same window.
        if (!m_toolTip.GetSafeHwnd()) {
            if (m_toolTip.Create(this, TTS_ALWAYSTIP)) m_toolTip.AddTool(this, text);
        } else {
            m_toolTip.UpdateTipText(text, this);
        }
    }
    if (m_toolTip.GetSafeHwnd()) m_toolTip.Activate(text != nullptr);
}

CSize CNuvButton::SizeToContent(CSize* out, BOOL noResize) {
    CString text;
    GetWindowText(text);
    text = ButtonCaption(text);
    CSize textSize(0, 0);
    if (m_hWnd) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(m_pFont);
        textSize = dc.GetTextExtent(text);
        dc.SelectObject(old);
    }
    // A 40 by 13 text beside a 16 by 16 image gives 40 + 16 + 10 + 10 = 76 by 16 + 10 = 26.
    CSize size(textSize.cx + m_sizeImage.cx + 10 + (text.IsEmpty() ? 0 : 10),
               std::max(m_sizeImage.cy, textSize.cy) + 10);
    if (!noResize && m_hWnd) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (out) *out = size;
    return size;
}

void CNuvButton::DrawFocus(CDC* pDC, CRect rect) {
    rect.DeflateRect(m_nBorderStyle == 1 ? 2 : 3, m_nBorderStyle == 1 ? 2 : 3);
    pDC->DrawFocusRect(&rect);
}

void CNuvButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC) return;
    const CSystemLook& look = GetSystemLook();
    CRect rect(lpDIS->rcItem);
    const UINT state = lpDIS->itemState;
    pDC->FillSolidRect(&rect, *m_pcrBack);
    // DrawFocusRect inverts pixels, so it needs the fresh ground just filled; over an old focus
    // frame it would erase it.
    if (state & ODS_FOCUS) DrawFocus(pDC, rect);
    if (m_nBorderStyle != 3) {
        // ODS_SELECTED also covers a press by keyboard, which the mouse handlers do not see.
        if ((m_bPressed && m_bHover) || (state & ODS_SELECTED)) {
            pDC->Draw3dRect(&rect, look.m_clr3DDkShadow, look.m_clrBtnHilite);
            rect.DeflateRect(1, 1);
            if (m_nBorderStyle != 1) pDC->Draw3dRect(&rect, look.m_clrBtnShadow, look.m_clr3DLight);
            rect.DeflateRect(1, 1);
            // The rectangle has shrunk by 2 on each side even where no inner line was drawn. From
            // (0, 0, 80, 24) it became (2, 2, 78, 22), and the default offset moves it to (4, 4,
            // 80, 24).
            rect.OffsetRect(m_ptPressedOffset);
        } else if (m_nBorderStyle != 1 || m_bHover) {
            pDC->Draw3dRect(&rect, look.m_clrBtnHilite, look.m_clr3DDkShadow);
            rect.DeflateRect(1, 1);
            // The 3-D style has the inner line at all times, semi-flat only under the mouse; a
            // hovered flat button keeps just the outer line.
            if (m_nBorderStyle == 0 || (m_nBorderStyle == 2 && m_bHover)) {
                pDC->Draw3dRect(&rect, look.m_clr3DLight, look.m_clrBtnShadow);
                rect.DeflateRect(1, 1);
            }
        } else {
            rect.DeflateRect(2, 2);
        }
    }
    DrawContent(pDC, rect, state);
}

void CNuvButton::DrawContent(CDC* pDC, CRect rect, UINT state) {
    CString text;
    GetWindowText(text);
    text = ButtonCaption(text);
    const bool hasImage = m_hIcon != nullptr || m_hBitmap != nullptr || m_nSharedImage != -1;
    CRect imagePart(rect.left, rect.top, rect.left, rect.bottom), textPart = rect;
    if (hasImage) {
        if (text.IsEmpty()) {
            imagePart = rect;
        } else if (m_bImageRight) {
            // In a rectangle from 0 to 100, a 16 wide image on the right gets 79 to 100 and the
            // text 5 to 79.
            imagePart = CRect(rect.right - (m_sizeImage.cx + 5), rect.top, rect.right, rect.bottom);
            textPart = CRect(rect.left + 5, rect.top, imagePart.left, rect.bottom);
        } else {
            imagePart = CRect(rect.left, rect.top, rect.left + m_sizeImage.cx + 5, rect.bottom);
            textPart = CRect(imagePart.right, rect.top, rect.right - 5, rect.bottom);
        }
    }
    CFont* oldFont = pDC->SelectObject(m_pFont);
    pDC->SetBkMode(TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (state & ODS_DISABLED) {
        // The highlight copy lies under the text, so it has to be drawn first.
        CRect shifted = textPart;
        shifted.OffsetRect(1, 1);
        pDC->SetTextColor(GetSystemLook().m_clrBtnHilite);
        pDC->DrawText(text, &shifted, format);
    }
    pDC->SetTextColor(*m_pcrText);
    pDC->DrawText(text, &textPart, format);
    if (oldFont) pDC->SelectObject(oldFont);
    if (!hasImage) return;
    const int x = imagePart.left + std::max(0, (imagePart.Width() - static_cast<int>(m_sizeImage.cx)) / 2);
    // An image taller than its part starts at the top edge: 32 in a height of 20 would give -6,
    // which becomes 0.
    const int y = imagePart.top + std::max(0, (imagePart.Height() - static_cast<int>(m_sizeImage.cy)) / 2);
    const bool disabled = (state & ODS_DISABLED) != 0;
    // A shared glyph wins over an icon, and an icon over a bitmap.
    if (m_nSharedImage == -1 && m_hIcon) {
        DrawIconState(pDC, (m_bHover && m_hIconHot) ? m_hIconHot : m_hIcon, x, y, disabled);
    } else if (m_nSharedImage == -1) {
        CBitmap* image = (m_bHover && m_hBitmapHot) ? m_hBitmapHot : m_hBitmap;
        DrawBitmapState(pDC, image, x, y, disabled);
    } else {
        DrawButtonGlyph(pDC, m_nSharedImage, imagePart.TopLeft());
    }
}

void CNuvButton::Redraw() {
    if (m_hWnd) Invalidate();
}

void CNuvButton::ReleaseHeldCapture() {
    if (!m_bCaptured) return;
    m_bCaptured = FALSE;
    // Another window may have taken the capture meanwhile; releasing it then would break that
    // window's tracking.
    if (GetCapture() == this) ::ReleaseCapture();
}

// DrawItem fills the whole rectangle, so erasing first would only flicker.
BOOL CNuvButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CNuvButton::OnMouseMove(UINT nFlags, CPoint point) {
    m_bInside = FALSE;
    const bool leftDown = (nFlags & MK_LBUTTON) != 0;
    // A 3-D button looks the same when hovered, so moves without the left button are ignored for
    // it.
    if (leftDown || m_nBorderStyle != 0) {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) {
            m_bInside = TRUE;
            if (!m_bHover) m_bHover = TRUE, Redraw();
            if (leftDown && !m_bPressed) m_bPressed = TRUE, Redraw();
            if (!m_bCaptured) {
                SetCapture();
                m_bCaptured = TRUE;
                Redraw();
            }
        } else {
            // Leaving with the left button held undoes only the press. Hover and capture stay, so
            // coming back inside presses the button again.
            if (leftDown) {
                if (m_bPressed) m_bPressed = FALSE, Redraw();
            } else if (m_bHover) {
                m_bHover = FALSE, Redraw();
            }
            if (!(nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
                ReleaseHeldCapture();
                Redraw();
            }
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CNuvButton::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPressed = m_bHover = TRUE;
    if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
    }
    Redraw();
    CButton::OnLButtonDown(nFlags, point);
}

void CNuvButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // The look is reset before the base class runs, because the click may open a dialog and not
    // return until it closes.
    m_bPressed = m_bHover = FALSE;
    Redraw();
    CButton::OnLButtonUp(nFlags, point);
    ReleaseHeldCapture();
}

void CNuvButton::OnCancelMode() {
    CButton::OnCancelMode();
    ReleaseHeldCapture();
    Redraw();
}

BOOL CNuvButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hCursor) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(pt)) {
            ::SetCursor(m_hCursor);
            // TRUE ends the cursor processing, so no default cursor replaces this one.
            return TRUE;
        }
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CNuvButton::PreTranslateMessage(MSG* pMsg) {
    if (m_toolTip.GetSafeHwnd() &&
        (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP || pMsg->message == WM_MOUSEMOVE))
        m_toolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}
