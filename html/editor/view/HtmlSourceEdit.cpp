/*
 * Creates the rich edit window with the caller's styles and no caption.
 */
#include "html/editor/view/HtmlSourceEdit.h"

BOOL CHtmlSourceEdit::CreatePane(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(exStyle, RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}
