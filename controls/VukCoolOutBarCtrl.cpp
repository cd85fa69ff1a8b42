/*
 * Draws and drives the folder bar from geometry worked out anew from the client size, m_openFolder
 * and m_allHeaders. GetFolderRect and GetInsideRect serve painting, hit testing and child
 * placement alike, so headers and area must keep fitting together. Header clicks and menu commands
 * end in SetSelFolder or ToggleFolderView, which change those two fields, place the child window
 * and invalidate the bar. The bar holds plain pointers to the child windows and image lists it is
 * given and does not delete them.
 */
#include "controls/VukCoolOutBarCtrl.h"

#include <algorithm>

#include "controls/NuvMenu.h"
#include "platform/Sync.h"
#include "platform/SysColors.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Resources.h"

namespace {

// The same message number travels both ways: TellOwner sends it to the owner, and the message map
// receives it here as a rename request.
constexpr UINT kMessage = WM_USER + 1;
constexpr UINT_PTR kHoverTimer = 1;
// Must equal the back colour HeaderButton fills its picture with, or a square would show around
// the button.
constexpr COLORREF kButtonTransparent = RGB(214, 211, 206);
constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 22;

// The header buttons: a raised square with an arrow, up while every header
// shows (the folder can take the whole bar), down in the one-header view.
std::vector<uint32_t> HeaderButton(bool up) {
    const uint32_t back = 0xFF000000u | (214u << 16) | (211u << 8) | 206u;
    std::vector<uint32_t> px(static_cast<size_t>(kButtonWidth) * kButtonHeight, back);
    // Writes without a bounds check, so callers must stay within the 21 by 22 picture.
    auto put = [&px](int x, int y, uint32_t c) { px[static_cast<size_t>(y) * kButtonWidth + x] = c; };
    const uint32_t light = 0xFFFFFFFFu, dark = 0xFF808080u, ink = 0xFF000000u;
    for (int x = 3; x < 17; ++x) put(x, 5, light), put(x, 18, dark);
    // Runs after the horizontal edges and so decides the shared corners: the lower left one ends
    // up light, the upper right one dark.
    for (int y = 5; y < 19; ++y) put(3, y, light), put(16, y, dark);
    for (int row = 0; row < 4; ++row) {
        // The up arrow starts with two pixels at y = 10 and widens to eight (x 6 to 13) at y = 13.
        // The down arrow puts the same rows in reverse, its tip at y = 13.
        const int y = up ? 10 + row : 13 - row;
        for (int x = 9 - row; x <= 10 + row; ++x) put(x, y, ink);
    }
    return px;
}

// Ties the two generated pictures to the ids that DrawFolder passes to LoadBitmap.
ResourceRegistrar s_bitmaps([] {
    RegisterBitmapPixels(CVukCoolOutBarCtrl::kAllHeadersBitmap, kButtonWidth, kButtonHeight, HeaderButton(true));
    RegisterBitmapPixels(CVukCoolOutBarCtrl::kOneHeaderBitmap, kButtonWidth, kButtonHeight, HeaderButton(false));
});

void DrawTransparentBitmap(CDC* dc, CBitmap& bitmap, int x, int y, COLORREF transparent) {
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    const CSize size = bitmap.GetBitmapDimension();
    dc->TransparentBlt(x, y, size.cx, size.cy, &mem, 0, 0, size.cx, size.cy, transparent);
    // The bitmap has to leave the memory DC before either is destroyed.
    mem.SelectObject(old);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVukCoolOutBarCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_COMMAND_RANGE(CVukCoolOutBarCtrl::kCmdOpen, CVukCoolOutBarCtrl::kCmdLast, OnContextCommand)
    ON_UPDATE_COMMAND_UI_RANGE(CVukCoolOutBarCtrl::kCmdOpen, CVukCoolOutBarCtrl::kCmdLast, OnUpdateContextCommand)
    ON_MESSAGE(WM_USER + 1, OnRename)
END_MESSAGE_MAP()

CVukCoolOutBarCtrl::CVukCoolOutBarCtrl()
    : m_crText(GetSysColor(COLOR_WINDOW)),
      m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crLight(GetSysColor(COLOR_3DLIGHT)),
      m_crHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crDarkShadow(GetSysColor(COLOR_3DDKSHADOW)) {}

CVukCoolOutBarCtrl::~CVukCoolOutBarCtrl() = default;

BOOL CVukCoolOutBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD barStyle) {
    // Stored before the window is created, so messages sent during creation already see the
    // requested bar style.
    m_barStyle = barStyle;
    return CreateEx(WS_EX_STATICEDGE, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Returns the new folder's index. As m_openFolder starts at 0, the first folder added counts as
// open without a call to SetSelFolder.
int CVukCoolOutBarCtrl::AddFolder(const char* name, DWORD data) {
    auto folder = std::make_unique<OutBarFolder>();
    folder->name = name ? name : "";
    folder->data = data;
    m_folders.push_back(std::move(folder));
    return GetFolderCount() - 1;
}

// Adding does not place or show the child; SetSelFolder or ToggleFolderView does that through
// PlaceChild. Without a childOwner the child's owner stays as it was.
int CVukCoolOutBarCtrl::AddFolderWnd(const char* name, CWnd* child, DWORD data, CWnd* childOwner) {
    const int index = AddFolder(name, data);
    m_folders.back()->child = child;
    if (child && childOwner) child->SetOwner(childOwner);
    return index;
}

CImageList* CVukCoolOutBarCtrl::SetImageList(CImageList* list, int kind) {
    // Any kind other than 1 or 2 has no slot: nothing changes and the result is null, which is
    // also what a slot that was still empty returns.
    CImageList** slot = kind == 2 ? &m_largeImages : kind == 1 ? &m_smallImages : nullptr;
    if (!slot) return nullptr;
    CImageList* old = *slot;
    *slot = list;
    return old;
}

void CVukCoolOutBarCtrl::SetSmallIconView(BOOL on) {
    // Leaving early when the view already matches is what lets the XOR below act as a set or a
    // clear.
    if ((on != FALSE) == IsSmallIconView()) return;
    m_barStyle ^= kSmallIconView;
    m_firstItem = 0;
    CRect area;
    GetInsideRect(area);
    if (GetSafeHwnd()) InvalidateRect(&area, FALSE);
}

int CVukCoolOutBarCtrl::GetItemCount() const {
    // -1 means that no folder is open, as opposed to 0 for an open folder without items.
    return ValidFolder(m_openFolder) ? static_cast<int>(m_folders[static_cast<size_t>(m_openFolder)]->items.size()) : -1;
}

CWnd* CVukCoolOutBarCtrl::GetFolderWnd(int index) const {
    if (m_folders.empty()) return nullptr;
    // A negative index stands for the open folder, here and in GetFolderData.
    if (index < 0) index = m_openFolder;
    return ValidFolder(index) ? m_folders[static_cast<size_t>(index)]->child : nullptr;
}

DWORD CVukCoolOutBarCtrl::GetFolderData(int index) const {
    if (index < 0) index = m_openFolder;
    return ValidFolder(index) ? m_folders[static_cast<size_t>(index)]->data : 0;
}

void CVukCoolOutBarCtrl::SetFolderText(int index, const char* text) {
    if (ValidFolder(index)) m_folders[static_cast<size_t>(index)]->name = text ? text : "";
}

void CVukCoolOutBarCtrl::SetItemText(int index, const char* text) {
    if (!ValidFolder(m_openFolder)) return;
    auto& items = m_folders[static_cast<size_t>(m_openFolder)]->items;
    if (index >= 0 && index < static_cast<int>(items.size())) items[static_cast<size_t>(index)]->text = text ? text : "";
}

// Headers up to the open one stack from the top, the rest from the bottom. With five folders,
// folder 1 open and a client height of 400, folder 1 spans 21 to 43, folder 2 spans 334 to 356 and
// folder 4 ends at 400. In the one-header view every index yields the top slot, -1 to 21.
void CVukCoolOutBarCtrl::GetFolderRect(int index, CRect& rect) const {
    CRect client;
    GetClientRect(&client);
    const int n = GetFolderCount();
    if (!m_allHeaders) index = 0;
    const int open = m_allHeaders ? m_openFolder : 0;
    if (index <= open)
        rect.SetRect(client.left, client.top + index * kHeaderHeight - 1, client.right,
                     client.top + (index + 1) * kHeaderHeight - 1);
    else
        rect.SetRect(client.left, client.bottom - (n - index) * kHeaderHeight, client.right,
                     client.bottom - (n - index - 1) * kHeaderHeight);
}

// Gives the space the headers leave. In the case of five folders, folder 1 open and height 400,
// the top is 2 * 22 - 1 = 43 and the bottom 400 - 3 * 22 = 334, meeting the headers on both sides.
// Without folders it is the whole client area.
void CVukCoolOutBarCtrl::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    const int n = GetFolderCount();
    if (n == 0) return;
    if (m_allHeaders) {
        rect.top += (m_openFolder + 1) * kHeaderHeight - 1;
        rect.bottom -= (n - m_openFolder - 1) * kHeaderHeight;
    } else {
        rect.top += kHeaderHeight;
    }
}

int CVukCoolOutBarCtrl::HitTest(CPoint point, int& index) const {
    index = -1;
    for (int i = 0; i < GetFolderCount(); ++i) {
        if (!m_allHeaders && i != m_openFolder) continue;
        CRect header;
        GetFolderRect(i, header);
        // The button lies inside the header, so it is tested first; the other way round it could
        // not be hit. For a header 200 wide at -1 to 21 it covers x 179 to 192 and y 4 to 17.
        const CRect button(header.right - 21, header.top + 5, header.right - 7, header.top + 19);
        if (button.PtInRect(point)) {
            index = i;
            return kHitFolderButton;
        }
        if (header.PtInRect(point)) {
            index = i;
            return kHitFolder;
        }
    }
    return kHitNone;
}

void CVukCoolOutBarCtrl::DrawItemImage(int, int, int) {}

void CVukCoolOutBarCtrl::DrawFolder(CDC* pDC, int index, CRect rect, bool pressed) {
    if (!ValidFolder(index)) return;
    // The top row is kept for the separator line and the frame goes below it: a header from 21 to
    // 43 gets its line at row 21 and its frame from 22 to 43.
    rect.bottom -= 1;
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_SCROLLBAR));
    pDC->FillSolidRect(rect.left + (pressed ? 1 : 0), rect.top, rect.Width(), 1, m_crHeaderLine);
    rect.top += 1;
    rect.bottom += 1;
    if (!pressed) {
        pDC->Draw3dRect(&rect, m_crHighlight, m_crLight);
        rect.DeflateRect(1, 1);
    } else {
        pDC->Draw3dRect(&rect, m_crDarkShadow, m_crLight);
        rect.DeflateRect(1, 1);
        pDC->Draw3dRect(&rect, m_crHighlight, m_crFace);
        rect.DeflateRect(1, 1);
    }
    CFont* oldFont = static_cast<CFont*>(pDC->SelectStockObject(DEFAULT_GUI_FONT));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect text = rect;
    // The font and background mode changed for this call are put back right after it, as the DC
    // belongs to the caller.
    pDC->DrawText(m_folders[static_cast<size_t>(index)]->name, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
    CBitmap button;
    if (button.LoadBitmap(m_allHeaders ? kAllHeadersBitmap : kOneHeaderBitmap))
        DrawTransparentBitmap(pDC, button, rect.right - kButtonWidth, rect.top, kButtonTransparent);
}

// Composes the bar in a memory bitmap and copies it over in one go, so the screen shows no
// half-drawn state. OnEraseBkgnd relies on this copy covering the whole client area.
void CVukCoolOutBarCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap picture;
    // A collapsed client area still gets a bitmap of at least one pixel each way.
    picture.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* old = dc.SelectObject(&picture);
    dc.FillSolidRect(&client, m_crFace);
    CRect area;
    GetInsideRect(area);
    if (!GetFolderWnd()) dc.FillSolidRect(&area, m_crBackground);
    for (int i = 0; i < GetFolderCount(); ++i) {
        if (!m_allHeaders && i != m_openFolder) continue;
        CRect header;
        GetFolderRect(i, header);
        DrawFolder(&dc, i, header, false);
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(old);
    // Comes after the copy, which would otherwise wipe out the raised frame that OnMouseMove draws
    // straight to the screen.
    if (m_hoverFolder >= 0) DrawHoverLook(paint, m_hoverFolder, true);
}

// TRUE reports the background as done and so prevents a flash of colour before OnPaint.
BOOL CVukCoolOutBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// Fits the open folder's child to the inside area and shows it. OnSize fits it the same way but
// leaves its visibility alone, so a hidden child stays hidden through a resize.
void CVukCoolOutBarCtrl::PlaceChild() {
    CWnd* child = GetFolderWnd();
    if (!child || !child->GetSafeHwnd()) return;
    CRect area;
    GetInsideRect(area);
    child->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    child->ShowWindow(SW_SHOW);
}

void CVukCoolOutBarCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CWnd* child = GetFolderWnd();
    if (!child || !child->GetSafeHwnd()) return;
    CRect area;
    GetInsideRect(area);
    child->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CVukCoolOutBarCtrl::TellOwner(WPARAM wParam, LPARAM lParam) {
    CWnd* owner = GetOwner();
    // A missing owner answers 0, which OnRename takes as a refusal.
    return owner ? owner->SendMessage(kMessage, wParam, lParam) : 0;
}

// The order matters: the old child is hidden and the slide runs while m_openFolder still names the
// old folder, because both look up the old state through it. The owner is told once the new index
// is stored, so GetSelFolder already returns it in the owner's handler. Choosing the open folder
// again skips the slide but still shows its child and notifies the owner.
void CVukCoolOutBarCtrl::SetSelFolder(int index) {
    if (!ValidFolder(index)) return;
    if (CWnd* child = GetFolderWnd(); child && child->GetSafeHwnd()) child->ShowWindow(SW_HIDE);
    if (index != m_openFolder && (m_barStyle & kAnimated) && GetSafeHwnd()) AnimateFolderScroll(m_openFolder, index);
    m_openFolder = index;
    m_firstItem = 0;
    m_selectedItem = -1;
    if (CWnd* child = GetFolderWnd(); child && child->GetSafeHwnd()) {
        PlaceChild();
        child->Invalidate();
    }
    TellOwner(kFolderChanged, index);
    if (GetSafeHwnd()) Invalidate(TRUE);
}

void CVukCoolOutBarCtrl::ToggleFolderView(int index) {
    // Selects the folder before the view flips, so that any slide uses the geometry of the full
    // header stack.
    if (m_allHeaders && index != m_openFolder) SetSelFolder(index);
    m_allHeaders = !m_allHeaders;
    // Has to follow the flip, since GetInsideRect reads m_allHeaders: with folder 1 of five open
    // and height 400, the child's area grows from 43..334 to 22..400.
    PlaceChild();
    if (GetSafeHwnd()) Invalidate(TRUE);
}

// Resizes the folder's child to the asked size, captures it, and leaves it hidden if it was hidden
// on entry. A folder without a usable child, or a capture that yields no image, gives a flat area
// in the background colour.
ImageData CVukCoolOutBarCtrl::RenderFolderArea(int folder, int width, int height) {
    ImageData img;
    CWnd* child = ValidFolder(folder) ? m_folders[static_cast<size_t>(folder)]->child : nullptr;
    if (child && child->GetSafeHwnd()) {
        const bool hidden = !child->IsWindowVisible();
        child->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        img = RenderWindowToImage(child);
        if (hidden) child->ShowWindow(SW_HIDE);
    }
    if (img.IsNull()) {
        img.width = width;
        img.height = height;
        // COLORREF keeps red in its lowest byte while the picture keeps it above green and blue,
        // so the channels are moved one by one under a full alpha.
        img.argb.assign(static_cast<size_t>(width) * height,
                        0xFF000000u | (GetRValue(m_crBackground) << 16) | (GetGValue(m_crBackground) << 8) |
                            GetBValue(m_crBackground));
    }
    return img;
}

// The new folder's header and area slide over the old area, one header
// height a step.
void CVukCoolOutBarCtrl::AnimateFolderScroll(int from, int to) {
    CRect area;
    GetInsideRect(area);
    // A bar too small to have an inside area changes folders without a slide.
    if (area.Width() <= 0 || area.Height() <= 0) return;
    const ImageData oldArea = RenderFolderArea(from, area.Width(), area.Height());
    CDC screen;
    CClientDC client(this);
    CDC picture;
    picture.CreateCompatibleDC(&client);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&client, area.Width(), area.Height() + 2 * kHeaderHeight);
    CBitmap* old = picture.SelectObject(&canvas);
    // The canvas holds the new header in its first 22 rows and the new area below, so copying from
    // its top reveals the header first.
    DrawFolder(&picture, to, CRect(0, 0, area.Width(), kHeaderHeight), false);
    DrawImageData(&picture, 0, kHeaderHeight, RenderFolderArea(to, area.Width(), area.Height()));
    const bool down = to > from;
    // An area 291 high takes 13 steps, the last covering 286 pixels; the Invalidate in
    // SetSelFolder then paints the final state.
    for (int step = 1; step * kHeaderHeight < area.Height(); ++step) {
        const int covered = step * kHeaderHeight;
        // Towards a later folder the strip grows up from the bottom edge, towards an earlier one
        // down from the top edge. With the area at 43..334, the first downward step starts at 312.
        const int y = down ? area.bottom - covered : area.top;
        DrawImageData(&client, area.left, area.top, oldArea);
        client.BitBlt(area.left, y, area.Width(), covered, &picture, 0, 0, SRCCOPY);
        // Blocks the thread for each step. A negative delay is raised to 0, because the cast would
        // turn it into an enormous wait.
        Sleep(static_cast<DWORD>(std::max(0, m_animationDelay)));
    }
    picture.SelectObject(old);
}

void CVukCoolOutBarCtrl::DrawHoverLook(CDC& dc, int folder, bool raised) {
    if (!ValidFolder(folder)) return;
    CRect header;
    GetFolderRect(folder, header);
    header.bottom -= 1;
    // Draws directly on the given DC, so following the mouse from header to header needs no
    // repaint of the bar.
    if (raised) dc.Draw3dRect(&header, m_crHighlight, m_crShadow);
    else dc.Draw3dRect(&header, m_crFace, m_crFace);
}

void CVukCoolOutBarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    int index = -1;
    const int hit = HitTest(point, index);
    // The arrow button does not count as hovering, so moving onto it drops the header's raised
    // look.
    const int hover = hit == kHitFolder ? index : -1;
    if (hover != m_hoverFolder) {
        CClientDC dc(this);
        if (m_hoverFolder >= 0) DrawHoverLook(dc, m_hoverFolder, false);
        m_hoverFolder = hover;
        if (hover >= 0) {
            DrawHoverLook(dc, hover, true);
            // Mouse moves stop arriving once the pointer has left, so a 100 ms timer watches for
            // that. Setting it again under the same id replaces the running timer.
            SetTimer(kHoverTimer, 100, nullptr);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CVukCoolOutBarCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHoverTimer) return CWnd::OnTimer(nIDEvent);
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    // While the pointer is inside the client area, the hover state is left to OnMouseMove and the
    // timer keeps running.
    if (client.PtInRect(cursor)) return;
    KillTimer(kHoverTimer);
    if (m_hoverFolder >= 0) {
        CClientDC dc(this);
        DrawHoverLook(dc, m_hoverFolder, false);
        m_hoverFolder = -1;
    }
}

// Follows a pressed header until the button is released, redrawing it only when the pointer
// crosses its edge. The release point decides: pressing folder 2 and letting go over folder 3
// opens folder 3.
void CVukCoolOutBarCtrl::TrackHeader(int folder) {
    CRect header;
    GetFolderRect(folder, header);
    {
        CClientDC dc(this);
        DrawFolder(&dc, folder, header, true);
    }
    SetCapture();
    // Stays in place if the loop ends without a button release. Being left of the client area it
    // hits no header, so nothing is opened.
    CPoint released(-1, -1);
    bool shownPressed = true;
    RunCaptureLoop(this, [&](const MSG& msg) {
        // With the mouse captured, points may lie left of or above the bar, so the coordinates are
        // read as signed.
        const CPoint at(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
        if (msg.message == WM_MOUSEMOVE) {
            const bool over = header.PtInRect(at) != FALSE;
            if (over != shownPressed) {
                CClientDC dc(this);
                DrawFolder(&dc, folder, header, over);
                shownPressed = over;
            }
            return true;
        }
        if (msg.message == WM_LBUTTONUP) {
            released = at;
            return false;
        }
        return true;  // keys (Esc among them) change nothing here
    });
    // Releases the capture only if this window still holds it, so another window's capture is not
    // ended.
    if (GetCapture() == this) ReleaseCapture();
    {
        CClientDC dc(this);
        DrawFolder(&dc, folder, header, false);
    }
    int index = -1;
    const int hit = HitTest(released, index);
    if ((hit == kHitFolder || hit == kHitFolderButton) && index != m_openFolder) SetSelFolder(index);
    InvalidateRect(&header, FALSE);
}

void CVukCoolOutBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CWnd* focus = CWnd::GetFocus(); focus != this) SetFocus();
    int index = -1;
    switch (HitTest(point, index)) {
        // The arrow acts on the press itself, while a header waits for the release in TrackHeader.
        case kHitFolderButton: ToggleFolderView(index); break;
        case kHitFolder: TrackHeader(index); break;
        default: CWnd::OnLButtonDown(nFlags, point); break;
    }
}

void CVukCoolOutBarCtrl::OnRButtonDown(UINT, CPoint point) {
    // Kept in members because the chosen command reaches OnContextCommand separately, without the
    // click position.
    m_contextHit = HitTest(point, m_contextIndex);
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // "打开" only names a folder when the click was on a header; otherwise
    // there is nothing to open.
    const bool header = m_contextHit == kHitFolder || m_contextHit == kHitFolderButton;
    // With folder 1 open and all headers shown, a click on header 3 enables the entry; one on
    // header 1 or on the inside area leaves it grey.
    const bool canOpen = header && m_contextIndex != m_openFolder && m_allHeaders;
    menu.AppendMenu(MF_STRING | (canOpen ? 0 : MF_GRAYED), kCmdOpen, "打开");
    menu.AppendMenu(MF_STRING, kCmdToggleView, m_allHeaders ? "最大化" : "还原");
    CPoint screen = point;
    ClientToScreen(&screen);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CVukCoolOutBarCtrl::OnContextCommand(UINT id) {
    const bool header = m_contextHit == kHitFolder || m_contextHit == kHitFolderButton;
    if (id == kCmdOpen) {
        if (header && m_contextIndex != m_openFolder) SetSelFolder(m_contextIndex);
    } else if (id == kCmdToggleView) {
        // A click away from the headers toggles the view for the open folder, so the selection
        // stays as it is.
        ToggleFolderView(header ? m_contextIndex : m_openFolder);
    } else if (CWnd* owner = GetOwner()) {
        // The remaining ids of the mapped range, 65298 to 65306, are passed to the owner as
        // ordinary commands.
        owner->SendMessage(WM_COMMAND, id);
    }
}

BOOL CVukCoolOutBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    int index = -1;
    // Returning TRUE over a header ends the cursor handling there and leaves the current cursor as
    // it is; the arrow button and the inside area get the default handling.
    if (HitTest(cursor, index) == kHitFolder) return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CVukCoolOutBarCtrl::OnRename(WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const RenameRecord*>(lParam);
    if (!record || (wParam != kFolderRename && wParam != kItemRename)) return 0;
    // The owner is asked first, and an answer of 0 leaves the text unchanged.
    if (!TellOwner(wParam, lParam)) return 0;
    if (wParam == kFolderRename) {
        SetFolderText(record->index, record->text);
        CRect header;
        GetFolderRect(record->index, header);
        InvalidateRect(&header, FALSE);
    } else {
        // The record carries no folder, so an item index refers to the open folder.
        SetItemText(record->index, record->text);
        CRect area;
        GetInsideRect(area);
        InvalidateRect(&area, TRUE);
    }
    return 1;
}
