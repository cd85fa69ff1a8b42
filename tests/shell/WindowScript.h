// Steps that drive the plug-in's modal windows from a thread timer while
// their loops run: each step waits for the first visible top-level window
// with its title; a step may also wait until its condition holds there.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"

class WindowScript {
public:
    using Step = std::function<void(HWND)>;
    using Condition = std::function<bool(HWND)>;
    WindowScript() {
        Steps().clear();
        m_timer = ::SetTimer(nullptr, 0, 10, &WindowScript::Tick);
    }
    ~WindowScript() {
        ::KillTimer(nullptr, m_timer);
        Steps().clear();
    }
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;

    void Then(const char* title, Step step) { Steps().push_back({title, nullptr, std::move(step)}); }
    // Runs the step once the condition holds on the window.
    void When(const char* title, Condition condition, Step step) {
        Steps().push_back({title, std::move(condition), std::move(step)});
    }
    static bool Done() { return Steps().empty(); }

private:
    struct Entry {
        CString title;
        Condition condition;
        Step step;
    };
    static std::deque<Entry>& Steps() {
        static std::deque<Entry> steps;
        return steps;
    }
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        static bool busy = false;  // a step's own modal loop ticks too
        if (busy || Steps().empty()) return;
        HWND window = ::FindWindow(nullptr, Steps().front().title);
        if (!window || !::IsWindowVisible(window)) return;
        if (Steps().front().condition && !Steps().front().condition(window)) return;
        Entry entry = std::move(Steps().front());
        Steps().pop_front();
        busy = true;
        entry.step(window);
        busy = false;
    }
    UINT_PTR m_timer = 0;
};

namespace script {

inline void Click(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// A click that opens a modal window: posted, so that the step ends first.
inline void Press(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
inline void SetText(HWND dialog, int id, const char* text) { ::SetWindowText(::GetDlgItem(dialog, id), text); }
inline CString Text(HWND dialog, int id) {
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof buffer);
    return buffer;
}
inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }
inline void Check(HWND dialog, int id, bool on) {
    ::SendMessage(::GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
inline CListCtrl* ListOf(HWND dialog, int id) {
    return dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
}
// The list's rows, each a vector of its cells.
inline std::vector<std::vector<std::string>> Rows(HWND dialog, int id, int columns) {
    std::vector<std::vector<std::string>> rows;
    CListCtrl* list = ListOf(dialog, id);
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        rows.emplace_back();
        for (int c = 0; c < columns; ++c) rows.back().emplace_back(list->GetItemText(i, c).GetString());
    }
    return rows;
}
// Chooses the combo box item whose text starts with the prefix, as the user
// would (the dialog is told the change); false when there is none.
inline bool Choose(HWND dialog, int id, const char* prefix) {
    auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        if (text.Find(prefix) != 0) continue;
        combo->SetCurSel(i);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        return true;
    }
    return false;
}
// Chooses a tab as a click on it would.
inline void ChooseTab(HWND dialog, int id, int tab) {
    auto* tabs = dynamic_cast<CTabCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
    if (!tabs) return;
    tabs->SetCurSel(tab);
    NMHDR header{::GetDlgItem(dialog, id), static_cast<UINT_PTR>(id), static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessage(dialog, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

}  // namespace script
