/*
 * Chooses the dialog's record size at construction, 76 when IsWindowsVersion(2) holds and
 * otherwise 88, and passes everything else on unchanged.
 */
#include "controls/NuvFileDialogBase.h"

#include "app/SystemUtils.h"

CNuvFileDialogBase::CNuvFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                       LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd,
                  IsWindowsVersion(2) ? 76u : 88u) {}
