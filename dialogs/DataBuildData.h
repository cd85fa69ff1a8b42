// The data maintenance sheet's first page "生成数据": the trader checks
// market kinds and single stocks, a bar period, a date range or a number of
// days and an output file; 执行生成 checks the choice and hands the export
// request to the active page frame, which writes the exchange file on a
// worker and shows the progress and the report.
#pragma once

#include <vector>

#include "controls/NuvListCtrlBase.h"
#include "controls/NuvPropertyPage.h"
#include "platform/Time.h"

struct DfxExportRequest;

class CDataBuildData : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CDataBuildData)
public:
    enum : UINT {
        IDD = 107,
        IDC_LIST = 1002,
        IDC_FILE = 1006,
        IDC_EXECUTE = 1007,
        IDC_BROWSE = 1010,
        IDC_DAYS = 1019,
        IDC_BY_DATES = 1021,
        IDC_BY_DAYS = 1022,
        IDC_HINT = 1218,
        IDC_NOTE = 1219,
        IDC_DAY_BARS = 1319,
        IDC_MINUTE_BARS = 1320,
        IDC_ADD_STOCK = 10101,
        IDC_FROM = 10108,
        IDC_TO = 10109,
        IDC_FARROW = 10110,
        IDC_RESET = 10301,
    };
    // Item data of a single stock's row (market kinds carry their type).
    static constexpr int kSingleStock = -2;
    static constexpr const char* kBadChoice = " 设置有误，请重新调整！ ";
    static constexpr const char* kTooManyDays = " 您输入的数值太大,导致了时间越界,请重新调整！ ";

    CDataBuildData();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void FillMarketKinds();
    void ShowRangeMode(int mode);
    virtual void OnReset();
    void OnAddStock();
    LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    void OnBrowse();
    void OnExecute();

    // The day-count range ending at now: from = now less days (yyyymmdd),
    // to = days. False when that day lies before 1987.
    static bool FillDayCountRange(int days, const CTime& now, DfxExportRequest& request);

    CNuvListCtrlBase m_list;
    int m_nDataType = 0;   // 0 day bars, 1 five-minute bars
    int m_nRangeMode = 0;  // 0 by dates, 1 by number of days

private:
    void Refuse(const char* text);
};
