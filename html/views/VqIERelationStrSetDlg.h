// The list of browser associations: named address templates in which "%s"
// stands for the current stock code, kept in the main profile's section
// "浏览器关联打开" (key: the name, value: the template). The dialog edits the
// list and hands back the pair chosen for a browser tab.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

struct BrowserAssociation {
    CString name;
    CString address;
};

class CVqIERelationStrSetDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CVqIERelationStrSetDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum { IDD = 10117, IDC_NAMES = 10278, IDC_ADD = 10279, IDC_ADDRESS = 10280, IDC_DELETE = 10145 };
    static constexpr const char* kSection = "浏览器关联打开";

    explicit CVqIERelationStrSetDlg(CWnd* parent = nullptr);

    // The caller's pair, shown at start and filled on OK (null: none).
    BrowserAssociation* m_pair = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSelectName();
    afx_msg void OnAdd();
    afx_msg void OnDelete();

    CComboBox& Names() { return m_names; }
    CEdit& Address() { return m_address; }

private:
    static void WritePair(const CString& name, const CString& address);

    CComboBox m_names;
    CEdit m_address;
};
