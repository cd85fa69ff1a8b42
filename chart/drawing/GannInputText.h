// The number texts of the Gann parameter dialogs: after the surrounding
// white space is removed every character is a digit, "-" or "+", or "."
// where dots are allowed. An empty text passes and reads as 0.
#pragma once

#include "platform/CString.h"

bool IsGannNumberText(const CString& text, bool dotAllowed);
// The grid size text: trailing blanks, then a trailing run of "*", removed
// ("25 *" reads 25); false when the rest is no whole number text.
bool ParseGannGridSize(const CString& text, int& size);
