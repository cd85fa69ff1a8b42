/*
 * Draws a scrolled column of word-wrapped texts and handles the mouse on it. AddEntry stores each
 * text with its measured height, and painting, hit testing and scrolling work from these heights
 * and one pixel offset, m_scroll. Changes to the content, the window size or the offset go through
 * UpdateBar, which limits the offset and sets the bar. The click and the cursor both find their
 * entry with ItemFromPoint.
 */
#include "info/service/FloatInfoList.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kBarWidth = 14;
constexpr int kTextLeft = 2;
constexpr int kWheelStep = 36;
constexpr UINT kBarId = 1;
constexpr UINT kHandCursor = 28541;

}  // namespace

BEGIN_MESSAGE_MAP(CFloatInfoList, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CFloatInfoList::CFloatInfoList() {
    LOGFONT lf{};
    // A negative height asks for the character height itself, without internal leading.
    lf.lfHeight = -12;
    lf.lfWeight = 400;
    std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    m_font.CreateFontIndirect(&lf);
}

CFloatInfoList::~CFloatInfoList() = default;

BOOL CFloatInfoList::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(WS_EX_TRANSPARENT, nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CFloatInfoList::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    m_bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT,
                 CRect(client.right - kBarWidth, 0, client.right, client.bottom), this, kBarId);
    // Entries can be added before the window exists, so the new bar is set from them at once.
    UpdateBar();
    return 0;
}

int CFloatInfoList::TextWidth() const {
    CRect client;
    GetClientRect(&client);
    // OnPaint's text rectangle has this same width; if the two differed, the wrapping would no
    // longer fit the stored heights.
    return std::max(1, client.Width() - kBarWidth - kTextLeft);
}

int CFloatInfoList::Measure(const std::string& text) {
    // Without a window there is no width to wrap to; 14 stands in until OnSize measures again.
    if (!GetSafeHwnd()) return 14;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    CRect r(0, 0, TextWidth(), 0);
    // DT_CALCRECT draws nothing and sets r to the wrapped height. The font and DT_WORDBREAK must
    // agree with OnPaint.
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
    dc.SelectObject(old);
    return std::max(1, static_cast<int>(r.Height()));
}

void CFloatInfoList::AddEntry(const CommentaryEntry& entry) {
    Item item;
    item.entry = entry;
    item.firstLine = CommentaryFirstLine(entry);
    item.body = CommentaryBody(entry);
    item.height = Measure(item.firstLine + item.body);
    m_items.push_back(std::move(item));
    while (m_items.size() > kMaxEntries) {
        // The remaining text moves up by the removed height, so the offset shrinks with it: 100
        // with a front entry of 30 becomes 70, and 20 becomes 0. The height must be read before
        // pop_front.
        m_scroll = std::max(0, m_scroll - m_items.front().height);
        m_items.pop_front();
    }
    UpdateBar();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFloatInfoList::RemoveAll() {
    m_items.clear();
    m_scroll = 0;
    UpdateBar();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

int CFloatInfoList::TotalHeight() const {
    int total = 0;
    for (const Item& item : m_items) total += item.height;
    return total;
}

void CFloatInfoList::Remeasure() {
    for (Item& item : m_items) item.height = Measure(item.firstLine + item.body);
}

void CFloatInfoList::UpdateBar() {
    if (!m_bar.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int total = TotalHeight();
    // At the last position the text ends at the bottom edge: 500 pixels of entries in a 200-pixel
    // window allow 0 to 300. Text shorter than the window allows 0 alone.
    m_scroll = std::clamp(m_scroll, 0, std::max(0, total - client.Height()));
    // The range is inclusive, hence total - 1: with 0 to 499 and a page of 200 the thumb stops at
    // 300 too. SIF_DISABLENOSCROLL keeps the bar visible when nothing can scroll.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, std::max(0, total - 1),
                    static_cast<UINT>(std::max(0, static_cast<int>(client.Height()))), m_scroll, m_scroll};
    m_bar.SetScrollInfo(&info, TRUE);
    m_bar.EnableScrollBar(total > client.Height() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void CFloatInfoList::ScrollTo(int position) {
    const int before = m_scroll;
    // Callers may overshoot; UpdateBar brings the position into range, and comparing afterwards
    // saves a repaint when the list is already at its end.
    m_scroll = position;
    UpdateBar();
    if (m_scroll != before) Invalidate(FALSE);
}

void CFloatInfoList::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_bar.GetSafeHwnd()) m_bar.MoveWindow(cx - kBarWidth, 0, kBarWidth, cy);
    // A new width wraps the texts differently, so the heights come first and UpdateBar then limits
    // the offset by the new total.
    Remeasure();
    UpdateBar();
    Invalidate(FALSE);
}

void CFloatInfoList::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    client.right -= kBarWidth;
    // The empty rest below the last entry has the entries' colour.
    dc.FillSolidRect(&client, kBackColor);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    int y = -m_scroll;
    for (const Item& item : m_items) {
        if (y >= client.bottom) break;
        // Entries wholly above the window are not drawn but still advance y.
        if (y + item.height > 0) {
            const std::string text = item.firstLine + item.body;
            CRect r(kTextLeft, y, client.right, y + item.height);
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK);
        }
        y += item.height;
    }
    dc.SelectObject(old);
}

int CFloatInfoList::ItemFromPoint(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    if (point.x < 0 || point.x >= client.right - kBarWidth || point.y < 0) return -1;
    int y = -m_scroll;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The lower edge belongs to the next entry: with heights 30 and 20 and an offset of 10, y
        // = 19 is entry 0 and y = 20 is entry 1.
        if (point.y >= y && point.y < y + m_items[i].height) return static_cast<int>(i);
        y += m_items[i].height;
    }
    return -1;
}

void CFloatInfoList::OnLButtonDown(UINT, CPoint point) {
    const int index = ItemFromPoint(point);
    // The index fits the present content: each entry dropped at the limit lowers the others by
    // one.
    if (index >= 0 && m_items[static_cast<size_t>(index)].entry.more == 1 && onOpen) onOpen(index);
}

BOOL CFloatInfoList::OnMouseWheel(UINT, short delta, CPoint) {
    // One wheel notch is 120: a delta of 240 moves 72 pixels up, -120 moves 36 down.
    ScrollTo(m_scroll - delta / 120 * kWheelStep);
    return TRUE;
}

void CFloatInfoList::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    CRect client;
    GetClientRect(&client);
    switch (code) {
    case SB_LINEUP: ScrollTo(m_scroll - 12); break;
    case SB_LINEDOWN: ScrollTo(m_scroll + 12); break;
    case SB_PAGEUP: ScrollTo(m_scroll - client.Height()); break;
    case SB_PAGEDOWN: ScrollTo(m_scroll + client.Height()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(static_cast<int>(pos)); break;
    case SB_TOP: ScrollTo(0); break;
    // The total lies past the last position; UpdateBar cuts it back.
    case SB_BOTTOM: ScrollTo(TotalHeight()); break;
    default: break;
    }
}

BOOL CFloatInfoList::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Over the scroll bar, a child window, wnd is the bar and the base class chooses the cursor.
    if (wnd != this) return CWnd::OnSetCursor(wnd, hitTest, message);
    // The message carries no position, so it is read from the system and converted to client
    // coordinates.
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const int index = ItemFromPoint(CPoint(p.x, p.y));
    const bool more = index >= 0 && m_items[static_cast<size_t>(index)].entry.more == 1;
    ::SetCursor(more ? AfxGetApp()->LoadCursor(kHandCursor) : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
