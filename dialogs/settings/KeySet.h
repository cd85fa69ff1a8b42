// CKeySet ("定义键盘", template 30852): one entry of the shortcut-key table,
// its key combination and its keyboard-wizard text. While the key edit has
// the keyboard, a key pressed with Ctrl or Shift held is written into it as
// its text ("Ctrl+F5"); the edit also takes typed text, which OK parses like
// a captured one. OK changes the entry; the key map follows when the table
// is saved.
#pragma once

#include "app/HotKeyTable.h"
#include "controls/NuvBaseDialog.h"

class CKeySet : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 30852, IDC_NAME = 10186, IDC_KEY = 10036, IDC_TEXT = 10037 };

    // The entry is not owned; null edits nothing.
    CKeySet(CWnd* parent, const CString& name, HotKeyEntry* entry);

    // The key edit takes the keyboard: the dialog is opened to press a key.
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString m_strName;
    CString m_strKey;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The key edit's text for a key pressed with the modifiers held now;
    // empty when the key is not captured.
    static CString CapturedText(UINT key);

    HotKeyEntry* m_entry;
};
