/*
 * Moves one float between an edit and its variable, in the direction the exchange's save flag
 * gives.
 */
#include "dialogs/common/FloatExchange.h"

#include <cstdio>
#include <cstdlib>

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    CWnd* edit = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC));
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
        edit->SetWindowText(text);
        return;
    }
    CString text;
    edit->GetWindowText(text);
    text.Trim();
    char* end = nullptr;
    const float parsed = std::strtof(text.GetString(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" leaves end on the x. Empty text
    // needs its own test.
    if (text.IsEmpty() || *end) pDX->Fail();
    value = parsed;
}
