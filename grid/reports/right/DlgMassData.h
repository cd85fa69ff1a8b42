// CDlgMassData ("大单", template 10152): a modeless window with its own
// large-order table (id 10312) over the class edits "大于等于" begin
// "(百手)且小于" end "(百手)的所有大单". It asks for the active page's market
// when it opens; "应用(&A)" takes a changed class (kept in the profile and
// asked for at once) or refuses it and shows the table's class again;
// "关闭" closes it. Keys outside the edits go to the table; Enter shows the
// focused row's stock on the active page.
//
// One window per program: OpenMassDataWindow shows the existing one again.
#pragma once

#include <memory>

#include "controls/NuvBaseDialog.h"

class CGridMassData;

class CDlgMassData : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10152, IDC_GRID = 10312, IDC_BEGIN = 10266, IDC_END = 10267, IDC_APPLY = 10314 };

    explicit CDlgMassData(CWnd* parent);
    ~CDlgMassData() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // "应用(&A)".
    void OnApply();

    CGridMassData* GetGrid() const { return m_grid.get(); }
    int16_t m_nRangeBegin = 0;
    int16_t m_nRangeEnd = 0;

protected:
    void OnDestroy() override;

private:
    void ShowGridRange();

    std::unique_ptr<CGridMassData> m_grid;
};

// The program's one large-order window: made under the page and shown, or
// the existing one shown again; null when it cannot be made.
CDlgMassData* OpenMassDataWindow(CWnd* page);
// The open window, or null.
CDlgMassData* GetMassDataWindow();
