// The file the main frame keeps its bar layout in: named by the
// application's start-up, empty before (the frame then keeps no layout).
#pragma once

#include "platform/CString.h"

const CString& GetUiStateFile();
void SetUiStateFile(const CString& path);
