// The rich tooltip's window: tools, hover and timers, placement, the
// balloon outline and painting. The markup and backgrounds are in
// RichTooltip.cpp and RichTooltipBackground.cpp.
#include <algorithm>
#include <cstdlib>

#include "controls/RichTooltip.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowShape.h"

namespace {

// Both tables are indexed by the kSize constants, so their order must follow that enum.
constexpr int kBalloonSizes[CRichTooltip::kSizeCount] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
constexpr int kPlainSizes[CRichTooltip::kSizeCount] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};
// COLORREF keeps red in the low byte, so 0x0000FF is red and 0x800000 is dark blue.
constexpr COLORREF kStandardColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                          0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
constexpr int kTextureBlend = 5;
constexpr DWORD kPatAnd = 0x00A000C9;  // destination AND pattern: darkens what lies behind

// A direction is two bits: bit 0 set means the tip extends to the right, bit 1 set means it lies
// below the anchor. CalcPosition relies on this when it flips one side with an exclusive or. For
// -1 both tests are false.
bool Below(int direction) { return direction == 2 || direction == 3; }
bool ExtendsRight(int direction) { return direction == 1 || direction == 3; }

// Presses, double clicks and key downs count; button releases do not.
bool HidesTip(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case 0x00A3: case 0x00A4:
        case 0x00A6: case 0x00A7: case 0x00A9: case WM_KEYDOWN: case WM_SYSKEYDOWN:
            return true;
        default: return false;
    }
}

const char* TooltipClass() {
    // Registered once, on the first call. CS_SAVEBITS lets Windows keep what lies under the tip
    // and restore it on hiding.
    static const LPCTSTR name = AfxRegisterWndClass(CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW), nullptr);
    return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRichTooltip, CWnd)
END_MESSAGE_MAP()

CRichTooltip::CRichTooltip() {
    SetDefaultColors();
    SetDefaultSizes(TRUE);
    // Gives m_shown a usable behaviour before a tool has been shown.
    m_shown.behaviour = m_dwBehaviour;
}

CRichTooltip::~CRichTooltip() {
    m_tools.clear();
    m_namedImages.clear();
    // Done in the destructor body, while the members still exist and virtual calls still reach
    // this class.
    if (m_hWnd) DestroyWindow();
}

// --- the window and its settings ---------------------------------------------------

BOOL CRichTooltip::Create(CWnd* pParent, BOOL balloon) {
    // Stored before the window exists, because tool lookup, relayed events and notifications all
    // depend on the parent.
    m_pParent = pParent;
    // The window starts hidden and without size; PlaceWindow gives it both place and size for each
    // tip.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TooltipClass(), "", WS_POPUP, 0, 0, 0, 0,
                  pParent ? pParent->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    MakeTipWindow(m_hWnd);
    SetDefaultFont();
    // Replaces the whole size table, so a SetSize made before Create is lost.
    SetDefaultSizes(balloon);
    return TRUE;
}

void CRichTooltip::SetDefaultFont() { GetNonClientMenuFont(&m_lfBase); }

void CRichTooltip::SetColor(int index, COLORREF color) {
    if (index >= 0 && index < kColorCount) m_colors[index] = color;
}

void CRichTooltip::SetDefaultColors() {
    std::copy(std::begin(kStandardColors), std::end(kStandardColors), m_colors);
    m_colors[16] = 0;
    m_colors[17] = GetSysColor(COLOR_INFOTEXT);
    // Back, middle and end colour start out equal, so gradients look flat until SetColor changes
    // one of them.
    m_colors[18] = m_colors[19] = m_colors[20] = GetSysColor(COLOR_INFOBK);
    m_colors[21] = 0xEE0000;
    m_colors[22] = 0x8B1A55;
    // Entry 24 below is the shadow's brush colour and entry 25 the border's.
    m_colors[23] = 0x0000FF;
    m_colors[24] = GetSysColor(COLOR_BTNSHADOW);
    m_colors[25] = GetSysColor(COLOR_INFOTEXT);
}

void CRichTooltip::SetSize(int index, int value) {
    if (index >= 0 && index < kSizeCount) m_sizes[index] = value;
}

void CRichTooltip::SetDefaultSizes(BOOL balloon) {
    std::copy_n(balloon ? kBalloonSizes : kPlainSizes, kSizeCount, m_sizes);
}

// Kinds other than 2 and 3 are ignored. An auto-hide time of 0 leaves ordinary tips up without a
// timer, while a note then uses kNoteMilliseconds.
void CRichTooltip::SetDelayTime(DWORD kind, UINT milliseconds) {
    if (kind == 3) m_nInitialDelay = milliseconds;
    if (kind == 2) m_nAutoHide = milliseconds;
}

// Needs the parent, so before Create this leaves notification off.
void CRichTooltip::SetNotify(BOOL notify) { m_hNotify = notify && m_pParent ? m_pParent->GetSafeHwnd() : nullptr; }

// An index that is not a valid tool changes the default instead; the setters below work the same
// way. Bits in the overrides field mark what a tool has of its own: 0x01 styles, 0x02 effect and
// granularity, 0x04 colours, 0x08 direction, 0x10 behaviour. ShowToolAt fills in the rest from the
// defaults.
void CRichTooltip::ModifyStyles(DWORD add, DWORD remove, int tool) {
    if (!IsValidTool(tool)) {
        m_dwDefaultStyles = (m_dwDefaultStyles & ~remove) | add;
        return;
    }
    RichToolInfo& t = m_tools[static_cast<size_t>(tool)];
    // The first change starts from the current defaults: with defaults 3, adding 4 and removing 1
    // gives 6. From then on later changes to the defaults no longer reach this tool. A bit in both
    // add and remove ends up set.
    const DWORD start = (t.overrides & 0x01) ? t.styles : m_dwDefaultStyles;
    t.styles = (start & ~remove) | add;
    t.overrides |= 0x01;
}

void CRichTooltip::SetEffectBk(int effect, BYTE granularity, int tool) {
    if (!IsValidTool(tool)) {
        m_nDefaultEffect = effect;
        m_nDefaultGranularity = granularity;
        return;
    }
    RichToolInfo& t = m_tools[static_cast<size_t>(tool)];
    t.effect = effect;
    t.granularity = granularity;
    t.overrides |= 0x02;
}

void CRichTooltip::SetDirection(int direction, int tool) {
    // Other values have no meaning as the two direction bits.
    if (direction < 0 || direction > 3) return;
    if (!IsValidTool(tool)) {
        m_nDefaultDirection = direction;
        return;
    }
    m_tools[static_cast<size_t>(tool)].direction = direction;
    m_tools[static_cast<size_t>(tool)].overrides |= 0x08;
}

void CRichTooltip::SetBehaviour(DWORD behaviour, int tool) {
    if (!IsValidTool(tool)) {
        m_dwBehaviour = behaviour;
        return;
    }
    m_tools[static_cast<size_t>(tool)].behaviour = behaviour;
    m_tools[static_cast<size_t>(tool)].overrides |= 0x10;
}

// --- tools ----------------------------------------------------------------------------

void CRichTooltip::AddTool(CWnd* pWnd, LPCTSTR text, HICON icon, LPCRECT rect, UINT id) {
    RichToolInfo t;
    t.hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    t.nID = id;
    t.hIcon = icon;
    t.text = text ? text : "";
    if (rect) t.rect = *rect;
    SetTool(t);
}

// Replaces a matching tool instead of adding a second one, and keeps its index, so m_nPendingTool
// and m_nDisplayedTool stay valid. Tools with a live window match by window and rectangle, the
// others by id.
void CRichTooltip::SetTool(const RichToolInfo& tool) {
    const int found = (tool.hWnd && IsWindow(tool.hWnd)) ? FindToolByWindow(tool.hWnd, &tool.rect) : FindToolById(tool.nID);
    if (found >= 0)
        m_tools[static_cast<size_t>(found)] = tool;
    else
        m_tools.push_back(tool);
}

// A null rect matches the window's first tool, whatever its rectangle; otherwise the four edges
// must be equal.
int CRichTooltip::FindToolByWindow(HWND hWnd, LPCRECT rect) const {
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const RichToolInfo& t = m_tools[i];
        if (t.hWnd == hWnd && (!rect || CRect(t.rect) == CRect(*rect))) return static_cast<int>(i);
    }
    return -1;
}

int CRichTooltip::FindToolById(UINT id) const {
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].nID == id) return static_cast<int>(i);
    return -1;
}

BOOL CRichTooltip::GetTool(int index, RichToolInfo& tool) const {
    if (!IsValidTool(index)) return FALSE;
    tool = m_tools[static_cast<size_t>(index)];
    return TRUE;
}

// Changes the stored tool and not m_shown, so a visible tip keeps its content until the tool is
// shown again.
void CRichTooltip::UpdateTool(int index, const RichToolInfo& tool) {
    if (IsValidTool(index)) m_tools[static_cast<size_t>(index)] = tool;
}

// Returns null outside the parent, the parent itself where no eligible child lies, else a direct
// child. Grandchildren are not searched.
CWnd* CRichTooltip::FindWindowAtPoint(CPoint screen) const {
    if (!m_pParent || !m_pParent->m_hWnd) return nullptr;
    CRect parent;
    m_pParent->GetWindowRect(&parent);
    if (!parent.PtInRect(screen)) return nullptr;
    // The topmost child under the point (the last one in z order that holds it).
    CWnd* found = m_pParent;
    for (CWnd* child = m_pParent->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible()) continue;
        if (!child->IsWindowEnabled() && !(m_dwDefaultStyles & kStyleDisabledChildren)) continue;
        CRect r;
        child->GetWindowRect(&r);
        // GW_CHILD starts at the top of the z order and found is replaced just once, so the first
        // hit wins.
        if (r.PtInRect(screen) && found == m_pParent) found = child;
    }
    return found;
}

// Takes a point in the parent's client coordinates. The first match in m_tools wins, so order
// matters where tools overlap. An empty rectangle means no limit by area.
int CRichTooltip::FindToolAtPoint(CPoint point) {
    if (!m_pParent) return -1;
    CPoint screen = point;
    m_pParent->ClientToScreen(&screen);
    CWnd* under = FindWindowAtPoint(screen);
    // Rectangles of window-less tools are in screen coordinates unless kParentCoordinates is set.
    const CPoint probe = (m_dwBehaviour & kParentCoordinates) ? point : screen;
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const RichToolInfo& t = m_tools[i];
        const CRect r(t.rect);
        // With an id but no window, the rectangle alone decides, even outside the parent.
        if (!t.hWnd && t.nID != 0) {
            if (r.IsRectEmpty() || r.PtInRect(probe)) return static_cast<int>(i);
        } else if (!t.hWnd) {
            // With neither window nor id, the tool matches just where no window was found, which
            // means outside the parent.
            if (!under && (r.IsRectEmpty() || r.PtInRect(probe))) return static_cast<int>(i);
        } else if (under && t.hWnd == under->GetSafeHwnd()) {
            // A window's tool has its rectangle in that window's own client coordinates.
            CPoint client = screen;
            under->ScreenToClient(&client);
            if (r.IsRectEmpty() || r.PtInRect(client)) return static_cast<int>(i);
        }
    }
    return -1;
}

// --- events ---------------------------------------------------------------------------

void CRichTooltip::RelayEvent(const MSG* pMsg) {
    if (!pMsg || m_tools.empty() || !m_pParent) return;
    if (pMsg->message != WM_MOUSEMOVE) {
        if (HidesTip(pMsg->message)) {
            // Must come before hiding, because SpendNote checks that the note is still visible.
            SpendNote();
            HideTooltip();
        }
        return;
    }
    // The casts to SHORT keep negative coordinates, which occur left of or above the client area
    // while the mouse is captured.
    CPoint point(static_cast<SHORT>(LOWORD(pMsg->lParam)), static_cast<SHORT>(HIWORD(pMsg->lParam)));
    ::ClientToScreen(pMsg->hwnd, &point);
    // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for example after a window
    // appears. Without this test the tip's own appearance could hide it.
    if (point == m_ptLastMouse) return;
    if (!(m_dwDefaultStyles & kStyleNoActiveWindow) && !::GetActiveWindow()) return;
    // Must be stored before StartShowing, since OnTimer compares the cursor with it.
    m_ptLastMouse = point;
    CPoint client = point;
    m_pParent->ScreenToClient(&client);
    const int tool = FindToolAtPoint(client);
    // Inside a note's rectangle its owner decides: it sends the note again.
    if (tool >= 0 && tool == NoteTool()) return;
    // m_nDisplayedTool outlives the hiding, so with neither behaviour flag set, a move inside the
    // tool closes the tip and it stays closed until the cursor has been elsewhere.
    if (tool >= 0 && tool == m_nDisplayedTool) {
        if (IsWindowVisible() && (m_dwBehaviour & kKeepInTool)) return;
        if (m_dwBehaviour & kRestartInTool)
            StartShowing(tool, true);
        else
            HideTooltip();
    } else if (tool >= 0) {
        // While nothing is visible each move restarts the delay, so the mouse has to rest. If
        // another tip is up, the new one follows at once.
        StartShowing(tool, !IsWindowVisible());
    } else {
        if (IsCursorOverTooltip() && (m_dwBehaviour & kKeepInTool)) return;
        HideTooltip();
        // The indices are cleared first because DropNote erases an element and so shifts the tools
        // behind it.
        m_nPendingTool = m_nDisplayedTool = -1;
        DropNote();
        if (m_dwBehaviour & kRemoveOnLeave) RemoveAllTools();
    }
}

// The visibility test is needed because m_shown keeps the last tip after it is hidden.
bool CRichTooltip::ShowsNote() const { return m_hWnd && IsWindowVisible() && m_shown.nID == kNoteToolId; }

// Remembers that the user or the timer closed this note, so ShowNote does not bring it back when
// its owner sends the same one again.
void CRichTooltip::SpendNote() {
    if (ShowsNote() && NoteTool() >= 0) m_noteSpent = true;
}

void CRichTooltip::DropNote() {
    const int note = NoteTool();
    if (note >= 0) m_tools.erase(m_tools.begin() + static_cast<std::ptrdiff_t>(note));
    m_noteSpent = false;
}

BOOL CRichTooltip::PreTranslateMessage(MSG* pMsg) {
    RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// Stops both timers, so a tip still waiting to appear is cancelled too. The tool indices and
// m_shown are left as they are.
void CRichTooltip::HideTooltip() {
    if (!m_hWnd) return;
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

// Shows a tip at once for a rectangle the owner names, without the delay and cursor checks of
// ordinary tools. There is one note at a time, kept in m_tools under kNoteToolId.
void CRichTooltip::ShowNote(CWnd* owner, const CString& text, HICON icon, const CRect& rect, DWORD behaviour) {
    if (!m_hWnd || (text.IsEmpty() && !icon)) return;
    const int current = NoteTool();
    if (current >= 0) {
        const RichToolInfo& last = m_tools[static_cast<size_t>(current)];
        const bool sameText = last.text == text && last.hIcon == icon;
        // A closed note stays closed even at a new rectangle. An open one is left alone in the
        // same place and shown again when it has moved. New text or a new icon passes.
        if (sameText && (m_noteSpent || (ShowsNote() && CRect(last.rect) == rect))) return;
    }
    HideTooltip();
    m_noteSpent = false;
    RichToolInfo note;
    note.nID = kNoteToolId;
    note.rect = rect;
    note.hIcon = icon;
    note.text = text;
    note.behaviour = behaviour;
    note.overrides = 0x10;
    SetTool(note);  // window-less: found again by its id
    // Set after SetTool and just in the shown copy: ShowToolAt needs the owner to map the
    // rectangle, while the stored note must stay window-less.
    note.hWnd = owner ? owner->GetSafeHwnd() : nullptr;
    m_shown = note;
    // With no pending tool, OnPaint leaves the index set below alone.
    m_nPendingTool = -1;
    m_nDisplayedTool = NoteTool();
    ShowToolAt(CPoint(rect.left, rect.bottom));
    // A note always goes again: after the auto-hide time, else after a
    // few seconds (nothing else closes it).
    if (!(behaviour & kNoAutoHide)) SetTimer(kHideTimer, m_nAutoHide ? m_nAutoHide : kNoteMilliseconds);
}

// Callers must work out delayed before this hides the old tip. Without a delay the timer handler
// is called directly, so both ways pass the same checks.
void CRichTooltip::StartShowing(int index, bool delayed) {
    m_nDisplayedTool = -1;
    HideTooltip();
    if (!IsValidTool(index) || !m_hWnd) return;
    // A copy, so ShowToolAt can fill in defaults and take the parent's changes without touching
    // the stored tool.
    m_shown = m_tools[static_cast<size_t>(index)];
    m_nPendingTool = index;
    if (delayed)
        SetTimer(kShowTimer, m_nInitialDelay);
    else
        OnTimer(kShowTimer);
}

void CRichTooltip::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kShowTimer) {
        // Windows timers repeat; this stops the show timer after its first tick.
        HideTooltip();
        POINT cursor{};
        if (!GetCursorPos(&cursor) || !m_pParent) return;
        CPoint client = cursor;
        m_pParent->ScreenToClient(&client);
        // Gives up if the mouse has moved since the last relayed move or another tool now lies
        // under it.
        if (FindToolAtPoint(client) != m_nPendingTool || CPoint(cursor) != m_ptLastMouse) return;
        // The direction is that of the previous tip, or 0 before the first one. Below the cursor
        // the anchor drops 15 pixels to clear the pointer.
        const CPoint anchor = CPoint(cursor) + CPoint(8, Below(std::max(m_nPlacedDirection, 0)) ? 15 : 0);
        ShowToolAt(anchor);
        if (m_nAutoHide && !(m_dwBehaviour & kNoAutoHide)) SetTimer(kHideTimer, m_nAutoHide);
    } else if (nIDEvent == kHideTimer) {
        // The timer keeps running, so the tip closes at the first tick after the cursor has left
        // it.
        if (IsCursorOverTooltip() && IsWindowVisible() && (m_dwBehaviour & kKeepWhileOver)) return;
        SpendNote();
        HideTooltip();
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CRichTooltip::OnDestroy() {
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
    CWnd::OnDestroy();
}

void CRichTooltip::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    HideTooltip();
}

// True over the window or over the strip beside it, which lies below the window for directions 0
// and 1 and above it for 2 and 3.
BOOL CRichTooltip::IsCursorOverTooltip() const {
    if (!m_hWnd || !IsWindowVisible()) return FALSE;
    CRect r;
    GetWindowRect(&r);
    // A strip along the tail, 6 pixels wide, reaching 16 pixels past the body.
    switch (m_nPlacedDirection) {
        case 0: r = CRect(r.right - 6, r.bottom, r.right, r.bottom + 16); break;
        case 1: r = CRect(r.left, r.bottom, r.left + 6, r.bottom + 16); break;
        case 2: r = CRect(r.right - 6, r.top - 16, r.right, r.top); break;
        case 3: r = CRect(r.left + 6, r.top - 16, r.left + 12, r.top); break;
        default: break;
    }
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return FALSE;
    if (r.PtInRect(cursor)) return TRUE;
    CRect window;
    GetWindowRect(&window);
    return window.PtInRect(cursor);
}

// --- showing --------------------------------------------------------------------------

CSize CRichTooltip::GetIconSize(HICON icon) {
    ImageData pixels;
    return icon && GetIconPixels(icon, pixels) ? CSize(pixels.width, pixels.height) : CSize(0, 0);
}

// Measures by running RenderMarkup on a memory DC, so measuring and painting share one layout.
// Returns 0 by 0 if the DC or bitmap cannot be made.
CSize CRichTooltip::CalcTextSize(const CString& text) {
    CRect window;
    GetWindowRect(&window);
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) ||
        !bitmap.CreateBitmap(std::max(1, window.Width()), std::max(1, window.Height()), 1, 32, nullptr))
        return CSize(0, 0);
    CBitmap* old = dc.SelectObject(&bitmap);
    const CSize size = RenderMarkup(&dc, window, text, true);
    // GDI cannot delete a bitmap that is still selected, and the bitmap is destroyed before the
    // DC.
    dc.SelectObject(old);
    return size;
}

// Completes m_shown from the defaults, lets the parent change it, measures the content, builds the
// texture and places the window. The anchor is in screen coordinates.
void CRichTooltip::ShowToolAt(CPoint anchor) {
    RichToolInfo& s = m_shown;
    if (!(s.overrides & 0x01)) s.styles = m_dwDefaultStyles;
    if (!(s.overrides & 0x02)) s.effect = m_nDefaultEffect, s.granularity = m_nDefaultGranularity;
    if (!(s.overrides & 0x04)) std::copy(m_colors + kDefaultBack, m_colors + kDefaultBack + 3, s.colors);
    if (!(s.overrides & 0x08)) s.direction = m_nDefaultDirection;
    if (!(s.overrides & 0x10)) s.behaviour = m_dwBehaviour;
    if (m_hNotify && IsWindow(m_hNotify)) {
        // The parent edits a copy whose rectangle is in its own coordinates. SendMessage returns
        // after it is done, so pointers to locals are enough. The old rectangle is put back, so a
        // change to it has no effect.
        RichToolInfo copy = s;
        CRect r(copy.rect);
        if (CWnd* owner = CWnd::FromHandle(copy.hWnd); owner && m_pParent) owner->MapWindowPoints(m_pParent, &r);
        copy.rect = r;
        POINT point = anchor;
        NMRICHTOOLTIP notify{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kDisplayNotify}, &point, &copy};
        ::SendMessage(m_hNotify, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
        copy.rect = s.rect;
        s = copy;
    }
    // Tested after the notification, because the parent may supply the text or icon there.
    if (!s.hIcon && s.text.IsEmpty()) return;
    // A tip never grows beyond the screen, whatever the markup asks for.
    const LONG screenW = std::max(1, GetSystemMetrics(SM_CXSCREEN)), screenH = std::max(1, GetSystemMetrics(SM_CYSCREEN));
    m_sizeText = CalcTextSize(s.text);
    m_sizeText.cx = std::min(m_sizeText.cx, screenW);
    m_sizeText.cy = std::min(m_sizeText.cy, screenH);
    m_sizeIcon = GetIconSize(s.hIcon);
    CSize content = m_sizeText;
    if (s.hIcon) {
        // A margin separates icon and text just when there is text. With a margin of 12, text 100
        // by 20 and an icon 32 by 32 give content of 144 by 32.
        content.cx = m_sizeText.cx + m_sizeIcon.cx + (s.text.IsEmpty() ? 0 : m_sizes[kSizeMarginX]);
        content.cy = std::max(m_sizeText.cy, m_sizeIcon.cy);
    }
    // The tail height is reserved even without kStyleTail; MakeBalloonRegion and DrawContent
    // subtract it again.
    CSize window(content.cx + 2 * m_sizes[kSizeMarginX],
                 m_sizes[kSizeTailHeight] + 2 * m_sizes[kSizeMarginY] + content.cy);
    if (s.styles & kStyleShadow) window += CSize(m_sizes[kSizeShadowX], m_sizes[kSizeShadowY]);
    window.cx = std::min(window.cx, screenW);
    window.cy = std::min(window.cy, screenH);
    // Built before PlaceWindow, which shows the window and so leads to painting.
    if (s.effect >= 7 && s.effect <= 15)
        BuildTexture(CRect(CPoint(0, 0), window), s.effect, s.granularity, kTextureBlend, s.colors[0], s.colors[1],
                     s.colors[2]);
    PlaceWindow(anchor, window);
}

// Tries the wanted direction and flips each axis at most once if the tip would leave the screen.
// The direction finally used goes back through the reference.
CRect CRichTooltip::CalcPosition(CPoint anchor, CSize size, int& direction) const {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int distance = m_sizes[kSizeTailDistance];
    direction = m_shown.direction;
    CRect r;
    auto horizontal = [&](int d) {
        if (ExtendsRight(d)) {
            // Starts the window one tail distance left of the anchor, so the tail, set in by the
            // same distance, points at it.
            r.left = anchor.x < distance ? 0 : anchor.x - distance;
            r.right = r.left + size.cx;
        } else {
            r.right = std::min(anchor.x + distance, screenW);
            r.left = r.right - size.cx;
        }
    };
    auto vertical = [&](int d) {
        r.top = Below(d) ? anchor.y : anchor.y - size.cy;
        r.bottom = r.top + size.cy;
    };
    horizontal(direction);
    // With a 1920 pixel screen, anchor 1900, distance 16 and width 200, extending right would end
    // at 2084. Flipped, the tip runs from 1716 to 1916. The flip leaves the vertical bit alone.
    if (r.left < 0 || r.right > screenW) horizontal(direction ^= 1);
    vertical(direction);
    if (r.top < 0 || r.bottom > screenH) vertical(direction ^= 2);
    // The shadow takes the window's right side, so the body ends short of r.right; the shift
    // brings its right edge back to where the tail is measured from.
    if ((m_shown.styles & kStyleShadow) && !ExtendsRight(direction))
        r.OffsetRect(m_sizes[kSizeShadowX], m_sizes[kSizeShadowY]);
    return r;
}

void CRichTooltip::PlaceWindow(CPoint anchor, CSize size) {
    int direction = 0;
    const CRect r = CalcPosition(anchor, size, direction);
    // Set before MakeBalloonRegion, which reads it to place the tail.
    m_nPlacedDirection = direction;
    // The window must have its final place before the region is made, because the anchor is
    // converted to client coordinates there. SWP_NOACTIVATE leaves the focus where it was.
    SetWindowPos(nullptr, r.left, r.top, r.Width() + 2, r.Height() + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
    const bool shadow = (m_shown.styles & kStyleShadow) != 0;
    const int bodyW = size.cx - (shadow ? m_sizes[kSizeShadowX] : 0);
    const int bodyH = size.cy - (shadow ? m_sizes[kSizeShadowY] : 0);
    m_rgnBody.DeleteObject();
    MakeBalloonRegion(m_rgnBody, bodyW, bodyH, anchor);
    m_rgnWindow.DeleteObject();
    // CopyRgn and CombineRgn need an existing region to write into, hence the empty ones here and
    // below.
    m_rgnWindow.CreateRectRgn(0, 0, 0, 0);
    m_rgnWindow.CopyRgn(&m_rgnBody);
    m_rgnShadow.DeleteObject();
    m_rgnShadow.CreateRectRgn(0, 0, 0, 0);
    if (shadow) {
        m_rgnShadow.CopyRgn(&m_rgnBody);
        m_rgnShadow.OffsetRgn(m_sizes[kSizeShadowX], m_sizes[kSizeShadowY]);
        // The window's shape must cover the shadow as well, or it would be cut off.
        m_rgnWindow.CombineRgn(&m_rgnBody, &m_rgnShadow, RGN_OR);
    }
    SetWindowRgn(m_hWnd, &m_rgnWindow, FALSE);
    Invalidate();
}

// Joins a rectangle or rounded rectangle with a triangle whose tip is the anchor. For direction 1,
// a 200 by 80 body area without shadow, tail height 16, distance 16 and tail width 12, the base
// runs from (16, 64) to (28, 64) and the tip is at (16, 80).
void CRichTooltip::MakeBalloonRegion(CRgn& region, int width, int height, CPoint anchor) const {
    const int direction = std::max(m_nPlacedDirection, 0);
    CRect body(0, 0, width, height);
    CPoint a = anchor;
    ScreenToClient(&a);
    const int tail = m_sizes[kSizeTailHeight];
    if (Below(direction))
        body.top += tail;
    else
        body.bottom -= tail;
    // A region leaves out its right and bottom edges, so the 1 added makes it one pixel larger
    // than the body, matching the rectangle OnPaint passes on.
    if (m_shown.styles & kStyleRounded)
        region.CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1, m_sizes[kSizeCornerX],
                                  m_sizes[kSizeCornerY]);
    else
        region.CreateRectRgn(body.left, body.top, body.right + 1, body.bottom + 1);
    if (!(m_shown.styles & kStyleTail)) return;
    const int edge = Below(direction) ? body.top : body.bottom;
    const int distance = m_sizes[kSizeTailDistance], width6 = m_sizes[kSizeTailWidth];
    POINT points[3] = {a, {0, edge}, {0, edge}};
    if (ExtendsRight(direction)) {
        points[1].x = body.left + distance;
        points[2].x = body.left + distance + width6;
    } else {
        points[1].x = body.right - distance;
        points[2].x = body.right - distance - width6;
    }
    CRgn triangle;
    if (triangle.CreatePolygonRgn(points, 3, ALTERNATE)) region.CombineRgn(&region, &triangle, RGN_OR);
}

// --- painting -------------------------------------------------------------------------

BOOL CRichTooltip::OnEraseBkgnd(CDC*) { return TRUE; }

void CRichTooltip::OnPaint() {
    // Must be made even when nothing is drawn: it validates the window, and without that WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (IsValidTool(m_nPendingTool)) {
        // From the first paint on, RelayEvent treats the tool as displayed and no longer as
        // waiting.
        m_nDisplayedTool = m_nPendingTool;
        m_nPendingTool = -1;
    } else if (m_shown.text.IsEmpty() && !m_shown.hIcon) {
        return;
    }
    // A note (no tool) and every later repaint show what is shown.
    CRect rect;
    GetClientRect(&rect);
    rect.right -= 1;
    rect.bottom -= 1;
    // Painted over what the window shows now, so the shadow darkens it.
    DrawContent(&dc, rect);
}

// Paints from back to front: shadow, background, border, icon, text. The rectangle shrinks along
// the way by the same amounts ShowToolAt added.
void CRichTooltip::DrawContent(CDC* pDC, CRect rect) {
    const RichToolInfo& s = m_shown;
    pDC->SetBkMode(TRANSPARENT);
    if (s.styles & kStyleShadow) {
        CBrush shade(m_colors[24]);
        CBrush* old = pDC->SelectObject(&shade);
        // Also darkens the part under the body, which the background then covers.
        for (const RECT& r : m_rgnShadow.GetRects()) pDC->PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, kPatAnd);
        // The old brush must be back in the DC before shade is destroyed.
        pDC->SelectObject(old);
        rect.right -= m_sizes[kSizeShadowX];
        rect.bottom -= m_sizes[kSizeShadowY];
    }
    // Set after the shadow, which lies partly outside the body; it keeps the background within the
    // corners and tail.
    pDC->SelectClipRgn(&m_rgnBody);
    DrawBackground(pDC, rect, s.effect, s.colors[0], s.colors[1], s.colors[2]);
    CBrush border(m_colors[25]);
    pDC->FrameRgn(&m_rgnBody, &border, m_sizes[kSizeBorderX], m_sizes[kSizeBorderY]);
    rect.DeflateRect(m_sizes[kSizeMarginX], m_sizes[kSizeMarginY]);
    if (Below(std::max(m_nPlacedDirection, 0)))
        rect.top += m_sizes[kSizeTailHeight];
    else
        rect.bottom -= m_sizes[kSizeTailHeight];
    ImageData icon;
    if (s.hIcon && GetIconPixels(s.hIcon, icon)) {
        int y = rect.top;
        // In a space 60 high, an icon 32 high starts 14 down. If both icon styles are set,
        // centring wins; for the text below, the bottom style wins.
        if (s.styles & kStyleIconVCenter) y = rect.top + (rect.Height() - m_sizeIcon.cy) / 2;
        else if (s.styles & kStyleIconBottom) y = rect.bottom - m_sizeIcon.cy;
        DrawImageData(pDC, m_sizes[kSizeMarginX], y, icon);
        // Skips the icon and the gap that ShowToolAt counted into the width.
        rect.left += m_sizeIcon.cx + m_sizes[kSizeMarginX];
    }
    int top = rect.top;
    if (s.styles & kStyleTextBottom) top = rect.bottom - m_sizeText.cy;
    else if (s.styles & kStyleTextVCenter) top = rect.top + (rect.Height() - m_sizeText.cy) / 2;
    RenderMarkup(pDC, CRect(rect.left, top, rect.right, top + m_sizeText.cy), s.text, false);
    // Lifts the clipping so later drawing on this DC is not confined to the body.
    pDC->SelectClipRgn(nullptr);
}
