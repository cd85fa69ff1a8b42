// Raw bytes of a resource of the program, as HTML pages and other data
// resources are kept.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Type 23 holds HTML pages; it is the type taken when none is given (0).
inline constexpr UINT kHtmlResourceType = 23;

// Copies the bytes of the resource (id, type) into out: 1 when found (an
// empty resource gives an empty text), 0 when there is none.
int LoadResourceData(CString& out, UINT id, UINT type = 0);
