// The environment owns the formula library (three maps, the array of shared
// objects handed to the formula plug-in, the image list), but the maps and
// their look-ups are the formula code's. The formula code installs these
// hooks at start-up (InstallFormulaLibraryHooks); until then every look-up
// answers null or an empty text and the shared name map is not made.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CExpValue;
class CExpression;
class CExpressionMap;

struct FormulaLibraryHooks {
    // The library value of a formula (name upper-cased, type code), or null.
    CExpValue* (*findValue)(CExpressionMap* library, const char* name, int type);
    // The formula held by a library value, or null.
    CExpression* (*expressionOf)(CExpValue* value);
    // The shared name map: the name at a position, the neighbour of a name.
    CString (*sharedNameAt)(int index);
    CString (*adjacentSharedName)(const char* current, BOOL next);
    void (*ensureSharedNameMap)();
    void (*deleteSharedNameMap)();
};

void SetFormulaLibraryHooks(const FormulaLibraryHooks* hooks);
const FormulaLibraryHooks* GetFormulaLibraryHooks();

// Makes the shared name map when the hooks are installed (the item tables
// call it); deletes it (the environment's destructor).
void EnsureSharedNameMap();
void DeleteSharedNameMap();

// The window half makes the library's 16-pixel image list (bitmap 28601)
// and says so when it cannot; without a maker the list is null.
using FormulaImageListMaker = void* (*)();
void SetFormulaImageListMaker(FormulaImageListMaker maker);
void* MakeFormulaImageList();
