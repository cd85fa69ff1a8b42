/*
 * Shows the drawings of one figure as list rows and passes the user's commands back to that
 * figure. OnInitDialog attaches the list control and fills it; OnProperties and OnDelete then use
 * the selected row as an index into the figure's m_drawings, so rows and drawings must keep the
 * same order. The commands act on the figure at once, so there is no OK step. Without a figure or
 * a host they do nothing.
 */
#include "chart/drawing/DlgDrawLineList.h"

#include <algorithm>

#include "chart/drawing/DrawLineBase.h"
#include "chart/figures/UserDrawing.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDlgDrawLineList, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CDlgDrawLineList, CNuvBaseDialog)
    ON_COMMAND(CDlgDrawLineList::IDC_PROPERTIES, OnProperties)
    ON_COMMAND(CDlgDrawLineList::IDC_DELETE, OnDelete)
    ON_COMMAND(CDlgDrawLineList::IDC_DELETE_ALL, OnDeleteAll)
    ON_CONTROL(LBN_DBLCLK, CDlgDrawLineList::IDC_LIST, OnProperties)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

ResourceRegistrar s_dlgDrawLineListTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.id = CDlgDrawLineList::IDD;
    t.caption = "画线列表";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 150};
    // LBS_NOTIFY is what makes the list send LBN_DBLCLK, which the message map routes to
    // OnProperties; without it a double click would be silent.
    t.items.push_back(DialogItem("ListBox", CDlgDrawLineList::IDC_LIST, "",
                                 kShown | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED,
                                 {7, 7, 146, 136}));
    t.items.push_back(DialogItem("Button", CDlgDrawLineList::IDC_PROPERTIES, "属性...", kShown | BS_PUSHBUTTON,
                                 {160, 7, 53, 14}));
    t.items.push_back(DialogItem("Button", CDlgDrawLineList::IDC_DELETE, "删除", kShown | BS_PUSHBUTTON,
                                 {160, 27, 53, 14}));
    t.items.push_back(DialogItem("Button", CDlgDrawLineList::IDC_DELETE_ALL, "删除所有", kShown | BS_PUSHBUTTON,
                                 {160, 47, 53, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "关闭", kShown | BS_PUSHBUTTON, {160, 129, 53, 14}));
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

// Goes straight to CListBox and so skips CStyleListBox's own handling of a press, which leaves a
// click as plain selection.
void CDrawingListBox::OnLButtonDown(UINT nFlags, CPoint point) { CListBox::OnLButtonDown(nFlags, point); }

// Both pointers are kept, not owned, so the figure and the host must outlive the dialog.
CDlgDrawLineList::CDlgDrawLineList(CVqMinuteFigure* figure, CWnd* parent, CVqView* host)
    : CNuvBaseDialog(IDD, parent), m_pFigure(figure), m_pHost(host) {}

BOOL CDlgDrawLineList::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Must come before FillList, which returns early while m_list has no window.
    m_list.SubclassDlgItem(IDC_LIST, this);
    FillList();
    CenterWindow();
    return TRUE;
}

void CDlgDrawLineList::FillList() {
    if (!m_pFigure || !m_list.GetSafeHwnd()) return;
    int index = 0;
    for (CUserDrawing* drawing : m_pFigure->m_drawings) {
        if (!drawing) continue;
        ColorFontItem item;
        item.kind = 64;
        const auto* line = dynamic_cast<const CDrawLineBase*>(drawing);
        // A drawing that is not a CDrawLineBase has no pen to ask, so its row gets colour 0,
        // black.
        item.value = line ? line->GetPen().lopnColor : 0;
        item.caption = drawing->GetDisplayName();
        m_list.InsertStyleItem(index++, item);
    }
    // On an empty list this selects nothing; GetCurSel then gives -1 and the commands return
    // early.
    m_list.SetCurSel(0);
}

void CDlgDrawLineList::OnProperties() {
    if (!m_pFigure || !m_pHost) return;
    const int selected = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    if (selected < 0 || static_cast<size_t>(selected) >= m_pFigure->m_drawings.size()) return;
    // The last-but-one argument picks the action: 0 here for the properties, 2 in OnDelete for
    // deletion.
    m_pFigure->SetCurrentTool(m_pFigure->m_drawings[static_cast<size_t>(selected)], m_pHost, 0, 0);
    // The entries show the pens: the edited one may have a new colour.
    while (m_list.GetCount() > 0) m_list.DeleteStyleItem(0);
    // FillList only inserts, so the old rows had to go first or the list would show them twice. It
    // also selects row 0, which is why the user's row is selected again afterwards.
    FillList();
    if (selected < m_list.GetCount()) m_list.SetCurSel(selected);
}

void CDlgDrawLineList::OnDelete() {
    if (!m_pFigure || !m_pHost) return;
    const int selected = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    if (selected < 0 || static_cast<size_t>(selected) >= m_pFigure->m_drawings.size()) return;
    m_list.DeleteStyleItem(selected);
    // The row has already left the list, but m_drawings is still unchanged here, so the index
    // taken before still finds the drawing. Deleting row 4 of 5 leaves 4 rows, and min(4, 3) then
    // selects row 3, the new last one.
    m_pFigure->SetCurrentTool(m_pFigure->m_drawings[static_cast<size_t>(selected)], m_pHost, 2, 0);
    // The next entry takes the deleted one's place.
    if (m_list.GetCount() > 0) m_list.SetCurSel(std::min(selected, m_list.GetCount() - 1));
}

void CDlgDrawLineList::OnDeleteAll() {
    if (!m_pFigure || !m_pHost) return;
    // Only the rows depend on the list window; the figure's drawings are deleted below even when
    // there is none.
    if (m_list.GetSafeHwnd())
        while (m_list.GetCount() > 0) m_list.DeleteStyleItem(0);
    m_pFigure->DrawToolCommand(m_pHost, 3, 1);
    // Kept as the Delete key keeps a deletion: the file follows the figure.
    m_pFigure->SerializeDrawings(nullptr, 1);
}

void CDlgDrawLineList::OnLButtonDown(UINT nFlags, CPoint point) {
    CNuvBaseDialog::OnLButtonDown(nFlags, point);
    // Any point of the face drags the dialog like its caption.
    CPoint screen = point;
    // WM_NCLBUTTONDOWN carries screen coordinates, while the press arrives in client ones. The
    // casts keep the low 16 bits, so an x of -5 on a monitor left of the main one travels as
    // 0xFFFB and reads back as -5 when sign-extended.
    ClientToScreen(&screen);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}
