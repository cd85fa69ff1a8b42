/*
 * Collects typed characters in a small popup, looks up what matches them and sends the chosen
 * entry to the window it was opened over. Each change of the text goes through Refill, which
 * replaces the matches and puts the selection on the first. Choose copies what it needs from the
 * match, closes the popup and then sends a message. A timer keeps the popup at its target's corner
 * or closes it. One instance serves the process and is hidden between uses, not destroyed.
 */
#include "plugins/Comp/KeyboardWizard.h"

#include <algorithm>
#include <cstring>

#include "platform/GdiObjects.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "plugins/Comp/FormulaHostLink.h"

namespace {

constexpr WPARAM kSelectStock = 4096;
constexpr WPARAM kSelectPage = 4106;
constexpr WPARAM kShowFormula = 4098;
constexpr UINT kTechnicalAnalysis = 30012;
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kEdge = RGB(128, 128, 128);
constexpr COLORREF kText = RGB(255, 255, 0);
constexpr COLORREF kRow = RGB(192, 192, 192);
constexpr COLORREF kSelected = RGB(0, 0, 160);

// Fixed-size fields may be full and so have no terminating zero; then the whole field is the text.
std::string FieldText(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return std::string(field, zero ? static_cast<const char*>(zero) - field : size);
}

// A stored handle may outlive its window, so it is checked each time before it is turned into an
// object.
CWnd* LiveWindow(HWND h) { return ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr; }

UINT CompileDragMessage() {
    static const UINT message = RegisterWindowMessage("Compile Drag Data");
    return message;
}

// The library's indicators, in library order.
std::vector<WizardList::Indicator> LibraryIndicators() {
    std::vector<WizardList::Indicator> indicators;
    FormulaHostLink& link = FormulaHostLink::Get();
    // Without a host the list stays empty, so the wizard can still search its other entries.
    if (!link.Host()) return indicators;
    for (void* value : link.List(1))
        if (CExpression* formula = link.FormulaOf(value))
            indicators.push_back({value, formula->GetName().GetString(), formula->GetDescribe().GetString()});
    return indicators;
}

// A chosen indicator goes to the frame's pages; when none of them shows
// indicators (the board, the intraday page), the frame opens the K-line of
// its stock and the K-line in front takes it.
void ApplyIndicator(HWND target, void* formula) {
    if (!::IsWindow(target) || !formula) return;
    const LPARAM data = reinterpret_cast<LPARAM>(formula);
    // A nonzero answer means a page took the formula, and nothing more is opened.
    if (::SendMessage(target, CompileDragMessage(), kShowFormula, data)) return;
    ::SendMessage(target, WM_COMMAND, kTechnicalAnalysis, 0);
    HWND main = FormulaHostLink::Get().MainWindow();
    if (::IsWindow(main)) ::SendMessage(main, CompileDragMessage(), kShowFormula, data);
}

}  // namespace

CPoint WizardPosition(const CRect& target, const CRect& workArea, int w, int h) {
    // The wanted place has the popup's lower right corner on the target's: with right at 1000 and
    // w at 240, x is 760.
    int x = target.right - w;
    int y = target.bottom - h;
    // The right limit is applied first and the left last, so a popup wider than the work area
    // keeps its left edge visible. With a work area ending at 900, the 760 above becomes 660.
    x = std::max(static_cast<int>(workArea.left), std::min(x, static_cast<int>(workArea.right) - w));
    y = std::max(static_cast<int>(workArea.top), std::min(y, static_cast<int>(workArea.bottom) - h));
    return CPoint(x, y);
}

namespace {
CKeyboardWizardWnd* g_wizard = nullptr;
}  // namespace

CKeyboardWizardWnd* CKeyboardWizardWnd::Instance() {
    if (!g_wizard) g_wizard = new CKeyboardWizardWnd;
    return g_wizard;
}

void CKeyboardWizardWnd::DestroyInstance() {
    if (!g_wizard) return;
    // Closing first hands the focus back to the page it came from.
    g_wizard->Close();
    // Close leaves the window hidden, so it still has to be destroyed before the object is
    // deleted.
    if (g_wizard->GetSafeHwnd()) g_wizard->DestroyWindow();
    delete g_wizard;
    g_wizard = nullptr;
}

WizardList& CKeyboardWizardWnd::Lists() {
    // The lists are made and given their indicator source once, on the first call.
    static WizardList lists = [] {
        WizardList made;
        made.SetIndicatorSource(LibraryIndicators);
        return made;
    }();
    return lists;
}

CWnd* CKeyboardWizardWnd::Open(const WizardWindowRecord& where, const std::string& text) {
    const HWND target = HwndFromHandle(where.window);
    // A key that reached the page while the wizard is open for it (typed
    // before the display gave the wizard the keys) adds to the text.
    if (GetSafeHwnd() && IsWindowVisible() && where.window == m_target && text.size() == 1) {
        // Going through OnChar applies the same character and length limits as a key typed in the
        // popup itself.
        OnChar(static_cast<unsigned char>(text[0]), 1, 0);
        SetForegroundWindow();
        SetFocus();
        return this;
    }
    m_target = where.window;
    m_text = text.substr(0, kMaxText);
    // The window the keys came through gets the focus back on closing.
    HWND focus = ::GetFocus();
    // When the popup already has the focus, the window remembered earlier is kept; otherwise
    // closing would hand the focus to the popup itself. If no window of this thread has the focus,
    // the target is used.
    if (!GetSafeHwnd() || focus != m_hWnd) m_return = focus && focus != m_hWnd ? focus : target;
    CRect rect(where.left, where.top, where.right, where.bottom);
    // The live position wins over the one in the record, which is used when the target is not a
    // window.
    if (::IsWindow(target)) ::GetWindowRect(target, &rect);
    // FollowTarget compares with this size and closes the popup when it differs.
    m_targetSize = rect.Size();
    // The window is made without WS_VISIBLE at 0,0, so Place can move it before it is first seen.
    if (!GetSafeHwnd()) {
        if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "键盘精灵", WS_POPUP | WS_BORDER, 0, 0, kWidth,
                      kHeight, nullptr, nullptr))
            return nullptr;
    }
    Place();
    Refill();
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    SetFocus();
    SetTimer(kFollowTimer, kFollowMs, nullptr);
    return this;
}

void CKeyboardWizardWnd::Place() {
    const HWND target = HwndFromHandle(m_target);
    if (!::IsWindow(target)) return;
    CRect rect;
    ::GetWindowRect(target, &rect);
    CRect work(0, 0, 0, 0);
    // If the work area cannot be read, the target's own rectangle serves as the limit.
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || work.IsRectEmpty()) work = rect;
    const CPoint at = WizardPosition(rect, work, kWidth, kHeight);
    CRect now;
    GetWindowRect(&now);
    // FollowTarget comes here on every timer tick, so an unmoved popup is left alone and not
    // repainted.
    if (now.left != at.x || now.top != at.y || now.Width() != kWidth || now.Height() != kHeight)
        MoveWindow(at.x, at.y, kWidth, kHeight, TRUE);
}

void CKeyboardWizardWnd::FollowTarget() {
    if (!GetSafeHwnd()) return;
    if (!IsWindowVisible()) {
        KillTimer(kFollowTimer);  // hidden by someone else: nothing to follow
        return;
    }
    const HWND target = HwndFromHandle(m_target);
    CWnd* page = LiveWindow(m_return);
    // Either window going or being hidden ends the input, as the choice or the focus would have
    // nowhere to go.
    if (!::IsWindow(target) || !::IsWindowVisible(target) || (m_return && (!page || !page->IsWindowVisible())))
        return Close();
    CRect rect;
    ::GetWindowRect(target, &rect);
    if (rect.Size() != m_targetSize) return Close();
    Place();
}

void CKeyboardWizardWnd::OnTimer(UINT_PTR id) {
    if (id == kFollowTimer) FollowTarget();
}

void CKeyboardWizardWnd::Close() {
    m_text.clear();
    m_matches.clear();
    m_selection = -1;
    if (!GetSafeHwnd()) return;
    KillTimer(kFollowTimer);
    // Has to be read before hiding, because hiding the window can take the focus from it.
    const bool hadFocus = ::GetFocus() == m_hWnd;
    ShowWindow(SW_HIDE);
    // The keys go back where they came from.
    CWnd* back = LiveWindow(m_return);
    // If the remembered window is gone or hidden, the target gets the focus in its place.
    if (!back || !back->IsWindowVisible()) back = LiveWindow(HwndFromHandle(m_target));
    m_return = nullptr;
    // When the user has already moved to another window, the focus is not pulled back from there.
    if (hadFocus && back && back->IsWindowVisible()) {
        back->GetTopLevelParent()->SetActiveWindow();
        back->SetFocus();
    }
}

void CKeyboardWizardWnd::Refill() {
    // At most 200 matches are asked for; the selection restarts at the top, or at -1 when nothing
    // matches.
    m_matches = Lists().Find(m_text, 200);
    m_selection = m_matches.empty() ? -1 : 0;
    if (GetSafeHwnd()) Invalidate();
}

void CKeyboardWizardWnd::OnChar(UINT ch, UINT, UINT) {
    if (ch == VK_BACK) {
        if (!m_text.empty()) m_text.pop_back();
        // Deleting the last character ends the input just as Esc does.
        if (m_text.empty()) return Close();
        return Refill();
    }
    // Printable ASCII is taken; control characters such as Enter and Esc stop here, as OnKeyDown
    // deals with them.
    if (ch < 0x20 || ch > 0x7E || m_text.size() >= kMaxText) return;
    m_text.push_back(static_cast<char>(ch));
    Refill();
}

void CKeyboardWizardWnd::OnKeyDown(UINT key, UINT, UINT) {
    const int count = static_cast<int>(m_matches.size());
    switch (key) {
    case VK_ESCAPE:
        Close();
        break;
    case VK_RETURN:
        Choose();
        break;
    case VK_UP:
        // Wraps at the top: with 5 matches, 0 goes to 4 and 3 goes to 2. The test on count keeps
        // -1 for an empty list.
        if (count) m_selection = (m_selection <= 0 ? count : m_selection) - 1;
        Invalidate();
        break;
    case VK_DOWN:
        // Wraps at the bottom: with 5 matches, 4 goes to 0. The test on count also prevents a
        // remainder by zero.
        if (count) m_selection = (m_selection + 1) % count;
        Invalidate();
        break;
    default:
        break;
    }
}

void CKeyboardWizardWnd::OnLButtonDblClk(UINT, CPoint point) {
    const int row = point.y / kRowHeight - 1;
    if (row < 0 || row >= static_cast<int>(m_matches.size())) return;
    m_selection = row;
    Choose();
}

void CKeyboardWizardWnd::Choose() {
    // Starts zeroed, so the code stays empty unless a stock is chosen and the text ends in a zero.
    WizardSelection selection{};
    WPARAM code = kSelectStock;
    const WizardList::Match* match =
        m_selection >= 0 && m_selection < static_cast<int>(m_matches.size()) ? &m_matches[m_selection] : nullptr;
    // With no match at all, the typed text itself is sent under the stock code.
    std::string text = m_text;
    if (match && match->kind == WizardList::Kind::Page) {
        code = kSelectPage;
        text = match->pageName;
    } else if (match && match->kind == WizardList::Kind::Indicator) {
        const HWND target = HwndFromHandle(m_target);
        // The value is copied before Close, which clears m_matches and leaves match pointing at
        // nothing.
        void* formula = match->formula;
        Close();
        ApplyIndicator(target, formula);
        return;
    } else if (match && match->kind == WizardList::Kind::Number) {
        text = match->hotKey;  // the number, as if typed alone
    } else if (match) {
        std::memcpy(selection.code, &match->stock.m_code, sizeof selection.code);
    }
    // One byte is left for the terminating zero; a longer text is cut. This too has to come before
    // Close, while the match is still valid.
    std::memcpy(selection.text, text.data(), std::min(text.size(), sizeof selection.text - 1));
    const HWND target = HwndFromHandle(m_target);
    // The popup closes before the message is sent, so the focus is back before the target acts on
    // the choice. SendMessage waits for the answer, which keeps the local record alive long
    // enough.
    Close();
    if (::IsWindow(target)) ::SendMessage(target, CompileDragMessage(), code, reinterpret_cast<LPARAM>(&selection));
}

void CKeyboardWizardWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBack);
    CFont font;
    LOGFONT lf = MakeLogFont("宋体", 14);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kText);
    CRect line(4, 0, client.right - 4, kRowHeight);
    dc.DrawText(CString(m_text.c_str()), &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    dc.FillSolidRect(0, kRowHeight, client.right, 1, kEdge);
    // Scrolls just far enough to keep the selection in view: with 12 rows and selection 14 the
    // first match drawn is 3, the last 14.
    const int first = std::max(0, m_selection - kRows + 1);
    for (int i = first; i < static_cast<int>(m_matches.size()) && i - first < kRows; ++i) {
        const WizardList::Match& m = m_matches[i];
        // Row 0 is the typed text, and the extra pixel leaves room for the line under it: the
        // first match starts at y 19.
        CRect row(0, (i - first + 1) * kRowHeight + 1, client.right, (i - first + 2) * kRowHeight + 1);
        if (i == m_selection) dc.FillSolidRect(&row, kSelected);
        dc.SetTextColor(kRow);
        const bool stock = m.kind == WizardList::Kind::Stock;
        const std::string left = stock ? FieldText(m.stock.m_code.m_szCode, 6) : m.hotKey;
        const std::string right = stock ? FieldText(m.stock.m_szName, sizeof m.stock.m_szName) : m.pageName;
        CRect a(row.left + 4, row.top, row.left + 90, row.bottom);
        CRect b(row.left + 90, row.top, row.right - 4, row.bottom);
        dc.DrawText(CString(left.c_str()), &a, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        dc.DrawText(CString(right.c_str()), &b, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    // The font is destroyed before dc, so it must be deselected first.
    dc.SelectObject(old);
}
