// The files of the Setting folder that hold the trader's own choices and
// that the program writes itself (the main profile, the server list, the
// colour and font schemes, column and tab layouts, the keyboard order ...).
// A file delivered in an answer never replaces one of them.
#pragma once

#include "platform/CString.h"

// Whether a name (no folder part; any letter case) is one of those files.
bool IsTraderSettingFile(const CString& name);
