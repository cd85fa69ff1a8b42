/*
 * Shows the formula library as a tree in a child window and sends a double-clicked formula to the
 * main window. Open pages are kept in one shared list, which lets a library change refill them and
 * a shutdown destroy them all. Refill builds the lines and, in step with them, a vector of library
 * values; a line's item data leads Show back to its value. A page enters the list once its window
 * exists and leaves it, deleting itself, when the window is gone.
 */
#include "plugins/Comp/FormulaTreePage.h"

#include <algorithm>

#include "plugins/Comp/FormulaHostLink.h"

namespace {

constexpr WPARAM kShowFormula = 4098;

std::vector<CFormulaTreePage*>& Pages() {
    static std::vector<CFormulaTreePage*> pages;
    return pages;
}

UINT CompileDragMessage() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

}  // namespace

CFormulaTreePage* CFormulaTreePage::Create(HWND parent) {
    if (!parent || !::IsWindow(parent)) return nullptr;
    CRect area;
    ::GetClientRect(parent, &area);
    auto* page = new CFormulaTreePage;
    if (!page->CreateEx(0, nullptr, "公式", WS_CHILD | WS_VISIBLE, area.left, area.top, area.Width(), area.Height(),
                        parent, nullptr)) {
        delete page;
        return nullptr;
    }
    // The tree is the page's child, so its rectangle starts at 0,0 whatever the position of the
    // page.
    CRect inside(0, 0, area.Width(), area.Height());
    page->m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                        inside, page, IDC_TREE);
    Pages().push_back(page);
    page->Refill();
    return page;
}

LRESULT CFormulaTreePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool treeLook = message == TVM_SETBKCOLOR || message == TVM_SETTEXTCOLOR || message == WM_SETFONT;
    // Until the tree has a window there is nothing to pass these on to, and the page handles them
    // itself.
    if (treeLook && m_tree.GetSafeHwnd()) return m_tree.SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFormulaTreePage::DestroyAll() {
    // Works on a copy because DestroyWindow leads to PostNcDestroy, which erases the page from the
    // shared list during the loop.
    const std::vector<CFormulaTreePage*> pages = Pages();
    for (CFormulaTreePage* page : pages)
        if (page->GetSafeHwnd()) page->DestroyWindow();
}

void CFormulaTreePage::RefillAll() {
    for (CFormulaTreePage* page : Pages())
        if (page->GetSafeHwnd()) page->Refill();
}

void CFormulaTreePage::PostNcDestroy() {
    auto& pages = Pages();
    // The pointer leaves the list before the object is deleted, so RefillAll cannot reach a dead
    // page.
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    delete this;
}

void CFormulaTreePage::Refill() {
    FormulaHostLink& link = FormulaHostLink::Get();
    // Lines and values are cleared together, as the item data of the old lines counts into the old
    // vector.
    m_tree.DeleteAllItems();
    m_values.clear();
    for (const FormulaTypeName& type : kFormulaTypes) {
        HTREEITEM top = m_tree.InsertItem(type.name);
        std::vector<std::pair<CString, HTREEITEM>> groups;
        for (void* value : link.List(type.type)) {
            CExpression* formula = link.FormulaOf(value);
            if (!formula) continue;
            HTREEITEM parent = top;
            if (!formula->m_strExtra.IsEmpty()) {
                auto found = std::find_if(groups.begin(), groups.end(),
                                          [&](const auto& g) { return g.first == formula->m_strExtra; });
                if (found == groups.end()) {
                    // A group line is made when its first formula turns up; later formulas with
                    // the same m_strExtra find it in groups.
                    groups.emplace_back(formula->m_strExtra, m_tree.InsertItem(formula->m_strExtra, top));
                    // emplace_back can move the vector's storage, so the iterator is taken anew.
                    found = groups.end() - 1;
                }
                parent = found->second;
            }
            HTREEITEM item = m_tree.InsertItem(formula->m_strName + " " + formula->m_strDescribe, parent);
            m_values.push_back(value);
            // The number stored is the position plus one: the first formula gets 1. Type and group
            // lines keep 0, which Show takes as no formula.
            m_tree.SetItemData(item, m_values.size());
        }
    }
}

bool CFormulaTreePage::Show(HTREEITEM item) {
    const size_t index = item ? static_cast<size_t>(m_tree.GetItemData(item)) : 0;
    if (index < 1 || index > m_values.size()) return false;
    HWND main = FormulaHostLink::Get().MainWindow();
    if (!main) return false;
    ::SendMessage(main, CompileDragMessage(), kShowFormula, reinterpret_cast<LPARAM>(m_values[index - 1]));
    return true;
}

void CFormulaTreePage::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A size message can come while the page is being created, before its tree exists.
    if (m_tree.GetSafeHwnd()) m_tree.MoveWindow(0, 0, cx, cy);
}

BOOL CFormulaTreePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TREE && header->code == NM_DBLCLK) {
        Show(m_tree.GetSelectedItem());
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}
