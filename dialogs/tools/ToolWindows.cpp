#include "dialogs/tools/ToolWindows.h"

#include "dialogs/blocks/PimDlgSrvCondition.h"
#include "dialogs/common/PeriodSortDlg.h"
#include "dialogs/data/DlgUniteAnalysis.h"
#include "dialogs/settings/DlgChangeIcon.h"
#include "dialogs/tools/Advance.h"
#include "dialogs/tools/DaxQZReportDlg.h"
#include "dialogs/tools/DlgInvestCalc.h"
#include "dialogs/tools/DlgProfitLossCalc.h"
#include "dialogs/tools/Stock2HKDlg.h"
#include "dialogs/tools/TLFXdlg.h"
#include "dialogs/trading/DlgBrokerList.h"
#include "dialogs/trading/DlgFuturesCalc.h"
#include "platform/ui/WinApp.h"

bool OpenToolWindowFor(unsigned id, CWnd* frame) {
    switch (id) {
    case 29815:
        CDlgInvestCalc::Show(frame);
        return true;
    case 29818: {
        CDlgFuturesCalc calculator(frame);
        calculator.DoModal();
        return true;
    }
    case 30059: {
        CDlgProfitLossCalc calculator;
        calculator.DoModal();
        return true;
    }
    case 27189:
        // 系统选股: a second command leaves the open window as it is.
        PimDlgSrvCondition::Open(frame);
        return true;
    case 29934: {
        CDlgChangeIcon icon(frame);
        icon.DoModal();
        return true;
    }
    case 28792:
        // A second command leaves the open window as it is.
        CStock2HKDlg::Open(frame);
        return true;
    case 29809:
        CDlgUniteAnalysis::Show(AfxGetMainWnd() ? AfxGetMainWnd() : frame);
        return true;
    case 30060:
        // A second command only gives the open window the focus.
        CDaxQZReportDlg::Show(frame);
        return true;
    case 28793:
        OpenFeedbackDialog();
        return true;
    case 29991:
        // 港股经纪追踪: a second command shows the open window again.
        CDlgBrokerList::Show(frame);
        return true;
    case 29895: {
        // 区间排序: the period sort on the dates its pickers start with.
        CPeriodSortDlg sort(frame);
        sort.DoModal();
        return true;
    }
    case 30058: {
        CTLFXdlg arbitrage;
        arbitrage.DoModal();
        return true;
    }
    default: return false;
    }
}
