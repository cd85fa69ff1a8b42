// The system settings sheet ("系统设置") of the page frames until the
// settings subsystem brings it: opening it on a page (30849 the common
// indicators, 130 the style, 30853 the fonts ...) goes to the installed
// runner, which stands for the sheet; without one nothing opens and the
// answer is IDCANCEL.
#pragma once

#include "pages/standin/DialogAnswer.h"

class CWnd;

struct OptionsSheetRequest {
    CWnd* parent = nullptr;
    UINT page = 0;
};
using OptionsSheetAnswer = DialogAnswer<OptionsSheetRequest>;

// Runs the sheet on the page with the parent as owner; its modal result.
INT_PTR SetupOptionsDialog(CWnd* parent, UINT page);
