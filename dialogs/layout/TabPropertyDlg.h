// "设置Tab属性" (30868): one tab's definition from three lists, the page
// tag, the market category and the popup menu. The opener gives the tab's
// caption and definition and takes the new definition after OK.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

class CTabPropertyDlg : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 30868, IDC_TAG = 10008, IDC_CATEGORY = 10407, IDC_POPUP = 10010 };
    explicit CTabPropertyDlg(CWnd* parent);

    CString m_caption;
    CString m_definition;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox& Tags() { return m_tags; }
    CComboBox& Categories() { return m_categories; }
    CComboBox& Popups() { return m_popups; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillPopups(int tag, const CString& select);
    void OnTagChange();
    void OnPopupChange();

    CComboBox m_tags;
    CComboBox m_categories;
    CComboBox m_popups;
};
