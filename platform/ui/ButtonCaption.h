// A button's caption as it shows: a leading access key before a Chinese
// text ("&B开始") goes after it in brackets ("开始(&B)"), where Chinese labels
// show it; other texts stay as they are. The standard buttons show their
// text so, and buttons that draw their own caption pass it through here.
#pragma once

#include "platform/CString.h"

CString ButtonCaption(const CString& text);
