// Start-up of the formula library in the running program: the library's
// maps and shared-object array, the value allocators, the built-in
// functions in map 3, the library tables of the compiler, the function help
// file and the compiled formulas of Setting\CompileFile.exp in map 1.
#pragma once

#include "platform/WinTypes.h"

// Run once the main frame exists; later calls change nothing.
void WireFormulaLibrary();
// Shut-down: the compiler's tables are cleared and the maps deleted.
void UnwireFormulaLibrary();

// The data callback of the shared-object array: sends "Compile Data" with
// its two arguments to the main frame and returns the answer; 0 without a
// main frame.
extern "C" LRESULT ForwardCompileData(WPARAM wParam, LPARAM lParam);

// The image list of the formula library, the program's shared list images
// (app/ui/ListImages.h); on failure the user is told and null is returned.
void* MakeFormulaLibraryImageList();

inline constexpr UINT IDB_FORMULA_IMAGES = 28601;  // kListImagesBitmap
