// The favourites and history window of the browser page: 收藏 lists the
// favourites folder's tree, 历史 the browser's address history; choosing a
// shortcut or an entry opens its address in the browser page ("Compile Drag
// Data" 4107 to the active page frame). 整理收藏 and IE设置 go to the
// browser page that opened the window. One window for the process; its
// place is kept in the profile section "Favorite".
#pragma once

#include "controls/NuvBaseDialog.h"
#include "info/DirTreeCtrl.h"

// What the window asks of the browser page that opened it.
class IFavoritesOwner {
public:
    virtual ~IFavoritesOwner() = default;
    virtual void OrganizeFavorites(CWnd* window) = 0;
    virtual void ShowInternetOptions(CWnd* window) = 0;
};

class CVqDialogFavHis : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CVqDialogFavHis)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 145, IDC_TREE = 1015, IDC_FAVORITES = 10274, IDC_HISTORY = 10275, IDC_OPTIONS = 10276,
                  IDC_ORGANIZE = 10277 };

    CVqDialogFavHis(CWnd* parent, CVqDialogFavHis** instance);

    void SetFavoritesFolder(const CString& folder) { m_folder = folder; }
    const CString& GetFavoritesFolder() const { return m_folder; }
    CVqDirTreeCtrl& Tree() { return m_tree; }

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    afx_msg void OnFavorites();
    afx_msg void OnHistory();
    afx_msg void OnOrganize();
    afx_msg void OnOptions();
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    // The address to the active page frame's browser page (cut to 255
    // bytes); nothing without a page frame.
    static void SendAddress(const CString& address);

    // The window of the process, or null.
    static CVqDialogFavHis*& Instance();

private:
    CWnd* m_creator = nullptr;
    CString m_folder;
    CVqDirTreeCtrl m_tree;
};

// Shows the process's favourites and history window (made on first use)
// for the browser page.
void ShowFavoritesWindow(CWnd* page, const CString& favoritesFolder);
