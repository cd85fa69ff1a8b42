// ShellExecute: opens a file, program or address the way the desktop does.
// A program (an executable file) starts detached from this process with the
// parameters split by the command-line rules; anything else (a web address,
// a document, a mail address) goes to OpenAddress, whose opener tests
// replace. Only the "open" verb (or none) is known.
#pragma once

#include "platform/CString.h"
#include "platform/ui/Messages.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Greater than 32 on success; SE_ERR_FNF when nothing could be opened,
// SE_ERR_NOASSOC for an unknown verb. owner and show are accepted and not
// used (the desktop places the window it opens).
INT_PTR ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
