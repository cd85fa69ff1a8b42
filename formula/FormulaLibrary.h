// The program-wide library tables that compiling and evaluating consult.
// The host sets them before formula work; they are read from the GUI thread
// and the task worker threads, so they are atomics.
#pragma once

#include <atomic>

class CExpValue;
class CExpressionMap;

extern std::atomic<CExpressionMap*> g_pFormulaLibrary;  // formulas by type character + name
extern std::atomic<CExpressionMap*> g_pSecondTable;     // named values, looked up first
extern std::atomic<CExpressionMap*> g_pFunctionTable;   // built-in functions

// Takes entries 0, 1 and 2 of the shared-object array; returns the count.
int SetSharedObjects(CExpressionMap* const* objects, int count);

// Results of RenameFormulaInMap.
enum FormulaRenameResult : int {
    kRenameRefused = 0,       // external value, no formula, empty name or no map
    kRenameSameName = 1,      // the new name (upper-cased) is the formula's name
    kRenameNameTaken = 2,     // the map holds a formula of that type under the new name
    kRenameInLibrary = 3,     // renamed; the formula library holds the new name
    kRenameNotInMap = 4,      // the map does not hold the value under its old name
    kRenameDone = 5,          // renamed; the formula library does not hold the new name
};
// Renames the value's formula to the upper-cased new name and moves its
// entry in the map to the new key (the order of the map is unchanged).
int RenameFormulaInMap(CExpValue* value, const char* newName, CExpressionMap* map);
