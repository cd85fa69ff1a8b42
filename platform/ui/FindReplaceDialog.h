// The find dialog of the class library: a modeless window with the text to
// find, 区分大小写 and the direction, that tells its owner what to do
// through the registered message "commdlg_FindReplace" (FINDMSGSTRING),
// lParam the dialog (GetNotifier). 查找下一个 sends it with FR_FINDNEXT and
// the options; closing (取消, Esc, the caption's close) sends it once with
// FR_DIALOGTERM, then the window goes and the object deletes itself.
// Only the find half is built; the owner does the searching.
#pragma once

#include "platform/ui/Dialog.h"

#define FINDMSGSTRING "commdlg_FindReplace"
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_DIALOGTERM 0x00000040
#define FR_HIDEWHOLEWORD 0x00010000

class CFindReplaceDialog : public CDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    enum : UINT {
        IDC_FIND_WHAT = 0x480,
        IDC_WHOLE_WORD = 0x410,
        IDC_MATCH_CASE = 0x411,
        IDC_UP = 0x420,
        IDC_DOWN = 0x421,
    };

    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    // Only find dialogs (findOnly TRUE) are made; flags: FR_DOWN,
    // FR_MATCHCASE, FR_WHOLEWORD as first shown. The dialog shows itself.
    BOOL Create(BOOL findOnly, LPCTSTR findWhat, LPCTSTR replaceWith = nullptr, DWORD flags = FR_DOWN,
                CWnd* parent = nullptr);

    CString GetFindString() const { return m_findWhat; }
    BOOL SearchDown() const { return (m_flags & FR_DOWN) != 0; }
    BOOL MatchCase() const { return (m_flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_flags & FR_WHOLEWORD) != 0; }
    BOOL FindNext() const { return (m_flags & FR_FINDNEXT) != 0; }
    BOOL IsTerminating() const { return (m_flags & FR_DIALOGTERM) != 0; }
    DWORD Flags() const { return m_flags; }

    // The dialog of a "commdlg_FindReplace" message.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);
    // The message's id.
    static UINT MessageId();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void Notify(DWORD what);
    void ReadControls();

    DialogTemplate m_findTemplate;
    CString m_findWhat;
    DWORD m_flags = FR_DOWN;
    HWND m_owner = nullptr;
    bool m_terminated = false;
};
