// CDlgMassSetting ("大单级别设置", template 10104): edits the size class of a
// large-order table, in hundreds of lots: "大于等于" begin "百手且小于" end
// "百手的所有大单". OK takes only 4 <= begin < end <= 30000, writes the class
// into the caller's record and closes; anything else is refused with the
// class check's message and the dialog stays open.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "grid/reports/right/MassRecords.h"
#include "platform/ui/DialogAnswer.h"

class CDlgMassSetting : public AnswerableDialog<CDlgMassSetting, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 10104, IDC_BEGIN = 10266, IDC_END = 10267 };

    // range: the caller's record (may be null); its class fills the edits.
    CDlgMassSetting(MassSetting* range, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // OK's check on the numbers (the edits already read): TRUE when the
    // class was taken, else the trader was told.
    BOOL TakeClass();

    int m_nBegin = 0;
    int m_nEnd = 0;
    MassSetting* m_pRange = nullptr;
};
using MassSettingAnswer = DialogAnswer<CDlgMassSetting>;

// Reads a digits-only edit; false when it holds no number.
bool ReadMassEdit(CWnd* dialog, int id, int& value);
// Shows the class check's refusal (caption "错误").
void ShowMassRangeError(CWnd* owner, const char* message);
