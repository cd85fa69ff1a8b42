/*
 * Keeps the shared openers, window handle and release function in function-local statics. Each is
 * created at its first use, so start-up code can fill them in any order.
 */
#include "dialogs/AnalysisDialogOpeners.h"

AnalysisDialogOpeners& GetAnalysisDialogOpeners() {
    static AnalysisDialogOpeners openers;
    return openers;
}

bool OpenToolWindow(unsigned id, CWnd* frame) {
    // Calling an empty std::function throws, so an opener that was not installed is tested for
    // first.
    const auto& open = GetAnalysisDialogOpeners().toolWindow;
    return open && open(id, frame);
}

HWND& LinkedAnalysisWindow() {
    static HWND window = nullptr;
    return window;
}

std::function<void()>& LinkedAnalysisRelease() {
    static std::function<void()> release;
    return release;
}
