// The template name dialog ("保存指标模板") in its least form: the name of
// the new indicator template, its scope (0 every stock, 1 the stock's
// market kind, 2 its market class, 3 the stock itself) and whether the
// page switches to it by itself. The caller sets the section and the stock
// first (the scope buttons name the stock's kind, class and name) and reads
// the fields after OK; an empty name keeps the dialog open.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

struct StockInfo;

class CDlgInputName : public AnswerableDialog<CDlgInputName, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 10310,
        IDC_NAME = 1316,
        IDC_SCOPE_ALL = 10307,
        IDC_SCOPE_KIND = 10324,
        IDC_SCOPE_CLASS = 10308,
        IDC_SCOPE_STOCK = 10325,
        IDC_AUTO_SWITCH = 10131,
    };
    explicit CDlgInputName(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strName;
    CString m_strSection;
    const StockInfo* m_pStock = nullptr;
    int m_nScope = 0;
    BOOL m_bAutoSwitch = FALSE;
};
using InputNameAnswer = DialogAnswer<CDlgInputName>;
