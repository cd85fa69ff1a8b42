// CDlgPrompt: the notice window of the connection and login phase ("提示："):
// the text, "另存为..." to keep it in a text file, and "关闭". It is modeless
// and deletes itself when closed, clearing its creator's pointer to it.
#pragma once

#include "controls/NuvBaseDialog.h"

class CDlgPrompt : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgPrompt)
public:
    enum { IDD = 10015, IDC_PROMPT_TEXT = 1000, IDC_SAVE_AS = 1001 };

    // slot: the creator's pointer to this dialog, set when the window exists
    // and cleared when it goes.
    CDlgPrompt(CWnd* owner, const char* text, CDlgPrompt** slot, UINT templateId = IDD, int unused = 0);
    ~CDlgPrompt() override;

    // Makes the modeless window; FALSE (and the object deleted) on failure.
    BOOL CreatePrompt();
    // Shows the text; show 1 also shows the window.
    void ShowNotice(const char* text, int show);
    const CString& GetNotice() const { return m_text; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void SaveAs();

    CWnd* m_owner;
    CString m_text;
    CDlgPrompt** m_slot;
};
