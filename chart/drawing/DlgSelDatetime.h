// CDlgSelDatetime ("设置更改", template 10088): changes the settings of a
// formula task before an analysis report computes it again: the end date
// and, when the task has one, the start date; the stock range (chosen
// through the page frame's range chooser); and three options. Two options
// write through to the task at once ("历史时段中，所有符合条件的全部选出。"
// flag 0x1000, "当组合选股或排序时，条件必须同时成立。" 0x0800), also when the
// dialog is then cancelled; "精确除权" (flag 0x0020) starts checked and is
// taken on OK. OK answers IDOK only when something changed, else IDCANCEL.
#pragma once

#include <vector>

#include "app/RangeEntry.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/DateTimeCtrl.h"

class CLargeSettings;

class CDlgSelDatetime : public AnswerableDialog<CDlgSelDatetime, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 10088,
        IDC_END = 1020,
        IDC_START = 1021,
        IDC_FROM = 10302,
        IDC_CALC = 10303,
        IDC_TO = 10304,
        IDC_ALL_MATCHES = 7048,
        IDC_TOGETHER = 7049,
        IDC_EXACT = 7106,
        IDC_CHOOSE = 1654,
        IDC_RANGE = 1364,
    };
    static constexpr WORD kAllMatches = 0x1000;
    static constexpr WORD kTogether = 0x0800;
    static constexpr WORD kExactExRights = 0x0020;

    // Keeps its own copy of the range until OK hands it back.
    CDlgSelDatetime(CWnd* parent, CLargeSettings* task, std::vector<RangeEntry>* range);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The range names joined by ",".
    static CString RangeText(const std::vector<RangeEntry>& range);
    const std::vector<RangeEntry>& RangeCopy() const { return m_copy; }

    CDateTimeCtrl m_end;
    CDateTimeCtrl m_start;
    std::vector<RangeEntry>* m_pRange = nullptr;
    std::vector<RangeEntry> m_copy;
    CLargeSettings* m_pTask = nullptr;
    int m_bChanged = 0;

private:
    void SetFlag(WORD flag, bool on);
    void ShowRange();
    bool RangeChanged() const;
    LONG PickerDate(const CDateTimeCtrl& picker) const;
};
using SelDatetimeAnswer = DialogAnswer<CDlgSelDatetime>;
