/*
 * Drives the program's shared hover tip: a pop-up with a title strip, a lock and a close button
 * above wrapped text. ShowDataTip finds or makes the window, looks the text up in a profile file
 * when asked, and calls Show, which measures through SetText and starts a timer; when that fires
 * with the cursor still in place, Display positions and shows the window. An input observer sees
 * the program's keys and mouse messages and hides the tip last displayed. Offsets, colours, delay
 * and line limit sit in one TipGlobals record.
 */
#include "controls/DataTip.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/DataTipStyle.h"
#include "app/DirectoryTable.h"
#include "app/SystemUtils.h"
#include "platform/GbkText.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/InputObserver.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// Used in two directions: ShowDataTip sends it to a control's parent with a CString to fill with
// the section name, and the tip itself receives it with a DataTipRequest to show.
const UINT WM_OPEN_DATATIP = RegisterWindowMessage("Open DataTip");

constexpr int kTitleHeight = 15;
constexpr int kMinWidth = 130;
constexpr size_t kMaxTipBytes = 254;     // a DialogTip.cfg value
constexpr size_t kMaxCaptionBytes = 1023;  // a control's caption used as title

// The state all tips of the process share.
struct TipGlobals {
    CVqDataTip* tip = nullptr;      // the single tip
    CVqDataTip* current = nullptr;  // the tip last displayed; the input observer acts on it
    // Counts the tip objects: the first one adds the input observer, the last one to go removes
    // it.
    WORD instances = 0;
    CPoint tipOffset{14, 14};
    CSize charSize{16, 16};
    // How far the mouse zone reaches past the tip's right and bottom edges; Show sets both for
    // each cursor tip it places.
    short spillX = 10;
    short spillY = 10;
    WORD delay = 800;
    WORD maxLines = 8;
    // Text back, text, title back and title colour, in that order. The pointers refer to colours
    // owned by the caller, so they must be released through ForgetTipColor before those go.
    const COLORREF* overrides[4] = {nullptr, nullptr, nullptr, nullptr};
    COLORREF defaults[4] = {GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK),
                            GetSysColor(COLOR_INFOTEXT)};
    CBrush editBrush;
    CBrush classBrush{GetSysColor(COLOR_INFOBK)};
    CString configPath;
};

TipGlobals& G() {
    // Made on first use, so the registrars and tips can reach it at any point of start-up, and not
    // freed, so it still stands for a tip destroyed at exit.
    static auto* g = new TipGlobals;
    return *g;
}

// Pixel pictures of the title-strip buttons: '#' dark, '.' transparent-ish face.
void RegisterPicture(UINT id, const std::vector<const char*>& rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width for all, so there must be at least one row and none may be
    // shorter than the first.
    const int w = static_cast<int>(std::string_view(rows[0]).size());
    std::vector<uint32_t> argb;
    argb.reserve(static_cast<size_t>(w * h));
    for (const char* row : rows)
        for (int x = 0; x < w; ++x) argb.push_back(row[x] == '#' ? 0xFF000000u : 0xFFC0C0C0u);
    RegisterBitmapPixels(id, w, h, std::move(argb));
}

ResourceRegistrar s_pictures([] {
    RegisterPicture(IDB_DATATIP_LOCKED, {"...........", "....###....", "...#...#...", "...#...#...", "...#...#...",
                                         "..#######..", "..#######..", "..###.###..", "..###.###..", "..#######..",
                                         "..........."});
    RegisterPicture(IDB_DATATIP_UNLOCKED, {"...........", "......###..", ".....#...#.", ".....#...#.", ".....#.....",
                                           "..#######..", "..#######..", "..###.###..", "..###.###..", "..#######..",
                                           "..........."});
    RegisterPicture(IDB_DATATIP_CLOSE, {"..........", ".##....##.", "..##..##..", "...####...", "....##....",
                                        "...####...", "..##..##..", ".##....##.", "..........", "..........",
                                        ".........."});
});

void ApplyTipStyle(CFont* textFont, CFont* titleFont, COLORREF& textBack, COLORREF& textFore, COLORREF& titleBack,
                   COLORREF& titleFore) {
    // Passes the addresses of the caller's own colours, which the tip keeps. Makes the tip window
    // if there is none yet.
    if (CVqDataTip* tip = GetDataTipWindow(nullptr))
        tip->SetFontsAndColors(textFont, titleFont, &textBack, &textFore, &titleBack, &titleFore);
}

// The owner of a followed colour is going: that override falls back to the default.
void ForgetTipColor(const COLORREF* colour) {
    // The loop variable is a reference to the slot, so the assignment clears the stored pointer
    // itself.
    for (const COLORREF*& kept : G().overrides)
        if (kept == colour) kept = nullptr;
}

ResourceRegistrar s_styleHandler([] {
    SetDataTipStyleHandler(&ApplyTipStyle);
    SetDataTipColorRelease(&ForgetTipColor);
});

CRect DesktopRect() { return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

CString CutToWholeCharacters(const CString& text, size_t maxBytes) {
    const size_t n = gbk::CutLength(text.view(), maxBytes);
    return n < static_cast<size_t>(text.GetLength()) ? text.Left(static_cast<int>(n)) : text;
}

// [start, start + size] placed by the alignment bits: begin, centre or end at the anchor.
std::pair<int, int> Span(int anchor, int size, DWORD flags, DWORD endBit, DWORD centreBit) {
    // The end bit wins over the centre bit. Centred at 100 with size 31 gives 100 - 15 = 85 to
    // 116; halving first and adding the size back keeps odd sizes whole.
    if (flags & endBit) return {anchor - size, anchor};
    if (flags & centreBit) return {anchor - size / 2, anchor - size / 2 + size};
    return {anchor, anchor + size};
}

// The shift that brings a range back inside its bounds with 2 px to spare: -5 against a lower
// bound of 0 gives 7, so it starts at 2. The lower side is tested first, so a range too long for
// the bounds keeps its beginning in view.
int OffsetInto(int lo, int hi, int boundLo, int boundHi) {
    if (lo < boundLo) return boundLo - lo + 2;
    if (hi > boundHi) return boundHi - hi - 2;
    return 0;
}

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

bool IsButtonMessage(UINT m) {
    return (m >= WM_NCLBUTTONDOWN && m <= 0x00A5) || (m >= WM_LBUTTONDOWN && m <= 0x0205);
}

}  // namespace

// ---------------------------------------------------------------------------
// The input observer: keys and mouse messages of the whole program.

void DataTipInputObserver(const MSG& msg) {
    TipGlobals& g = G();
    CVqDataTip* tip = g.current;
    if (!tip || !IsWindow(tip->m_hWnd)) return;
    if (IsKeyMessage(msg.message)) {
        // Keys are handled before the lock test below, so they hide a locked tip too; F1 and Shift
        // leave it standing.
        if (msg.wParam != VK_F1 && msg.wParam != VK_SHIFT) tip->Hide();
        return;
    }
    if (msg.message == WM_LBUTTONDBLCLK || tip->HasFlags(DTF_LOCKED) || tip->HasFlags(DTF_PINNED)) return;
    if (!(msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) &&
        !(msg.message >= WM_NCMOUSEMOVE && msg.message <= 0x00A9))
        return;
    CRect window;
    tip->GetWindowRect(&window);
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        // Leaving the zone starts a three-second wait once; further moves do not restart it, and
        // coming back does not stop it.
        if (!tip->GetMouseZone().PtInRect(cursor) && !tip->m_nHideTimer)
            tip->m_nHideTimer = static_cast<UINT>(tip->SetTimer(CVqDataTip::kHideTimer, 3000));
    } else if (IsButtonMessage(msg.message) && !window.PtInRect(cursor)) {
        tip->Hide();
    }
}

// ---------------------------------------------------------------------------
// CDataTipEdit

BOOL CDataTipEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Made as a plain window rather than the system's edit control, so wrapping, painting and
    // wheel scrolling all come from this class.
    return CWnd::Create(nullptr, "", dwStyle, rect, pParentWnd, nID);
}

void CDataTipEdit::SetTipText(const CString& text) {
    m_text = text;
    m_firstLine = 0;
    if (m_hWnd) Invalidate();
}

int CDataTipEdit::TextWidth() const {
    CRect client;
    GetClientRect(&client);
    // Leaves 2 px on each side, matching the x of 2 at which OnPaint draws: a client width of 130
    // wraps at 126.
    return std::max(1, client.Width() - 4);
}

std::vector<CString> CDataTipEdit::WrappedLines(CDC& dc, int width) const {
    std::vector<CString> out;
    std::vector<CString> paragraphs;
    CString text = m_text;
    // With the carriage returns gone, CR LF and LF alone end a line the same way.
    text.Remove('\r');
    SplitText(text, "\n", paragraphs);
    for (const CString& paragraph : paragraphs) {
        const std::string_view s = paragraph.view();
        size_t start = 0;
        // Tested at the end so that an empty paragraph still yields one blank line.
        do {
            // Longest run of whole characters that fits; break after the last
            // space of it when there is one.
            size_t end = start;
            size_t lastSpace = std::string_view::npos;
            while (end < s.size()) {
                const size_t next = end + gbk::CharLength(s, end);
                const CSize ext = dc.GetTextExtent(paragraph.GetString() + start, static_cast<int>(next - start));
                // The second condition lets one character through even when it is wider than the
                // line; without it the outer loop would not advance.
                if (ext.cx > width && end > start) break;
                if (s[end] == ' ') lastSpace = next;
                end = next;
            }
            // The space stays at the end of the upper line. In a fixed-width font with room for 7,
            // "ab cd ef" stops at 7, falls back to 6 and gives "ab cd " and "ef". A word with no
            // space before it is cut where the room ends.
            if (end < s.size() && lastSpace != std::string_view::npos && lastSpace > start) end = lastSpace;
            out.push_back(paragraph.Mid(static_cast<int>(start), static_cast<int>(end - start)));
            start = end;
        } while (start < s.size());
    }
    return out;
}

// Wraps with the same font and width as OnPaint, so the height SetText derives from the count fits
// the lines that get drawn. Never less than 1, also without a window.
int CDataTipEdit::GetLineCount() {
    if (!m_hWnd) return 1;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const int n = static_cast<int>(WrappedLines(dc, TextWidth()).size());
    if (old) dc.SelectObject(old);
    return std::max(1, n);
}

// Reports the background as done: OnPaint fills the whole client area itself, and erasing first
// would only flicker.
BOOL CDataTipEdit::OnEraseBkgnd(CDC*) { return TRUE; }

void CDataTipEdit::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    COLORREF back = GetSysColor(COLOR_WINDOW);
    // Asks the parent for colours as a system edit control would. The tip's OnCtlColor sets the
    // text colour on this very device context, overriding the default set above, and returns a
    // brush that this platform layer hands over as a CBrush pointer.
    if (CWnd* parent = GetParent()) {
        const LRESULT r = parent->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                              reinterpret_cast<LPARAM>(m_hWnd));
        if (auto* brush = reinterpret_cast<CBrush*>(r)) back = brush->GetLogBrush().lbColor;
    }
    dc.FillSolidRect(&client, back);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(GetFont());
    const std::vector<CString> lines = WrappedLines(dc, TextWidth());
    // At least 1, so that y grows and the loop below ends at the client's bottom.
    const int lineHeight = std::max(1, static_cast<int>(dc.GetTextExtent("A", 1).cy));
    int y = 0;
    for (size_t i = static_cast<size_t>(m_firstLine); i < lines.size() && y < client.bottom; ++i, y += lineHeight)
        dc.TextOut(2, y, lines[i]);
    if (old) dc.SelectObject(old);
}

void CDataTipEdit::OnLButtonDown(UINT, CPoint point) {
    // A click on the text drags the tip.
    ClientToScreen(&point);
    // A press on the caption makes the system start its move loop. Such non-client messages carry
    // screen coordinates, hence the conversion above.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CDataTipEdit::OnMouseMove(UINT, CPoint) {}

BOOL CDataTipEdit::OnMouseWheel(UINT, short zDelta, CPoint) {
    const int lines = GetLineCount();
    const int shown = std::max(1, static_cast<int>(G().maxLines));
    // One line per wheel message, stopping when the last line is in view: 12 lines with 8 shown
    // allow a first line of 0 to 4.
    m_firstLine = std::clamp(m_firstLine + (zDelta > 0 ? -1 : 1), 0, std::max(0, lines - shown));
    Invalidate();
    return TRUE;
}

BOOL CDataTipEdit::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// ---------------------------------------------------------------------------
// CVqDataTip

IMPLEMENT_DYNCREATE(CVqDataTip, CWnd)

BEGIN_MESSAGE_MAP(CVqDataTip, CWnd)
    ON_COMMAND_RANGE(4096, 4352, OnButtonRange)
    ON_REGISTERED_MESSAGE(WM_OPEN_DATATIP, OnOpenDataTip)
END_MESSAGE_MAP()

CVqDataTip::CVqDataTip() : m_ptOffset(G().tipOffset) {
    m_pTitleFont = CreateFontObject("Arial", 12, 2);
    m_pTextFont = CreateFontObject("Arial", 12, 0);
    if (G().instances++ == 0) AddInputObserver(&DataTipInputObserver);
}

CVqDataTip::~CVqDataTip() {
    TipGlobals& g = G();
    // The shared pointers go first, so neither the observer nor GetDataTipWindow can find a tip
    // that is being torn down. The window is destroyed next, while the edit, the buttons and the
    // fonts it uses still exist.
    if (g.current == this) g.current = nullptr;
    if (g.tip == this) g.tip = nullptr;
    if (--g.instances == 0) RemoveInputObserver(&DataTipInputObserver);
    if (m_hWnd) DestroyWindow();
    delete m_pEdit;
    DestroyButtons();
    delete m_pTitleFont;
    delete m_pTextFont;
}

// The parent argument is unused: the pop-up is made without an owner. The height stays 0 until
// SetText has measured a text.
BOOL CVqDataTip::Create(CWnd*, DWORD dwFlags) {
    m_dwFlags = dwFlags;
    m_nWidth = kMinWidth;
    m_nHeight = 0;
    RecreateEditBrush();
    // Registered once and then reused; the class refers to a brush in the shared record, which
    // lives as long as the process.
    static const LPCTSTR className =
        AfxRegisterWndClass(CS_SAVEBITS | CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), &G().classBrush);
    m_bCreated = CreateEx(WS_EX_TOOLWINDOW, className, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, kMinWidth,
                          0, nullptr, nullptr);
    if (!m_bCreated) return FALSE;
    if (m_pTextFont) SetFont(m_pTextFont, FALSE);
    m_pEdit = new CDataTipEdit;
    m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                    CRect(0, 0, kMinWidth, 0), this, IDC_DATATIP_TEXT);
    if (m_pTextFont) m_pEdit->SetFont(m_pTextFont, FALSE);
    // Both buttons need the tip's window, so they can be made only from here on.
    GetButton(IDC_DATATIP_LOCK);
    GetButton(IDC_DATATIP_CLOSE);
    return TRUE;
}

void CVqDataTip::RecreateEditBrush() {
    CBrush& brush = G().editBrush;
    // The old handle must be released before a new brush is made. The CBrush object stays the
    // same, so its address, which OnCtlColor returns, remains good.
    brush.DeleteObject();
    brush.CreateSolidBrush(GetTextBackColor());
}

void CVqDataTip::SetFontsAndColors(CFont* textFont, CFont* titleFont, COLORREF* textBack, COLORREF* textFore,
                                   COLORREF* titleBack, COLORREF* titleFore) {
    TipGlobals& g = G();
    COLORREF* given[4] = {textBack, textFore, titleBack, titleFore};
    for (int i = 0; i < 4; ++i)
        if (given[i]) g.overrides[i] = given[i];
    // Duplicates the font, so the caller keeps its own. If that fails the member is left null,
    // which is why uses of the fonts test for it.
    auto copy = [](CFont* from, CFont*& into) {
        LOGFONT lf{};
        from->GetLogFont(&lf);
        delete into;
        into = new CFont;
        if (!into->CreateFontIndirect(&lf)) {
            delete into;
            into = nullptr;
        }
    };
    if (textFont) copy(textFont, m_pTextFont);
    if (titleFont) copy(titleFont, m_pTitleFont);
    // The windows still refer to the font just replaced, so they are given the new one at once and
    // the character size is measured again.
    if (m_pTextFont && textFont && m_hWnd) {
        SetFont(m_pTextFont);
        if (m_pEdit) m_pEdit->SetFont(m_pTextFont);
        CClientDC dc(this);
        CFont* old = dc.SelectObject(m_pTextFont);
        g.charSize = dc.GetTextExtent("A", 1);
        if (old) dc.SelectObject(old);
        RecreateEditBrush();
    }
}

// Read through the pointer at each call, so a colour its owner changes in place is seen the next
// time it is asked for.
const COLORREF& CVqDataTip::GetTextBackColor() const { return G().overrides[0] ? *G().overrides[0] : G().defaults[0]; }
const COLORREF& CVqDataTip::GetTextColor() const { return G().overrides[1] ? *G().overrides[1] : G().defaults[1]; }
const COLORREF& CVqDataTip::GetTitleBackColor() const { return G().overrides[2] ? *G().overrides[2] : G().defaults[2]; }
const COLORREF& CVqDataTip::GetTitleTextColor() const { return G().overrides[3] ? *G().overrides[3] : G().defaults[3]; }

// Returns the button, making it on first request. Null for an id other than lock or close, or
// while the tip has no window. The map owns the objects until DestroyButtons.
CNuvButton* CVqDataTip::GetButton(WORD id) {
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return it->second;
    if ((id != IDC_DATATIP_LOCK && id != IDC_DATATIP_CLOSE) || !m_hWnd) return nullptr;
    CRect rect(0, 0, 14, 14);
    if (id == IDC_DATATIP_CLOSE) {
        CRect client;
        GetClientRect(&client);
        rect = CRect(client.right - 14, client.top, client.right, client.top + 14);
    }
    auto* button = new CNuvButton;
    button->m_nBorderStyle = 1;
    button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, id);
    button->SetBitmaps(id == IDC_DATATIP_LOCK ? IDB_DATATIP_UNLOCKED : IDB_DATATIP_CLOSE);
    button->SetTooltipText(id == IDC_DATATIP_LOCK ? "打开总是显示锁定" : "关闭提示");
    m_buttons[id] = button;
    return button;
}

void CVqDataTip::DestroyButtons() {
    for (auto& [id, button] : m_buttons) delete button;
    m_buttons.clear();
}

void CVqDataTip::SetLockButton(BOOL locked) {
    CNuvButton* lock = GetButton(IDC_DATATIP_LOCK);
    if (!lock) return;
    lock->SetBitmaps(locked ? IDB_DATATIP_LOCKED : IDB_DATATIP_UNLOCKED);
    lock->SetTooltipText(locked ? "取消总是显示锁定" : "打开总是显示锁定");
    lock->Invalidate();
}

void CVqDataTip::OnButtonRange(UINT id) { OnButton(id); }

void CVqDataTip::OnButton(UINT id) {
    if (id == IDC_DATATIP_LOCK) {
        // The member and the DTF_LOCKED flag change together; the observer looks at the flag, Show
        // and Reposition at the member.
        m_bLocked = !m_bLocked;
        SetLockButton(m_bLocked);
        if (m_bLocked)
            m_dwFlags |= DTF_LOCKED;
        else
            m_dwFlags &= ~DTF_LOCKED;
    } else if (id == IDC_DATATIP_CLOSE) {
        // The flag still stands here, so Hide goes on to clear it and to reset the lock picture.
        m_bLocked = FALSE;
        Hide();
    }
}

void CVqDataTip::StopTimer(UINT& timer) {
    if (timer && m_hWnd) KillTimer(timer);
    // Zero means "not running"; the observer tests for it before starting the hide timer.
    timer = 0;
}

void CVqDataTip::Show(CPoint point, LPCTSTR title, LPCTSTR text, CWnd* pWnd, DWORD dwFlags) {
    TipGlobals& g = G();
    // Only the lock outlives a new request; the other flags are replaced.
    m_dwFlags = (m_dwFlags & DTF_LOCKED) | dwFlags;
    // OnButton toggles, so it may be called only when the lock is off.
    if (HasFlags(DTF_PINNED) && !HasFlags(DTF_LOCKED)) OnButton(IDC_DATATIP_LOCK);
    if (!HasFlags(DTF_AT_POINT) || point.x <= 0) {
        POINT cursor{};
        if (!GetCursorPos(&cursor)) return;
        point = cursor;
    }
    // A repeat for the same point is dropped, so calls made while the mouse rests do not restart
    // the delay. A pinned request goes through.
    if (point == m_ptAnchor && !(dwFlags & DTF_PINNED)) return;
    m_ptAnchor = point;
    m_strTitle = title ? title : "";
    m_strText = text ? text : "";
    // Must come before the placing below, which needs the new width and height.
    SetText(m_strText);
    if (dwFlags & DTF_PINNED) {
        Display();
        return;
    }
    // A locked tip on screen has its new text already and keeps its place, so no timer is needed.
    if (IsWindowVisible() && m_bLocked) return;
    StopTimer(m_nShowTimer);
    if (!HasFlags(DTF_AT_POINT)) {
        // Keep the tip inside the reference window: its mouse zone then
        // spills 10 px past the tip on that side.
        CRect reference = DesktopRect();
        if (pWnd && pWnd->m_hWnd) pWnd->GetWindowRect(&reference);
        CRect t(m_ptAnchor.x, m_ptAnchor.y, m_ptAnchor.x + m_nWidth + 14, m_ptAnchor.y + m_nHeight + 14);
        t.InflateRect(4, 2);
        const bool pastRight = t.right > reference.right;
        // With the tip moved left of the cursor, the extra 10 px bring the cursor into the zone: a
        // right edge at 998 reaches to 1008 and covers an anchor at 1000.
        g.spillX = pastRight ? 10 : 0;
        // With an edge at 1024, an anchor at 1000 and a width of 130, t.right is 1000 + 130 + 14 +
        // 4 = 1148 and the offset 1024 - 1148 - 12 = -136. Less the 4 px of margin the tip starts
        // at 860 and, 138 wide, ends at 998.
        m_ptOffset.x = pastRight ? reference.right - t.right - 12 : g.tipOffset.x;
        const bool pastBottom = t.bottom > reference.bottom;
        g.spillY = pastBottom ? 10 : 0;
        m_ptOffset.y = pastBottom ? reference.bottom - t.bottom - 12 : g.tipOffset.y;
    }
    StopTimer(m_nHideTimer);
    if (IsWindowVisible()) {
        Invalidate();
        UpdateWindow();
    }
    m_nShowTimer = static_cast<UINT>(SetTimer(kShowTimer, HasFlags(DTF_AT_POINT) ? 250 : g.delay));
}

void CVqDataTip::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kShowTimer) {
        // System timers repeat; stopping this one makes it fire once per Show.
        StopTimer(m_nShowTimer);
        if (!HasFlags(DTF_AT_POINT)) {
            POINT cursor{};
            // The cursor has moved on since Show, so the tip is no longer wanted. Tips at a given
            // point skip this test.
            if (!GetCursorPos(&cursor) || CPoint(cursor) != m_ptAnchor) return;
        }
        Display();
    } else if (nIDEvent == kHideTimer) {
        StopTimer(m_nHideTimer);
        Hide();
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CVqDataTip::Display() {
    TipGlobals& g = G();
    if (!m_bCreated || !m_hWnd) return;
    // A tip already on screen is repainted where it stands instead of being placed again.
    if (g.current && g.current->m_hWnd && g.current->IsWindowVisible()) {
        g.current->Invalidate();
        g.current = this;
        return;
    }
    if (g.current) g.current->Hide();
    CWnd* main = AfxGetMainWnd();
    CPoint corner = m_ptAnchor;
    if (HasFlags(DTF_AT_POINT)) {
        CRect bounds = DesktopRect();
        if (main && main->m_hWnd) main->GetClientRect(&bounds);
        const auto [left, right] = Span(m_ptAnchor.x, m_nWidth, m_dwFlags, DTF_RIGHT, DTF_HCENTER);
        const auto [top, bottom] = Span(m_ptAnchor.y, m_nHeight, m_dwFlags, DTF_ABOVE, DTF_VCENTER);
        // Replaces the cursor offset by the shift that keeps the aligned range inside the bounds.
        m_ptOffset = CPoint(OffsetInto(left, right, bounds.left, bounds.right),
                            OffsetInto(top, bottom, bounds.top, bounds.bottom));
        // Point (0, 0) stands for the anchor. This call gives the window its size, since the final
        // SetWindowPos below only moves it.
        Reposition(CPoint(0, 0));
        corner = CPoint(left, top);
    }
    // The same 4 and 2 px margins by which Reposition inflates the window, so both arrive at one
    // corner.
    corner.Offset(-4 + m_ptOffset.x, -2 + m_ptOffset.y);
    CRect area = DesktopRect();
    if (main && main->m_hWnd) main->GetClientRect(&area);
    // Pulls the tip back from the right edge: at 950 with width 130 and an area of 1024, 950 + 132
    // - 1024 = 58 px too far, so it goes to 892.
    if (corner.x + m_nWidth + 2 > area.Width()) corner.x -= corner.x + m_nWidth + 2 - area.Width();
    if (corner.y + m_nHeight + 2 > area.Height()) corner.y -= corner.y + m_nHeight + 2 - area.Height();
    // Shown without activation, so the focus stays with the control the user is working in.
    SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
    UpdateWindow();
    g.current = this;
}

void CVqDataTip::Hide() {
    if (!m_bCreated || !m_hWnd) return;
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
    StopTimer(m_nShowTimer);
    StopTimer(m_nHideTimer);
    if (m_bLocked || HasFlags(DTF_LOCKED)) {
        SetLockButton(FALSE);
        m_dwFlags &= ~DTF_LOCKED;
        m_bLocked = FALSE;
    }
    // From here the observer has nothing to act on. The anchor is kept, so an unpinned Show at the
    // very same point is still dropped.
    G().current = nullptr;
}

void CVqDataTip::PlaceText() {
    GetClientRect(&m_rcText);
    // The text begins below the title strip; in a window lower than the strip its area shrinks to
    // nothing instead of turning upside down.
    m_rcText.top = std::min(m_rcText.bottom, m_rcText.top + kTitleHeight);
    if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->MoveWindow(&m_rcText);
}

void CVqDataTip::Reposition(CPoint point) {
    if (!m_hWnd) return;
    if (m_bLocked) {
        // A locked tip stays where the user put it and only takes the size of the new text.
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceText();
        CRect client;
        GetClientRect(&client);
        // Starts right of the 14 px lock button, which need not be repainted.
        CRect strip(15, 0, client.right, kTitleHeight);
        InvalidateRect(&strip);
        return;
    }
    if (point == CPoint(0, 0)) point = m_ptAnchor;
    CRect r(point.x, point.y, point.x + m_nWidth, point.y + m_nHeight);
    // A tip of 130 by 60 becomes a window of 138 by 64.
    r.InflateRect(4, 2);
    r.OffsetRect(m_ptOffset);
    SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceText();
}

void CVqDataTip::SetText(LPCTSTR text) {
    TipGlobals& g = G();
    m_strText = text ? text : "";
    std::vector<CString> lines;
    SplitText(m_strText, "\r", lines);
    // Relies on SplitText giving at least one entry, even for an empty text. Length in bytes, not
    // pixels, decides which line is measured.
    const CString* longest = &lines[0];
    for (const CString& line : lines)
        if (line.GetLength() > longest->GetLength()) longest = &line;
    if (m_pEdit && m_pEdit->m_hWnd && m_pTextFont) {
        CClientDC dc(m_pEdit);
        CFont* old = dc.SelectObject(m_pTextFont);
        const CSize extent = dc.GetTextExtent(*longest);
        if (old) dc.SelectObject(old);
        g.charSize = extent;
        m_nWidth = extent.cx + 16;
    }
    // Half the screen is applied last and so wins over the minimum; longer lines are wrapped by
    // the edit.
    m_nWidth = std::min(std::max(m_nWidth, kMinWidth), DesktopRect().Width() / 2);
    if (!m_pEdit || !m_pEdit->m_hWnd) return;
    // The width has to be set before the lines are counted, because wrapping depends on it.
    m_pEdit->SetWindowPos(nullptr, 0, 0, m_nWidth + 4, std::max(0, static_cast<int>(m_rcText.Height())),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pEdit->SetTipText(m_strText);
    int count = m_pEdit->GetLineCount();
    if (count > g.maxLines) {
        m_pEdit->ModifyStyle(0, WS_VSCROLL);
        count = g.maxLines;
    } else {
        m_pEdit->ModifyStyle(WS_VSCROLL, 0);
    }
    // Three lines of 15 px give 45 + 15 = 60. Lines past the limit add no height and are reached
    // with the wheel.
    m_nHeight = static_cast<int>(g.charSize.cy) * count + kTitleHeight;
    // Tips at a given point are left to Display, which works out their alignment first.
    if (!HasFlags(DTF_AT_POINT)) Reposition(m_ptAnchor);
}

CRect CVqDataTip::GetMouseZone() const {
    const TipGlobals& g = G();
    CRect zone;
    GetWindowRect(&zone);
    if (!HasFlags(DTF_AT_POINT)) {
        // Takes in the gap between anchor and tip: with an anchor at 100 the window starts at 110
        // and the zone at 95, so the resting cursor is inside.
        zone.left -= g.tipOffset.x + 1;
        zone.top -= g.tipOffset.y + 1;
        zone.right += g.spillX;
        zone.bottom += g.spillY;
    } else if (HasFlags(DTF_ABOVE)) {
        // Extended towards the point the tip belongs to: downwards for a tip above it, upwards
        // otherwise.
        zone.bottom += 20;
    } else {
        zone.top -= 20;
    }
    return zone;
}

void CVqDataTip::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect strip(client.left, client.top, client.right, client.top + kTitleHeight);
    // Only the strip is painted here; the edit child covers the area below.
    dc.FillSolidRect(&strip, GetTitleBackColor());
    CFont* old = dc.SelectObject(m_pTitleFont);
    dc.SetTextColor(GetTitleTextColor());
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strTitle, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
}

void CVqDataTip::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (std::abs(cx) + std::abs(cy) <= 0) return;
    // Looks in the map directly, as GetButton would make a missing button in the middle of sizing.
    if (auto it = m_buttons.find(IDC_DATATIP_CLOSE); it != m_buttons.end() && it->second->m_hWnd)
        it->second->MoveWindow(cx - 14, 0, 14, 14);
}

HBRUSH CVqDataTip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor != CTLCOLOR_EDIT || !pDC || !m_pEdit || pWnd != m_pEdit) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(GetTextColor());
    pDC->SetBkColor(GetTextBackColor());
    // The edit takes its background from this brush, so the brush has to be remade when the text
    // background changes.
    return &G().editBrush;
}

void CVqDataTip::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    // Dragging the body moves the tip.
    ClientToScreen(&point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CVqDataTip::OnLButtonUp(UINT, CPoint) {}

LRESULT CVqDataTip::OnOpenDataTip(WPARAM wParam, LPARAM lParam) {
    const auto* request = reinterpret_cast<const DataTipRequest*>(lParam);
    if (!request || request->text.IsEmpty()) return 0;
    // Point (0, 0) without DTF_AT_POINT makes Show use the cursor; the window in wParam serves as
    // the reference to stay within.
    Show(CPoint(0, 0), request->title, request->text, CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), 0);
    return 1;
}

BOOL CVqDataTip::DestroyWindow() {
    // StopTimer needs the window handle, so the timers go before the window does.
    StopTimer(m_nShowTimer);
    StopTimer(m_nHideTimer);
    if (G().current == this) G().current = nullptr;
    return CWnd::DestroyWindow();
}

// ---------------------------------------------------------------------------
// Free functions

CVqDataTip* GetDataTipWindow(CWnd* pParent) {
    TipGlobals& g = G();
    if (g.tip && IsWindow(g.tip->m_hWnd)) return g.tip;
    // The destructor resets the shared pointers, so the new object is stored only afterwards. The
    // caller does not own the result.
    delete g.tip;  // a stale object whose window went
    g.tip = new CVqDataTip;
    g.tip->Create(pParent ? pParent : AfxGetMainWnd(), 0);
    return g.tip;
}

CString GetDataTipConfigPath() {
    TipGlobals& g = G();
    if (g.configPath.IsEmpty()) g.configPath = GetDirectory(4) + "DialogTip.cfg";
    return g.configPath;
}

CWnd* ShowDataTip(int x, int y, LPCTSTR title, LPCTSTR text, DWORD dwFlags, CWnd* pControl, CWnd* pClose) {
    TipGlobals& g = G();
    // Any non-null pClose means "hide"; the window it names is not used, and no tip is made just
    // to be hidden.
    if (pClose) {
        if (g.tip && IsWindow(g.tip->m_hWnd)) g.tip->Hide();
        return nullptr;
    }
    CVqDataTip* tip = GetDataTipWindow(nullptr);
    if (!tip) return nullptr;
    CString caption = title ? title : "";
    CString tipText = text ? text : "";
    if (!(dwFlags & DTF_LOOKUP)) {
        tip->Show(CPoint(x, y), caption, tipText, pControl, dwFlags);
        return tip;
    }
    if (pControl && pControl->m_hWnd) {
        if (caption.IsEmpty()) {
            pControl->GetWindowText(caption);
            caption = CutToWholeCharacters(caption, kMaxCaptionBytes);
        }
        if (tipText.IsEmpty()) {
            CString key;
            key.Format("%i", pControl->GetDlgCtrlID());
            CString section;
            if (CWnd* parent = pControl->GetParent()) {
                // Sent, not posted: the parent fills the local string before the call returns. One
                // that leaves it empty gets no tip.
                parent->SendMessage(WM_OPEN_DATATIP, 0, reinterpret_cast<LPARAM>(&section));
                if (section.IsEmpty()) return nullptr;
            }
            const CString file = GetDataTipConfigPath();
            tipText = CutToWholeCharacters(GetPrivateProfileCString(section, key, "", file), kMaxTipBytes);
            // Every hovered control gets an entry; its own text means "no tip".
            if (tipText.IsEmpty()) WritePrivateProfileString(section, key, caption, file);
        }
        // An entry just written from the caption reads back equal to it, so the control stays
        // without a tip until the entry is edited.
        if (tipText.CompareNoCase(caption) == 0) tipText.Empty();
    }
    // The tip is returned even when there was no text and nothing was shown.
    if (!tipText.IsEmpty()) tip->Show(CPoint(x, y), caption, tipText, AfxGetMainWnd(), dwFlags);
    return tip;
}

void SetDataTipDelay(WORD milliseconds) { G().delay = milliseconds; }
// The height follows at the next SetText; the wheel range uses the new limit at once.
void SetDataTipMaxLines(WORD lines) { G().maxLines = lines; }

void DestroyDataTipWindow() {
    TipGlobals& g = G();
    // The destructor also destroys the window and, with the last tip, removes the observer. A
    // later GetDataTipWindow starts afresh.
    delete g.tip;
    g.tip = nullptr;
    g.current = nullptr;
}
