// The one-line input as the pages and frames ask names with: the entered
// text, or an empty text when the trader cancels. flags are the input's
// style bits (CDlgPublicInput::kDigitsOnly: digits only).
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;

CString InputStringDialog(const char* caption, const char* prompt, const char* defaultText,
                          const std::vector<CString>* namesInUse, UINT flags, CWnd* parent = nullptr);
