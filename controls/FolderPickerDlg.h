// The folder picker: the shell's folder tree and the chosen path shown in a
// read-only field; OK hands that path to the caller's text.
#pragma once

#include <memory>

#include "controls/FolderTree.h"
#include "platform/ui/Dialog.h"

class CFolderPickerDlg : public CDialog {
public:
    enum { IDD = 26114, IDC_FOLDER_TREE = 26115, IDC_FOLDER_PATH = 26116, IDC_NEW_FOLDER = 26117 };

    // result may be null; it receives the shown path on OK only.
    CFolderPickerDlg(CWnd* parent, CString* result);
    ~CFolderPickerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    const CString& GetCurrentPath() const { return m_strPath; }
    CTreeCtrl* GetTree() const { return m_pTree; }

protected:
    void OnTreeExpanding(NMHDR* header, LRESULT* result);
    void OnTreeRightClick(NMHDR* header, LRESULT* result);
    void OnTreeDeleteItem(NMHDR* header, LRESULT* result);
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnNewFolder() {}
    DECLARE_MESSAGE_MAP()

private:
    CString m_strPath;
    CTreeCtrl* m_pTree = nullptr;
    CString* m_pResult;
    std::unique_ptr<CFolderTree> m_folders;
};
