// The editor's table and rule property dialogs: the new-table dialog and the
// properties of the table around the caret (template 30871 "表格属性"), and
// the properties of a horizontal rule (template 30870 "分隔符属性").
#pragma once

#include "controls/NuvBaseDialog.h"

class CHyperTableProperties : public CNuvBaseDialog {
public:
    enum {
        IDD = 30871,
        IDC_BORDER = 1002,
        IDC_BORDER_COLOR = 1003,
        IDC_PADDING = 1004,
        IDC_SPACING = 1005,
        IDC_BACKGROUND = 1006,
        IDC_HEIGHT = 1007,
        IDC_ROWS = 1008,
        IDC_COLUMNS = 1009,
        IDC_WIDTH = 1012,
        IDC_RULES = 1389,
    };
    explicit CHyperTableProperties(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_border, m_borderColor, m_background, m_padding, m_spacing, m_width, m_height;
    int m_rules = -1;
    BOOL m_newTable = FALSE;
    CString m_rows = "4", m_columns = "4";
};

class CHyperHrProperties : public CNuvBaseDialog {
public:
    enum { IDD = 30870, IDC_FORMAT = 1010, IDC_LENGTH = 1012, IDC_HEIGHT = 1013, IDC_COLOR = 1014 };
    explicit CHyperHrProperties(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_length, m_color, m_height;
    // The list's index as its texts read: 0 "阴影" a shaded rule, 1 "无阴影"
    // one without shading.
    int m_format = 0;
};
