// The process-wide path of the main profile: the bare name "CorvelStar.ini"
// until start-up replaces it with the full path in the Setting folder.
#pragma once

#include "platform/CString.h"

CString GetMainProfilePath();
void SetMainProfilePath(const char* path);
