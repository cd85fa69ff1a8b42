/*
 * Holds one set of openers for the whole process, created on the first call.
 */
#include "frames/AnalysisDialogOpeners.h"

AnalysisDialogOpeners& GetAnalysisDialogOpeners() {
    static AnalysisDialogOpeners openers;
    return openers;
}

bool OpenToolWindow(unsigned id, CWnd* frame) {
    const auto& open = GetAnalysisDialogOpeners().toolWindow;
    return open && open(id, frame);
}
