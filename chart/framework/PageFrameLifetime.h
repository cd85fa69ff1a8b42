// What the page frames' start-up and the program's closing share with the
// windows below the frames: the steps the first page frame's start-up runs
// for the layers above the frames (installed by them at start-up; a missing
// step is left out), and whether the program is closing.
#pragma once

// The column catalogue of the quote tables and the grids' marks of the own
// block's stocks.
struct FrameStartupSteps {
    void (*buildColumnCatalogue)() = nullptr;
    void (*refreshOwnStockMarks)() = nullptr;
};
FrameStartupSteps& GetFrameStartupSteps();
// The own block may have changed: the grids' marks of its stocks are rebuilt.
void RefreshOwnStockMarks();

// Set by the main window while it closes.
void SetProgramClosing(bool closing);
bool IsProgramClosing();
