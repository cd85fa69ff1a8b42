/*
 * Registers the dialog template under IDD at static initialisation and runs the dialog round a
 * CFolderTree. OnInitDialog builds that helper over the tree control, and the notification
 * handlers pass the tree's messages on to it. A selection with a file-system path goes into
 * m_strPath and the path field. OnOK reads the field back into the caller's string, so the shown
 * text is what the caller gets.
 */
#include "controls/FolderPickerDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_folderPickerDlgTemplate([] {
    DialogTemplate t;
    t.id = CFolderPickerDlg::IDD;
    t.caption = "浏览文件夹";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 203, 197};
    // Positions are in dialog units, not pixels. The path field is disabled, so the user cannot
    // type in it and its text follows the selection.
    t.items = {
        DialogItem(WC_TREEVIEW, CFolderPickerDlg::IDC_FOLDER_TREE, "",
                   WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                   {7, 7, 187, 138}),
        DialogItem("Static", 0xFFFF, "文件夹:", WS_VISIBLE | SS_LEFT, {7, 155, 29, 8}),
        DialogItem("Edit", CFolderPickerDlg::IDC_FOLDER_PATH, "", WS_VISIBLE | WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL,
                   {40, 153, 154, 14}),
        DialogItem("Button", CFolderPickerDlg::IDC_NEW_FOLDER, "新建文件夹(&N)", WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON,
                   {8, 174, 65, 14}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {91, 174, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {144, 174, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BEGIN_MESSAGE_MAP(CFolderPickerDlg, CDialog)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_FOLDER_TREE, OnTreeExpanding)
    ON_NOTIFY(NM_RCLICK, IDC_FOLDER_TREE, OnTreeRightClick)
    ON_NOTIFY(TVN_DELETEITEM, IDC_FOLDER_TREE, OnTreeDeleteItem)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDER_TREE, OnTreeSelChanged)
    ON_BN_CLICKED(IDC_NEW_FOLDER, OnNewFolder)
END_MESSAGE_MAP()

CFolderPickerDlg::CFolderPickerDlg(CWnd* parent, CString* result) : CDialog(IDD, parent), m_pResult(result) {}
CFolderPickerDlg::~CFolderPickerDlg() = default;

BOOL CFolderPickerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pTree = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_FOLDER_TREE));
    // Without the tree control m_folders stays null, which is why each tree handler tests it.
    if (m_pTree) {
        // The helper must exist before FillFolderTree: filling expands and selects the first
        // folder, and the notifications this raises come back through the handlers below.
        m_folders = std::make_unique<CFolderTree>(m_pTree);
        m_folders->SetSystemImageList();
        m_folders->FillFolderTree();
    }
    return TRUE;
}

void CFolderPickerDlg::OnOK() {
    // A failed data exchange leaves the dialog open and the caller's string untouched.
    if (!UpdateData(TRUE)) return;
    if (m_pResult) GetDlgItemText(IDC_FOLDER_PATH, *m_pResult);
    EndDialog(IDOK);
}

void CFolderPickerDlg::OnTreeExpanding(NMHDR* header, LRESULT* result) {
    if (m_folders) m_folders->OnFolderExpanding(header);
    *result = 0;
}

void CFolderPickerDlg::OnTreeRightClick(NMHDR* header, LRESULT* result) {
    if (m_folders) m_folders->OnFolderRightClick(header);
    *result = 0;
}

void CFolderPickerDlg::OnTreeDeleteItem(NMHDR* header, LRESULT* result) {
    if (m_folders) m_folders->OnFolderDeleteItem(header);
    *result = 0;
}

void CFolderPickerDlg::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
    // For a selection without a file-system path, the field and m_strPath keep the last path
    // found.
    if (m_folders && m_folders->OnFolderSelChanged(header, m_strPath)) SetDlgItemText(IDC_FOLDER_PATH, m_strPath);
    *result = 0;
}
