/*
 * Keeps one copy of the handed-over colour table and a solid brush for each of its pairs, and
 * answers colour requests from them. Take fills both and sets m_has, which Answer and ColorLists
 * test before they do anything; Reset undoes all three. Controls that ask their parent for colours
 * get them through Answer's brush, while list and tree views are sent theirs by ColorLists.
 */
#include "plugins/Comp/ControlColors.h"

#include <cstring>

#include "platform/ui/Dc.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

// The pair that answers a colour request of that kind.
int SlotOf(UINT kind) {
    switch (kind) {
    case CTLCOLOR_STATIC: return kSharedColorStatic;
    case CTLCOLOR_EDIT: return kSharedColorEdit;
    case CTLCOLOR_LISTBOX: return kSharedColorListBox;
    case CTLCOLOR_SCROLLBAR: return kSharedColorScrollBar;
    case CTLCOLOR_BTN: return kSharedColorButton;
    default: return kSharedColorDialog;  // the dialog itself, message boxes
    }
}

}  // namespace

CControlColors& CControlColors::Get() {
    static CControlColors colors;
    return colors;
}

// The table's first four bytes hold its size. A mismatch is refused before m_table or a brush is
// touched, so earlier colours stay in use.
bool CControlColors::Take(const void* table) {
    if (!table) return false;
    uint32_t size = 0;
    std::memcpy(&size, table, sizeof size);
    if (size != sizeof(SharedColorTable)) return false;
    std::memcpy(static_cast<void*>(&m_table), table, sizeof m_table);
    for (int i = 0; i < kSharedColorPairCount; ++i) {
        CBrush& brush = m_brushes[static_cast<size_t>(i)];
        // A second table finds brushes still created from the first, and these go before the new
        // ones are made.
        if (brush.IsCreated()) brush.DeleteObject();
        brush.CreateSolidBrush(Pair(i).back);
    }
    m_has = true;
    return true;
}

CBrush* CControlColors::Answer(CDC* dc, UINT kind) {
    if (!m_has) return nullptr;
    const int slot = SlotOf(kind);
    if (dc) {
        dc->SetTextColor(Pair(slot).text);
        dc->SetBkColor(Pair(slot).back);
    }
    // The brush stays owned by this object, so the caller must not delete it.
    return &m_brushes[static_cast<size_t>(slot)];
}

// Walks direct children only and sets colours once; a list added later needs another call.
void CControlColors::ColorLists(CWnd* window) const {
    if (!m_has || !window) return;
    const SharedColorPair& list = Pair(kSharedColorListCtrl);
    const SharedColorPair& tree = Pair(kSharedColorTree);
    for (CWnd* child = window->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const CString kind = child->GetClassNameText();
        if (kind == WC_LISTVIEW) {
            child->SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(list.back));
            child->SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(list.back));
            child->SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(list.text));
        } else if (kind == WC_TREEVIEW) {
            child->SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(tree.back));
            child->SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(tree.text));
        }
    }
}

void CControlColors::Reset() {
    for (CBrush& brush : m_brushes)
        if (brush.IsCreated()) brush.DeleteObject();
    m_table = SharedColorTable{};
    m_has = false;
}
