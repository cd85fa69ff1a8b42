// CDlgNewBlockName ("新建板块", template 223): asks for the name of a new
// block. It opens with "板块" selected; 确认 takes the name as typed (the
// caller trims it). With validation on, 确认 refuses a name longer than
// 32 bytes and asks before a name whose block file exists already.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"

class CDlgNewBlockName : public AnswerableDialog<CDlgNewBlockName, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 223,
        IDC_NAME = 1177,
        IDC_NOTE = 10187,
        IDC_NEW_SELF = 10213,
        IDC_NEW_BLOCK = 10214,
    };
    static constexpr int kMaxNameBytes = 32;

    explicit CDlgNewBlockName(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName = "板块";
    int m_bNoValidation = 0;
    int m_nChoice = 1;  // 0 新建自选, 1 新建板块
};
using NewBlockNameAnswer = DialogAnswer<CDlgNewBlockName>;
