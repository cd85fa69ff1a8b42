#include "plugins/Comp/KeyboardWizard.h"

#include <algorithm>
#include <cstring>

#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"

namespace {

constexpr WPARAM kSelectStock = 4096;
constexpr WPARAM kSelectPage = 4106;
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kEdge = RGB(128, 128, 128);
constexpr COLORREF kText = RGB(255, 255, 0);
constexpr COLORREF kRow = RGB(192, 192, 192);
constexpr COLORREF kSelected = RGB(0, 0, 160);

std::string FieldText(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return std::string(field, zero ? static_cast<const char*>(zero) - field : size);
}

}  // namespace

CKeyboardWizardWnd* CKeyboardWizardWnd::Instance() {
    static CKeyboardWizardWnd* window = new CKeyboardWizardWnd;
    return window;
}

WizardList& CKeyboardWizardWnd::Lists() {
    static WizardList lists;
    return lists;
}

CWnd* CKeyboardWizardWnd::Open(const WizardWindowRecord& where, const std::string& text) {
    m_target = where.window;
    m_text = text.substr(0, kMaxText);
    const int height = kRowHeight * (kRows + 1) + 4;
    // Below the rectangle, at its right edge.
    const int x = std::max(0, where.right - kWidth);
    const int y = where.top;
    if (!GetSafeHwnd()) {
        if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "键盘精灵", WS_POPUP | WS_BORDER, x, y, kWidth,
                      height, nullptr, nullptr))
            return nullptr;
    } else {
        MoveWindow(x, y, kWidth, height, FALSE);
    }
    Refill();
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    SetFocus();
    return this;
}

void CKeyboardWizardWnd::Close() {
    if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

void CKeyboardWizardWnd::Refill() {
    m_matches = Lists().Find(m_text, 200);
    m_selection = m_matches.empty() ? -1 : 0;
    if (GetSafeHwnd()) Invalidate();
}

void CKeyboardWizardWnd::OnChar(UINT ch, UINT, UINT) {
    if (ch == VK_BACK) {
        if (!m_text.empty()) m_text.pop_back();
        if (m_text.empty()) return Close();
        return Refill();
    }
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
        if (count) m_selection = (m_selection <= 0 ? count : m_selection) - 1;
        Invalidate();
        break;
    case VK_DOWN:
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
    WizardSelection selection{};
    WPARAM code = kSelectStock;
    const WizardList::Match* match =
        m_selection >= 0 && m_selection < static_cast<int>(m_matches.size()) ? &m_matches[m_selection] : nullptr;
    std::string text = m_text;
    if (match && match->page) {
        code = kSelectPage;
        text = match->pageName;
    } else if (match) {
        std::memcpy(selection.code, &match->stock.m_code, sizeof selection.code);
    }
    std::memcpy(selection.text, text.data(), std::min(text.size(), sizeof selection.text - 1));
    Close();
    m_text.clear();
    m_matches.clear();
    static const UINT message = RegisterWindowMessage("Compile Drag Data");
    const HWND target = HwndFromHandle(m_target);
    if (::IsWindow(target)) ::SendMessage(target, message, code, reinterpret_cast<LPARAM>(&selection));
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
    const int first = std::max(0, m_selection - kRows + 1);
    for (int i = first; i < static_cast<int>(m_matches.size()) && i - first < kRows; ++i) {
        const WizardList::Match& m = m_matches[i];
        CRect row(0, (i - first + 1) * kRowHeight + 1, client.right, (i - first + 2) * kRowHeight + 1);
        if (i == m_selection) dc.FillSolidRect(&row, kSelected);
        dc.SetTextColor(kRow);
        const std::string left = m.page ? m.hotKey : FieldText(m.stock.m_code.m_szCode, 6);
        const std::string right = m.page ? m.pageName : FieldText(m.stock.m_szName, sizeof m.stock.m_szName);
        CRect a(row.left + 4, row.top, row.left + 90, row.bottom);
        CRect b(row.left + 90, row.top, row.right - 4, row.bottom);
        dc.DrawText(CString(left.c_str()), &a, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        dc.DrawText(CString(right.c_str()), &b, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    dc.SelectObject(old);
}
