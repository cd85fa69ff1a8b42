// CKeyboardSet ("自定义键盘", page 30851 of the settings sheet): which
// shortcut-key table of the Keyboard folder is the page style's, the table's
// entries (action, key, keyboard-wizard text), and saving, deleting or
// copying table files. The rows point at the table's own entries.
#pragma once

#include "dialogs/settings/VqPropertyPageBase.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CKeyboardSet : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30851,
        IDC_TABLES = 10219,
        IDC_SAVE = 10060,
        IDC_DELETE = 10057,
        IDC_SAVE_AS = 10213,
        IDC_LIST_LABEL = 10181,
        IDC_LIST = 10158,
        IDC_SET_KEY = 10070,
    };

    explicit CKeyboardSet(CWnd* parent);
    ~CKeyboardSet() override;
    // The page while its window exists (one settings sheet at a time).
    static CKeyboardSet* Shown();

    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox& Tables() { return m_tables; }
    CListCtrl& List() { return m_list; }

    void OnSelectTable();
    void OnSetKey();
    // FALSE when nothing was saved (no name given, or the name refused).
    BOOL OnSave();
    void OnSaveClicked();
    void OnSaveAs();
    void OnDelete();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Asks for a new table name; empty when cancelled or refused.
    CString AskName();
    // Adds the name to the combo and selects it; FALSE when it cannot be added.
    BOOL AddAndSelect(const CString& name);
    // The name becomes the style's table, the listed entries enter the maps
    // and the table is written to its file.
    BOOL SaveAs(const CString& name);
    void FillList();

    CComboBox m_tables;
    CListCtrl m_list;
    CImageList m_images;
};

// The table's entries as rows of a settings list (the nine default entries
// first made when the table has none): name, key text, keyboard-wizard text,
// each row's data its entry.
void FillDefaultHotKeys(CListCtrl& list);
// The entries behind the list's rows into the maps, top to bottom.
void RegisterListedHotKeys(CListCtrl& list);
