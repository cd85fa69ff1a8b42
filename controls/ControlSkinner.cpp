#include "controls/ControlSkinner.h"

#include <new>

#include "controls/SkinButton.h"
#include "platform/ui/Controls.h"

CControlSkinner::CControlSkinner() = default;
// Buttons still held here (their window destroyed on its own, or never
// restored) are put back where the window lives, and freed.
CControlSkinner::~CControlSkinner() {
    while (!m_skinnedControls.empty()) RestoreControl(m_skinnedControls.begin()->first);
}

bool CControlSkinner::IsSkinnableButtonStyle(DWORD style) {
    // Owner-drawn, group boxes and flat buttons, check boxes, radio buttons
    // and three-state buttons keep their own look; push, default push and
    // user buttons are replaced.
    if (style & BS_FLAT) return false;
    switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_USERBUTTON: return true;
        default: return false;
    }
}

void CControlSkinner::SkinChildControls(HWND hParent) {
    CWnd* parent = CWnd::FromHandle(hParent);
    if (!parent) return;
    CWnd* next = nullptr;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = next) {
        next = child->GetWindow(GW_HWNDNEXT);
        HWND h = child->GetSafeHwnd();
        if (!(child->GetStyle() & WS_CHILD)) continue;
        char className[64] = {};
        ::GetClassName(h, className, sizeof className);
        if (CString(className).CompareNoCase("#32770") == 0) continue;
        SkinControl(h, className);
        // Subclassing leaves the sibling order as it was.
        if (CWnd* now = CWnd::FromHandle(h)) next = now->GetWindow(GW_HWNDNEXT);
    }
}

int CControlSkinner::SkinControl(HWND hWnd, LPCTSTR className) {
    // A control bound to an object (a member, or one skinned already) stays as it is.
    if (!hWnd || CWnd::FromHandlePermanent(hWnd) || !CWnd::FromHandle(hWnd) || m_skinnedControls.count(hWnd)) return 0;
    char buffer[64] = {};
    if (!className) {
        ::GetClassName(hWnd, buffer, sizeof buffer);
        className = buffer;
    }
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    if (CString(className).CompareNoCase("Button") != 0) return 0;
    if (!IsSkinnableButtonStyle(style)) return 0;
    auto* button = new (std::nothrow) CSkinButton;
    if (!button) return 0;
    if (!button->SubclassWindow(hWnd)) {
        delete button;
        return 0;
    }
    m_skinnedControls[hWnd] = button;
    button->BuildFaces(6, 8, 10, 0, 0);
    return 1;
}

void CControlSkinner::RestoreChildControls(HWND hParent) {
    if (m_skinnedControls.empty() || !hParent) return;
    CWnd* parent = CWnd::FromHandle(hParent);
    if (!parent) return;
    CWnd* next = nullptr;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = next) {
        HWND h = child->GetSafeHwnd();
        if (child->GetStyle() & WS_CHILD) RestoreControl(h);
        CWnd* now = CWnd::FromHandle(h);
        next = now ? now->GetWindow(GW_HWNDNEXT) : nullptr;
    }
}

int CControlSkinner::RestoreControl(HWND hWnd) {
    auto it = m_skinnedControls.find(hWnd);
    if (it == m_skinnedControls.end()) return 0;
    CSkinButton* button = it->second;
    button->UnsubclassWindow();
    m_skinnedControls.erase(it);
    delete button;
    return 1;
}
