/*
 * Runs the ticker windows from creation to destruction: the entries are measured and drawn once
 * into a strip bitmap, and painting copies slices of that bitmap at the current offset. Creating a
 * ticker loads the settings, opens the window docked or floating, starts the timer, loads the
 * entries and lays them out. A timer tick moves the offset and then looks at the cursor, which
 * clears the shared run flag while it rests on an entry. A press can drag the strip, and its
 * release can open an entry. Settings, font, icons and run flag are shared, so a change made
 * through one ticker is seen by the others.
 */
#include "bars/DynNewsWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bars/DynNewsImages.h"
#include "bars/DynNewsSettings.h"
#include "controls/NuvButton.h"
#include "platform/StateProbe.h"
#include "platform/SysColors.h"
#include "platform/Time.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT_PTR kScrollTimer = 1;
constexpr int kButtonColumn = 17;
constexpr int kHostStrip = 20;
// Blank pixels after the last entry, parting it from the first one when the strip comes round
// again.
constexpr int kStripTail = 20;
// Room given to an entry along the scroll axis before it is measured.
constexpr int kMeasureReach = 5000;
constexpr int kGripSize = 30;
constexpr int kMinimumWidth = 300;
// Milliseconds. A press shorter than this still opens the entry even when the mouse has moved
// (FinishClick).
constexpr DWORD kShortestDrag = 100;
constexpr UINT kIconResource = 10111;
constexpr UINT kItemIcons = 28601;
constexpr COLORREF kItemIconMask = 0x00808000;

// What every ticker window shares.
struct Shared {
    // Owns the tickers. The first one is what GetDynNewsWnd returns.
    std::vector<std::unique_ptr<CDynNewsWnd>> windows;
    std::unique_ptr<CWnd> owner;  // the hidden owner of floating tickers
    // Kept as a handle, so MainWindow can ask whether the window still exists before using it.
    HWND main = nullptr;
    HWND host = nullptr;
    DynNewsStripPainter painter = nullptr;
    // False while the cursor rests on an entry; ScrollStep then leaves the offset alone.
    bool run = true;
    // 1 after the first click of the two-click mode, back to 0 once a click has counted.
    int clicks = 0;
    CImageList icons;
    bool iconsMade = false;
};
Shared& G() {
    static Shared shared;
    return shared;
}

// Registered messages get their number at run time, so WindowProc compares them with if instead of
// using switch labels.
const UINT& CompileData() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}
const UINT& CommData() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

CImageList* ItemIcons() {
    Shared& g = G();
    if (!g.iconsMade) {
        // Set before loading, so a failed load is not tried again on each layout and paint;
        // callers then get null.
        g.iconsMade = true;
        CBitmap strip;
        if (strip.LoadBitmap(kItemIcons) && g.icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0))
            g.icons.Add(&strip, kItemIconMask);
    }
    return g.icons.IsCreated() ? &g.icons : nullptr;
}

CWnd* OwnerWindow() {
    Shared& g = G();
    // Made at the first floating ticker and kept only on success, so a failure is tried again at
    // the next call.
    if (!g.owner) {
        auto owner = std::make_unique<CWnd>();
        if (!owner->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return nullptr;
        g.owner = std::move(owner);
    }
    return g.owner.get();
}

LPCTSTR TickerClass() {
    static LPCTSTR name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    return name;
}

// Picks the window kind from the floating flag, so callers must have the flag and the stored
// rectangle set beforehand. The floating window is created hidden and shown by the caller; the
// docked one is visible at once and needs a host.
bool CreateTickerWindow(CDynNewsWnd* window, CWnd* host) {
    const DynNewsSettings& s = GetDynNewsSettings();
    const bool stored = !IsRectEmpty(&s.floating);
    CRect rect = stored ? CRect(s.floating) : CRect(0, 0, 300, 26);
    if (s.flags & kDynNewsFloating) {
        CWnd* owner = OwnerWindow();
        return window->CreateEx(WS_EX_TOPMOST, TickerClass(), "", WS_POPUP | WS_THICKFRAME, rect.left, rect.top,
                                rect.Width(), rect.Height(), owner ? owner->GetSafeHwnd() : nullptr, nullptr) != FALSE;
    }
    return host && window->Create(TickerClass(), "", WS_CHILD | WS_VISIBLE, rect, host, 0) != FALSE;
}

// A floating ticker's owner is a hidden window in a corner, so the window is
// centred on the screen, not on its owner.
void CentreOnScreen(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - rect.Width()) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - rect.Height()) / 2;
    window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sizes a new floating window (no stored rectangle) and shows it.
void PlaceFloating(CDynNewsWnd* window, bool stored) {
    const DynNewsSettings& s = GetDynNewsSettings();
    if (!stored) {
        CRect rect;
        window->GetWindowRect(&rect);
        // A multi-line ticker opens four lines high: with a line height of 20 a new window becomes
        // 400 by 80, since the default width of 300 is raised to 400.
        const int lines = (s.flags & kDynNewsMultiLine) ? 4 : 1;
        window->SetWindowPos(nullptr, 0, 0, std::max(rect.Width(), 400), lines * GetDynNewsLineHeight(window),
                             SWP_NOMOVE | SWP_NOZORDER);
        CentreOnScreen(window);
    }
    window->ShowWindow(SW_SHOW);
}

// What the end-to-end tests read of the first ticker: its screen rectangle
// while shown, its display flags (hex) and its items' texts ("|"-separated).
void RegisterTickerProbeFields() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The probes look the first ticker up at each read, so they stay valid when tickers are
    // destroyed and made again.
    stateprobe::RegisterField("ticker.rect", [] {
        CDynNewsWnd* ticker = GetDynNewsWnd();
        if (!ticker || !ticker->GetSafeHwnd() || !ticker->IsWindowVisible()) return std::string();
        CRect rect;
        ticker->GetWindowRect(&rect);
        return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
               std::to_string(rect.bottom);
    });
    stateprobe::RegisterField("ticker.flags", [] {
        if (!GetDynNewsWnd()) return std::string();
        char text[16];
        std::snprintf(text, sizeof text, "%04x", GetDynNewsSettings().flags);
        return std::string(text);
    });
    stateprobe::RegisterField("ticker.items", [] {
        std::string texts;
        if (CDynNewsWnd* ticker = GetDynNewsWnd())
            for (const auto& item : ticker->Items()) texts += (texts.empty() ? "" : "|") + item->text.str();
        return texts;
    });
}

}  // namespace

int GetDynNewsLineHeight(CWnd* window) {
    CClientDC dc(window);
    CFont* old = nullptr;
    if (CFont* font = GetDynNewsFont()) old = dc.SelectObject(font);
    const int height = dc.GetTextExtent("A").cy + 8;
    // The font is shared and outlives this DC, so it is deselected before the DC goes.
    if (old) dc.SelectObject(old);
    return height;
}

CDynNewsWnd* GetDynNewsWnd() { return G().windows.empty() ? nullptr : G().windows.front().get(); }

void ResetDynNewsState() {
    G().run = true;
    G().clicks = 0;
}

CDynNewsWnd* CreateDynNewsWnd(CWnd* host, CWnd* mainWindow, const char*, DynNewsStripPainter painter) {
    Shared& g = G();
    RegisterTickerProbeFields();
    // A later call that passes a main window replaces the handle, while host and painter stay as
    // first given.
    if (mainWindow) g.main = mainWindow->GetSafeHwnd();
    if (!g.host && host) g.host = host->GetSafeHwnd();
    if (!g.painter && painter) g.painter = painter;
    // The constructor loads the settings, so the object must exist before CreateTickerWindow and
    // the code below read them. On failure the unique_ptr frees it again and the list is
    // untouched.
    auto window = std::make_unique<CDynNewsWnd>();
    if (!CreateTickerWindow(window.get(), CWnd::FromHandle(g.host))) return nullptr;
    window->StartTimer();
    const DynNewsSettings& s = GetDynNewsSettings();
    if (s.flags & kDynNewsFloating) PlaceFloating(window.get(), !IsRectEmpty(&s.floating));
    window->ReloadItems();
    window->Layout();
    // Taken this late because the constructor has set the step and placing a floating window has
    // written its rectangle to the settings; on the first ticker neither then counts as a change
    // to save.
    KeepDynNewsSettingsAsStarted();
    CDynNewsWnd* raw = window.get();
    g.windows.push_back(std::move(window));
    return raw;
}

void DestroyDynNewsWnd(CDynNewsWnd* window) {
    SaveDynNewsSettings();
    Shared& g = G();
    for (auto it = g.windows.begin(); it != g.windows.end();) {
        // With a null window this test never holds, so every ticker falls through to be destroyed.
        if (window && it->get() != window) {
            ++it;
            continue;
        }
        if ((*it)->GetSafeHwnd()) (*it)->DestroyWindow();
        it = g.windows.erase(it);
    }
    // With the last ticker gone, the hidden owner and the kept handles go too, so the next
    // CreateDynNewsWnd can set a new host and painter.
    if (g.windows.empty()) {
        if (g.owner && g.owner->GetSafeHwnd()) g.owner->DestroyWindow();
        g.owner.reset();
        g.main = g.host = nullptr;
        g.painter = nullptr;
    }
}

void RestartDynNewsTimers(int, int flag) {
    for (auto& window : G().windows) {
        // A running timer keeps the interval it was started with, so a changed setting takes
        // effect through this stop and start.
        window->StopTimer();
        if (flag) window->StartTimer();
    }
}

CDynNewsWnd::CDynNewsWnd() {
    RegisterDynNewsImages();
    m_smallIcon.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    ImageData icon;
    if (LoadIconPixels(kIconResource, 16, 16, icon)) m_smallIcon.Add(icon, CLR_NONE);
    LoadDynNewsSettings();
    // Must follow the load, which could bring back another step from the profile.
    GetDynNewsSettings().step = 1;
    PrepareDynNewsShared();
}

CDynNewsWnd::~CDynNewsWnd() {
    // Destroyed here, while the members are still alive, because OnDestroy uses the timer and the
    // button.
    if (GetSafeHwnd()) DestroyWindow();
    SaveBulletins(true);
}

// The object must outlive its window: SetFloating destroys the window and creates another on the
// same object, and the shared list owns it.
void CDynNewsWnd::PostNcDestroy() {}

bool CDynNewsWnd::IsFloating() const { return (GetDynNewsSettings().flags & kDynNewsFloating) != 0; }
bool CDynNewsWnd::IsRunning() const { return G().run; }
// Elsewhere the multi-line bit alone decides the scroll axis; with neither bit set the ticker runs
// sideways.
UINT CDynNewsWnd::LayoutBits() const { return GetDynNewsSettings().flags & (kDynNewsMultiLine | kDynNewsSingleLine); }
CWnd* CDynNewsWnd::MainWindow() const { return G().main && ::IsWindow(G().main) ? CWnd::FromHandle(G().main) : nullptr; }

void CDynNewsWnd::StartTimer() {
    const int interval = GetDynNewsSettings().interval;
    // An interval of 0 means no scrolling, and m_timer then stays as it was; Layout and the press
    // code read it to learn whether the timer runs.
    if (!GetSafeHwnd() || interval <= 0) return;
    m_timer = SetTimer(kScrollTimer, static_cast<UINT>(interval), nullptr);
}

void CDynNewsWnd::StopTimer() {
    if (m_timer && GetSafeHwnd()) KillTimer(kScrollTimer);
    m_timer = 0;
}

int CDynNewsWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    m_button = std::make_unique<CNuvButton>();
    // A failed button does not fail the window, so later code checks the button's handle before
    // using it.
    if (m_button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(1, 0, 16, 16), this, kButtonId)) {
        m_button->SetBitmaps(10105);
        m_button->SetTooltipText("操作");
    }
    return 0;
}

void CDynNewsWnd::OnDestroy() {
    StopTimer();
    if (m_button && m_button->GetSafeHwnd()) m_button->DestroyWindow();
    m_button.reset();
    CWnd::OnDestroy();
}

// Reports the background as erased, since OnPaint covers the content from a buffer and an erase
// before it would flicker.
BOOL CDynNewsWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CDynNewsWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect client(0, 0, cx, cy);
    m_content = client;
    const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
    // A floating multi-line ticker has a 20-pixel strip on top holding the button; in the other
    // forms the button takes a 17-pixel column at the right.
    if (IsFloating() && multi) {
        m_content.top += kHostStrip;
        if (m_button && m_button->GetSafeHwnd())
            m_button->MoveWindow(client.right - kButtonColumn, 0, kButtonColumn, kHostStrip);
    } else {
        m_content.right -= kButtonColumn;
        if (m_button && m_button->GetSafeHwnd())
            m_button->MoveWindow(client.right - kButtonColumn, 0, kButtonColumn, client.Height());
    }
    if (m_button && m_button->GetSafeHwnd()) m_button->ShowWindow(SW_SHOW);
    // The entry near the middle is looked up before Layout, which resets the offset and replaces
    // the rectangles the lookup needs.
    const CPoint centre = m_content.CenterPoint();
    Layout(HitTest(CPoint(centre.x, centre.y + 3)));
}

void CDynNewsWnd::Layout(int keep) {
    // Remembered because the timer is stopped for the rebuild and must not start for a ticker that
    // was standing still.
    const bool running = m_timer != 0;
    StopTimer();
    m_offset = 0;
    m_stripLength = 0;
    const DynNewsSettings& s = GetDynNewsSettings();
    const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* font = GetDynNewsFont();
    if (font) dc.SelectObject(font);
    CImageList* icons = ItemIcons();
    // Entries are laid end to end from the content's corner. With widths 100 and 150 and a gap of
    // 5 the strip is 105 + 155 + 20 = 280 long.
    CRect run = m_content;
    if (multi) run.bottom = run.top + kMeasureReach;
    else run.right = run.left + kMeasureReach;
    int lastHeight = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        DynNewsItem& item = *m_items[i];
        item.rect = run;
        item.Measure(&dc, LayoutBits(), icons);
        if (multi) {
            run.top = item.rect.bottom + s.gap;
            m_stripLength += item.rect.Height() + s.gap;
        } else {
            run.left = item.rect.right + s.gap;
            m_stripLength += item.rect.Width() + s.gap;
        }
        lastHeight = item.rect.Height();
        if (i + 1 == m_items.size()) m_stripLength += kStripTail;
        if (static_cast<int>(i) == keep) m_offset = m_stripLength;
    }
    // Keeps the length above zero, so the bitmap and the wrap-around still work without entries.
    if (m_items.empty()) m_stripLength = kStripTail;
    m_stripSize = multi ? CSize(std::max(1, m_content.Width()), m_stripLength)
                        : CSize(m_stripLength, std::max(1, m_content.Height()));
    // Rows that centre a single line, judged by the last entry: content 26 high and an entry of 20
    // give 3. OnPaint adds them and HitTest takes them off.
    m_centring = multi ? 0 : std::max(0, (m_content.Height() - lastHeight) / 2);
    m_strip.DeleteObject();
    // A colour bitmap (a fresh memory DC would make it monochrome).
    if (m_strip.CreateCompatibleBitmap(nullptr, m_stripSize.cx, m_stripSize.cy)) {
        // One DC draws the whole strip (a bitmap takes one painter at a time).
        CDC strip;
        strip.CreateCompatibleDC(nullptr);
        strip.SelectObject(&m_strip);
        if (font) strip.SelectObject(font);
        strip.FillSolidRect(0, 0, m_stripSize.cx, m_stripSize.cy, s.scrollBack);
        for (const auto& item : m_items) DrawItemOn(strip, *item);
    }
    if (running) StartTimer();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Items live in strip coordinates counted from the content's corner.
void CDynNewsWnd::RedrawItemInStrip(const DynNewsItem& item) {
    if (!m_strip.Data()) return;
    // Repaints one entry in place without a new layout, so its rectangle must still be that of the
    // last Layout. The window is not invalidated here; the change shows at the next paint.
    CDC strip;
    strip.CreateCompatibleDC(nullptr);
    strip.SelectObject(&m_strip);
    if (CFont* font = GetDynNewsFont()) strip.SelectObject(font);
    DrawItemOn(strip, item);
}

void CDynNewsWnd::DrawItemOn(CDC& strip, const DynNewsItem& item) const {
    // A copy is shifted, so the stored rectangle stays in content coordinates. With the content
    // starting at y 20, an entry at y 20 lands on strip row 0.
    DynNewsItem placed = item;
    placed.rect.OffsetRect(-m_content.left, -m_content.top);
    strip.FillSolidRect(&placed.rect, GetDynNewsSettings().scrollBack);
    placed.Paint(&strip, LayoutBits(), ItemIcons());
}

void CDynNewsWnd::OnPaint() {
    CPaintDC paint(this);
    if (!m_strip.Data() || m_content.IsRectEmpty()) return;
    const DynNewsSettings& s = GetDynNewsSettings();
    const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
    CDC strip, buffer;
    strip.CreateCompatibleDC(nullptr);
    strip.SelectObject(&m_strip);
    buffer.CreateCompatibleDC(nullptr);
    CBitmap picture;
    picture.CreateCompatibleBitmap(nullptr, m_content.Width(), m_content.Height());
    buffer.SelectObject(&picture);
    // The slices may leave rows free above and below a centred line; this gives them the
    // background colour.
    buffer.FillSolidRect(0, 0, m_content.Width(), m_content.Height(), s.scrollBack);
    if (IsFloating() && multi && G().painter) {
        CRect top(0, 0, m_content.right - 16, kHostStrip);
        paint.FillSolidRect(&top, GetSysColor(COLOR_BTNFACE));
        G().painter(&paint, top, 1);
    }
    const int length = multi ? m_content.Height() : m_content.Width();
    const int from = std::clamp(m_offset, 0, std::max(0, m_stripLength));
    // Length of the slice up to the strip's end; the rest comes from its start. Content 300, strip
    // 500 and offset 400 give 100 pixels from 400 on, then 200 pixels from 0.
    const int first = std::min(length, m_stripLength - from);
    if (multi) {
        if (first > 0) buffer.BitBlt(0, 0, m_content.Width(), first, &strip, 0, from, SRCCOPY);
        if (first < length) buffer.BitBlt(0, std::max(0, first), m_content.Width(), length - first, &strip, 0, 0, SRCCOPY);
    } else {
        if (first > 0) buffer.BitBlt(0, m_centring, first, m_content.Height(), &strip, from, 0, SRCCOPY);
        if (first < length) buffer.BitBlt(std::max(0, first), m_centring, length - first, m_content.Height(), &strip, 0, 0, SRCCOPY);
    }
    if (IsFloating() && !multi && m_smallIcon.GetImageCount() > 0) m_smallIcon.Draw(&buffer, 0, CPoint(0, 0), ILD_TRANSPARENT);
    paint.BitBlt(m_content.left, m_content.top, m_content.Width(), m_content.Height(), &buffer, 0, 0, SRCCOPY);
}

// Distance from the content's corner along the scroll axis: y for a multi-line ticker, x
// otherwise.
int CDynNewsWnd::AxisOf(CPoint point) const {
    return (LayoutBits() & kDynNewsMultiLine) ? point.y - m_content.top : point.x - m_content.left;
}

int CDynNewsWnd::HitTest(CPoint point) const {
    if (m_items.empty()) return -1;
    const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
    const int contentLength = multi ? m_content.Height() : m_content.Width();
    const bool fits = !multi && m_stripLength <= contentLength;
    // Turns the window position into a strip position. With offset 450, strip 500 and a point at
    // 200 the sum is 650, which wraps to 150.
    int position = AxisOf(point) + (fits ? 0 : m_offset);
    if (!fits && position > m_stripLength) position -= m_stripLength;
    const int cross = multi ? point.x - m_content.left : point.y - m_content.top - m_centring;
    const int gap = GetDynNewsSettings().gap;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CRect r = m_items[i]->rect;
        r.OffsetRect(-m_content.left, -m_content.top);
        r.bottom -= multi ? gap : 0;
        for (int pos : {position, position - m_stripLength}) {
            const CPoint mapped = multi ? CPoint(cross, pos) : CPoint(pos, cross + r.top);
            if (r.PtInRect(mapped)) return static_cast<int>(i);
        }
    }
    return -1;
}

void CDynNewsWnd::ScrollStep() {
    if (!IsWindowVisible()) return;
    DynNewsSettings& s = GetDynNewsSettings();
    if (G().run && m_stripLength > 0) {
        // Offsets 0 and the full length show the same picture, so with a step of 1 the wrap has no
        // jump: in a strip of 500, forward goes from 500 to 1 and backward from 1 to 500.
        if (s.direction == 3) {
            m_offset -= s.step;
            if (m_offset < 1) m_offset = m_stripLength;
        } else {
            m_offset += s.step;
            if (m_offset > m_stripLength) m_offset = 1;
        }
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    CPoint point = cursor;
    ScreenToClient(&point);
    // Done on ticks that do not scroll as well, since this is what sets the run flag again once
    // the cursor has left the entries. A pause therefore begins with the next tick.
    UpdateHover(point, true);
    if (G().run) InvalidateRect(&m_content, FALSE);
}

void CDynNewsWnd::UpdateHover(CPoint point, bool fromTimer) {
    if (!m_content.PtInRect(point) || OnGrip(point)) {
        G().run = true;
        return;
    }
    const int hit = HitTest(point);
    if (hit < 0) {
        G().run = true;
        if (!fromTimer || m_content.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    G().run = false;
    m_hover = m_items[static_cast<size_t>(hit)]->rect;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

void CDynNewsWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kScrollTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    ScrollStep();
}

bool CDynNewsWnd::OnGrip(CPoint point) const {
    // The grip is the part that moves a floating window: the top strip beside the button when
    // multi-line, else a 30-pixel square at the left. Docked tickers have none.
    if (!IsFloating()) return false;
    CRect client;
    GetClientRect(&client);
    if (LayoutBits() & kDynNewsMultiLine) return CRect(0, 0, client.right - kButtonColumn, kHostStrip).PtInRect(point);
    return CRect(0, 0, kGripSize, kGripSize).PtInRect(point);
}

void CDynNewsWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pressing) {
        const DynNewsSettings& s = GetDynNewsSettings();
        m_moved = m_moved || point != m_pressPoint;
        m_lastPoint = point;
        if ((nFlags & MK_LBUTTON) && s.dragScroll && m_stripLength > 0) {
            // Keeps the grabbed strip position under the cursor. Pressed at 100 with offset 50,
            // m_grab is 150; at 200 the difference is -50, and adding the length of 500 gives
            // offset 450. The added length is needed because % keeps the minus sign.
            m_offset = ((m_grab - AxisOf(point)) % m_stripLength + m_stripLength) % m_stripLength;
            m_dragged = true;
            Invalidate(FALSE);
            UpdateWindow();
        } else {
            m_dragged = false;
        }
        return;
    }
    if (OnGrip(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
        return;
    }
    const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
    // For a strip longer than the content, the hover is left to the timer ticks.
    const bool fits = m_stripLength <= (multi ? m_content.Height() : m_content.Width());
    if (fits) UpdateHover(point, false);
    else if (!m_timer) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CDynNewsWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (OnGrip(point)) {
        // Posing as a press on the caption lets Windows run its own move loop for a window that
        // has no caption.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return;
    }
    const DynNewsSettings& s = GetDynNewsSettings();
    m_pressTime = GetTickCount();
    // Must be read before StopTimer below clears m_timer; FinishClick restarts the timer by it.
    m_timerBefore = m_timer != 0;
    m_pressing = true;
    m_dragged = m_moved = false;
    m_pressPoint = m_lastPoint = point;
    if (s.dragScroll) {
        StopTimer();
        const bool multi = (LayoutBits() & kDynNewsMultiLine) != 0;
        const bool longer = m_stripLength > (multi ? m_content.Height() : m_content.Width());
        m_grab = longer ? AxisOf(point) + m_offset : 0;
        Invalidate(FALSE);
    }
    // With the capture, moves and the release arrive even when the cursor leaves the ticker, so
    // the press is brought to its end.
    SetCapture();
    (void)nFlags;
}

void CDynNewsWnd::OnLButtonUp(UINT, CPoint point) {
    if (!m_pressing) return;
    m_pressing = false;
    FinishClick(point);
}

void CDynNewsWnd::FinishClick(CPoint point) {
    DynNewsSettings& s = GetDynNewsSettings();
    bool counts = true;
    if (!s.singleClick) {
        // Goes from 0 to 1, which does not count, then to 2, which does. No time limit applies
        // between the two clicks.
        G().clicks = G().clicks == 1 ? 2 : 1;
        counts = G().clicks == 2;
    }
    if (counts) {
        G().clicks = 0;
        // Moved, with drag scrolling on and held for 100 ms or more: then it was a drag and opens
        // nothing. A shaky click of 80 ms still opens its entry.
        const bool drag = m_dragged && s.dragScroll && GetTickCount() - m_pressTime >= kShortestDrag;
        if (!drag) {
            const int hit = HitTest(point);
            if (hit >= 0) OpenItem(*m_items[static_cast<size_t>(hit)]);
        }
    }
    if (GetCapture() == this) ReleaseCapture();
    if (m_timerBefore && GetSafeHwnd()) StartTimer();
    if (m_moved) {
        const CPoint d = m_lastPoint - m_pressPoint;
        // The strip goes on the way it was pulled: left or up is 2, where the offset grows, and
        // right or down is 3. This is written to the settings, so it holds after the press.
        s.direction = (LayoutBits() & kDynNewsMultiLine) ? (d.y <= 0 ? 2 : 3) : (d.x < 0 ? 2 : 3);
    }
}

void CDynNewsWnd::OnRButtonDown(UINT, CPoint) {
    // The menu needs a screen position, while the message's point is in client coordinates.
    POINT cursor;
    ::GetCursorPos(&cursor);
    ShowContextMenu(cursor);
}

BOOL CDynNewsWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kButtonId) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ShowContextMenu(cursor);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CDynNewsWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CompileData()) return OnCompileData(wParam, lParam);
    if (message == CommData()) return OnCommData(wParam, lParam);
    if (message == WM_SIZING && IsFloating() && lParam) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const int line = GetDynNewsLineHeight(this);
        // Corrects the proposed rectangle in place by moving its right and bottom edges. A
        // single-line ticker stays exactly one line high, a multi-line one at least that.
        if (rect->right - rect->left < kMinimumWidth) rect->right = rect->left + kMinimumWidth;
        if (LayoutBits() & kDynNewsSingleLine) rect->bottom = rect->top + line;
        else if (rect->bottom - rect->top < line) rect->bottom = rect->top + line;
        return TRUE;
    }
    // The base class runs first, then the new position goes to the settings for the next start.
    // The m_recreating test keeps the windows SetFloating is swapping from overwriting the
    // rectangle it has just prepared.
    if (message == WM_WINDOWPOSCHANGED && IsFloating() && !m_recreating) {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        CRect rect;
        GetWindowRect(&rect);
        GetDynNewsSettings().floating = rect;
        return r;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDynNewsWnd::SetFloating(bool floating) {
    DynNewsSettings& s = GetDynNewsSettings();
    CWnd* host = CWnd::FromHandle(G().host);
    if (floating) {
        CRect rect = s.floating;
        const bool stored = !rect.IsRectEmpty();
        if (!stored) GetWindowRect(&rect);
        const int lines = (LayoutBits() & kDynNewsMultiLine) ? 4 : 1;
        // A stored rectangle gives just its corner here; the size is set afresh to 400 by one or
        // four lines.
        rect.bottom = rect.top + lines * GetDynNewsLineHeight(this);
        rect.right = rect.left + 400;
        s.floating = rect;
        // Flag and rectangle must be set before CreateTickerWindow, which reads both. From here
        // IsFloating is true although the old docked window still exists, hence m_recreating.
        s.flags |= kDynNewsFloating;
        m_recreating = true;
        DestroyWindow();
        CreateTickerWindow(this, host);
        m_recreating = false;
        if (!GetSafeHwnd()) return;
        if (!stored) CentreOnScreen(this);
        CRect client;
        GetClientRect(&client);
        // Runs OnSize for the new window, so content, button and strip are laid out before it is
        // shown. The entries are still there, as the object was kept.
        SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow();
        StartTimer();
    } else {
        s.flags &= static_cast<uint16_t>(~kDynNewsFloating);
        m_recreating = true;
        DestroyWindow();
        CreateTickerWindow(this, host);
        m_recreating = false;
        // OnDestroy stopped the timer along with the old window.
        StartTimer();
        if (CWnd* main = MainWindow()) main->SetActiveWindow();
    }
    if (host && host->GetSafeHwnd()) {
        CRect client;
        host->GetClientRect(&client);
        // Repeats the host's own size, so its size handling runs again now that the ticker has
        // left it or come back.
        host->SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
    }
}
