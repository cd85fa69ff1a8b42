// CDlgAgreement ("和约"): an agreement the user accepts (同意) or declines,
// its text in a read-only rich edit under the caption the opener gives. Show
// answers IDOK for 同意; a test may answer in the dialog's place.
#pragma once

#include <functional>

#include "controls/ChatRichEd.h"
#include "controls/NuvBaseDialog.h"

class CDlgAgreement : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 9972, IDC_TEXT = 1309 };

    explicit CDlgAgreement(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // Copies each given text and runs the dialog modally: IDOK when accepted.
    int Show(const char* caption, const char* text);

    CString m_strCaption;
    CString m_strText;
    CChatRichEd m_text;
};

// Tests answer in the dialog's place (an empty function shows it again).
using AgreementAnswer = std::function<int(const CString& caption, const CString& text)>;
void SetAgreementAnswer(AgreementAnswer answer);
