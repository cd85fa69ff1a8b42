/*
 * Keeps the check state in the items of the QListWidget behind the list box, so there is no second
 * list to hold in step. LineOf finds an item and gives null for a bad index or a missing widget,
 * which GetCheck and SetCheck turn into 0 and FALSE.
 */
#include "platform/ui/CheckListBox.h"

#include <QListWidget>

#include "platform/ui/detail/UiPrivate.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {
QListWidgetItem* LineOf(const CWnd* box, int index) {
    auto* list = qobject_cast<QListWidget*>(box && box->Impl() ? box->Impl()->widget.data() : nullptr);
    return list && index >= 0 && index < list->count() ? list->item(index) : nullptr;
}

void MakeCheckable(QListWidgetItem* line) {
    // A line that already has its box is left alone, because going on would untick it.
    if (!line || (line->flags() & Qt::ItemIsUserCheckable)) return;
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(Qt::Unchecked);
}
}  // namespace

CCheckListBox::CCheckListBox() = default;
CCheckListBox::~CCheckListBox() = default;

int CCheckListBox::GetCheck(int nIndex) const {
    const QListWidgetItem* line = LineOf(this, nIndex);
    return line && line->checkState() == Qt::Checked ? 1 : 0;
}

BOOL CCheckListBox::SetCheck(int nIndex, int nCheck) {
    QListWidgetItem* line = LineOf(this, nIndex);
    if (!line) return FALSE;
    MakeCheckable(line);
    line->setCheckState(nCheck ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

LRESULT CCheckListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class goes first, since its result is the index where the line landed, which
    // sorting may have moved. A negative result means no line was added.
    const LRESULT result = CListBox::DefWindowProc(message, wParam, lParam);
    // Every new line gets its box, whoever added it.
    if ((message == LB_ADDSTRING || message == LB_INSERTSTRING) && result >= 0)
        MakeCheckable(LineOf(this, static_cast<int>(result)));
    return result;
}
