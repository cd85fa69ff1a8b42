// The base of the program's file open and save dialogs: the platform's file
// dialog with the record size of the running system (76 bytes on the 9x
// family, else 88).
#pragma once

#include "platform/ui/CommonDialogs.h"

class CNuvFileDialogBase : public CFileDialog {
public:
    CNuvFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
};
