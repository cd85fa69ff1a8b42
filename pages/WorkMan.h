// The workspace manager dialog: all workspaces of WindowTab.ini on the left,
// the pages of the one shown on the right; adding, renaming and deleting
// workspaces, adding registered pages from a menu, renaming (through the
// page registry), removing and reordering pages, and opening a workspace
// through the page-tab manager. Every change is written at once.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "pages/WorkspaceFile.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CMenu;
struct NMHDR;

class CWorkMan : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CWorkMan)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 406,
        IDC_GROUPS = 1184,
        IDC_PAGES = 1145,
        IDC_ADD_WORKSPACE = 10071,
        IDC_DELETE_WORKSPACE = 10065,
        IDC_RENAME_WORKSPACE = 10066,
        IDC_ADD_PAGE = 10070,
        IDC_DELETE_PAGE = 10064,
        IDC_RENAME_PAGE = 10067,
        IDC_MOVE_UP = 10068,
        IDC_MOVE_DOWN = 10069,
        IDC_SHOW_AT_START = 1001,
    };
    static constexpr UINT kImageBitmap = 10195;
    // Pages per column of the add-page menu.
    static constexpr int kMenuColumnPages = 20;

    explicit CWorkMan(CWnd* pParent = nullptr, const char* workspaceFile = "");
    ~CWorkMan() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Inserts text with the image at the index (-1: at the end); the new
    // row, -1 without the list.
    int InsertListItem(const char* text, int image, CListCtrl* list, int index);
    void FillPageList(const char* workspace);
    void SaveGroupOrder();

    void OnAddWorkspace();
    void OnDeleteWorkspace();
    void OnRenameWorkspace();
    void OnAddPage();
    void OnDeletePage();
    void OnRenamePage();
    void OnMovePageUp();
    void OnMovePageDown();
    void OnOpenWorkspace();
    void OnShowAtStart() {}

    // The add-page menu: the registry's pages shown in the main menu, a new
    // column every 20 registry positions; fills the pages each id stands for.
    void BuildPageMenu(CMenu& menu, std::vector<CString>& pages);
    // How the chosen command of the add-page menu is picked (the popup at
    // the cursor by default; tests answer it).
    virtual UINT ChooseFromMenu(CMenu& menu);

    CListCtrl m_listGroups;
    CListCtrl m_listPages;
    CImageList m_imageList;

protected:
    void OnGroupItemChanged(NMHDR* header, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnGroupLabelEdited(NMHDR* header, LRESULT* result);
    void OnPageLabelEdited(NMHDR* header, LRESULT* result);

private:
    CString m_filePath;
    CWorkspaceFile m_file;  // made when the dialog opens
    int SelectedRow(const CListCtrl& list) const;
    CString SelectedWorkspace() const;
    void SelectRow(CListCtrl& list, int row);
    void InitListColumn(CListCtrl& list);
    void MovePage(int step);
};
