// The one-line input the program asks names, numbers and passwords with: a
// caption, a prompt and a default text. OK refuses, and keeps the dialog
// open for, a text with a non-digit in digits-only mode ("请输入数字"), an
// empty text ("不允许空字符串") and a text equal to one of the caller's names
// in use ("该命名已经存在，请重新输入"; the comparison is exact, so a name
// that differs in letter case passes).
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"

class CDlgPublicInput : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgPublicInput)
public:
    enum : UINT { IDD = 10096, IDC_PROMPT = 10245, IDC_TEXT = 10246 };
    static constexpr int kDigitsOnly = 0x2000;

    explicit CDlgPublicInput(CWnd* parent);
    ~CDlgPublicInput() override;

    // Copies each string given (null keeps the member), keeps the names and
    // the style, and runs the dialog: IDOK (the text holds the input) or
    // IDCANCEL.
    INT_PTR Ask(const char* caption, const char* prompt, const char* defaultText,
                const std::vector<CString>* usedNames, int style);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The dialog a modal run shows now (null when none), for scripted input.
    static CDlgPublicInput* Running();

    CString m_strCaption;  // empty keeps "输入"
    CString m_strPrompt;   // empty keeps "请输入"
    int m_nStyle = 0;
    CString m_strText;
    const std::vector<CString>* m_pUsedNames = nullptr;

private:
    void Refuse(const char* text, bool selectAll);
};
