// The editor's source pane: a rich edit holding the document as HTML text.
#pragma once

#include "platform/ui/RichEditCtrl.h"

class CHtmlEditor;

class CHtmlSourceEdit : public CRichEditCtrl {
public:
    BOOL CreatePane(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetEditor(CHtmlEditor* editor) { m_editor = editor; }
    // Replaces the whole text (GBK).
    void SetText(const CString& text) { SetWindowText(text); }

private:
    CHtmlEditor* m_editor = nullptr;
};
