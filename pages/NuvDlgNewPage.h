// The page dialog (template 10110 "新建页面"): names pages. Modes:
// 0 save the current page as a new page, 1 save it under another name,
// 2 open a saved page (and delete pages), 3 the page's properties.
// The caller fills m_record, m_nMode and m_strCaption, runs it modally and
// on IDOK takes m_record (its name is the name box's text).
//
// Refusals keep the dialog open with a message and the focus on the field
// at fault: an empty name, one of \ / : * " < > |, an empty hot key, a
// system page name, in mode 3 another existing page's name, in modes 0 and 1
// the name of a page that is open in a frame.
#pragma once

#include "app/PageRecord.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

class CNuvDlgNewPage : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CNuvDlgNewPage)
public:
    enum {
        IDD = 10110,
        IDC_NAME = 10269,
        IDC_HOTKEY = 10151,
        IDC_DESCRIPTION = 10268,
        IDC_DELETE = 3,
        IDC_ICON = 10272,
        IDC_NO_AUTOSAVE = 10131,
        IDC_FIXED_SIZE = 10132,
        IDC_TAB_NAME = 10368,
        IDC_TAB_LABEL = 10369,
    };
    enum Mode { kSavePage = 0, kSavePageAs = 1, kOpenPage = 2, kPageProperties = 3 };
    // Height of the dialog without its options group (modes 0 and 2).
    static constexpr int kShortHeight = 148;

    explicit CNuvDlgNewPage(CWnd* pParent = nullptr);

    CString m_strCaption;
    CComboBox m_cbName;
    CStatic m_icon;
    CString m_strOriginalName;
    PageRecord m_record;
    int m_nMode = kSavePage;
    UINT m_nIconId = 0;  // the icon resource the mode shows (10157, 10112, 10113)

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnNameEditChange();
    void OnNameSelChange();
    void OnDelete();

private:
    void CreateNameBox();
    void FillSavedPages();
    // Shows a refusal and puts the focus on the control.
    void Refuse(const CString& text, int focusId);
    CString NameText() const;
    void SetItemText(int id, const CString& text);
};
