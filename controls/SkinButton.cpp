/*
 * Paints an owner-drawn push, check or radio button from 8-bit faces whose pixels index a
 * shadow-to-highlight palette. BuildFaces textures the normal face and copies it to the other
 * faces, so they differ from it at most by palette; it reads the client size, so a resized button
 * needs it again. Mouse and key handlers update the held, hover and checked flags, and DrawItem
 * chooses face, icon and border from them. The check state lives in this object, because the
 * control itself becomes BS_OWNERDRAW, and input changes it through BM_SETCHECK.
 */
#include "controls/SkinButton.h"

#include <algorithm>
#include <vector>

#include "controls/IconDrawing.h"
#include "platform/Random.h"
#include "platform/SysColors.h"
#include "platform/ui/ButtonCaption.h"
#include "platform/ui/Dc.h"

namespace {
int g_live = 0;

// Signed cubic curve that keeps the scale: -127 gives -125, 64 gives 16 and 128 gives 128, so the
// middle stays nearly flat and the ends bend sharply.
int Cube(int c) { return c * c * c / 16384; }

// The texture's pixel (x, y), y counted from the bottom row.
class FaceCanvas {
public:
    explicit FaceCanvas(CSkinDib& dib) : m_dib(dib), m_w(dib.Width()), m_h(dib.Height()) {}
    int W() const { return m_w; }
    int H() const { return m_h; }
    // Steps by RowBytes, not the width, since bitmap rows may be padded. The range is not checked
    // here: callers loop within W and H or ask Inside first.
    uint8_t& At(int x, int y) { return m_dib.Pixels()[static_cast<size_t>(y) * m_dib.RowBytes() + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }

private:
    CSkinDib& m_dib;
    int m_w, m_h;
};

void SetPalette(CSkinDib& dib, COLORREF shadow, COLORREF face, COLORREF highlight) {
    auto mix = [](COLORREF a, COLORREF b, int i) {
        return RGB(((128 - i) * GetRValue(a) + i * GetRValue(b)) / 128, ((128 - i) * GetGValue(a) + i * GetGValue(b)) / 128,
                   ((128 - i) * GetBValue(a) + i * GetBValue(b)) / 128);
    };
    for (int i = 0; i <= 128; ++i) {
        const COLORREF c = mix(shadow, face, i);
        dib.SetPaletteEntry(i, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Writes entries 128 to 255, replacing the pure face colour left at 128 with one 1/128 of the
    // way to the highlight; between 192 and 255 that still rounds to 192.
    for (int i = 1; i <= 128; ++i) {
        const COLORREF c = mix(face, highlight, i);
        dib.SetPaletteEntry(127 + i, GetRValue(c), GetGValue(c), GetBValue(c));
    }
}

// Every control of the dialog group this window belongs to, in sibling order.
std::vector<CWnd*> GroupOf(CWnd* self) {
    std::vector<CWnd*> siblings;
    CWnd* parent = self->GetParent();
    if (!parent) return {self};
    for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) siblings.push_back(c);
    const auto me = std::find(siblings.begin(), siblings.end(), self);
    if (me == siblings.end()) return {self};
    // A control with WS_GROUP opens a group, so the walk back stops on it, or at the first child
    // if none has the style. With the style on A and D in A B C D, asking from B gives A, B and C.
    auto start = me;
    while (start != siblings.begin() && !((*start)->GetStyle() & WS_GROUP)) --start;
    // Begins one past start, which may carry WS_GROUP itself and would end the group at once.
    auto end = start + 1;
    while (end != siblings.end() && !((*end)->GetStyle() & WS_GROUP)) ++end;
    return std::vector<CWnd*>(start, end);
}
}  // namespace

void FillSkinTexture(CSkinDib& dib, int kind, BYTE noise) {
    if (dib.IsEmpty() || dib.Bits() != 8) return;
    FaceCanvas f(dib);
    const int W = f.W(), H = f.H();
    const int m = noise;
    // Noise 10 makes D 1638, so a random number from 0 to 32767 becomes 0 to 20 and the term below
    // runs from -10 to 10. Noise 0 divides by 1 instead of by zero.
    const int D = 32767 / (m ? 2 * m : 1);
    auto noiseTerm = [&] { return NextRandom() / D - m; };
    auto each = [&](auto value) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) f.At(x, y) = static_cast<uint8_t>(value(x, y) + noiseTerm());
    };
    // Scales the curve around the middle value 128 and leaves room for noise: with mm 10 the
    // bottom row is 118 * -125 / 128 = -115, which gives 13.
    auto bulge = [&](int mm) {
        each([&](int, int y) { return (128 - mm) * Cube(y * 255 / H - 127) / 128 + 128; });
    };
    switch (kind) {
        case 1: {
            // Half of the range that remains with m kept free at both ends: noise 10 gives 117, so
            // the base goes from about 10 at the bottom right to about 244 at the top left.
            const int k = (255 - 2 * m) / 2;
            each([&](int x, int y) { return k * y / H + m + (W - x) * k / W; });
            break;
        }
        case 2: {
            const int k = 255 - 2 * m;
            each([&](int, int y) { return k * y / H + m; });
            break;
        }
        case 3: {
            const int k = 255 - 2 * m;
            each([&](int x, int) { return (W - x) * k / W + m; });
            break;
        }
        case 4: bulge(m); break;
        case 5: each([&](int x, int) { return (128 - m) * Cube((W - x) * 255 / W - 127) / 128 + 128; }); break;
        case 6:
            each([&](int x, int y) {
                const int v = (128 - m) * (Cube(y * 255 / H - 127) + Cube((W - x) * 255 / W - 127)) / 128 + 128;
                // Near the corners the two curves add up to about twice the range of one, so the
                // sum is cut to leave m at either end for the noise.
                return std::clamp(v, m, 255 - m);
            });
            break;
        case 7: {
            // Room for twice the noise, because it is added here and once more after the ends are
            // drawn.
            bulge(2 * m);
            const int r = std::min(W / 6, 16);
            const int k = H * H / 4;
            if (r == 0 || k == 0) break;  // too small for the rounded ends
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int dy = y - H / 2, dx = x - W / 2;
                    // The boundary of the ends is a parabola. For 96 by 24, r is 16 and k is 144:
                    // u is 32 at mid-height and 48 at the bottom row, so the shaded end is 16
                    // pixels deep in the middle and shrinks to nothing there.
                    const int u = (W / 2 - r) + dy * dy * r / k;
                    // The right end darkens towards m at its edge, while the left end lightens to
                    // 255 - m, as if lit from the left.
                    if (dx > u)
                        f.At(x, y) = static_cast<uint8_t>(static_cast<uint8_t>((W - x) * 128 / r) + m);
                    else if (dx + u < 0)
                        f.At(x, y) = static_cast<uint8_t>((255 - m) - static_cast<uint8_t>(x * 128 / r));
                }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) f.At(x, y) = static_cast<uint8_t>(f.At(x, y) + noiseTerm());
            break;
        }
        case 8: {
            // The strokes and the final pass build on what is already in the pixels, so they have
            // to start from zero.
            dib.Fill(0);
            const int minSide = std::min(W, H);
            for (int s = 0; s < 200; ++s) {
                // Scales the random number to a column: a width of 100 divides by 327 and gives 0
                // to 100. The lower bound of 1 keeps the divisor from becoming zero on very large
                // faces.
                const int cx = NextRandom() / std::max(1, 32767 / W);
                const int cy = NextRandom() / std::max(1, 32767 / H);
                const int r = NextRandom() / std::max(1, 32767 / minSide) / 2;
                const int c = NextRandom() / (32767 / 40);
                // Draws a diagonal stroke outwards from its centre, up to the left and down to the
                // right, with later strokes covering earlier ones.
                for (int i = 0; i < r; ++i) {
                    // The generator's top value puts a centre one past the
                    // last column or row: such pixels are left out.
                    if (cx - i > 0 && cy + i < H && f.Inside(cx - i, cy + i)) f.At(cx - i, cy + i) = static_cast<uint8_t>(c);
                    if (cx + i < W && cy - i > 0 && f.Inside(cx + i, cy - i)) f.At(cx + i, cy - i) = static_cast<uint8_t>(c);
                }
            }
            // Reserves 40 for the strokes and 2m for noise, which is added here as 0 to 2m, not
            // centred. With noise 10, k is 97 and the highest sum is 40 + 97 + 97 + 20 = 254,
            // still within a byte.
            const int k = (255 - 2 * m - 40) / 2;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    f.At(x, y) = static_cast<uint8_t>(f.At(x, y) + k * y / H + (W - x) * k / W + NextRandom() / D);
            break;
        }
        default: each([](int, int) { return 128; }); break;
    }
}

IMPLEMENT_DYNAMIC(CSkinButton, CButton)

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(WM_SKIN_UNCHECK, OnUncheck)
END_MESSAGE_MAP()

CSkinButton::CSkinButton()
    : m_highlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_face(GetSysColor(COLOR_BTNFACE)),
      m_shadow(GetSysColor(COLOR_BTNSHADOW)),
      m_textColor(GetSysColor(COLOR_BTNTEXT)),
      m_backColor(GetSysColor(COLOR_BTNFACE)) {
    ++g_live;
}
CSkinButton::~CSkinButton() { --g_live; }
int CSkinButton::LiveCount() { return g_live; }

void CSkinButton::ReadStyle(DWORD style) {
    m_styleRead = true;
    m_pushLike = (style & BS_PUSHLIKE) ? 1 : 0;
    m_flat = (style & BS_FLAT) ? 1 : 0;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it masks both bits; with neither or both set
    // the caption is centred.
    const DWORD align = style & BS_CENTER;
    m_captionFormat = (align == BS_LEFT ? DT_LEFT : align == BS_RIGHT ? DT_RIGHT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE;
    // Tests bits, not whole values: BS_AUTOCHECKBOX (3) passes here and BS_AUTORADIOBUTTON (9)
    // only passes the next test.
    if ((style & 3) == 3) m_buttonType = kCheckBox;
    else if ((style & 9) == 9) m_buttonType = kRadio;
    else m_buttonType = kPush, m_pushLike = 1;
    if (!m_pushLike) m_drawBorder = 0;
}

// A button created through this class becomes owner-drawn before its
// control exists, so its look never depends on the control's own kind.
BOOL CSkinButton::PreCreateWindow(CREATESTRUCT& cs) {
    ReadStyle(static_cast<DWORD>(cs.style));
    cs.style = (cs.style & ~static_cast<LONG>(BS_TYPEMASK)) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CSkinButton::PreSubclassWindow() {
    // After PreCreateWindow the type bits already hold BS_OWNERDRAW (11), and 11 & 3 is 3, so
    // reading the style again would turn the button into a check box. A subclassed control still
    // has its own type here.
    if (!m_styleRead) ReadStyle(GetStyle());
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CSkinButton::BuildFaces(int kind, BYTE noise, BYTE hoverTint, BYTE normalTint, COLORREF tintColor) {
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height(), b = m_border;
    // For a width of 100 and a border of 4 the strip is 100 - 8 - 1 = 91 pixels, covering x 5 to
    // 95 between the vertical strips at 4 and 96. Buttons too small for that get a single pixel.
    m_focusHorz.Create(W - 2 * b >= 2 ? W - 2 * b - 1 : 1, 1, 8);
    m_focusVert.Create(1, H - 2 * b > 0 ? H - 2 * b : 1, 8);
    m_normalFace.Create(W, H, 8);  // fails (stays empty) for a zero size
    for (CSkinDib* dib : {&m_focusHorz, &m_focusVert, &m_normalFace}) SetPalette(*dib, m_shadow, m_face, m_highlight);
    m_normalFace.BlendPalette(tintColor, normalTint);
    // Alternates the two ends of the palette, which gives a dotted line.
    for (int x = 0; x < m_focusHorz.Width(); ++x) m_focusHorz.Pixels()[x] = (x % 2) ? 255 : 0;
    for (int y = 0; y < m_focusVert.Height(); ++y)
        m_focusVert.Pixels()[static_cast<size_t>(y) * m_focusVert.RowBytes()] = (y % 2) ? 255 : 0;
    FillSkinTexture(m_normalFace, kind, noise);
    // Copied only after the tint and texture are in place, so the faces inherit both; the pressed
    // face is taken from the hover face after its blend and carries that tint too.
    m_disabledFace.CopyFrom(m_normalFace);
    m_hoverFace.CopyFrom(m_normalFace);
    m_hoverFace.BlendPalette(m_highlight, hoverTint);
    m_pressedFace.CopyFrom(m_hoverFace);
    if (m_hWnd) Invalidate();
}

// Relies on DrawItem having selected the font and the transparent background mode.
void CSkinButton::DrawCaption(CDC* pDC, CRect rect, COLORREF color) {
    CString text;
    GetWindowText(text);
    text = ButtonCaption(text);
    pDC->SetTextColor(color);
    pDC->DrawText(text, &rect, m_captionFormat);
}

void CSkinButton::SetIcons(HICON icon, HICON pressed, HICON hover, int placement) {
    m_hIcon = icon;
    m_hIconPressed = pressed;
    m_hIconHover = hover;
    m_iconPlacement = placement;
    m_iconRect.SetRectEmpty();
    if (m_hWnd) Invalidate();
}

void CSkinButton::PlaceIcon(const CRect& item, CRect& caption) {
    m_iconRect.SetRectEmpty();
    // Only the normal icon is measured; the pressed and hover icons are drawn at the same corner,
    // whatever their size.
    const CSize size = GetIconSize(m_hIcon);
    if (size.cx <= 0) return;
    // Equals the inset DrawItem gives the caption, so moving the caption by the icon's width puts
    // the text right beside it.
    const int inset = m_border + 2;
    switch (m_iconPlacement) {
    case kIconLeft:
        m_iconRect = CRect(CPoint(item.left + inset, item.top + (item.Height() - size.cy) / 2), size);
        caption.left += size.cx;
        break;
    case kIconRight:
        m_iconRect = CRect(CPoint(item.right - inset - size.cx, item.top + (item.Height() - size.cy) / 2), size);
        caption.right -= size.cx;
        break;
    default:
        m_iconRect = CRect(CPoint(item.left + (item.Width() - size.cx) / 2, item.top + m_border + 1), size);
        caption.top = m_iconRect.bottom;
        caption.bottom -= m_border + 1;
        break;
    }
}

void CSkinButton::DrawIcon(CDC* pDC, HICON icon, CPoint offset, bool disabled) {
    if (!icon || m_iconRect.IsRectEmpty()) return;
    DrawIconState(pDC, icon, m_iconRect.left + offset.x, m_iconRect.top + offset.y, disabled);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC) return;
    // While held, the pushed look follows the mouse; the state change repaints.
    if (m_held && GetCapture() == this) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect client;
        GetClientRect(&client);
        const bool over = client.PtInRect(pt) != FALSE;
        const bool pushed = (GetState() & BST_PUSHED) != 0;
        if (over != pushed) {
            SetState(over);
            // The structure still carries the old state, so this pass draws nothing and leaves it
            // to the next one.
            return;
        }
    }
    CRect item(lpDIS->rcItem);
    CRect caption = item;
    caption.DeflateRect(m_border + 2, 0);
    PlaceIcon(item, caption);
    CFont* oldFont = m_font.IsCreated() ? pDC->SelectObject(&m_font)
                                        : static_cast<CFont*>(pDC->SelectStockObject(DEFAULT_GUI_FONT));
    pDC->SetBkMode(TRANSPARENT);
    const UINT state = lpDIS->itemState;
    auto face = [&](const CSkinDib& dib, int at) {
        // The face is empty until BuildFaces has run with a non-zero size.
        if (dib.IsEmpty()) pDC->FillSolidRect(&item, m_backColor);
        else dib.Draw(pDC, at, at);
    };

    if (state & ODS_DISABLED) {
        face(m_disabledFace, 0);
        DrawIcon(pDC, m_hIcon, CPoint(0, 0), true);
        if (m_drawBorder && !m_flat) DrawEdge(pDC, &item, EDGE_RAISED, BF_RECT);
        // The highlight copy goes down first and the grey one a pixel up and left over it, which
        // makes the text look engraved.
        DrawCaption(pDC, caption, GetSysColor(COLOR_BTNHIGHLIGHT));
        caption.OffsetRect(-1, -1);
        DrawCaption(pDC, caption, GetSysColor(COLOR_GRAYTEXT));
    } else {
        if ((state & ODS_SELECTED) || m_checked) {
            // The border flag doubles as the offset: 1 shifts the face with the pressed look, 0
            // leaves it in place.
            face(m_pressedFace, m_drawBorder);
            const int shift = m_pushLike ? 1 : 0;
            DrawIcon(pDC, m_hIconPressed ? m_hIconPressed : m_hIcon, CPoint(shift, shift), false);
            if (m_pushLike) caption.OffsetRect(1, 1);
            if (m_drawBorder) {
                if (m_flat) pDC->Draw3dRect(&item, m_shadow, m_highlight);
                else DrawEdge(pDC, &item, EDGE_SUNKEN, BF_RECT);
            }
        } else {
            face(m_hover && !m_hoverFace.IsEmpty() ? m_hoverFace : m_normalFace, 0);
            DrawIcon(pDC, m_hover && m_hIconHover ? m_hIconHover : m_hIcon, CPoint(0, 0), false);
            // A flat button shows its border only under the mouse.
            if (m_drawBorder && (m_hover || !m_flat)) {
                if (state & ODS_DEFAULT) {
                    DrawEdge(pDC, &item, EDGE_SUNKEN, BF_RECT);
                    CRect inner = item;
                    inner.DeflateRect(1, 1);
                    DrawEdge(pDC, &inner, EDGE_RAISED, BF_RECT);
                } else if (m_flat) {
                    pDC->Draw3dRect(&item, m_highlight, m_shadow);
                } else {
                    DrawEdge(pDC, &item, EDGE_RAISED, BF_RECT);
                }
            }
        }
        // The strips run along the inner side of the border, so without a border there is no focus
        // mark.
        if ((state & ODS_FOCUS) && m_border > 0) {
            CRect f = item;
            f.DeflateRect(m_border, m_border);
            m_focusHorz.Draw(pDC, f.left + 1, f.top);
            m_focusHorz.Draw(pDC, f.left + 1, f.bottom);
            m_focusVert.Draw(pDC, f.left, f.top + 1);
            m_focusVert.Draw(pDC, f.right, f.top + 1);
            if (m_buttonType == kRadio) pDC->DrawFocusRect(&caption);
        }
        DrawCaption(pDC, caption, m_textColor);
    }
    // The device context belongs to the caller, so its own font goes back in.
    if (oldFont) pDC->SelectObject(oldFont);
}

LRESULT CSkinButton::OnSetCheck(WPARAM wParam, LPARAM) {
    m_checked = (wParam != 0 && m_buttonType != kPush) ? 1 : 0;
    // Only checking a radio button posts to the group. Clearing one does not, and neither does
    // OnUncheck, so the messages cannot circle between members.
    if (m_checked && m_buttonType == kRadio) PostToGroup(WM_SKIN_UNCHECK);
    Invalidate();
    return 0;
}

LRESULT CSkinButton::OnGetCheck(WPARAM, LPARAM) { return m_checked; }

LRESULT CSkinButton::OnUncheck(WPARAM, LPARAM) {
    if (m_checked) {
        m_checked = 0;
        Invalidate();
    }
    return 0;
}

void CSkinButton::PostToGroup(UINT message) {
    for (CWnd* w : GroupOf(this))
        if (w != this) w->PostMessage(message);
}

void CSkinButton::OnLButtonDown(UINT nFlags, CPoint point) {
    // The leave request is cancelled together with the flag, so the first move after the release
    // starts hovering afresh.
    if (m_hover) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_hover = 0;
    }
    CButton::OnLButtonDown(nFlags, point);
    m_held = 1;
}

void CSkinButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // The check changes before the base handler reports the click, so a parent that asks for the
    // state while handling it gets the new one.
    if (m_buttonType != kPush && m_held) {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) SendMessage(BM_SETCHECK, m_buttonType == kCheckBox ? !m_checked : 1);
    }
    // Cleared before the base handler, so DrawItem no longer follows the mouse when the release
    // repaints the button.
    m_held = 0;
    CButton::OnLButtonUp(nFlags, point);
}

// A double click acts as a second press.
void CSkinButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_held && GetCapture() == this) {
        CRect client;
        GetClientRect(&client);
        const BOOL over = client.PtInRect(point);
        // Acts only when the mouse crosses the edge, so moves on one side of it cause no repaint.
        if (over != ((GetState() & BST_PUSHED) != 0)) {
            SetState(over);
            Invalidate();
        }
    } else if (!m_hover) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        // Hovering starts only if leave tracking was accepted, since the leave message is what
        // ends it when the mouse moves away.
        if (::TrackMouseEvent(&tme)) {
            m_hover = 1;
            Invalidate();
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSkinButton::OnMouseLeave() {
    m_hover = 0;
    Invalidate();
    CButton::OnMouseLeave();
}

void CSkinButton::OnKillFocus(CWnd* pNewWnd) {
    // Losing the focus in mid-press drops the press: with m_held cleared, a later release no
    // longer changes the check.
    if (GetCapture() == this) {
        ::ReleaseCapture();
        m_held = 0;
    }
    CButton::OnKillFocus(pNewWnd);
}

void CSkinButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // An owner-drawn control keeps no check state of its own, so Space changes it here as a mouse
    // release does.
    if (nChar == VK_SPACE && m_buttonType != kPush)
        SendMessage(BM_SETCHECK, m_buttonType == kCheckBox ? !m_checked : 1);
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

// DrawItem covers the button with a face or a plain fill, so erasing first would only add flicker.
BOOL CSkinButton::OnEraseBkgnd(CDC*) { return TRUE; }
