// The texts of the push buttons on the program's visible top-level windows
// (message boxes, dialogs, file choosers), for the state probe: the
// end-to-end scan checks that no button a trader sees reads in English.
#pragma once

#include <vector>

#include "platform/CString.h"

std::vector<CString> ShownButtonTexts();
