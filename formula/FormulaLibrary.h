// The program-wide library tables that compiling and evaluating consult.
// The host sets them before formula work; they are read from the GUI thread
// and the task worker threads, so they are atomics.
#pragma once

#include <atomic>

class CExpressionMap;

extern std::atomic<CExpressionMap*> g_pFormulaLibrary;  // formulas by type character + name
extern std::atomic<CExpressionMap*> g_pSecondTable;     // named values, looked up first
extern std::atomic<CExpressionMap*> g_pFunctionTable;   // built-in functions

// Takes entries 0, 1 and 2 of the shared-object array; returns the count.
int SetSharedObjects(CExpressionMap* const* objects, int count);
