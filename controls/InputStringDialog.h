// The text input dialog the pages and frames ask names with: a caption, a
// prompt and a default text. OK refuses an empty text ("不允许空字符串") and a
// text the caller's list of names in use holds already, compared without
// letter case ("该命名已经存在，请重新输入"); the dialog stays open then.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"

class CInputStringDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CInputStringDlg)
public:
    enum : UINT { IDD = 10391, IDC_PROMPT = 1000, IDC_TEXT = 1001 };
    CInputStringDlg(const char* caption, const char* prompt, const char* defaultText,
                    const std::vector<CString>* namesInUse, CWnd* parent);
    ~CInputStringDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The dialog a modal run shows now (null when none), for scripted input.
    static CInputStringDlg* Running();

    CString m_strText;

private:
    CString m_caption, m_prompt;
    std::vector<CString> m_inUse;
};

// The entered text, empty when cancelled. The flags are kept for callers
// and change nothing.
CString InputStringDialog(const char* caption, const char* prompt, const char* defaultText,
                          const std::vector<CString>* namesInUse, UINT flags, CWnd* parent = nullptr);
