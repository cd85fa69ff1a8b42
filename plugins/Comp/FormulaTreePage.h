// CFormulaTreePage: the library as a tree (types, groups, formulas) inside a
// window of the program (a tool bar's or dialog bar's page). A double click
// on a formula shows it on the active page.
#pragma once

#include <vector>

#include "platform/ui/TreeCtrl.h"
#include "platform/ui/Wnd.h"

class CFormulaTreePage : public CWnd {
public:
    enum : UINT { IDC_TREE = 3801 };

    // Made as a child filling the parent; null when it cannot be made.
    static CFormulaTreePage* Create(HWND parent);
    // Destroys every page the plug-in made (closing the plug-in).
    static void DestroyAll();
    // Fills every open page again (the library changed).
    static void RefillAll();

    // Fills the tree again from the library.
    void Refill();
    // The formula of a tree line, shown on the active page; false when the
    // line is not a formula.
    bool Show(HTREEITEM item);
    CTreeCtrl& Tree() { return m_tree; }

    void OnSize(UINT type, int cx, int cy) override;
    // The host treats the page as its tree: colours and the font go to it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

private:
    CTreeCtrl m_tree;
    std::vector<void*> m_values;
};
