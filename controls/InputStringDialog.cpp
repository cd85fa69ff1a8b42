/*
 * Asks through a CDlgPublicInput and hands back its text only on IDOK, so a confirmed empty text
 * would look like a cancel to the caller.
 */
#include "controls/InputStringDialog.h"

#include "controls/DlgPublicInput.h"

CString InputStringDialog(const char* caption, const char* prompt, const char* defaultText,
                          const std::vector<CString>* namesInUse, UINT flags, CWnd* parent) {
    CDlgPublicInput dialog(parent);
    return dialog.Ask(caption, prompt, defaultText, namesInUse, static_cast<int>(flags)) == IDOK ? dialog.m_strText
                                                                                                 : CString();
}
