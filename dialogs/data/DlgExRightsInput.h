// CDlgExRightsInput ("除权数据", template 195): the date and values of one
// ex-rights record. The values are shown and typed per ten shares (the
// rights price per share) and kept per share in the record. Mode 1 adds a
// record; mode 2 edits one, whose date then stays as it is.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "data/ExRightsRecord.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/DateTimeCtrl.h"

class CDlgExRightsInput : public AnswerableDialog<CDlgExRightsInput, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 195,
        IDC_DATE = 10084,
        IDC_DIVIDEND = 1216,
        IDC_BONUS = 1211,
        IDC_RIGHTS_PRICE = 1213,
        IDC_RIGHTS = 1212,
    };
    enum Mode { kAdd = 1, kEdit = 2 };

    explicit CDlgExRightsInput(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The day the picker shows, as yyyymmdd.
    int32_t PickedDate() const;
    // Fills the record from the picker and the edits; all four values 0
    // clear the date (nothing to add).
    void ReadRecord();

    int m_nMode = kAdd;
    ExRightsRecord m_record{};
    CDateTimeCtrl m_date;
};
using ExRightsInputAnswer = DialogAnswer<CDlgExRightsInput>;

// A value as the ex-rights dialogs show it: "%.3f" without trailing zeros.
CString ExRightsValueText(double value);
