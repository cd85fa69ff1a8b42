// Plain text on the system clipboard, as GBK text.
#pragma once

#include "platform/CString.h"

// FALSE when there is no clipboard.
BOOL SetClipboardTextGbk(const CString& text);
// FALSE when the clipboard holds no text.
BOOL GetClipboardTextGbk(CString& text);
