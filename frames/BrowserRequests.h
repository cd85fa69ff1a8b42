// Web addresses that come from files or the server: what may be handed to
// the desktop's browser.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The text as a web address: http and https addresses as they are, a text
// without a scheme with "http://" in front; empty for anything else (other
// schemes, control characters, an empty text).
CString WebAddressOf(const char* text);
// Opens WebAddressOf(text) with the desktop's browser; a text that is no web
// address is refused with a run-log line. TRUE when it was opened.
BOOL OpenWebAddress(const char* text);
