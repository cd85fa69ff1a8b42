// CDlgInputName ("保存指标模板", template 10310): the name and scope of a new
// indicator template of a chart page. It lists the templates of the page's
// section in AdvanceFile.cfg that fit the page's stock (a template for one
// market kind, market class or stock only where the stock is of it; one of
// every stock, and one whose rule cannot be read, always), takes a listed
// name with its scope and automatic switch when one is chosen, and deletes
// the chosen template from the file at once. The caller sets the section and
// the stock first (the scope buttons name the stock's kind, class and name)
// and writes the entry after OK; an empty name keeps the dialog open.
// Without a stock only the templates of every stock are listed.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/ListCtrl.h"

struct StockInfo;

class CDlgInputName : public AnswerableDialog<CDlgInputName, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 10310,
        IDC_NAME = 1316,
        IDC_LIST = 1318,
        IDC_SCOPE_ALL = 10307,
        IDC_SCOPE_KIND = 10324,
        IDC_SCOPE_CLASS = 10308,
        IDC_SCOPE_STOCK = 10325,
        IDC_AUTO_SWITCH = 10131,
        IDC_DELETE = 3,
    };
    explicit CDlgInputName(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;

    // Removes the marked template from the section at once.
    void OnDelete();
    CListCtrl& Templates() { return m_list; }

    CString m_strName;
    CString m_strSection;
    const StockInfo* m_pStock = nullptr;
    int m_nScope = 0;
    CListCtrl m_list;
    BOOL m_bAutoSwitch = FALSE;
    // A template was deleted from the file while the dialog was open.
    bool m_bDeleted = false;

private:
    void FillTemplates();
    void RelabelScopes();
    void OnTemplateChosen(int item);
};
using InputNameAnswer = DialogAnswer<CDlgInputName>;
