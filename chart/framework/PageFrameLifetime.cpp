/*
 * Holds one table of start-up steps and a closing flag; RefreshOwnStockMarks calls its step only
 * when one has been installed.
 */
#include "chart/framework/PageFrameLifetime.h"

namespace {
bool g_programClosing = false;
}  // namespace

FrameStartupSteps& GetFrameStartupSteps() {
    static FrameStartupSteps steps;
    return steps;
}

void RefreshOwnStockMarks() {
    if (auto refresh = GetFrameStartupSteps().refreshOwnStockMarks) refresh();
}

void SetProgramClosing(bool closing) { g_programClosing = closing; }
bool IsProgramClosing() { return g_programClosing; }
