// The windows the page's command handler opens, in their least form until
// their own issues build them: the drawn-line list (modal; a test may answer
// it), the ex-rights data window (one program-wide modeless instance) and the
// history-day window's command entry.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

struct StockInfo;
class CCutTechAnalysis;

// "画线列表", modal, for the parameter the chart object gave and the page.
class CDrawLineListDlg : public AnswerableDialog<CDrawLineListDlg, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 241 };
    CDrawLineListDlg(void* parameter, CWnd* page);
    void* m_pParameter;
};
using DrawLineListAnswer = DialogAnswer<CDrawLineListDlg>;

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

// The history-day window's frame interface: a command with its parameter.
// Until the history viewer exists the commands are kept in a list that tests
// read (and clear).
void SendHistoryDayCommand(UINT code, void* parameter);
std::vector<std::pair<UINT, void*>>& HistoryDayCommands();
