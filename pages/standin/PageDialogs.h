// The windows the page's command handler opens, in their least form until
// their own issues build them: the ex-rights data window (one program-wide
// modeless instance) and the history-day window's command entry; and the
// test hook of the drawn-line list.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

struct StockInfo;
class CDlgDrawLineList;
class CCutTechAnalysis;

// The drawn-line list a test may answer in place of the user.
using DrawLineListAnswer = DialogAnswer<CDlgDrawLineList>;

// The ex-rights data window ("高级复权"): modal for flag 1, otherwise one
// program-wide modeless instance made on first use, owned by the main window.
class CExRightsDataDlg : public AnswerableDialog<CExRightsDataDlg, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 229 };
    explicit CExRightsDataDlg(CWnd* owner = nullptr);
    void SetStock(const StockInfo* stock);
    const StockInfo* GetStock() const { return m_pStock; }
    BYTE m_bModal = 0;

private:
    const StockInfo* m_pStock = nullptr;
};
using ExRightsDataAnswer = DialogAnswer<CExRightsDataDlg>;

void ShowExRightsData(int modal, const StockInfo* stock);
// The modeless instance, when it exists.
CExRightsDataDlg* GetExRightsDataWindow();

