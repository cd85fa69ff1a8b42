/*
 * Lets the user pick one block category, or all block stocks, in a modal list. OnInitDialog puts
 * the fixed entry first and then the categories read from the system and user block lists. 确定 and
 * a double-click both end in OnOK, which copies the selected text to m_strResult and closes. The
 * caller reads that member once the dialog has ended with IDOK.
 */
#include "dialogs/blocks/BlockSubTypeSelect.h"

#include <vector>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kCategoryImage = 31;

const ResourceRegistrar s_blockSubTypeSelectTemplate([] {
    using D = CBlockSubTypeSelect;
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "板块类型选择";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 227, 167};
    t.items = {
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {7, 7, 213, 132}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {113, 146, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {170, 146, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CBlockSubTypeSelect::CBlockSubTypeSelect(CWnd* owner, const char* caption)
    : CNuvBaseDialog(IDD, owner), m_strCaption(caption ? caption : "板块类型选择") {}

BOOL CBlockSubTypeSelect::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    m_list.SetImageStyle(16);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, client.Width() - 20);
    // This row does not depend on the environment, so the list has at least one row and selecting
    // row 0 below is valid even when no category can be read.
    m_list.InsertItem(0, "全部板块股", kCategoryImage);
    std::vector<CString> categories;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(nullptr, categories, BlockListPath(kSystemBlockList),
                                        BlockListPath(kUserBlockList));
    // Each category is appended at the current count, which keeps the order in which the names
    // were read.
    for (const CString& category : categories) m_list.InsertItem(m_list.GetItemCount(), category, kCategoryImage);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(0);
    return TRUE;
}

void CBlockSubTypeSelect::OnOK() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    // Without a selection the dialog stays open, so an IDOK result means that m_strResult was
    // taken from a row.
    if (item < 0) return;
    m_strResult = m_list.GetItemText(item, 0);
    EndDialog(IDOK);
}

LRESULT CBlockSubTypeSelect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A double-click in the list chooses as 确定 does.
    if (message == WM_LIST_NOTIFY && wParam == 0x203) {
        OnOK();
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
