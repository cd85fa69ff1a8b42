// The process-wide formula data host of the running program: every request
// of a formula data source goes to the main frame's "Compile Data" handler
// on the GUI thread. A worker's request is handed over with
// guitask::RunOnGuiAndWait, so a worker asking while the GUI thread waits
// for it (serving hand-overs) cannot deadlock.
//
// Bars and quotes are copied for the asking thread: the pointer answered
// stays valid until that thread asks for the same series or stock again.
#pragma once

#include "formula/FormulaDataHost.h"

class FrameFormulaDataHost : public IFormulaDataHost {
public:
    intptr_t RequestData(int code, const void* record) override;
};

// Installs the one host (SetFormulaDataHost); UninstallFrameFormulaDataHost
// takes it away again when it is still the installed one.
void InstallFrameFormulaDataHost();
void UninstallFrameFormulaDataHost();
